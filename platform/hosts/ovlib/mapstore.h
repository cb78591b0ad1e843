// Stand-in for the management platform's map database: the objects of the map (16-bit object id,
// symbol type, 381-byte record) in one SQLite file. Every change is one transaction in a write-ahead
// log, so a process killed at any point leaves the map as it was before or after the change. A file
// that is not a sound map is set aside under a new name and an empty map takes its place.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "maprecord.h"

struct sqlite3;

namespace ovmap {

inline constexpr uint16_t FIRST_OBJECT_ID = 1;
inline constexpr uint16_t LAST_OBJECT_ID = 0xFFFE;  // 0xFFFF stands for "before the first" in walks

struct MapObject {
  uint16_t id = 0;
  uint16_t symbol = 0;
  Record record{};
};

class MapStore {
 public:
  enum class Opened { Existing, Created, SetAside, Failed };

  // Opens the map at `path`, creating it when missing. A damaged file is renamed (its new name in
  // `aside`) and a new empty map created (SetAside).
  static std::unique_ptr<MapStore> open(const std::string& path, Opened* how = nullptr, std::string* aside = nullptr);
  // A map in memory, for the bytes of map files: take_image() puts a copy of the bytes of one in its
  // place, read only, and checks them as open() checks a file; false (and an empty map) when they
  // are not a sound map. A map in write-ahead mode is read as its main file alone, as a file whose
  // log is gone. The fuzz target's road into the check, free of file work and of a new connection
  // per input.
  static std::unique_ptr<MapStore> in_memory();
  bool take_image(const uint8_t* data, size_t size);
  ~MapStore();
  MapStore(const MapStore&) = delete;
  MapStore& operator=(const MapStore&) = delete;

  const std::string& path() const { return m_path; }
  std::optional<MapObject> read(uint16_t id) const;
  // The object with the smallest id above `after` (0xFFFF: the first one).
  std::optional<MapObject> next(uint16_t after) const;
  std::vector<MapObject> all() const;
  // Creates or replaces the object; the record's id and symbol words are set from the arguments.
  bool write(uint16_t id, uint16_t symbol, const Record& record);
  bool remove(uint16_t id);
  // The smallest id not in use, or nullopt when the map is full.
  std::optional<uint16_t> free_id() const;

 private:
  explicit MapStore(std::string path) : m_path(std::move(path)) {}
  bool connect();
  std::string m_path;
  sqlite3* m_db = nullptr;
  std::vector<uint8_t> m_image;  // the bytes a memory map reads
};

}  // namespace ovmap
