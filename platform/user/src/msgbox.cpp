// Message boxes drawn as real modal dialogs (icon, text and the box's buttons) when the session has a
// live display or a test asks for them; otherwise the kernel's recorded, scripted answering stays.
#include <algorithm>

#include <win16/input.h>
#include <win16/session.h>
#include <win16/user_script.h>

#include "dialog_template.h"
#include "internal.h"

namespace win::user {

HWND create_dialog(HINSTANCE inst, const unsigned char* bytes, size_t size, HWND owner, DLGPROC proc, LPARAM param,
                   bool modal);
int run_modal(HWND dlg, HWND owner);

namespace {

// The installed handler reads this flag afresh for each box, so a change takes effect from the
// next box without installing the handler again.
bool& show_dialogs() {
  static bool on = false;
  return on;
}

struct Button {
  int id;
  const char* text;
};

// Order matters twice: it is the left-to-right layout, and the index is what MB_DEFBUTTON2 and
// MB_DEFBUTTON3 select. Unknown types become a lone OK, so the list is never empty and front() is
// valid in box_proc.
std::vector<Button> buttons_of(UINT flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
  }
}

// 0 means no icon, and show_box then also drops the icon's column from the layout.
WORD icon_of(UINT flags) {
  switch (flags & MB_ICONMASK) {
    case MB_ICONHAND: return 32513;
    case MB_ICONQUESTION: return 32514;
    case MB_ICONEXCLAMATION: return 32515;
    case MB_ICONASTERISK: return 32516;
    default: return 0;
  }
}

BOOL CALLBACK box_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) return TRUE;
  // In Win16 the control id is in wp and the notification code in the high word of lp.
  if (msg == WM_COMMAND && HIWORD(lp) == BN_CLICKED) {
    const UINT flags = static_cast<UINT>(GetWindowLong(dlg, DWL_USER));
    int id = wp;
    const auto buttons = buttons_of(flags);
    // Esc means Cancel where there is one; a box with only OK takes Esc as OK.
    if (id == IDCANCEL && std::none_of(buttons.begin(), buttons.end(), [](const Button& b) { return b.id == IDCANCEL; })) {
      // Yes/No and Abort/Retry/Ignore have no answer that Esc could stand for, so the key is
      // swallowed and the box stays open.
      if (buttons.size() != 1) return TRUE;
      id = buttons.front().id;
    }
    EndDialog(dlg, id);
    return TRUE;
  }
  return FALSE;
}

