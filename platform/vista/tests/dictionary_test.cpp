// Dictionary reader: the model dictionary laid out from the suite's tables, the request-cache
// dictionary, a hand-made dictionary, and malformed files that must be refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <tuple>

#include "vista_fixture.h"

namespace vista {
namespace {

// Checks the dictionary format from both sides: plans are turned into bytes by build_dictionary,
// and bytes into tables by parse_dictionary. The model and request-cache tests compare raw bytes
// at fixed offsets first and then the parsed tables, so a mistake shared by builder and reader
// still shows in the offsets. hand_made() gives the reader an input that owes nothing to the
// builder, and the malformed cases each damage a fresh copy of it. The known-dictionary tests at
// the end check the sizes, keys and file numbers that other code relies on.
std::vector<uint8_t> model_bytes() { return build_dictionary(model_dictionary_plan(), QJ3DB_SIZE); }

// The offsets are sums of table sizes: a 22-byte header, then 9 files of 60 bytes reach 562, 14
// records of 12 reach 730, 50 fields of 20 reach 1730, 8 sets of 12 reach 1826, and 17 members of
// 8 reach 1962, where the names begin. Changing the number of entries in one table moves all
// tables after it.
TEST(ModelDictionary, HeaderAndTablesSitAtTheirOffsets) {
  auto b = model_bytes();
  ASSERT_EQ(b.size(), 3072u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 5), "V3.00");
  EXPECT_EQ(b[5], 0x1A);
  // Header words follow the five magic bytes and the 0x1A. In order they are the page size, then
  // the counts of files, records, fields, sets and members, then two zero words. All are
  // little-endian.
  const std::vector<std::pair<size_t, uint16_t>> words = {{6, 1024}, {8, 9}, {10, 14}, {12, 50}, {14, 8}, {16, 17},
                                                          {18, 0},   {20, 0}};
  for (auto [at, v] : words) EXPECT_EQ(get_le16(&b[at]), v) << "offset " << at;
  // First entry of each table: file 0's name, record 0's file/slot, field 0's key byte, set 0's
  // order byte, member 0's record, then the first name.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[22])), "qj3db.d01");
  // Each record entry starts with its file number, so the slot length sits two bytes in. PORT is
  // in file 0 with a slot of 22.
  EXPECT_EQ(get_le16(&b[562 + 2]), 22);
  EXPECT_EQ(b[730], 'n');
  EXPECT_EQ(b[1730], 'l');
  // Members are stored as a record index, not a record number: 12 here is record 10012,
  // CONNECTION, the first member of OBJECTSOF.
  EXPECT_EQ(get_le16(&b[1826]), 12);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[1962]), 5), "PORT\n");
}

TEST(ModelDictionary, FilesParseAsListed) {
  auto d = parse_dictionary(model_bytes()).dictionary;
  ASSERT_TRUE(d);
  // Columns are name, kind, slots per page and slot length. The listed slot counts equal 1020
  // divided by the slot length, rounded down: 1020 / 16 gives 63 for qj3db.k01, where a full 1024
  // would give 64. A data file's slot is its longest record rounded up to an even length, so
  // DEVICE's 91 bytes make qj3db.d02 use 92.
  const std::vector<std::tuple<const char*, char, int, int>> files = {
      {"qj3db.d01", 'd', 46, 22}, {"qj3db.d02", 'd', 11, 92}, {"qj3db.d03", 'd', 6, 170},
      {"qj3db.d04", 'd', 31, 32}, {"qj3db.d05", 'd', 7, 138}, {"qj3db.d06", 'd', 19, 52},
      {"qj3db.d07", 'd', 3, 340}, {"qj3db.k01", 'k', 63, 16}, {"qj3db.k02", 'k', 13, 74}};
  ASSERT_EQ(d->files.size(), files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    auto [name, kind, per_page, slot] = files[i];
    SCOPED_TRACE(name);
    EXPECT_EQ(d->files[i].name, name);
    EXPECT_EQ(d->files[i].kind, kind);
    EXPECT_EQ(d->files[i].slots_per_page, per_page);
    EXPECT_EQ(d->files[i].slot_length, slot);
    EXPECT_EQ(d->files[i].page_size, 1024);
  }
}

