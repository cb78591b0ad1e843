// What the request engine calls below it on the poll road: SNMPIF's request calls and the module
// whose DB_STORAGE resource is the request cache's dictionary. The module binds SNMPIF's exports;
// the engine's tests bind a double that answers with SNMPIF's reply messages.
#pragma once

#include <windows.h>

#include "snmpif.h"

namespace queryobj {

struct Links {
  WORD (*get_32)(WORD, HINSTANCE, HWND, WORD, const ST_SNMPIF_ADDRS*, LPCSTR, const void*, const DWORD*, WORD);
  WORD (*getnext_32)(WORD, HINSTANCE, HWND, WORD, const ST_SNMPIF_ADDRS*, LPCSTR, const void*, const DWORD*, WORD);
  WORD (*set_32)(WORD, HINSTANCE, HWND, WORD, const ST_SNMPIF_ADDRS*, LPCSTR, const void*, const void*,
                 const DWORD*, WORD);
  WORD (*physical_address)(DWORD ip, BYTE* mac);
  WORD (*destroy_window)(HWND window);
  const char* module_file;  // "QUERYOBJ.DLL"
};

void bind(const Links& links);
const Links& links();

// The library's shared state: the count of requests SNMPIF accepted and has not yet answered, for
// every request object of every task.
int16_t& in_flight();
// Library start-up: the task slots are cleared.
void clear_slots();

}  // namespace queryobj
