// Names and lookups of HANDYLIB: strings from libraries loaded by name, board, device and port-type
// names from the maker's name libraries, the request index, request sizes, the address-and-community
// splitter, the default data path and 8.3 file names.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "handylib.h"
#include "settings.h"

namespace {

// Board and device names (libraries 0 to 2) and port-type names.
constexpr const char* kNameLibraryFiles[4] = {"KIBDEV1.DLL", "KIBDEV2.DLL", "KIBDEV3.DLL", "MORVAPT.DLL"};
constexpr int kPortTypeLibrary = 3;
// Module handles in the order of the file names; 0 marks a library that is not loaded, and every
// lookup tests for it.
HINSTANCE g_name_libraries[4] = {0, 0, 0, 0};
char g_name[HANDYLIB_NAME_TEXT];

constexpr const char* kDefaultCommunity = "public";

// Splits an id into a library and a string number. With boundary 0x1000, id 0x0005 gives library
// 0, string 0xF005; 0x1005 gives library 1, string 5; 0x00020007 names library 2, string 7
// directly. The text lies in one shared buffer, so the next KIBNAME or DEVNAME call overwrites it.
LPCSTR library_name(DWORD id, WORD boundary) {
  const WORD high = HIWORD(id);
  const WORD low = LOWORD(id);
  WORD library, string_id;
  if (high == 0 && low != 0xFFFF) {
    library = low < boundary ? 0 : 1;
    string_id = static_cast<WORD>(low < boundary ? low + (0x10000 - boundary) : low - boundary);
  } else {
    library = high;
    string_id = low;
  }
  // The range test must come first: the high word can be any number, and index 3 is the port-type
  // library.
  if (library > 2 || !g_name_libraries[library] ||
      LoadString(g_name_libraries[library], string_id, g_name, sizeof g_name) <= 0)
    std::strcpy(g_name, "?");
  return g_name;
}

const char* nuxa_media(DWORD m) {
  static const char* const names[] = {"Unknown", "AUI", "Coax", "RJ45", "FoST", "FoSMA", "DB9", "SFo", "HWAUI"};
  return m >= 1 && m <= 9 ? names[m - 1] : "unknown";
}

const char* port_media(DWORD m) {
  static const char* const names[] = {"Internal", "BNC", "AUI", "????", "10 BT", "FOT",
                                      "Laser",    "STP", "UTP", "FO",   "Unknown"};
  return m >= 1 && m <= 11 ? names[m - 1] : "unknown";
}

// A port-type string of MORVAPT (at most 25 characters); empty when it cannot be had.
void port_type_string(WORD id, char (&out)[26]) {
  out[0] = 0;
  if (g_name_libraries[kPortTypeLibrary] && LoadString(g_name_libraries[kPortTypeLibrary], id, out, sizeof out) <= 0)
    out[0] = 0;
}

size_t length_cut(const char* s, size_t max) { return strnlen(s, max); }

}  // namespace

