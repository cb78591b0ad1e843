// The V3.00 database dictionary (.DBD): its parsed form, the strict parser, and a builder that lays
// out new dictionaries. Numbering: record type = 10000 + index, set = 20000 + index,
// field = 1000 x record index + the field's index within its record.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vista {

inline constexpr int RECORD_BASE = 10000;
inline constexpr int SET_BASE = 20000;
inline constexpr size_t DICT_HEADER_SIZE = 22;
inline constexpr size_t FILE_ENTRY_SIZE = 60;
inline constexpr size_t RECORD_ENTRY_SIZE = 12;
inline constexpr size_t FIELD_ENTRY_SIZE = 20;
inline constexpr size_t SET_ENTRY_SIZE = 12;
inline constexpr size_t MEMBER_ENTRY_SIZE = 8;
inline constexpr size_t FILE_NAME_SIZE = 50;

// How a key field's values are ordered.
enum class KeyCompare {
  Text,   // one-dimension characters: up to the first zero byte within the length
  Bytes,  // every byte of the length: multi-dimension characters, arrays of integers, compound keys
  Int16,  // signed 16-bit number
  Int32,  // signed 32-bit number
};

struct DbFile {
  std::string name;
  char status = 'c';
  char kind = 'd';  // 'd' data, 'k' key
  uint16_t slots_per_page = 0;
  uint16_t slot_length = 0;
  uint16_t page_size = 0;
};

struct RecordType {
  std::string name;
  int number = 0;
  uint16_t file = 0;
  uint16_t slot_length = 0;
  uint16_t data_offset = 0;  // where the caller's record buffer begins in the slot
  uint16_t first_field = 0;
  uint16_t field_count = 0;
  uint16_t data_length() const { return static_cast<uint16_t>(slot_length - data_offset); }
};

struct Field {
  std::string name;
  int32_t number = 0;
  char key = 'n';   // 'n' none, 'u' unique, 'd' duplicates
  char type = 'c';  // 'c' characters, 'i' 16-bit, 'l' 32-bit
  uint16_t length = 0;
  std::array<uint16_t, 3> dims{};
  uint16_t key_file = 0;
  uint16_t key_number = 0;
  uint16_t slot_offset = 0;
  uint16_t record_index = 0;
  uint16_t flags = 0;
  uint16_t data_offset = 0;  // offset within the caller's record buffer
  KeyCompare compare = KeyCompare::Text;
  bool is_key() const { return key != 'n'; }
  bool is_unique() const { return key == 'u'; }
};

struct SetType {
  std::string name;
  int number = 0;
  char order = 'l';
  uint16_t owner_record = 0;  // record index
  uint16_t owner_pointer_offset = 0;
  uint16_t first_member = 0;
  uint16_t member_count = 0;
  std::vector<uint16_t> member_records;  // record indexes, in member-table order
  std::vector<uint16_t> member_pointer_offsets;
};

struct Dictionary {
  uint16_t page_size = 1024;
  std::vector<DbFile> files;
  std::vector<RecordType> records;
  std::vector<Field> fields;
  std::vector<SetType> sets;

  const RecordType* record(int number) const;
  const Field* field(int32_t number) const;
  const SetType* set(int number) const;
  bool may_own(const SetType& set, int record_number) const;
  bool may_belong(const SetType& set, int record_number) const;
  // Everything that decides how stored data is read (lengths, offsets, keys, sets), without the file
  // names, which every database made from one dictionary names after itself.
  std::vector<uint8_t> layout_signature() const;
};

struct ParseResult {
  std::optional<Dictionary> dictionary;
  std::string error;  // why the bytes were refused
};

ParseResult parse_dictionary(std::span<const uint8_t> bytes);

// A description of a new dictionary; offsets, slot lengths and numbers are laid out by the builder.
struct FieldPlan {
  std::string name;
  char type = 'c';
  uint16_t length = 0;
  std::array<uint16_t, 3> dims{};
  char key = 'n';
  uint16_t key_file = 0;
  uint16_t flags = 0;
  // A field laid over earlier ones (a compound key) starts at this data offset instead of the next
  // free byte; -1 for an ordinary field.
  int overlay_offset = -1;
};
struct RecordPlan {
  std::string name;
  uint16_t file = 0;
  std::vector<FieldPlan> fields;
};
struct SetPlan {
  std::string name;
  uint16_t owner = 0;             // record index
  std::vector<uint16_t> members;  // record indexes
};
struct FilePlan {
  std::string name;
  char kind = 'd';
};
struct DictionaryPlan {
  uint16_t page_size = 1024;
  std::vector<FilePlan> files;
  std::vector<RecordPlan> records;
  std::vector<SetPlan> sets;
};

// The .DBD bytes of a plan, padded with zero bytes to at least min_size.
std::vector<uint8_t> build_dictionary(const DictionaryPlan& plan, size_t min_size = 0);

}  // namespace vista
