// Menus: the menu calls over the kernel's menu objects (bars and pop-ups built in code, item states,
// window menus, the system menu), the menu bar drawn in a window's frame, and the modal tracking of
// pop-up menus from TrackPopupMenu, the menu bar, the system menu and the keyboard.
#include <algorithm>
#include <cctype>
#include <deque>
#include <map>

#include <win16/display.h>
#include <win16/user_script.h>

#include "core.h"
#include "internal.h"
#include "resource_objects.h"

namespace win::user {
namespace {

using res::Menu;
using res::MenuItem;

// Queued input that stands in for a user. A queued choice is taken by the next menu to be tracked,
// as its result and without opening any window; a queued script runs once inside run_tracking,
// with a real pop-up on screen.
struct MenuScripts {
  std::deque<UINT> choices;
  std::deque<MenuScript> scripts;
};
MenuScripts& menu_scripts() {
  static MenuScripts s;
  return s;
}

// One system menu per window, made on the first GetSystemMenu call. The entries own their menus:
// they are destroyed on a revert or when the window gets WM_NCDESTROY.
std::map<HWND, HMENU>& system_menus() {
  static std::map<HWND, HMENU> m;
  return m;
}

// Where an item is: its menu and index.
struct ItemRef {
  // Points into a menu's item vector, so it holds just until that vector is changed. DeleteMenu
  // reads what it needs from the item before erasing it.
  Menu* menu = nullptr;
  size_t index = 0;
  MenuItem* item() const { return menu ? &menu->items[index] : nullptr; }
};

// By position, id is an index into h alone. By id, the search goes depth first through the
// sub-menus and the first match wins; separators and items that open a sub-menu do not match. The
// depth limit ends the search if menus contain each other.
ItemRef find_ref(HMENU h, UINT id, UINT flags, int depth = 0) {
  Menu* m = res::menu_get(h);
  if (!m || depth > 16) return {};
  if (flags & MF_BYPOSITION) return id < m->items.size() ? ItemRef{m, id} : ItemRef{};
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    if (!it.popup && !(it.flags & MF_SEPARATOR) && it.id == id) return ItemRef{m, i};
    if (it.popup)
      if (ItemRef r = find_ref(it.popup, id, flags, depth + 1); r.menu) return r;
  }
  return {};
}

MenuItem make_item(UINT flags, UINT id, LPCSTR text) {
  MenuItem it;
  it.flags = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBREAK | MF_MENUBARBREAK | MF_HELP | MF_POPUP |
                      MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW);
  // With MF_POPUP the id argument carries the handle of the sub-menu, not a command number, so it
  // goes to popup and id is left alone. The sub-menu is marked as a pop-up even if it came from
  // CreateMenu.
  if (flags & MF_POPUP) {
    it.popup = static_cast<HMENU>(id);
    if (Menu* sub = res::menu_get(it.popup)) sub->popup = true;
  } else if (!(flags & MF_SEPARATOR)) {
    it.id = id;
  }
  // For bitmap and owner-drawn items the text argument is not a string, and a small integer in
  // place of a pointer must not be read either. Such items are left without text.
  if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text && !IS_INTRESOURCE(text)) it.text = text;
  return it;
}

HFONT menu_font() { return static_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

// Drops the marker and keeps the character after it: "&File" becomes "File" and "A&&B" becomes
// "A&B". A single & at the very end has nothing to mark and stays.
std::string strip_prefix(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      ++i;
    }
    out += s[i];
  }
  return out;
}

// The upper-case letter after the first single &, or 0 if there is none. A doubled & stands for
// the character itself and is stepped over, so "Save && E&xit" gives X.
char mnemonic(const std::string& s) {
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (s[i] == '&') {
      if (s[i + 1] == '&') {
        ++i;
        continue;
      }
      return static_cast<char>(std::toupper(static_cast<unsigned char>(s[i + 1])));
    }
  return 0;
}

// ---- Menu bar layout ----

std::vector<RECT> bar_layout(HWND hwnd, const RECT& bar) {
  // Returns one rectangle per item, in item order, so the index of a rectangle is the index of its
  // item. They share the coordinate system of bar: paint_menu_bar passes the rectangle it draws
  // in, hit testing passes screen coordinates. Without a menu the result is empty.
  std::vector<RECT> out;
  Window* w = find_window(hwnd);
  Menu* m = w ? res::menu_get(w->menu) : nullptr;
  if (!m) return out;
  const FontMetrics fm = font_metrics(menu_font());
  int x = bar.left;
  int help_at = -1;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    const std::string label = strip_prefix(it.text.substr(0, it.text.find('\t')));
    const int width = text_width(menu_font(), label) + 2 * fm.ave_width;
    if ((it.flags & MF_HELP) && help_at < 0) help_at = static_cast<int>(i);
    out.push_back(RECT{x, bar.top, x + width, bar.bottom});
    x += width;
  }
  // A help item and those after it sit at the right end.
  if (help_at >= 0) {
    // With the bar ending at 600 and the last item at 350, the help item and its followers move
    // right by 250. If the items already reach or pass the end, the shift is not positive and
    // nothing moves.
    int shift = bar.right - out.back().right;
    if (shift > 0)
      for (size_t i = static_cast<size_t>(help_at); i < out.size(); ++i) OffsetRect(&out[i], shift, 0);
  }
  return out;
}

// The menu bar in screen coordinates.
RECT bar_screen_rect(HWND hwnd) {
  display::NcLayout l = display::nc_layout(hwnd);
  RECT wr;
  GetWindowRect(hwnd, &wr);
  RECT r = l.menubar;
  OffsetRect(&r, wr.left, wr.top);
  return r;
}

// ---- Pop-up windows ----

struct PopupState {
  // State of one open pop-up window. A sel of -1 means that nothing is selected. The entries of
  // rects match the menu's items by index, separators included, but they are computed once on
  // opening, so code that uses both lists must respect both lengths.
  HMENU menu = 0;
  int sel = -1;
  std::vector<RECT> rects;  // item rectangles, client coordinates
};

StateMap<PopupState>& popups() {
  static StateMap<PopupState> s;
  return s;
}

