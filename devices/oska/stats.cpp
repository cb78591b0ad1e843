// OSKA's statistics window: one class for the three levels (the low word of the style), the level's
// template read on every tick, the packet count and the sum of the two collision counts shown.
#include <cstdio>
#include <cstring>

#include "faultbox.h"
#include "handylib.h"
#include "levelpoll.h"
#include "netbytes.h"
#include "snmpif.h"
#include "stats.h"
#include "status.h"
#include "title.h"
#include "widgets.h"

namespace oska {
namespace {

struct Level {
  const char* caption;
  int height;
  WORD poll;
  int dy;  // shift of the counts and buttons from the board level's
  WORD help;
};
constexpr Level LEVELS[] = {{"OSKA Statistics", 140, OSKA_T_STATS_DEVICE, -22, 1642},
                            {"OSKA Board Statistics", 164, OSKA_T_STATS_BOARD, 0, 1644},
                            {"OSKA Port Statistics", 182, OSKA_T_STATS_PORT, 16, 1646}};
constexpr int WIDTH = 236;
// The count cells hold ten digits of this platform's font (65 pixels cut the first digit off).
constexpr int COUNT_CX = 73;
// Reply layouts: the device group, then (board and port) the board name, then the packet counter and
// the two collision counters.
constexpr int DEVICE_COUNTERS = 36, BOARD_NAME = 36, BOARD_COUNTERS = 62;
constexpr LevelPoll POLL{OSKA_SW_POLL, OSKA_SW_OUTSTANDING, OSKA_SW_ERROR};
constexpr DWORD HT_BORDER = WS_BORDER, HT_CENTRE = 1, HT_RIGHT = 2;

int level_of(HWND h) { return static_cast<int>(GetWindowLong(h, GWL_STYLE) & 0xFFFF) % 3; }
const Level& level(HWND h) { return LEVELS[level_of(h)]; }
WORD sword(HWND h, int at) { return static_cast<WORD>(GetWindowWord(h, at)); }

bool text_child(HWND h, int id, const char* text, DWORD style, int x, int y, int cx, int cy) {
  return CreateWindow(HT_GET(), text, WS_CHILD | style, x, y, cx, cy, h, static_cast<HMENU>(id), g_instance, nullptr) != 0;
}

bool add_children(HWND h) {
  const int dy = level(h).dy;
  if (!text_child(h, OSKA_SC_PACKETS_LABEL, "Packets", HT_BORDER, 11, 80 + dy, 85, 16) ||
      !text_child(h, OSKA_SC_PACKETS, "", HT_BORDER | HT_RIGHT, 95, 80 + dy, COUNT_CX, 16) ||
      !text_child(h, OSKA_SC_COLLISIONS_LABEL, "Collisions", HT_BORDER, 11, 95 + dy, 85, 16) ||
      !text_child(h, OSKA_SC_COLLISIONS, "", HT_BORDER | HT_RIGHT, 95, 95 + dy, COUNT_CX, 16) ||
      !CREATEPUSHBUTTON(h, "Help", 172, static_cast<int16_t>(91 + dy), OSKA_SC_HELP, BS_PUSHBUTTON) ||
      !CREATEPUSHBUTTON(h, "Cancel", 172, static_cast<int16_t>(115 + dy), OSKA_SC_CANCEL, BS_PUSHBUTTON))
    return false;
  if (level_of(h) == 0) return true;
  if (!text_child(h, OSKA_SC_NAME, "", HT_BORDER | HT_CENTRE, 11, 57, 205, 16) ||
      !ICONBTN_CREATE(g_instance, h, "poptext", OSKA_SC_RENAME, 216, 57, 9, 16))
    return false;
  if (level_of(h) == 1) return true;
  char text[16];
  std::snprintf(text, sizeof text, "Port %d", sword(h, OSKA_SW_PORT) + 1);
  return text_child(h, OSKA_SC_PORT, text, HT_CENTRE, 11, 75, 205, 16);
}

void tick(HWND h) {
  const BYTE inst[2] = {static_cast<BYTE>(sword(h, OSKA_SW_BOARD)), static_cast<BYTE>(sword(h, OSKA_SW_PORT) + 1)};
  POLL.tick(h, level(h).poll, GetDlgItem(h, OSKA_SC_TITLE), inst);
}

void on_reply(HWND h, WORD id, const BYTE* values) {
  if (id != level(h).poll || !values) return;
  const int counters = level_of(h) == 0 ? DEVICE_COUNTERS : BOARD_COUNTERS;
  if (level_of(h) != 0) {
    char name[OSKA_BOARD_NAME + 1] = {};
    std::memcpy(name, values + BOARD_NAME, OSKA_BOARD_NAME);
    UPDATEDLGITEMTEXT(h, OSKA_SC_NAME, name);
  }
  const uint32_t collisions = netbytes::le32(values + counters + 4) + netbytes::le32(values + counters + 8);
  UPDATEDLGITEMLONG(h, OSKA_SC_PACKETS, static_cast<LONG>(netbytes::le32(values + counters)), 0);
  UPDATEDLGITEMLONG(h, OSKA_SC_COLLISIONS, static_cast<LONG>(collisions), 0);
  POLL.answered(h);
}

void rename_board(HWND h) {
  oska::rename_board(h, OSKA_SC_NAME, OSKA_SC_TITLE, OSKA_BOARD_NAME, OSKA_T_STATSBOARDNAME,
                     static_cast<BYTE>(sword(h, OSKA_SW_BOARD)), OSKA_TXT_STATS_CAPTION);
}

HWND open(HINSTANCE inst, HWND owner, int16_t x, int16_t y, int lvl, int board, int port_index, const DWORD* ip,
          LPCSTR community) {
  const Level& l = LEVELS[lvl];
  HWND h = CreateWindow(OSKA_STATS_CLASS, l.caption, WS_POPUPWINDOW | WS_DLGFRAME | static_cast<DWORD>(lvl), x, y, WIDTH,
                        l.height, owner, 0, inst, nullptr);
  if (!h) return 0;
  SetWindowWord(h, OSKA_SW_BOARD, static_cast<WORD>(board));
  SetWindowWord(h, OSKA_SW_PORT, static_cast<WORD>(port_index));
  const bool made =
      TITLECREATENOLOC(inst, h, 0, 0, 0, OSKA_SC_TITLE, reinterpret_cast<const BYTE*>(ip), nullptr, community, "sysDescr") &&
      add_children(h);
  return start_level_window(h, made);
}

}  // namespace
}  // namespace oska

