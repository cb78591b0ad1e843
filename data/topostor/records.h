// Byte helpers of TOPOSTOR's record buffers: little-endian fields and the 64-byte text fields.
#pragma once

#include <cstring>

#include <windows.h>

#include "netbytes.h"
#include "topostor.h"

namespace topostor {

// A 64-byte key or field from a text of at most 63 characters; false (nothing written) for a null
// or longer text.
inline bool text_field(BYTE* field, const char* text) {
  if (!text || std::strlen(text) >= static_cast<size_t>(TOPO_NAME)) return false;
  std::memset(field, 0, TOPO_NAME);
  std::memcpy(field, text, std::strlen(text));
  return true;
}

// The same, a longer text cut at 63 characters and a null one empty.
inline void cut_text_field(BYTE* field, const char* text) {
  std::memset(field, 0, TOPO_NAME);
  if (text) std::memcpy(field, text, strnlen(text, TOPO_NAME - 1));
}

// A text field copied out: at most 63 characters and a terminator.
inline void text_out(char* out, const BYTE* field) {
  const size_t n = strnlen(reinterpret_cast<const char*>(field), TOPO_NAME - 1);
  std::memcpy(out, field, n);
  out[n] = 0;
}

// Makes dba the library's current record and reads it into out when it is of the given type;
// the status of the failing call, or -1 for a record of another type.
inline int read_typed(VISTADB& db, DWORD dba, int record_type, BYTE* out) {
  LONG d = static_cast<LONG>(dba);
  int type = 0;
  if (int s = db.CRSET(&d)) return s;
  if (int s = db.CRTYPE(&type)) return s;
  if (type != record_type) return -1;
  return db.RECREAD(out);
}

inline DWORD get_field(const BYTE* p, int size) { return size == 2 ? netbytes::le16(p) : netbytes::le32(p); }
inline void put_field(BYTE* p, DWORD v, int size) {
  if (size == 2) netbytes::put_le16(p, static_cast<uint16_t>(v));
  else netbytes::put_le32(p, v);
}

// Runs an operation that writes several records as one unit of work of the database: its changes
// are kept when it succeeds (answers non-zero) and the unit commits, else none of them, also when
// the program is killed on the way. Units nest, so an operation may run another inside it. `status`
// takes the status of a unit that could not begin or commit.
template <typename Op>
auto as_one(VISTADB* db, int16_t& status, Op op) -> decltype(op()) {
  using Result = decltype(op());
  if (!db) return Result{};
  if (int st = TXBEGIN(db->m_task_block, db->m_number)) {
    status = static_cast<int16_t>(st);
    return Result{};
  }
  const Result result = op();
  if (!result) {
    TXABORT(db->m_task_block, db->m_number);
    return Result{};
  }
  if (int st = TXCOMMIT(db->m_task_block, db->m_number)) {
    status = static_cast<int16_t>(st);
    return Result{};
  }
  return result;
}

}  // namespace topostor