TEST(ModelDictionary, RecordTypesParseAsListed) {
  auto d = parse_dictionary(model_bytes()).dictionary;
  ASSERT_TRUE(d);
  struct Row {
    int number;
    const char* name;
    int file, slot, data_at, count, first;
  };
  // Columns are number, name, file, slot length, data offset, field count and first field. The
  // data starts after 6 bytes plus 12 for each set the record owns or belongs to. DEVICE owns
  // DEVICEOF and is a member of three sets, so 6 + 4 * 12 = 54. The slot length is the data offset
  // plus the field lengths, without rounding: PORT has 18 + 4 = 22. First field is a running index
  // into the field table, so BOARD's 2 fields from 1 put DEVICE at 3.
  const Row rows[] = {{10000, "PORT", 0, 22, 18, 1, 0},
                      {10001, "BOARD", 0, 22, 18, 2, 1},
                      {10002, "DEVICE", 1, 91, 54, 9, 3},
                      {10003, "COMMUNITY", 1, 90, 18, 2, 12},
                      {10004, "BINARYIMAGE", 1, 90, 18, 2, 14},
                      {10005, "SOURCEROUTE", 1, 90, 18, 2, 16},
                      {10006, "REMOTNICDRV", 1, 90, 18, 2, 18},
                      {10007, "CONTAINERDISPLAY", 2, 170, 18, 5, 20},
                      {10008, "CONTAINERINTERSECT", 3, 31, 30, 1, 25},
                      {10009, "CONNECTIONINTERSECT", 3, 31, 30, 1, 26},
                      {10010, "CONTAINER", 4, 137, 66, 2, 27},
                      {10011, "CONNECTIONDISPLAY", 5, 51, 30, 10, 29},
                      {10012, "CONNECTION", 4, 105, 30, 5, 39},
                      {10013, "OBJECTOWNER", 6, 340, 18, 6, 44}};
  ASSERT_EQ(d->records.size(), std::size(rows));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const RecordType* rt = d->record(r.number);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->name, r.name);
    EXPECT_EQ(rt->file, r.file);
    EXPECT_EQ(rt->slot_length, r.slot);
    EXPECT_EQ(rt->data_offset, r.data_at);
    EXPECT_EQ(rt->field_count, r.count);
    EXPECT_EQ(rt->first_field, r.first);
  }
}

