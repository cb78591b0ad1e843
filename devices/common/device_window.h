// What the device modules' windows share in their creation and end: children made from a table, the
// addresses of the device title strip for a request object, the boxes of a failed creation and the
// end of the window's community reference. Each module keeps its own children, texts and order.
#pragma once

#include <cstring>
#include <initializer_list>

#include <windows.h>

#include "cmtyrefs.h"
#include "faultbox.h"
#include "handylib.h"
#include "snmpif.h"
#include "title.h"

namespace device_window {

// A child of window class `cls` (WS_CHILD is added to `style`).
struct Child {
  WORD id;
  const char* text;
  DWORD style;
  int x, y, cx, cy;
};

// Makes the children in their order; false at the first that cannot be made.
inline bool make_children(HWND h, HINSTANCE inst, LPCSTR cls, std::initializer_list<Child> children) {
  for (const Child& c : children)
    if (!CreateWindow(cls, c.text, WS_CHILD | c.style, c.x, c.y, c.cx, c.cy, h, static_cast<HMENU>(c.id), inst, nullptr))
      return false;
  return true;
}

// The title strip's MAC and IP address as a request object takes them; false (and `out` left as it is)
// when there is no strip or it knows no address yet.
inline bool title_addresses(HWND strip, ST_SNMPIF_ADDRS& out) {
  BYTE block[10] = {};
  if (!strip || TITLEGETADDRS(strip, block) != 0) return false;
  std::memcpy(out.mac, block, 6);
  std::memcpy(out.ip, block + 6, 4);
  return true;
}

// A window that could not be made: the box `text`, then the reason CMTYREFS gives for `reference` when
// that is a refusal (neither VCN_OK nor 0), both under `caption`; then the window's end, if it exists.
inline void creation_failed(HWND h, int16_t reference, LPCSTR text, LPCSTR caption) {
  FAULTSRV(text, caption);
  if (reference != VCN_OK && reference != 0) {
    char reason[256] = {};
    VCNTRANSLATEERROR(reference, reason, 255);
    FAULTSRV(reason, caption);
  }
  if (h) DestroyWindow(h);
}

// Drops the window's community reference; a refusal goes to the debug box with the caller's line and
// file name.
inline void end_reference(HWND h, int16_t line, LPCSTR file) {
  const int16_t r = VCNDELETEREFERENCE(h);
  if (r != VCN_OK) {
    char text[256] = {};
    VCNTRANSLATEERROR(r, text, 255);
    DEBUGBOX(text, "WM_DESTROY", line, file);
  }
}

}  // namespace device_window
