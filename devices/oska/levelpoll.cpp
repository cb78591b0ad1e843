// The one-template poll of the graph and statistics windows.
#include "levelpoll.h"

#include "faultbox.h"
#include "handylib.h"
#include "prompt.h"
#include "snmpif.h"
#include "status.h"

namespace oska {
namespace {
WORD get(HWND h, int at) { return static_cast<WORD>(GetWindowWord(h, at)); }
void put(HWND h, int at, WORD v) { SetWindowWord(h, at, v); }
void count_off(HWND h, int at) {
  if (const WORD n = get(h, at)) put(h, at, static_cast<WORD>(n - 1));
}
}  // namespace

void LevelPoll::tick(HWND h, WORD t, HWND strip, const BYTE* instances) const {
  if (get(h, state) <= t || get(h, outstanding) != 0) return;
  BYTE addrs[10] = {};
  char community[64];
  put(h, state, t);
  WORD result = SNMPIF_ERR_NULL_ADDRESS;
  if (strip_target(strip, addrs, community))
    result = SNMPIF_GET(0, g_instance, h, 32, reinterpret_cast<const ST_SNMPIF_ADDRS*>(addrs), community, MAKEINTRESOURCE(t),
                        instances, 0);
  put(h, state, static_cast<WORD>(t + 1));
  if (result != 0) {
    WOOPSBOX(g_instance, OSKA_ERR_NORESPONSE, h);
    return;
  }
  put(h, outstanding, static_cast<WORD>(get(h, outstanding) + 1));
}

void LevelPoll::answered(HWND h) const {
  put(h, error, 0);
  count_off(h, outstanding);
}

void LevelPoll::failed(HWND h, WORD id, WORD t, WORD text) const {
  if (!get(h, error)) WOOPSBOX(g_instance, text, h);
  put(h, error, 1);
  // A failed rename leaves the poll alone.
  if (id != t) return;
  put(h, state, static_cast<WORD>(get(h, state) + 1));
  count_off(h, outstanding);
}

bool LevelPoll::message(HWND h, UINT msg, WPARAM wp, LPARAM lp, WORD t, void (*on_reply)(HWND, WORD, const BYTE*)) const {
  const auto id = static_cast<WORD>(wp);
  switch (msg) {
    case SNMPIF_MSG_RECEIVEPKT: on_reply(h, id, reinterpret_cast<const BYTE*>(lp)); return true;
    case SNMPIF_MSG_FAILURE: failed(h, id, t, OSKA_ERR_RECEIVE); return true;
    case SNMPIF_MSG_NORESPONSE: failed(h, id, t, OSKA_ERR_NORESPONSE); return true;
    case SNMPIF_MSG_SETFAILED: WOOPSBOX(g_instance, OSKA_ERR_SET, h); return true;
    default: return false;
  }
}

HWND abandon_level_window(HWND h, WORD text) {
  WOOPSBOX(g_instance, text, h);
  DestroyWindow(h);
  return 0;
}

HWND start_level_window(HWND h, bool children_made, LONG seconds) {
  const auto timer = [&] { return seconds ? INTERVALTIMER_CREATE(h, seconds) : POLLTIMER_CREATE(h); };
  const WORD box = !children_made ? OSKA_ERR_CHILD : timer() != 0 ? OSKA_ERR_TIMER : 0;
  if (box) return abandon_level_window(h, box);
  ShowWindow(h, SW_SHOW);
  SendMessage(h, WM_TIMER, 0, 0);
  return IsWindow(h) ? h : 0;
}

void end_level_window(HWND h) {
  HELP_END(h, OSKA_HELP_NAME);
  POLLTIMER_DESTROY(h);
  SNMPIF_DESTROY_WINDOW(h);
}

void rename_board(HWND h, int name_field, int strip, int read, WORD t, BYTE board, WORD caption) {
  char text[PROMPT_TEXT_BYTES] = {};
  GetDlgItemText(h, name_field, text, read);
  PROMPT_BOX_LIMIT(h, OSKA_BOARD_NAME - 1);
  if (PROMPT_BOX(h, "BOARDNAME", "BOARDNAME:", text) != 1 || !IsWindow(h)) return;
  text[OSKA_BOARD_NAME - 1] = 0;
  send_set(h, GetDlgItem(h, strip), t, text, board, 0, caption);
}

}  // namespace oska
