// The endpoint record layouts that the programs and the viewer use, held against the dictionary that
// vista_mkdbd writes: every field's offset, width and key, the files a collection run empties, and
// the settings reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <endpoint/endpoint_db.h>

#include "dictionary.h"
#include "known_dictionaries.h"

namespace {

using namespace endpoint;

// The expected shape of one record type, taken from the header's constants. The widths are copied
// into a vector because the header's arrays differ in length and therefore in type. The key kind
// is 'd' where duplicates are allowed and 'u' where the key is unique.
struct Layout {
  int type;
  size_t size;
  std::vector<size_t> widths;
  int key_index;
  char key_kind;
};

// Six line types share one layout, and audit, location and server follow, nine in all. The loop
// relies on the line types being consecutive numbers from AUTOEXEC_LINE to NETCFG_LINE.
std::vector<Layout> layouts() {
  std::vector<Layout> v;
  for (int type = AUTOEXEC_LINE; type <= NETCFG_LINE; ++type)
    v.push_back({type, LINE_SIZE, {LINE_WIDTHS.begin(), LINE_WIDTHS.end()}, LINE_MAC, 'd'});
  v.push_back({AUDIT, AUDIT_SIZE, {AUDIT_WIDTHS.begin(), AUDIT_WIDTHS.end()}, AUDIT_MAC, 'u'});
  v.push_back({LOCATION, LOCATION_SIZE, {LOCATION_WIDTHS.begin(), LOCATION_WIDTHS.end()}, LOC_MAC, 'u'});
  v.push_back({SERVER, SERVER_SIZE, {SERVER_WIDTHS.begin(), SERVER_WIDTHS.end()}, SRV_NAME, 'u'});
  return v;
}

TEST(EndpointDatabase, RecordLayoutsAreTheDictionarys) {
  const auto d = vista::parse_dictionary(vista::build_dictionary(vista::endpoint_dictionary_plan())).dictionary;
  ASSERT_TRUE(d);
  // Equal counts, together with the lookup of each type below, mean that the dictionary declares
  // no record type the header lacks.
  ASSERT_EQ(d->records.size(), layouts().size());
  for (const Layout& l : layouts()) {
    const vista::RecordType* rt = d->record(l.type);
    ASSERT_NE(rt, nullptr) << l.type;
    EXPECT_EQ(rt->data_length(), l.size) << l.type;
    ASSERT_EQ(rt->field_count, l.widths.size()) << l.type;
    // Runs along as the sum of the widths before the field; for a line record it takes the values
    // 0, 36 and 38.
    size_t offset = 0;
    for (size_t i = 0; i < l.widths.size(); ++i) {
      const vista::Field* f = d->field(field_number(l.type, static_cast<int>(i)));
      ASSERT_NE(f, nullptr) << l.type << " field " << i;
      EXPECT_EQ(f->data_offset, offset) << l.type << " field " << i;
      EXPECT_EQ(f->length, l.widths[i]) << l.type << " field " << i;
      // Checks both directions: the key field has its expected kind, and every other field must be
      // 'n', so an additional key in the dictionary fails too.
      EXPECT_EQ(f->key, static_cast<int>(i) == l.key_index ? l.key_kind : 'n') << l.type << " field " << i;
      // Text keys compare up to the terminator, so a key buffer cut short still finds its record.
      if (f->is_key()) {
        EXPECT_EQ(f->compare, vista::KeyCompare::Text) << l.type;
      }
      offset += l.widths[i];
    }
  }
  // The sequence number is the one field of a line that is not text, so set_field_text and
  // field_text do not suit it.
  EXPECT_EQ(d->field(field_number(AUTOEXEC_LINE, LINE_SEQUENCE))->type, 'i');
}

TEST(EndpointDatabase, ACollectionRunEmptiesExactlyTheAuditAndLineFiles) {
  const auto d = vista::parse_dictionary(vista::build_dictionary(vista::endpoint_dictionary_plan())).dictionary;
  ASSERT_TRUE(d);
  const std::set<int> emptied(COLLECTED_FILES.begin(), COLLECTED_FILES.end());
  std::set<int> used;
  for (const auto& rt : d->records) {
    // Splits the types by number: line types and AUDIT, up to 10006, are emptied by a run, while
    // LOCATION and SERVER, above it, must survive.
    const bool collected = rt.number <= AUDIT;
    // A record occupies its own data file and the key file of each of its key fields; a set counts
    // a shared file once.
    std::set<int> files = {rt.file};
    for (size_t i = rt.first_field; i < rt.first_field + rt.field_count; ++i)
      if (d->fields[i].is_key()) files.insert(d->fields[i].key_file);
    for (int f : files) {
      // A collected type must have all its files in the list and a kept type none, since emptying
      // a shared file would destroy servers or locations.
      EXPECT_EQ(emptied.count(f), collected ? 1u : 0u) << rt.name << " file " << f;
      ASSERT_LT(static_cast<size_t>(f), d->files.size());
      used.insert(f);
    }
  }
  // The reverse check: a listed file that no record or key uses would be a stale entry.
  for (int f : emptied) EXPECT_TRUE(used.count(f)) << "file " << f << " holds nothing";
}

TEST(EndpointDatabase, SettingsNameTheDatabaseOrAreRefused) {
  struct Case {
    std::string path, name;
    bool ok;
    std::string joined;
  };
  // The limits passed below are 127 and 31 characters, so the cases sit on both sides of each: 127
  // and 31 are accepted, 128 and 32 refused. An empty path is allowed, an empty name is not.
  const Case cases[] = {
      {"C:\\QJ\\", "ENDPT", true, "C:\\QJ\\ENDPT"},
      {"", "ENDPT", true, "ENDPT"},
      {"C:\\QJ\\", "", false, ""},                              // no name
      {std::string(127, 'p'), std::string(31, 'n'), true, std::string(127, 'p') + std::string(31, 'n')},
      {std::string(128, 'p'), "ENDPT", false, ""},              // would be cut
      {"C:\\QJ\\", std::string(32, 'n'), false, ""},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> ini = {{SETTINGS_PATH_KEY, c.path}, {SETTINGS_NAME_KEY, c.name}};
    std::vector<std::string> asked;
    // Stands in for GetPrivateProfileString: it cuts the value to the buffer less its terminator
    // and returns the length copied. The function's buffers hold 512 bytes, so a path of 128
    // characters arrives whole and is refused by its length.
    auto reader = [&](const char* section, const char* key, const char* def, char* out, int size, const char* file) {
      asked.push_back(std::string(file) + "[" + section + "]" + key);
      const std::string v = ini.count(key) ? ini[key] : def;
      const size_t n = std::min(v.size(), static_cast<size_t>(size - 1));
      std::memcpy(out, v.data(), n);
      out[n] = 0;
      return static_cast<int>(n);
    };
    const auto db = read_database_name(reader, 127, 31);
    EXPECT_EQ(db.has_value(), c.ok) << c.path << "|" << c.name;
    if (db) {
      EXPECT_EQ(db->joined(), c.joined);
    }
    // Both settings are asked for once, path first, even in the cases that end in a refusal.
    EXPECT_EQ(asked, (std::vector<std::string>{"endkeep.ini[QuorvelDatabaseSection]QJDB_PATH",
                                               "endkeep.ini[QuorvelDatabaseSection]QJDB_NAME"}));
  }
}

TEST(EndpointDatabase, TextFieldsAreCutToTheirWidthAndZeroFilled) {
  std::array<uint8_t, SERVER_SIZE> r;
  // A non-zero filling tells bytes that were zeroed from bytes that were never written.
  r.fill(0xAA);
  set_field_text(r.data(), SERVER_WIDTHS, SRV_NAME, std::string(50, 'S'));
  set_field_text(r.data(), SERVER_WIDTHS, SRV_NODE, "00-00-1B-00-00-01");
  EXPECT_EQ(field_text(r.data(), SERVER_WIDTHS, SRV_NAME), std::string(39, 'S'));
  // The name field is 40 bytes wide, so 39 of the 50 characters fit and the terminator takes byte
  // 39.
  EXPECT_EQ(r[39], 0);
  EXPECT_EQ(field_text(r.data(), SERVER_WIDTHS, SRV_NODE), "00-00-1B-00-00-01");
  // The node field starts at byte 40 and its text has 17 characters, so bytes 57 to 75 must be
  // zero; byte 76 begins the next field.
  for (size_t i = 40 + 17; i < 76; ++i) EXPECT_EQ(r[i], 0) << i;
  EXPECT_EQ(r[76], 0xAA);  // the next field is not touched
  // A field read back stops at its width even without a terminator.
  std::fill(r.begin(), r.end(), 'x');
  // The path is the last field, bytes 112 to 211, so a read past its width would also leave the
  // buffer.
  EXPECT_EQ(field_text(r.data(), SERVER_WIDTHS, SRV_PATH), std::string(100, 'x'));
}

}  // namespace