TEST(ModelDictionary, FieldsParseAsListed) {
  auto d = parse_dictionary(model_bytes()).dictionary;
  ASSERT_TRUE(d);
  struct Row {
    int number;
    const char* name;
    char key, type;
    int length, d0, d1, d2, key_file, key_number, slot_offset, flags;
  };
  // A field number is the record's index times 1000 plus the field's position in it, so 2001 is
  // the second field of record 10002. Within a record each slot offset is the previous one plus
  // the previous length: IPADDRESS at 54 with 4 bytes puts ETHERADDRESS at 58. Key numbers run on
  // across both key files: 0 and 1 are in file 7, and 2 to 6 in file 8.
  const Row rows[] = {
      {0, "SPARE", 'n', 'c', 4, 4, 0, 0, 0, 0, 18, 0},
      {1000, "NUMBEROFPORTS", 'n', 'i', 2, 0, 0, 0, 0, 0, 18, 4},
      {1001, "SLOTNUMBER", 'n', 'i', 2, 0, 0, 0, 0, 0, 20, 4},
      {2000, "IPADDRESS", 'u', 'l', 4, 0, 0, 0, 7, 0, 54, 4},
      {2001, "ETHERADDRESS", 'd', 'c', 6, 6, 1, 0, 7, 1, 58, 4},
      {2002, "FLAGS", 'n', 'l', 4, 0, 0, 0, 0, 0, 64, 4},
      {2003, "POLLINTERVAL", 'n', 'l', 4, 0, 0, 0, 0, 0, 68, 4},
      {2004, "MAXPACKETSIZE", 'n', 'i', 2, 0, 0, 0, 0, 0, 72, 4},
      {2005, "PROTOCOL", 'n', 'i', 2, 0, 0, 0, 0, 0, 74, 4},
      {2006, "NUMBEROFBOARDS", 'n', 'i', 2, 0, 0, 0, 0, 0, 76, 4},
      {2007, "NUMBEROFPORTS", 'n', 'i', 2, 0, 0, 0, 0, 0, 78, 4},
      {2008, "SPARE", 'n', 'c', 11, 11, 0, 0, 0, 0, 80, 0},
      {3000, "COMMUNITYNAME", 'u', 'c', 64, 64, 0, 0, 8, 2, 18, 0},
      {3001, "SPARE", 'n', 'c', 8, 8, 0, 0, 0, 0, 82, 0},
      {4000, "BINARYIMAGENAME", 'u', 'c', 64, 64, 0, 0, 8, 3, 18, 0},
      {4001, "SPARE", 'n', 'c', 8, 8, 0, 0, 0, 0, 82, 0},
      {5000, "SOURCEROUTEDATA", 'n', 'c', 34, 34, 0, 0, 0, 0, 18, 4},
      {5001, "SPARE", 'n', 'c', 38, 38, 0, 0, 0, 0, 52, 0},
      {6000, "ACCESSDATA", 'n', 'c', 64, 64, 0, 0, 0, 0, 18, 0},
      {6001, "SPARE", 'n', 'c', 8, 8, 0, 0, 0, 0, 82, 0},
      {7000, "ICONNAME", 'n', 'c', 64, 64, 0, 0, 0, 0, 18, 0},
      {7001, "CAPTION", 'n', 'c', 64, 64, 0, 0, 0, 0, 82, 0},
      {7002, "POSX", 'n', 'i', 2, 0, 0, 0, 0, 0, 146, 0},
      {7003, "POSY", 'n', 'i', 2, 0, 0, 0, 0, 0, 148, 0},
      {7004, "SPARE", 'n', 'c', 20, 20, 0, 0, 0, 0, 150, 0},
      {8000, "JUNK", 'n', 'c', 1, 0, 0, 0, 0, 0, 30, 0},
      {9000, "JUNK", 'n', 'c', 1, 0, 0, 0, 0, 0, 30, 0},
      {10000, "CONTAINERNAME", 'u', 'c', 64, 64, 0, 0, 8, 4, 66, 0},
      {10001, "SPARE", 'n', 'c', 7, 7, 0, 0, 0, 0, 130, 0},
      {11000, "DISPLAYRGB", 'n', 'l', 4, 0, 0, 0, 0, 0, 30, 4},
      {11001, "X1", 'n', 'i', 2, 0, 0, 0, 0, 0, 34, 0},
      {11002, "Y1", 'n', 'i', 2, 0, 0, 0, 0, 0, 36, 0},
      {11003, "X2", 'n', 'i', 2, 0, 0, 0, 0, 0, 38, 0},
      {11004, "Y2", 'n', 'i', 2, 0, 0, 0, 0, 0, 40, 0},
      {11005, "X3", 'n', 'i', 2, 0, 0, 0, 0, 0, 42, 0},
      {11006, "Y3", 'n', 'i', 2, 0, 0, 0, 0, 0, 44, 0},
      {11007, "X4", 'n', 'i', 2, 0, 0, 0, 0, 0, 46, 0},
      {11008, "Y4", 'n', 'i', 2, 0, 0, 0, 0, 0, 48, 0},
      {11009, "SPARE", 'n', 'c', 1, 1, 0, 0, 0, 0, 50, 0},
      {12000, "CONNECTIONNAME", 'u', 'c', 64, 64, 0, 0, 8, 5, 30, 0},
      {12001, "BANDWIDTH", 'n', 'l', 4, 0, 0, 0, 0, 0, 94, 4},
      {12002, "PHYSICAL", 'n', 'i', 2, 0, 0, 0, 0, 0, 98, 0},
      {12003, "FLAGS", 'n', 'l', 4, 0, 0, 0, 0, 0, 100, 4},
      {12004, "SPARE", 'n', 'c', 1, 1, 0, 0, 0, 0, 104, 0},
      {13000, "OBJECTOWNERNAME", 'u', 'c', 64, 64, 0, 0, 8, 6, 18, 0},
      {13001, "ADD1", 'n', 'c', 64, 64, 0, 0, 0, 0, 82, 0},
      {13002, "ADD2", 'n', 'c', 64, 64, 0, 0, 0, 0, 146, 0},
      {13003, "ADD3", 'n', 'c', 64, 64, 0, 0, 0, 0, 210, 0},
      {13004, "PHONE", 'n', 'c', 64, 64, 0, 0, 0, 0, 274, 0},
      {13005, "SPARE", 'n', 'c', 2, 2, 0, 0, 0, 0, 338, 0},
  };
  ASSERT_EQ(d->fields.size(), std::size(rows));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.number);
    const Field* f = d->field(r.number);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->name, r.name);
    EXPECT_EQ(f->number, r.number);
    EXPECT_EQ(f->key, r.key);
    EXPECT_EQ(f->type, r.type);
    EXPECT_EQ(f->length, r.length);
    // The casts are needed because Row holds plain ints and narrowing them inside a braced list
    // would not compile.
    EXPECT_EQ(f->dims, (std::array<uint16_t, 3>{uint16_t(r.d0), uint16_t(r.d1), uint16_t(r.d2)}));
    EXPECT_EQ(f->key_file, r.key_file);
    EXPECT_EQ(f->key_number, r.key_number);
    EXPECT_EQ(f->slot_offset, r.slot_offset);
    EXPECT_EQ(f->flags, r.flags);
    // The offset inside the caller's buffer is the slot offset without the record's pointer area.
    // For ETHERADDRESS that is 58 - 54 = 4. The division by 1000 turns the field number back into
    // the record index.
    EXPECT_EQ(f->data_offset, r.slot_offset - d->records[static_cast<size_t>(r.number / 1000)].data_offset);
  }
  // How keys compare follows from type and dimensions.
  EXPECT_EQ(d->field(2000)->compare, KeyCompare::Int32);
  // ETHERADDRESS is a 'c' field with two dimensions, 6 by 1, and so compares all its bytes.
  // COMMUNITYNAME has the single dimension 64 and compares as text. Dropping the second dimension
  // would make an address with a leading zero byte look like an empty string.
  EXPECT_EQ(d->field(2001)->compare, KeyCompare::Bytes);
  EXPECT_EQ(d->field(3000)->compare, KeyCompare::Text);
}

