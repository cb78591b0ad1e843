// The request cache's storage, shared by QUERYOBJ's COMMREQSTORAGE and REQVAULT's CommReqStorage:
// a built request (its REQ, PATCH and XREF buffers) kept in the VISTA database "CommRqDb" under a
// key of the cache name and the request id, so that a later NEWREQUEST loads it instead of looking
// every attribute up in the MIB database again.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "dbwrap.h"

namespace reqcache {

inline constexpr int DATAHEAD = 10000;
inline constexpr int REQSEGMENT = 10001;
inline constexpr int PATCHSEGMENT = 10002;
inline constexpr int XREFSEGMENT = 10003;
inline constexpr int OWNERSEGMENT = 20000;
inline constexpr LONG FIELD_NAME = 0;

inline constexpr int KEY_SIZE = 32;       // NAME char[32]: at most 31 characters
inline constexpr int HEAD_SIZE = 38;      // NAME and three 16-bit lengths
inline constexpr int SEGMENT_SIZE = 60;   // DATASEG
inline constexpr int PIECE = 59;          // bytes of a buffer one segment carries
inline constexpr int DICTIONARY_TYPE = 1000;
inline constexpr const char* DICTIONARY_NAME = "DB_STORAGE";
inline constexpr size_t DICTIONARY_SIZE = 512;
inline constexpr const char* DATABASE_NAME = "CommRqDb";
inline constexpr int PATH_SIZE = 128;

// Little-endian helpers for the records the cache writes.
inline WORD le16(const BYTE* p) { return static_cast<WORD>(p[0] | p[1] << 8); }
inline DWORD le32(const BYTE* p) {
  return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
         static_cast<DWORD>(p[3]) << 24;
}
inline void put_le16(BYTE* p, WORD v) {
  p[0] = static_cast<BYTE>(v);
  p[1] = static_cast<BYTE>(v >> 8);
}
inline void put_le32(BYTE* p, DWORD v) {
  put_le16(p, static_cast<WORD>(v));
  put_le16(p + 2, static_cast<WORD>(v >> 16));
}

// DATAHEAD: the key and the byte lengths of the three buffers.
struct Head {
  char key[KEY_SIZE];
  WORD lengths[3];  // REQ, PATCH, XREF
};
std::array<BYTE, HEAD_SIZE> encode_head(const Head& head);
// Nullopt when the name is not terminated within its field.
std::optional<Head> decode_head(std::span<const BYTE> bytes);

// Largest buffers a cached request may carry (those of the request engine's RequestBlock); a stored
// length beyond them marks a record that is not ours to trust.
inline constexpr WORD MAX_LENGTHS[3] = {21704, 4096, 4420};

// What a save or a load works on.
struct Buffers {
  std::vector<BYTE> req, patch, xref;
};

// The error procedure's box: code -35 is ignored; else "(%d) %s" under the caption.
void show_error(int code, const char* text, const char* caption);

// The cache of one task: opens (creating when missing) the database named db_name in path, through
// a VISTA task of its own in shared mode. module_file names the module whose DB_STORAGE resource is
// the dictionary. The path is held with a trailing backslash.
struct Store {
  bool open(const char* db_name, const char* path, const char* module_file, VISTA_ERRORPROC error_proc);
  void close();
  // 1 when stored; reopen closes and opens the database after a successful save.
  int save(const char* key, const Buffers& buffers, bool reopen);
  // 1 when every buffer was read whole; otherwise the buffers are empty. lengths receives the
  // lengths the DATAHEAD gave (0 when none was read).
  int load(const char* key, Buffers& buffers, WORD (&lengths)[3]);

  int16_t m_open = 0;
  VISTATASK* m_task = nullptr;
  VISTADB* m_db = nullptr;
};

// Writes the dictionary (the module's DB_STORAGE resource with its file names changed to db_name)
// as path\db_name.DBD and initialises the new database. 1 when initialised.
int create_database(const char* module_file, const char* path, const char* db_name);

// The dictionary bytes with each file entry's name replaced by db_name and the stored extension.
std::vector<BYTE> renamed_dictionary(std::span<const BYTE> resource, const char* db_name);

}  // namespace reqcache
