// TSERVMOD's port counters window (one port's eight counters, stepped port by port) and port status
// summary window (access and session status of eight ports at a time).
#include <string>

#include "faultbox.h"
#include "frame.h"
#include "handylib.h"

namespace tservmod {

namespace {

constexpr int ROW_Y = 45, ROW_STEP = 15, ROWS = 8;

// The counters, in the order their rows show them, and the attribute each row takes.
struct Counter {
  const char* label;
  WORD attr;
};
constexpr Counter COUNTER_ROWS[ROWS] = {{"Idle Timeouts", 1},  {"Framing Errors", 2},  {"Parity Errors", 4},
                                        {"Overrun Errors", 3}, {"Local Accesses", 5},  {"Remote Accesses", 6},
                                        {"Input Count", 7},    {"Output Count", 8}};
constexpr Attr COUNTER_ATTRS[] = {{1, "basicPortIdleTimeouts", true},     {2, "rs232AsyncPortFramingErrs", true},
                                  {3, "rs232AsyncPortOverrunErrs", true}, {4, "rs232AsyncPortParityErrs", true},
                                  {5, "basicPortLogins", true},           {6, "basicPortRemoteSessions", true},
                                  {7, "charPortInCharacters", true},      {8, "charPortOutCharacters", true}};

void start_counters(HWND h) {
  start_request(h, GOVAKIB_CW_QUERY, usual_request(1, "GOVAKIB_PORT_COUNTERS", COUNTER_ATTRS, std::size(COUNTER_ATTRS)),
                GetWindowWord(h, GOVAKIB_CW_PORT));
}

bool counters_children(HWND h) {
  for (int r = 0; r < ROWS; ++r) {
    const int y = ROW_Y + r * ROW_STEP;
    if (!make_label(h, GOVAKIB_PC_LABEL + r, COUNTER_ROWS[r].label, 11, y, 100, ROW_STEP + 1, WS_BORDER) ||
        !make_label(h, GOVAKIB_PC_VALUE + r, "", 110, y, 100, ROW_STEP + 1, WS_BORDER | SS_RIGHT))
      return false;
  }
  return make_label(h, GOVAKIB_PC_PORTLABEL, "Port:  ", 120, 174, 60, 14) && make_label(h, GOVAKIB_PC_PORT, "", 180, 174, 30, 14, 0) &&
         make_button(h, GOVAKIB_PC_PREV, "PrevPort", 11, 170, 65, 20) && make_button(h, GOVAKIB_PC_NEXT, "NextPort", 11, 194, 65, 20) &&
         make_button(h, GOVAKIB_PC_HELP, "Help", 90, 194, 55, 20) && make_button(h, GOVAKIB_PC_CANCEL, "Cancel", 155, 194, 55, 20);
}

void counter_value(HWND h, WPARAM attr, const void* v) {
  for (int r = 0; r < ROWS; ++r)
    if (COUNTER_ROWS[r].attr == attr) set_field(h, GOVAKIB_PC_VALUE + r, std::to_string(static_cast<DWORD>(number_of(v))));
}

void counters_step(HWND h, int delta) { move_to_port(h, delta, {1}, {GOVAKIB_PC_PORT, GOVAKIB_PC_PREV, GOVAKIB_PC_NEXT}, start_counters); }

// The summary: ports 1 to 8 or 9 to 16.
int16_t summary_request(int port) { return static_cast<int16_t>(port * 2000 + 1); }
int first_shown(HWND h) { return GetWindowWord(h, GOVAKIB_CW_PORT); }

void start_summary(HWND h, int first) {
  for (int p = first; p < first + ROWS; ++p) {
    const Attr attrs[] = {{static_cast<WORD>(p * 2000), "charPortAdminOrigin", true},
                          {static_cast<WORD>(p * 2000 + 1), "basicPortStatus", true}};
    start_request(h, GOVAKIB_CW_QUERY, usual_request(summary_request(p), "GOVAKIB_PORT_COUNTERS", attrs, 2), p);
  }
}

void label_rows(HWND h, int first) {
  for (int r = 0; r < ROWS; ++r) {
    const int p = first + r;
    set_field(h, govakib_summary_cell(r, 0), (p < 10 ? " " : "") + std::to_string(p));
    set_field(h, govakib_summary_cell(r, 1), "");
    set_field(h, govakib_summary_cell(r, 2), "");
  }
}

bool summary_children(HWND h) {
  const char* heads[] = {" #", "  ACCESS", "        STATUS"};
  const int xs[] = {11, 36, 106}, widths[] = {26, 71, 105};
  for (int c = 0; c < 3; ++c)
    if (!make_label(h, GOVAKIB_PS_HEADER + c, heads[c], xs[c], ROW_Y, widths[c], ROW_STEP + 1, WS_BORDER)) return false;
  for (int r = 0; r < ROWS; ++r)
    for (int c = 0; c < 3; ++c)
      if (!make_label(h, govakib_summary_cell(r, c), "", xs[c], ROW_Y + (r + 1) * ROW_STEP, widths[c], ROW_STEP + 1, WS_BORDER))
        return false;
  return make_button(h, GOVAKIB_PS_PREV, "Prev", 11, 188, 55, 20) && make_button(h, GOVAKIB_PS_NEXT, "Next", 11, 210, 55, 20) &&
         make_button(h, GOVAKIB_PS_HELP, "Help", 156, 188, 55, 20) && make_button(h, GOVAKIB_PS_CANCEL, "Cancel", 156, 210, 55, 20);
}

void summary_value(HWND h, WPARAM attr, const void* v) {
  const int port = static_cast<int>(attr / 2000), first = first_shown(h);
  if (port < first || port >= first + ROWS) return;
  const bool access = attr % 2000 == 0;
  char text[64] = {};
  const LONG value = number_of(v);
  const UINT id = static_cast<UINT>((access ? GOVAKIB_TEXT_ACCESS : GOVAKIB_TEXT_SESSION) + value);
  if (value < 1 || LoadString(g_instance, id, text, sizeof text) <= 0) return;
  set_field(h, govakib_summary_cell(port - first, access ? 1 : 2), text);
}

void summary_page(HWND h, int first) {
  const int old = first_shown(h);
  if (old == first) return;
  if (QUERYFNS_HANDLE q = query_at(h, GOVAKIB_CW_QUERY))
    for (int p = old; p < old + ROWS; ++p) STOPREQUEST(q, summary_request(p));
  SetWindowWord(h, GOVAKIB_CW_PORT, static_cast<WORD>(first));
  EnableWindow(GetDlgItem(h, GOVAKIB_PS_PREV), first > 1);
  EnableWindow(GetDlgItem(h, GOVAKIB_PS_NEXT), first == 1);
  label_rows(h, first);
  start_summary(h, first);
}

// What both windows do with a message; false when the window's own handling is due.
bool common_message(HWND h, UINT msg, WPARAM wp, LPARAM lp, int first_child, int last_child) {
  frame_message(h, msg, wp, first_child, last_child);
  switch (msg) {
    case GOVAKIB_MSG_ERROR: WOOPSBOX(g_instance, GOVAKIB_ERR_NORESPONSE, h); return true;
    case GOVAKIB_MSG_DONE: case GOVAKIB_MSG_TICK: return true;
    default: (void)lp; return false;
  }
}

}  // namespace

}  // namespace tservmod

