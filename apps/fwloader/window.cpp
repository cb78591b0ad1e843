// FWLOADER's window: the create entry, the window procedure, its children, the reset to idle, and the
// two subclassed controls that turn Enter into "Download".
#include "handylib.h"
#include "imgfeed.h"
#include "loader.h"
#include "snmpif.h"
#include "widgets.h"

namespace fwloader {

// One instance serves the window procedure, the subclass procedures and the reset, which holds
// because DL_CREATE refuses a second window while open_windows is above zero. Opening runs
// on_create inside CreateWindow, then the probe is sent; replies, timer ticks and commands are
// dispatched from TFTPDOWNLOADWNDPROC, and on_destroy undoes what opening set up.
State g;

namespace {

struct Child {
  int id;
  const char* cls;
  const char* text;
  int x, y, cx, cy;
  DWORD style;
};

// LBS_NOTIFY is what makes the list send the selection and double-click notices that reach
// on_list.
constexpr DWORD kListStyle = WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOTIFY | LBS_SORT;
// No row carries WS_VISIBLE, so children stay hidden until on_show. Row order is creation order,
// which also sets the Tab order.
constexpr Child kChildren[] = {
    {FW_C_BLANK, "static", "", 10, 40, 50, 16, 0},
    {FW_C_LABEL, "static", "Download File: ", 10, 60, 100, 16, 0},
    {FW_C_NAME, "edit", "", 120, 58, 152, 24, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL},
    {FW_C_FILES, "listbox", "", 10, 122, 200, 90, kListStyle},
    {FW_C_DOWNLOAD, "button", "Download", 220, 140, 80, 30, WS_TABSTOP},
    {FW_C_CANCEL, "button", "Cancel", 220, 175, 80, 30, WS_TABSTOP},
    {FW_C_DIRECTORY, "static", "", 10, 95, 300, 16, 0},
    {FW_C_STATUS, "static", "", 10, 216, 360, 20, 0},
    {FW_C_PROGRESS, "static", "Processing file block...", 20, 240, 165, 20, 0},
    {FW_C_BLOCKS, "static", "", 200, 240, 50, 20, 0},
};
// Same text as the FW_C_PROGRESS row above; reset puts it back after the label has been changed,
// so keep the two equal.
constexpr char kProgress[] = "Processing file block...";

void enable_controls(HWND h, bool on) {
  for (int id : {FW_C_DOWNLOAD, FW_C_CANCEL, FW_C_FILES, FW_C_NAME})
    if (HWND c = GetDlgItem(h, id)) EnableWindow(c, on);
}

// Enter while the control has the focus acts as "Download"; everything then goes to the control.
LRESULT enter_acts(WNDPROC earlier, HWND c, UINT msg, WPARAM wp, LPARAM lp) {
  // Posted rather than sent, so the control finishes handling the key before the download code
  // runs.
  if (msg == WM_KEYDOWN && wp == VK_RETURN && GetFocus() == c) PostMessage(GetParent(c), WM_COMMAND, FW_CMD_ENTER, 0);
  // The earlier procedure is null while SubclassWindow is still returning it and again after
  // on_destroy clears it; messages then get default handling.
  return earlier ? CallWindowProc(earlier, c, msg, wp, lp) : DefWindowProc(c, msg, wp, lp);
}

void on_create(HWND h) {
  ++g.open_windows;
  g.first_show = true;
  g.poll_count = 0;
  // The family must be zeroed before reset_state_words, which adds it to each idle id.
  set_word(h, FW_WW_FAMILY, 0);
  reset_state_words(h);
  for (int at : {FW_WW_IDENTITY_OUT, FW_WW_START_OUT, FW_WW_RESET_OUT}) set_word(h, at, 0);
}

void on_show(HWND h) {
  // Only the first show arranges the children; a later one would otherwise hide the status and
  // block count of a running transfer.
  if (!g.first_show) return;
  g.first_show = false;
  // The range takes in children not in kChildren, such as the device title; ids with no control
  // are skipped.
  for (int id = 0; id <= 13; ++id)
    if (HWND c = GetDlgItem(h, id)) ShowWindow(c, SW_SHOWNA);
  for (int id : {FW_C_STATUS, FW_C_PROGRESS, FW_C_BLOCKS})
    if (HWND c = GetDlgItem(h, id)) ShowWindow(c, SW_HIDE);
}

void on_destroy(HWND h) {
  if (const HGLOBAL table = word(h, FW_WW_TABLE)) GlobalFree(table);
  set_word(h, FW_WW_TABLE, 0);
  POLLTIMER_DESTROY(h);
  unregister(h);
  // Replies still on their way go nowhere.
  SNMPIF_DESTROY_WINDOW(h);
  // WM_DESTROY arrives while the children still exist, so each can get its own procedure back
  // before it is destroyed.
  if (HWND e = GetDlgItem(h, FW_C_NAME); e && g.edit_proc) SubclassWindow(e, g.edit_proc);
  if (HWND l = GetDlgItem(h, FW_C_FILES); l && g.list_proc) SubclassWindow(l, g.list_proc);
  g.edit_proc = g.list_proc = nullptr;
  reset(h, true);
  // Pairs with the increment in on_create; at zero DL_CREATE accepts a new window.
  --g.open_windows;
}

}  // namespace

// Returns false at the first control that cannot be created, before any subclassing; those already
// made go with the parent window.
bool create_children(HWND h) {
  for (const Child& c : kChildren)
    if (!GetDlgItem(h, c.id) &&
        !CreateWindow(c.cls, c.text, WS_CHILD | c.style, c.x, c.y, c.cx, c.cy, h, static_cast<HMENU>(c.id), g.instance,
                      nullptr))
      return false;
  // Run this once per window: a second pass would save our own procedure as the earlier one, and
  // enter_acts would then call itself without end.
  g.edit_proc = SubclassWindow(GetDlgItem(h, FW_C_NAME), reinterpret_cast<WNDPROC>(DLEDITWINDOWPROC));
  g.list_proc = SubclassWindow(GetDlgItem(h, FW_C_FILES), reinterpret_cast<WNDPROC>(DLLISTBOXWNDPROC));
  SendDlgItemMessage(h, FW_C_NAME, EM_LIMITTEXT, FW_NAME_LIMIT, 0);
  return true;
}

void reset_state_words(HWND h) {
  // The family the device answered stays for the window's life.
  const WORD f = family(h);
  set_word(h, FW_WW_IDENTITY, static_cast<WORD>(FW_T_IDENTITY_IDLE + f));
  set_word(h, FW_WW_START, static_cast<WORD>(FW_T_START_IDLE + f));
  set_word(h, FW_WW_RESET, static_cast<WORD>(FW_T_RESET_IDLE + f));
}

// With state_words false the identity, start and reset words keep their values, so only the
// controls and counters go back to idle.
void reset(HWND h, bool state_words) {
  if (state_words) reset_state_words(h);
  if (HWND s = GetDlgItem(h, FW_C_STATUS)) ShowWindow(s, SW_HIDE);
  enable_controls(h, true);
  SetDlgItemText(h, FW_C_PROGRESS, kProgress);
  SetDlgItemInt(h, FW_C_BLOCKS, 0, FALSE);
  for (int id : {FW_C_PROGRESS, FW_C_BLOCKS})
    if (HWND c = GetDlgItem(h, id)) ShowWindow(c, SW_HIDE);
  g.transferring = false;
  g.poll_count = 0;
  g.fetch_wait = 0;
}

// Cancel is disabled along with the other inputs; reset is the counterpart that enables them again
// and hides these fields.
void begin_transfer_view(HWND h) {
  g.saved_cursor = SetCursor(LoadCursor(0, IDC_WAIT));
  enable_controls(h, false);
  for (int id : {FW_C_PROGRESS, FW_C_BLOCKS})
    if (HWND c = GetDlgItem(h, id)) ShowWindow(c, SW_SHOWNA);
  SetDlgItemText(h, FW_C_STATUS, "Downloading file...");
  if (HWND s = GetDlgItem(h, FW_C_STATUS)) ShowWindow(s, SW_SHOWNA);
}

}  // namespace fwloader