TEST(ModelDictionary, SetsParseAsListed) {
  auto d = parse_dictionary(model_bytes()).dictionary;
  ASSERT_TRUE(d);
  struct Row {
    int number;
    const char* name;
    int owner, owner_ptr;
    std::vector<std::pair<int, int>> members;  // record number, pointer offset
  };
  // Each pointer offset names a 12-byte area at the front of the slot, so no two sets may share
  // one within a record. CONTAINER owns three sets at 6, 18 and 30 and is a member of two at 42
  // and 54, which ends at 66, where its data starts. It is both owner and member of CONTAINEROF,
  // with a separate area for each role.
  const Row rows[] = {
      {20000, "OBJECTSOF", 10013, 6, {{10012, 18}, {10010, 42}}},
      {20001,
       "CONTAINEROF",
       10010,
       6,
       {{10010, 54}, {10007, 6}, {10011, 6}, {10009, 6}, {10002, 18}, {10001, 6}, {10000, 6}}},
      {20002, "CONTAINERPARENTOF", 10010, 18, {{10008, 6}}},
      {20003, "CONTAINERCHILDOF", 10010, 30, {{10008, 18}}},
      {20004, "CONNECTIONOF", 10012, 6, {{10011, 18}, {10009, 18}}},
      {20005, "COMMUNITYOF", 10003, 6, {{10002, 30}}},
      {20006, "BINARYIMAGEOF", 10004, 6, {{10002, 42}}},
      {20007, "DEVICEOF", 10002, 6, {{10005, 6}, {10006, 6}}},
  };
  ASSERT_EQ(d->sets.size(), std::size(rows));
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const SetType* s = d->set(r.number);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, r.name);
    EXPECT_EQ(s->order, 'l');
    // The parsed set keeps record indexes, while the table above lists record numbers. Adding
    // RECORD_BASE bridges the two, as index 13 becomes 10013.
    EXPECT_EQ(s->owner_record + RECORD_BASE, r.owner);
    EXPECT_EQ(s->owner_pointer_offset, r.owner_ptr);
    // This has to be an ASSERT: the loop below indexes the parsed vectors by the expected count
    // and would run past a shorter one.
    ASSERT_EQ(s->member_records.size(), r.members.size());
    for (size_t m = 0; m < r.members.size(); ++m) {
      EXPECT_EQ(s->member_records[m] + RECORD_BASE, r.members[m].first);
      EXPECT_EQ(s->member_pointer_offsets[m], r.members[m].second);
    }
  }
}

