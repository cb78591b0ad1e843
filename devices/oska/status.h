// Inside OSKA's status window: the module instance, the window's words, the board table, the reply
// layouts of the poll templates and the pure steps of the poll cycle (port state, collision share,
// next board, instance bytes).
#pragma once

#include <cstdint>

#include <windows.h>

#include "netbytes.h"
#include "oska.h"
#include "window_words.h"

namespace oska {

extern HINSTANCE g_instance;

using Words = controls_common::WindowWords;  // the layout is in oska.h

// One board's record in the board table: its name, and per counted port the last packet counter,
// the last collision total and the collision share (hundredths of a percent).
class BoardRecord {
 public:
  explicit BoardRecord(BYTE* p) : m_p(p) {}
  const char* name() const { return reinterpret_cast<const char*>(m_p); }
  void set_name(const BYTE* text, size_t size);
  uint32_t packets(int port) const { return netbytes::le32(m_p + PACKETS + 4 * (port - 1)); }
  uint32_t collisions(int port) const { return netbytes::le32(m_p + COLLISIONS + 4 * (port - 1)); }
  uint16_t share(int port) const { return netbytes::le16(m_p + SHARES + 2 * (port - 1)); }
  // Takes a port's new counters and returns its share of collisions since the last ones.
  uint16_t count(int port, uint32_t packets, uint32_t collisions);

 private:
  static constexpr int PACKETS = OSKA_BOARD_NAME;
  static constexpr int COLLISIONS = PACKETS + 4 * OSKA_COUNTED_PORTS;
  static constexpr int SHARES = COLLISIONS + 4 * OSKA_COUNTED_PORTS;
  BYTE* m_p;
};

// Reply layouts (byte offsets) of the board and port templates.
namespace board_reply {
inline constexpr int NAME = 0, NUMBER = 26, PORTS = 30, TYPE = 34, MASK = 38;
}
namespace ports_reply {
inline constexpr int MASK = 0, DEVICE_PACKETS = 4, NUMBER = 8, PORTS = 12, TYPE = 16;
// Per port object, the first port's value then the second's.
inline constexpr int PORT = 20, SEGMENTED = 28, ADMIN = 36, LINK = 44, COLLISIONS_B = 52, COLLISIONS_A = 60, PACKETS = 68;
inline constexpr int SIZE = 76;
}  // namespace ports_reply

// The picture's state code of a port from its administrative, link and segmentation states.
WORD port_state(int32_t admin, int32_t link, int32_t segmented);
// The next present board above `board` (1-based) up to the last slot, or 0.
int next_board(BYTE mask, int board);
// The instance bytes of a poll request: the board, the current port and the one after it (the current
// one again when it is the board's last).
void poll_instances(int board_index, int port, int picture_ports, BYTE out[3]);

// The status window's steps (status.cpp, poll.cpp).
void send_poll(HWND h);
void on_poll_reply(HWND h, WORD id, const BYTE* values);
void on_poll_failure(HWND h, WORD id, bool silent);
void apply_mask(HWND h, BYTE mask);
void switch_mode(HWND h, WORD mode);
HWND picture(HWND h, int board_index);
// Runs `f` on the locked record of board `board` (1-based, 1 to 8); false when the table is missing.
template <class F>
bool with_board(HWND h, int board, F f) {
  const HGLOBAL table = Words(h).word(OSKA_WW_BOARDS);
  if (!table || board < 1 || board > 8) return false;
  BYTE* p = static_cast<BYTE*>(GlobalLock(table));
  if (!p) return false;
  f(BoardRecord(p + OSKA_BOARD_RECORD * (board - 1)));
  GlobalUnlock(table);
  return true;
}
// The address record and community ("public" when it has none) of a title strip; false when the
// strip has no address.
bool strip_target(HWND strip, BYTE addrs[10], char community[64]);
// Sends a SET of the template to the strip's device with the instances {first, second}; a refused
// send shows "Transmission failure." under the caption text `caption` and gives false.
bool send_set(HWND reply, HWND strip, WORD id, const void* value, BYTE first, BYTE second, WORD caption);
// Shows an error box once until the next good reply.
void box_once(HWND h, WORD text);
// WM_SHOWWINDOW: shows the children with ids `first` to `last` that exist.
void show_children(HWND h, int first, int last);
// WM_PAINT: `paint` draws between BeginPaint and EndPaint.
void paint_window(HWND h, void (*paint)(HWND, HDC));

}  // namespace oska
