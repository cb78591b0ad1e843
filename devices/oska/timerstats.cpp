// OSKA's timer statistics window: one class for the three levels (the low word of the style), the
// level's template read once per interval, and per counter three bars: the last interval's count
// scaled to one interval, the average per interval since the start, and the peak interval.
#include <cstdio>
#include <cstring>

#include "faultbox.h"
#include "handylib.h"
#include "levelpoll.h"
#include "netbytes.h"
#include "snmpif.h"
#include "status.h"
#include "timerstats.h"
#include "title.h"
#include "widgets.h"

namespace oska {
namespace {

struct Level {
  int height;
  WORD poll;
  int dy;  // shift of the bars and everything below them from the board level's
  WORD help;
};
constexpr Level LEVELS[] = {{217, OSKA_T_TIMER_DEVICE, -18, 1653}, {235, OSKA_T_TIMER_BOARD, 0, 1655},
                            {253, OSKA_T_TIMER_PORT, 18, 1657}};
constexpr int WIDTH = 252;
constexpr char CAPTION[] = "OSKA Timer Statistics";
// Reply layouts: the device group, then (board and port) the board name, then the packet counter and
// the two collision counters.
constexpr int DEVICE_COUNTERS = 36, BOARD_NAME = 36, BOARD_COUNTERS = 62;
constexpr LevelPoll POLL{OSKA_TW_POLL, OSKA_TW_OUTSTANDING, OSKA_TW_ERROR};
constexpr DWORD HT_BORDER = WS_BORDER, HT_CENTRE = 1;
constexpr COLORREF BAR_COLOURS[3] = {RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 0, 255)};
// The legend rows: "Elapsed", "Average" and "Peak", each beside a square of its bar's colour.
constexpr struct {
  int id;
  const char* text;
  int y;
} LEGEND[] = {{OSKA_TC_ELAPSED, "Elapsed", 162}, {OSKA_TC_AVERAGE, "Average", 178}, {OSKA_TC_PEAK, "Peak", 192}};

int level_of(HWND h) { return static_cast<int>(GetWindowLong(h, GWL_STYLE) & 0xFFFF) % 3; }
const Level& level(HWND h) { return LEVELS[level_of(h)]; }
WORD tword(HWND h, int at) { return static_cast<WORD>(GetWindowWord(h, at)); }
DWORD interval_of(HWND h) { return static_cast<DWORD>(GetWindowLong(h, OSKA_TW_INTERVAL)); }

bool text_child(HWND h, int id, const char* text, DWORD style, int x, int y, int cx, int cy) {
  return CreateWindow(HT_GET(), text, WS_CHILD | style, x, y, cx, cy, h, static_cast<HMENU>(id), g_instance, nullptr) != 0;
}

// Runs `f` on the locked start block; false without one.
template <class F>
bool with_start(HWND h, F f) {
  const HGLOBAL block = tword(h, OSKA_TW_START);
  BYTE* p = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
  if (!p) return false;
  f(p);
  GlobalUnlock(block);
  return true;
}

void show_interval(HWND h) {
  char text[16];
  SetDlgItemText(h, OSKA_TC_INTERVAL, TIME_L2A(interval_of(h), text));
}

void show_start_time(HWND h) {
  char date[16] = {}, time[16] = {};
  _DATE_ASCII(date);
  _TIME_ASCII(time);
  SetDlgItemText(h, OSKA_TC_DATE, date);
  SetDlgItemText(h, OSKA_TC_TIME, time);
}

bool add_children(HWND h) {
  const int dy = level(h).dy;
  for (int group = 0; group < 2; ++group) {
    const int top = 76 + 42 * group + dy;
    if (!text_child(h, group ? OSKA_TC_COLLISIONS_LABEL : OSKA_TC_PACKETS_LABEL, group ? "Collisions" : "Packets", HT_CENTRE,
                    2, top + 13, 70, 13))
      return false;
    for (int k = 0; k < 3; ++k)
      if (!BARGRAPH_CREATE(g_instance, h, static_cast<int16_t>(1 + 3 * group + k), 73, static_cast<int16_t>(top + 13 * k), 174, 13,
                           BARGRAPH_AUTORANGE | BARGRAPH_SMOOTH, BAR_COLOURS[k]))
        return false;
  }
  for (const auto& l : LEGEND)
    if (!text_child(h, l.id, l.text, 0, 16, l.y + dy, 42, 16)) return false;
  char interval[16];
  TIME_L2A(interval_of(h), interval);
  if (!CREATEPUSHBUTTON(h, "Clear", 62, static_cast<int16_t>(163 + dy), OSKA_TC_CLEAR, BS_PUSHBUTTON) ||
      !text_child(h, OSKA_TC_DATE, "", HT_CENTRE, 61, 184 + dy, 55, 13) ||
      !text_child(h, OSKA_TC_TIME, "", HT_CENTRE, 61, 197 + dy, 55, 13) ||
      !text_child(h, OSKA_TC_INTERVAL_LABEL, "Interval:", 0, 120, 168 + dy, 54, 13) ||
      !ICONBTN_CREATE(g_instance, h, "poptime", OSKA_TC_INTERVAL_EDIT, 174, static_cast<int16_t>(181 + dy), 18, 18) ||
      !text_child(h, OSKA_TC_INTERVAL, interval, HT_BORDER | HT_CENTRE, 120, 182 + dy, 54, 16) ||
      !CREATEPUSHBUTTON(h, "Help", 194, static_cast<int16_t>(171 + dy), OSKA_TC_HELP, BS_PUSHBUTTON) ||
      !CREATEPUSHBUTTON(h, "Cancel", 194, static_cast<int16_t>(192 + dy), OSKA_TC_CANCEL, BS_PUSHBUTTON))
    return false;
  show_start_time(h);
  if (level_of(h) == 0) return true;
  const int name_y = level_of(h) == 2 ? 58 : 56;
  if (!text_child(h, OSKA_TC_NAME, "", HT_BORDER | HT_CENTRE, 20, name_y, 205, 16) ||
      !ICONBTN_CREATE(g_instance, h, "poptext", OSKA_TC_RENAME, 225, static_cast<int16_t>(name_y), 9, 16))
    return false;
  if (level_of(h) == 1) return true;
  char text[16];
  std::snprintf(text, sizeof text, "Port %d", tword(h, OSKA_TW_PORT) + 1);
  return text_child(h, OSKA_TC_PORT, text, 0, 20, 76, 205, 16);
}

void paint(HWND h, HDC dc) {
  const int dy = level(h).dy;
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  for (int group = 0; group < 2; ++group) {
    const int top = 76 + 42 * group + dy;
    const RECT frame{1, static_cast<int16_t>(top - 1), 248, static_cast<int16_t>(top + 40)};
    FrameRect(dc, &frame, black);
  }
  for (int k = 0; k < 3; ++k) {
    HBRUSH b = CreateSolidBrush(BAR_COLOURS[k]);
    const int y = LEGEND[k].y + dy + 4;
    const RECT square{5, static_cast<int16_t>(y), 14, static_cast<int16_t>(y + 8)};
    FillRect(dc, &square, b);
    DeleteObject(b);
  }
}

void tick(HWND h) {
  const BYTE inst[2] = {static_cast<BYTE>(tword(h, OSKA_TW_BOARD)), static_cast<BYTE>(tword(h, OSKA_TW_PORT) + 1)};
  POLL.tick(h, level(h).poll, GetDlgItem(h, OSKA_TC_TITLE), inst);
}

HWND bar(HWND h, int id) { return GetDlgItem(h, id); }

// Shows one counter's three bars (first: the last interval's bar) from its values now, at the
// previous reply and at the start.
void show_counter(HWND h, int first, uint32_t value, uint32_t previous, uint32_t start, DWORD now, DWORD previous_time,
                  DWORD start_time) {
  const DWORD length = interval_of(h) * 1000;
  const DWORD current = NORMALIZE(static_cast<LONG>(value - previous), length, now - previous_time);
  BARGRAPH_VALUE_SET(bar(h, first), current);
  if (current > BARGRAPH_VALUE_GET(bar(h, first + 2))) BARGRAPH_VALUE_SET(bar(h, first + 2), current);
  BARGRAPH_VALUE_SET(bar(h, first + 1), AVERAGE_T(value - start, now - start_time, length));
  LOCKSTEP_RANGES(h, static_cast<int16_t>(first), static_cast<int16_t>(first + 1), static_cast<int16_t>(first + 2));
}

void count(HWND h, uint32_t packets, uint32_t collisions) {
  using namespace timer_start;
  const DWORD now = GetTickCount();
  with_start(h, [&](BYTE* s) {
    auto at = [&](int offset) { return netbytes::le32(s + offset); };
    auto take = [&](int time, int pk, int co) {
      netbytes::put_le32(s + time, now);
      netbytes::put_le32(s + pk, packets);
      netbytes::put_le32(s + co, collisions);
    };
    // The device level starts again after a restart (the clock or a counter gone back).
    const bool restarted = level_of(h) == 0 && (now <= at(PREVIOUS_TIME) || packets < at(PREVIOUS_PACKETS) ||
                                                collisions < at(PREVIOUS_COLLISIONS));
    if (at(TIME) == 0 || restarted) {
      take(TIME, PACKETS, COLLISIONS);
      take(PREVIOUS_TIME, PREVIOUS_PACKETS, PREVIOUS_COLLISIONS);
      return;
    }
    show_counter(h, OSKA_TC_PACKETS_NOW, packets, at(PREVIOUS_PACKETS), at(PACKETS), now, at(PREVIOUS_TIME), at(TIME));
    show_counter(h, OSKA_TC_COLLISIONS_NOW, collisions, at(PREVIOUS_COLLISIONS), at(COLLISIONS), now, at(PREVIOUS_TIME),
                 at(TIME));
    take(PREVIOUS_TIME, PREVIOUS_PACKETS, PREVIOUS_COLLISIONS);
  });
}

void on_reply(HWND h, WORD id, const BYTE* values) {
  if (id != level(h).poll || !values) return;
  const int counters = level_of(h) == 0 ? DEVICE_COUNTERS : BOARD_COUNTERS;
  if (level_of(h) != 0) {
    char name[OSKA_BOARD_NAME + 1] = {};
    std::memcpy(name, values + BOARD_NAME, OSKA_BOARD_NAME);
    UPDATEDLGITEMTEXT(h, OSKA_TC_NAME, name);
  }
  POLL.answered(h);
  count(h, netbytes::le32(values + counters), netbytes::le32(values + counters + 4) + netbytes::le32(values + counters + 8));
}

// Starts the statistics afresh: the next reply takes the start values.
void clear(HWND h) {
  if (!with_start(h, [](BYTE* s) { std::memset(s, 0, timer_start::SIZE); })) {
    WOOPSBOX(g_instance, OSKA_ERR_LOWMEMORY, h);
    return;
  }
  for (int id = OSKA_TC_PACKETS_NOW; id <= OSKA_TC_COLLISIONS_PEAK; ++id) {
    BARGRAPH_VALUE_SET(bar(h, id), 0);
    BARGRAPH_RANGE_SET(bar(h, id), 0);
  }
  show_start_time(h);
  SendMessage(h, WM_TIMER, 0, 0);
}

void edit_interval(HWND h) {
  char text[16] = {};
  GetDlgItemText(h, OSKA_TC_INTERVAL, text, sizeof text);
  if (EDITTIME(0, h, text, "New Timer Interval:") != 1 ||
      !IsWindow(h))
    return;
  // An interval of nothing would never poll: the shortest is a second.
  DWORD seconds = TIME_A2L(text);
  if (seconds < 1) seconds = 1;
  SetWindowLong(h, OSKA_TW_INTERVAL, static_cast<LONG>(seconds));
  show_interval(h);
  clear(h);
  POLLTIMER_DESTROY(h);
  if (INTERVALTIMER_CREATE(h, static_cast<LONG>(seconds)) != 0) WOOPSBOX(g_instance, OSKA_ERR_TIMER, h);
}

void rename_board(HWND h) {
  oska::rename_board(h, OSKA_TC_NAME, OSKA_TC_TITLE, OSKA_BOARD_NAME, OSKA_T_TIMERBOARDNAME,
                     static_cast<BYTE>(tword(h, OSKA_TW_BOARD)), OSKA_TXT_TIMER_CAPTION);
}

HWND open(HINSTANCE inst, HWND owner, int16_t x, int16_t y, int lvl, int board, int port_index, const DWORD* ip,
          LPCSTR community) {
  HWND h = CreateWindow(OSKA_TIMER_CLASS, CAPTION, WS_POPUPWINDOW | WS_DLGFRAME | static_cast<DWORD>(lvl), x, y, WIDTH,
                        LEVELS[lvl].height, owner, 0, inst, nullptr);
  if (!h) return 0;
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, timer_start::SIZE);
  if (!block) return abandon_level_window(h, OSKA_ERR_MEMORY);
  SetWindowWord(h, OSKA_TW_START, block);
  SetWindowWord(h, OSKA_TW_BOARD, static_cast<WORD>(board));
  SetWindowWord(h, OSKA_TW_PORT, static_cast<WORD>(port_index));
  const bool made =
      TITLECREATENOLOC(inst, h, 0, 18, 0, OSKA_TC_TITLE, reinterpret_cast<const BYTE*>(ip), nullptr, community, "sysDescr") &&
      add_children(h);
  // The window's own interval (at least a second), set by WM_CREATE.
  return start_level_window(h, made, static_cast<LONG>(interval_of(h)));
}

}  // namespace
}  // namespace oska

