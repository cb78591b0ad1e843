// OSKA's performance graph: the packet and collision rates of the whole repeater, one board or one
// port over the last two minutes, one request a second, one point per trace every two seconds.
#include <cstdio>
#include <cstring>

#include "faultbox.h"
#include "graph.h"
#include "graph_math.h"
#include "graph_parts.h"
#include "handylib.h"
#include "levelpoll.h"
#include "snmpif.h"
#include "status.h"
#include "title.h"
#include "widgets.h"

namespace oska {
namespace {

using namespace graph_record;

struct Level {
  WORD poll;        // the template polled
  int height;       // the window's height
  int dy;           // shift of the children from the graph's label down
  WORD help;
};
constexpr Level LEVELS[] = {{OSKA_T_GRAPH_DEVICE, 227, -16, 1622}, {OSKA_T_GRAPH_BOARD, 243, 0, 1626},
                            {OSKA_T_GRAPH_PORT, 256, 13, 1628}};
constexpr int WIDTH = 230;

// Reply layouts: the device group, then (board and port) the board name, then the packet counter
// and the two collision counters.
constexpr int DEVICE_COUNTERS = 36, BOARD_NAME = 36, BOARD_COUNTERS = 62;

int level_of(HWND h) { return static_cast<int>(GetWindowLong(h, GWL_STYLE) & 0xFFFF) % 3; }
const Level& level(HWND h) { return LEVELS[level_of(h)]; }

WORD gword(HWND h, int at) { return static_cast<WORD>(GetWindowWord(h, at)); }
void set_gword(HWND h, int at, WORD v) { SetWindowWord(h, at, v); }

// Runs `f` on the locked graph record; false without one.
template <class F>
bool with_record(HWND h, F f) {
  return with_graph_record(h, OSKA_GW_RECORD, f);
}

bool add_children(HWND h) {
  const int dy = level(h).dy;
  if (!CreateWindow(HT_GET(), "Time in Seconds", WS_CHILD, 68, 75 + dy, 120, 13, h, static_cast<HMENU>(OSKA_GC_TIME), g_instance,
                    nullptr))
    return false;
  if (!SHADOW_CREATE(g_instance, h, "Packets", OSKA_GC_PACKETS, 20, static_cast<int16_t>(197 + dy), 110, 17)) return false;
  if (!SHADOW_CREATE(g_instance, h, "Collisions", OSKA_GC_COLLISIONS, 20, static_cast<int16_t>(175 + dy), 110, 17)) return false;
  if (!CREATEPUSHBUTTON(h, "Help", 160, static_cast<int16_t>(176 + dy), OSKA_GC_HELP, BS_PUSHBUTTON)) return false;
  if (!CREATEPUSHBUTTON(h, "Cancel", 160, static_cast<int16_t>(197 + dy), OSKA_GC_CANCEL, BS_PUSHBUTTON)) return false;
  HWND graph = GRAPHCREATE(g_instance, h, 7000, 570, 100, 8, static_cast<int16_t>(89 + dy), 83, 215, OSKA_GC_GRAPH, 1, 3);
  if (!graph) return false;
  set_graph_axes(graph, [h](LONG index, const char* text) { OSKAGRAPHXLABEL(h, index, text); });
  return true;
}

// The name row (board and port level) and the port's label.
bool add_level_controls(HWND h) {
  if (level_of(h) == 0) return true;
  if (!CreateWindow(HT_GET(), "", WS_CHILD | WS_BORDER | 1, 6, 57, 208, 15, h, static_cast<HMENU>(OSKA_GC_NAME), g_instance,
                    nullptr))
    return false;
  if (!ICONBTN_CREATE(g_instance, h, "poptext", OSKA_GC_RENAME, 214, 57, 9, 15)) return false;
  if (level_of(h) == 1) return true;
  char text[16];
  std::snprintf(text, sizeof text, "Port %d", gword(h, OSKA_GW_PORT));
  return CreateWindow(HT_GET(), text, WS_CHILD, 5, 74, 206, 13, h, static_cast<HMENU>(OSKA_GC_PORT), g_instance, nullptr) != 0;
}

constexpr LevelPoll POLL{OSKA_GW_POLL, OSKA_GW_OUTSTANDING, OSKA_GW_ERROR};

void tick(HWND h) {
  const BYTE inst[2] = {static_cast<BYTE>(gword(h, OSKA_GW_BOARD)), static_cast<BYTE>(gword(h, OSKA_GW_PORT))};
  POLL.tick(h, level(h).poll, GetDlgItem(h, OSKA_GC_TITLE), inst);
}

// Hands a reply's counters to the traces.
void sample(HWND h, uint32_t packets, uint32_t collisions) {
  with_record(h, [&](BYTE* r) {
    if (netbytes::le16(r + FIRST)) restart_traces(r, 2);
    int16_t left = 0;
    for (int i = 0; i < 2; ++i) {
      const WORD kind = netbytes::le16(r + TRACES + TRACE_SIZE * i + KIND);
      if (kind != OSKA_TRACE_NO_PACKETS && kind != OSKA_TRACE_NO_COLLISIONS) ++left;
    }
    const uint32_t elapsed = netbytes::le32(r + CURRENT) - netbytes::le32(r + TIME_BASE);
    for (int16_t i = 0; i < 2; ++i) {
      BYTE* t = r + TRACES + TRACE_SIZE * i;
      const WORD kind = netbytes::le16(t + KIND);
      if (kind == OSKA_TRACE_NO_PACKETS || kind == OSKA_TRACE_NO_COLLISIONS) continue;
      const uint32_t counter = kind == OSKA_TRACE_PACKETS ? packets : collisions;
      OSKAGRAPHSAMPLE(counter - netbytes::le32(t + LAST), left, r, i, h, 1.0, elapsed);
      netbytes::put_le32(t + LAST, counter);
      --left;
    }
  });
}

void on_reply(HWND h, WORD id, const BYTE* values) {
  if (id != level(h).poll || !values) return;
  with_record(h, [](BYTE* r) { netbytes::put_le32(r + CURRENT, GetTickCount()); });
  const int counters = level_of(h) == 0 ? DEVICE_COUNTERS : BOARD_COUNTERS;
  if (level_of(h) != 0) {
    char name[OSKA_BOARD_NAME + 1] = {};
    std::memcpy(name, values + BOARD_NAME, OSKA_BOARD_NAME);
    UPDATEDLGITEMTEXT(h, OSKA_GC_NAME, name);
  }
  sample(h, netbytes::le32(values + counters), netbytes::le32(values + counters + 4) + netbytes::le32(values + counters + 8));
  POLL.answered(h);
}

// A trace menu's choice: the box's text, the trace's kind, and both traces start again.
void choose_trace(HWND h, WORD kind) {
  const bool packets = kind <= OSKA_TRACE_NO_PACKETS;
  const char* text = kind == OSKA_TRACE_PACKETS ? "Packets" : kind == OSKA_TRACE_COLLISIONS ? "Collisions" : "Nothing";
  SetWindowText(GetDlgItem(h, packets ? OSKA_GC_PACKETS : OSKA_GC_COLLISIONS), text);
  with_record(h, [&](BYTE* r) {
    netbytes::put_le16(r + TRACES + TRACE_SIZE * (packets ? 0 : 1) + KIND, kind);
    netbytes::put_le16(r + FIRST, 1);
  });
  HWND graph = GetDlgItem(h, OSKA_GC_GRAPH);
  GRAPHCLEARVALUES(graph, GRAPH_SERIES_BLUE);
  GRAPHCLEARVALUES(graph, GRAPH_SERIES_RED);
  InvalidateRect(graph, nullptr, TRUE);
}

void rename_board(HWND h) {
  oska::rename_board(h, OSKA_GC_NAME, OSKA_GC_TITLE, 21, OSKA_T_GRAPHBOARDNAME, static_cast<BYTE>(gword(h, OSKA_GW_BOARD)),
                     OSKA_TXT_GRAPH_CAPTION);
}

void command(HWND h, WORD id) {
  switch (id) {
    case OSKA_GC_PACKETS: POPDOWNMENU(g_instance, GetDlgItem(h, id), h, "OSKAPopPkts"); return;
    case OSKA_GC_COLLISIONS: POPDOWNMENU(g_instance, GetDlgItem(h, id), h, "OSKAPopErs"); return;
    case OSKA_TRACE_PACKETS: case OSKA_TRACE_NO_PACKETS: case OSKA_TRACE_COLLISIONS: case OSKA_TRACE_NO_COLLISIONS:
      choose_trace(h, id);
      return;
    case OSKA_GC_HELP: HELP(h, level(h).help, OSKA_HELP_NAME); return;
    case OSKA_GC_CANCEL: DestroyWindow(h); return;
    case OSKA_GC_RENAME: rename_board(h); return;
    default: return;
  }
}

void paint(HWND h, HDC dc) {
  const int dy = level(h).dy;
  const RECT blue{7, 200 + dy, 16, 208 + dy}, red{7, 178 + dy, 16, 186 + dy};
  HBRUSH b = CreateSolidBrush(RGB(0, 0, 255)), r = CreateSolidBrush(RGB(255, 0, 0));
  FillRect(dc, &blue, b);
  FillRect(dc, &red, r);
  DeleteObject(b);
  DeleteObject(r);
}

// Makes the window of a level with its children; 0 (after the box) when any is missing.
HWND open(HINSTANCE inst, HWND owner, int16_t x, int16_t y, int lvl, int board, int port, const DWORD* ip, LPCSTR community) {
  HWND h = CreateWindow(OSKA_GRAPH_CLASS, "OSKA Performance Graph", WS_POPUPWINDOW | WS_DLGFRAME | static_cast<DWORD>(lvl), x, y,
                        WIDTH, LEVELS[lvl].height, owner, 0, inst, nullptr);
  if (!h) return 0;
  set_gword(h, OSKA_GW_BOARD, static_cast<WORD>(board));
  set_gword(h, OSKA_GW_PORT, static_cast<WORD>(port));
  const bool made =
      gword(h, OSKA_GW_RECORD) &&
      TITLECREATENOLOC(inst, h, 0, 5, 1, OSKA_GC_TITLE, reinterpret_cast<const BYTE*>(ip), nullptr, community, "sysDescr") &&
      add_children(h) && add_level_controls(h);
  // The graph samples once a second, whatever the background interval.
  return start_level_window(h, made, 1);
}

}  // namespace
}  // namespace oska

