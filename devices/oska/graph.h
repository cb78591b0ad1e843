// OSKA's performance graph window: its class, words, children, trace kinds and openers, and the two
// routines the bridge module's graphs share (the x-axis label and the trace sample).
#pragma once

#include <cstdint>

#include <windows.h>

inline constexpr char OSKA_GRAPH_CLASS[] = "OSKAPGraph";

// The graph window's words (12 extra bytes).
enum : int {
  OSKA_GW_RECORD = 0,       // the graph record's global block
  OSKA_GW_POLL = 2,         // the template being polled, above it when idle
  OSKA_GW_OUTSTANDING = 4,  // requests sent and not yet answered
  OSKA_GW_PORT = 6,         // the port (1-based; port level)
  OSKA_GW_BOARD = 8,        // the board (board and port level)
  OSKA_GW_ERROR = 10,       // an error box was shown since the last good reply
  OSKA_GRAPH_EXTRA = 12,
};

// Children of the graph window.
enum : int {
  OSKA_GC_TITLE = 1,
  OSKA_GC_TIME = 2,
  OSKA_GC_PACKETS = 3,
  OSKA_GC_COLLISIONS = 4,
  OSKA_GC_HELP = 5,
  OSKA_GC_CANCEL = 6,
  OSKA_GC_GRAPH = 7,
  OSKA_GC_NAME = 302,
  OSKA_GC_PORT = 303,
  OSKA_GC_RENAME = 305,
};

// Trace kinds: the commands of the traces' menus.
enum : WORD {
  OSKA_TRACE_PACKETS = 501,
  OSKA_TRACE_NO_PACKETS = 504,
  OSKA_TRACE_COLLISIONS = 552,
  OSKA_TRACE_NO_COLLISIONS = 558,
};

enum : WORD {
  OSKA_T_GRAPH_PORT = 1680,
  OSKA_T_GRAPH_BOARD = 1681,
  OSKA_T_GRAPH_DEVICE = 1682,
  OSKA_T_GRAPHBOARDNAME = 1643,
  OSKA_TXT_GRAPH_CAPTION = 1170,
};

extern "C" {
WIN_EXPORT HWND OSKAGRAPH_DEVICE(HINSTANCE inst, HWND owner, int16_t x, int16_t y, const DWORD* ip, LPCSTR community);
WIN_EXPORT HWND OSKAGRAPH_BOARD(HINSTANCE inst, HWND owner, int16_t x, int16_t y, int16_t board, const DWORD* ip,
                                LPCSTR community);
WIN_EXPORT HWND OSKAGRAPH_PORT(HINSTANCE inst, HWND owner, int16_t x, int16_t y, int16_t board, int16_t port_index,
                               const DWORD* ip, LPCSTR community);
WIN_EXPORT LRESULT OSKAGRAPHWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp);
// Adds an x label to the graph (child 7) of a graph window.
WIN_EXPORT int16_t OSKAGRAPHXLABEL(HWND graph_window, LONG index, LPCSTR text);
// One trace's part of a sample on the graph of `window` (see trace_sample in graph_math.h).
WIN_EXPORT int16_t OSKAGRAPHSAMPLE(DWORD delta, int16_t left, BYTE* record, int16_t index, HWND window, double divisor,
                                   DWORD elapsed);
}