constexpr int kCheckMargin = 16;

// The first pass finds the widest label and the widest text after a tab; the second places the
// items, all columns having the same width. A 50-pixel label without a tab gives 16 + 50 + 16 =
// 82. The size returned adds one pixel on each side for the frame, here 84.
SIZE layout_popup(PopupState& p) {
  p.rects.clear();
  Menu* m = res::menu_get(p.menu);
  const FontMetrics fm = font_metrics(menu_font());
  int width = 60, y = 1, x = 1, col_top = 1, max_h = 0;
  int tab_width = 0, text_w = 0;
  if (m)
    for (const MenuItem& it : m->items) {
      const size_t tab = it.text.find('\t');
      text_w = std::max(text_w, text_width(menu_font(), strip_prefix(it.text.substr(0, tab))));
      if (tab != std::string::npos) tab_width = std::max(tab_width, text_width(menu_font(), it.text.substr(tab + 1)));
    }
  width = std::max(width, kCheckMargin + text_w + (tab_width ? tab_width + 2 * fm.ave_width : 0) + kCheckMargin);
  if (m)
    for (const MenuItem& it : m->items) {
      // A break starts a new column just when the current one holds something, so a break flag on
      // the first item does not leave an empty column. max_h remembers the tallest column for the
      // window height.
      if ((it.flags & (MF_MENUBREAK | MF_MENUBARBREAK)) && y > col_top) {
        x += width;
        max_h = std::max(max_h, y);
        y = col_top;
      }
      const int h = (it.flags & MF_SEPARATOR) ? 8 : fm.height + 2;
      p.rects.push_back(RECT{x, y, x + width, y + h});
      y += h;
    }
  max_h = std::max(max_h, y);
  return SIZE{x + width + 1, max_h + 1};
}

