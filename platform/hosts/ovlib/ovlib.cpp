// OVLIB (stand-in for the management platform's library): the flat calls over the map store, the
// platform's error texts and its event log. One store per map file is shared by every handle (and so
// by every task of the session) and closed with the last handle.
#include "ovlib.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string>

#include <win16/module.h>
#include <win16/session.h>

#include "mapstore.h"

// Turns flat calls with numeric handles and six-byte keys into calls on shared map stores.
// OV_DBOPEN finds or opens the store of a path, counts its user and hands out a handle; the other
// database calls go from handle to path to store through store_of(), and OV_DBCLOSE drops the
// store with its last user. Calls that take a key check it with parse_key() before they touch the
// store. Results are status codes, which OV_ERRORTEXT turns into text.
WIN_ORDINALS({1, "OV_DEFWINDOWPROC"}, {2, "OV_ERRORTEXT"}, {3, "OV_LOGEVENT"}, {6, "OV_DBOPEN"}, {7, "OV_DBCLOSE"},
             {8, "OV_DBREAD"}, {9, "OV_DBWRITE"}, {10, "OV_DBNEXT"}, {11, "OV_DBDELETE"}, {19, "OV_BUILDKEY"},
             {31, "OV_WINDOWSTATE"});

namespace {

// Mixed into the check word so that a zeroed block is no key: its check word would have to be
// 0x4F56, not 0.
constexpr WORD KEY_CHECK = 0x4F56;
constexpr int MAX_HANDLES = 32;

// Read-only is a property of the handle, not of the store: one store can serve a read-only and a
// writing handle at once.
struct Handle {
  std::string path;
  bool read_only = false;
};

// Keyed by the host path that dos_to_host() returns. The count equals the number of entries in
// g_handles with that path, so both maps must change together.
std::map<std::string, std::pair<std::unique_ptr<ovmap::MapStore>, int>> g_stores;  // path -> store, users
std::map<WORD, Handle> g_handles;

std::string platform_ini() {
  char ini[144];
  GetProfileString("OpenView", "ovinistring", "C:\\OV\\OVWIN.INI", ini, sizeof ini);
  return ini;
}

// DefaultDataPath of the platform INI with a backslash at its end.
std::string data_path() {
  char path[144];
  GetPrivateProfileString("OpenView", "DefaultDataPath", "C:\\OV\\DATA", path, sizeof path, platform_ini().c_str());
  std::string p = path;
  // An entry that is present but empty gets the default too, and back() below needs at least one
  // character.
  if (p.empty()) p = "C:\\OV\\DATA";
  if (p.back() != '\\') p += '\\';
  return p;
}

ovmap::MapStore* store_of(WORD db, bool for_write = false) {
  auto h = g_handles.find(db);
  // A write through a read-only handle looks like an unknown handle, so the caller gets
  // OV_ERR_HANDLE for both.
  if (h == g_handles.end() || (for_write && h->second.read_only)) return nullptr;
  auto s = g_stores.find(h->second.path);
  return s == g_stores.end() ? nullptr : s->second.first.get();
}

WORD le16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// Symbol type and object id of a key that OV_BUILDKEY made.
bool parse_key(const void* key, WORD* symbol, WORD* id) {
  if (!key) return false;
  const auto* k = static_cast<const BYTE*>(key);
  *symbol = le16(k);
  *id = le16(k + 2);
  // For symbol type 2 and object id 5 the check word must be 2 ^ 5 ^ 0x4F56 = 0x4F51. Both outputs
  // are already written when this fails, so callers may use them only after true.
  return le16(k + 4) == static_cast<WORD>(*symbol ^ *id ^ KEY_CHECK) && *id >= ovmap::FIRST_OBJECT_ID &&
         *id <= ovmap::LAST_OBJECT_ID;
}

// Control characters would let a text forge further lines of the log.
std::string log_field(LPCSTR text) {
  // A null text gives an empty field, and a long one is cut at 512 bytes.
  std::string out;
  for (const char* p = text ? text : ""; *p && out.size() < 512; ++p)
    out += static_cast<unsigned char>(*p) < 0x20 || *p == 0x7F ? ' ' : *p;
  return out;
}

// Returns null for a code without a text; OV_ERRORTEXT then builds one with the number in it. A
// new status code needs a line here.
const char* code_text(int16_t code) {
  switch (code) {
    case OV_OK: return "No error.";
    case OV_ERR_OPEN: return "The map database cannot be opened.";
    case OV_ERR_DAMAGED: return "The map database was damaged: it was set aside and a new map was started.";
    case OV_ERR_HANDLE: return "The map database is not open.";
    case OV_ERR_NOOBJECT: return "The object is not in the map.";
    case OV_ERR_SYMBOL: return "The object id belongs to an object of another symbol type.";
    case OV_ERR_END: return "No more objects in the map.";
    case OV_ERR_KEY: return "Bad map key.";
    case OV_ERR_RECORD: return "Bad map record.";
    case OV_ERR_FULL: return "The map is full.";
    case OV_ERR_WRITE: return "The map database cannot be written.";
    case OV_ERR_LOG: return "The event log cannot be written.";
    case OV_ERR_INIT: return "The application could not complete its start-up with the platform.";
    case OV_ERR_CREATEWINDOW: return "The application's window cannot be created.";
    case OV_ERR_NOTWINDOW: return "The platform window is not a window.";
    case OV_ERR_NOSELECTION: return "No object of the map is selected.";
    case OV_ERR_NOTREGISTERED: return "The application has not registered with the platform.";
    default: return nullptr;
  }
}

}  // namespace