extern "C" {

int16_t GETLIBSTRING(LPCSTR library, WORD id, LPSTR buffer, int16_t size) {
  if (!library || !buffer || size <= 0) return 0;
  HINSTANCE h = LoadLibrary(library);
  if (h < 32) return 0;
  // Loaded aside: LoadString empties its buffer on a miss, and a miss leaves the caller's text.
  std::string text(static_cast<size_t>(size), '\0');
  const int n = LoadString(h, id, text.data(), size);
  FreeLibrary(h);
  if (n <= 0) return 0;
  // n leaves out the NUL and is at most size - 1, so n + 1 bytes fit the caller's buffer.
  std::memcpy(buffer, text.data(), static_cast<size_t>(n) + 1);
  return 1;
}

void LOADKIBDEVNAMELIBS(void) {
  for (int i = 0; i < 4; ++i) {
    // A library already held is not loaded again, so one unload balances any number of load calls.
    if (g_name_libraries[i]) continue;
    HINSTANCE h = LoadLibrary(kNameLibraryFiles[i]);
    // Values below 32 are LoadLibrary error codes; stored as 0, they are never used as handles and
    // the next call tries again.
    g_name_libraries[i] = h < 32 ? 0 : h;
  }
}

void UNLOADKIBDEVNAMELIBS(void) {
  for (HINSTANCE& h : g_name_libraries) {
    if (h) FreeLibrary(h);
    h = 0;
  }
}

LPCSTR KIBNAME(DWORD id) { return library_name(id, 0x1000); }

LPCSTR DEVNAME(DWORD id) { return library_name(id, 0x800); }

// The record is a 32-bit count followed by that many 32-bit numbers, copied out bytewise so it
// need not be aligned. Two strings of 25 characters, a space and the NUL mean out may need 52
// bytes.
int16_t GETMORVAOIDSPORTTYPE(const void* oid_record, LPSTR out) {
  if (!out) return 0;
  out[0] = 0;
  if (!oid_record) return 0;
  const BYTE* rec = static_cast<const BYTE*>(oid_record);
  DWORD count;
  std::memcpy(&count, rec, sizeof count);
  auto component = [rec](DWORD n) {  // 1-based
    DWORD v;
    std::memcpy(&v, rec + 4 + 4 * (n - 1), sizeof v);
    return v;
  };
  // In this form the last two numbers select built-in names: 1 and 4 give "NUXA RJ45".
  if (count == 12) {
    const DWORD kind = component(11), media = component(12);
    if (kind == 1) {
      std::sprintf(out, "%s %s", "NUXA", nuxa_media(media));
    } else if (kind == 2) {
      std::sprintf(out, "%s %s", "Port", port_media(media));
    } else {
      std::strcpy(out, "UNKNOWN");
    }
    return static_cast<int16_t>(std::strlen(out));
  }
  // An OID holds at most 48 sub-identifiers; anything else is not a port's OID.
  if (count < 3 || count > 48) {
    std::strcpy(out, "UNKNOWN");
    return static_cast<int16_t>(std::strlen(out));
  }
  // A count of at least 3 keeps count - 2 a valid 1-based position.
  const DWORD k = component(count - 2), m = component(count - 1), v = component(count);
  WORD kind_id = 0, media_id = 0;
  if (k == 1 || k == 2) {
    static const WORD media_base[2][3] = {{512, 768, 1024}, {2048, 2304, 2560}};
    // For k = 2, m = 3, v = 5 the string ids are 275 and 2565. An m outside 1 to 3 still gives a
    // kind id but leaves the media id 0.
    kind_id = static_cast<WORD>(m + (k == 1 ? 256 : 272));
    media_id = m >= 1 && m <= 3 ? static_cast<WORD>(v + media_base[k - 1][m - 1]) : 0;
  }
  char kind_text[26], media_text[26];
  port_type_string(kind_id, kind_text);
  port_type_string(media_id, media_text);
  std::sprintf(out, "%s %s", kind_text, media_text);
  return static_cast<int16_t>(std::strlen(out));
}

// Keeps the caller's array without copying it, so the entries must outlive the table.
int16_t REQTABLE_INIT(REQTABLE* table, REQTABLE_ENTRY* entries, WORD count) {
  if (!table) return 0;
  table->entries = entries;
  table->count = count;
  table->zero_index = 0;
  // Scans from the end, so the last entry with id 0 becomes the fallback. This must precede the
  // loop below, whose lookups return it for unknown keys.
  for (WORD i = count; i > 0; --i)
    if (entries[i - 1].id == 0) {
      table->zero_index = static_cast<WORD>(i - 1);
      break;
    }
  for (WORD i = 0; i < count; ++i) entries[i].index = REQTABLE_INDEX(table, entries[i].key);
  return 1;
}

WORD REQTABLE_INDEX(const REQTABLE* table, WORD id) {
  if (!table || !table->entries) return 0;
  for (WORD i = 0; i < table->count; ++i)
    if (table->entries[i].id == id) return i;
  return table->zero_index;
}

WORD GET_MAX_OIDS(WORD symbol_type) {
  switch (symbol_type) {
    case 4907:
    case 9000: return 16;
    case 8985: return 6;
    case 9109: return 4;
    default: return 32;
  }
}

DWORD GETIPCMNTYNAME(WORD, LPCSTR text, LPSTR community) {
  auto put_community = [community](const char* s) {
    if (!community) return;
    const size_t n = length_cut(s, HANDYLIB_COMMUNITY - 1);
    std::memcpy(community, s, n);
    community[n] = 0;
  };
  if (!text || !*text) {
    put_community(kDefaultCommunity);
    return 0;
  }
  char token[20];
  size_t n = 0;
  const char* p = text;
  while (*p && *p != ' ' && *p != '\n' && *p != '\r') {
    // An overlong word is cut to 19 characters, but p still moves to its end, where the community
    // is looked for.
    if (n < sizeof token - 1) token[n++] = *p;
    ++p;
  }
  token[n] = 0;
  DWORD address = 0;
  if (!ATOIP(token, &address)) return 0;
  while (*p == ' ') ++p;
  put_community(p);
  return address;
}

int16_t DEFAULT_PATH(LPSTR out) {
  if (!out) return 0;
  const std::string path = handylib::platform_setting("DefaultDataPath", "", 130);
  std::memcpy(out, path.c_str(), path.size() + 1);
  return out[0] != 0;
}

int16_t MAKE_FILENAME(LPSTR out, LPCSTR dir, LPCSTR name, LPCSTR ext) {
  if (!out || !name || !*name) return 0;
  const size_t dir_len = dir ? std::strlen(dir) : 0;
  const size_t name_len = std::strlen(name);
  const size_t ext_len = ext ? std::strlen(ext) : 0;
  // At most 129 characters plus a backslash, a dot and the NUL make 132, exactly HANDYLIB_PATH.
  if (name_len > 8 || ext_len > 4 || dir_len + name_len + ext_len >= 130) return 0;
  out[0] = 0;
  if (dir_len) {
    std::strcpy(out, dir);
    if (dir[dir_len - 1] != '\\' && dir[dir_len - 1] != ':') std::strcat(out, "\\");
  }
  std::strcat(out, name);
  if (ext_len) {
    if (ext[0] != '.') std::strcat(out, ".");
    std::strcat(out, ext);
  }
  // Lowercases the directory too; the cast keeps characters above 127 from reaching tolower as
  // negative values.
  for (char* p = out; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
  return 1;
}

int16_t ZNMEM_GLOBALFREE(HGLOBAL h) {
  if (!h) return 0;
  // A block may be locked several times, so it is unlocked until its count is 0; the cap
  // guarantees that the loop ends.
  for (int guard = 0; guard < 256 && (GlobalFlags(h) & GMEM_LOCKCOUNT); ++guard) GlobalUnlock(h);
  GlobalFree(h);
  return 0;
}

}  // extern "C"