using namespace tservmod;

extern "C" {

WIN_EXPORT HWND GOVAKIBPORTCOUNTERSCREATE(HWND parent, int16_t x, int16_t y, WORD ovid, WORD port) {
  if (port < 1 || port > GOVAKIB_PORTS) return 0;
  HWND h = create_window(GOVAKIB_COUNTERS_CLASS, "GOVAKIB Port Counters", parent, x, y, 223, 250, ovid, GOVAKIB_PC_TITLE, 5, 5, port,
                         counters_children);
  if (!h) return 0;
  show_port(h, GOVAKIB_PC_PORT, GOVAKIB_PC_PREV, GOVAKIB_PC_NEXT, port);
  start_counters(h);
  return h;
}

WIN_EXPORT LRESULT GOVAKIBPORTCOUNTERSWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (common_message(h, msg, wp, lp, GOVAKIB_PC_LABEL, GOVAKIB_PC_PORT)) return 0;
  switch (msg) {
    case GOVAKIB_MSG_VALUE: counter_value(h, wp, reinterpret_cast<const void*>(lp)); return 0;
    case WM_COMMAND:
      switch (wp) {
        case GOVAKIB_PC_PREV: counters_step(h, -1); return 0;
        case GOVAKIB_PC_NEXT: counters_step(h, 1); return 0;
        case GOVAKIB_PC_HELP: HELP(h, GOVAKIB_COUNTERS_HELP_TOPIC, GOVAKIB_HELP_NAME); return 0;
        case GOVAKIB_PC_CANCEL: DestroyWindow(h); return 0;
        default: return 0;
      }
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

WIN_EXPORT HWND GOVAKIBPORTSUMMARYSTATUSCREATE(HWND parent, int16_t x, int16_t y, WORD ovid) {
  HWND h = create_window(GOVAKIB_SUMMARY_CLASS, "Port Status Summary", parent, x, y, 222, 255, ovid, GOVAKIB_PS_TITLE, 5, 5, 0,
                         summary_children);
  if (!h) return 0;
  summary_page(h, 1);
  return h;
}

WIN_EXPORT LRESULT GOVAKIBPORTSUMMARYSTATUSWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (common_message(h, msg, wp, lp, GOVAKIB_PS_HEADER, GOVAKIB_PS_TITLE)) return 0;
  switch (msg) {
    case GOVAKIB_MSG_VALUE: summary_value(h, wp, reinterpret_cast<const void*>(lp)); return 0;
    case WM_COMMAND:
      switch (wp) {
        case GOVAKIB_PS_PREV: summary_page(h, 1); return 0;
        case GOVAKIB_PS_NEXT: summary_page(h, 1 + ROWS); return 0;
        case GOVAKIB_PS_HELP: HELP(h, GOVAKIB_COUNTERS_HELP_TOPIC, GOVAKIB_HELP_NAME); return 0;
        case GOVAKIB_PS_CANCEL: DestroyWindow(h); return 0;
        default: return 0;
      }
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

}  // extern "C"
