// Drag and drop between MIB windows: up to 30 drag-capable windows, one drag state for the library.
// The dragged object travels by the clipboard; the messages only say who drops on whom.
#include <cstdlib>

#include "text.h"

namespace {

// Adds dragging to ordinary controls by subclassing them and keeping each one's old window
// procedure in a fixed table. Mouse moves take one shared state from idle through armed to
// dragging, and a button release ends it. Messages not consumed by the drag go on to the kept
// procedure, so the control goes on working as before. The source's parent is told of the start
// and of the drop, the target only of the drop.
constexpr int TABLE_SIZE = 30;
constexpr int DRAG_DISTANCE = 5;

struct Entry {
  HWND window = 0;
  WNDPROC kept = nullptr;
};

enum class Drag { Idle, Armed, Dragging };

Entry g_table[TABLE_SIZE];
Drag g_state = Drag::Idle;
HWND g_window = 0;  // the armed or dragged window
POINT g_from{};

Entry* entry_of(HWND hwnd) {
  for (Entry& e : g_table)
    if (e.window == hwnd) return &e;
  return nullptr;
}

void show_drag_cursor() {
  if (HCURSOR c = LoadCursor(win_module_instance, "MouseDandD")) SetCursor(c);
}

}  // namespace

void oidtools::drag_reset() {
  for (Entry& e : g_table) e = Entry{};
  g_state = Drag::Idle;
  g_window = 0;
}

extern "C" {

HWND CREATEDRAGDROPWINDOW(LPCSTR cls, LPCSTR title, DWORD style, int x, int y, int cx, int cy, HWND parent, HMENU id,
                          HINSTANCE instance, void* param) {
  HWND hwnd = CreateWindow(cls, title, style, x, y, cx, cy, parent, id, instance, param);
  if (!hwnd) return 0;
  // Entries of windows that no longer exist are reused. With 30 live windows no entry is found,
  // and the new window is returned without drag support.
  for (Entry& e : g_table)
    if (!e.window || !IsWindow(e.window)) {
      e.window = hwnd;
      e.kept = SubclassWindow(hwnd, DRAGDROPWINDPROC);
      break;
    }
  return hwnd;
}

LRESULT DRAGDROPWINDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Entry* e = entry_of(hwnd);
  if (!e) return DefWindowProc(hwnd, msg, wp, lp);
  const WNDPROC kept = e->kept;
  // Under capture the pointer can be left of or above the window, so both words are sign-extended:
  // 0xFFFE is -2, not 65534.
  const POINT at{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))};
  switch (msg) {
    case WM_MOUSEMOVE:
      if (wp != MK_LBUTTON) {
        if (g_state == Drag::Armed) g_state = Drag::Idle;
        break;
      }
      if (g_state == Drag::Idle) {
        g_state = Drag::Armed;
        g_window = hwnd;
        g_from = at;
        break;
      }
      // Either axis is enough: from (10, 10) a move to (14, 13) stays armed, one to (15, 10)
      // starts the drag.
      if (g_state == Drag::Armed && g_window == hwnd &&
          (std::abs(at.x - g_from.x) >= DRAG_DISTANCE || std::abs(at.y - g_from.y) >= DRAG_DISTANCE)) {
        SendMessage(hwnd, WM_LBUTTONUP, 0, lp);  // ends the window's own click; the state goes idle
        SendMessage(GetParent(hwnd), OIDTOOLS_DRAG_START, static_cast<WPARAM>(GetDlgCtrlID(hwnd)),
                    static_cast<LPARAM>(hwnd));
        // Captured only after the simulated button release, since a control may give up the
        // capture when it handles that message.
        SetCapture(hwnd);
        show_drag_cursor();
        g_state = Drag::Dragging;
        g_window = hwnd;
        return 0;
      }
      if (g_state == Drag::Dragging && g_window == hwnd) {
        show_drag_cursor();
        return 0;
      }
      break;
    case WM_LBUTTONUP:
      if (g_state == Drag::Dragging && g_window == hwnd) {
        // The drag is over before the calls below, which can bring further messages into this
        // procedure.
        g_state = Drag::Idle;
        g_window = 0;
        ReleaseCapture();
        POINT screen = at;
        ClientToScreen(hwnd, &screen);
        const HWND target = WindowFromPoint(screen);
        const HWND parent = GetParent(hwnd);
        if (target && target != hwnd && target != parent) {
          // Sent, not posted, so the parent has finished handling the drop before the target takes
          // its posted message from the queue.
          SendMessage(parent, OIDTOOLS_DRAG_DROPPED, static_cast<WPARAM>(GetDlgCtrlID(hwnd)),
                      static_cast<LPARAM>(target));
          PostMessage(target, OIDTOOLS_DROP_TARGET, 0, 0);
        }
        return 0;
      }
      if (g_window == hwnd) g_state = Drag::Idle;
      break;
    case WM_DESTROY: {
      if (g_window == hwnd) g_state = Drag::Idle, g_window = 0;
      const LRESULT r = CallWindowProc(kept, hwnd, msg, wp, lp);
      // Looked up again, because the kept procedure may have changed the table in the meantime.
      if ((e = entry_of(hwnd))) *e = Entry{};
      return r;
    }
    default: break;
  }
  return CallWindowProc(kept, hwnd, msg, wp, lp);
}

}  // extern "C"
