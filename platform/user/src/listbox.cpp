// The "listbox" class: single, multiple and extended selection, sorting, owner-drawn fixed and
// variable items, tab stops, a vertical scroll bar, keyboard and mouse selection, the LB_ messages
// and LBN_ notifications. A list of a combo box is this class too, serving its combo.
#include <algorithm>
#include <cstring>

#include "internal.h"

namespace win::user {
namespace {

// In a list without strings, data holds the value the program passed in place of text. selected
// counts only in multiple and extended lists, and a height of 0 means the list's common
// item_height.
struct Item {
  std::string text;
  DWORD data = 0;
  bool selected = false;
  int height = 0;
};

// Windows 3.1 keeps a list box's items in 64 KB; this is that capacity.
constexpr size_t kCapacity = 0xFFFF;
// Charged for each item on top of its text and NUL, so "abc" costs 3 + 1 + 8 = 12 bytes.
constexpr size_t kItemOverhead = 8;

// bytes is the running sum of the item costs and must change along with items. cur is -1 when
// nothing is selected, and multiple and extended lists keep their selection in Item::selected
// instead. top is the first item shown.
struct ListState {
  std::vector<Item> items;
  size_t bytes = 0;
  int cur = -1;     // the selection of a single-selection list
  int caret = 0;    // the focus item
  int anchor = 0;   // start of an extended selection
  int top = 0;
  HFONT font = 0;
  bool focus = false;
  bool tracking = false;
  bool redraw = true;
  bool wants_vscroll = false;
  int item_height = 16;
  std::vector<int> tabs;  // pixels
  // When set, the combo box gets the notifications and the owner-draw messages in place of the
  // parent.
  HWND combo = 0;
  bool dropdown = false;
  bool entered = false;   // the mouse has been inside the drop-down since it opened
  int hextent = 0;
};

// A handler of a message sent from here may destroy the list, so code that goes on after sending
// fetches its state again with get().
StateMap<ListState>& states() {
  static StateMap<ListState> s;
  return s;
}

DWORD style_of(HWND h) { return static_cast<DWORD>(GetWindowLong(h, GWL_STYLE)); }
bool multi(HWND h) { return (style_of(h) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool extended(HWND h) { return (style_of(h) & LBS_EXTENDEDSEL) != 0; }
bool owner_draw(HWND h) { return (style_of(h) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
// Without strings, an item is just its 32-bit data: sorting asks the owner, and searching compares
// the data.
bool has_strings(HWND h) { return !owner_draw(h) || (style_of(h) & LBS_HASSTRINGS); }
bool variable(HWND h) { return (style_of(h) & LBS_OWNERDRAWVARIABLE) != 0; }

HWND notify_target(HWND h, const ListState& s) { return s.combo ? s.combo : GetParent(h); }

// A list on its own needs LBS_NOTIFY for selection and double-click codes; lack of space and focus
// changes are reported regardless. A list serving a combo reports all codes, since the combo
// depends on them.
void notify(HWND h, const ListState& s, int code) {
  if (!s.combo && code != LBN_ERRSPACE && code != LBN_SETFOCUS && code != LBN_KILLFOCUS &&
      !(style_of(h) & LBS_NOTIFY))
    return;
  notify_parent(h, code, notify_target(h, s));
}

int count(const ListState& s) { return static_cast<int>(s.items.size()); }

// An index out of range gets the common height too, which lets an empty list answer for item 0.
int height_of(const ListState& s, int i) {
  if (i >= 0 && i < count(s) && s.items[i].height > 0) return s.items[i].height;
  return s.item_height;
}

// Counts the rows that fit completely, starting at s.top. With a client height of 50 and rows of
// 16, three fit (48) and the fourth would end at 64. If none fits or there are no items, it
// estimates from the common height and returns at least 1, so paging and scrolling can move.
int visible_rows(HWND h, const ListState& s) {
  RECT rc;
  GetClientRect(h, &rc);
  int y = 0, n = 0;
  for (int i = s.top; i < count(s); ++i) {
    y += height_of(s, i);
    if (y > rc.bottom) break;
    ++n;
  }
  if (n == 0) n = std::max(1, static_cast<int>(rc.bottom / std::max(1, s.item_height)));
  return n;
}

// Sums heights from the top item, so items scrolled off above get negative coordinates: with top 3
// and rows of 16, item 1 spans -32 to -16.
RECT item_rect(HWND h, const ListState& s, int index) {
  RECT rc;
  GetClientRect(h, &rc);
  int y = 0;
  if (index >= s.top)
    for (int i = s.top; i < index; ++i) y += height_of(s, i);
  else
    for (int i = index; i < s.top; ++i) y -= height_of(s, i);
  return RECT{0, y, rc.right, y + height_of(s, index)};
}

void update_scroll(HWND h, ListState& s) {
  if (!s.wants_vscroll) return;
  const int rows = visible_rows(h, s);
  const int max_top = std::max(0, count(s) - rows);
  const bool need = max_top > 0 || (style_of(h) & LBS_DISABLENOSCROLL);
  ShowScrollBar(h, SB_VERT, need ? TRUE : FALSE);
  // The range ends at the last useful top index: 20 items with 5 visible give 0 to 15. When
  // LBS_DISABLENOSCROLL keeps the bar without need, the range is 0 to 1, because an empty range
  // would hide it.
  SetScrollRange(h, SB_VERT, 0, std::max(max_top, need ? 1 : 0), FALSE);
  SetScrollPos(h, SB_VERT, s.top, TRUE);
}

void changed(HWND h, ListState& s) {
  // While redrawing is off, the scroll bar and the repaint are both skipped; WM_SETREDRAW calls
  // this again when it turns redrawing on.
  if (!s.redraw) return;
  update_scroll(h, s);
  InvalidateRect(h, nullptr, TRUE);
}

// Clamps first, so callers may pass positions past either end, as the scroll messages do with top
// - 1 or the item count.
void set_top(HWND h, ListState& s, int top) {
  const int max_top = std::max(0, count(s) - visible_rows(h, s));
  top = std::clamp(top, 0, max_top);
  if (top == s.top) return;
  s.top = top;
  changed(h, s);
}

// Scrolls as little as possible. With top 2 and 5 rows, items 2 to 6 show; asking for item 9 sets
// top to 9 - 5 + 1 = 5. An index of -1 is ignored.
void show_item(HWND h, ListState& s, int i) {
  if (i < 0 || i >= count(s)) return;
  if (i < s.top) set_top(h, s, i);
  else if (i >= s.top + visible_rows(h, s)) set_top(h, s, i - visible_rows(h, s) + 1);
}

// Negative, zero or positive, as with lstrcmpi. Without strings the owner decides through
// WM_COMPAREITEM; ia and ib are the positions it is told, and insert passes -1 for the item not
// yet in the list.
int compare(HWND h, const ListState& s, const Item& a, const Item& b, int ia, int ib) {
  if (has_strings(h)) return lstrcmpi(a.text.c_str(), b.text.c_str());
  COMPAREITEMSTRUCT ci{};
  ci.CtlType = s.combo ? ODT_COMBOBOX : ODT_LISTBOX;
  ci.CtlID = static_cast<UINT>(GetDlgCtrlID(s.combo ? s.combo : h));
  ci.hwndItem = s.combo ? s.combo : h;
  ci.itemID1 = static_cast<UINT>(ia);
  ci.itemData1 = a.data;
  ci.itemID2 = static_cast<UINT>(ib);
  ci.itemData2 = b.data;
  // The answer is a 16-bit value, so 0xFFFF has to be read as -1.
  return static_cast<int>(static_cast<int16_t>(
      SendMessage(notify_target(h, s), WM_COMPAREITEM, ci.CtlID, reinterpret_cast<LPARAM>(&ci))));
}

void measure(HWND h, ListState& s, Item& item, int index) {
  if (!variable(h)) return;
  MEASUREITEMSTRUCT mi{};
  mi.CtlType = s.combo ? ODT_COMBOBOX : ODT_LISTBOX;
  mi.CtlID = static_cast<UINT>(GetDlgCtrlID(s.combo ? s.combo : h));
  mi.itemID = static_cast<UINT>(index);
  // Filled in beforehand, so an owner that leaves the field alone gets the common height.
  mi.itemHeight = static_cast<UINT>(s.item_height);
  mi.itemData = item.data;
  SendMessage(notify_target(h, s), WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
  // At least 1, because height_of takes 0 to mean that the item has no height of its own.
  item.height = std::max<int>(1, mi.itemHeight);
}

// Inserts at index (-1: the end, or the sorted place when sorted); returns the index or an error.
LRESULT insert(HWND h, ListState& s, int index, LPARAM lp, bool sorted) {
  Item item;
  if (has_strings(h)) {
    if (!lp) return LB_ERR;
    item.text = reinterpret_cast<const char*>(lp);
  } else {
    item.data = static_cast<DWORD>(lp);
  }
  // erase_item subtracts this same sum; change both together or bytes drifts from the real total.
  const size_t cost = item.text.size() + 1 + kItemOverhead;
  // Item positions arrive in messages as signed 16-bit numbers, so the count may not go beyond
  // 0x7FFF.
  if (s.bytes + cost > kCapacity || count(s) >= 0x7FFF) {
    notify(h, s, LBN_ERRSPACE);
    return LB_ERRSPACE;
  }
  if (sorted) {
    // A binary search for the place after the last equal item, so equal items keep the order they
    // were added in. Adding b to a, b, b, c: mid 2 is equal, so lo becomes 3; mid 3 is greater, so
    // hi becomes 3, and b goes in at 3.
    int lo = 0, hi = count(s);
    while (lo < hi) {
      const int mid = (lo + hi) / 2;
      if (compare(h, s, s.items[mid], item, mid, -1) <= 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    index = lo;
  } else if (index < 0 || index > count(s)) {
    if (index > count(s)) return LB_ERR;
    index = count(s);
  }
  // Runs once the final position is known, as the owner is told that index, and before the item
  // joins the list.
  measure(h, s, item, index);
  s.items.insert(s.items.begin() + index, std::move(item));
  s.bytes += cost;
  // Keeps the selection and the focus on the same items when one is inserted at or before them. A
  // cur of -1 is below any index and stays. The count test keeps the caret at 0 when the first
  // item arrives.
  if (s.cur >= index) ++s.cur;
  if (s.caret >= index && count(s) > 1) ++s.caret;
  changed(h, s);
  return index;
}

// Lets an owner free what it attached to the item. Call it while the item is still in the list,
// since it reads the item's data.
void delete_notice(HWND h, ListState& s, int i) {
  if (!owner_draw(h)) return;
  DELETEITEMSTRUCT di{};
  di.CtlType = s.combo ? ODT_COMBOBOX : ODT_LISTBOX;
  di.CtlID = static_cast<UINT>(GetDlgCtrlID(s.combo ? s.combo : h));
  di.itemID = static_cast<UINT>(i);
  di.hwndItem = s.combo ? s.combo : h;
  di.itemData = s.items[i].data;
  SendMessage(notify_target(h, s), WM_DELETEITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
}

// The caller checks the index and calls changed() afterwards; nothing is repainted here.
void erase_item(HWND h, ListState& s, int i) {
  delete_notice(h, s, i);
  // The minimum keeps the unsigned total from wrapping below zero.
  s.bytes -= std::min(s.bytes, s.items[i].text.size() + 1 + kItemOverhead);
  s.items.erase(s.items.begin() + i);
  // Deleting the selected item leaves the list without a selection; deleting one before it moves
  // cur down with its item.
  if (s.cur == i) s.cur = -1;
  else if (s.cur > i) --s.cur;
  if (s.caret >= count(s)) s.caret = std::max(0, count(s) - 1);
  else if (s.caret > i) --s.caret;
  s.top = std::min(s.top, std::max(0, count(s) - 1));
}

// The search begins after start and wraps round, so start itself is tried last: with 5 items and
// start 3 the order is 4, 0, 1, 2, 3. A start of -1 or out of range begins at item 0. The match
// ignores case and covers the whole text or, when exact is false, its beginning.
int find(HWND h, const ListState& s, int start, const char* text, bool exact) {
  const int n = count(s);
  if (n == 0 || !text) return LB_ERR;
  const size_t len = std::strlen(text);
  const int first = (start < -1 || start >= n) ? 0 : start + 1;
  for (int k = 0; k < n; ++k) {
    const int i = (first + k) % n;
    const Item& it = s.items[i];
    if (!has_strings(h)) {
      // Without strings the pointer is not followed; its value is the item data to look for.
      if (it.data == static_cast<DWORD>(reinterpret_cast<uintptr_t>(text))) return i;
      continue;
    }
    if (exact ? lstrcmpi(it.text.c_str(), text) == 0
              : (it.text.size() >= len && strncasecmp(it.text.c_str(), text, len) == 0))
      return i;
  }
  return LB_ERR;
}

// Selects one item of a single-selection list (or the only item of an extended one).
void select_single(HWND h, ListState& s, int i, bool notify_change) {
  if (multi(h)) {
    for (auto& it : s.items) it.selected = false;
    if (i >= 0 && i < count(s)) s.items[i].selected = true;
    s.caret = s.anchor = std::max(0, i);
  } else {
    // Selecting the current item again only scrolls it into view, with no repaint and no
    // LBN_SELCHANGE.
    if (s.cur == i) {
      show_item(h, s, i);
      return;
    }
    s.cur = i;
    // Clearing the selection with -1 leaves the focus item where it was.
    if (i >= 0) s.caret = i;
  }
  show_item(h, s, i);
  InvalidateRect(h, nullptr, TRUE);
  if (notify_change) notify(h, s, LBN_SELCHANGE);
}

// Takes the ends in either order and clips them to the list, so callers need not check them. Items
// outside the range keep their state, which is why callers that want only this range clear the
// rest first.
void select_range(ListState& s, int a, int b, bool on) {
  if (a > b) std::swap(a, b);
  for (int i = std::max(0, a); i <= b && i < count(s); ++i) s.items[i].selected = on;
}

// Walks the same heights as item_rect. Returns -1 above the list or in the blank space below the
// last item.
int item_at(HWND h, const ListState& s, int y) {
  if (y < 0) return -1;
  int top = 0;
  for (int i = s.top; i < count(s); ++i) {
    const int hgt = height_of(s, i);
    if (y < top + hgt) return i;
    top += hgt;
  }
  return -1;
}

void paint_item(HWND h, HDC dc, ListState& s, int i, const RECT& r) {
  const Item& it = s.items[i];
  const bool sel = multi(h) ? it.selected : (i == s.cur);
  // In a single-selection list the focus frame shows only on the selected item, or on the caret
  // when nothing is selected.
  const bool focus_item = s.focus && i == s.caret && (multi(h) || s.cur < 0 || s.cur == i);
  // The owner paints the whole item, including selection and focus, from itemState; no default
  // drawing follows.
  if (owner_draw(h)) {
    DRAWITEMSTRUCT di{};
    di.CtlType = s.combo ? ODT_COMBOBOX : ODT_LISTBOX;
    di.CtlID = static_cast<UINT>(GetDlgCtrlID(s.combo ? s.combo : h));
    di.itemID = static_cast<UINT>(i);
    di.itemAction = ODA_DRAWENTIRE;
    di.itemState = static_cast<UINT>((sel ? ODS_SELECTED : 0) | (focus_item ? ODS_FOCUS : 0) |
                                     (IsWindowEnabled(h) ? 0 : ODS_DISABLED));
    di.hwndItem = s.combo ? s.combo : h;
    di.hDC = dc;
    di.rcItem = r;
    di.itemData = it.data;
    SendMessage(notify_target(h, s), WM_DRAWITEM, di.CtlID, reinterpret_cast<LPARAM>(&di));
    return;
  }
  // Kept so that the colour can be put back after a selected item, before the focus frame is
  // drawn.
  const COLORREF text_color = IsWindowEnabled(h) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  if (sel) {
    fill(dc, r, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    SetTextColor(dc, text_color);
  }
  SetBkMode(dc, TRANSPARENT);
  const int x = r.left + 2;
  if (style_of(h) & LBS_USETABSTOPS) {
    std::vector<int> tabs = s.tabs;
    TabbedTextOut(dc, x, r.top, it.text.c_str(), static_cast<int>(it.text.size()), static_cast<int>(tabs.size()),
                  tabs.empty() ? nullptr : tabs.data(), x);
  } else {
    TextOut(dc, x, r.top, it.text.c_str(), static_cast<int>(it.text.size()));
  }
  SetTextColor(dc, text_color);
  if (focus_item) DrawFocusRect(dc, &r);
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  // Looked up after BeginPaint, which can send messages of its own. EndPaint is called even when
  // there is no state, to keep the pair complete.
  ListState* s = states().get(h);
  if (dc && s) {
    HBRUSH bg = control_colors(h, dc, CTLCOLOR_LISTBOX);
    RECT rc;
    GetClientRect(h, &rc);
    FillRect(dc, &rc, bg);
    HFONT old = select_font(dc, s->font);
    // The colour left by control_colors; it is set again before each item so that no item inherits
    // a colour from the one before.
    const COLORREF base = GetTextColor(dc);
    for (int i = s->top; i < count(*s); ++i) {
      RECT r = item_rect(h, *s, i);
      // Rows starting below the client area end the loop; a row cut off by the bottom edge is
      // still drawn.
      if (r.top >= rc.bottom) break;
      SetTextColor(dc, base);
      paint_item(h, dc, *s, i, r);
    }
    // With no item to carry the focus frame, it is drawn where the first row would be.
    if (count(*s) == 0 && s->focus) {
      RECT r{0, 0, rc.right, s->item_height};
      DrawFocusRect(dc, &r);
    }
    SelectObject(dc, old);
  }
  EndPaint(h, &ps);
}

void set_tabs(HWND h, ListState& s, int n, const int* stops) {
  // A horizontal dialog unit is a quarter of the base width. With a base width of 8, a stop at 32
  // lands at 32 * 8 / 4 = 64 pixels.
  const int unit = std::max(1, static_cast<int>(LOWORD(GetDialogBaseUnits())));
  s.tabs.clear();
  if (n == 0 || !stops) {
    s.tabs.push_back(32 * unit / 4);  // every 32 dialog units
  } else {
    for (int i = 0; i < n; ++i) s.tabs.push_back(stops[i] * unit / 4);
  }
}

// Moves the focus item by keys; the selection follows.
void key_move(HWND h, ListState& s, int to) {
  if (count(s) == 0) return;
  // The clamp lets on_key ask for one row or page too far; the move then ends at the first or last
  // item.
  to = std::clamp(to, 0, count(s) - 1);
  if (!multi(h)) {
    select_single(h, s, to, true);
    return;
  }
  if (extended(h)) {
    // Shift selects from the anchor to the new item and leaves the anchor, so the range can grow
    // or shrink with further keys. Ctrl alone moves only the focus; with neither key, the new item
    // becomes the sole selection and the new anchor.
    if (GetKeyState(VK_SHIFT) < 0) {
      for (auto& it : s.items) it.selected = false;
      select_range(s, s.anchor, to, true);
    } else if (GetKeyState(VK_CONTROL) >= 0) {
      for (auto& it : s.items) it.selected = false;
      s.items[to].selected = true;
      s.anchor = to;
    }
    s.caret = to;
    show_item(h, s, to);
    InvalidateRect(h, nullptr, TRUE);
    notify(h, s, LBN_SELCHANGE);
    return;
  }
  // A plain multiple-selection list moves only its focus item; Space changes the selection, so no
  // LBN_SELCHANGE is sent here.
  s.caret = to;
  show_item(h, s, to);
  InvalidateRect(h, nullptr, TRUE);
}

void on_key(HWND h, ListState& s, WPARAM vk) {
  // The owner may answer -2 when it has dealt with the key, or an item index to move to. Other
  // negative answers, such as -1, go on to the default handling.
  if (style_of(h) & LBS_WANTKEYBOARDINPUT) {
    const LRESULT r = static_cast<int16_t>(
        SendMessage(notify_target(h, s), WM_VKEYTOITEM, vk, MAKELPARAM(h, s.caret)));
    if (r == -2) return;
    if (r >= 0) {
      key_move(h, s, static_cast<int>(r));
      return;
    }
  }
  // With no selection this is -1, so Down goes to item 0.
  const int at = multi(h) ? s.caret : (s.cur < 0 ? -1 : s.cur);
  // One row less than fits, so a row stays in view as a landmark: 5 visible rows move by 4.
  const int page = std::max(1, visible_rows(h, s) - 1);
  switch (vk) {
    case VK_UP: key_move(h, s, at < 0 ? 0 : at - 1); break;
    case VK_DOWN: key_move(h, s, at + 1); break;
    case VK_PRIOR: key_move(h, s, at - page); break;
    case VK_NEXT: key_move(h, s, at + page); break;
    case VK_HOME: key_move(h, s, 0); break;
    case VK_END: key_move(h, s, count(s) - 1); break;
    case VK_SPACE:
      if (multi(h) && count(s) > 0) {
        s.items[s.caret].selected = !s.items[s.caret].selected;
        s.anchor = s.caret;
        InvalidateRect(h, nullptr, TRUE);
        notify(h, s, LBN_SELCHANGE);
      }
      break;
    case VK_RETURN:
    case VK_ESCAPE:
      // Only an open drop-down passes these keys on, so that the combo can accept or cancel.
      if (s.dropdown) notify_parent(h, vk == VK_RETURN ? kListCloseOk : kListCloseCancel, s.combo);
      break;
    default: break;
  }
}

void on_char(HWND h, ListState& s, WPARAM ch) {
  // Typing a letter goes to the next item beginning with it, after the current one; as find wraps,
  // repeating the letter cycles through the matches. Control characters are left out, as on_key
  // has already handled those keys.
  if (ch < 0x20 || !has_strings(h)) return;
  const char text[2] = {static_cast<char>(ch), 0};
  const int from = multi(h) ? s.caret : s.cur;
  const int i = find(h, s, from, text, false);
  if (i >= 0) key_move(h, s, i);
}

// down is true for a press and false while dragging. In an extended list, a press with Ctrl
// toggles one item and sets the anchor, Shift or a drag selects from the anchor, and a plain press
// starts afresh. A plain multiple-selection list toggles on the press only.
void mouse_select(HWND h, ListState& s, int i, WPARAM keys, bool down) {
  if (i < 0) return;
  if (!multi(h)) {
    select_single(h, s, i, true);
    return;
  }
  if (extended(h)) {
    if (down && (keys & MK_CONTROL)) {
      s.items[i].selected = !s.items[i].selected;
      s.anchor = i;
    } else if (keys & MK_SHIFT || !down) {
      for (auto& it : s.items) it.selected = false;
      select_range(s, s.anchor, i, true);
    } else {
      for (auto& it : s.items) it.selected = false;
      s.items[i].selected = true;
      s.anchor = i;
    }
  } else if (down) {
    s.items[i].selected = !s.items[i].selected;
  }
  s.caret = i;
  InvalidateRect(h, nullptr, TRUE);
  notify(h, s, LBN_SELCHANGE);
}

LRESULT CALLBACK listbox_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  ListState* s = states().get(h);
  // Messages that arrive before WM_NCCREATE or after WM_NCDESTROY have no state and get the
  // default handling.
  if (!s && msg != WM_NCCREATE) return DefWindowProc(h, msg, wp, lp);
  switch (msg) {
    case WM_NCCREATE: {
      ListState& st = states().make(h);
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
      // Remembered from the creation style, because update_scroll shows and hides the bar later
      // on.
      st.wants_vscroll = cs && (static_cast<DWORD>(cs->style) & WS_VSCROLL);
      st.item_height = font_metrics(0).height;
      return DefWindowProc(h, msg, wp, lp);
    }
    case WM_CREATE: {
      // Fixed-height lists ask their owner once, here; variable ones ask for each item in
      // measure(). The owner may destroy the list while answering, so the state is fetched again.
      if (style_of(h) & LBS_OWNERDRAWFIXED) {
        MEASUREITEMSTRUCT mi{};
        mi.CtlType = ODT_LISTBOX;
        mi.CtlID = static_cast<UINT>(GetDlgCtrlID(h));
        mi.itemHeight = static_cast<UINT>(s->item_height);
        SendMessage(GetParent(h), WM_MEASUREITEM, mi.CtlID, reinterpret_cast<LPARAM>(&mi));
        if ((s = states().get(h)) && mi.itemHeight) s->item_height = mi.itemHeight;
      }
      if (!s) return -1;
      set_tabs(h, *s, 0, nullptr);
      // Shrinks the window so that no row is cut off: a client height of 100 with rows of 16
      // leaves 4 over, and the window gets 4 lower. A list no taller than one row keeps its size.
      if (!(style_of(h) & LBS_NOINTEGRALHEIGHT) && !s->combo) {
        RECT c, w;
        GetClientRect(h, &c);
        GetWindowRect(h, &w);
        const int extra = c.bottom % std::max(1, s->item_height);
        if (extra && c.bottom > s->item_height)
          SetWindowPos(h, 0, 0, 0, w.right - w.left, w.bottom - w.top - extra,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      if ((s = states().get(h))) update_scroll(h, *s);
      return 0;
    }
    case WM_NCDESTROY:
      // The owner hears of each item before the state is erased, as the notices read their data
      // from it.
      for (int i = 0; i < count(*s); ++i) delete_notice(h, *s, i);
      states().erase(h);
      return DefWindowProc(h, msg, wp, lp);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint(h);
      return 0;
    case WM_SETFONT: {
      s->font = static_cast<HFONT>(wp);
      // An owner-drawn list keeps the height its owner chose, whatever the font.
      if (!owner_draw(h)) s->item_height = font_metrics(s->font).height;
      if (LOWORD(lp)) changed(h, *s);
      return 0;
    }
    case WM_GETFONT:
      return s->font;
    case WM_SETREDRAW:
      s->redraw = wp != 0;
      if (s->redraw) changed(h, *s);
      return 0;
    case WM_SIZE:
      // A taller window shows more rows, so the old top may now leave blank space at the end;
      // setting it again clamps it.
      if (s->top > 0) set_top(h, *s, s->top);
      update_scroll(h, *s);
      return 0;
    case WM_SETFOCUS:
      s->focus = true;
      InvalidateRect(h, nullptr, TRUE);
      notify(h, *s, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focus = false;
      InvalidateRect(h, nullptr, TRUE);
      notify(h, *s, LBN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_VSCROLL: {
      const int rows = visible_rows(h, *s);
      switch (wp) {
        case SB_LINEUP: set_top(h, *s, s->top - 1); break;
        case SB_LINEDOWN: set_top(h, *s, s->top + 1); break;
        case SB_PAGEUP: set_top(h, *s, s->top - std::max(1, rows - 1)); break;
        case SB_PAGEDOWN: set_top(h, *s, s->top + std::max(1, rows - 1)); break;
        case SB_TOP: set_top(h, *s, 0); break;
        case SB_BOTTOM: set_top(h, *s, count(*s)); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: set_top(h, *s, static_cast<int16_t>(LOWORD(lp))); break;
        default: break;
      }
      // set_top returns early when top does not change, so the thumb is put back here even then.
      SetScrollPos(h, SB_VERT, s->top, TRUE);
      return 0;
    }
    case WM_KEYDOWN:
      on_key(h, *s, wp);
      return 0;
    case WM_CHAR:
      on_char(h, *s, wp);
      return 0;
    case WM_LBUTTONDOWN: {
      const int x = static_cast<int16_t>(LOWORD(lp)), y = static_cast<int16_t>(HIWORD(lp));
      RECT rc;
      GetClientRect(h, &rc);
      const bool inside = x >= 0 && y >= 0 && x < rc.right && y < rc.bottom;
      // A press outside an open drop-down closes it without accepting.
      if (s->dropdown && !inside) {
        notify_parent(h, kListCloseCancel, s->combo);
        return 0;
      }
      // A drop-down does not take the focus. SetFocus sends messages, so the state is fetched
      // again before use.
      if (!s->dropdown && GetFocus() != h) SetFocus(h);
      if (!(s = states().get(h))) return 0;
      s->tracking = true;
      SetCapture(h);
      mouse_select(h, *s, item_at(h, *s, y), wp, true);
      return 0;
    }
    case WM_MOUSEMOVE: {
      const int x = static_cast<int16_t>(LOWORD(lp)), y = static_cast<int16_t>(HIWORD(lp));
      RECT rc;
      GetClientRect(h, &rc);
      const bool inside = x >= 0 && y >= 0 && x < rc.right && y < rc.bottom;
      // Until the pointer has entered the drop-down, moving it does not change the selection made
      // before opening.
      if (s->dropdown && inside) s->entered = true;
      if ((s->tracking || (s->dropdown && s->entered)) && inside && !multi(h)) {
        const int i = item_at(h, *s, y);
        // In a drop-down the selection follows the pointer silently; the combo learns of the
        // choice when the button is released.
        if (i >= 0 && i != s->cur) select_single(h, *s, i, !s->dropdown);
      } else if (s->tracking && extended(h) && inside) {
        mouse_select(h, *s, item_at(h, *s, y), wp, false);
      }
      return 0;
    }
    case WM_LBUTTONUP: {
      const int x = static_cast<int16_t>(LOWORD(lp)), y = static_cast<int16_t>(HIWORD(lp));
      RECT rc;
      GetClientRect(h, &rc);
      const bool inside = x >= 0 && y >= 0 && x < rc.right && y < rc.bottom;
      const bool was = s->tracking;
      s->tracking = false;
      if (s->dropdown) {
        // Releasing outside leaves the drop-down open, as does a release inside before any press
        // or movement there.
        if (inside && (was || s->entered)) notify_parent(h, kListCloseOk, s->combo);
        return 0;
      }
      if (GetCapture() == h) ReleaseCapture();
      return 0;
    }
    case WM_LBUTTONDBLCLK: {
      const int i = item_at(h, *s, static_cast<int16_t>(HIWORD(lp)));
      if (i >= 0) {
        // LBN_SELCHANGE goes out before LBN_DBLCLK, and its handler may destroy the list, hence
        // the second lookup.
        mouse_select(h, *s, i, wp, true);
        if ((s = states().get(h))) notify(h, *s, LBN_DBLCLK);
      }
      return 0;
    }
    case LB_ADDSTRING:
      return insert(h, *s, -1, lp, (style_of(h) & LBS_SORT) != 0);
    case LB_INSERTSTRING:
      // Uses the given position even in a sorted list; -1 appends.
      return insert(h, *s, static_cast<int16_t>(wp), lp, false);
    case LB_DELETESTRING: {
      const int i = static_cast<int16_t>(wp);
      if (i < 0 || i >= count(*s)) return LB_ERR;
      erase_item(h, *s, i);
      changed(h, *s);
      return count(*s);
    }
    case LB_RESETCONTENT:
      // The notices come first, while the items still hold their data.
      for (int i = 0; i < count(*s); ++i) delete_notice(h, *s, i);
      s->items.clear();
      s->bytes = 0;
      s->cur = -1;
      s->caret = s->anchor = s->top = 0;
      changed(h, *s);
      return 0;
    case LB_GETCOUNT:
      return count(*s);
    case LB_GETTEXT: {
      const int i = static_cast<int16_t>(wp);
      if (i < 0 || i >= count(*s) || !lp) return LB_ERR;
      // Without strings, the caller gets the 32-bit data, and LB_GETTEXTLEN answers 4 to match.
      // With strings, the buffer must hold the length plus the NUL.
      if (!has_strings(h)) {
        const DWORD d = s->items[i].data;
        std::memcpy(reinterpret_cast<void*>(lp), &d, sizeof d);
        return sizeof d;
      }
      const std::string& t = s->items[i].text;
      std::memcpy(reinterpret_cast<char*>(lp), t.c_str(), t.size() + 1);
      return static_cast<LRESULT>(t.size());
    }
    case LB_GETTEXTLEN: {
      const int i = static_cast<int16_t>(wp);
      if (i < 0 || i >= count(*s)) return LB_ERR;
      return has_strings(h) ? static_cast<LRESULT>(s->items[i].text.size()) : 4;
    }
    case LB_GETITEMDATA: {
      const int i = static_cast<int16_t>(wp);
      if (i < 0 || i >= count(*s)) return LB_ERR;
      return static_cast<LRESULT>(s->items[i].data);
    }
    case LB_SETITEMDATA: {
      const int i = static_cast<int16_t>(wp);
      if (i < 0 || i >= count(*s)) return LB_ERR;
      s->items[i].data = static_cast<DWORD>(lp);
      return LB_OKAY;
    }
    case LB_SETCURSEL: {
      if (multi(h)) return LB_ERR;
      const int i = static_cast<int16_t>(wp);
      if (i >= count(*s)) return LB_ERR;
      // Clearing with -1 returns LB_ERR although it works. The program's own change sends no
      // LBN_SELCHANGE.
      select_single(h, *s, i < 0 ? -1 : i, false);
      return i < 0 ? LB_ERR : i;
    }
    case LB_GETCURSEL:
      // Multiple and extended lists answer with the focus item, whether or not it is selected.
      if (multi(h)) return count(*s) ? s->caret : LB_ERR;
      return s->cur < 0 ? LB_ERR : s->cur;
    case LB_SETSEL: {
      if (!multi(h)) return LB_ERR;
      const int i = static_cast<int16_t>(LOWORD(lp));
      // An index of -1 sets or clears all items and leaves the caret alone; a single item also
      // takes the caret.
      if (i == -1) {
        for (auto& it : s->items) it.selected = wp != 0;
      } else {
        if (i < 0 || i >= count(*s)) return LB_ERR;
        s->items[i].selected = wp != 0;
        s->caret = i;
      }
      InvalidateRect(h, nullptr, TRUE);
      return LB_OKAY;
    }
    case LB_SELITEMRANGE: {
      if (!multi(h)) return LB_ERR;
      select_range(*s, LOWORD(lp), HIWORD(lp), wp != 0);
      InvalidateRect(h, nullptr, TRUE);
      return LB_OKAY;
    }
    case LB_GETSEL: {
      const int i = static_cast<int16_t>(wp);
      if (i < 0 || i >= count(*s)) return LB_ERR;
      return multi(h) ? (s->items[i].selected ? 1 : 0) : (i == s->cur ? 1 : 0);
    }
    case LB_GETSELCOUNT: {
      if (!multi(h)) return LB_ERR;
      return std::count_if(s->items.begin(), s->items.end(), [](const Item& it) { return it.selected; });
    }
    case LB_GETSELITEMS: {
      if (!multi(h)) return LB_ERR;
      int* out = reinterpret_cast<int*>(lp);
      int n = 0;
      // Stops after wParam entries, the room the caller says it has.
      for (int i = 0; i < count(*s) && n < wp; ++i)
        if (s->items[i].selected) {
          if (out) out[n] = i;
          ++n;
        }
      return n;
    }
    case LB_GETTOPINDEX:
      return s->top;
    case LB_SETTOPINDEX: {
      const int i = static_cast<int16_t>(wp);
      // Index 0 is accepted even in an empty list.
      if (i < 0 || i >= std::max(1, count(*s))) return LB_ERR;
      set_top(h, *s, i);
      return LB_OKAY;
    }
    case LB_GETCARETINDEX:
      return s->caret;
    case LB_SETCARETINDEX: {
      const int i = static_cast<int16_t>(wp);
      if (i < 0 || i >= count(*s)) return LB_ERR;
      s->caret = i;
      show_item(h, *s, i);
      InvalidateRect(h, nullptr, TRUE);
      return LB_OKAY;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return find(h, *s, static_cast<int16_t>(wp), reinterpret_cast<const char*>(lp), msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      if (multi(h)) return LB_ERR;
      const int i = find(h, *s, static_cast<int16_t>(wp), reinterpret_cast<const char*>(lp), false);
      if (i >= 0) select_single(h, *s, i, false);
      return i;
    }
    case LB_SETTABSTOPS:
      set_tabs(h, *s, wp, reinterpret_cast<const int*>(lp));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case LB_GETITEMRECT: {
      const int i = static_cast<int16_t>(wp);
      if (i < 0 || i >= std::max(1, count(*s)) || !lp) return LB_ERR;
      *reinterpret_cast<RECT*>(lp) = item_rect(h, *s, i);
      return LB_OKAY;
    }
    case LB_SETITEMHEIGHT: {
      const int hgt = LOWORD(lp);
      // Heights from 1 to 255 are accepted. In a variable list the height goes to the one item;
      // otherwise the index is ignored and all rows change.
      if (hgt <= 0 || hgt > 255) return LB_ERR;
      const int i = static_cast<int16_t>(wp);
      if (variable(h)) {
        if (i < 0 || i >= count(*s)) return LB_ERR;
        s->items[i].height = hgt;
      } else {
        s->item_height = hgt;
      }
      changed(h, *s);
      return LB_OKAY;
    }
    case LB_GETITEMHEIGHT: {
      const int i = static_cast<int16_t>(wp);
      if (variable(h) && (i < 0 || i >= count(*s))) return LB_ERR;
      return height_of(*s, i);
    }
    case LB_GETHORIZONTALEXTENT:
      return s->hextent;
    case LB_SETHORIZONTALEXTENT:
      s->hextent = wp;
      return 0;
    case LB_SETCOLUMNWIDTH:
      return 0;
    case LB_DIR:
      return list_dir(h, wp, reinterpret_cast<const char*>(lp), LB_ADDSTRING);
    default:
      break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

}  // namespace

// Call it again for each opening: it forgets an earlier press or pointer entry, so an old one
// can't accept an item. A window without list state is left alone.
void listbox_serve_combo(HWND list, HWND combo, bool dropdown) {
  if (ListState* s = states().get(list)) {
    s->combo = combo;
    s->dropdown = dropdown;
    s->entered = false;
    s->tracking = false;
  }
}

void register_listbox_class() {
  WNDCLASS wc{};
  // CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive at all.
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = listbox_proc;
  wc.cbWndExtra = 6;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = "listbox";
  register_system_class(&wc);
}

// Drops the states directly, without sending WM_DELETEITEM for the items.
void reset_listboxes() { states().clear(); }

}  // namespace win::user