using namespace fwloader;

extern "C" {

// Returning 1 means the window exists and its probe was sent, not that the device answered; the
// window is created without WS_VISIBLE.
int16_t DL_CREATE(HWND parent, WORD ovid) {
  if (g.open_windows > 0) return 0;
  HWND h = CreateWindow(FWLOADER_CLASS, "TFTP Download", WS_POPUP | WS_CAPTION, 10, 10, 320, 310, parent, 0, g.instance,
                        nullptr);
  if (!h) return 0;
  // By now WM_CREATE has counted the window, so failure must go through DestroyWindow, whose
  // WM_DESTROY takes the count back.
  if (!DEVTITLE_CREATE(g.instance, h, FW_C_TITLE, ovid, 10, 0) || send_probe(h, 0) != 0) {
    DestroyWindow(h);
    return 0;
  }
  return 1;
}

LRESULT TFTPDOWNLOADWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // Meaningful only for SNMPIF_MSG_RECEIVEPKT; in other messages lp holds something else, so it
  // must not be read through this pointer there.
  const auto values = reinterpret_cast<const BYTE*>(lp);
  switch (msg) {
    case WM_CREATE: on_create(h); return 0;
    case WM_SHOWWINDOW: on_show(h); break;
    case WM_TIMER: on_timer(h); return 0;
    case SNMPIF_MSG_RECEIVEPKT: on_reply(h, static_cast<WORD>(wp), values); return 0;
    case SNMPIF_MSG_FAILURE: on_failure(h, static_cast<WORD>(wp)); return 0;
    case SNMPIF_MSG_SETFAILED: on_set_failed(h); return 0;
    case SNMPIF_MSG_NORESPONSE: on_silence(h, static_cast<WORD>(wp)); return 0;
    case SNMPIF_MSG_POLLREPLY: on_device_back(h); return 0;
    case IMGFEED_MSG_STATUS: on_file_status(h, static_cast<WORD>(wp), lp); return 0;
    case WM_COMMAND:
      // Here wp is the bare control id and the notice sits in the high word of lp: a double click
      // in the list arrives as wp FW_C_FILES with HIWORD(lp) equal to LBN_DBLCLK. Notices from the
      // name field end in the default case.
      switch (wp) {
        case FW_C_DOWNLOAD:
        case FW_CMD_ENTER: download(h); return 0;
        case FW_C_CANCEL: DestroyWindow(h); return 0;
        case FW_C_FILES: on_list(h, HIWORD(lp)); return 0;
        default: return 0;
      }
    case WM_CLOSE: DestroyWindow(h); return 0;
    case WM_DESTROY: on_destroy(h); return 0;
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

LRESULT DLEDITWINDOWPROC(HWND c, UINT msg, WPARAM wp, LPARAM lp) { return enter_acts(g.edit_proc, c, msg, wp, lp); }

LRESULT DLLISTBOXWNDPROC(HWND c, UINT msg, WPARAM wp, LPARAM lp) { return enter_acts(g.list_proc, c, msg, wp, lp); }

}  // extern "C"