int show_box(const MessageBoxRecord& r) {
  const DWORD sys = GetDialogBaseUnits();
  // The lower bound of 1 keeps the unit conversions below from dividing by zero.
  const int bx = std::max<int>(1, LOWORD(sys)), by = std::max<int>(1, HIWORD(sys));
  const std::vector<Button> buttons = buttons_of(r.flags);
  const WORD icon = icon_of(r.flags);
  // The text's size in pixels, wrapped at two thirds of the screen.
  HDC dc = GetDC(0);
  RECT tr{0, 0, GetSystemMetrics(SM_CXSCREEN) * 2 / 3, 0};
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DrawText(dc, r.text.c_str(), static_cast<int>(r.text.size()), &tr, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
  SelectObject(dc, old);
  ReleaseDC(0, dc);
  // Pixels become dialog units, rounded up so that the item is not narrower than its text: with bx
  // = 8, 9 pixels give (36 + 7) / 8 = 5 units, where truncation would give 4.
  auto du_x = [&](int px) { return (px * 4 + bx - 1) / bx; };
  auto du_y = [&](int px) { return (px * 8 + by - 1) / by; };
  const int icon_w = icon ? 32 : 0;
  const int text_x = icon ? 8 + 32 + 12 : 8;
  // With an icon the row is at least 20 units high, which keeps the buttons below the icon even
  // for one line of text.
  const int text_w = du_x(tr.right - tr.left) + 2, text_h = std::max(du_y(tr.bottom - tr.top), icon ? 20 : 8);
  // Buttons are 40 units wide with gaps of 8, so three take 136. The placing loop's step of 48
  // must stay equal to width plus gap.
  const int buttons_w = static_cast<int>(buttons.size()) * 40 + (static_cast<int>(buttons.size()) - 1) * 8;
  const int width = std::max(text_x + text_w + 8, buttons_w + 16);
  (void)icon_w;
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  t.caption = r.caption;
  t.cx = width;
  t.cy = 8 + text_h + 8 + 14 + 6;
  // The screen size is converted to dialog units to centre the box; a box larger than the screen
  // starts at 0 so its caption stays reachable.
  t.x = std::max(0, (GetSystemMetrics(SM_CXSCREEN) * 4 / bx - t.cx) / 2);
  t.y = std::max(0, (GetSystemMetrics(SM_CYSCREEN) * 8 / by - t.cy) / 2);
  t.style |= DS_ABSALIGN;
  if (icon) {
    DialogItem i;
    i.x = 8;
    i.y = 8;
    i.id = 0xFFFF;
    i.style = WS_CHILD | WS_VISIBLE | SS_ICON;
    i.class_name = "static";
    i.text.id = icon;
    t.items.push_back(i);
  }
  DialogItem text;
  text.x = text_x;
  // Short text is centred against the icon row: 8 units of text beside an icon start at 8 + (20 -
  // 8) / 2 = 14.
  text.y = 8 + (icon && text_h <= 20 ? (20 - du_y(tr.bottom - tr.top)) / 2 : 0);
  text.cx = text_w;
  text.cy = du_y(tr.bottom - tr.top) + 1;
  text.id = 0xFFFF;
  text.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
  text.class_name = "static";
  text.text.name = r.text;
  t.items.push_back(text);
  // A zero-based index that may exceed the box's last button; the focus code below then falls back
  // to button 0.
  const int def = (r.flags & MB_DEFMASK) == MB_DEFBUTTON2 ? 1 : (r.flags & MB_DEFMASK) == MB_DEFBUTTON3 ? 2 : 0;
  int x = (width - buttons_w) / 2;
  for (size_t k = 0; k < buttons.size(); ++k) {
    DialogItem b;
    b.x = x;
    b.y = 8 + text_h + 8;
    b.cx = 40;
    b.cy = 14;
    b.id = static_cast<WORD>(buttons[k].id);
    b.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (static_cast<int>(k) == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) |
              (k == 0 ? WS_GROUP : 0);
    b.class_name = "button";
    b.text.name = buttons[k].text;
    t.items.push_back(b);
    x += 48;
  }
  const std::vector<BYTE> bytes = build_dialog_template(t);
  HWND owner = r.owner && IsWindow(r.owner) ? r.owner : 0;
  HWND dlg = create_dialog(0, bytes.data(), bytes.size(), owner, box_proc, 0, true);
  if (!dlg) return 0;
  // The flags must be in place before run_modal, because box_proc reads them on each click. They
  // are not there yet during WM_INITDIALOG.
  SetWindowLong(dlg, DWL_USER, static_cast<LONG>(r.flags));
  // The default button has the focus.
  if (HWND b = GetDlgItem(dlg, buttons[def < static_cast<int>(buttons.size()) ? def : 0].id)) SendMessage(dlg, WM_NEXTDLGCTL, b, TRUE);
  const int answer = run_modal(dlg, owner);
  // Failure to run the box gives 0, the same result as when no dialog is shown.
  return answer > 0 ? answer : 0;
}

}  // namespace

// Installing sets the flag from viewer_running(), so an earlier msgbox_show_dialogs choice is
// overwritten; call that one afterwards.
void install_msgbox_dialogs() {
  show_dialogs() = viewer_running();
  msgbox_set_handler([](const MessageBoxRecord& r) { return show_dialogs() ? show_box(r) : 0; });
}

}  // namespace win::user

namespace win {

void msgbox_show_dialogs(bool on) { user::show_dialogs() = on; }

}  // namespace win