using namespace oska;

extern "C" {

WIN_EXPORT HWND OSKASTATS_DEVICE(HINSTANCE inst, HWND owner, int16_t x, int16_t y, const DWORD* ip, LPCSTR community) {
  return open(inst, owner, x, y, 0, 0, 0, ip, community);
}

WIN_EXPORT HWND OSKASTATS_BOARD(HINSTANCE inst, HWND owner, int16_t x, int16_t y, int16_t board, const DWORD* ip,
                                LPCSTR community) {
  return open(inst, owner, x, y, 1, board, 0, ip, community);
}

WIN_EXPORT HWND OSKASTATS_PORT(HINSTANCE inst, HWND owner, int16_t x, int16_t y, int16_t board, int16_t port_index,
                               const DWORD* ip, LPCSTR community) {
  return open(inst, owner, x, y, 2, board, port_index, ip, community);
}

WIN_EXPORT LRESULT OSKASTATSWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (POLL.message(h, msg, wp, lp, level(h).poll, on_reply)) return 0;
  const auto id = static_cast<WORD>(wp);
  switch (msg) {
    case WM_CREATE:
      SetWindowWord(h, OSKA_SW_OUTSTANDING, 0);
      SetWindowWord(h, OSKA_SW_ERROR, 0);
      SetWindowWord(h, OSKA_SW_POLL, static_cast<WORD>(level(h).poll + 1));
      return 0;
    case WM_TIMER: tick(h); return 0;
    case WM_COMMAND:
      if (HIWORD(lp) != 0) return 0;
      if (id == OSKA_SC_HELP) HELP(h, level(h).help, OSKA_HELP_NAME);
      if (id == OSKA_SC_CANCEL) DestroyWindow(h);
      if (id == OSKA_SC_RENAME) rename_board(h);
      return 0;
    case WM_SHOWWINDOW:
      if (wp) show_children(h, OSKA_SC_TITLE, OSKA_SC_PORT);
      break;
    case WM_DESTROY:
      end_level_window(h);
      return 0;
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

}  // extern "C"
