// OSKA's summary statistics windows. The board summary asks the device, the board mask, the board's
// name and port count, then each port in turn, and shows per port its state word and its share of
// collisions; the device summary asks the device, the board mask, then each present board in turn,
// and shows per board its name and its share of collisions. Shares are taken since the previous poll.
#include <cstdio>
#include <cstring>

#include "faultbox.h"
#include "handylib.h"
#include "levelpoll.h"
#include "netbytes.h"
#include "prompt.h"
#include "snmpif.h"
#include "status.h"
#include "summary.h"
#include "title.h"
#include "widgets.h"

namespace oska {
namespace {

using Words = controls_common::WindowWords;
constexpr DWORD HT_BORDER = WS_BORDER, HT_CENTRE = 1;
constexpr int ROW_CY = 16;

HWND text_child(HWND h, int id, const char* text, DWORD style, int x, int y, int cx, int cy) {
  return CreateWindow(HT_GET(), text, WS_CHILD | style, x, y, cx, cy, h, static_cast<HMENU>(id), g_instance, nullptr);
}

// Children made after the window is shown are shown at once.
DWORD shown(HWND h) { return IsWindowVisible(h) ? WS_VISIBLE : 0; }

HWND percent_bar(HWND h, int id, int x, int y, COLORREF colour) {
  HWND bar = BARGRAPH_CREATE(g_instance, h, static_cast<int16_t>(id), static_cast<int16_t>(x), static_cast<int16_t>(y), 144,
                             ROW_CY, WS_BORDER | shown(h), colour);
  if (bar) BARGRAPH_RANGE_SET(bar, 100);
  return bar;
}

void destroy_child(HWND h, int id) {
  if (HWND c = GetDlgItem(h, id)) DestroyWindow(c);
}

// Runs `f` on the locked counter block kept in word `at`; false without one.
template <class F>
bool with_counters(HWND h, int at, F f) {
  const HGLOBAL block = Words(h).word(at);
  BYTE* p = block ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
  if (!p) return false;
  f(p);
  GlobalUnlock(block);
  return true;
}

// Takes a row's new counters into the block and returns its share of collisions since the last ones.
DWORD count_row(BYTE* block, int rows, int row, uint32_t packets, uint32_t collisions, uint32_t device_packets) {
  using namespace summary_counters;
  BYTE* total = block + COLLISIONS + 4 * row;
  BYTE* count = block + summary_counters::packets(rows) + 4 * row;
  const DWORD share = collision_percent(packets - netbytes::le32(count), collisions - netbytes::le32(total));
  netbytes::put_le32(total, collisions);
  netbytes::put_le32(count, packets);
  netbytes::put_le32(block + summary_counters::device_packets(rows) + 4 * row, device_packets);
  return share;
}

// Sends template `id` with the instances to the strip's device; 0 when SNMPIF took it.
WORD send(HWND h, HWND strip, WORD id, const BYTE* instances) {
  BYTE addrs[10] = {};
  char community[64];
  if (!strip_target(strip, addrs, community)) return SNMPIF_ERR_NULL_ADDRESS;
  return SNMPIF_GET(0, g_instance, h, 32, reinterpret_cast<const ST_SNMPIF_ADDRS*>(addrs), community, MAKEINTRESOURCE(id),
                    instances, 0);
}

void count_off(HWND h, int at) {
  const Words w(h);
  if (const WORD n = w.word(at)) w.set_word(at, static_cast<WORD>(n - 1));
}

// Makes a window of the class with its counter block (kept in word 0) and its title strip.
HWND make(HWND owner, HINSTANCE inst, int16_t x, int16_t y, const char* cls, const char* caption, int cx, int cy, int rows,
          int title_x, const DWORD* ip, LPCSTR community) {
  HWND h = CreateWindow(cls, caption, WS_POPUPWINDOW | WS_DLGFRAME, x, y, cx, cy, owner, 0, inst, nullptr);
  if (!h) return 0;
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, summary_counters::size(rows));
  if (!block) {
    WOOPSBOX(g_instance, OSKA_ERR_MEMORY, h);
    DestroyWindow(h);
    return 0;
  }
  Words(h).set_word(0, block);
  if (!TITLECREATENOLOC(inst, h, 0, static_cast<int16_t>(title_x), 0, 1, reinterpret_cast<const BYTE*>(ip), nullptr, community,
                        "sysDescr")) {
    DestroyWindow(h);
    return 0;
  }
  return h;
}

void destroyed(HWND h) {
  const Words w(h);
  if (HGLOBAL block = w.word(0)) GlobalFree(block);
  w.set_word(0, 0);
  POLLTIMER_DESTROY(h);
  HELP_END(h, OSKA_HELP_NAME);
  SNMPIF_DESTROY_WINDOW(h);
}

// ---- The board summary ---------------------------------------------------------------------------

constexpr WORD BOARD_HELP = 1651;
// Reply layouts: the board's name and port count; a port's states and counters.
namespace name_reply {
constexpr int NAME = 0, PORTS = 26;
}
namespace port_reply {
constexpr int ADMIN = 0, LINK = 4, SEGMENTED = 8, COLLISIONS_B = 12, COLLISIONS_A = 16, PACKETS = 20, DEVICE_PACKETS = 24;
}

struct StateWord {
  const char* text;
  COLORREF colour;
};

StateWord state_word(int32_t admin, int32_t link, int32_t segmented) {
  constexpr COLORREF UNKNOWN = RGB(0, 0, 128);
  if (admin == 1) return {"OFF", RGB(128, 0, 0)};
  if (admin != 2) return {"", UNKNOWN};
  if (link == 1) return {"NLK", RGB(128, 128, 0)};
  if (segmented == 1) return {"ON", RGB(0, 128, 0)};
  if (segmented == 2) return {"SEG", RGB(128, 128, 0)};
  return {"", UNKNOWN};
}

bool add_board_children(HWND h) {
  if (!CREATEPUSHBUTTON(h, "Help", 199, 277, OSKA_BC_HELP, BS_PUSHBUTTON) ||
      !CREATEPUSHBUTTON(h, "Cancel", 199, 300, OSKA_BC_CANCEL, BS_PUSHBUTTON) ||
      !text_child(h, OSKA_BC_LEGEND, "Percent Collisions", HT_BORDER | HT_CENTRE, 40, 285, 130, 20))
    return false;
  for (int r = 0; r < OSKA_BOARDSUM_ROWS; ++r) {
    char number[8];
    std::snprintf(number, sizeof number, "%d", r + 1);
    if (!text_child(h, OSKA_BC_NUMBER + r, number, HT_BORDER | HT_CENTRE, 15, 81 + ROW_CY * r, 15, ROW_CY)) return false;
  }
  return text_child(h, OSKA_BC_NAME, "", HT_BORDER | HT_CENTRE, 25, 57, 205, 16) &&
         ICONBTN_CREATE(g_instance, h, "poptext", OSKA_BC_RENAME, 230, 57, 9, 16);
}

// Makes or destroys port rows until there are `rows`; false when one could not be made.
bool set_rows(HWND h, int rows) {
  const Words w(h);
  bool made = true;
  for (int r = 0; r < OSKA_BOARDSUM_ROWS; ++r) {
    const bool want = r < rows, have = GetDlgItem(h, OSKA_BC_STATE + r) != 0;
    if (want == have) continue;
    if (!want) {
      destroy_child(h, OSKA_BC_STATE + r);
      destroy_child(h, OSKA_BC_BAR + r);
      continue;
    }
    const int y = 81 + ROW_CY * r;
    if (!text_child(h, OSKA_BC_STATE + r, "", HT_BORDER | shown(h), 29, y, 30, ROW_CY) ||
        !percent_bar(h, OSKA_BC_BAR + r, 58, y, RGB(0, 128, 0))) {
      destroy_child(h, OSKA_BC_STATE + r);
      made = false;
      break;
    }
  }
  int kept = 0;
  while (kept < OSKA_BOARDSUM_ROWS && GetDlgItem(h, OSKA_BC_BAR + kept)) ++kept;
  w.set_word(OSKA_BW_ROWS, static_cast<WORD>(kept));
  return made;
}

void board_send(HWND h) {
  const Words w(h);
  const BYTE board = static_cast<BYTE>(w.word(OSKA_BW_BOARD));
  WORD id = w.word(OSKA_BW_POLL);
  BYTE inst[2] = {board, 0};
  if (id < OSKA_T_BOARDSUM_PORT) {
    w.set_word(OSKA_BW_POLL, static_cast<WORD>(id + 1));
  } else {
    const BYTE port = static_cast<BYTE>(w.byte(OSKA_BB_PORT) + 1);
    if (port > w.word(OSKA_BW_ROWS)) {
      w.set_word(OSKA_BW_POLL, OSKA_T_BOARDSUM_IDLE + 1);
      w.set_byte(OSKA_BB_PORT, OSKA_NO_ROW);
      return;
    }
    w.set_byte(OSKA_BB_PORT, port);
    inst[1] = port;
    id = OSKA_T_BOARDSUM_PORT;
  }
  if (send(h, GetDlgItem(h, OSKA_BC_TITLE), id, inst) != 0) {
    // A device that takes no requests closes its window.
    WOOPSBOX(g_instance, OSKA_ERR_NORESPONSE, h);
    DestroyWindow(h);
    return;
  }
  w.set_word(OSKA_BW_OUTSTANDING, static_cast<WORD>(w.word(OSKA_BW_OUTSTANDING) + 1));
}

void update_port(HWND h, const BYTE* values) {
  const Words w(h);
  const int port = w.byte(OSKA_BB_PORT);
  if (port < 1 || port > OSKA_BOARDSUM_ROWS || !GetDlgItem(h, OSKA_BC_NUMBER + port - 1)) return;
  auto i32 = [&](int at) { return static_cast<int32_t>(netbytes::le32(values + at)); };
  const StateWord s = state_word(i32(port_reply::ADMIN), i32(port_reply::LINK), i32(port_reply::SEGMENTED));
  if (HWND label = GetDlgItem(h, OSKA_BC_STATE + port - 1)) {
    UPDATEDLGITEMTEXT(h, static_cast<int16_t>(OSKA_BC_STATE + port - 1), s.text);
    if (HELVTEXT_COLOR_GET(label) != s.colour) HELVTEXT_COLOR_SET(label, s.colour);
  }
  const uint32_t packets = netbytes::le32(values + port_reply::PACKETS);
  const uint32_t collisions = netbytes::le32(values + port_reply::COLLISIONS_A) + netbytes::le32(values + port_reply::COLLISIONS_B);
  DWORD share = 0;
  with_counters(h, OSKA_BW_COUNTERS, [&](BYTE* block) {
    share = count_row(block, OSKA_BOARDSUM_ROWS, port - 1, packets, collisions, netbytes::le32(values + port_reply::DEVICE_PACKETS));
  });
  if (HWND bar = GetDlgItem(h, OSKA_BC_BAR + port - 1)) BARGRAPH_VALUE_SET(bar, share);
}

// Takes a reply of the cycle.
void take_board_reply(HWND h, WORD id, const BYTE* values) {
  if (id == OSKA_T_BOARDSUM_BOARD) {
    char name[OSKA_BOARD_NAME + 1] = {};
    std::memcpy(name, values + name_reply::NAME, OSKA_BOARD_NAME);
    UPDATEDLGITEMTEXT(h, OSKA_BC_NAME, name);
    const int32_t ports = static_cast<int32_t>(netbytes::le32(values + name_reply::PORTS));
    if (!set_rows(h, ports < 0 ? 0 : ports > OSKA_BOARDSUM_ROWS ? OSKA_BOARDSUM_ROWS : ports))
      WOOPSBOX(g_instance, OSKA_ERR_CHILD, h);
    Words(h).set_byte(OSKA_BB_PORT, 0);
  }
  if (id == OSKA_T_BOARDSUM_PORT) update_port(h, values);
}

void rename_board(HWND h) {
  const Words w(h);
  char text[OSKA_BOARD_NAME] = {};
  GetDlgItemText(h, OSKA_BC_NAME, text, sizeof text);
  if (EDITONE(g_instance, "boardname", h, text, OSKA_BOARD_NAME, nullptr) != 1 || !IsWindow(h)) return;
  send_set(h, GetDlgItem(h, OSKA_BC_TITLE), OSKA_T_SUMBOARDNAME, text, static_cast<BYTE>(w.word(OSKA_BW_BOARD)), 0,
           OSKA_TXT_SUMMARY_CAPTION);
  SetDlgItemText(h, OSKA_BC_NAME, text);
}

// ---- The device summary --------------------------------------------------------------------------

constexpr WORD DEVICE_HELP = 1649;
namespace board_summary_reply {
constexpr int NAME = 0, COLLISIONS_B = 36, COLLISIONS_A = 40, PACKETS = 44, DEVICE_PACKETS = 48;
}
constexpr int MASK_VALUE = 0;  // the board mask's reply

bool add_device_children(HWND h) {
  if (!CREATEPUSHBUTTON(h, "Help", 230, 114, OSKA_DC_HELP, BS_PUSHBUTTON) ||
      !CREATEPUSHBUTTON(h, "Cancel", 230, 137, OSKA_DC_CANCEL, BS_PUSHBUTTON) ||
      !text_child(h, OSKA_DC_LEGEND, "Percent Collisions", HT_BORDER | HT_CENTRE, 40, 120, 120, 20))
    return false;
  for (int r = 0; r < OSKA_DEVSUM_ROWS; ++r) {
    const char number[2] = {static_cast<char>('1' + r), 0};
    if (!text_child(h, OSKA_DC_NUMBER + r, number, HT_BORDER | HT_CENTRE, 2, 60 + ROW_CY * r, 15, ROW_CY)) return false;
  }
  return true;
}

void destroy_board_row(HWND h, int r) {
  for (int id : {OSKA_DC_NAME, OSKA_DC_RENAME, OSKA_DC_SPARE, OSKA_DC_BAR}) destroy_child(h, id + r);
}

bool add_board_row(HWND h, int r) {
  const int y = 60 + ROW_CY * r;
  HWND rename = 0;
  const bool made = text_child(h, OSKA_DC_NAME + r, "", HT_BORDER | shown(h), 16, y, 90, ROW_CY) &&
                    (rename = ICONBTN_CREATE(g_instance, h, "poptext", static_cast<int16_t>(OSKA_DC_RENAME + r), 106,
                                             static_cast<int16_t>(y), 9, ROW_CY)) != 0 &&
                    text_child(h, OSKA_DC_SPARE + r, "", HT_BORDER | shown(h), 115, y, 35, ROW_CY) &&
                    percent_bar(h, OSKA_DC_BAR + r, 149, y, RGB(0, 255, 0));
  if (rename && IsWindowVisible(h)) ShowWindow(rename, SW_SHOWNA);
  if (!made) destroy_board_row(h, r);
  return made;
}

void apply_board_mask(HWND h, WORD mask) {
  WORD old = 0;
  with_counters(h, OSKA_DW_COUNTERS, [&](BYTE* block) {
    old = netbytes::le16(block);
    netbytes::put_le16(block, mask);
  });
  for (int r = 0; r < OSKA_DEVSUM_ROWS; ++r) {
    const WORD bit = static_cast<WORD>(1 << r);
    if (!((old ^ mask) & bit)) continue;
    if (!(mask & bit))
      destroy_board_row(h, r);
    else if (!add_board_row(h, r))
      WOOPSBOX(g_instance, OSKA_ERR_CHILD, h);
  }
}

void device_send(HWND h) {
  const Words w(h);
  WORD id = w.word(OSKA_DW_POLL);
  BYTE inst[1] = {0};
  if (id < OSKA_T_DEVSUM_BOARD) {
    w.set_word(OSKA_DW_POLL, static_cast<WORD>(id + 1));
  } else {
    WORD mask = 0;
    with_counters(h, OSKA_DW_COUNTERS, [&](BYTE* block) { mask = netbytes::le16(block); });
    int index = static_cast<BYTE>(w.byte(OSKA_DB_BOARD) + 1);
    while (index < OSKA_DEVSUM_ROWS && !(mask & 1 << index)) ++index;
    if (index >= OSKA_DEVSUM_ROWS) {
      w.set_word(OSKA_DW_POLL, OSKA_T_DEVSUM_IDLE + 1);
      w.set_byte(OSKA_DB_BOARD, OSKA_NO_ROW);
      return;
    }
    w.set_byte(OSKA_DB_BOARD, static_cast<BYTE>(index));
    inst[0] = static_cast<BYTE>(index + 1);
  }
  if (send(h, GetDlgItem(h, OSKA_DC_TITLE), id, inst) != 0) {
    // A refused send ends the cycle, so the next tick tries again.
    WOOPSBOX(g_instance, OSKA_ERR_NORESPONSE, h);
    w.set_word(OSKA_DW_POLL, OSKA_T_DEVSUM_IDLE);
    w.set_byte(OSKA_DB_BOARD, OSKA_NO_ROW);
    return;
  }
  w.set_word(OSKA_DW_OUTSTANDING, static_cast<WORD>(w.word(OSKA_DW_OUTSTANDING) + 1));
}

void update_board(HWND h, const BYTE* values) {
  const int r = Words(h).byte(OSKA_DB_BOARD);
  if (r >= OSKA_DEVSUM_ROWS) return;
  char name[OSKA_BOARD_NAME + 1] = {};
  std::memcpy(name, values + board_summary_reply::NAME, OSKA_BOARD_NAME);
  UPDATEDLGITEMTEXT(h, static_cast<int16_t>(OSKA_DC_NAME + r), name);
  const uint32_t packets = netbytes::le32(values + board_summary_reply::PACKETS);
  const uint32_t collisions =
      netbytes::le32(values + board_summary_reply::COLLISIONS_A) + netbytes::le32(values + board_summary_reply::COLLISIONS_B);
  DWORD share = 0;
  with_counters(h, OSKA_DW_COUNTERS, [&](BYTE* block) {
    share = count_row(block, 8, r, packets, collisions, netbytes::le32(values + board_summary_reply::DEVICE_PACKETS));
  });
  if (HWND bar = GetDlgItem(h, OSKA_DC_BAR + r)) BARGRAPH_VALUE_SET(bar, share);
}

// Takes a reply of the cycle.
void take_device_reply(HWND h, WORD id, const BYTE* values) {
  if (id == OSKA_T_DEVSUM_MASK) apply_board_mask(h, static_cast<WORD>(netbytes::le32(values + MASK_VALUE)));
  if (id == OSKA_T_DEVSUM_BOARD) update_board(h, values);
}

void rename_row(HWND h, int r) {
  char text[PROMPT_TEXT_BYTES] = {};
  GetDlgItemText(h, OSKA_DC_NAME + r, text, OSKA_BOARD_NAME);
  PROMPT_BOX_LIMIT(h, OSKA_BOARD_NAME - 1);
  const int16_t result = PROMPT_BOX(h, "BOARDNAME", "BOARDNAME:", text);
  if (!IsWindow(h)) return;
  if (result < 0) WOOPSBOX(g_instance, OSKA_ERR_CREATE, h);
  if (result != 1) return;
  text[OSKA_BOARD_NAME - 1] = 0;
  send_set(h, GetDlgItem(h, OSKA_DC_TITLE), OSKA_T_SUMBOARDNAME, text, static_cast<BYTE>(r + 1), 0, OSKA_TXT_SUMMARY_CAPTION);
}

// What a summary window's procedure needs to know of it: where its words are, its templates and its
// steps.
struct Summary {
  int poll, outstanding, error;
  WORD first, last, idle;  // the first and last template of a cycle, the state after a failure
  void (*send)(HWND);
  void (*take)(HWND, WORD, const BYTE*);
};
constexpr Summary BOARD_SUMMARY{OSKA_BW_POLL, OSKA_BW_OUTSTANDING, OSKA_BW_ERROR, OSKA_T_BOARDSUM_DEVICE,
                                OSKA_T_BOARDSUM_PORT, OSKA_T_BOARDSUM_IDLE, board_send, take_board_reply};
constexpr Summary DEVICE_SUMMARY{OSKA_DW_POLL, OSKA_DW_OUTSTANDING, OSKA_DW_ERROR, OSKA_T_DEVSUM_DEVICE,
                                 OSKA_T_DEVSUM_BOARD, OSKA_T_DEVSUM_IDLE, device_send, take_device_reply};

// The messages both windows handle alike: the poll's tick, replies and failures, a refused rename,
// showing and destruction.
LRESULT summary_proc(const Summary& k, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const Words w(h);
  const auto id = static_cast<WORD>(wp);
  switch (msg) {
    case WM_CREATE:
      w.set_word(k.poll, k.idle);
      w.set_word(k.outstanding, 0);
      w.set_word(k.error, 0);
      w.set_word(0, 0);
      return 0;
    case WM_TIMER:
      if (w.word(k.poll) > k.last && w.word(k.outstanding) == 0) {
        w.set_word(k.poll, k.first);
        k.send(h);
      }
      return 0;
    case SNMPIF_MSG_RECEIVEPKT: {
      // A reply to a rename ends here.
      w.set_word(k.error, 0);
      const auto* values = reinterpret_cast<const BYTE*>(lp);
      if (id < k.first || id > k.last || !values) return 0;
      k.take(h, id, values);
      count_off(h, k.outstanding);
      if (w.word(k.poll) <= k.last) k.send(h);
      return 0;
    }
    case SNMPIF_MSG_FAILURE:
    case SNMPIF_MSG_NORESPONSE:
      // One box until the next good reply; a poll's failure ends the cycle, a rename's leaves it alone.
      if (!w.word(k.error)) WOOPSBOX(g_instance, msg == SNMPIF_MSG_FAILURE ? OSKA_ERR_RECEIVE : OSKA_ERR_NORESPONSE, h);
      w.set_word(k.error, 1);
      if (id >= k.first && id <= k.last) {
        w.set_word(k.poll, k.idle);
        count_off(h, k.outstanding);
      }
      return 0;
    case SNMPIF_MSG_SETFAILED: WOOPSBOX(g_instance, OSKA_ERR_SET, h); return 0;
    case WM_SHOWWINDOW:
      if (wp) show_children(h, 1, OSKA_BC_RENAME);
      break;
    case WM_DESTROY: destroyed(h); return 0;
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

}  // namespace
}  // namespace oska

using namespace oska;

extern "C" {

WIN_EXPORT HWND OSKASUMMARY_BOARD(HWND owner, HINSTANCE inst, int16_t x, int16_t y, int16_t board, const DWORD* ip,
                                  LPCSTR community) {
  HWND h = make(owner, inst, x, y, OSKA_BOARDSUM_CLASS, "Board Summary Stats", 259, 344, OSKA_BOARDSUM_ROWS, 23, ip, community);
  if (!h) return 0;
  SetWindowWord(h, OSKA_BW_BOARD, static_cast<WORD>(board));
  return start_level_window(h, add_board_children(h));
}

WIN_EXPORT HWND OSKASUMMARY_DEVICE(HWND owner, HINSTANCE inst, int16_t x, int16_t y, const DWORD* ip, LPCSTR community) {
  HWND h = make(owner, inst, x, y, OSKA_DEVSUM_CLASS, "OSKA Summary Statistics", 300, 185, 8, 39, ip, community);
  if (!h) return 0;
  return start_level_window(h, add_device_children(h));
}

WIN_EXPORT LRESULT OSKABOARDSUMWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const auto id = static_cast<WORD>(wp);
  if (msg == WM_CREATE) {
    Words(h).set_word(OSKA_BW_ROWS, 0);
    Words(h).set_byte(OSKA_BB_PORT, OSKA_NO_ROW);
  }
  if (msg != WM_COMMAND) return summary_proc(BOARD_SUMMARY, h, msg, wp, lp);
  if (HIWORD(lp) != 0) return 0;
  if (id == OSKA_BC_RENAME) rename_board(h);
  if (id == OSKA_BC_HELP) HELP(h, BOARD_HELP, OSKA_HELP_NAME);
  if (id == OSKA_BC_CANCEL) DestroyWindow(h);
  return 0;
}

WIN_EXPORT LRESULT OSKASUMSTATSWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const auto id = static_cast<WORD>(wp);
  if (msg == WM_CREATE) Words(h).set_byte(OSKA_DB_BOARD, OSKA_NO_ROW);
  if (msg != WM_COMMAND) return summary_proc(DEVICE_SUMMARY, h, msg, wp, lp);
  if (HIWORD(lp) != 0) return 0;
  if (id >= OSKA_DC_RENAME && id < OSKA_DC_RENAME + OSKA_DEVSUM_ROWS) rename_row(h, id - OSKA_DC_RENAME);
  if (id == OSKA_DC_HELP) HELP(h, DEVICE_HELP, OSKA_HELP_NAME);
  if (id == OSKA_DC_CANCEL) DestroyWindow(h);
  return 0;
}

}  // extern "C"
