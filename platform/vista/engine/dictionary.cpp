// Reads and writes V3.00 dictionaries. The parser trusts nothing in the file: every count, index,
// offset and length is checked against the file and against the tables it refers to.
#include "dictionary.h"

#include <algorithm>
#include <cstring>

#include "le_bytes.h"

namespace vista {

namespace {

// Parses the bytes of a V3.00 dictionary into a Dictionary, writes such bytes from a plan, and
// looks up records, fields and sets by number. The parser makes one forward pass over the header,
// the file, record, field, set and member tables, and then the names; its checks lean on tables
// already read, or on the header's counts where a table comes later, so the order of the loops
// matters. The first failed check ends the parse with a reason and no dictionary. The builder
// works out slot offsets first, because the tables store them, then writes the sections in that
// same order.
constexpr uint8_t MAGIC[6] = {'V', '3', '.', '0', '0', 0x1A};
constexpr size_t MAX_RECORDS = 1000;  // keeps field numbers (1000 x index) apart from record and set numbers
constexpr size_t MAX_FIELDS_PER_RECORD = 1000;
constexpr size_t MAX_SETS = 1000;
constexpr size_t MAX_NAME = 32;
constexpr uint16_t PAGE_HEADER_SIZE = 4;

bool valid_name(const std::string& s) {
  if (s.empty() || s.size() > MAX_NAME) return false;
  return std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

ParseResult fail(std::string why) { return ParseResult{std::nullopt, std::move(why)}; }

// Element size of a field type; the product of its nonzero dimensions times this is its length.
uint16_t element_size(char type) { return type == 'i' ? 2 : type == 'l' ? 4 : 1; }

// Only single integers get a numeric comparison. Text covers a lone char and a one-dimensional
// char array; an int array with dims {3, 0, 0} or a char array with two dimensions falls through
// to Bytes.
KeyCompare compare_of(const Field& f) {
  bool scalar = f.dims[0] == 0;
  if (f.type == 'i' && scalar) return KeyCompare::Int16;
  if (f.type == 'l' && scalar) return KeyCompare::Int32;
  if (f.type == 'c' && f.dims[1] == 0) return KeyCompare::Text;
  return KeyCompare::Bytes;
}

}  // namespace

const RecordType* Dictionary::record(int number) const {
  int index = number - RECORD_BASE;
  if (index < 0 || static_cast<size_t>(index) >= records.size()) return nullptr;
  return &records[static_cast<size_t>(index)];
}

// A field number is 1000 times the record index plus the position within that record: 2003 is
// position 3 of record index 2. A position past the record's field count gives null, and the final
// index relies on the parser having kept each record's range inside the field table.
const Field* Dictionary::field(int32_t number) const {
  if (number < 0) return nullptr;
  int32_t rec = number / 1000;
  int32_t idx = number % 1000;
  if (static_cast<size_t>(rec) >= records.size()) return nullptr;
  const RecordType& r = records[static_cast<size_t>(rec)];
  if (idx >= r.field_count) return nullptr;
  return &fields[static_cast<size_t>(r.first_field + idx)];
}

const SetType* Dictionary::set(int number) const {
  int index = number - SET_BASE;
  if (index < 0 || static_cast<size_t>(index) >= sets.size()) return nullptr;
  return &sets[static_cast<size_t>(index)];
}

bool Dictionary::may_own(const SetType& s, int record_number) const {
  // Sets store zero-based record indexes, while callers pass numbers that begin at RECORD_BASE.
  return s.owner_record + RECORD_BASE == record_number;
}

bool Dictionary::may_belong(const SetType& s, int record_number) const {
  return std::any_of(s.member_records.begin(), s.member_records.end(),
                     [&](uint16_t r) { return r + RECORD_BASE == record_number; });
}

// Names, page size, key files, key numbers, flags and set pointer offsets are left out, so
// dictionaries that differ only in those give equal signatures. Each list is preceded by its
// count, which keeps the end of one list from being taken for the start of the next.
std::vector<uint8_t> Dictionary::layout_signature() const {
  std::vector<uint8_t> out;
  auto w16 = [&](uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  w16(records.size());
  for (const auto& r : records) {
    w16(r.file), w16(r.slot_length), w16(r.data_offset), w16(r.first_field), w16(r.field_count);
  }
  w16(fields.size());
  for (const auto& f : fields) {
    out.push_back(static_cast<uint8_t>(f.key)), out.push_back(static_cast<uint8_t>(f.type));
    w16(f.length), w16(f.dims[0]), w16(f.dims[1]), w16(f.dims[2]), w16(f.slot_offset), w16(f.record_index);
  }
  w16(sets.size());
  for (const auto& s : sets) {
    w16(s.owner_record), w16(s.member_records.size());
    for (auto m : s.member_records) w16(m);
  }
  return out;
}

ParseResult parse_dictionary(std::span<const uint8_t> bytes) {
  ByteReader r(bytes);
  auto magic = r.bytes(6);
  if (!magic || std::memcmp(magic->data(), MAGIC, 6) != 0) return fail("not a V3.00 dictionary");
  // Declarators in one declaration are evaluated left to right, so these reads follow the file.
  // They are all the same width, so testing the last one covers the earlier ones.
  auto page = r.u16(), nfiles = r.u16(), nrecords = r.u16(), nfields = r.u16(), nsets = r.u16(), nmembers = r.u16();
  if (!r.bytes(4) || !nmembers) return fail("header cut short");
  if (*nfiles == 0 || *nrecords == 0) return fail("no files or no record types");
  if (*nrecords > MAX_RECORDS || *nsets > MAX_SETS) return fail("too many record types or sets");
  size_t tables = DICT_HEADER_SIZE + *nfiles * FILE_ENTRY_SIZE + *nrecords * RECORD_ENTRY_SIZE +
                  *nfields * FIELD_ENTRY_SIZE + *nsets * SET_ENTRY_SIZE + *nmembers * MEMBER_ENTRY_SIZE;
  // Refuses a short file with large counts before any table entry is stored.
  if (tables > bytes.size()) return fail("tables run past the end of the file");

  Dictionary d;
  d.page_size = *page;

  for (size_t i = 0; i < *nfiles; ++i) {
    auto name = r.bytes(FILE_NAME_SIZE);
    auto status = r.u8(), kind = r.u8();
    auto slots = r.u16(), slot_len = r.u16(), page_size = r.u16(), zero = r.u16();
    if (!name || !zero) return fail("file table cut short");
    const uint8_t* end = static_cast<const uint8_t*>(std::memchr(name->data(), 0, FILE_NAME_SIZE));
    if (!end) return fail("file name without terminator");
    DbFile f;
    f.name.assign(reinterpret_cast<const char*>(name->data()), static_cast<size_t>(end - name->data()));
    f.status = static_cast<char>(*status);
    f.kind = static_cast<char>(*kind);
    f.slots_per_page = *slots;
    f.slot_length = *slot_len;
    f.page_size = *page_size;
    if (f.kind != 'd' && f.kind != 'k') return fail("file kind is neither data nor key");
    d.files.push_back(std::move(f));
  }

  for (size_t i = 0; i < *nrecords; ++i) {
    auto file = r.u16(), slot_len = r.u16(), data_at = r.u16(), first = r.u16(), count = r.u16(), zero = r.u16();
    if (!zero) return fail("record table cut short");
    RecordType rt;
    rt.number = RECORD_BASE + static_cast<int>(i);
    rt.file = *file, rt.slot_length = *slot_len, rt.data_offset = *data_at, rt.first_field = *first,
    rt.field_count = *count;
    if (rt.file >= d.files.size() || d.files[rt.file].kind != 'd') return fail("record type in no data file");
    if (rt.data_offset > rt.slot_length) return fail("record data begins after its slot ends");
    if (rt.slot_length > d.files[rt.file].slot_length) return fail("record slot longer than its file's slots");
    // The field table is still unread here, so the range is held against the header's count. The
    // limit of 1000 keeps positions at 0 to 999, so the field numbers of one record do not run
    // into the next one's.
    if (rt.field_count > MAX_FIELDS_PER_RECORD || static_cast<size_t>(rt.first_field) + rt.field_count > *nfields)
      return fail("record fields outside the field table");
    d.records.push_back(std::move(rt));
  }

  for (size_t i = 0; i < *nfields; ++i) {
    auto key = r.u8(), type = r.u8();
    auto len = r.u16(), d0 = r.u16(), d1 = r.u16(), d2 = r.u16(), kfile = r.u16(), knum = r.u16(), off = r.u16(),
         rec = r.u16(), flags = r.u16();
    if (!flags) return fail("field table cut short");
    Field f;
    f.key = static_cast<char>(*key), f.type = static_cast<char>(*type), f.length = *len;
    f.dims = {*d0, *d1, *d2};
    f.key_file = *kfile, f.key_number = *knum, f.slot_offset = *off, f.record_index = *rec, f.flags = *flags;
    if (f.key != 'n' && f.key != 'u' && f.key != 'd') return fail("unknown key kind");
    if (f.type != 'c' && f.type != 'i' && f.type != 'l') return fail("unknown field type");
    if (f.record_index >= d.records.size()) return fail("field of no record type");
    const RecordType& owner = d.records[f.record_index];
    if (i < owner.first_field || i >= static_cast<size_t>(owner.first_field) + owner.field_count)
      return fail("field outside its record's field range");
    if (f.length == 0 || f.slot_offset < owner.data_offset || f.slot_offset + f.length > owner.slot_length)
      return fail("field outside its record's data");
    // A dimension of zero is skipped, so a scalar counts as one element. Type 'l' with dims {3, 2,
    // 0} gives 6 elements of 4 bytes, and the stored length must then be 24.
    uint32_t elements = 1;
    for (auto dim : f.dims)
      if (dim) elements *= dim;
    if (elements * element_size(f.type) != f.length) return fail("field length does not match type and dimensions");
    if (f.is_key() && (f.key_file >= d.files.size() || d.files[f.key_file].kind != 'k'))
      return fail("key field in no key file");
    // Field table position 12, in a record at index 2 whose range starts at 9, gives 2003, the
    // form Dictionary::field takes apart. The range check above keeps the subtraction from going
    // below zero.
    f.number = static_cast<int32_t>(1000 * f.record_index + (i - owner.first_field));
    f.data_offset = static_cast<uint16_t>(f.slot_offset - owner.data_offset);
    f.compare = compare_of(f);
    d.fields.push_back(std::move(f));
  }
  // Every record's field range must hold only its own fields (checked above from the field side).

  std::vector<std::pair<uint16_t, uint16_t>> member_ranges;
  for (size_t i = 0; i < *nsets; ++i) {
    auto order = r.u8(), pad = r.u8();
    auto owner = r.u16(), owner_ptr = r.u16(), first = r.u16(), count = r.u16(), zero = r.u16();
    if (!zero || !pad) return fail("set table cut short");
    SetType s;
    s.number = SET_BASE + static_cast<int>(i);
    s.order = static_cast<char>(*order);
    s.owner_record = *owner, s.owner_pointer_offset = *owner_ptr, s.first_member = *first, s.member_count = *count;
    if (s.order != 'l') return fail("set order other than last");
    if (s.owner_record >= d.records.size()) return fail("set owner is no record type");
    if (static_cast<size_t>(s.first_member) + s.member_count > *nmembers) return fail("set members outside the member table");
    d.sets.push_back(std::move(s));
  }

  std::vector<std::pair<uint16_t, uint16_t>> members;
  for (size_t i = 0; i < *nmembers; ++i) {
    auto rec = r.u16(), ptr = r.u16(), z1 = r.u16(), z2 = r.u16();
    if (!z2 || !z1) return fail("member table cut short");
    if (*rec >= d.records.size()) return fail("set member is no record type");
    members.emplace_back(*rec, *ptr);
  }
  // Members are attached only now because the member table follows the set table; the range check
  // made when each set was read keeps this indexing in bounds.
  for (auto& s : d.sets) {
    for (size_t m = s.first_member; m < static_cast<size_t>(s.first_member) + s.member_count; ++m) {
      s.member_records.push_back(members[m].first);
      s.member_pointer_offsets.push_back(members[m].second);
    }
  }

  // Names: records, fields, sets, each ended by a line feed.
  auto read_name = [&](std::string& out) -> bool {
    size_t pos = r.pos();
    // The line feed may sit at offset MAX_NAME at the latest, which admits a name of exactly 32
    // characters. If none is found, this returns false and the parse fails.
    for (size_t i = pos; i < bytes.size() && i - pos <= MAX_NAME; ++i) {
      if (bytes[i] == '\n') {
        out.assign(reinterpret_cast<const char*>(bytes.data() + pos), i - pos);
        r.bytes(i - pos + 1);
        return valid_name(out);
      }
    }
    return false;
  };
  for (auto& rt : d.records)
    if (!read_name(rt.name)) return fail("record type name missing or invalid");
  for (auto& f : d.fields)
    if (!read_name(f.name)) return fail("field name missing or invalid");
  for (auto& s : d.sets)
    if (!read_name(s.name)) return fail("set name missing or invalid");

  // Bytes after the last name are not looked at, so output that build_dictionary has padded to
  // min_size still parses.
  return ParseResult{std::move(d), {}};
}

std::vector<uint8_t> build_dictionary(const DictionaryPlan& plan, size_t min_size) {
  // Slot layout as the library lays it out: a 6-byte record header, then 12 bytes of pointers for
  // every set the record type owns and then every set it belongs to, then the data.
  size_t nrec = plan.records.size();
  // data_at moves forward as pointers are handed out. A record type that owns one set and belongs
  // to two gets its owner pointers at 6, its member pointers at 18 and 30, and its data at 42.
  // Plan indexes are used directly, so set owners and members must name existing records.
  std::vector<uint16_t> data_at(nrec, 6), slot_len(nrec, 0);
  std::vector<uint16_t> owner_ptr(plan.sets.size()), member_ptr;
  for (size_t s = 0; s < plan.sets.size(); ++s) {
    owner_ptr[s] = data_at[plan.sets[s].owner];
    data_at[plan.sets[s].owner] = static_cast<uint16_t>(data_at[plan.sets[s].owner] + 12);
  }
  for (const auto& s : plan.sets)
    for (auto m : s.members) {
      // Kept in set order, then member order; the member table is written in that same order and
      // takes these values one by one.
      member_ptr.push_back(data_at[m]);
      data_at[m] = static_cast<uint16_t>(data_at[m] + 12);
    }
  size_t nfields = 0;
  for (size_t i = 0; i < nrec; ++i) {
    uint16_t len = 0;
    for (const auto& f : plan.records[i].fields) {
      // A field with an overlay offset of zero or more is laid over that place; others go after
      // the furthest end so far. With fields of 4 and 16 bytes and then 6 bytes overlaid at 0, the
      // length stays 20.
      uint16_t start = f.overlay_offset >= 0 ? static_cast<uint16_t>(f.overlay_offset) : len;
      len = std::max<uint16_t>(len, static_cast<uint16_t>(start + f.length));
    }
    slot_len[i] = static_cast<uint16_t>(data_at[i] + len);
    nfields += plan.records[i].fields.size();
  }
  size_t nmembers = member_ptr.size();

  std::vector<uint8_t> out(DICT_HEADER_SIZE);
  std::memcpy(out.data(), MAGIC, 6);
  put_le16(&out[6], plan.page_size);
  put_le16(&out[8], static_cast<uint16_t>(plan.files.size()));
  put_le16(&out[10], static_cast<uint16_t>(nrec));
  put_le16(&out[12], static_cast<uint16_t>(nfields));
  put_le16(&out[14], static_cast<uint16_t>(plan.sets.size()));
  put_le16(&out[16], static_cast<uint16_t>(nmembers));
  auto w16 = [&](uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };

  for (size_t fi = 0; fi < plan.files.size(); ++fi) {
    const auto& f = plan.files[fi];
    uint8_t name[FILE_NAME_SIZE] = {};
    // At most FILE_NAME_SIZE - 1 bytes are copied, so the last zero stays as the terminator the
    // parser looks for.
    std::memcpy(name, f.name.data(), std::min(f.name.size(), FILE_NAME_SIZE - 1));
    out.insert(out.end(), name, name + FILE_NAME_SIZE);
    out.push_back('c');
    out.push_back(static_cast<uint8_t>(f.kind));
    // A data file's slot is its longest record rounded up to an even size, 27 to 28 for instance;
    // a key file's slot is its longest key plus 10 bytes.
    uint16_t slot = 0;
    if (f.kind == 'd') {
      // Data slots are a whole number of words.
      for (size_t i = 0; i < nrec; ++i)
        if (plan.records[i].file == fi) slot = std::max(slot, static_cast<uint16_t>((slot_len[i] + 1) & ~1));
    } else {
      for (const auto& rec : plan.records)
        for (const auto& fl : rec.fields)
          if (fl.key != 'n' && fl.key_file == fi) slot = std::max<uint16_t>(slot, static_cast<uint16_t>(fl.length + 10));
    }
    // A file that no record or key uses would leave zero here, and the next line divides by it.
    if (slot == 0) slot = 16;
    w16((plan.page_size - PAGE_HEADER_SIZE) / slot), w16(slot), w16(plan.page_size), w16(0);
  }
  size_t first = 0;
  for (size_t i = 0; i < nrec; ++i) {
    w16(plan.records[i].file), w16(slot_len[i]), w16(data_at[i]), w16(first), w16(plan.records[i].fields.size()), w16(0);
    first += plan.records[i].fields.size();
  }
  std::vector<uint16_t> key_numbers(plan.files.size(), 0);
  // One counter runs over all key files in field order. Fields without a key write 0 and do not
  // advance it, so 0 is also the number of the first key.
  uint16_t key_counter = 0;
  for (size_t i = 0; i < nrec; ++i) {
    uint16_t len = 0;
    for (const auto& f : plan.records[i].fields) {
      // Has to place fields exactly as the length pass above does, or the offsets written here
      // would not fit slot_len.
      uint16_t start = f.overlay_offset >= 0 ? static_cast<uint16_t>(f.overlay_offset) : len;
      out.push_back(static_cast<uint8_t>(f.key));
      out.push_back(static_cast<uint8_t>(f.type));
      w16(f.length), w16(f.dims[0]), w16(f.dims[1]), w16(f.dims[2]);
      w16(f.key == 'n' ? 0 : f.key_file), w16(f.key == 'n' ? 0 : key_counter);
      if (f.key != 'n') ++key_counter;
      w16(data_at[i] + start), w16(i), w16(f.flags);
      len = std::max<uint16_t>(len, static_cast<uint16_t>(start + f.length));
    }
  }
  size_t member_index = 0, mp = 0;
  for (size_t s = 0; s < plan.sets.size(); ++s) {
    out.push_back('l');
    out.push_back(0);
    w16(plan.sets[s].owner), w16(owner_ptr[s]), w16(member_index), w16(plan.sets[s].members.size()), w16(0);
    member_index += plan.sets[s].members.size();
  }
  for (const auto& s : plan.sets)
    for (auto m : s.members) w16(m), w16(member_ptr[mp++]), w16(0), w16(0);
  auto name = [&](const std::string& n) {
    out.insert(out.end(), n.begin(), n.end());
    out.push_back('\n');
  };
  // The parser tells record, field and set names apart by count alone, with no marker between the
  // groups, so this order must match its own.
  for (const auto& rec : plan.records) name(rec.name);
  for (const auto& rec : plan.records)
    for (const auto& f : rec.fields) name(f.name);
  for (const auto& s : plan.sets) name(s.name);
  if (out.size() < min_size) out.resize(min_size, 0);
  return out;
}

}  // namespace vista