// The names start at 366: the 22-byte header, 2 files of 60, 4 records of 12, 7 fields of 20, 1
// set of 12 and 3 members of 8. They take 132 bytes and end at 498, which leaves 14 zero bytes up
// to the fixed size of 512.
TEST(RequestCacheDictionary, LayoutMatchesTheCacheTables) {
  auto b = build_dictionary(request_cache_dictionary_plan(), DB_STORAGE_SIZE);
  ASSERT_EQ(b.size(), 512u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[22])), "storage.d01");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[82])), "storage.key");
  // Names are stored in table order, records first, then fields, then sets. DATASEG stands three
  // times because each of the three segment records has its own field of that name and names are
  // not shared.
  const char names[] =
      "DATAHEAD\nREQSEGMENT\nPATCHSEGMENT\nXREFSEGMENT\nNAME\nREQDATALENGTH\nPATCHDATALENGTH\nXREFDATALENGTH\n"
      "DATASEG\nDATASEG\nDATASEG\nOWNERSEGMENT\n";
  ASSERT_EQ(sizeof names - 1, 132u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[366]), 132), names);
  EXPECT_TRUE(std::all_of(b.begin() + 498, b.end(), [](uint8_t c) { return c == 0; }));
  auto d = parse_dictionary(b).dictionary;
  ASSERT_TRUE(d);
  EXPECT_EQ(d->files[0].slots_per_page, 13);
  EXPECT_EQ(d->files[1].slots_per_page, 24);
  EXPECT_EQ(d->files[1].slot_length, 42);
  EXPECT_EQ(d->record(10000)->slot_length, 56);
  // Data length is the slot without the pointer area: 56 - 18 = 38. The last field, at slot offset
  // 54, fills the remaining 2 bytes.
  EXPECT_EQ(d->record(10000)->data_length(), 38);
  EXPECT_EQ(d->record(10003)->slot_length, 78);
  EXPECT_EQ(d->field(3)->slot_offset, 54);
  EXPECT_EQ(d->field(3000)->slot_offset, 18);
  // Each segment record belongs to this one set only, so the pointer area of each comes first in
  // its slot, at offset 6.
  EXPECT_EQ(d->sets[0].member_pointer_offsets, (std::vector<uint16_t>{6, 6, 6}));
}

// A small dictionary written byte by byte, independent of the builder: one data file, one key file,
// record ITEM {CODE 'l' unique, LABEL c[10]} and record NOTE {TEXT c[8]}, set ITEMNOTES.
std::vector<uint8_t> hand_made() {
  std::vector<uint8_t> b;
  auto w8 = [&](uint8_t v) { b.push_back(v); };
  // The comma operator fixes the order, so the low byte goes in before the high one. Commas
  // between function arguments would give no such guarantee.
  auto w16 = [&](uint16_t v) { w8(uint8_t(v)), w8(uint8_t(v >> 8)); };
  auto file = [&](const char* name, char kind, uint16_t slot) {
    // An index is kept rather than a pointer, since the resize may move the vector's storage. The
    // resize also fills the name's 50 bytes with zeros, and that supplies the terminator which
    // strlen leaves out of the copy.
    size_t at = b.size();
    b.resize(at + 50, 0);
    std::memcpy(&b[at], name, std::strlen(name));
    // With these two bytes and four words a file entry comes to 60 bytes. The kind is the second
    // byte after the name, at offset 51 of the entry.
    w8('c'), w8(uint8_t(kind)), w16(10), w16(slot), w16(256), w16(0);
  };
  for (char c : std::string("V3.00")) w8(uint8_t(c));
  w8(0x1A);
  // Page size 256, then 2 files, 2 records, 3 fields, 1 set and 1 member. These counts must agree
  // with the entries written below, because the reader finds each table from them.
  w16(256), w16(2), w16(2), w16(3), w16(1), w16(1), w16(0), w16(0);
  file("t.dat", 'd', 34), file("t.key", 'k', 14);
  w16(0), w16(32), w16(18), w16(0), w16(2), w16(0);  // ITEM: data at 18, 14 bytes
  w16(0), w16(26), w16(18), w16(2), w16(1), w16(0);  // NOTE: data at 18, 8 bytes
  // A field entry is 20 bytes: key kind, type, length, three dimensions, key file, key number,
  // slot offset, record index and flags. CODE is in key file 1 at slot offset 18. LABEL follows at
  // 18 + 4 = 22, and TEXT starts again at 18 because it belongs to record 1.
  w8('u'), w8('l'), w16(4), w16(0), w16(0), w16(0), w16(1), w16(0), w16(18), w16(0), w16(0);
  w8('n'), w8('c'), w16(10), w16(10), w16(0), w16(0), w16(0), w16(0), w16(22), w16(0), w16(0);
  w8('n'), w8('c'), w16(8), w16(8), w16(0), w16(0), w16(0), w16(0), w16(18), w16(1), w16(0);
  // The set entry holds the order, the owner's index, the owner's pointer offset, the first member
  // and the number of members. The member entry after it holds record 1 and its pointer offset 6.
  w8('l'), w8(0), w16(0), w16(6), w16(0), w16(1), w16(0);
  w16(1), w16(6), w16(0), w16(0);
  for (char c : std::string("ITEM\nNOTE\nCODE\nLABEL\nTEXT\nITEMNOTES\n")) w8(uint8_t(c));
  return b;
}