extern "C" {

// The maps close with the library (the last task that used it has ended).
int WEP(int) {
  g_handles.clear();
  // Destroying the stores closes their connections, whatever their user counts still say.
  g_stores.clear();
  return 1;
}

LRESULT OV_DEFWINDOWPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(hwnd, msg, wp, lp); }

int16_t OV_ERRORTEXT(int16_t code, LPSTR buffer, int16_t size) {
  if (!buffer || size <= 0) return 0;
  char unknown[48];
  const char* text = code_text(code);
  if (!text) {
    std::snprintf(unknown, sizeof unknown, "Unknown platform error %d.", code);
    text = unknown;
  }
  // One byte is kept for the NUL: with size 4, "No error." becomes "No " and the result is 3, the
  // length after the cut.
  const size_t n = std::min(std::strlen(text), static_cast<size_t>(size - 1));
  std::memcpy(buffer, text, n);
  buffer[n] = 0;
  return static_cast<int16_t>(n);
}

int16_t OV_LOGEVENT(LPCSTR source, LPCSTR context, int16_t severity, LPCSTR text) {
  const auto host = win::dos_to_host((data_path() + "OVEVENTS.LOG").c_str());
  FILE* f = host ? std::fopen(host->c_str(), "a") : nullptr;
  if (!f) return OV_ERR_LOG;
  const time_t seconds = static_cast<time_t>(win::clock_wall_ms() / 1000);
  tm t{};
  localtime_r(&seconds, &t);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%m/%d/%Y %H:%M:%S", &t);
  const bool ok = std::fprintf(f, "%s severity %d %s [%s] %s\r\n", stamp, severity, log_field(source).c_str(),
                               log_field(context).c_str(), log_field(text).c_str()) > 0;
  // fclose() stands first so that the file is closed even when the print failed. Its result
  // matters as well, since buffered text may only reach the disk here.
  return std::fclose(f) == 0 && ok ? OV_OK : OV_ERR_LOG;
}

int16_t OV_DBOPEN(LPCSTR map, WORD mode, WORD FAR* db) {
  // Once the arguments pass, the handle is zeroed, so a later failure leaves 0, a number that is
  // never handed out.
  if (!db || mode > OV_MODE_READONLY) return OV_ERR_OPEN;
  *db = 0;
  const std::string dos = map && *map ? std::string(map) : data_path() + "OVMAP.DB";
  const auto host = win::dos_to_host(dos.c_str());
  // Tested before the lookup below, which would otherwise leave an empty slot behind for a refused
  // call.
  if (!host || g_handles.size() >= MAX_HANDLES) return OV_ERR_OPEN;
  int16_t result = OV_OK;
  // Creates an empty slot with count 0 for a path not yet open; if the store cannot be opened, the
  // slot must be erased again.
  auto& slot = g_stores[*host];
  if (!slot.first) {
    ovmap::MapStore::Opened how;
    std::string aside;
    slot.first = ovmap::MapStore::open(*host, &how, &aside);
    if (!slot.first) {
      g_stores.erase(*host);
      return OV_ERR_OPEN;
    }
    if (how == ovmap::MapStore::Opened::SetAside) {
      // A warning, not a failure: the call goes on and hands out a working handle, which the
      // caller must close. Later handles on the same open store get OV_OK.
      result = OV_ERR_DAMAGED;
      const auto aside_dos = win::host_to_dos(aside);
      OV_LOGEVENT("OVLIB", "Map", OV_SEVERITY_ERROR,
                  ("The map " + dos + " was damaged; it was kept as " + aside_dos.value_or(aside)).c_str());
    }
  }
  ++slot.second;
  // Takes the lowest free number from 1 up: with 1 and 3 open, the next handle is 2.
  WORD h = 1;
  while (g_handles.count(h)) ++h;
  g_handles[h] = Handle{*host, mode == OV_MODE_READONLY};
  *db = h;
  return result;
}

