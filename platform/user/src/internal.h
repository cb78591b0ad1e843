// Shared pieces of the user layer (platform/user): per-window state of the standard controls, the
// parent notifications, colours and fonts the controls draw with, and the layer's start-up hooks.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <windows.h>
#include <win16/ui.h>

#include "core.h"

namespace win::user {

// State of the windows of one control class, by handle; made at WM_NCCREATE, freed at WM_NCDESTROY.
template <class T>
class StateMap {
 public:
  T* get(HWND hwnd) {
    auto it = m_states.find(hwnd);
    return it == m_states.end() ? nullptr : it->second.get();
  }
  T& make(HWND hwnd) {
    auto& p = m_states[hwnd];
    p = std::make_unique<T>();
    return *p;
  }
  void erase(HWND hwnd) { m_states.erase(hwnd); }
  void clear() { m_states.clear(); }

 private:
  std::map<HWND, std::unique_ptr<T>> m_states;
};

// WM_COMMAND to the control's parent (or to `to`): wParam the id, lParam the control and the code.
void notify_parent(HWND control, int code, HWND to = 0);

std::string window_text(HWND hwnd);
bool class_is(HWND hwnd, const char* name);  // the window's class name, without case

// A solid brush of a system colour, kept by the layer (never deleted by callers).
HBRUSH sys_brush(int color_index);
HBRUSH solid_brush(COLORREF color);
// WM_CTLCOLOR to the parent; the parent's brush, or the window brush when it gives none.
HBRUSH control_colors(HWND control, HDC hdc, int kind);

// The font a control was given with WM_SETFONT (0: the system font), selected into dc.
HFONT select_font(HDC hdc, HFONT font);
struct FontMetrics {
  int height = 16;      // tmHeight
  int ave_width = 7;    // tmAveCharWidth
  int ascent = 13;
  int external = 0;
};
FontMetrics font_metrics(HFONT font);
int text_width(HFONT font, const std::string& text);

// Drawing pieces of the Windows 3.1 look.
void fill(HDC hdc, const RECT& rc, COLORREF color);
void frame(HDC hdc, const RECT& rc, COLORREF color);
void hline(HDC hdc, int x0, int x1, int y, COLORREF color);
void vline(HDC hdc, int x, int y0, int y1, COLORREF color);
// A raised (or pressed) button face in rc, without the outer black frame.
void button_face(HDC hdc, const RECT& rc, bool pressed);
// A small push-button-like box with an arrow (scroll bars, combo boxes). dir: 0 up, 1 down, 2 left, 3 right.
void arrow_box(HDC hdc, const RECT& rc, int dir, bool pressed, bool enabled);
// Text with '&' prefixes, in the DC's font and colours.
void draw_label(HDC hdc, const std::string& text, RECT rc, UINT format);

// ---- Class registration (each control file) ----
void register_button_class();
void register_static_class();
void register_edit_class();
void register_listbox_class();
void register_combobox_class();
void register_scrollbar_class();
void register_dialog_class();
void register_mdi_classes();
void register_menu_classes();
void reset_controls();  // session end: forget per-window state

// ---- Modal loops ----
// Runs messages of the current task until done() says stop; returns false when WM_QUIT came (it is
// posted again for the outer loop). IsDialogMessage is applied for `dialog`.
bool modal_loop(HWND dialog, const std::function<bool()>& done);

bool is_dialog(HWND hwnd);  // a window made by the dialog manager (or one calling DefDlgProc)
// The modal dialog a window is, or is inside of; 0 when none.
HWND modal_dialog_of(HWND hwnd);
// The dialog keyboard (Tab, arrows, Enter, Esc, mnemonics); true when it took the message.
bool dialog_key(HWND dlg, MSG* m);
bool in_dialog_message();  // inside IsDialogMessage

// ---- Scroll bars shared by the control and the window bars ----
struct ScrollState {
  int min = 0;
  int max = 100;
  int pos = 0;
  bool shown = true;
  UINT disabled_arrows = 0;
  int pressed_part = -1;  // the part held down while tracking
  int track_pos = -1;     // thumb position while it is dragged
};
// Window scroll bar state (SB_HORZ/SB_VERT); made on first use.
ScrollState& window_scroll(HWND hwnd, int bar);
void paint_scroll_bar(HDC hdc, const RECT& rc, bool vertical, const ScrollState& s, bool enabled);
// Starts tracking the mouse on a scroll bar from a button-down at screen point pt; WM_HSCROLL or
// WM_VSCROLL go to `notify` (ctl is the control, 0 for window bars; bar is SB_CTL for a control).
void track_scroll_bar(HWND owner, HWND ctl, HWND notify, int bar, bool vertical, RECT screen_rc, POINT pt);

// ---- Menus ----
bool menu_def_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);
void paint_menu_bar(HWND hwnd, HDC hdc, const RECT& rc);
// A key while a menu is tracked goes to the menu; true when it took it.
bool menu_key(const MSG* m);

// ---- The Task List ("Switch To...", Ctrl+Esc) ----
void show_task_list();

// ---- The help program's window (WinHelp) ----
void install_help_window();

// ---- Message boxes as dialogs ----
void install_msgbox_dialogs();

// ---- Scripts ----
struct ScriptHooks;
bool take_dialog_script(std::function<void(HWND)>* out);
void record_dialog(const std::string& caption, int result);

}  // namespace win::user

namespace win::user {
// A list box that serves a combo box: its notifications go to the combo, and as a drop-down it
// closes on a click. Notification codes of the list to its combo beyond the LBN_ ones:
constexpr int kListCloseOk = 0x7F01;      // an item was chosen with the mouse or Enter
constexpr int kListCloseCancel = 0x7F02;  // clicked outside or Esc
void listbox_serve_combo(HWND list, HWND combo, bool dropdown);
// Adds the directory entries of LB_DIR / CB_DIR; returns the index of the last added, or LB_ERR.
int list_dir(HWND list, UINT attrs, const char* pattern, UINT add_message);
}  // namespace win::user
