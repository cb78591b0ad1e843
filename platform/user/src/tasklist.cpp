// The Task List of the system menu's "Switch To..." (and Ctrl+Esc): the visible top-level windows
// that no other window owns, by title; "Switch To" (Enter, a double click) restores and activates the
// chosen one, bringing the windows it owns in front with it; "End Task" asks it to close.
#include <algorithm>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "internal.h"

namespace win::user {

HWND create_dialog(HINSTANCE inst, const unsigned char* bytes, size_t size, HWND owner, DLGPROC proc, LPARAM param,
                   bool modal);
int run_modal(HWND dlg, HWND owner);

namespace {

constexpr WORD kList = 100;
constexpr WORD kEndTask = 101;

struct Choice {
  std::vector<HWND> windows;
  HWND chosen = 0;
};

std::vector<HWND> switchable_windows() {
  std::vector<HWND> out;
  for (HWND h : kernel().top_level) {
    Window* w = find_window(h);
    if (!w || w->owner || w->destroying || !(w->style & WS_VISIBLE) || w->text.empty()) continue;
    if (h == kernel().desktop) continue;
    out.push_back(h);
  }
  return out;
}

BOOL CALLBACK task_list_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  auto* c = reinterpret_cast<Choice*>(GetWindowPtr(dlg, DWL_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      c = reinterpret_cast<Choice*>(lp);
      SetWindowPtr(dlg, DWL_USER, lp);
      HWND list = GetDlgItem(dlg, kList);
      for (HWND h : c->windows) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(window_text(h).c_str()));
      SendMessage(list, LB_SETCURSEL, 0, 0);
      SetFocus(list);
      return FALSE;
    }
    case WM_COMMAND: {
      const int sel = static_cast<int>(SendDlgItemMessage(dlg, kList, LB_GETCURSEL, 0, 0));
      const HWND target = c && sel >= 0 && static_cast<size_t>(sel) < c->windows.size() ? c->windows[sel] : 0;
      if (wp == IDOK || (wp == kList && HIWORD(lp) == LBN_DBLCLK)) {
        if (c) c->chosen = target;
        EndDialog(dlg, IDOK);
      } else if (wp == kEndTask) {
        if (target && IsWindow(target)) PostMessage(target, WM_CLOSE, 0, 0);
        EndDialog(dlg, kEndTask);
      } else if (wp == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

DialogItem item(const char* cls, const char* text, WORD id, int x, int y, int cx, int cy, DWORD style) {
  DialogItem i;
  i.class_name = cls;
  i.text.name = text;
  i.id = id;
  i.x = x;
  i.y = y;
  i.cx = cx;
  i.cy = cy;
  i.style = WS_CHILD | WS_VISIBLE | style;
  return i;
}

}  // namespace

void show_task_list() {
  Choice c;
  c.windows = switchable_windows();
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_ABSALIGN | WS_VISIBLE;
  t.caption = "Task List";
  t.cx = 180;
  t.cy = 106;
  const DWORD units = GetDialogBaseUnits();
  const int bx = std::max<int>(1, LOWORD(units)), by = std::max<int>(1, HIWORD(units));
  t.x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) * 4 / bx - t.cx) / 2);
  t.y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) * 8 / by - t.cy) / 2);
  t.items.push_back(item("listbox", "", kList, 6, 6, 168, 72,
                         WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | WS_GROUP));
  t.items.push_back(item("button", "&Switch To", IDOK, 6, 86, 52, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP));
  t.items.push_back(item("button", "&End Task", kEndTask, 64, 86, 52, 14, BS_PUSHBUTTON | WS_TABSTOP));
  t.items.push_back(item("button", "Cancel", IDCANCEL, 122, 86, 52, 14, BS_PUSHBUTTON | WS_TABSTOP));
  const std::vector<BYTE> bytes = build_dialog_template(t);
  HWND dlg = create_dialog(0, bytes.data(), bytes.size(), 0, task_list_proc, reinterpret_cast<LPARAM>(&c), true);
  if (!dlg || run_modal(dlg, 0) != IDOK || !c.chosen || !IsWindow(c.chosen)) return;
  ShowWindow(c.chosen, IsIconic(c.chosen) ? SW_RESTORE : SW_SHOW);
}

}  // namespace win::user