int16_t OV_DBCLOSE(WORD db) {
  auto h = g_handles.find(db);
  if (h == g_handles.end()) return OV_ERR_HANDLE;
  auto s = g_stores.find(h->second.path);
  // The store goes with its last user. The handle is erased afterwards because its path is needed
  // to find the store.
  if (s != g_stores.end() && --s->second.second <= 0) g_stores.erase(s);
  g_handles.erase(h);
  return OV_OK;
}

int16_t OV_DBREAD(WORD db, const void FAR* key, BYTE FAR* record) {
  auto* store = store_of(db);
  if (!store) return OV_ERR_HANDLE;
  WORD symbol, id;
  if (!parse_key(key, &symbol, &id) || !record) return OV_ERR_KEY;
  const auto o = store->read(id);
  // An id in use under another symbol type counts as absent here, while OV_DBWRITE reports that
  // case as OV_ERR_SYMBOL.
  if (!o || o->symbol != symbol) return OV_ERR_NOOBJECT;
  std::memcpy(record, o->record.data(), ovmap::RECORD_SIZE);
  return OV_OK;
}

int16_t OV_DBWRITE(WORD db, const void FAR* key, const BYTE FAR* record) {
  auto* store = store_of(db, true);
  if (!store) return OV_ERR_HANDLE;
  WORD symbol, id;
  if (!parse_key(key, &symbol, &id)) return OV_ERR_KEY;
  if (!record) return OV_ERR_RECORD;
  ovmap::Record r;
  // The call has no size argument: the caller must supply all 381 bytes.
  std::memcpy(r.data(), record, r.size());
  if (!ovmap::record_sound(r)) return OV_ERR_RECORD;
  // The store replaces a row whatever its symbol, so this test alone keeps an object's type from
  // changing.
  if (const auto existing = store->read(id); existing && existing->symbol != symbol) return OV_ERR_SYMBOL;
  return store->write(id, symbol, r) ? OV_OK : OV_ERR_WRITE;
}

int16_t OV_DBNEXT(WORD db, WORD FAR* object_id, WORD FAR* symbol_type) {
  auto* store = store_of(db);
  if (!store) return OV_ERR_HANDLE;
  if (!object_id || !symbol_type) return OV_ERR_KEY;
  // The object id is both cursor and result, so a walk passes the same variable back each time. At
  // the end neither output changes. As the search is by greater id, the object just returned may
  // be deleted without breaking the walk.
  const auto o = store->next(*object_id);
  if (!o) return OV_ERR_END;
  *object_id = o->id;
  *symbol_type = o->symbol;
  return OV_OK;
}

int16_t OV_DBDELETE(WORD db, const void FAR* key) {
  auto* store = store_of(db, true);
  if (!store) return OV_ERR_HANDLE;
  WORD symbol, id;
  if (!parse_key(key, &symbol, &id)) return OV_ERR_KEY;
  // remove() goes by id alone, so the symbol type of the key has to be compared first.
  const auto o = store->read(id);
  if (!o || o->symbol != symbol) return OV_ERR_NOOBJECT;
  return store->remove(id) ? OV_OK : OV_ERR_WRITE;
}

int16_t OV_BUILDKEY(WORD symbol_type, WORD object_id, void FAR* key) {
  if (!key) return OV_ERR_KEY;
  auto* k = static_cast<BYTE*>(key);
  // Symbol type 2 and object id 5 give the bytes 02 00 05 00 51 4F. The id's range is not tested
  // here; parse_key() refuses 0 and 0xFFFF when the key is used.
  const WORD words[3] = {symbol_type, object_id, static_cast<WORD>(symbol_type ^ object_id ^ KEY_CHECK)};
  for (int i = 0; i < 3; ++i) {
    k[2 * i] = static_cast<BYTE>(words[i]);
    k[2 * i + 1] = static_cast<BYTE>(words[i] >> 8);
  }
  return OV_OK;
}

int16_t OV_WINDOWSTATE(HWND hwnd) {
  if (!IsWindow(hwnd)) return OV_WINDOW_NONE;
  // The order decides: a hidden window counts as hidden even when it is also minimized or
  // maximized.
  if (!IsWindowVisible(hwnd)) return OV_WINDOW_HIDDEN;
  if (IsIconic(hwnd)) return OV_WINDOW_ICONIC;
  return IsZoomed(hwnd) ? OV_WINDOW_ZOOMED : OV_WINDOW_NORMAL;
}

int16_t OV_DBNEWID(WORD db, WORD FAR* object_id) {
  auto* store = store_of(db);
  if (!store) return OV_ERR_HANDLE;
  if (!object_id) return OV_ERR_KEY;
  // Nothing is reserved: until an object is written under this id, another call returns the same
  // one. A read-only handle may ask too.
  const auto id = store->free_id();
  if (!id) return OV_ERR_FULL;
  *object_id = *id;
  return OV_OK;
}

}  // extern "C"
