// Dialogs: creation from templates (DialogBox, CreateDialog and their Param and Indirect forms,
// also with another module's template), dialog units from the dialog font, the modal loop with its
// scripted answers for tests, DefDlgProc, the default push button, and the dialog keyboard of
// IsDialogMessage (Enter, Esc, Tab, Shift+Tab, arrows within groups, mnemonics).
#include <algorithm>
#include <cctype>
#include <vector>

#include "dialog_template.h"
#include "internal.h"

namespace win::user {
namespace {

// One per dialog window, made by def_dlg_proc on WM_NCCREATE and erased on WM_NCDESTROY. Any
// message sent to the dialog or its controls may end in that erasure, so code fetches the pointer
// again through dialog_of after such calls.
struct DialogState {
  DLGPROC proc = nullptr;
  HFONT font = 0;
  bool own_font = false;
  int base_x = 8;   // pixels per 4 horizontal dialog units
  int base_y = 16;  // pixels per 8 vertical dialog units
  bool modal = false;
  // Set by end_dialog while the window still exists; for a modal dialog it is the signal on which
  // run_modal leaves its loop.
  bool ended = false;
  int result = 0;
  WORD def_id = IDOK;
  // Stored when the dialog is deactivated or moves the focus itself, and used to put the focus
  // back on WM_SETFOCUS and WM_ACTIVATE.
  HWND last_focus = 0;
  std::string caption;
};

StateMap<DialogState>& states() {
  static StateMap<DialogState> s;
  return s;
}

// What DefDlgProc takes for the dialog it is creating (the window exists before CreateWindow returns).
struct Creating {
  DLGPROC proc = nullptr;
  HFONT font = 0;
  bool own_font = false;
  int base_x = 8;
  int base_y = 16;
};
// Non-null only between create_dialog's call of CreateWindowEx and the WM_NCCREATE that picks it
// up. It points at a local of create_dialog, so it must not outlive that call.
Creating*& creating() {
  static Creating* c = nullptr;
  return c;
}

DialogState* dialog_of(HWND hwnd) { return states().get(hwnd); }

// Asks the control by message instead of comparing class names, so a custom control that answers
// with these codes counts as a push button too.
bool is_push(HWND ctl) {
  const LRESULT code = SendMessage(ctl, WM_GETDLGCODE, 0, 0);
  return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// Controls of a dialog in tab order (the z-order, which the dialog keeps as template order).
std::vector<HWND> controls_of(HWND dlg) {
  std::vector<HWND> v;
  for (HWND h = GetWindow(dlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) v.push_back(h);
  return v;
}

bool usable(HWND h) { return IsWindowVisible(h) && IsWindowEnabled(h); }
DWORD style_of(HWND h) { return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)); }

// The push button that shows as default follows the focus: a focused push button is the default;
// otherwise the dialog's default id is.
void update_default(HWND dlg, HWND focus) {
  DialogState* d = dialog_of(dlg);
  if (!d) return;
  HWND want = (focus && IsChild(dlg, focus) && is_push(focus)) ? focus : GetDlgItem(dlg, d->def_id);
  for (HWND h : controls_of(dlg)) {
    if (!is_push(h)) continue;
    // The low four bits of a button's style hold its type.
    const DWORD kind = style_of(h) & 0x0F;
    const bool is_def = kind == BS_DEFPUSHBUTTON;
    // Only buttons whose look is wrong get the message, which avoids needless repainting when the
    // focus moves between other controls.
    if ((h == want) != is_def) SendMessage(h, BM_SETSTYLE, h == want ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
  }
}

// The dialog's way of moving the focus: it also keeps the default button and last_focus in step,
// which a bare SetFocus would not do. The state is looked up last because the focus messages can
// run application code that destroys the dialog.
void focus_control(HWND dlg, HWND ctl, bool select_all) {
  if (!ctl) return;
  SetFocus(ctl);
  if (select_all && (SendMessage(ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
    SendMessage(ctl, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
  update_default(dlg, ctl);
  if (DialogState* d = dialog_of(dlg)) d->last_focus = ctl;
}

// The control of the dialog that holds the focus (a combo's edit counts as its combo).
HWND focus_in(HWND dlg) {
  // Climbs from the focused window until its parent is the dialog, so the result is a direct child
  // and can be found in controls_of. Gives 0 when the focus is outside the dialog.
  HWND f = GetFocus();
  while (f && GetParent(f) != dlg && IsChild(dlg, f)) f = GetParent(f);
  return f && IsChild(dlg, f) ? f : 0;
}

// A click from the keyboard, as the space bar gives it.
void press(HWND ctl) {
  SendMessage(ctl, WM_KEYDOWN, VK_SPACE, 0);
  SendMessage(ctl, WM_KEYUP, VK_SPACE, 0);
}

// When no control has this id the command is still sent, with a zero handle, so Enter can deliver
// IDOK in a dialog without an OK button. A disabled control only beeps.
void command(HWND dlg, WORD id) {
  HWND ctl = GetDlgItem(dlg, id);
  if (ctl && !IsWindowEnabled(ctl)) {
    MessageBeep(0);
    return;
  }
  SendMessage(dlg, WM_COMMAND, id, MAKELPARAM(ctl, BN_CLICKED));
}

// "&&" stands for a literal ampersand and is skipped as a pair: "Save && E&xit" gives 'X'. An
// ampersand at the very end marks nothing, and 0 means there is no mnemonic.
char mnemonic_of(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '&') {
      if (text[i + 1] == '&') {
        ++i;
        continue;
      }
      return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    }
  return 0;
}

// Alt+letter, or a letter where the focus takes no characters: the control with that '&' letter.
bool do_mnemonic(HWND dlg, char ch) {
  const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const std::vector<HWND> all = controls_of(dlg);
  for (size_t i = 0; i < all.size(); ++i) {
    HWND h = all[i];
    if (!IsWindowVisible(h)) continue;
    const LRESULT code = SendMessage(h, WM_GETDLGCODE, 0, 0);
    if (!(code & (DLGC_STATIC | DLGC_BUTTON))) continue;
    // A static with SS_NOPREFIX shows its ampersands as plain text, so they name no letter.
    if ((code & DLGC_STATIC) && (style_of(h) & SS_NOPREFIX) && class_is(h, "static")) continue;
    if (mnemonic_of(window_text(h)) != up) continue;
    if (code & DLGC_STATIC) {
      // A label gives the focus to the next control that takes it.
      for (size_t j = i + 1; j < all.size(); ++j)
        if (usable(all[j]) && !(SendMessage(all[j], WM_GETDLGCODE, 0, 0) & DLGC_STATIC)) {
          focus_control(dlg, all[j], true);
          return true;
        }
      return true;
    }
    if (!IsWindowEnabled(h)) return true;
    if (is_push(h)) {
      // A push button sends its command without taking the focus, while other buttons, such as
      // check boxes, take the focus and are then clicked through the space bar.
      command(dlg, static_cast<WORD>(GetDlgCtrlID(h)));
    } else {
      focus_control(dlg, h, false);
      press(h);
    }
    return true;
  }
  return false;
}

BOOL call_dlgproc(DialogState* d, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (!d || !d->proc) return FALSE;
  return d->proc(hwnd, msg, wp, lp);
}

// Messages whose dialog-procedure return value is the result itself.
bool returns_value(UINT msg) {
  // For these messages def_dlg_proc passes the value straight back; for others the procedure only
  // says whether it handled the message, and the result comes from DWL_MSGRESULT.
  return msg == WM_CTLCOLOR || msg == WM_COMPAREITEM || msg == WM_VKEYTOITEM || msg == WM_CHARTOITEM ||
         msg == WM_QUERYDRAGICON || msg == WM_INITDIALOG;
}

// Base units of a dialog font (the system font when 0): the average width of the alphabet, and the
// height.
void base_units(HFONT font, int* bx, int* by) {
  *bx = 8;
  *by = 16;
  // Without a DC the caller keeps 8 by 16, set just above.
  HDC dc = GetDC(0);
  if (!dc) return;
  HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // The extent covers 52 letters; dividing by 26 gives twice the average width, and adding 1
  // before halving rounds it. An extent of 390 gives 15, then (15 + 1) / 2 = 8.
  const int cx = LOWORD(GetTextExtent(dc, kAlphabet, 52));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(0, dc);
  *bx = (cx / 26 + 1) / 2;
  *by = tm.tmHeight;
}

}  // namespace

bool is_dialog(HWND hwnd) { return dialog_of(hwnd) != nullptr; }

// Climbs only while the window is a child. For a popup GetParent would give the owner, and a
// dialog that merely owns the window must not be found. Ended dialogs are passed over.
HWND modal_dialog_of(HWND hwnd) {
  for (HWND h = hwnd; h; h = (GetWindowLong(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : 0)
    if (DialogState* d = dialog_of(h); d && d->modal && !d->ended) return h;
  return 0;
}

namespace {
// A counter and not a flag, because handling a key can run a nested modal loop that enters
// IsDialogMessage again.
int g_dialog_message_depth = 0;
}  // namespace

bool in_dialog_message() { return g_dialog_message_depth > 0; }

// Builds a dialog from template bytes; 0 when the template or a control cannot be made.
HWND create_dialog(HINSTANCE inst, const unsigned char* bytes, size_t size, HWND owner, DLGPROC proc, LPARAM param,
                   bool modal) {
  std::optional<DialogTemplate> t = parse_dialog_template(bytes, size);
  if (!t) return 0;
  Creating c;
  c.proc = proc;
  // The font is made before the window because the base units, and through them every size and
  // position below, depend on it.
  if ((t->style & DS_SETFONT) && !t->face.empty()) {
    HDC dc = GetDC(0);
    const int dpi = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseDC(0, dc);
    // A negative height asks for character height without internal leading. Adding 36 before
    // dividing by 72 rounds: 8 points at 96 dpi is (768 + 36) / 72 = 11 pixels.
    c.font = CreateFont(-((t->point_size * dpi + 36) / 72), 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                        VARIABLE_PITCH | FF_SWISS, t->face.c_str());
    // Marks the font for deletion with the dialog on WM_NCDESTROY.
    c.own_font = c.font != 0;
  }
  base_units(c.font, &c.base_x, &c.base_y);
  // With a base width of 8, 10 horizontal units become 20 pixels; the division truncates.
  auto px = [&](int x) { return x * c.base_x / 4; };
  auto py = [&](int y) { return y * c.base_y / 8; };

  HMENU menu = 0;
  if (!t->menu.empty()) menu = LoadMenu(inst, t->menu.id ? MAKEINTRESOURCE(t->menu.id) : t->menu.name.c_str());
  // The window starts hidden whatever the template says, so the user does not see controls being
  // added or changed by WM_INITDIALOG.
  const DWORD style = t->style & ~static_cast<DWORD>(WS_VISIBLE);
  const DWORD exstyle = (t->style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
  // The template gives the size of the client area; the adjustment adds the border, caption and
  // menu around it, which makes r.left and r.top zero or negative.
  RECT r{0, 0, px(t->cx), py(t->cy)};
  AdjustWindowRectEx(&r, style, menu != 0, exstyle);
  POINT at{px(t->x), py(t->y)};
  // Template positions count from the owner's client area unless DS_ABSALIGN makes them screen
  // positions. A child dialog stays in its parent's coordinates.
  if (owner && !(t->style & DS_ABSALIGN) && !(style & WS_CHILD)) ClientToScreen(owner, &at);
  int x = at.x + r.left, y = at.y + r.top;
  const int cx = r.right - r.left, cy = r.bottom - r.top;
  if (!(style & WS_CHILD)) {
    // Keeps a top-level dialog on the screen: 200 pixels wide at x = 500 on a 640-pixel screen, it
    // moves to 440. One larger than the screen starts at 0.
    x = std::clamp(x, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - cx));
    y = std::clamp(y, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - cy));
  }
  std::string class_name = "#32770";
  // A class given by number is passed in the "#number" form, which names an atom.
  if (t->class_name.id) class_name = "#" + std::to_string(t->class_name.id);
  else if (!t->class_name.name.empty()) class_name = t->class_name.name;

  // Saved and put back because this call may run inside the creation of another dialog.
  Creating* outer = creating();
  creating() = &c;
  HWND dlg = CreateWindowEx(exstyle, class_name.c_str(), t->caption.c_str(), style, x, y, cx, cy, owner, menu, inst,
                            nullptr);
  creating() = outer;
  DialogState* d = dlg ? dialog_of(dlg) : nullptr;
  // A window without state is one whose class never passed WM_NCCREATE to def_dlg_proc; it cannot
  // work as a dialog and is destroyed.
  if (!d) {
    // Destroying a window takes its menu along, so the menu is freed by hand only when no window
    // was made.
    if (dlg) DestroyWindow(dlg);
    else if (menu) DestroyMenu(menu);
    if (c.own_font) DeleteObject(c.font);
    return 0;
  }
  d->modal = modal;
  d->caption = t->caption;
  if (c.font) SendMessage(dlg, WM_SETFONT, c.font, FALSE);

  HWND first_tab = 0;
  WORD def_id = 0;
  for (const DialogItem& item : t->items) {
    std::string text = item.text.name;
    LPCSTR name = text.c_str();
    // A numeric text is passed as a resource id and not as a string, as an icon control needs to
    // find its icon.
    if (item.text.id) name = MAKEINTRESOURCE(item.text.id);
    void* extra = item.extra.empty() ? nullptr : const_cast<BYTE*>(item.extra.data());
    HWND ctl = CreateWindowEx(0, item.class_name.c_str(), name, item.style | WS_CHILD, px(item.x), py(item.y),
                              px(item.cx), py(item.cy), dlg, item.id, inst, extra);
    // Creating a control notifies the dialog procedure, which may already have destroyed the
    // dialog.
    if (!IsWindow(dlg)) return 0;
    if (!ctl) {
      DestroyWindow(dlg);
      return 0;
    }
    // Controls keep template order in the z-order: it is the tab order.
    SetWindowPos(ctl, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (c.font) SendMessage(ctl, WM_SETFONT, c.font, FALSE);
    // Judged by the template's style bits, since IsWindowVisible is false for controls of a dialog
    // that is still hidden.
    if (!first_tab && (item.style & WS_TABSTOP) && !(item.style & WS_DISABLED)) first_tab = ctl;
    if (!def_id && lstrcmpi(item.class_name.c_str(), "button") == 0 && (item.style & 0x0F) == BS_DEFPUSHBUTTON)
      def_id = item.id;
  }
  // The messages sent while the controls were made may have removed the state, so the old pointer
  // cannot be used.
  if (!(d = dialog_of(dlg))) return 0;
  d->def_id = def_id ? def_id : IDOK;
  if (!first_tab)
    for (HWND h : controls_of(dlg))
      if (usable(h) && !(SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_STATIC)) {
        first_tab = h;
        break;
      }
  // The procedure gets the proposed focus control in wParam. A true result accepts it; FALSE says
  // the procedure has set the focus itself, and then only the default button is brought into line.
  const LRESULT set_focus = SendMessage(dlg, WM_INITDIALOG, first_tab, param);
  if (!IsWindow(dlg) || !(d = dialog_of(dlg))) return IsWindow(dlg) ? dlg : 0;
  if (set_focus && first_tab && IsWindow(first_tab)) focus_control(dlg, first_tab, true);
  else update_default(dlg, focus_in(dlg));
  // A procedure that called EndDialog during WM_INITDIALOG never gets its window shown.
  if ((t->style & WS_VISIBLE) && !d->ended) ShowWindow(dlg, SW_SHOWNORMAL);
  return dlg;
}

// Runs a dialog already built by create_dialog until end_dialog marks it ended, then destroys it.
// Returns the EndDialog result, or -1 when the dialog has no state, for example because it was
// destroyed from outside.
int run_modal(HWND dlg, HWND owner) {
  DialogState* d = dialog_of(dlg);
  if (!d) return -1;
  // Remembered so that an owner which was disabled beforehand, perhaps by another modal dialog,
  // stays disabled afterwards.
  const bool owner_was_enabled = owner && IsWindowEnabled(owner);
  if (owner_was_enabled) EnableWindow(owner, FALSE);
  if (!d->ended) {
    ShowWindow(dlg, SW_SHOWNORMAL);
    UpdateWindow(dlg);
  }
  std::function<void(HWND)> script;
  // The script runs before any message is read. If it ends the dialog, the loop's first test is
  // already true and no input is waited for.
  if ((d = dialog_of(dlg)) && !d->ended && take_dialog_script(&script) && script) script(dlg);
  modal_loop(dlg, [dlg] {
    // Looked up by handle on every test, because the state disappears if the window is destroyed
    // during a message.
    DialogState* s = dialog_of(dlg);
    return !s || s->ended;
  });
  // The result and caption are copied now: DestroyWindow below erases the state that holds them.
  d = dialog_of(dlg);
  const int result = d ? d->result : -1;
  const std::string caption = d ? d->caption : std::string();
  // The owner must be enabled before the dialog is hidden; otherwise it could not take the
  // activation and another application's window might come forward.
  if (owner_was_enabled && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(dlg)) {
    // Activation goes back to the owner before the dialog goes.
    ShowWindow(dlg, SW_HIDE);
    if (owner && IsWindow(owner)) SetActiveWindow(owner);
    DestroyWindow(dlg);
  }
  record_dialog(caption, result);
  return result;
}

namespace {

// The bytes point into the loaded resource and are not copied; the outputs are set only on
// success.
bool template_bytes(HINSTANCE inst, LPCSTR name, const unsigned char** bytes, size_t* size) {
  HRSRC r = FindResource(inst, name, RT_DIALOG);
  if (!r) return false;
  HGLOBAL g = LoadResource(inst, r);
  const void* p = g ? LockResource(g) : nullptr;
  if (!p) return false;
  *bytes = static_cast<const unsigned char*>(p);
  *size = SizeofResource(inst, r);
  return true;
}

int dialog_box(HINSTANCE inst, const unsigned char* bytes, size_t size, HWND owner, DLGPROC proc, LPARAM param) {
  // A stale owner handle is treated as no owner instead of making the call fail.
  if (owner && !IsWindow(owner)) owner = 0;
  HWND dlg = create_dialog(inst, bytes, size, owner, proc, param, true);
  if (!dlg) return -1;
  return run_modal(dlg, owner);
}

}  // namespace

// Takes each message in three stages: state is attached on WM_NCCREATE, the dialog procedure sees
// every later message first, and what it leaves unhandled gets the dialog defaults or
// DefWindowProc.
LRESULT def_dlg_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  DialogState* d = dialog_of(hwnd);
  if (msg == WM_NCCREATE && !d) {
    DialogState& st = states().make(hwnd);
    if (Creating* c = creating()) {
      st.proc = c->proc;
      st.font = c->font;
      st.own_font = c->own_font;
      st.base_x = c->base_x;
      st.base_y = c->base_y;
      creating() = nullptr;  // only the dialog itself, not windows it makes while being created
    } else {
      // A dialog-class window made directly with CreateWindow has no pending record; it works
      // without a dialog procedure, with the system font's units.
      base_units(0, &st.base_x, &st.base_y);
    }
    d = &st;
    // The procedure is mirrored in the window's extra bytes only if its class reserved enough of
    // them, so each access to DWL_DLGPROC and DWL_MSGRESULT is guarded by this test.
    if (GetClassWord(hwnd, GCW_CBWNDEXTRA) >= DLGWINDOWEXTRA)
      SetWindowPtr(hwnd, DWL_DLGPROC, reinterpret_cast<LRESULT>(st.proc));
  }
  if (d && msg != WM_NCCREATE) {
    // The dialog procedure may have been replaced through DWL_DLGPROC.
    if (GetClassWord(hwnd, GCW_CBWNDEXTRA) >= DLGWINDOWEXTRA) {
      auto p = reinterpret_cast<DLGPROC>(GetWindowPtr(hwnd, DWL_DLGPROC));
      if (p != d->proc) d->proc = p;
    }
    // Cleared first so that a procedure which handles the message without setting a result returns
    // 0 and not the value of an earlier message.
    if (GetClassWord(hwnd, GCW_CBWNDEXTRA) >= DLGWINDOWEXTRA) SetWindowLong(hwnd, DWL_MSGRESULT, 0);
    const BOOL handled = call_dlgproc(d, hwnd, msg, wp, lp);
    // The procedure may have destroyed the window; the state is then gone and no default handling
    // may follow.
    if (!(d = dialog_of(hwnd))) return handled;
    // WM_INITDIALOG returns even FALSE from here, since create_dialog reads it as the answer about
    // the focus.
    if (returns_value(msg) && (handled || msg == WM_INITDIALOG)) return handled;
    if (handled) {
      if (GetClassWord(hwnd, GCW_CBWNDEXTRA) >= DLGWINDOWEXTRA) return GetWindowLong(hwnd, DWL_MSGRESULT);
      return TRUE;
    }
  }
  switch (msg) {
    case WM_ERASEBKGND: {
      HDC dc = static_cast<HDC>(wp);
      // The dialog sends itself WM_CTLCOLOR so that its own procedure can choose the background
      // brush.
      HBRUSH b = static_cast<HBRUSH>(SendMessage(hwnd, WM_CTLCOLOR, dc, MAKELPARAM(hwnd, CTLCOLOR_DLG)));
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect(dc, &rc, b ? b : sys_brush(COLOR_WINDOW));
      return 1;
    }
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(hwnd, IDCANCEL);
      if (cancel && !IsWindowEnabled(cancel)) {
        MessageBeep(0);
        return 0;
      }
      // Closing only asks: the window stays until the dialog procedure answers IDCANCEL by ending
      // or destroying it. The command is posted, so WM_CLOSE returns before it is handled.
      PostMessage(hwnd, WM_COMMAND, IDCANCEL, MAKELPARAM(cancel, BN_CLICKED));
      return 0;
    }
    case WM_SETFOCUS:
      if (d) {
        // The remembered control may have been destroyed, hidden or disabled since; the first tab
        // stop then takes its place.
        HWND to = d->last_focus && IsChild(hwnd, d->last_focus) && usable(d->last_focus)
                      ? d->last_focus
                      : GetNextDlgTabItem(hwnd, 0, FALSE);
        if (to) focus_control(hwnd, to, false);
      }
      return 0;
    case WM_ACTIVATE:
      if (d && wp == WA_INACTIVE) {
        // The old value is kept when the focus has already left the dialog.
        if (HWND f = focus_in(hwnd)) d->last_focus = f;
      } else if (d && d->last_focus && IsWindow(d->last_focus)) {
        focus_control(hwnd, d->last_focus, false);
      }
      return 0;
    case WM_NEXTDLGCTL: {
      HWND to = 0;
      // A nonzero low word means wParam is the control to focus; otherwise wParam only gives the
      // direction, nonzero for backwards.
      if (LOWORD(lp))
        to = static_cast<HWND>(wp);
      else
        to = GetNextDlgTabItem(hwnd, focus_in(hwnd), wp != 0);
      if (to) focus_control(hwnd, to, true);
      return 0;
    }
    case DM_GETDEFID:
      // DC_HASDEFID in the high word tells a real id from the plain 0 that means there is none.
      return d && d->def_id ? MAKELRESULT(d->def_id, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      if (d) {
        d->def_id = wp;
        update_default(hwnd, focus_in(hwnd));
      }
      return TRUE;
    case WM_SETFONT:
      if (d) d->font = static_cast<HFONT>(wp);
      return 0;
    case WM_GETFONT:
      return d ? d->font : 0;
    case WM_NCDESTROY:
      if (d) {
        if (d->own_font && d->font) DeleteObject(d->font);
        // A modal dialog destroyed from outside (its owner went) ends its loop at once.
        if (d->modal && !d->ended) PostAppMessage(GetWindowTask(hwnd), WM_NULL, 0, 0);
        // `d` dangles from here on; only the handle may be used.
        states().erase(hwnd);
      }
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_INITDIALOG:
      return FALSE;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

// For a window that is not a dialog the units come from the system font.
void dialog_base_units(HWND dlg, int* bx, int* by) {
  if (DialogState* d = dialog_of(dlg)) {
    *bx = d->base_x;
    *by = d->base_y;
    return;
  }
  base_units(0, bx, by);
}

// Destroys nothing. A modal dialog is torn down by run_modal once its loop wakes, so the procedure
// can go on using the window until it returns; a modeless one is only hidden and its creator must
// still destroy it.
void end_dialog(HWND dlg, int result) {
  DialogState* d = dialog_of(dlg);
  if (!d) return;
  d->ended = true;
  d->result = result;
  if (d->modal)
    PostMessage(dlg, WM_NULL, 0, 0);  // wakes the modal loop
  else
    ShowWindow(dlg, SW_HIDE);
}

// Returns true when the key is used up. Otherwise IsDialogMessage translates and dispatches it to
// the control as usual.
bool dialog_key(HWND dlg, MSG* m) {
  HWND focus = GetFocus();
  HWND target = m->hwnd;
  // The control sees the message itself, so it can claim this one key by answering
  // DLGC_WANTMESSAGE, ahead of all dialog handling.
  const LRESULT code = target ? SendMessage(target, WM_GETDLGCODE, 0, reinterpret_cast<LPARAM>(m)) : 0;
  if (code & DLGC_WANTMESSAGE) return false;
  switch (m->message) {
    case WM_KEYDOWN:
      switch (m->wParam) {
        case VK_TAB: {
          if (code & DLGC_WANTTAB) return false;
          HWND next = GetNextDlgTabItem(dlg, focus_in(dlg), GetKeyState(VK_SHIFT) < 0);
          if (next) focus_control(dlg, next, true);
          return true;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if (code & DLGC_WANTARROWS) return false;
          const bool back = m->wParam == VK_LEFT || m->wParam == VK_UP;
          HWND from = focus_in(dlg);
          HWND next = GetNextDlgGroupItem(dlg, from, back);
          if (next && next != from) {
            focus_control(dlg, next, true);
            // Moving to a radio button by arrow also clicks it, so the selection follows the
            // focus.
            if (SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) press(next);
          }
          return true;
        }
        case VK_RETURN: {
          HWND f = focus_in(dlg);
          WORD id = 0;
          if (f && is_push(f))
            id = static_cast<WORD>(GetDlgCtrlID(f));
          else {
            // Asked by message and not read from the state, so that the dialog procedure can give
            // its own answer.
            const LRESULT r = SendMessage(dlg, DM_GETDEFID, 0, 0);
            id = HIWORD(r) == DC_HASDEFID ? LOWORD(r) : IDOK;
          }
          command(dlg, id);
          return true;
        }
        case VK_ESCAPE:
          SendMessage(dlg, WM_COMMAND, IDCANCEL, MAKELPARAM(GetDlgItem(dlg, IDCANCEL), BN_CLICKED));
          return true;
        default:
          return false;
      }
    case WM_CHAR:
      if (code & DLGC_WANTCHARS) return false;
      // These characters belong to keys handled on WM_KEYDOWN and must not be looked up as
      // mnemonics.
      if (m->wParam == '\t' || m->wParam == '\r' || m->wParam == 0x1B) return true;
      // A button has no use for a letter that matches nothing, so it is swallowed there.
      return do_mnemonic(dlg, static_cast<char>(m->wParam)) || (code & DLGC_BUTTON);
    case WM_SYSCHAR:
      return do_mnemonic(dlg, static_cast<char>(m->wParam));
    default:
      return false;
  }
  (void)focus;
}

void reset_dialogs() { states().clear(); }

}  // namespace win::user

using namespace win::user;

extern "C" {

int DialogBoxParam(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  const unsigned char* bytes = nullptr;
  size_t size = 0;
  if (!template_bytes(inst, name, &bytes, &size)) return -1;
  return dialog_box(inst, bytes, size, owner, proc, param);
}

int DialogBox(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc) {
  return DialogBoxParam(inst, name, owner, proc, 0);
}

int DialogBoxIndirectParam(HINSTANCE inst, HGLOBAL tmpl, HWND owner, DLGPROC proc, LPARAM param) {
  // The block stays locked for the whole modal run, and GlobalSize bounds how far the template is
  // read.
  const void* p = GlobalLock(tmpl);
  if (!p) return -1;
  const int r = dialog_box(inst, static_cast<const unsigned char*>(p), GlobalSize(tmpl), owner, proc, param);
  GlobalUnlock(tmpl);
  return r;
}

int DialogBoxIndirect(HINSTANCE inst, HGLOBAL tmpl, HWND owner, DLGPROC proc) {
  return DialogBoxIndirectParam(inst, tmpl, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  const unsigned char* bytes = nullptr;
  size_t size = 0;
  if (!template_bytes(inst, name, &bytes, &size)) return 0;
  // Returns at once with a modeless dialog: the caller's message loop has to pass messages to
  // IsDialogMessage for the dialog keyboard to work.
  return create_dialog(inst, bytes, size, owner, proc, param, false);
}

HWND CreateDialog(HINSTANCE inst, LPCSTR name, HWND owner, DLGPROC proc) {
  return CreateDialogParam(inst, name, owner, proc, 0);
}

HWND CreateDialogIndirectParam(HINSTANCE inst, const void* tmpl, HWND owner, DLGPROC proc, LPARAM param) {
  if (!tmpl) return 0;
  // The template's length is not given: it is read as far as it says, within 64 KB as in Windows.
  return create_dialog(inst, static_cast<const unsigned char*>(tmpl), 0xFFFF, owner, proc, param, false);
}

HWND CreateDialogIndirect(HINSTANCE inst, const void* tmpl, HWND owner, DLGPROC proc) {
  return CreateDialogIndirectParam(inst, tmpl, owner, proc, 0);
}

void EndDialog(HWND dlg, int result) { end_dialog(dlg, result); }

LRESULT DefDlgProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return def_dlg_proc(hwnd, msg, wp, lp); }

// TRUE means the message has been dealt with, dispatched if need be, so the caller must not
// translate or dispatch it again. Messages for windows outside the dialog give FALSE and stay with
// the caller.
BOOL IsDialogMessage(HWND dlg, MSG* m) {
  if (!m || !dlg || !IsWindow(dlg)) return FALSE;
  if (m->hwnd != dlg && !IsChild(dlg, m->hwnd)) return FALSE;
  ++g_dialog_message_depth;
  const bool taken = dialog_key(dlg, m);
  if (!taken) TranslateMessage(m);
  // Lowered before dispatching, so in_dialog_message is true during key handling and translation
  // but not because of the control's own handling of the message.
  --g_dialog_message_depth;
  if (!taken) DispatchMessage(m);
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
  std::vector<HWND> all = controls_of(dlg);
  if (all.empty()) return 0;
  // Reversing the list lets one forward search serve both directions.
  if (previous) std::reverse(all.begin(), all.end());
  auto it = std::find(all.begin(), all.end(), ctl);
  // An unknown or zero ctl starts at the last entry, so the search begins with entry 0: the first
  // control, or the last one when going backwards.
  const size_t start = it == all.end() ? all.size() - 1 : static_cast<size_t>(it - all.begin());
  for (size_t k = 1; k <= all.size(); ++k) {
    HWND h = all[(start + k) % all.size()];
    if (usable(h) && (style_of(h) & WS_TABSTOP)) return h;
  }
  // Without any usable tab stop the focus stays where it was.
  return ctl;
}

HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
  const std::vector<HWND> all = controls_of(dlg);
  auto it = std::find(all.begin(), all.end(), ctl);
  if (it == all.end()) return 0;
  // The group: from the WS_GROUP control at or before ctl to the one before the next WS_GROUP.
  size_t first = static_cast<size_t>(it - all.begin());
  while (first > 0 && !(style_of(all[first]) & WS_GROUP)) --first;
  size_t last = first + 1;
  while (last < all.size() && !(style_of(all[last]) & WS_GROUP)) ++last;
  const size_t n = last - first;
  const size_t at = static_cast<size_t>(it - all.begin()) - first;
  // k stops short of n, so ctl itself is not tried; it is the fallback when no other control of
  // the group is usable.
  for (size_t k = 1; k < n; ++k) {
    // Adding n keeps the unsigned value from going below zero: in a group of 3, one step back from
    // index 0 is (0 + 3 - 1) % 3 = 2, the last control.
    const size_t i = previous ? (at + n - k) % n : (at + k) % n;
    HWND h = all[first + i];
    if (usable(h)) return h;
  }
  return ctl;
}

DWORD GetDialogBaseUnits(void) {
  int bx = 8, by = 16;
  base_units(0, &bx, &by);
  // The horizontal unit goes in the low word and the vertical one in the high word.
  return static_cast<DWORD>(MAKELONG(bx, by));
}

// Uses the same formula as create_dialog, so mapped rectangles line up with the template's
// controls: with units of 8 and 16, (4, 8, 40, 16) becomes (8, 16, 80, 32).
void MapDialogRect(HWND dlg, RECT* rc) {
  if (!rc) return;
  int bx = 8, by = 16;
  dialog_base_units(dlg, &bx, &by);
  rc->left = rc->left * bx / 4;
  rc->right = rc->right * bx / 4;
  rc->top = rc->top * by / 8;
  rc->bottom = rc->bottom * by / 8;
}

}  // extern "C"
