// OSKA's alarm limits window: one class for the device, board and port levels (the low word of the
// style). The limits are read when the window opens, the board name on every tick; OK checks the
// entries and writes them with a chain of SETs, each sent when the one before it is answered: both
// alarms off, the period and the thresholds, the alarms as ticked, then the window closes.
#include <cstdio>
#include <cstring>

#include "alarms.h"
#include "faultbox.h"
#include "handylib.h"
#include "levelpoll.h"
#include "netbytes.h"
#include "prompt.h"
#include "snmpif.h"
#include "status.h"
#include "title.h"
#include "widgets.h"

namespace oska {
namespace {

struct Level {
  const char* caption;
  int width, height;
  WORD name, limits, sets;  // the name and limits templates, the first of the five SET templates
  int dy;                   // shift of the limit controls from the board level's
  WORD help;
};
constexpr Level LEVELS[] = {
    {"Alarm Limits", 239, 230, OSKA_T_ALARM_DEVICE_NAME, OSKA_T_ALARM_DEVICE, OSKA_T_ALARM_DEVICE_SETS, -20, 1600},
    {"Board Alarm Limits", 234, 250, OSKA_T_ALARM_NAME, OSKA_T_ALARM_BOARD, OSKA_T_ALARM_BOARD_SETS, 0, 1603},
    {"Port Alarm Limits", 234, 270, OSKA_T_ALARM_NAME, OSKA_T_ALARM_PORT, OSKA_T_ALARM_PORT_SETS, 20, 1605},
};

// The SET templates of a level in the order period, % collisions, packets, collision enable, packet
// enable; the entries block keeps the values in that order.
enum Entry { PERIOD, COLLISIONS, PACKETS, COLLISIONS_ON, PACKETS_ON, ENTRIES };
constexpr int BLOCK_BYTES = 4 * ENTRIES;
// The chain: which entry each step writes, and the value it writes when it is not the entry itself.
struct Step {
  Entry entry;
  int fixed;  // 1: the alarm off; 0: the entry
};
constexpr Step CHAIN[] = {{COLLISIONS_ON, 1}, {PACKETS_ON, 1}, {PERIOD, 0}, {COLLISIONS, 0},
                          {PACKETS, 0},       {COLLISIONS_ON, 0}, {PACKETS_ON, 0}};
constexpr int LAST_STEP = static_cast<int>(std::size(CHAIN));

// The limits reply: collision threshold and enable, packet threshold and enable, period.
namespace limits_reply {
constexpr int COLLISIONS = 0, COLLISIONS_ON = 4, PACKETS = 8, PACKETS_ON = 12, PERIOD = 16;
}
constexpr int NAME_AT = 36;  // the board name after the device group
constexpr LONG ON = 2, OFF = 1;
constexpr DWORD PERIOD_MIN = 10, PERIOD_MAX = 255;
constexpr LONG COLLISIONS_MIN = 100, COLLISIONS_MAX = 1500;

int level_of(HWND h) {
  const int l = static_cast<int>(GetWindowLong(h, GWL_STYLE) & 0xFFFF);
  return l >= OSKA_ALARM_DEVICE && l <= OSKA_ALARM_PORT ? l : OSKA_ALARM_DEVICE;
}
const Level& level(HWND h) { return LEVELS[level_of(h) - 1]; }
Words words(HWND h) { return Words(h); }
void count_off(HWND h) {
  if (const WORD n = words(h).word(OSKA_AW_OUTSTANDING)) words(h).set_word(OSKA_AW_OUTSTANDING, static_cast<WORD>(n - 1));
}
BYTE board_of(HWND h) { return words(h).byte(OSKA_AB_BOARD); }
BYTE port_of(HWND h) { return words(h).byte(OSKA_AB_PORT); }

// Asks for template `t` with the level's instances; a refused send shows "Device not responding.".
void poll(HWND h, WORD t) {
  BYTE addrs[10] = {};
  char community[64];
  const BYTE inst[2] = {board_of(h), port_of(h)};
  WORD result = SNMPIF_ERR_NULL_ADDRESS;
  if (strip_target(GetDlgItem(h, OSKA_AC_TITLE), addrs, community))
    result = SNMPIF_GET(0, g_instance, h, 32, reinterpret_cast<const ST_SNMPIF_ADDRS*>(addrs), community, MAKEINTRESOURCE(t),
                        inst, 0);
  words(h).set_word(OSKA_AW_POLL, t);
  if (result != 0) {
    WOOPSBOX(g_instance, OSKA_ERR_NORESPONSE, h);
    return;
  }
  words(h).set_word(OSKA_AW_OUTSTANDING, static_cast<WORD>(words(h).word(OSKA_AW_OUTSTANDING) + 1));
}

bool make(HWND h, const char* cls, const char* text, DWORD style, int id, int x, int y, int cx, int cy) {
  return CreateWindow(cls, text, WS_CHILD | style, x, y, cx, cy, h, static_cast<HMENU>(id), g_instance, nullptr) != 0;
}

bool add_children(HWND h) {
  const int dy = level(h).dy;
  const DWORD edit = WS_BORDER | ES_RIGHT | ES_AUTOHSCROLL;
  const DWORD HT_BORDER = WS_BORDER, HT_CENTRE = 1;
  if (!make(h, "edit", "", edit, OSKA_AC_COLLISIONS, 31, 84 + dy, 53, 21) ||
      !make(h, "static", "% Collisions", SS_CENTER, OSKA_AC_COLLISIONS_LABEL, 4, 106 + dy, 107, 18) ||
      !make(h, "button", "Enable", BS_CHECKBOX, OSKA_AC_COLLISIONS_ON, 21, 137 + dy, 90, 18) ||
      !make(h, "edit", "", edit, OSKA_AC_PACKETS, 121, 84 + dy, 90, 21) ||
      !make(h, "static", "Packets", SS_CENTER, OSKA_AC_PACKETS_LABEL, 115, 106 + dy, 99, 18) ||
      !make(h, "button", "Enable", BS_CHECKBOX, OSKA_AC_PACKETS_ON, 129, 137 + dy, 85, 13) ||
      !make(h, "static", "within:", SS_RIGHT, OSKA_AC_WITHIN, 13, 181 + dy, 59, 16) ||
      !make(h, HT_GET(), "", HT_BORDER | HT_CENTRE, OSKA_AC_PERIOD, 78, 181 + dy, 65, 16) ||
      !ICONBTN_CREATE(g_instance, h, "poptime", OSKA_AC_PERIOD_EDIT, 143, static_cast<int16_t>(180 + dy), 20, 19) ||
      !make(h, "button", "OK", BS_DEFPUSHBUTTON, OSKA_AC_OK, 112, 202 + dy, 56, 21) ||
      !make(h, "button", "Cancel", BS_PUSHBUTTON, OSKA_AC_CANCEL, 171, 202 + dy, 56, 21) ||
      !make(h, "button", "Help", BS_PUSHBUTTON, OSKA_AC_HELP, 171, 180 + dy, 56, 21))
    return false;
  SendDlgItemMessage(h, OSKA_AC_COLLISIONS, EM_LIMITTEXT, 4, 0);
  SendDlgItemMessage(h, OSKA_AC_PACKETS, EM_LIMITTEXT, 10, 0);
  if (level_of(h) == OSKA_ALARM_DEVICE) return true;
  if (!make(h, HT_GET(), "", HT_BORDER | HT_CENTRE, OSKA_AC_NAME, 2, 56, 206, 16) ||
      !ICONBTN_CREATE(g_instance, h, "poptext", OSKA_AC_RENAME, 208, 56, 9, 16))
    return false;
  if (level_of(h) == OSKA_ALARM_BOARD) return true;
  char text[16];
  std::snprintf(text, sizeof text, "Port %d", port_of(h));
  return make(h, HT_GET(), text, 0, OSKA_AC_PORT, 2, 76, 215, 16);
}

void paint(HWND h, HDC dc) {
  const int dy = level(h).dy;
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const RECT collisions{3, static_cast<int16_t>(77 + dy), 112, static_cast<int16_t>(161 + dy)};
  const RECT packets{111, static_cast<int16_t>(77 + dy), 220, static_cast<int16_t>(161 + dy)};
  FrameRect(dc, &collisions, black);
  FrameRect(dc, &packets, black);
}

void show_limits(HWND h, const BYTE* v) {
  namespace r = limits_reply;
  SETDLGITEMLONG(h, OSKA_AC_COLLISIONS, static_cast<LONG>(netbytes::le32(v + r::COLLISIONS) * 100), 0);
  CheckDlgButton(h, OSKA_AC_COLLISIONS_ON, static_cast<LONG>(netbytes::le32(v + r::COLLISIONS_ON)) == ON);
  SETDLGITEMLONG(h, OSKA_AC_PACKETS, static_cast<LONG>(netbytes::le32(v + r::PACKETS)), 0);
  CheckDlgButton(h, OSKA_AC_PACKETS_ON, static_cast<LONG>(netbytes::le32(v + r::PACKETS_ON)) == ON);
  char period[16] = {};
  TIME_L2A(netbytes::le32(v + r::PERIOD), period);
  SetDlgItemText(h, OSKA_AC_PERIOD, period);
}

template <class F>
bool with_block(HWND h, F f) {
  const HGLOBAL block = words(h).word(OSKA_AW_BLOCK);
  BYTE* p = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
  if (!p) return false;
  f(p);
  GlobalUnlock(block);
  return true;
}

// Sends the chain's step `step` (1-based); past the last it closes the window. A SET that cannot be
// sent ends the chain with the window open.
void run_step(HWND h, int step) {
  if (step > LAST_STEP) {
    DestroyWindow(h);
    return;
  }
  const Step& s = CHAIN[step - 1];
  DWORD value = 0;
  if (!with_block(h, [&](const BYTE* p) { value = s.fixed ? static_cast<DWORD>(s.fixed) : netbytes::le32(p + 4 * s.entry); })) {
    words(h).set_word(OSKA_AW_STEP, 0);
    return;
  }
  words(h).set_word(OSKA_AW_STEP, static_cast<WORD>(step));
  const BYTE first = level_of(h) == OSKA_ALARM_DEVICE ? 0 : board_of(h);
  const BYTE second = level_of(h) == OSKA_ALARM_PORT ? port_of(h) : 0;
  if (!send_set(h, GetDlgItem(h, OSKA_AC_TITLE), static_cast<WORD>(level(h).sets + s.entry), &value, first, second,
                OSKA_TXT_ALARM_CAPTION))
    words(h).set_word(OSKA_AW_STEP, 0);
}

// The template the running chain waits for, or 0.
WORD chain_template(HWND h) {
  const WORD step = words(h).word(OSKA_AW_STEP);
  return step >= 1 && step <= LAST_STEP ? static_cast<WORD>(level(h).sets + CHAIN[step - 1].entry) : 0;
}

// A step refused or unanswered ends the chain: the window stays open and reads what the device now
// holds, so what was not written is seen.
void chain_failed(HWND h) {
  words(h).set_word(OSKA_AW_STEP, 0);
  poll(h, level(h).limits);
}

void fail(HWND h, WORD text, int focus) {
  WOOPSBOX(g_instance, text, h);
  if (focus && IsWindow(h)) SetFocus(GetDlgItem(h, focus));
}

// OK: checks the entries in order, stops at the first that is wrong, else starts the chain.
void ok(HWND h) {
  if (words(h).word(OSKA_AW_STEP)) return;
  char text[16] = {};
  GetDlgItemText(h, OSKA_AC_PERIOD, text, sizeof text);
  const DWORD period = TIME_A2L(text);
  if (period < PERIOD_MIN || period > PERIOD_MAX) {
    fail(h, period < PERIOD_MIN ? OSKA_ERR_PERIOD_SMALL : OSKA_ERR_PERIOD_LARGE, 0);
    if (IsWindow(h)) PostMessage(h, WM_COMMAND, OSKA_AC_PERIOD_EDIT, 0);
    return;
  }
  int16_t valid = 0;
  const LONG collisions = GETDLGITEMLONG(h, OSKA_AC_COLLISIONS, &valid, 0);
  if (!valid) return fail(h, OSKA_ERR_COLLISIONS_FORMAT, OSKA_AC_COLLISIONS);
  if (collisions < COLLISIONS_MIN || collisions > COLLISIONS_MAX) return fail(h, OSKA_ERR_COLLISIONS_RANGE, OSKA_AC_COLLISIONS);
  const DWORD packets = GETDLGITEMULONG(h, OSKA_AC_PACKETS, &valid);
  if (!valid) return fail(h, OSKA_ERR_PACKETS, OSKA_AC_PACKETS);
  const DWORD entries[ENTRIES] = {period, static_cast<DWORD>((collisions + 50) / 100), packets,
                                  IsDlgButtonChecked(h, OSKA_AC_COLLISIONS_ON) ? DWORD(ON) : DWORD(OFF),
                                  IsDlgButtonChecked(h, OSKA_AC_PACKETS_ON) ? DWORD(ON) : DWORD(OFF)};
  if (!with_block(h, [&](BYTE* p) {
        for (int i = 0; i < ENTRIES; ++i) netbytes::put_le32(p + 4 * i, entries[i]);
      }))
    return;
  run_step(h, 1);
}

void edit_period(HWND h) {
  char text[16] = {};
  GetDlgItemText(h, OSKA_AC_PERIOD, text, sizeof text);
  if (EDITTIME(0, h, text, "Alarm Interval:") == 1 && IsWindow(h)) SetDlgItemText(h, OSKA_AC_PERIOD, text);
}

void rename_board(HWND h) {
  char text[PROMPT_TEXT_BYTES] = {};
  GetDlgItemText(h, OSKA_AC_NAME, text, OSKA_BOARD_NAME);
  PROMPT_BOX_LIMIT(h, OSKA_BOARD_NAME - 1);
  if (PROMPT_BOX(h, "BOARDNAME", "BOARDNAME:", text) != 1 || !IsWindow(h)) return;
  text[OSKA_BOARD_NAME - 1] = 0;
  send_set(h, GetDlgItem(h, OSKA_AC_TITLE), OSKA_T_ALARMBOARDNAME, text, board_of(h), 0, OSKA_TXT_ALARM_CAPTION);
}

void on_reply(HWND h, WORD id, const BYTE* values) {
  const Level& l = level(h);
  if (values && (id == l.name || id == l.limits)) {
    if (id == l.limits) {
      show_limits(h, values);
    } else if (level_of(h) != OSKA_ALARM_DEVICE) {
      char name[OSKA_BOARD_NAME + 1] = {};
      std::memcpy(name, values + NAME_AT, OSKA_BOARD_NAME);
      UPDATEDLGITEMTEXT(h, OSKA_AC_NAME, name);
    }
    words(h).set_word(OSKA_AW_ERROR, 0);
    count_off(h);
  }
  if (id == chain_template(h)) run_step(h, words(h).word(OSKA_AW_STEP) + 1);
}

// A failure or silence: the poll's shows one box until the next good reply; the chain's ends it.
void on_failure(HWND h, WORD id, WORD text) {
  const Level& l = level(h);
  if (id == l.name || id == l.limits) {
    if (!words(h).word(OSKA_AW_ERROR)) WOOPSBOX(g_instance, text, h);
    words(h).set_word(OSKA_AW_ERROR, 1);
    count_off(h);
    return;
  }
  WOOPSBOX(g_instance, text, h);
  if (IsWindow(h) && id == chain_template(h)) chain_failed(h);
}

HWND open(HINSTANCE inst, HWND owner, int16_t x, int16_t y, int lvl, int board, int port, const DWORD* ip, LPCSTR community) {
  const Level& l = LEVELS[lvl - 1];
  HWND h = CreateWindow(OSKA_ALARM_CLASS, l.caption, WS_POPUPWINDOW | WS_DLGFRAME | static_cast<DWORD>(lvl), x, y, l.width,
                        l.height, owner, 0, inst, nullptr);
  if (!h) return 0;
  words(h).set_byte(OSKA_AB_BOARD, static_cast<BYTE>(board));
  words(h).set_byte(OSKA_AB_PORT, static_cast<BYTE>(port));
  if (!TITLECREATENOLOC(inst, h, 0, 0, 0, OSKA_AC_TITLE, reinterpret_cast<const BYTE*>(ip), nullptr, community, "sysDescr") ||
      !add_children(h))
    return abandon_level_window(h, OSKA_ERR_CHILD);
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, BLOCK_BYTES);
  if (!block) return abandon_level_window(h, OSKA_ERR_MEMORY);
  words(h).set_word(OSKA_AW_BLOCK, block);
  if (POLLTIMER_CREATE(h) != 0) return abandon_level_window(h, OSKA_ERR_TIMER);
  poll(h, l.limits);
  SendMessage(h, WM_TIMER, 0, 0);
  SendMessage(h, OSKA_MSG_ALARM_READ, 0, 0);
  return IsWindow(h) ? h : 0;
}

}  // namespace

