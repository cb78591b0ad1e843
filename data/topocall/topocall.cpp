// TOPOCALL: opens the discover database the discovery program made for reading, walks the devices
// under the containers of its search list and finds one by IP address, reading the model through
// TOPOSTOR's container and device classes; type ids come from FINDDEV.INI.
#include "topocall.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "convert.h"
#include "corekit.h"
#include "netbytes.h"
#include "topostor.h"

namespace {

constexpr int DBPATH_SIZE = 127;  // 126 characters
constexpr int DBNAME_SIZE = 14;   // 13 characters
constexpr int DEVICE_VALUE = 80;  // 79 characters

// One per loaded library, as the original's data segment.
struct ModuleState {
  HINSTANCE instance = 0;
  bool open = false;
  VISTATASK* task = nullptr;
  VISTADB* db = nullptr;
  DB_CONTAINER* listed = nullptr;
  DB_DEVICE* reader = nullptr;
  char* search[TOPOCALL_SEARCH_SLOTS] = {};
  int16_t index = 0;
};
ModuleState g;

void clear_search_list() {
  for (char*& slot : g.search) {
    std::free(slot);
    slot = nullptr;
  }
  g.index = 0;
}

void release() {
  delete g.reader;
  delete g.listed;
  g.reader = nullptr;
  g.listed = nullptr;
  if (g.db) {
    g.db->CLOSE();
    delete g.db;
    g.db = nullptr;
  }
  delete g.task;
  g.task = nullptr;
}

// Makes the search slot the listed container; a name no container bears lists nothing.
void list_slot(int slot) {
  if (!g.search[slot] || !g.listed->FIND(g.search[slot])) g.listed->SET(0);
}

// The device reader's current device into the record, from offset 10 on (the addresses are in).
int16_t fill_names(DEVICEDATA* data, bool listed_name_for_image) {
  if (!g.reader->GETBINARYIMAGE(data->binary_image) && listed_name_for_image)
    g.listed->GETNAME(data->binary_image);
  g.reader->GETCAPTION(data->caption);
  return g.reader->GETCOMMUNITY(data->community) ? 1 : 0;
}

bool addresses(DEVICEDATA* data) {
  DWORD ip = 0;
  if (!g.reader->GETIPADDRESS(ip) || !g.reader->GETETHERADDRESS(data->mac)) return false;
  netbytes::put_le32(data->ip, ip);
  return true;
}

}  // namespace

extern "C" {

int16_t OPENMDB(void) {
  if (g.open) CLOSEMDB();
  g.task = new VISTATASK("s");
  SETERROR(DBERROR, g.task->m_task_block);
  char dir[DBPATH_SIZE + 1] = {}, name[DBNAME_SIZE] = {};
  GetPrivateProfileString("DATABASE", "DBPATH", "", dir, DBPATH_SIZE, TOPOCALL_INI);
  const size_t n = std::strlen(dir);
  if (n && dir[n - 1] != '\\') std::strcat(dir, "\\");
  GetPrivateProfileString("DATABASE", "DBNAME", "", name, DBNAME_SIZE, TOPOCALL_INI);
  g.task->SETPATHS(dir, dir);
  SHAREPATH(dir, g.task->m_task_block);
  SHAREPATHALL(dir);
  USERID("TOPOCALL", g.task->m_task_block);
  g.db = g.task->GETDB(name);
  if (!g.db || !g.db->OPEN()) {
    release();
    return 0;
  }
  g.listed = new DB_CONTAINER(g.db);
  g.reader = new DB_DEVICE(g.db);
  clear_search_list();
  g.open = true;
  return 1;
}

int16_t CLOSEMDB(void) {
  if (g.open) {
    g.open = false;
    clear_search_list();
    release();
  }
  return 0;
}

int16_t ADDTOSEARCHLIST(LPSTR container_name) {
  if (!container_name) return 0;
  for (char*& slot : g.search) {
    if (slot) continue;
    slot = ZKSTRDUP(container_name);
    g.index = 0;
    return slot ? 1 : 0;
  }
  return 0;
}

int16_t CLEARSEARCHLIST(void) {
  clear_search_list();
  return 1;
}

int16_t GETDEVICEDATA(int16_t restart, DEVICEDATA* data) {
  if (restart && g.open) {
    g.index = 0;
    list_slot(0);
  }
  if (!data) return 0;
  std::memset(data, 0, sizeof *data);
  if (!g.open) return 0;
  for (;;) {
    if (const DWORD child = g.listed->GETCHILDID(WHICH_NEXT)) {
      if (g.reader->SET(child) && g.reader->WHATISIT() == 2 && addresses(data)) return fill_names(data, true);
      std::memset(data, 0, sizeof *data);
      continue;
    }
    if (++g.index >= TOPOCALL_SEARCH_SLOTS || !g.search[g.index]) {
      g.index = TOPOCALL_SEARCH_SLOTS - 1;
      return 0;
    }
    list_slot(g.index);
  }
}

int16_t GETDEVICEDATABYIP(LPSTR ip_text, DEVICEDATA* data) {
  if (!data) return 0;
  std::memset(data, 0, sizeof *data);
  if (!g.open || !ip_text) return 0;
  STRCONVERT convert;
  BYTE ip[4] = {};
  if (!convert.PUT(ip_text, STRCONVERT::TEXT) || !convert.GET(ip, STRCONVERT::IPADDRESS)) return 0;
  if (!g.reader->FINDIP(netbytes::le32(ip)) || g.reader->WHATISIT() != 2 || !addresses(data)) {
    std::memset(data, 0, sizeof *data);
    return 0;
  }
  fill_names(data, false);
  return 1;
}

LONG GETDEVICETYPEID(int16_t enterprise, LPSTR type_text) {
  if (!type_text) return 0;
  for (int index = 1;; ++index) {
    char key[32], value[DEVICE_VALUE] = {};
    std::snprintf(key, sizeof key, "DEV%03d%03d", enterprise, index);
    if (GetPrivateProfileString("DEVICES", key, "", value, DEVICE_VALUE, TOPOCALL_INI) == 0 || !value[0]) return 0;
    // Tokens between commas, empty ones included: the first is the type text, the third the id.
    const char* tokens[3] = {value, nullptr, nullptr};
    char* p = value;
    for (int t = 1; t < 3 && (p = std::strchr(p, ',')); ++t) {
      *p++ = 0;
      tokens[t] = p;
    }
    if (char* end = tokens[2] ? std::strchr(const_cast<char*>(tokens[2]), ',') : nullptr) *end = 0;
    if (strcasecmp(tokens[0], type_text) != 0) continue;
    return tokens[2] ? static_cast<LONG>(std::strtol(tokens[2], nullptr, 10)) : 0;
  }
}

void DBERROR(int code, char* text) {
  if (code == -35 || code == -4) return;
  char line[TOPOCALL_ERROR_TEXT];
  std::snprintf(line, sizeof line, "(%d) %s", code, text ? text : "");
  MessageBox(0, line, TOPOCALL_ERROR_CAPTION, MB_OK);
}

int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  g = ModuleState{};
  g.instance = instance;
  return 1;
}

int WEP(int) {
  CLOSEMDB();
  clear_search_list();
  return 1;
}

}  // extern "C"
