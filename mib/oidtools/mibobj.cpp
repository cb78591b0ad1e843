// MIB objects looked up in the calling task's MIB database (QUERYFNS, opened by STARTDB).
#include <cctype>
#include <cstring>
#include <string>

#include "queryfns.h"
#include "text.h"

namespace oidtools {

// Translates between names, OIDs and MIB object records through database keys. GET_OBJECT is the
// center: it turns a move or a search into a key and refills the record from that key.
// known_prefix calls it with ever shorter OIDs until one is known, which lets MIBFINDOIDNAME split
// a text into object and instance, while MIBFINDNAMEOID goes from a name to its OID.
int known_prefix(const DWORD* oid, int n, MIB_OBJECT_RECORD* record) {
  // GET_OBJECT looks up at most 33 sub-identifiers; a longer OID starts at its first 33.
  for (int k = n < OIDTOOLS_RECORD_SUBIDS ? n : OIDTOOLS_RECORD_SUBIDS; k >= 1; --k) {
    // Rebuilt for every length, so no sub-identifiers past k are left in the record.
    std::memset(record, 0, sizeof *record);
    record->count = static_cast<DWORD>(k);
    std::memcpy(record->oid, oid, sizeof(DWORD) * static_cast<size_t>(k));
    if (GET_OBJECT(record, MOVE_BY_OID)) return k;
  }
  return 0;
}

}  // namespace oidtools

using namespace oidtools;

extern "C" {

BOOL GET_OBJECT(MIB_OBJECT_RECORD* record, int16_t move) {
  if (!record) return FALSE;
  DWORD key = 0;
  switch (move) {
    case MOVE_PREV_SIBLING:
    case MOVE_NEXT_SIBLING:
    case MOVE_PARENT:
    case MOVE_FIRST_CHILD: {
      // Indexed by the move, 1 to 4; entry 0 only fills the gap. MOVE_PARENT, 3, asks GETKEYBYKEY
      // for 1.
      static const int16_t which[] = {0, 3, 4, 1, 2};
      if (record->key) key = GETKEYBYKEY(record->key, which[move]);
      break;
    }
    case MOVE_BY_OID:
      if (record->count >= 1 && record->count < 34) {
        LONG oid[OIDTOOLS_RECORD_SUBIDS];
        for (DWORD i = 0; i < record->count; ++i) oid[i] = static_cast<LONG>(record->oid[i]);
        key = GETKEYBYOID(static_cast<int16_t>(record->count), oid);
      }
      break;
    case MOVE_BY_PARENT_AND_NAME: {
      char name[OIDTOOLS_NAME + 1] = {};
      std::memcpy(name, record->name, OIDTOOLS_NAME);
      // A count over 33 is treated as no parent, which leaves a search by name alone. Otherwise
      // 1.3.6 and "x" give "1.3.6.x".
      const DWORD n = record->count <= OIDTOOLS_RECORD_SUBIDS ? record->count : 0;
      std::string path = n ? dotted(record->oid, static_cast<int>(n)) + "." + name : std::string(name);
      key = GETKEYBYNAME(path.data());
      break;
    }
    case MOVE_BY_NAME: {
      char name[OIDTOOLS_NAME + 1] = {};
      std::memcpy(name, record->name, OIDTOOLS_NAME);
      key = GETKEYBYNAME(name);
      break;
    }
    default: return FALSE;
  }
  // Nothing has been written to the record yet, so a failed move leaves it as the caller passed
  // it.
  if (!key) return FALSE;
  LONG oid[OIDTOOLS_RECORD_SUBIDS] = {};
  int16_t n = 0;
  if (!GETMIBOID(key, &n, oid, OIDTOOLS_RECORD_SUBIDS) || n < 0 || n > OIDTOOLS_RECORD_SUBIDS) return FALSE;
  record->key = key;
  record->count = static_cast<DWORD>(n);
  for (int i = 0; i < n; ++i) record->oid[i] = static_cast<DWORD>(oid[i]);
  std::memset(record->name, 0, sizeof record->name);
  GETMIBNAME(key, record->name, OIDTOOLS_NAME);
  record->name[OIDTOOLS_NAME - 1] = 0;
  record->type = GETMIBTYPE(key);
  record->flags = static_cast<WORD>(GETMIBFLAGS(key));
  return TRUE;
}

// If "1.3.6.1.2.1.1.1.0" is known up to its eighth number, k is 8, the scan stops before ".0" and
// the instance is "0". An OID known in full gives an empty instance.
int16_t MIBFINDOIDNAME(LPCSTR dotted_oid, LPSTR name_out, LPSTR instance_out) {
  if (name_out) name_out[0] = 0;
  if (instance_out) instance_out[0] = 0;
  DWORD oid[OIDTOOLS_MAX_SUBIDS];
  const int n = parse_subids(dotted_oid, oid, OIDTOOLS_MAX_SUBIDS);
  if (n <= 0) return 0;
  MIB_OBJECT_RECORD r;
  const int k = known_prefix(oid, n, &r);
  if (!k) return 0;
  // The instance is the text after the k-th run of digits and its separator.
  const char* p = dotted_oid;
  for (int runs = 0; *p && runs < k;) {
    if (std::isdigit(static_cast<unsigned char>(*p))) {
      while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
      ++runs;
    } else {
      ++p;
    }
  }
  if (*p) ++p;
  const int len = copy_bounded(name_out, OIDTOOLS_NAME, r.name);
  copy_bounded(instance_out, OID_TEXT, p);
  return static_cast<int16_t>(len);
}

// Writes a 32-bit count and then 32-bit sub-identifiers, low byte first, so the caller needs room
// for up to 4 + 33 * 4 = 136 bytes. An unknown name zeroes just the count.
int16_t MIBFINDNAMEOID(int16_t* oid_out, LPCSTR name) {
  if (!oid_out || !name) return 0;
  MIB_OBJECT_RECORD r{};
  std::strncpy(r.name, name, OIDTOOLS_NAME - 1);
  if (!GET_OBJECT(&r, MOVE_BY_NAME)) {
    std::memset(oid_out, 0, 4);
    return 0;
  }
  BYTE* out = reinterpret_cast<BYTE*>(oid_out);
  auto put = [](BYTE* p, DWORD v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
  };
  put(out, r.count);
  for (DWORD i = 0; i < r.count; ++i) put(out + 4 + 4 * i, r.oid[i]);
  return oid_out[0];
}

}  // extern "C"