void paint_popup(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  PopupState* p = popups().get(hwnd);
  Menu* m = p ? res::menu_get(p->menu) : nullptr;
  // Painting is skipped without a device context, state or menu, but EndPaint below still runs,
  // because BeginPaint needs its partner for the update region to be settled.
  if (dc && p && m) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    fill(dc, rc, GetSysColor(COLOR_MENU));
    frame(dc, rc, GetSysColor(COLOR_WINDOWFRAME));
    HFONT old = select_font(dc, menu_font());
    SetBkMode(dc, TRANSPARENT);
    const FontMetrics fm = font_metrics(menu_font());
    for (size_t i = 0; i < m->items.size() && i < p->rects.size(); ++i) {
      const MenuItem& it = m->items[i];
      const RECT r = p->rects[i];
      if (it.flags & MF_SEPARATOR) {
        hline(dc, r.left, r.right, (r.top + r.bottom) / 2, GetSysColor(COLOR_MENUTEXT));
        continue;
      }
      const bool sel = static_cast<int>(i) == p->sel;
      if (sel) fill(dc, r, GetSysColor(COLOR_HIGHLIGHT));
      const bool gray = (it.flags & MF_GRAYED) != 0;
      SetTextColor(dc, gray ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
      const COLORREF mark = gray ? GetSysColor(COLOR_GRAYTEXT) : GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
      if (it.flags & MF_CHECKED) {
        // A check mark in the left margin.
        const int cx = r.left + 4, cy = (r.top + r.bottom) / 2;
        // Two strokes, each two pixels thick: three steps down to the right, then five steps up
        // from where the first one ended. The mark uses the text colour of the row, so it stays
        // visible on the highlight.
        for (int k = 0; k < 3; ++k) {
          SetPixel(dc, cx + k, cy + k - 1, mark);
          SetPixel(dc, cx + k, cy + k, mark);
        }
        for (int k = 0; k < 5; ++k) {
          SetPixel(dc, cx + 3 + k, cy + 1 - k, mark);
          SetPixel(dc, cx + 3 + k, cy - k, mark);
        }
      }
      const size_t tab = it.text.find('\t');
      RECT t{r.left + kCheckMargin, r.top, r.right - kCheckMargin, r.bottom};
      draw_label(dc, it.text.substr(0, tab), t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
      if (tab != std::string::npos) draw_label(dc, it.text.substr(tab + 1), t, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
      if (it.popup) {
        const int ax = r.right - 8, ay = (r.top + r.bottom) / 2;
        // Vertical lines of shrinking length form the arrow that points right: their spans are 7,
        // 5, 3 and 1 for k from 0 to 3.
        for (int k = 0; k < 4; ++k) vline(dc, ax + k, ay - 3 + k, ay + 4 - k, mark);
      }
      (void)fm;
    }
    SelectObject(dc, old);
  }
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK popup_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_NCCREATE:
      // The state is made this early so that open_level can fetch it as soon as CreateWindowEx
      // returns. It goes with WM_NCDESTROY, after which lookups for this window yield null.
      popups().make(hwnd);
      break;
    case WM_NCDESTROY:
      popups().erase(hwnd);
      break;
    case WM_MOUSEACTIVATE:
      // A click on the menu must not activate it, so the owner stays the active window while its
      // menu is open. The erase message is answered without drawing because paint_popup fills the
      // whole client area.
      return MA_NOACTIVATE;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint_popup(hwnd);
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

// ---- Tracking ----

struct Level {
  HMENU menu = 0;
  HWND wnd = 0;
};

// One tracking session, held as a local variable of the function that starts it. levels is the
// chain of open pop-ups, outermost first. Input handlers only set result and done; the loop in
// run_tracking sees done and cleans up, and the starter posts the result, where 0 means that
// nothing was chosen.
struct Tracker {
  HWND owner = 0;
  HWND bar_window = 0;  // a menu bar being tracked
  int bar_item = -1;
  bool system = false;  // the system menu: the choice is a WM_SYSCOMMAND
  std::vector<Level> levels;
  UINT result = 0;
  bool done = false;
  bool moved_since_open = false;
  bool button = false;  // a mouse button is down
};

// Returns the pointer by reference so that run_tracking can set and restore it. It is null while
// no menu loop runs, which menu_key and tracker_proc rely on.
Tracker*& active_tracker() {
  static Tracker* t = nullptr;
  return t;
}

bool selectable(const MenuItem& it) { return !(it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)); }

HWND open_level(Tracker& t, HMENU menu, int x, int y, int index_in_parent) {
  // Sent before the menu is measured, so that items the owner adds, removes or greys in response
  // are laid out as they will be shown.
  SendMessage(t.owner, WM_INITMENUPOPUP, menu, MAKELPARAM(index_in_parent, t.system ? 1 : 0));
  HWND wnd = CreateWindowEx(WS_EX_TOPMOST, "#32768", "", WS_POPUP, x, y, 10, 10, 0, 0, 0, nullptr);
  PopupState* p = wnd ? popups().get(wnd) : nullptr;
  if (!p) return 0;
  p->menu = menu;
  const SIZE sz = layout_popup(*p);
  // A pop-up that would cross the right or bottom edge is pushed back: 200 pixels wide at x = 900
  // on a 1024-pixel screen, it opens at 824. One larger than the screen starts at 0.
  if (x + sz.cx > GetSystemMetrics(SM_CXSCREEN)) x = std::max(0, GetSystemMetrics(SM_CXSCREEN) - sz.cx);
  if (y + sz.cy > GetSystemMetrics(SM_CYSCREEN)) y = std::max(0, GetSystemMetrics(SM_CYSCREEN) - sz.cy);
  SetWindowPos(wnd, HWND_TOP, x, y, sz.cx, sz.cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  t.levels.push_back(Level{menu, wnd});
  return wnd;
}

// Closes from the innermost pop-up outwards until keep of them remain; 0 closes them all. The
// IsWindow test covers pop-ups that were destroyed by something else in the meantime.
void close_levels(Tracker& t, size_t keep) {
  while (t.levels.size() > keep) {
    if (IsWindow(t.levels.back().wnd)) DestroyWindow(t.levels.back().wnd);
    t.levels.pop_back();
  }
}

void set_sel(Tracker& t, size_t level, int sel) {
  if (level >= t.levels.size()) return;
  PopupState* p = popups().get(t.levels[level].wnd);
  // An unchanged selection ends here, so moving the mouse within one item neither repaints nor
  // repeats WM_MENUSELECT. Clearing with -1 does repaint, but sends the owner no message.
  if (!p || p->sel == sel) return;
  p->sel = sel;
  InvalidateRect(t.levels[level].wnd, nullptr, FALSE);
  Menu* m = res::menu_get(p->menu);
  if (m && sel >= 0 && static_cast<size_t>(sel) < m->items.size()) {
    const MenuItem& it = m->items[sel];
    SendMessage(t.owner, WM_MENUSELECT, it.popup ? it.popup : it.id,
                MAKELPARAM(it.flags | (it.popup ? MF_POPUP : 0), p->menu));
  }
}

// Opens the sub-menu of the selected item of a level.
void open_sub(Tracker& t, size_t level) {
  PopupState* p = popups().get(t.levels[level].wnd);
  Menu* m = p ? res::menu_get(p->menu) : nullptr;
  if (!m || p->sel < 0) return;
  const MenuItem& it = m->items[p->sel];
  if (!it.popup || !selectable(it)) return;
  // If the item's own sub-menu is already open it stays as it is, selection included. Otherwise
  // deeper pop-ups are closed first, because the new one must become the level right after this
  // one.
  if (t.levels.size() > level + 1 && t.levels[level + 1].menu == it.popup) return;
  close_levels(t, level + 1);
  POINT pt{p->rects[p->sel].right - 2, p->rects[p->sel].top};
  ClientToScreen(t.levels[level].wnd, &pt);
  open_level(t, it.popup, pt.x, pt.y, p->sel);
}

// Enter, a mnemonic and a button release end up here. An item with a sub-menu opens it and selects
// its first entry; a command just sets result and done, and is posted to the owner after the menu
// has closed. Disabled items and separators do nothing.
void choose(Tracker& t, size_t level) {
  PopupState* p = popups().get(t.levels[level].wnd);
  Menu* m = p ? res::menu_get(p->menu) : nullptr;
  if (!m || p->sel < 0) return;
  const MenuItem& it = m->items[p->sel];
  if (!selectable(it)) return;
  if (it.popup) {
    open_sub(t, level);
    if (t.levels.size() > level + 1) set_sel(t, level + 1, 0);
    return;
  }
  t.result = it.id;
  t.done = true;
}

// The level and item under a screen point; level -1 when over none.
std::pair<int, int> hit(Tracker& t, POINT screen) {
  // Goes from the innermost level outwards, since a sub-menu is opened over the edge of its parent
  // and should win there. Inside a pop-up but on none of its items, as on the border, the result
  // is the level with item -1.
  for (int l = static_cast<int>(t.levels.size()) - 1; l >= 0; --l) {
    HWND w = t.levels[l].wnd;
    RECT wr;
    GetWindowRect(w, &wr);
    if (!PtInRect(&wr, screen)) continue;
    PopupState* p = popups().get(w);
    POINT c = screen;
    ScreenToClient(w, &c);
    for (size_t i = 0; p && i < p->rects.size(); ++i)
      if (PtInRect(&p->rects[i], c)) return {l, static_cast<int>(i)};
    return {l, -1};
  }
  return {-1, -1};
}

int bar_item_at(HWND hwnd, POINT screen) {
  const RECT bar = bar_screen_rect(hwnd);
  if (!PtInRect(&bar, screen)) return -1;
  const std::vector<RECT> items = bar_layout(hwnd, bar);
  for (size_t i = 0; i < items.size(); ++i)
    if (PtInRect(&items[i], screen)) return static_cast<int>(i);
  return -1;
}

void open_bar_item(Tracker& t, int index);

void move_in_level(Tracker& t, int dir) {
  if (t.levels.empty()) return;
  const size_t l = t.levels.size() - 1;
  PopupState* p = popups().get(t.levels[l].wnd);
  Menu* m = p ? res::menu_get(p->menu) : nullptr;
  if (!m || m->items.empty()) return;
  const int n = static_cast<int>(m->items.size());
  int i = p->sel;
  for (int k = 0; k < n; ++k) {
    // With nothing selected, Down starts from -1 and lands on 0, while Up starts from 0 and wraps
    // to the last item: for n = 5, (0 - 1 + 5) % 5 = 4. Separators are skipped but greyed items
    // are not, and the limit of n steps ends the loop in a menu made of separators.
    i = ((i < 0 ? (dir > 0 ? -1 : 0) : i) + dir + n) % n;
    if (!(m->items[i].flags & MF_SEPARATOR)) break;
  }
  set_sel(t, l, i);
}

void hilite_bar_item(Tracker& t, int index);

// Keys while only the bar is selected (Alt alone, F10): arrows move along it, Enter or Down opens
// the item's menu (or chooses a command on the bar), Esc leaves.
void bar_key(Tracker& t, WPARAM vk) {
  Menu* bar = res::menu_get(GetMenu(t.bar_window));
  const int n = bar ? static_cast<int>(bar->items.size()) : 0;
  // The bar is read afresh on each key, as the owner may have changed it. If no items are left
  // there is nothing to move along, and the modulo below would divide by zero, so tracking ends.
  if (!n) {
    t.done = true;
    return;
  }
  switch (vk) {
    case VK_LEFT: hilite_bar_item(t, (t.bar_item + n - 1) % n); break;
    case VK_RIGHT: hilite_bar_item(t, (t.bar_item + 1) % n); break;
    case VK_UP:
    case VK_DOWN:
    case VK_RETURN: {
      const MenuItem& it = bar->items[t.bar_item];
      if (!it.popup) {
        if (selectable(it)) {
          t.result = it.id;
          t.done = true;
        }
        break;
      }
      open_bar_item(t, t.bar_item);
      if (!t.levels.empty()) set_sel(t, 0, 0);
      break;
    }
    case VK_ESCAPE: t.done = true; break;
    default: break;
  }
}

void key(Tracker& t, WPARAM vk) {
  // Reached while just the bar is selected, and also after an arrow key has moved on to a bar item
  // that has no pop-up or is disabled.
  if (t.levels.empty() && t.bar_window) {
    bar_key(t, vk);
    return;
  }
  const size_t l = t.levels.empty() ? 0 : t.levels.size() - 1;
  switch (vk) {
    case VK_UP: move_in_level(t, -1); break;
    case VK_DOWN: move_in_level(t, 1); break;
    case VK_RIGHT: {
      PopupState* p = t.levels.empty() ? nullptr : popups().get(t.levels[l].wnd);
      Menu* m = p ? res::menu_get(p->menu) : nullptr;
      if (m && p->sel >= 0 && m->items[p->sel].popup) {
        open_sub(t, l);
        set_sel(t, t.levels.size() - 1, 0);
      } else if (t.bar_window) {
        Menu* bar = res::menu_get(GetMenu(t.bar_window));
        if (bar && !bar->items.empty()) open_bar_item(t, (t.bar_item + 1) % static_cast<int>(bar->items.size()));
      }
      break;
    }
    case VK_LEFT:
      // In a sub-menu, Left goes back one level. In the outermost pop-up of a bar it moves to the
      // previous bar item, wrapping from the first to the last; in a free pop-up it does nothing.
      if (t.levels.size() > 1) {
        close_levels(t, t.levels.size() - 1);
      } else if (t.bar_window) {
        Menu* bar = res::menu_get(GetMenu(t.bar_window));
        const int n = bar ? static_cast<int>(bar->items.size()) : 0;
        if (n) open_bar_item(t, (t.bar_item + n - 1) % n);
      }
      break;
    case VK_RETURN:
      if (!t.levels.empty()) choose(t, l);
      break;
    case VK_ESCAPE:
      // Esc takes back one sub-menu at a time and ends tracking when the outermost pop-up is
      // reached.
      if (t.levels.size() > 1) close_levels(t, t.levels.size() - 1);
      else t.done = true;
      break;
    default: break;
  }
}

void mnemonic_key(Tracker& t, char ch) {
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (t.levels.empty() && t.bar_window) {
    Menu* bar = res::menu_get(GetMenu(t.bar_window));
    for (size_t i = 0; bar && i < bar->items.size(); ++i)
      if (mnemonic(bar->items[i].text) == letter) {
        hilite_bar_item(t, static_cast<int>(i));
        bar_key(t, VK_RETURN);
        return;
      }
    MessageBeep(0);
    return;
  }
  if (t.levels.empty()) return;
  const size_t l = t.levels.size() - 1;
  PopupState* p = popups().get(t.levels[l].wnd);
  Menu* m = p ? res::menu_get(p->menu) : nullptr;
  if (!m) return;
  const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  for (size_t i = 0; i < m->items.size(); ++i)
    if (mnemonic(m->items[i].text) == up) {
      set_sel(t, l, static_cast<int>(i));
      choose(t, l);
      return;
    }
}

// Mouse input of a tracked menu, in screen coordinates.
void tracker_mouse(Tracker& t, UINT m, POINT pt) {
  const auto [level, item] = hit(t, pt);
  const int bar_item = t.bar_window ? bar_item_at(t.bar_window, pt) : -1;
  const bool move = m == WM_MOUSEMOVE;
  const bool down = m == WM_LBUTTONDOWN || m == WM_RBUTTONDOWN || m == WM_LBUTTONDBLCLK;
  const bool up = m == WM_LBUTTONUP || m == WM_RBUTTONUP;
  if (down) t.button = true;
  if (level >= 0) {
    if (move) t.moved_since_open = true;
    set_sel(t, static_cast<size_t>(level), item);
    if (move || down) {
      close_levels(t, static_cast<size_t>(level) + 1);
      if (item >= 0) open_sub(t, static_cast<size_t>(level));
    }
    if (up && item >= 0) choose(t, static_cast<size_t>(level));
  } else if (bar_item >= 0) {
    // Moving along the bar switches menus while a button is held, or on a press. A release over
    // the bar does nothing, so a plain click leaves the menu open for a second click or the
    // keyboard.
    if ((move && t.button) || down) {
      if (bar_item != t.bar_item) open_bar_item(t, bar_item);
      else if (down && !t.levels.empty() && t.moved_since_open) t.done = true;  // a second click closes
    }
  } else if (down) {
    t.done = true;  // a click elsewhere dismisses the menu
  }
  if (up) t.button = false;
}

// Keys of a tracked menu; true when the message was the menu's.
bool tracker_key(Tracker& t, const MSG& msg) {
  const UINT m = msg.message;
  if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) {
    if (msg.wParam == VK_MENU || msg.wParam == VK_F10) {
      // Alt pressed again, or F10, leaves the menu. Plain key-up messages are claimed at the end
      // as well, so they do not reach the window with the focus while the menu is open.
      if (m == WM_SYSKEYDOWN || msg.wParam == VK_F10) t.done = true;
      return true;
    }
    key(t, msg.wParam);
    return true;
  }
  if (m == WM_CHAR || m == WM_SYSCHAR) {
    mnemonic_key(t, static_cast<char>(msg.wParam));
    return true;
  }
  return m == WM_KEYUP || m == WM_SYSKEYUP;
}

// The menu's mouse input comes to a hidden window of the layer that holds the capture, so that it
// is the menu's however the messages are dispatched.
LRESULT CALLBACK tracker_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Tracker* t = active_tracker();
  if (t && msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
    // The coordinates are signed 16-bit values: with the capture held, points left of or above
    // this window arrive as negative numbers and must not turn into large positive ones.
    POINT pt{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))};
    ClientToScreen(hwnd, &pt);
    tracker_mouse(*t, msg, pt);
    return 0;
  }
  if (t && msg == WM_CANCELMODE) {
    t->done = true;
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

void run_tracking(Tracker& t, bool mouse_down) {
  // A handler called while a menu is open may start another one. The outer tracker is put back at
  // the end, so its input reaches it again once the inner loop is over.
  Tracker* outer = active_tracker();
  active_tracker() = &t;
  t.button = mouse_down;
  HWND capture = CreateWindow("#MenuTracker", "", WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
  if (capture) SetCapture(capture);
  if (!t.levels.empty()) {
    auto& ms = menu_scripts();
    if (!ms.scripts.empty()) {
      MenuScript script = std::move(ms.scripts.front());
      // Taken off the queue before it runs, so a menu opened from within the script gets the next
      // script and not the same one again.
      ms.scripts.pop_front();
      if (script) script(t.levels.front().wnd, t.levels.front().menu);
    }
  }
  MSG msg;
  while (!t.done && capture) {
    // A free pop-up whose windows have all gone has nothing left to track. A bar may go on without
    // an open pop-up, as when it was entered with Alt.
    if (t.levels.empty() && !t.bar_window) break;
    if (!GetMessage(&msg, 0, 0, 0)) {
      // WM_QUIT ends this loop but belongs to the application's own, so it is posted again with
      // its exit code for the outer loop to find.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (tracker_key(t, msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    if (!t.done && GetCapture() != capture) t.done = true;  // someone took the mouse away
  }
  close_levels(t, 0);
  if (capture) {
    // The capture is released only while it is still ours; when another window has taken it, that
    // window keeps it.
    if (GetCapture() == capture) ReleaseCapture();
    DestroyWindow(capture);
  }
  active_tracker() = outer;
}

// The window whose Alt key went down with no other key since.
HWND& alt_alone() {
  static HWND h = 0;
  return h;
}

std::map<HWND, int>& hilites() {
  static std::map<HWND, int> m;
  return m;
}

// The menu-bar item drawn highlighted while it is tracked; -1 for none.
int& hilite_of(HWND hwnd) { return hilites().try_emplace(hwnd, -1).first->second; }

void set_bar_hilite(HWND hwnd, int index) {
  int& h = hilite_of(hwnd);
  if (h == index) return;
  h = index;
  display::redraw_frame(hwnd);
}

void open_bar_item(Tracker& t, int index) {
  close_levels(t, 0);
  t.bar_item = index;
  t.moved_since_open = false;
  // The highlight moves even if nothing can be opened, so an arrow key can rest on a command or a
  // disabled item. moved_since_open is reset above so that a second click is judged by movement in
  // the new pop-up alone.
  set_bar_hilite(t.bar_window, index);
  Menu* bar = res::menu_get(GetMenu(t.bar_window));
  if (!bar || index < 0 || static_cast<size_t>(index) >= bar->items.size()) return;
  const MenuItem& it = bar->items[index];
  if (!it.popup || !selectable(it)) return;
  const std::vector<RECT> items = bar_layout(t.bar_window, bar_screen_rect(t.bar_window));
  open_level(t, it.popup, items[index].left, items[index].bottom, index);
}

void hilite_bar_item(Tracker& t, int index) {
  close_levels(t, 0);
  t.bar_item = index;
  set_bar_hilite(t.bar_window, index);
}

// Menu mode from the keyboard (Alt alone, F10): the bar's first item is selected, nothing is open.
void track_bar_keys(HWND hwnd) {
  Menu* bar = res::menu_get(GetMenu(hwnd));
  if (!bar || bar->items.empty()) return;
  Tracker t;
  t.owner = hwnd;
  t.bar_window = hwnd;
  SendMessage(hwnd, WM_INITMENU, GetMenu(hwnd), 0);
  // The WM_INITMENU handler may have destroyed the window. The same question is asked again after
  // tracking, before the choice is posted.
  if (!IsWindow(hwnd)) return;
  auto& ms = menu_scripts();
  if (!ms.choices.empty()) {
    t.result = ms.choices.front();
    ms.choices.pop_front();
  } else {
    hilite_bar_item(t, 0);
    run_tracking(t, false);
    if (IsWindow(hwnd)) set_bar_hilite(hwnd, -1);
  }
  // Posted rather than sent, so the command is handled after the menu windows, the capture and
  // this function's tracker are gone.
  if (t.result && IsWindow(hwnd)) PostMessage(hwnd, WM_COMMAND, t.result, 0);
}

// Tracks a window's menu bar from item `index` (a click, or a key with select_first).
void track_bar(HWND hwnd, int index, bool mouse, bool select_first) {
  Menu* bar = res::menu_get(GetMenu(hwnd));
  if (!bar || index < 0 || static_cast<size_t>(index) >= bar->items.size()) return;
  auto& ms = menu_scripts();
  Tracker t;
  t.owner = hwnd;
  t.bar_window = hwnd;
  SendMessage(hwnd, WM_INITMENU, GetMenu(hwnd), 0);
  if (!IsWindow(hwnd)) return;
  const MenuItem item = bar->items[index];
  // A queued choice takes the place of the whole interaction, whichever item was clicked: the id
  // goes out as WM_COMMAND although no pop-up is opened.
  if (!ms.choices.empty()) {
    t.result = ms.choices.front();
    ms.choices.pop_front();
  } else if (!item.popup) {
    // A command on the bar itself: chosen when the button comes up on it (or at once by key).
    if (!selectable(item)) return;
    t.result = item.id;
  } else {
    open_bar_item(t, index);
    if (select_first && !t.levels.empty()) set_sel(t, 0, 0);
    run_tracking(t, mouse);
    set_bar_hilite(hwnd, -1);
  }
  if (t.result && IsWindow(hwnd)) PostMessage(hwnd, WM_COMMAND, t.result, 0);
}

void track_system_menu(HWND hwnd) {
  HMENU sys = GetSystemMenu(hwnd, FALSE);
  if (!sys) return;
  auto& ms = menu_scripts();
  Tracker t;
  t.owner = hwnd;
  // Makes open_level set the high word of WM_INITMENUPOPUP to 1, by which the owner can tell the
  // system menu from its own pop-ups. The choice is posted as WM_SYSCOMMAND for the same reason.
  t.system = true;
  SendMessage(hwnd, WM_INITMENU, sys, 0);
  if (!ms.choices.empty()) {
    t.result = ms.choices.front();
    ms.choices.pop_front();
  } else {
    const display::NcLayout l = display::nc_layout(hwnd);
    RECT wr;
    GetWindowRect(hwnd, &wr);
    open_level(t, sys, wr.left + l.sysmenu.left, wr.top + l.sysmenu.bottom, 0);
    run_tracking(t, true);
  }
  if (t.result && IsWindow(hwnd)) PostMessage(hwnd, WM_SYSCOMMAND, t.result, 0);
}

HMENU make_system_menu(HWND hwnd) {
  HMENU m = res::menu_create(true);
  const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  const UINT size_flags = (style & WS_THICKFRAME) ? MF_ENABLED : MF_GRAYED;
  const bool child = (style & WS_CHILD) != 0;
  AppendMenu(m, MF_STRING | MF_GRAYED, SC_RESTORE, "&Restore");
  AppendMenu(m, MF_STRING, SC_MOVE, "&Move");
  AppendMenu(m, MF_STRING | size_flags, SC_SIZE, "&Size");
  AppendMenu(m, MF_STRING | ((style & WS_MINIMIZEBOX) ? MF_ENABLED : MF_GRAYED), SC_MINIMIZE, "Mi&nimize");
  AppendMenu(m, MF_STRING | ((style & WS_MAXIMIZEBOX) ? MF_ENABLED : MF_GRAYED), SC_MAXIMIZE, "Ma&ximize");
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  AppendMenu(m, MF_STRING, SC_CLOSE, child ? "&Close\tCtrl+F4" : "&Close\tAlt+F4");
  // Child windows get the Ctrl+F4 label that matches TranslateMDISysAccel, and no entry for
  // switching tasks. The grey states set here are starting values, which GetSystemMenu brings up
  // to date on each request.
  if (!child) {
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_STRING, SC_TASKLIST, "S&witch To...\tCtrl+Esc");
  }
  return m;
}

// The system menu's items follow the window's state when it opens.
void update_system_menu(HWND hwnd, HMENU sys) {
  const bool iconic = IsIconic(hwnd), zoomed = IsZoomed(hwnd);
  const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  // For a maximised window Restore is enabled and Move, Size and Maximize are greyed. For an icon
  // Restore and Move are enabled, Size and Minimize greyed. The style bits still decide whether
  // the two boxes and sizing are offered at all.
  EnableMenuItem(sys, SC_RESTORE, (iconic || zoomed) ? MF_ENABLED : MF_GRAYED);
  EnableMenuItem(sys, SC_MOVE, zoomed ? MF_GRAYED : MF_ENABLED);
  EnableMenuItem(sys, SC_SIZE, (style & WS_THICKFRAME) && !iconic && !zoomed ? MF_ENABLED : MF_GRAYED);
  EnableMenuItem(sys, SC_MINIMIZE, (style & WS_MINIMIZEBOX) && !iconic ? MF_ENABLED : MF_GRAYED);
  EnableMenuItem(sys, SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) && !zoomed ? MF_ENABLED : MF_GRAYED);
}

}  // namespace

