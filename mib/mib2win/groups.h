// The group windows' entries as the System Group window's menu opens them.
#pragma once

#include <windows.h>

namespace mib2win {

// Opens the group window of a menu item (700 to 711); 0 when it was not opened.
HWND open_group_entry(WORD item, HWND owner, int16_t x, int16_t y, int level, LPCSTR community, const BYTE* ip4);
// The library-internal entries.
HWND address_translation_create(HWND owner, int16_t x, int16_t y, int16_t level, LPCSTR community, const BYTE* ip4);
HWND snmp_group_create(HWND owner, int16_t x, int16_t y, int16_t level, LPCSTR community, const BYTE* ip4);

}  // namespace mib2win