using namespace oska;

extern "C" {

WIN_EXPORT HWND OSKATIMER_DEVICE(HINSTANCE inst, HWND owner, int16_t x, int16_t y, const DWORD* ip, LPCSTR community) {
  return open(inst, owner, x, y, 0, 0, 0, ip, community);
}

WIN_EXPORT HWND OSKATIMER_BOARD(HINSTANCE inst, HWND owner, int16_t x, int16_t y, int16_t board, const DWORD* ip,
                                LPCSTR community) {
  return open(inst, owner, x, y, 1, board, 0, ip, community);
}

WIN_EXPORT HWND OSKATIMER_PORT(HINSTANCE inst, HWND owner, int16_t x, int16_t y, int16_t board, int16_t port_index,
                               const DWORD* ip, LPCSTR community) {
  return open(inst, owner, x, y, 2, board, port_index, ip, community);
}

WIN_EXPORT LRESULT OSKATIMERWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (POLL.message(h, msg, wp, lp, level(h).poll, on_reply)) return 0;
  const auto id = static_cast<WORD>(wp);
  switch (msg) {
    case WM_CREATE: {
      SetWindowWord(h, OSKA_TW_OUTSTANDING, 0);
      SetWindowWord(h, OSKA_TW_ERROR, 0);
      SetWindowWord(h, OSKA_TW_START, 0);
      SetWindowWord(h, OSKA_TW_POLL, static_cast<WORD>(level(h).poll + 1));
      const int seconds = GetProfileInt("OpenView", "BackgroundInterval", 1);
      SetWindowLong(h, OSKA_TW_INTERVAL, seconds < 1 ? 1 : seconds);
      return 0;
    }
    case WM_TIMER: tick(h); return 0;
    case WM_COMMAND:
      if (HIWORD(lp) != 0) return 0;
      if (id == OSKA_TC_CLEAR) clear(h);
      if (id == OSKA_TC_INTERVAL_EDIT) edit_interval(h);
      if (id == OSKA_TC_RENAME) rename_board(h);
      if (id == OSKA_TC_HELP) HELP(h, level(h).help, OSKA_HELP_NAME);
      if (id == OSKA_TC_CANCEL) SendMessage(h, WM_CLOSE, 0, 0);
      return 0;
    case WM_SHOWWINDOW:
      if (wp) show_children(h, 1, 24);
      break;
    case WM_PAINT: paint_window(h, paint); return 0;
    case WM_DESTROY:
      if (HGLOBAL block = tword(h, OSKA_TW_START)) GlobalFree(block);
      SetWindowWord(h, OSKA_TW_START, 0);
      end_level_window(h);
      return 0;
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

}  // extern "C"