// Gives a key message to the menu being tracked, if there is one. True means that the menu has
// taken it and the caller should not process it further.
bool menu_key(const MSG* m) {
  Tracker* t = active_tracker();
  return t && m && tracker_key(*t, *m);
}

void paint_menu_bar(HWND hwnd, HDC dc, const RECT& rc) {
  fill(dc, rc, GetSysColor(COLOR_MENU));
  Window* w = find_window(hwnd);
  Menu* m = w ? res::menu_get(w->menu) : nullptr;
  if (!m) return;
  HFONT old = select_font(dc, menu_font());
  SetBkMode(dc, TRANSPARENT);
  // The same layout serves bar_item_at, so a click finds the item that was painted there. Items
  // that start beyond the right end are not drawn.
  const std::vector<RECT> items = bar_layout(hwnd, rc);
  const int hl = hilite_of(hwnd);
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItem& it = m->items[i];
    RECT r = items[i];
    if (r.left >= rc.right) break;
    const bool sel = static_cast<int>(i) == hl || (it.flags & MF_HILITE);
    if (sel) fill(dc, r, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(dc, (it.flags & MF_GRAYED) ? GetSysColor(COLOR_GRAYTEXT)
                                             : GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    draw_label(dc, it.text, r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  SelectObject(dc, old);
}

// The menu part of default message handling. True means that the message is finished and *result
// is set; false lets the caller go on with its own default, even where something was done here, as
// when the class menu is loaded.
bool menu_def_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  switch (msg) {
    case WM_NCCREATE: {
      // A top-level window without a menu of its own gets its class menu.
      Window* w = find_window(hwnd);
      if (w && !(w->style & WS_CHILD) && !w->menu && w->cls && (w->cls->menu_is_id || !w->cls->menu_name.empty())) {
        const HINSTANCE inst = w->cls->instance ? w->cls->instance : w->instance;
        w->menu = LoadMenu(inst, w->cls->menu_is_id ? MAKEINTRESOURCE(w->cls->menu_id) : w->cls->menu_name.c_str());
      }
      return false;
    }
    case WM_NCDESTROY: {
      Window* w = find_window(hwnd);
      // For a child window the menu argument of CreateWindowEx is its id, so the menu field is
      // treated as a menu just for windows without WS_CHILD. The system menu below is freed for
      // either kind.
      if (w && !(w->style & WS_CHILD) && w->menu) {
        res::menu_destroy(w->menu);
        w->menu = 0;
      }
      hilites().erase(hwnd);
      auto it = system_menus().find(hwnd);
      if (it != system_menus().end()) {
        res::menu_destroy(it->second);
        system_menus().erase(it);
      }
      return false;
    }
    case WM_NCLBUTTONDOWN:
      if (wp == HTMENU) {
        POINT pt{static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))};
        const int item = bar_item_at(hwnd, pt);
        if (item >= 0) track_bar(hwnd, item, true, false);
        *result = 0;
        return true;
      }
      if (wp == HTSYSMENU) {
        track_system_menu(hwnd);
        *result = 0;
        return true;
      }
      return false;
    case WM_NCLBUTTONDBLCLK:
      if (wp == HTSYSMENU) {
        PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        *result = 0;
        return true;
      }
      return false;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
      // A child hands system keys to its parent, so that they reach the top-level window's menus.
      if (GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD) {
        if (HWND parent = GetParent(hwnd)) {
          *result = SendMessage(parent, msg, wp, lp);
          return true;
        }
        return false;
      }
      break;
    default:
      break;
  }
  switch (msg) {
    case WM_SYSKEYDOWN:
      // Alt pressed and let go with no other key between enters menu mode, as F10 does.
      if (wp == VK_MENU) {
        // Bit 30 of lParam is set when the key was already down. Auto-repeat therefore does not
        // arm this again, and after Alt+X with Alt still held, letting go of Alt does not enter
        // menu mode.
        if (!(lp & (1L << 30))) alt_alone() = hwnd;
        return false;
      }
      alt_alone() = 0;
      if (wp == VK_F10 && GetMenu(hwnd)) {
        track_bar_keys(hwnd);
        *result = 0;
        return true;
      }
      return false;
    case WM_SYSKEYUP:
      if (wp == VK_MENU && alt_alone() == hwnd) {
        alt_alone() = 0;
        if (GetMenu(hwnd)) {
          track_bar_keys(hwnd);
          *result = 0;
          return true;
        }
      }
      return false;
    case WM_SYSCHAR: {
      if (wp == ' ') {
        if (GetWindowLong(hwnd, GWL_STYLE) & WS_SYSMENU) track_system_menu(hwnd);
        *result = 0;
        return true;
      }
      Menu* bar = res::menu_get(GetMenu(hwnd));
      if (!bar) return false;
      const char up = static_cast<char>(std::toupper(static_cast<int>(wp)));
      for (size_t i = 0; i < bar->items.size(); ++i)
        if (mnemonic(bar->items[i].text) == up) {
          track_bar(hwnd, static_cast<int>(i), false, true);
          *result = 0;
          return true;
        }
      // A letter that matches nothing still counts as handled once the window has a menu: it beeps
      // here. Without a menu the function has already returned false.
      MessageBeep(0);
      *result = 0;
      return true;
    }
    default:
      return false;
  }
}

