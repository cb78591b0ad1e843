// Inside QWIL's statistics window: the module instance, the window's words, the reply layouts of the
// poll templates and the pure steps of the poll cycle.
#pragma once

#include <cstdint>
#include <string>

#include <windows.h>

#include "qwil.h"
#include "window_words.h"

namespace qwil {

extern HINSTANCE g_instance;

using Words = controls_common::WindowWords;  // the layout is in qwil.h

// Reply layouts (byte offsets).
namespace device_reply {
inline constexpr int NAME = 0, NAME_SIZE = 32, MAC = 32;
}
namespace identity_reply {
inline constexpr int USER = 25, LOCATION = 57, MAC = 89, BOARD = 95, PORT = 96, APPLICATION = 97, DRIVER = 129, MEMORY = 161,
                     COMMENT = 165, TEXT_SIZE = 32;
}
// The board's row (index and two more columns), then the port table's index, administrative and link
// columns, each for the two ports; four bytes a value.
namespace ports_reply {
inline constexpr int BOARD = 0, ADMIN = 20, LINK = 28, PORT_STEP = 4;
}

// The label and colour of a hub port from its administrative and link states.
struct PortLook {
  const char* label;
  COLORREF colour;
};
PortLook port_look(int32_t admin, int32_t link);
// A reply's text of at most `size` bytes, cut to `limit` characters.
std::string reply_text(const BYTE* p, size_t size, size_t limit);
// The driver text: cut before its second character that is not a letter or digit.
std::string driver_text(std::string text);

// The address record and community ("public" when it has none) of the window's device title.
bool target(HWND h, BYTE addrs[10], char community[64]);
void send_poll(HWND h);
void on_reply(HWND h, WORD id, const BYTE* values);
// A failure or silence: the box of `text`; a poll request's ends the cycle.
void on_failure(HWND h, WORD id, WORD text);
void destroy_windows();

}  // namespace qwil
