// What both bridge windows share: the request object made from the title strip's addresses, the
// creation-failure boxes and the release of the community reference.
#include "spcommon.h"

#include <cstring>

#include "cmtyrefs.h"
#include "faultbox.h"
#include "handylib.h"
#include "title.h"

namespace spanview {

QUERYFNS_HANDLE query_from_title(HWND title, char* community) {
  BYTE block[10];
  if (!title || TITLEGETADDRS(title, block) != 0) return nullptr;
  ST_SNMPIF_ADDRS addrs{};
  std::memcpy(addrs.mac, block, 6);
  std::memcpy(addrs.ip, block + 6, 4);
  return NEWQUERYOBJSTRUCT(win_module_instance, community, &addrs);
}

void creation_failed(HWND h, const char* caption, int16_t community_error) {
  FAULTSRV("Can't Create Window", caption);
  if (community_error != VCN_OK && community_error != 0) {
    char text[256] = {};
    VCNTRANSLATEERROR(community_error, text, sizeof text - 1);
    FAULTSRV(text, caption);
  }
  if (h) DestroyWindow(h);
}

void release_reference(HWND h, const char* file) {
  const int16_t r = VCNDELETEREFERENCE(h);
  if (r == VCN_OK) return;
  char text[256] = {};
  VCNTRANSLATEERROR(r, text, sizeof text - 1);
  DEBUGBOX(text, "WM_DESTROY", __LINE__, file);
}

DWORD number_of(const void* v) {
  DWORD n;
  std::memcpy(&n, v, sizeof n);
  return n;
}

}  // namespace spanview