using namespace oska;

extern "C" {

WIN_EXPORT HWND OSKAGRAPH_DEVICE(HINSTANCE inst, HWND owner, int16_t x, int16_t y, const DWORD* ip, LPCSTR community) {
  return open(inst, owner, x, y, 0, 0, 0, ip, community);
}

WIN_EXPORT HWND OSKAGRAPH_BOARD(HINSTANCE inst, HWND owner, int16_t x, int16_t y, int16_t board, const DWORD* ip,
                                LPCSTR community) {
  return open(inst, owner, x, y, 1, board, 0, ip, community);
}

WIN_EXPORT HWND OSKAGRAPH_PORT(HINSTANCE inst, HWND owner, int16_t x, int16_t y, int16_t board, int16_t port_index,
                               const DWORD* ip, LPCSTR community) {
  return open(inst, owner, x, y, 2, board, port_index + 1, ip, community);
}

WIN_EXPORT int16_t OSKAGRAPHXLABEL(HWND graph_window, LONG index, LPCSTR text) {
  return GRAPHADDXLABEL(GetDlgItem(graph_window, OSKA_GC_GRAPH), index, text);
}

WIN_EXPORT int16_t OSKAGRAPHSAMPLE(DWORD delta, int16_t left, BYTE* record, int16_t index, HWND window, double divisor,
                                   DWORD elapsed) {
  HWND graph = GetDlgItem(window, OSKA_GC_GRAPH);
  return trace_sample(delta, left, record, index, divisor, elapsed, [&](int16_t series, int32_t height, bool scroll, int16_t n) {
    GRAPHADDVALUE(graph, series, height, 2, scroll ? TRUE : FALSE, n);
  });
}

WIN_EXPORT LRESULT OSKAGRAPHWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (POLL.message(h, msg, wp, lp, level(h).poll, on_reply)) return 0;
  const auto id = static_cast<WORD>(wp);
  switch (msg) {
    case WM_CREATE: {
      set_gword(h, OSKA_GW_OUTSTANDING, 0);
      set_gword(h, OSKA_GW_ERROR, 0);
      set_gword(h, OSKA_GW_POLL, static_cast<WORD>(level(h).poll + 1));
      const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, graph_record::SIZE);
      set_gword(h, OSKA_GW_RECORD, block);
      with_record(h, [](BYTE* r) {
        netbytes::put_le16(r + FIRST, 1);
        netbytes::put_le16(r + TRACES + KIND, OSKA_TRACE_PACKETS);
        netbytes::put_le16(r + TRACES + SERIES, GRAPH_SERIES_BLUE);
        netbytes::put_le16(r + TRACES + TRACE_SIZE + KIND, OSKA_TRACE_COLLISIONS);
        netbytes::put_le16(r + TRACES + TRACE_SIZE + SERIES, GRAPH_SERIES_RED);
      });
      return 0;
    }
    case WM_TIMER:
      tick(h);
      return 0;
    case WM_COMMAND:
      if (HIWORD(lp) == 0) command(h, id);
      return 0;
    case WM_SHOWWINDOW:
      if (wp)
        for (int c : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, int{OSKA_GC_NAME}, int{OSKA_GC_PORT}, int{OSKA_GC_RENAME}})
          if (HWND child = GetDlgItem(h, c)) ShowWindow(child, SW_SHOWNA);
      break;
    case WM_PAINT: paint_window(h, paint); return 0;
    case WM_DESTROY:
      end_level_window(h);
      if (HGLOBAL block = gword(h, OSKA_GW_RECORD)) GlobalFree(block);
      set_gword(h, OSKA_GW_RECORD, 0);
      return 0;
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

}  // extern "C"