void register_menu_classes() {
  WNDCLASS wc{};
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = popup_proc;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = "#32768";
  register_system_class(&wc);
  WNDCLASS tc{};
  tc.lpfnWndProc = tracker_proc;
  tc.lpszClassName = "#MenuTracker";
  register_system_class(&tc);
}

void reset_menus() {
  menu_scripts() = MenuScripts{};
  system_menus().clear();
  popups().clear();
  hilites().clear();
}

}  // namespace win::user

using namespace win;
using namespace win::user;

namespace win {

void menu_push_choice(UINT id) { menu_scripts().choices.push_back(id); }
void menu_push_script(MenuScript script) { menu_scripts().scripts.push_back(std::move(script)); }
void menu_scripts_clear() { menu_scripts() = MenuScripts{}; }

// Turns an item's rectangle in an open pop-up into screen coordinates. For a window that is no
// pop-up, an index out of range or a null out it returns false and writes nothing.
bool menu_item_screen_rect(HWND popup, int index, RECT* out) {
  PopupState* p = popups().get(popup);
  if (!p || index < 0 || static_cast<size_t>(index) >= p->rects.size() || !out) return false;
  RECT r = p->rects[index];
  POINT o{0, 0};
  ClientToScreen(popup, &o);
  OffsetRect(&r, o.x, o.y);
  *out = r;
  return true;
}

bool menubar_item_screen_rect(HWND hwnd, int index, RECT* out) {
  const std::vector<RECT> items = bar_layout(hwnd, bar_screen_rect(hwnd));
  if (index < 0 || static_cast<size_t>(index) >= items.size() || !out) return false;
  *out = items[index];
  return true;
}

}  // namespace win

