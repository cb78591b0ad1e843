// The user layer's start and end in every session: it registers the standard classes as platform
// classes, joins DefWindowProc (non-client clicks on menu bars and scroll bars, the system menu), and
// keeps the test scripts of user_script.h.
#include <deque>

#include <win16/display.h>
#include <win16/session.h>
#include <win16/user_script.h>

#include "internal.h"

namespace win::user {

void reset_buttons();
void reset_statics();
void reset_edits();
void reset_listboxes();
void reset_combos();
void reset_scrollbars();
void reset_dialogs();
void reset_menus();
void reset_mdi();
void reset_brushes();
void reset_commdlg();
void forget_window_scroll(HWND hwnd);
void track_window_bar(HWND hwnd, int bar, POINT screen);

namespace {

// The queue is used up one script per dialog, while handler stays in place and answers when the
// queue is empty; records grows until it is cleared or the session ends.
struct Scripts {
  std::deque<DialogScript> dialogs;
  DialogScript handler;
  std::vector<DialogRecord> records;
};

// The object is built on the first call, so it exists however early another file's static
// initialiser asks for it.
Scripts& scripts() {
  static Scripts s;
  return s;
}

// Returns true only when the message is finished and *result is set; otherwise menu_def_proc has
// the last word.
bool user_def_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  switch (msg) {
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      if (wp == HTVSCROLL || wp == HTHSCROLL) {
        // The casts keep the sign of screen coordinates left of or above the origin: 0xFFF6
        // becomes -10, not 65526.
        POINT pt{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))};
        track_window_bar(hwnd, wp == HTVSCROLL ? SB_VERT : SB_HORZ, pt);
        *result = 0;
        return true;
      }
      break;
    case WM_NCDESTROY:
      // Breaks instead of returning, so menu_def_proc still sees the window's last message.
      forget_window_scroll(hwnd);
      break;
    case WM_SYSCOMMAND:
      // The low four bits of a system command belong to the system, so they are masked off before
      // comparing.
      if ((wp & 0xFFF0) == SC_TASKLIST) {
        show_task_list();
        *result = 0;
        return true;
      }
      break;
    default:
      break;
  }
  return menu_def_proc(hwnd, msg, wp, lp, result);
}

// Test pumps dispatch without IsDialogMessage or a menu's loop; key messages for a tracked menu
// or a modal dialog still reach them on their way through TranslateMessage.
void join_translate_message() {
  auto& hooks = kernel().hooks;
  // Captured by value, so the earlier hook still runs for messages that nothing here takes.
  auto previous = hooks.translate_message;
  hooks.translate_message = [previous](const MSG* m) -> BOOL {
    // A tracked menu comes first, so Escape closes the menu before a modal dialog can see the key.
    if (menu_key(m)) return TRUE;
    if (m && m->message == WM_KEYDOWN && m->wParam == VK_ESCAPE && GetKeyState(VK_CONTROL) < 0) {
      // Climbs from a child control to its top-level window. The command is posted, so it runs
      // from the message loop and not inside this hook; user_def_proc then opens the task list.
      HWND top = m->hwnd;
      while (GetWindowLong(top, GWL_STYLE) & WS_CHILD) top = GetParent(top);
      if (top) PostMessage(top, WM_SYSCOMMAND, SC_TASKLIST, 0);
      return TRUE;
    }
    if (m && !in_dialog_message() && (m->message == WM_KEYDOWN || m->message == WM_CHAR || m->message == WM_SYSCHAR))
      if (HWND dlg = modal_dialog_of(m->hwnd)) {
        // The message is const here, so dialog_key gets a copy.
        MSG copy = *m;
        if (dialog_key(dlg, &copy)) return TRUE;
      }
    return previous ? previous(m) : FALSE;
  };
}

void on_session_start() {
  join_translate_message();
  register_button_class();
  register_static_class();
  register_edit_class();
  register_listbox_class();
  register_combobox_class();
  register_scrollbar_class();
  register_dialog_class();
  register_mdi_classes();
  register_menu_classes();
  display::add_def_window_proc(user_def_proc);
  display::set_menu_bar_painter(paint_menu_bar);
  install_msgbox_dialogs();
  install_help_window();
}

void on_session_end() {
  reset_buttons();
  reset_statics();
  reset_edits();
  reset_listboxes();
  reset_combos();
  reset_scrollbars();
  reset_dialogs();
  reset_menus();
  reset_mdi();
  reset_commdlg();
  reset_brushes();
  // Drops leftover scripts, the handler and the records, so the next session starts with none.
  scripts() = Scripts{};
}

struct Registration {
  // Runs during static initialisation through g_registration, which puts both functions in place
  // without a call from elsewhere.
  Registration() { session_add_hooks(on_session_start, on_session_end); }
};
const Registration g_registration;

LRESULT CALLBACK dialog_class_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefDlgProc(hwnd, msg, wp, lp); }

}  // namespace

void register_dialog_class() {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS | CS_SAVEBITS;
  wc.lpfnWndProc = dialog_class_proc;
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  // Class brushes given as a colour index need the +1, as index 0 would otherwise read as no
  // brush.
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "#32770";
  register_system_class(&wc);
}

// With two queued scripts and a handler, the first two calls take the scripts and the third copies
// the handler. On false, *out is left alone.
bool take_dialog_script(std::function<void(HWND)>* out) {
  Scripts& s = scripts();
  if (!s.dialogs.empty()) {
    *out = std::move(s.dialogs.front());
    s.dialogs.pop_front();
    return true;
  }
  if (s.handler) {
    *out = s.handler;
    return true;
  }
  return false;
}

void record_dialog(const std::string& caption, int result) { scripts().records.push_back(DialogRecord{caption, result}); }

}  // namespace win::user

namespace win {

void dialog_push_script(DialogScript script) { user::scripts().dialogs.push_back(std::move(script)); }
void dialog_set_handler(DialogScript handler) { user::scripts().handler = std::move(handler); }
// The records stay; dialog_records_clear drops those.
void dialog_scripts_clear() {
  user::scripts().dialogs.clear();
  user::scripts().handler = nullptr;
}
std::vector<DialogRecord> dialog_records() { return user::scripts().records; }
void dialog_records_clear() { user::scripts().records.clear(); }

}  // namespace win
