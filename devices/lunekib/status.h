// Inside LUNEKIB's status window: the module instance, the reply layouts of the poll templates, the
// texts and colours the status display gives the bridge's states, and the steps every window of the
// module shares (the device title's target, SETs, rename, title refresh).
#pragma once

#include <cstdint>
#include <set>

#include <windows.h>

#include "open_windows.h"

#include "lunekib.h"

namespace lunekib {

extern HINSTANCE g_instance;

// A counter reply (received, transmitted, forwarded, filtered, errors) with the frames counted in none
// of forwarded, filtered and errors: 0 when those add up to more than were received.
struct FrameCounts {
  DWORD received, forwarded, filtered, errors, other;
};
FrameCounts frame_counts(const BYTE* values);

// The module's open windows, destroyed when the library is freed.
controls_common::OpenWindows& open_windows();
// The end of a window of the list (WM_QUERYENDSESSION, then WM_DESTROY): its poll timer, help and
// requests, and its place in the list; false when it has ended already.
bool end_window(HWND h);
// A window whose creation failed: the box of string `text` (none when 0) over it, then its end; 0.
HWND abandon_window(HWND h, WORD text);
// Shows the children with ids `first` to `last` that exist (WM_SHOWWINDOW).
void show_children(HWND h, int first, int last);
// Sets the text of child `id` and its HELVTEXT colour.
void show_text(HWND h, int id, const char* text, COLORREF colour);
// The 32-bit integer at byte `at` of a reply's values, in host order.
int32_t i32(const BYTE* values, int at);

// The ring window, a map (kind 1) or a list (any other kind), hidden; 0 when it cannot be made.
HWND open_ring(HWND parent, HINSTANCE inst, int x, int y, WORD ovid, int kind);
// The port statistics window of port 1 or 2, and the summary statistics window, shown; 0 when they
// cannot be made.
HWND open_port_statistics(HINSTANCE inst, HWND parent, int x, int y, WORD ovid, int port);
HWND open_summary_statistics(HWND parent, HINSTANCE inst, int x, int y, WORD ovid);
// The device performance graph and the port graph of port 1 or 2, shown; 0 (after the box) when they
// cannot be made.
HWND open_device_graph(HWND owner, WORD ovid, int x, int y);
HWND open_port_graph(HWND owner, WORD ovid, int x, int y, int port);

// Reply layouts (byte offsets).
namespace title_reply {
inline constexpr int NAME = 0, TYPE = 33, VERSION = 66, MAC = 74;
inline constexpr int NAME_SIZE = 33, TYPE_SIZE = 33, VERSION_SIZE = 8;
}  // namespace title_reply
namespace status_reply {
inline constexpr int LOCATION = 0, STATUS = 17, UPTIME = 28, MODE = 32, RING_CONFIG = 36, RING_MGMT = 40, TIME = 44, DATE = 53;
inline constexpr int LOCATION_SIZE = 17, STATUS_SIZE = 11, CLOCK_SIZE = 9;
}  // namespace status_reply

inline constexpr COLORREF RED = 0x0000FF, GREEN = 0x00FF00, BLUE = 0xFF0000, MAGENTA = 0xFF00FF, BLACK = 0,
                          OLIVE = RGB(180, 180, 0);

struct Shown {
  const char* text;
  COLORREF colour;
};

// The bridge mode: 1 encapsulation, anything else translation.
const char* mode_text(int32_t mode);
// The bridge status text's colour, from its first letter in either case.
COLORREF status_colour(const char* status);
Shown ring_config(int32_t state);
Shown ring_management(int32_t state);
// The device uptime as "%5ld days HH:MM:SS"; `out` holds at least 32 bytes.
void uptime_text(DWORD seconds, char* out);

// The device title's address record (MAC, then the IPv4 address in wire order) and community
// ("public" when the platform leaves it empty); false when the title is not a window or knows no
// address (nothing is sent to 0.0.0.0).
bool title_target(HWND title, BYTE addrs[10], char community[64]);
// The words of a window's poll cycle: the template to send, the idle state, the outstanding count and
// the flag of a refused send's box.
struct PollWords {
  int poll;
  WORD idle;
  int outstanding, refused;
};
// Sends template `t` of a window's poll cycle (a get, or a get-next when `next`) with the instance
// bytes (none when 0) and counts it outstanding. A refused send leaves the window idle, so the next tick starts a
// new cycle; its box is shown once until the flag is cleared by a good reply.
void send_poll_request(HWND h, HWND title, const PollWords& words, WORD t, const BYTE* instance, bool next);
// A tick of a poll cycle: when the poll word is past template `last` (idle) and nothing is
// outstanding, sets it to template `first` and returns true.
bool start_cycle(HWND h, int poll, int outstanding, WORD last, WORD first);
// Sends a SET of a template to the title's device with one instance byte; the SNMPIF result (a
// refused send shows "Transmission failure." with the caption text `caption`).
WORD send_set(HWND reply, HWND title, WORD id, const void* value, BYTE instance, WORD caption);
// Sets the title's name on the device; the SNMPIF result.
WORD rename(HWND reply, HWND title);
// Shows the name, type, version and (while the title has none) MAC of a title reply.
void refresh_title(HWND title, const BYTE* values);

}  // namespace lunekib