extern "C" {

HMENU CreateMenu(void) { return res::menu_create(false); }
HMENU CreatePopupMenu(void) { return res::menu_create(true); }

BOOL AppendMenu(HMENU h, UINT flags, UINT id, LPCSTR text) {
  Menu* m = res::menu_get(h);
  if (!m) return FALSE;
  m->items.push_back(make_item(flags, id, text));
  return TRUE;
}

BOOL InsertMenu(HMENU h, UINT pos, UINT flags, UINT id, LPCSTR text) {
  Menu* m = res::menu_get(h);
  if (!m) return FALSE;
  // Position 0xFFFF, or one at or past the end, appends. Otherwise the new item goes in front of
  // the one found, and by id that may be inside a sub-menu of h rather than in h itself.
  if ((flags & MF_BYPOSITION) && (pos == 0xFFFF || pos >= m->items.size())) {
    m->items.push_back(make_item(flags & ~MF_BYPOSITION, id, text));
    return TRUE;
  }
  ItemRef r = find_ref(h, pos, flags & MF_BYPOSITION);
  if (!r.menu) return FALSE;
  r.menu->items.insert(r.menu->items.begin() + static_cast<std::ptrdiff_t>(r.index), make_item(flags, id, text));
  return TRUE;
}

// The item is replaced as a whole, so a check mark or grey state that should survive must be given
// again in flags.
BOOL ModifyMenu(HMENU h, UINT pos, UINT flags, UINT id, LPCSTR text) {
  ItemRef r = find_ref(h, pos, flags & MF_BYPOSITION);
  if (!r.menu) return FALSE;
  *r.item() = make_item(flags, id, text);
  return TRUE;
}

// Takes the item out but leaves its sub-menu alive for the caller to use again; DeleteMenu
// destroys the sub-menu too.
BOOL RemoveMenu(HMENU h, UINT pos, UINT flags) {
  ItemRef r = find_ref(h, pos, flags & MF_BYPOSITION);
  if (!r.menu) return FALSE;
  r.menu->items.erase(r.menu->items.begin() + static_cast<std::ptrdiff_t>(r.index));
  return TRUE;
}

BOOL DeleteMenu(HMENU h, UINT pos, UINT flags) {
  ItemRef r = find_ref(h, pos, flags & MF_BYPOSITION);
  if (!r.menu) return FALSE;
  const HMENU sub = r.item()->popup;
  r.menu->items.erase(r.menu->items.begin() + static_cast<std::ptrdiff_t>(r.index));
  if (sub) res::menu_destroy(sub);
  return TRUE;
}

BOOL EnableMenuItem(HMENU h, UINT id, UINT enable) {
  ItemRef r = find_ref(h, id, enable & MF_BYPOSITION);
  if (!r.menu) return -1;
  MenuItem* it = r.item();
  const UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
  // Both bits are cleared before the new ones are set, so MF_ENABLED, which is 0, makes the item
  // usable. The result is the earlier state of these bits, or -1 if no item was found.
  it->flags = (it->flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

DWORD CheckMenuItem(HMENU h, UINT id, UINT check) {
  ItemRef r = find_ref(h, id, check & MF_BYPOSITION);
  if (!r.menu) return static_cast<DWORD>(-1);
  MenuItem* it = r.item();
  const UINT old = it->flags & MF_CHECKED;
  it->flags = (it->flags & ~static_cast<UINT>(MF_CHECKED)) | (check & MF_CHECKED);
  return old;
}

BOOL HiliteMenuItem(HWND hwnd, HMENU h, UINT id, UINT hilite) {
  ItemRef r = find_ref(h, id, hilite & MF_BYPOSITION);
  if (!r.menu) return FALSE;
  MenuItem* it = r.item();
  it->flags = (hilite & MF_HILITE) ? (it->flags | MF_HILITE) : (it->flags & ~static_cast<UINT>(MF_HILITE));
  display::redraw_frame(hwnd);
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  Window* w = find_window(hwnd);
  return w && !(w->style & WS_CHILD) ? w->menu : 0;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Window* w = find_window(hwnd);
  if (!w || (w->style & WS_CHILD)) return FALSE;
  // Zero is accepted and removes the menu; any other handle must be a live menu. The old menu is
  // not destroyed, so it can be set again later. SWP_FRAMECHANGED then has the frame recalculated,
  // as the bar takes room from the client area.
  if (menu && !res::menu_get(menu)) return FALSE;
  w->menu = menu;
  SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  display::redraw_frame(hwnd);
  return TRUE;
}

void DrawMenuBar(HWND hwnd) { display::redraw_frame(hwnd); }

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  if (!IsWindow(hwnd)) return 0;
  auto& m = system_menus();
  auto it = m.find(hwnd);
  // A revert throws the window's copy away and returns 0; the next plain call builds a new one
  // with the standard items. Without revert the standard items are refreshed on each call, which
  // overrides grey states that the application gave them earlier.
  if (revert) {
    if (it != m.end()) {
      res::menu_destroy(it->second);
      m.erase(it);
    }
    return 0;
  }
  if (it == m.end()) it = m.emplace(hwnd, make_system_menu(hwnd)).first;
  update_system_menu(hwnd, it->second);
  return it->second;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!res::menu_get(menu) || !IsWindow(owner)) return FALSE;
  auto& ms = menu_scripts();
  UINT result = 0;
  if (!ms.choices.empty()) {
    result = ms.choices.front();
    ms.choices.pop_front();
  } else {
    Tracker t;
    t.owner = owner;
    SendMessage(owner, WM_INITMENU, menu, 0);
    Menu* m = res::menu_get(menu);
    if (!m) return FALSE;
    // Right and centre alignment need the width before any window exists, so the menu is laid out
    // once in a temporary state. With a width of 120 and x = 300, right alignment opens at 180 and
    // centre alignment at 240.
    PopupState probe;
    probe.menu = menu;
    const SIZE sz = layout_popup(probe);
    if (flags & TPM_RIGHTALIGN) x -= sz.cx;
    else if (flags & TPM_CENTERALIGN) x -= sz.cx / 2;
    if (!open_level(t, menu, x, y, 0)) return FALSE;
    run_tracking(t, false);
    result = t.result;
  }
  if (result && IsWindow(owner)) PostMessage(owner, WM_COMMAND, result, 0);
  return TRUE;
}

}  // extern "C"