void open_alarm_limits(HWND status, int board, int port) {
  BYTE addrs[10] = {};
  char community[64];
  if (!strip_target(GetDlgItem(status, OSKA_C_TITLE), addrs, community)) return;
  const POINT at = NEWWINDOWPOSITION();
  const auto x = static_cast<int16_t>(at.x), y = static_cast<int16_t>(at.y);
  const auto* ip = reinterpret_cast<const DWORD*>(addrs + 6);
  const int lvl = board == 0 ? OSKA_ALARM_DEVICE : port == 0 ? OSKA_ALARM_BOARD : OSKA_ALARM_PORT;
  if (HWND w = open(g_instance, GetWindow(status, GW_OWNER), x, y, lvl, board, port, ip, community)) ShowWindow(w, SW_SHOW);
}

}  // namespace oska

using namespace oska;

extern "C" {

WIN_EXPORT HWND OSKAALARMS_DEVICE(HINSTANCE inst, HWND owner, int16_t x, int16_t y, const DWORD* ip, LPCSTR community) {
  return open(inst, owner, x, y, OSKA_ALARM_DEVICE, 0, 0, ip, community);
}

WIN_EXPORT HWND OSKAALARMS_BOARD(HINSTANCE inst, HWND owner, int16_t x, int16_t y, int16_t board, const DWORD* ip,
                                 LPCSTR community) {
  return open(inst, owner, x, y, OSKA_ALARM_BOARD, board, 0, ip, community);
}

WIN_EXPORT HWND OSKAALARMS_PORT(HINSTANCE inst, HWND owner, int16_t x, int16_t y, int16_t board, int16_t port, const DWORD* ip,
                                LPCSTR community) {
  return open(inst, owner, x, y, OSKA_ALARM_PORT, board, port, ip, community);
}

WIN_EXPORT LRESULT OSKAALARMWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const auto id = static_cast<WORD>(wp);
  switch (msg) {
    case WM_CREATE:
      for (int at = 0; at < OSKA_ALARM_EXTRA; at += 2) SetWindowWord(h, at, 0);
      SetWindowWord(h, OSKA_AW_POLL, level(h).limits);
      return 0;
    case WM_TIMER:
      // The name is read once a tick; the limits only at opening, so a tick keeps what is typed.
      if (words(h).word(OSKA_AW_OUTSTANDING) == 0) poll(h, level(h).name);
      return 0;
    case OSKA_MSG_ALARM_READ: poll(h, level(h).limits); return 0;
    case SNMPIF_MSG_RECEIVEPKT: on_reply(h, id, reinterpret_cast<const BYTE*>(lp)); return 0;
    case SNMPIF_MSG_FAILURE: on_failure(h, id, OSKA_ERR_RECEIVE); return 0;
    case SNMPIF_MSG_NORESPONSE: on_failure(h, id, OSKA_ERR_NORESPONSE); return 0;
    case SNMPIF_MSG_SETFAILED: on_failure(h, id, OSKA_ERR_SET); return 0;
    case WM_COMMAND:
      if (HIWORD(lp) != 0) return 0;
      switch (id) {
        case OSKA_AC_COLLISIONS_ON:
        case OSKA_AC_PACKETS_ON: CheckDlgButton(h, id, !IsDlgButtonChecked(h, id)); return 0;
        case OSKA_AC_PERIOD_EDIT: edit_period(h); return 0;
        case OSKA_AC_OK: ok(h); return 0;
        case OSKA_AC_CANCEL: DestroyWindow(h); return 0;
        case OSKA_AC_HELP: HELP(h, level(h).help, OSKA_HELP_NAME); return 0;
        case OSKA_AC_RENAME: rename_board(h); return 0;
        default: return 0;
      }
    case WM_SHOWWINDOW:
      if (wp) show_children(h, OSKA_AC_TITLE, OSKA_AC_PORT);
      break;
    case WM_PAINT: paint_window(h, paint); return 0;
    case WM_DESTROY:
      HELP_END(h, OSKA_HELP_NAME);
      POLLTIMER_DESTROY(h);
      SNMPIF_DESTROY_WINDOW(h);
      if (HGLOBAL block = words(h).word(OSKA_AW_BLOCK)) GlobalFree(block);
      words(h).set_word(OSKA_AW_BLOCK, 0);
      return 0;
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

}  // extern "C"