TEST(HandMadeDictionary, ParsesEveryTable) {
  auto parsed = parse_dictionary(hand_made());
  ASSERT_TRUE(parsed.dictionary) << parsed.error;
  const Dictionary& d = *parsed.dictionary;
  EXPECT_EQ(d.page_size, 256);
  EXPECT_EQ(d.record(10000)->name, "ITEM");
  EXPECT_EQ(d.record(10000)->data_length(), 14);
  EXPECT_EQ(d.record(10001)->data_length(), 8);
  EXPECT_EQ(d.field(1)->name, "LABEL");
  EXPECT_EQ(d.field(1)->data_offset, 4);
  EXPECT_EQ(d.field(1000)->name, "TEXT");
  EXPECT_EQ(d.field(0)->compare, KeyCompare::Int32);
  EXPECT_TRUE(d.field(0)->is_unique());
  // ITEM has only fields 0 and 1, and NOTE only field 1000. The numbers just past each range must
  // give null, although TEXT is the third entry of the field table.
  EXPECT_EQ(d.field(2), nullptr);
  EXPECT_EQ(d.field(1001), nullptr);
  EXPECT_EQ(d.set(20000)->name, "ITEMNOTES");
  EXPECT_TRUE(d.may_own(*d.set(20000), 10000));
  // Ownership and membership are separate roles, so ITEM may own ITEMNOTES but is refused as a
  // member of it.
  EXPECT_TRUE(d.may_belong(*d.set(20000), 10001));
  EXPECT_FALSE(d.may_belong(*d.set(20000), 10000));
  EXPECT_EQ(d.set(20001), nullptr);
}

TEST(HandMadeDictionary, RefusesMalformedFiles) {
  // Offsets into hand_made(): tables from 22 (files), 142 (records), 166 (fields), 226 (set), 238 (member), 246 (names).
  struct Case {
    // Each damage changes one thing and leaves the rest valid, so that a refusal can be put down
    // to that change. For example, LABEL moved to offset 30 ends at 40, past ITEM's slot of 32. A
    // record slot of 40 exceeds the data file's 34, and 3000 fields would need 60000 bytes.
    const char* what;
    std::function<void(std::vector<uint8_t>&)> damage;
  };
  const Case cases[] = {
      {"empty file", [](auto& b) { b.clear(); }},
      {"wrong magic", [](auto& b) { b[3] = '1'; }},
      {"cut inside the tables", [](auto& b) { b.resize(200); }},
      {"cut before the names end", [](auto& b) { b.erase(b.end() - 3, b.end()); }},
      {"field count larger than the file", [](auto& b) { put_le16(&b[12], 3000); }},
      {"file name without terminator", [](auto& b) { std::memset(&b[22], 'a', 50); }},
      {"unknown file kind", [](auto& b) { b[22 + 51] = 'x'; }},
      {"record in a key file", [](auto& b) { put_le16(&b[142], 1); }},
      {"record slot longer than the file's", [](auto& b) { put_le16(&b[142 + 2], 40); }},
      {"record fields past the field table", [](auto& b) { put_le16(&b[142 + 8], 9); }},
      {"field past its record's slot", [](auto& b) { put_le16(&b[166 + 20 + 14], 30); }},
      {"field before its record's data", [](auto& b) { put_le16(&b[166 + 14], 10); }},
      {"field length against its dimensions", [](auto& b) { put_le16(&b[166 + 20 + 2], 9); }},
      {"key field in a data file", [](auto& b) { put_le16(&b[166 + 10], 0); }},
      {"unknown key kind", [](auto& b) { b[166] = 'q'; }},
      {"unknown field type", [](auto& b) { b[166 + 1] = 'f'; }},
      {"field of another record's range", [](auto& b) { put_le16(&b[166 + 40 + 16], 0); }},
      {"set order other than last", [](auto& b) { b[226] = 'f'; }},
      {"set owner out of range", [](auto& b) { put_le16(&b[226 + 2], 7); }},
      {"member record out of range", [](auto& b) { put_le16(&b[238], 5); }},
      {"name with a bad character", [](auto& b) { b[247] = '\''; }},
      {"empty name", [](auto& b) { b[246] = '\n'; }},
  };
  // The undamaged bytes must parse first. Otherwise each case below would pass for a reason that
  // has nothing to do with its damage.
  ASSERT_TRUE(parse_dictionary(hand_made()).dictionary);
  for (const Case& c : cases) {
    auto b = hand_made();
    c.damage(b);
    auto parsed = parse_dictionary(b);
    EXPECT_FALSE(parsed.dictionary) << c.what;
    // A refusal must also say why, since callers print this text when no dictionary comes back.
    EXPECT_FALSE(parsed.error.empty()) << c.what;
  }
}

