// The "combobox" class: simple, drop-down and drop-down-list combo boxes built from an edit control
// (id 1001) and a list box (a pop-up for the drop-down kinds), with the CB_ messages mapped onto
// theirs and the CBN_ notifications.
#include <algorithm>

#include "internal.h"

namespace win::user {
namespace {

// One record per combo window, held in states() under the combo's handle from WM_NCCREATE to
// WM_NCDESTROY. A notification to the parent can destroy the combo and erase the record, so code
// that goes on after one looks the record up again before it touches it.
struct ComboState {
  HWND edit = 0;
  HWND list = 0;
  HFONT font = 0;
  bool dropped = false;
  bool focus = false;
  bool pressed = false;
  // Upper limit for the height of the pop-up list, taken from the height the combo was created
  // with. drop_down may show the list shorter than this.
  int list_height = 100;
  // The list's selection at the moment it opened, -1 for none. close_up puts it back on cancel and
  // compares against it to decide on CBN_SELCHANGE.
  int sel_at_drop = -1;
  // The edit's own window procedure, saved when combo_edit_proc replaces it. Messages the combo
  // does not want go on to it.
  WNDPROC edit_proc = nullptr;
};

StateMap<ComboState>& states() {
  static StateMap<ComboState> s;
  return s;
}

// The two low style bits hold the kind as a number (CBS_SIMPLE 1, CBS_DROPDOWN 2, CBS_DROPDOWNLIST
// 3), so it must be compared whole and not tested bit by bit.
UINT kind_of(HWND h) { return static_cast<UINT>(GetWindowLong(h, GWL_STYLE) & 3); }

// A font 13 pixels high gives a field of 19.
int field_height(HFONT font) { return font_metrics(font).height + 6; }

RECT button_rect(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  const int bw = GetSystemMetrics(SM_CXVSCROLL);
  return RECT{rc.right - bw, 0, rc.right, rc.bottom};
}

LRESULT to_list(ComboState& s, UINT msg, WPARAM wp, LPARAM lp) { return SendMessage(s.list, msg, wp, lp); }

// Asks for the length first, reads into a buffer with one byte more for the terminator, then trims
// that byte: "abc" uses 4 bytes and comes back with size 3. A negative index or an error from the
// list gives an empty string, so callers can pass LB_GETCURSEL's result unchecked.
std::string item_text(ComboState& s, int i) {
  if (i < 0) return {};
  const LRESULT n = to_list(s, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
  if (n < 0) return {};
  std::string t(static_cast<size_t>(n) + 1, '\0');
  to_list(s, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t.data()));
  t.resize(static_cast<size_t>(n));
  return t;
}

// The edit (or the drop-down list's field) shows the selected item.
void show_selection(HWND h, ComboState& s) {
  const int i = static_cast<int>(to_list(s, LB_GETCURSEL, 0, 0));
  if (s.edit) {
    // With nothing selected the edit keeps what it holds, since that may be text the user typed.
    // CB_SETCURSEL and CB_RESETCONTENT empty it themselves.
    if (i >= 0) {
      SetWindowText(s.edit, item_text(s, i).c_str());
      SendMessage(s.edit, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    }
  } else {
    InvalidateRect(h, nullptr, TRUE);
  }
}

void layout(HWND h, ComboState& s) {
  RECT rc;
  GetClientRect(h, &rc);
  const int fh = field_height(s.font);
  const int bw = GetSystemMetrics(SM_CXVSCROLL);
  if (kind_of(h) == CBS_SIMPLE) {
    if (s.edit) MoveWindow(s.edit, 0, 0, rc.right, fh, TRUE);
    // The list starts one pixel up so that its border falls on the edit's bottom border. With a
    // client height of 100 and a field of 19 it sits at 18, is 82 high and ends exactly at 100.
    if (s.list) MoveWindow(s.list, 0, fh - 1, rc.right, std::max(0, static_cast<int>(rc.bottom) - fh + 1), TRUE);
  } else if (s.edit) {
    // The edit stops 2 pixels short of the arrow button, and paint fills that gap.
    MoveWindow(s.edit, 0, 0, std::max(0, static_cast<int>(rc.right) - bw - 2), fh, TRUE);
  }
}

// Closes the list, keeping the new selection when ok is true and restoring the old one otherwise.
// Calling it on a closed list does nothing.
void close_up(HWND h, ComboState& s, bool ok) {
  if (!s.dropped) return;
  // Cleared before anything else, so that a second close request arriving during the calls below
  // returns at once.
  s.dropped = false;
  if (GetCapture() == s.list) ReleaseCapture();
  SetWindowPos(s.list, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(h, nullptr, TRUE);
  const int now = static_cast<int>(to_list(s, LB_GETCURSEL, 0, 0));
  // A cancelled walk through the list must leave the selection as it was; a stored -1 removes it
  // again.
  if (!ok && now != s.sel_at_drop) {
    to_list(s, LB_SETCURSEL, static_cast<WPARAM>(s.sel_at_drop), 0);
  }
  notify_parent(h, CBN_CLOSEUP);
  // The parent may have destroyed the combo while handling CBN_CLOSEUP, and s would then refer to
  // an erased record.
  if (!(states().get(h))) return;
  if (ok) {
    show_selection(h, s);
    notify_parent(h, CBN_SELENDOK);
    // Moves made while the list was open were not reported, so one CBN_SELCHANGE stands for them
    // all. Opening on item 2, walking to 4 and accepting sends it once; accepting on 2 sends none.
    if (now != s.sel_at_drop) notify_parent(h, CBN_SELCHANGE);
  } else {
    notify_parent(h, CBN_SELENDCANCEL);
  }
}

void drop_down(HWND h, ComboState& s) {
  if (s.dropped || kind_of(h) == CBS_SIMPLE) return;
  // Sent before the list is measured, so that a parent which fills the list in answer to it gets a
  // pop-up sized for the new items.
  notify_parent(h, CBN_DROPDOWN);
  if (!states().get(h)) return;
  RECT wr;
  GetWindowRect(h, &wr);
  const int n = std::max(1, static_cast<int>(to_list(s, LB_GETCOUNT, 0, 0)));
  const int ih = std::max(1, static_cast<int>(to_list(s, LB_GETITEMHEIGHT, 0, 0)));
  // Fits the items plus the two border pixels, up to list_height. With a limit of 100, three items
  // of 13 pixels give 41 and fifty items give 100.
  const int height = std::min(s.list_height, n * ih + 2);
  int y = wr.bottom;
  // Where the list would run past the bottom of the screen it opens above the field instead,
  // though never above the top edge.
  if (y + height > GetSystemMetrics(SM_CYSCREEN)) y = std::max(0, static_cast<int>(wr.top) - height);
  s.sel_at_drop = static_cast<int>(to_list(s, LB_GETCURSEL, 0, 0));
  s.dropped = true;
  listbox_serve_combo(s.list, h, true);
  // The height is never less than one item and its borders, even where list_height is smaller.
  SetWindowPos(s.list, HWND_TOP, wr.left, y, wr.right - wr.left, std::max(height, ih + 2),
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  if (s.sel_at_drop >= 0) to_list(s, LB_SETTOPINDEX, static_cast<WPARAM>(s.sel_at_drop), 0);
  // With the capture the list also gets mouse messages from outside its own window. close_up
  // releases it.
  SetCapture(s.list);
  InvalidateRect(h, nullptr, TRUE);
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint run even without a record, because the update region must be validated
  // or WM_PAINT would keep coming.
  HDC dc = BeginPaint(h, &ps);
  ComboState* s = states().get(h);
  if (dc && s) {
    RECT rc;
    GetClientRect(h, &rc);
    HBRUSH bg = control_colors(h, dc, CTLCOLOR_EDIT);
    const UINT kind = kind_of(h);
    if (kind != CBS_SIMPLE) {
      const RECT b = button_rect(h);
      // For CBS_DROPDOWN the field ends 2 pixels before the button, to match the width layout
      // gives the edit. A drop-down list has no edit and its field reaches the button.
      RECT field{0, 0, b.left - (kind == CBS_DROPDOWN ? 2 : 0), rc.bottom};
      if (kind == CBS_DROPDOWNLIST) {
        FillRect(dc, &field, bg);
        frame(dc, RECT{0, 0, rc.right, rc.bottom}, GetSysColor(COLOR_WINDOWFRAME));
        RECT text{2, 2, field.right - 1, rc.bottom - 2};
        HFONT old = select_font(dc, s->font);
        const int i = static_cast<int>(to_list(*s, LB_GETCURSEL, 0, 0));
        // The field shows the highlight only while the list is closed; once it is open, the list
        // shows the selection.
        if (s->focus && !s->dropped) {
          fill(dc, text, GetSysColor(COLOR_HIGHLIGHT));
          SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        }
        SetBkMode(dc, TRANSPARENT);
        RECT t = text;
        t.left += 1;
        draw_label(dc, item_text(*s, i), t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        if (s->focus && !s->dropped) DrawFocusRect(dc, &text);
        SelectObject(dc, old);
      } else {
        RECT gap{field.right, 0, b.left, rc.bottom};
        FillRect(dc, &gap, control_colors(h, dc, CTLCOLOR_DLG));
      }
      arrow_box(dc, b, 1, s->pressed, IsWindowEnabled(h) != FALSE);
      // The 3.1 arrow button has a bar under its arrow.
      const int cx = (b.left + b.right) / 2;
      // For a button from x 100 to 116 and 19 high, the unpressed bar goes from 105 to 110 at y
      // 12, three pixels below the middle.
      const int cy = (b.top + b.bottom) / 2 + 3 + (s->pressed ? 1 : 0);
      hline(dc, cx - 3 + (s->pressed ? 1 : 0), cx + 2 + (s->pressed ? 1 : 0), cy, GetSysColor(COLOR_BTNTEXT));
    }
  }
  EndPaint(h, &ps);
}

// The inner edit passes the keys that open or walk the list to its combo.
LRESULT CALLBACK combo_edit_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  HWND combo = GetParent(h);
  ComboState* s = states().get(combo);
  // Without the record the saved procedure is gone too, so DefWindowProc is the only one left to
  // call.
  if (!s) return DefWindowProc(h, msg, wp, lp);
  if (msg == WM_KEYDOWN && (wp == VK_UP || wp == VK_DOWN || wp == VK_F4 || wp == VK_PRIOR || wp == VK_NEXT)) {
    SendMessage(combo, WM_KEYDOWN, wp, lp);
    // The key is swallowed once the combo has had it, or the edit would move its caret as well.
    return 0;
  }
  // Enter and Escape belong to the combo only while the list is open; otherwise the edit handles
  // them.
  if (msg == WM_KEYDOWN && (wp == VK_RETURN || wp == VK_ESCAPE) && s->dropped) {
    close_up(combo, *s, wp == VK_RETURN);
    return 0;
  }
  return CallWindowProc(s->edit_proc, h, msg, wp, lp);
}

// Moves the selection to an index that may lie out of range. With 5 items and item 3 selected,
// Page Down asks for 11 and gets 4; with none selected, Up asks for -2 and gets 0. Landing on the
// item already selected changes nothing and notifies nobody.
void select_by_key(HWND h, ComboState& s, int to) {
  const int n = static_cast<int>(to_list(s, LB_GETCOUNT, 0, 0));
  if (n == 0) return;
  to = std::clamp(to, 0, n - 1);
  if (to == static_cast<int>(to_list(s, LB_GETCURSEL, 0, 0))) return;
  to_list(s, LB_SETCURSEL, static_cast<WPARAM>(to), 0);
  show_selection(h, s);
  // While the list is open the report waits for close_up, which can still cancel the move.
  if (!s.dropped) notify_parent(h, CBN_SELCHANGE);
}

LRESULT CALLBACK combo_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  ComboState* s = states().get(h);
  // Messages can arrive before the record is made or after it is erased. Past this line s is valid
  // for every message except WM_NCCREATE.
  if (!s && msg != WM_NCCREATE) return DefWindowProc(h, msg, wp, lp);
  switch (msg) {
    case WM_NCCREATE: {
      states().make(h);
      // Scroll-bar and border styles are for the list; the combo itself has no frame.
      const DWORD style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
      SetWindowLong(h, GWL_STYLE, static_cast<LONG>(style & ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL | WS_BORDER)));
      return DefWindowProc(h, msg, wp, lp);
    }
    case WM_CREATE: {
      const DWORD style = static_cast<DWORD>(GetWindowLong(h, GWL_STYLE));
      const UINT kind = style & 3;
      const HINSTANCE inst = static_cast<HINSTANCE>(GetWindowWord(h, GWW_HINSTANCE));
      RECT rc;
      GetClientRect(h, &rc);
      // No font has been set yet, so this is the height for font 0. WM_SETFONT sizes the field
      // again.
      const int fh = field_height(0);
      // LBS_NOTIFY is what makes the list send the LBN_ codes that the WM_COMMAND case turns into
      // CBN_ ones.
      DWORD ls = WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
      if (style & CBS_SORT) ls |= LBS_SORT;
      if (style & CBS_OWNERDRAWFIXED) ls |= LBS_OWNERDRAWFIXED;
      if (style & CBS_OWNERDRAWVARIABLE) ls |= LBS_OWNERDRAWVARIABLE;
      if (style & CBS_HASSTRINGS) ls |= LBS_HASSTRINGS;
      if (style & CBS_DISABLENOSCROLL) ls |= LBS_DISABLENOSCROLL;
      if (kind != CBS_DROPDOWNLIST) {
        DWORD es = WS_CHILD | WS_VISIBLE | WS_BORDER | ES_LEFT;
        if (style & CBS_AUTOHSCROLL) es |= ES_AUTOHSCROLL;
        if (style & CBS_OEMCONVERT) es |= ES_OEMCONVERT;
        s->edit = CreateWindow("edit", "", es, 0, 0, rc.right, fh, h, COMBO_EDIT_ID, inst, nullptr);
        // Creating a window sends messages that can end in the combo's destruction, so s is
        // fetched again. Returning -1 makes the creation fail.
        if (!(s = states().get(h))) return -1;
        if (s->edit) s->edit_proc = SubclassWindow(s->edit, combo_edit_proc);
      }
      if (kind == CBS_SIMPLE) {
        s->list = CreateWindow("listbox", "", ls | WS_CHILD | WS_VISIBLE, 0, fh - 1, rc.right,
                               std::max(0, static_cast<int>(rc.bottom) - fh + 1), h, COMBO_LIST_ID, inst, nullptr);
      } else {
        // A combo created 100 high with a 19-pixel field gets a list limit of 81. The limit is at
        // least one field height.
        s->list_height = std::max(static_cast<int>(rc.bottom) - fh, fh);
        // For a pop-up window this argument is a menu and not a child id, hence 0. WM_COMMAND
        // therefore recognises the list by its handle.
        s->list = CreateWindow("listbox", "", ls | WS_POPUP, 0, 0, rc.right, s->list_height, h, 0, inst, nullptr);
        if (!(s = states().get(h))) return -1;
        // The combo's own height is its field; the template's height was for the list.
        RECT wr;
        GetWindowRect(h, &wr);
        SetWindowPos(h, 0, 0, 0, wr.right - wr.left, fh, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      if (!(s = states().get(h)) || !s->list) return -1;
      listbox_serve_combo(s->list, h, false);
      layout(h, *s);
      return 0;
    }
    case WM_NCDESTROY:
      // The list may already have gone along with the combo's children and owned windows, so the
      // handle is tested first. The record is erased afterwards, as s->list is read from it.
      if (s->list && IsWindow(s->list)) DestroyWindow(s->list);
      states().erase(h);
      return DefWindowProc(h, msg, wp, lp);
    case WM_SIZE:
      layout(h, *s);
      return 0;
    case WM_GETDLGCODE:
      // Keeps the dialog manager from using the arrow keys to move between controls; Tab still
      // does.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint(h);
      return 0;
    case WM_SETFONT: {
      // The font is only borrowed: nothing here deletes it, and it must outlive its use by the
      // combo.
      s->font = static_cast<HFONT>(wp);
      if (s->edit) SendMessage(s->edit, WM_SETFONT, wp, lp);
      if (s->list) SendMessage(s->list, WM_SETFONT, wp, lp);
      if (kind_of(h) != CBS_SIMPLE) {
        RECT wr;
        GetWindowRect(h, &wr);
        SetWindowPos(h, 0, 0, 0, wr.right - wr.left, field_height(s->font),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      // If the height did not change, SetWindowPos brings no WM_SIZE, so the layout is done
      // explicitly.
      if ((s = states().get(h))) layout(h, *s);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case WM_GETFONT:
      return s->font;
    case WM_SETFOCUS:
      if (s->edit) {
        // CBN_SETFOCUS is not sent here, because the edit's EN_SETFOCUS will cause it.
        SetFocus(s->edit);
        return 0;
      }
      s->focus = true;
      InvalidateRect(h, nullptr, TRUE);
      notify_parent(h, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Here the combo is merely handing the focus to its edit. Real loss of focus arrives as
      // EN_KILLFOCUS.
      if (s->edit) return 0;
      s->focus = false;
      close_up(h, *s, false);
      if ((s = states().get(h))) {
        InvalidateRect(h, nullptr, TRUE);
        notify_parent(h, CBN_KILLFOCUS);
      }
      return 0;
    case WM_ENABLE:
      if (s->edit) EnableWindow(s->edit, wp ? TRUE : FALSE);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (kind_of(h) == CBS_SIMPLE) return 0;
      // The words are signed, since a position can lie left of or above the window.
      POINT pt{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))};
      const RECT b = button_rect(h);
      // With an edit present only the arrow button opens the list; a drop-down list opens from
      // anywhere in its field.
      if (kind_of(h) == CBS_DROPDOWN && !PtInRect(&b, pt)) return 0;
      if (GetFocus() != h && GetFocus() != s->edit) SetFocus(h);
      // The focus change can run the parent's code, so the record is looked up again.
      if (!(s = states().get(h))) return 0;
      if (s->dropped)
        close_up(h, *s, true);
      else
        drop_down(h, *s);
      return 0;
    }
    case WM_KEYDOWN: {
      const int cur = static_cast<int>(to_list(*s, LB_GETCURSEL, 0, 0));
      switch (wp) {
        case VK_F4:
          if (s->dropped) close_up(h, *s, true);
          else drop_down(h, *s);
          return 0;
        case VK_UP: select_by_key(h, *s, cur - 1); return 0;
        case VK_DOWN:
          // GetKeyState sets the high bit while a key is down, which makes the result negative.
          if (GetKeyState(VK_MENU) < 0) drop_down(h, *s);
          else select_by_key(h, *s, cur + 1);
          return 0;
        // A page is a fixed eight items, whatever the height of the list.
        case VK_PRIOR: select_by_key(h, *s, cur - 8); return 0;
        case VK_NEXT: select_by_key(h, *s, cur + 8); return 0;
        case VK_HOME: if (!s->edit) select_by_key(h, *s, 0); return 0;
        // 16384 merely stands for "past the end"; select_by_key cuts it down to the last index.
        case VK_END: if (!s->edit) select_by_key(h, *s, 1 << 14); return 0;
        case VK_RETURN:
        case VK_ESCAPE:
          if (s->dropped) close_up(h, *s, wp == VK_RETURN);
          return 0;
        default: return 0;
      }
    }
    // Keys pressed with Alt arrive here and not as WM_KEYDOWN. Those other than Up and Down must
    // reach DefWindowProc, which handles menu keys.
    case WM_SYSKEYDOWN:
      if (wp == VK_DOWN || wp == VK_UP) {
        if (s->dropped) close_up(h, *s, true);
        else drop_down(h, *s);
        return 0;
      }
      break;
    case WM_CHAR:
      if (!s->edit && wp >= 0x20) {
        const char text[2] = {static_cast<char>(wp), 0};
        // The search starts after the selected item and wraps round, so repeating a letter steps
        // through its matches: in Alpha, Apple, Beta, typing "a" on Alpha goes to Apple and typing
        // it again returns to Alpha.
        const int i = static_cast<int>(to_list(*s, LB_FINDSTRING, to_list(*s, LB_GETCURSEL, 0, 0), reinterpret_cast<LPARAM>(text)));
        if (i >= 0) select_by_key(h, *s, i);
      }
      return 0;
    case WM_COMMAND: {
      // In the 16-bit layout lParam carries the control's handle in its low word and the
      // notification code in its high word.
      const HWND from = static_cast<HWND>(LOWORD(lp));
      const int code = static_cast<int16_t>(HIWORD(lp));
      if (from == s->edit) {
        switch (code) {
          case EN_CHANGE: notify_parent(h, CBN_EDITCHANGE); break;
          case EN_UPDATE: notify_parent(h, CBN_EDITUPDATE); break;
          case EN_SETFOCUS: notify_parent(h, CBN_SETFOCUS); break;
          case EN_KILLFOCUS:
            // Focus leaving the edit counts as a cancel, so the selection goes back to the one at
            // opening.
            close_up(h, *s, false);
            if (states().get(h)) notify_parent(h, CBN_KILLFOCUS);
            break;
          case EN_ERRSPACE: notify_parent(h, CBN_ERRSPACE); break;
          default: break;
        }
      } else if (from == s->list) {
        switch (code) {
          case LBN_SELCHANGE:
            // Changes in an open list are provisional and are reported by close_up.
            if (!s->dropped) {
              show_selection(h, *s);
              notify_parent(h, CBN_SELCHANGE);
            }
            break;
          case LBN_DBLCLK: notify_parent(h, CBN_DBLCLK); break;
          case LBN_ERRSPACE: notify_parent(h, CBN_ERRSPACE); break;
          case kListCloseOk: close_up(h, *s, true); break;
          case kListCloseCancel: close_up(h, *s, false); break;
          default: break;
        }
      }
      return 0;
    }
    case WM_SETTEXT:
      if (s->edit) return SendMessage(s->edit, WM_SETTEXT, wp, lp);
      {
        // A drop-down list has no free text: setting it selects the item that matches exactly,
        // searching from the top (-1), and fails if there is none.
        const int i = static_cast<int>(to_list(*s, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), lp));
        if (i < 0) return CB_ERR;
        to_list(*s, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        InvalidateRect(h, nullptr, TRUE);
        return TRUE;
      }
    case WM_GETTEXT:
      if (s->edit) return SendMessage(s->edit, WM_GETTEXT, wp, lp);
      {
        auto* buf = reinterpret_cast<char*>(lp);
        if (!buf || !wp) return 0;
        const std::string t = item_text(*s, static_cast<int>(to_list(*s, LB_GETCURSEL, 0, 0)));
        lstrcpyn(buf, t.c_str(), wp);
        // Measured after the copy, so it counts what fitted: a buffer of 4 takes 3 characters of
        // "Apple" and returns 3.
        return lstrlen(buf);
      }
    case WM_GETTEXTLENGTH:
      if (s->edit) return SendMessage(s->edit, WM_GETTEXTLENGTH, 0, 0);
      return static_cast<LRESULT>(item_text(*s, static_cast<int>(to_list(*s, LB_GETCURSEL, 0, 0))).size());
    // Messages of the list and the edit.
    case CB_ADDSTRING: return to_list(*s, LB_ADDSTRING, wp, lp);
    case CB_INSERTSTRING: return to_list(*s, LB_INSERTSTRING, wp, lp);
    case CB_DELETESTRING: return to_list(*s, LB_DELETESTRING, wp, lp);
    case CB_GETCOUNT: return to_list(*s, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return to_list(*s, LB_GETCURSEL, 0, 0);
    case CB_GETLBTEXT: return to_list(*s, LB_GETTEXT, wp, lp);
    case CB_GETLBTEXTLEN: return to_list(*s, LB_GETTEXTLEN, wp, lp);
    case CB_GETITEMDATA: return to_list(*s, LB_GETITEMDATA, wp, lp);
    case CB_SETITEMDATA: return to_list(*s, LB_SETITEMDATA, wp, lp);
    case CB_FINDSTRING: return to_list(*s, LB_FINDSTRING, wp, lp);
    case CB_FINDSTRINGEXACT: return to_list(*s, LB_FINDSTRINGEXACT, wp, lp);
    case CB_SETITEMHEIGHT: return to_list(*s, LB_SETITEMHEIGHT, wp, lp);
    case CB_GETITEMHEIGHT: return to_list(*s, LB_GETITEMHEIGHT, wp, lp);
    case CB_RESETCONTENT:
      to_list(*s, LB_RESETCONTENT, 0, 0);
      if (s->edit) SetWindowText(s->edit, "");
      InvalidateRect(h, nullptr, TRUE);
      return CB_OKAY;
    case CB_SETCURSEL: {
      const LRESULT r = to_list(*s, LB_SETCURSEL, wp, 0);
      // wParam is a 16-bit value, so 0xFFFF means -1, "no selection". show_selection would leave
      // the old text in the edit.
      if (static_cast<int16_t>(wp) < 0 && s->edit) SetWindowText(s->edit, "");
      show_selection(h, *s);
      return r;
    }
    case CB_SELECTSTRING: {
      const LRESULT r = to_list(*s, LB_SELECTSTRING, wp, lp);
      if (r >= 0) show_selection(h, *s);
      return r;
    }
    case CB_LIMITTEXT:
      if (!s->edit) return CB_ERR;
      SendMessage(s->edit, EM_LIMITTEXT, wp, 0);
      return TRUE;
    case CB_GETEDITSEL:
      if (!s->edit) return CB_ERR;
      return SendMessage(s->edit, EM_GETSEL, 0, 0);
    case CB_SETEDITSEL:
      if (!s->edit) return CB_ERR;
      SendMessage(s->edit, EM_SETSEL, 0, lp);
      return TRUE;
    case CB_SHOWDROPDOWN:
      if (wp) drop_down(h, *s);
      else close_up(h, *s, true);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return s->dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT:
      if (lp) {
        // Reports the field plus the full list_height, not the shorter height drop_down may use: a
        // field from 200 to 219 with a limit of 81 gives a bottom of 300.
        RECT wr;
        GetWindowRect(h, &wr);
        *reinterpret_cast<RECT*>(lp) = RECT{wr.left, wr.top, wr.right, wr.bottom + s->list_height};
      }
      return CB_OKAY;
    case CB_SETEXTENDEDUI:
    case CB_GETEXTENDEDUI:
      return 0;
    case CB_DIR:
      return list_dir(s->list, wp, reinterpret_cast<const char*>(lp), LB_ADDSTRING);
    default:
      break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

}  // namespace

void register_combobox_class() {
  WNDCLASS wc{};
  // With CS_DBLCLKS a quick second click arrives as WM_LBUTTONDBLCLK, which combo_proc treats like
  // a single one.
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = combo_proc;
  wc.cbWndExtra = 6;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = "combobox";
  register_system_class(&wc);
}

// Forgets the records without destroying windows. A combo still alive afterwards gets
// DefWindowProc's handling only.
void reset_combos() { states().clear(); }

}  // namespace win::user
