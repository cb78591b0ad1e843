// TOPOCALL: a flat, read-only interface to the discover database for outside programs: the devices
// under chosen top containers, or the device of one IP address, as fixed records, and the device-type
// ids of the discovery program's settings file FINDDEV.INI.
#pragma once

#include <windows.h>

inline constexpr int TOPOCALL_SEARCH_SLOTS = 10;
inline constexpr int TOPOCALL_TEXT = 64;
inline constexpr char TOPOCALL_INI[] = "FINDDEV.INI";
inline constexpr char TOPOCALL_ERROR_CAPTION[] = "Discover Database Error";
inline constexpr int TOPOCALL_ERROR_TEXT = 302;  // the error box's buffer, terminator included

#pragma pack(push, 1)
// One device handed out (202 bytes), zero-filled before each fill.
struct DEVICEDATA {
  BYTE ip[4];                          // IPADDRESS, its bytes in text order
  BYTE mac[6];                         // ETHERADDRESS
  char binary_image[TOPOCALL_TEXT];    // the BINARYIMAGE's name (GETDEVICEDATA: else the listed container's)
  char caption[TOPOCALL_TEXT];         // the CAPTION of the device's container display
  char community[TOPOCALL_TEXT];       // the COMMUNITY's name
};
#pragma pack(pop)
static_assert(sizeof(DEVICEDATA) == 202);

extern "C" {
WIN_EXPORT int16_t OPENMDB(void);
WIN_EXPORT int16_t CLOSEMDB(void);
WIN_EXPORT int16_t ADDTOSEARCHLIST(LPSTR container_name);
WIN_EXPORT int16_t CLEARSEARCHLIST(void);
WIN_EXPORT int16_t GETDEVICEDATA(int16_t restart, DEVICEDATA* data);
WIN_EXPORT int16_t GETDEVICEDATABYIP(LPSTR ip_text, DEVICEDATA* data);
WIN_EXPORT LONG GETDEVICETYPEID(int16_t enterprise, LPSTR type_text);
WIN_EXPORT void DBERROR(int code, char* text);
}