TEST(KnownDictionaries, EveryOneParses) {
  // No size is passed here, unlike the tests that check a fixed file length. The first record's
  // name tells the plans apart when one fails.
  for (const auto& plan : {model_dictionary_plan(), request_cache_dictionary_plan(), mib_dictionary_plan(),
                           endpoint_dictionary_plan()}) {
    auto parsed = parse_dictionary(build_dictionary(plan));
    EXPECT_TRUE(parsed.dictionary) << plan.records[0].name << ": " << parsed.error;
  }
}

TEST(KnownDictionaries, MibRecordKeysAsItsReadersBuildThem) {
  auto d = parse_dictionary(build_dictionary(mib_dictionary_plan())).dictionary;
  ASSERT_TRUE(d);
  EXPECT_EQ(d->record(10000)->data_length(), 278);
  EXPECT_EQ(d->field(0)->length, 192);
  EXPECT_EQ(d->field(0)->compare, KeyCompare::Bytes);
  EXPECT_EQ(d->field(1)->data_offset, 192);
  EXPECT_EQ(d->field(8)->data_offset, 276);
  // Field 9 starts at the same place as field 1, so it overlays fields already counted and spans
  // bytes 192 to 259 as one key. It adds nothing to the record's 278 bytes. Comparing it as bytes
  // matters because text comparison would stop at the name's terminator and ignore the link behind
  // it.
  EXPECT_EQ(d->field(9)->data_offset, 192);  // name and parent link, 68 bytes
  EXPECT_EQ(d->field(9)->length, 68);
  EXPECT_EQ(d->field(9)->compare, KeyCompare::Bytes);
  EXPECT_NE(d->set(20001), nullptr);
}

TEST(KnownDictionaries, EndpointRecordsHaveTheProgramsSizesAndFiles) {
  auto d = parse_dictionary(build_dictionary(endpoint_dictionary_plan())).dictionary;
  ASSERT_TRUE(d);
  const std::vector<std::pair<int, int>> sizes = {{10000, 278}, {10005, 278}, {10006, 818}, {10007, 337}, {10008, 212}};
  for (auto [type, size] : sizes) EXPECT_EQ(d->record(type)->data_length(), size) << type;
  EXPECT_EQ(d->field(6022)->name, "MACADDRESS");
  EXPECT_TRUE(d->field(6022)->is_unique());
  EXPECT_EQ(d->field(0)->key, 'd');
  // The files every collection run empties hold exactly the audit and line data and their keys.
  const std::set<int> emptied = {2, 3, 4, 10, 11, 12, 13, 14, 15};
  for (const auto& rt : d->records) {
    // Records up to 10006 must lie in emptied files, and 10007 and 10008 must not. The key files
    // are checked the same way, because a key left behind would point at a removed record, and a
    // key file shared with a kept record would lose that record's keys.
    bool collected = rt.number <= 10006;
    EXPECT_EQ(emptied.count(rt.file), collected ? 1u : 0u) << rt.name;
    for (size_t i = rt.first_field; i < rt.first_field + rt.field_count; ++i) {
      if (d->fields[i].is_key()) {
        EXPECT_EQ(emptied.count(d->fields[i].key_file), collected ? 1u : 0u) << rt.name;
      }
    }
  }
}

}  // namespace
}  // namespace vista
