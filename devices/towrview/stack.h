// Inside the stack status window: the module instance, the window's bytes and words, the hub table,
// the layout table, and the steps shared by the window procedure and the request replies.
#pragma once

#include <cstdint>

#include <windows.h>

#include "hubrules.h"
#include "queryfns.h"
#include "towrview.h"

namespace towrview {

extern HINSTANCE g_instance;

inline BYTE byte_of(HWND h, int at) {
  const WORD w = static_cast<WORD>(GetWindowWord(h, at & ~1));
  return static_cast<BYTE>(at & 1 ? w >> 8 : w & 0xFF);
}
inline void set_byte(HWND h, int at, BYTE v) {
  const WORD w = static_cast<WORD>(GetWindowWord(h, at & ~1));
  SetWindowWord(h, at & ~1, static_cast<WORD>(at & 1 ? (w & 0x00FF) | v << 8 : (w & 0xFF00) | v));
}
inline WORD word_of(HWND h, int at) { return static_cast<WORD>(GetWindowWord(h, at)); }
inline void set_word(HWND h, int at, WORD v) { SetWindowWord(h, at, v); }
inline QUERYFNS_HANDLE query_of(HWND h) { return reinterpret_cast<QUERYFNS_HANDLE>(GetWindowPtr(h, MARU_WL_QUERY)); }

// One hub's record of the hub table (24 bytes).
struct HubRecord {
  WORD number_label;
  WORD lower;
  WORD upper;
  WORD e1;
  WORD e2;
  WORD spare;
  DWORD present;  // the hub number, 0 when absent
  DWORD model;
  DWORD ports;
};
static_assert(sizeof(HubRecord) == 24);
inline constexpr int HUB_TABLE_BYTES = MARU_HUBS * sizeof(HubRecord);
inline constexpr int LAYOUT_BYTES = LAYOUT_SIZE * 2;

// A locked movable block of a window word, unlocked when it goes.
template <typename T>
class Locked {
 public:
  Locked(HWND h, int word) : m_h(word_of(h, word)) { m_p = m_h ? static_cast<T*>(GlobalLock(m_h)) : nullptr; }
  ~Locked() {
    if (m_p) GlobalUnlock(m_h);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  T* get() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  HGLOBAL m_h;
  T* m_p = nullptr;
};

// A copy of hub k's record (1 to 5); all zero when the table is missing.
HubRecord hub_record(HWND h, int hub);

// Requests (requests.cpp).
void on_reference(HWND h, WPARAM result);
void on_board_map(HWND h, WORD map);
void on_board_map_error(HWND h);
void end_failed_open(HWND h);
void on_port_count(HWND h, WORD attr, DWORD count);
void on_port_count_done(HWND h, bool failed);
void walk_hub(HWND h);
void start_port_states(HWND h);
void on_state_done(HWND h, int request);
void on_state_error(HWND h, int request);
void on_percent(HWND h, int attr, double value);
void choose_mode(HWND h, BYTE mode);
void ask_text(HWND h, WORD command);
void on_port_text(HWND h, WORD attr, const void* value);
void on_hub_text(HWND h, WORD attr, const void* value);
void set_port_admin(HWND h, DWORD state);
void enable_hub_ports(HWND h);

// Controls (status.cpp).
void make_hub_controls(HWND h);
void remove_hub_controls(HWND h);
void set_label_colour(HWND label, COLORREF c);
// The control and cell of port p of hub k; control 0 when the hub has no such cell.
HWND cell_control(HWND h, int hub, int port, int& index);
// Sends the SLOTVIEW display mode to the port controls of the present hubs.
void send_display_mode(HWND h, WORD mode);
// The channel-A (3) or chassis (2) community of the window's reference.
bool community(HWND h, WORD code, char out[40]);

inline constexpr WORD CHANNEL_A = 3, CHASSIS = 2;
inline constexpr UINT MSG_WALK_NEXT = WM_USER + 301;  // starts the next hub's port count request
inline constexpr UINT MSG_OPEN_FAILED = WM_USER + 302;  // ends an open whose board map never came

}  // namespace towrview
