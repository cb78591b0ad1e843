// QUERYOBJ's start-up: the request engine is bound to SNMPIF, the module that carries its requests
// down the poll road, and the task slots are cleared.
#include <windows.h>
#include <win16/module.h>

#include "links.h"
#include "snmpif.h"

int LibMain(HINSTANCE, WORD, WORD heap, LPSTR) {
  if (heap == 0) return 0;
  queryobj::bind({SNMPIF_GET_32, SNMPIF_GETNEXT_32, SNMPIF_SET_32, SNMPIF_GET_PHYSICAL_ADDRESS, SNMPIF_DESTROY_WINDOW,
                  "QUERYOBJ.DLL"});
  queryobj::clear_slots();
  UnlockData(0);
  GlobalCompact(static_cast<DWORD>(-1));
  return 1;
}

int WEP(int) { return 1; }
