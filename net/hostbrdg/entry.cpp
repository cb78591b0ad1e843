// HOSTBRDG's one entry, compiled once per build: HOSTTKR exports TKRFUNC, HOSTLAN NETFUNC and HOSTCOM
// ASYNCFUNC (HOSTBRDG_BUILD_TKR, _LAN or _COM).
#include "gateway.h"

extern "C" {

#if defined(HOSTBRDG_BUILD_TKR)
int16_t TKRFUNC(int16_t code, BYTE* record, WORD) { return hostbrdg::lan_call(true, code, record); }
#elif defined(HOSTBRDG_BUILD_LAN)
int16_t NETFUNC(int16_t code, BYTE* record, WORD) { return hostbrdg::lan_call(false, code, record); }
#elif defined(HOSTBRDG_BUILD_COM)
int16_t ASYNCFUNC(int16_t code, BYTE* buffer, WORD word) { return hostbrdg::serial_call(code, buffer, word); }
#else
#error "HOSTBRDG_BUILD_TKR, HOSTBRDG_BUILD_LAN or HOSTBRDG_BUILD_COM"
#endif

}  // extern "C"

int LibMain(HINSTANCE, WORD, WORD, LPSTR) {
#if defined(HOSTBRDG_BUILD_COM)
  hostbrdg::serial_reset();
#else
  hostbrdg::lan_reset();
#endif
  return 1;
}
int WEP(int) { return 1; }
