// Stand-in for the management platform's map: the 381-byte object record that OVLIB reads and writes
// and the programs of the platform side (MAPHOST, the upload/download program) take apart. Every field
// is read and written at its offset; nothing casts a struct onto the bytes.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ovmap {

inline constexpr size_t RECORD_SIZE = 381;
using Record = std::array<uint8_t, RECORD_SIZE>;

// Field offsets and sizes of the record.
inline constexpr size_t OFF_STATE = 0;        // 16-bit little-endian communication state
inline constexpr size_t OFF_COMMUNITY = 2;    // NUL-terminated text, at most 64 characters
inline constexpr size_t COMMUNITY_FIELD = 65;
inline constexpr size_t OFF_OBJECT_ID = 67;   // 16-bit little-endian, written by the store
inline constexpr size_t OFF_SYMBOL = 69;      // 16-bit little-endian, written by the store
inline constexpr size_t OFF_MAC = 81;         // six bytes, first byte first
inline constexpr size_t OFF_IP = 87;          // four bytes, first octet first (network order)
inline constexpr size_t OFF_FLAGS = 315;      // bit 0: the addresses are valid
inline constexpr size_t OFF_NAME = 349;       // zero-padded text of at most 32 characters
inline constexpr size_t NAME_FIELD = 32;
inline constexpr uint8_t FLAG_ADDRESSES_VALID = 0x01;

inline constexpr size_t COMMUNITY_MAX = COMMUNITY_FIELD - 1;

// Communication states of an object.
enum class CommState : uint16_t { NotEstablished = 0, Normal = 1, Marginal = 2, Critical = 3, Unreachable = 4 };

// The fields of a record, as the platform's programs use them.
struct ObjectFields {
  std::string name;
  std::string community;
  std::array<uint8_t, 6> mac{};
  std::array<uint8_t, 4> ip{};  // first octet first
  bool addresses_valid = false;
  CommState state = CommState::NotEstablished;
};

inline uint16_t record_word(const Record& r, size_t at) { return static_cast<uint16_t>(r[at] | (r[at + 1] << 8)); }
inline void put_record_word(Record& r, size_t at, uint16_t v) {
  r[at] = static_cast<uint8_t>(v);
  r[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The text of a field that holds at most `size` bytes, up to its first NUL.
inline std::string record_text(const Record& r, size_t at, size_t size) {
  const char* p = reinterpret_cast<const char*>(r.data() + at);
  return std::string(p, strnlen(p, size));
}

// A record is sound when its community ends inside its field and its state is known.
inline bool record_sound(const Record& r) {
  return std::memchr(r.data() + OFF_COMMUNITY, 0, COMMUNITY_FIELD) != nullptr &&
         record_word(r, OFF_STATE) <= static_cast<uint16_t>(CommState::Unreachable);
}

// Builds a record; texts longer than their fields are cut.
inline Record make_record(const ObjectFields& f) {
  Record r{};
  put_record_word(r, OFF_STATE, static_cast<uint16_t>(f.state));
  std::memcpy(r.data() + OFF_COMMUNITY, f.community.data(), std::min(f.community.size(), COMMUNITY_MAX));
  std::memcpy(r.data() + OFF_MAC, f.mac.data(), 6);
  std::memcpy(r.data() + OFF_IP, f.ip.data(), 4);
  r[OFF_FLAGS] = f.addresses_valid ? FLAG_ADDRESSES_VALID : 0;
  std::memcpy(r.data() + OFF_NAME, f.name.data(), std::min(f.name.size(), NAME_FIELD));
  return r;
}

// The record of a device whose addresses are known; its state is not established yet.
inline Record device_record(const std::string& name, const std::string& community, const std::array<uint8_t, 4>& ip,
                            const std::array<uint8_t, 6>& mac) {
  ObjectFields f;
  f.name = name;
  f.community = community;
  f.ip = ip;
  f.mac = mac;
  f.addresses_valid = true;
  return make_record(f);
}

inline ObjectFields read_record(const Record& r) {
  ObjectFields f;
  f.state = static_cast<CommState>(record_word(r, OFF_STATE));
  f.community = record_text(r, OFF_COMMUNITY, COMMUNITY_FIELD);
  std::memcpy(f.mac.data(), r.data() + OFF_MAC, 6);
  std::memcpy(f.ip.data(), r.data() + OFF_IP, 4);
  f.addresses_valid = (r[OFF_FLAGS] & FLAG_ADDRESSES_VALID) != 0;
  f.name = record_text(r, OFF_NAME, NAME_FIELD);
  return f;
}

}  // namespace ovmap
