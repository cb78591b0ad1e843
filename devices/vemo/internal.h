// VEMO's status window state and the pieces its sources share.
#pragma once

#include <initializer_list>
#include <map>
#include <string>

#include <windows.h>

#include "queryfns.h"
#include "vemo.h"

namespace vemo {

extern HINSTANCE g_instance;

constexpr WORD E_VCN_CHASSIS = 2, E_VCN_MAU = 11;

// Reply messages.
enum : WORD {
  MSG_REFERENCE = 1624,
  MSG_ADDR_ERROR = 3024,
  MSG_ADDR_VALUE = 3025,
  MSG_COUNTS_DONE = 3026,
  MSG_COUNTS_ERROR = 3027,
  MSG_COUNTS_VALUE = 3028,
  MSG_BOARD_DONE = 3029,
  MSG_BOARD_ERROR = 3030,
  MSG_BOARD_VALUE = 3031,
  MSG_WALK_DONE = 3032,
  MSG_WALK_ERROR = 3033,
  MSG_WALK_VALUE = 3034,
  MSG_HXL_DONE = 3035,
  MSG_HXL_ERROR = 3036,
  MSG_HXL_VALUE = 3037,
  MSG_PORT_ERROR = 3038,
  MSG_PORT_VALUE = 3039,
  MSG_RING_ERROR = 3040,
  MSG_RING_VALUE = 3041,
  MSG_SET_OK = 3042,
  MSG_SET_FAIL = 3043,
  MSG_SLOT_ERROR = 3044,
  MSG_SLOT_VALUE = 3045,
  MSG_CLOCK_DONE = 3046,
  MSG_CLOCK_ERROR = 3047,
  MSG_CLOCK_VALUE = 3048,
  MSG_CONTINUE = WM_USER + 1100,  // posted: the walk's next step, once the reply that asks for it is over
};

constexpr int16_t REQ_WALK = 1, REQ_HXL = 2, REQ_COUNTS = 3, REQ_PORTSTATS_ADDR = 4, REQ_TIMER_ADDR = 5, REQ_SLOT = 6,
                  REQ_CLOCK = 2000;

struct Slot {
  bool occupied = false, token_ring = false, management = false;
  unsigned type = 0;
  int stations = 0, rings = 0, speed = 0;
  int left = 0, right = 0, bypass = 0;  // the device's backplane values (0: not read)
};

struct Port {
  unsigned admin = 0, link = 0, phantom = 0, fault = 0;
};

// What the status window keeps besides its window words.
struct State {
  QUERYFNS_HANDLE q = nullptr;
  HWND title = 0;
  bool restart = true, end_of_walk = false, failure_shown = false;
  int walk_slot = 0;
  unsigned walk_type = 0;
  int management_slot = 0;
  int backplane_slot = 0;  // the slot of the backplane and count requests, 0 when none runs
  Slot slots[VEMO_SLOTS + 1];
  std::map<int, Port> ports;  // by slot * 64 + port
  std::string date, time;     // device form
  WORD pending_command = 0;   // 209 or 210 waiting for a station address
  int pending_slot = 0, pending_port = 0;
};

State* state_of(HWND h);
void forget(HWND h);

// A request on the window's request object with the community of a VCN code.
struct Attr {
  WORD id;
  const char* object;
  bool on_change = false;
  bool oid_value = false;
};
bool open_request(HWND h, QUERYFNS_HANDLE q, int16_t id, WORD code, int16_t interval, bool get_next, WORD done, WORD value,
                  WORD error, std::initializer_list<Attr> attrs, WORD n, const LONG* instance);
// SETs of an integer or a text, with the VCN code's community.
void set_integer(HWND h, WORD code, const char* object, DWORD value, WORD n, const LONG* instance);
void set_text(HWND h, WORD code, const char* object, const std::string& text, WORD n, const LONG* instance);

// poll.cpp
void on_reply(HWND h, UINT msg, WPARAM wp, LPARAM lp);
void reception_failure(HWND h);
void redraw_backplane(HWND h);
WORD board_mode(HWND h);
void set_board_modes(HWND h);

// commands.cpp
void on_control(HWND h, WORD id);
void on_menu(HWND h, WORD id);
void on_board_notify(HWND h, WORD command, int16_t port, int16_t board);
void station_address(HWND h, const void* value);

// board.cpp
HWND open_board_status(HWND status, int board);
std::string board_model(unsigned type);

}  // namespace vemo
