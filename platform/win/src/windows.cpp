// Windows: creation and destruction in Windows' message order, the parent, owner and child links,
// window words and properties, geometry, showing and hiding, focus, activation and capture.
// Drawing is the display layers' business; here frames and captions are only geometry.
#include <algorithm>
#include <cstring>

#include "core.h"

namespace win {

namespace {

// The WS_CHILD bit decides how the creation code reads its parent and menu arguments: a parent
// link or an owner, a control id or a menu.
bool is_child_style(DWORD style) { return (style & WS_CHILD) != 0; }

// Hands out handles in steps of 4 from 0x1000 to 0xFF00 and then wraps, so a freed handle is
// reused as late as possible. That range holds 15297 handles, so 0x8000 tries go round it more
// than twice before the function gives up and returns 0. Zero lies outside the range and can stand
// for no window.
HWND alloc_hwnd() {
  auto& k = kernel();
  for (int tries = 0; tries < 0x8000; ++tries) {
    HWND h = k.next_hwnd;
    k.next_hwnd = static_cast<HWND>(k.next_hwnd + 4);
    if (k.next_hwnd < 0x1000 || k.next_hwnd > 0xFF00) k.next_hwnd = 0x1000;
    if (!k.windows.count(h)) return h;
  }
  return 0;
}

// The hook is optional. Callers run this after the new state is stored, so a listener that looks
// the window up sees the finished change.
void notify_changed(HWND h) {
  if (kernel().hooks.window_changed) kernel().hooks.window_changed(h);
}

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

// Top-level ancestor of a window (itself when top-level).
HWND top_level_of(HWND h) {
  // Follows parent links and ignores owners, so a pop-up owned by another window is its own top
  // level. An unknown handle, or a broken link on the way up, gives 0.
  Window* w = find_window(h);
  while (w && w->parent) w = find_window(w->parent);
  return w ? w->handle : 0;
}

// Makes hwnd (a top-level window, or 0) the active window: the old one is told it is inactive, the
// tasks concerned WM_ACTIVATEAPP when activation moves from one task to another, the new one that it is
// active (its WM_ACTIVATE, through DefWindowProc, gives it the focus).
void activate(HWND hwnd) {
  auto& k = kernel();
  const HWND old = k.active;
  if (hwnd == old) return;
  // The new handle is stored before any message goes out, so a handler that asks for the active
  // window gets the new one, and a nested call for the same window returns at once.
  k.active = hwnd;
  Window* ow = find_window(old);
  Window* nw = find_window(hwnd);
  Task* old_task = ow ? ow->task : nullptr;
  Task* new_task = nw ? nw->task : nullptr;
  if (ow) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(hwnd, IsIconic(old)));
  }
  if (old_task != new_task) {
    auto tell = [&](Task* task, BOOL active, Task* other) {
      if (!task) return;
      const LPARAM other_handle = other ? other->handle : 0;
      // Handlers may create or destroy windows while the list is walked, so the loop runs over a
      // copy and looks each handle up again before sending.
      std::vector<HWND> tops = k.top_level;
      for (HWND h : tops)
        if (Window* t = find_window(h); t && t->task == task && h != k.desktop)
          SendMessage(h, WM_ACTIVATEAPP, active, other_handle);
    };
    tell(old_task, FALSE, new_task);
    tell(new_task, TRUE, old_task);
  }
  // The messages above may have destroyed the new window or activated another one. In either case
  // its activation messages would be stale, so they are skipped.
  if (find_window(hwnd) && k.active == hwnd) {
    SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, MAKELPARAM(old, IsIconic(hwnd)));
  }
}

// A window that is going away (hidden or destroyed) gives up the focus first (WM_KILLFOCUS; a child's
// focus moves to its nearest remaining ancestor), and the active window hands activation on: to its
// owner, else to the topmost other visible, enabled top-level window.
void give_up_focus_and_activation(HWND hwnd) {
  auto& k = kernel();
  if (k.focus && (k.focus == hwnd || IsChild(hwnd, k.focus))) {
    HWND to = 0;
    // The search starts at the parent and skips ancestors that are being destroyed, hidden or
    // disabled. With none left, the focus goes to 0. The window itself must still exist here,
    // since its record is read without a check.
    for (Window* p = find_window(find_window(hwnd)->parent); p; p = find_window(p->parent))
      if (!p->destroying && (p->style & WS_VISIBLE) && !(p->style & WS_DISABLED)) {
        to = p->handle;
        break;
      }
    SetFocus(to);
    // SetFocus returns early for a disabled or vanished target, and a handler may pull the focus
    // back. Clearing it here keeps the focus from staying inside a window that is leaving.
    if (k.focus == hwnd || IsChild(hwnd, k.focus)) k.focus = 0;  // the new focus refused
  }
  if (k.active != hwnd) return;
  // Windows owned by the departing one are ruled out too, because they are destroyed along with it
  // or hidden when it is minimised.
  auto eligible = [&](HWND h) {
    Window* c = find_window(h);
    if (!c || h == hwnd || c->destroying || c->owner == hwnd || h == k.desktop) return false;
    return (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED);
  };
  HWND next = 0;
  if (Window* w = find_window(hwnd); w && w->owner && eligible(w->owner)) next = w->owner;
  // The top-level list runs from topmost to bottom, so the first match is the topmost candidate.
  if (!next)
    for (HWND h : k.top_level)
      if (eligible(h)) {
        next = h;
        break;
      }
  if (next) {
    SetActiveWindow(next);
  } else {
    // SetActiveWindow ignores 0, so the state with no active window has to be set through activate
    // directly.
    activate(0);
  }
}

// Returns the live list that holds this window, not a copy: its parent's children, or the
// top-level list. Front is topmost in both. The choice depends on the parent field, so a window
// must be taken out of its list before that field changes.
std::vector<HWND>& sibling_list(Window* w) {
  if (w->parent)
    if (Window* p = find_window(w->parent)) return p->children;
  return kernel().top_level;
}

// Removes the handle from its z-order list only; the parent field and the window record stay as
// they are.
void unlink(Window* w) {
  auto& v = sibling_list(w);
  v.erase(std::remove(v.begin(), v.end(), w->handle), v.end());
}

// Client rectangle from the window rectangle, by asking the window (WM_NCCALCSIZE).
void recalc_client(Window* w) {
  NCCALCSIZE_PARAMS p{};
  p.rgrc[0] = w->rect;
  // The message gets a pointer to a bare rectangle with wParam FALSE. It goes in as the window
  // rectangle and comes back, changed in place, as the client rectangle, still in the parent's
  // client coordinates.
  SendMessage(w->handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&p.rgrc[0]));
  // The handler may have destroyed the window, which would leave w dangling.
  if (!find_window(w->handle)) return;
  RECT c = p.rgrc[0];
  // Frames wider than the window would turn the rectangle inside out. A window 6 wide with 4 on
  // each side comes back as -2 and is stored as 0.
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  w->client = c;
}

// Origin of a window's client area in screen coordinates.
POINT client_origin(Window* w) {
  // Each rectangle is relative to the client area of the parent, so the origins add up on the way
  // to the top. A child client at (10,10) in a top-level client at (104,124) gives (114,134).
  POINT pt{w->client.left, w->client.top};
  for (Window* p = w->parent ? find_window(w->parent) : nullptr; p;
       p = p->parent ? find_window(p->parent) : nullptr) {
    pt.x += p->client.left;
    pt.y += p->client.top;
  }
  return pt;
}

// Starts from the window's outer corner but still adds the client corners of the ancestors,
// because a child's rectangle is measured from its parent's client area, not from the parent's
// frame.
POINT window_origin(Window* w) {
  POINT pt{w->rect.left, w->rect.top};
  for (Window* p = w->parent ? find_window(w->parent) : nullptr; p;
       p = p->parent ? find_window(p->parent) : nullptr) {
    pt.x += p->client.left;
    pt.y += p->client.top;
  }
  return pt;
}

// Counter behind the cascade of default positions, shared by the windows of all tasks.
struct DefaultPlacement {
  int next = 0;
};
DefaultPlacement& placement() {
  static DefaultPlacement p;
  return p;
}


// Parents hear WM_DESTROY before their children. Each child is marked first, so a DestroyWindow
// call on it from a handler returns FALSE and cannot start a second teardown.
void send_destroy_messages(Window* w) {
  const HWND h = w->handle;
  SendMessage(h, WM_DESTROY, 0, 0);
  w = find_window(h);
  if (!w) return;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids)
    if (Window* cw = find_window(c)) {
      cw->destroying = true;
      send_destroy_messages(cw);
    }
}

// Works bottom-up, the reverse of send_destroy_messages: the children are freed first, so a
// parent's record still exists when a child is taken out of its list. The handle is looked up
// again after every step that can run a window procedure.
void send_ncdestroy_and_free(HWND h) {
  Window* w = find_window(h);
  if (!w) return;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) send_ncdestroy_and_free(c);
  w = find_window(h);
  if (!w) return;
  SendMessage(h, WM_NCDESTROY, 0, 0);
  w = find_window(h);
  if (!w) return;
  auto& k = kernel();
  // The hook runs while the record still exists, so the listener can read the window one last
  // time.
  if (k.hooks.window_destroyed) k.hooks.window_destroyed(h);
  // Every global reference to the handle must go before the record does, since alloc_hwnd can
  // later give the same number to a new window, which would then inherit focus, capture, timers or
  // posted messages.
  if (k.focus == h) k.focus = 0;
  if (k.active == h) k.active = 0;
  if (k.capture == h) k.capture = 0;
  if (k.sysmodal == h) k.sysmodal = 0;
  timers_kill_for_window(h);
  drop_posted_for_window(h);
  // Unlinking reads the record and erasing frees it, so this order cannot be swapped.
  unlink(w);
  k.windows.erase(h);
}

// Sends WM_SHOWWINDOW while the style still holds the old state and flips the bit afterwards. A
// window already in the wanted state gets no message. The reason is 0 for a direct request, or one
// of the SW_PARENT codes when the owner caused it.
void set_visible(Window* w, bool visible, LPARAM reason) {
  const bool was = (w->style & WS_VISIBLE) != 0;
  if (was == visible) return;
  const HWND h = w->handle;
  SendMessage(h, WM_SHOWWINDOW, visible ? TRUE : FALSE, reason);
  if (!(w = find_window(h))) return;
  if (visible)
    w->style |= WS_VISIBLE;
  else
    w->style &= ~static_cast<DWORD>(WS_VISIBLE);
  notify_changed(h);
}

// Owned pop-ups follow their owner when it is minimised or restored.
void show_owned(HWND owner, bool show) {
  std::vector<HWND> tops = kernel().top_level;
  for (HWND h : tops) {
    Window* w = find_window(h);
    if (!w || w->owner != owner) continue;
    if (!show && (w->style & WS_VISIBLE)) {
      set_visible(w, false, SW_PARENTCLOSING);
      // The mark separates windows hidden here from those the program had hidden itself. Only
      // marked ones come back on restore, so an owned window that was already hidden stays hidden.
      if ((w = find_window(h))) w->hidden_by_owner = true;
    } else if (show && w->hidden_by_owner) {
      w->hidden_by_owner = false;
      set_visible(w, true, SW_PARENTOPENING);
    }
  }
}

BOOL set_window_pos(Window* w, HWND after, int x, int y, int cx, int cy, UINT flags);

// Owned windows stay above their owner, as in Windows: a window placed below its owner goes just
// above it, and the windows a top-level window owns (and those they own) follow it to its new place,
// keeping their order among themselves.
void keep_owned_above(HWND h) {
  auto& v = kernel().top_level;
  // Valid only until the list next changes, so every insertion below works out its index afresh.
  auto index_of = [&](HWND x) { return std::find(v.begin(), v.end(), x) - v.begin(); };
  Window* w = find_window(h);
  // A larger index means further down. With the order owner, A, h, the handle moves from index 2
  // to index 0 and the result is h, owner, A. Since h lies behind its owner, erasing it does not
  // shift the owner's index.
  if (Window* o = w ? find_window(w->owner) : nullptr; o && index_of(h) > index_of(o->handle)) {
    v.erase(v.begin() + index_of(h));
    v.insert(v.begin() + index_of(o->handle), h);
  }
  auto owned_by = [&](HWND x, const std::vector<HWND>& owners) {
    Window* c = find_window(x);
    return c && std::find(owners.begin(), owners.end(), c->owner) != owners.end();
  };
  std::vector<HWND> owners{h};
  // Collects owned windows through any number of levels by repeating the pass until the list stops
  // growing. One pass is not enough when an owned window stands in the list ahead of its own
  // owner.
  for (size_t grown = 0; grown != owners.size();) {
    grown = owners.size();
    for (HWND x : v)
      if (std::find(owners.begin(), owners.end(), x) == owners.end() && owned_by(x, owners)) owners.push_back(x);
  }
  if (owners.size() == 1) return;
  std::vector<HWND> owned;
  // Gathered in list order, not in the order of discovery, which keeps the relative z-order of the
  // owned windows.
  for (HWND x : v)
    if (x != h && std::find(owners.begin() + 1, owners.end(), x) != owners.end()) owned.push_back(x);
  v.erase(std::remove_if(v.begin(), v.end(), [&](HWND x) { return x != h && owned_by(x, owners); }), v.end());
  // Inserting at the index of h puts the whole group directly above it. If h owns D and the order
  // is h, B, D, the result is D, h, B.
  v.insert(v.begin() + index_of(h), owned.begin(), owned.end());
}

// WM_SIZE goes before WM_MOVE, and the window is looked up in between because the size handler may
// destroy it. Both carry client-area values, packed into 16 bits each.
void size_and_move_messages(Window* w, bool moved, bool sized, WPARAM size_kind) {
  const HWND h = w->handle;
  if (sized) {
    SendMessage(h, WM_SIZE, size_kind, MAKELPARAM(width(w->client), height(w->client)));
    if (!(w = find_window(h))) return;
  }
  if (moved) SendMessage(h, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
}

// Minimised is tested first, so it wins if both style bits are set.
WPARAM size_kind_of(const Window* w) {
  if (w->style & WS_MINIMIZE) return SIZE_MINIMIZED;
  if (w->style & WS_MAXIMIZE) return SIZE_MAXIMIZED;
  return SIZE_RESTORED;
}

// Common path for moving, sizing, restacking, showing and hiding. It may run window procedures at
// many points, so callers must look their window up again afterwards. FALSE means the window was
// destroyed before the change was finished.
BOOL set_window_pos(Window* w, HWND after, int x, int y, int cx, int cy, UINT flags) {
  const HWND h = w->handle;
  WINDOWPOS pos{h, after, x, y, cx, cy, flags};
  // Ignored coordinates are replaced by the current ones, so the message below and the new
  // rectangle work with real values.
  if (flags & SWP_NOMOVE) {
    pos.x = w->rect.left;
    pos.y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    pos.cx = width(w->rect);
    pos.cy = height(w->rect);
  }
  if (pos.cx < 0) pos.cx = 0;
  if (pos.cy < 0) pos.cy = 0;
  // The handler receives the structure itself and may change the position and size; the rectangle
  // stored below is built from what it leaves there.
  SendMessage(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  if (!(w = find_window(h))) return FALSE;
  const RECT old = w->rect;
  const RECT old_client = w->client;
  w->rect = RECT{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  const bool geometry = old.left != w->rect.left || old.top != w->rect.top || width(old) != width(w->rect) ||
                        height(old) != height(w->rect);
  // The client area is worked out again only when the rectangle really changed. SWP_FRAMECHANGED
  // forces it for a style change that altered the frame but not the outer size.
  if (geometry || (flags & SWP_FRAMECHANGED)) {
    recalc_client(w);
    if (!(w = find_window(h))) return FALSE;
  }
  if (!(flags & SWP_NOZORDER)) {
    auto& v = sibling_list(w);
    v.erase(std::remove(v.begin(), v.end(), h), v.end());
    if (after == HWND_BOTTOM) {
      v.push_back(h);
    } else if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
      v.insert(v.begin(), h);
    } else {
      auto it = std::find(v.begin(), v.end(), after);
      // The window goes directly below the one named. If that handle is not in the same list, or
      // is the window itself, which was just removed, the window goes to the top.
      v.insert(it == v.end() ? v.begin() : it + 1, h);
    }
    // Only top-level windows have owners to respect; children stay within their parent's list.
    if (!w->parent) keep_owned_above(h);
  }
  if (flags & SWP_SHOWWINDOW) set_visible(w, true, 0);
  if (!(w = find_window(h))) return FALSE;
  if (flags & SWP_HIDEWINDOW) set_visible(w, false, 0);
  if (!(w = find_window(h))) return FALSE;
  pos.x = w->rect.left;
  pos.y = w->rect.top;
  pos.cx = width(w->rect);
  pos.cy = height(w->rect);
  // Moves and sizes are judged by the client area, so a frame change that shifts the client counts
  // even when the outer rectangle stayed the same.
  const bool client_moved = old_client.left != w->client.left || old_client.top != w->client.top;
  const bool client_sized =
      width(old_client) != width(w->client) || height(old_client) != height(w->client);
  // These flags tell DefWindowProc which of WM_SIZE and WM_MOVE to leave out.
  if (!client_moved) pos.flags |= SWP_NOMOVE;
  if (!client_sized) pos.flags |= SWP_NOSIZE;
  SendMessage(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  notify_changed(h);
  return TRUE;
}

}  // namespace

// The pointer is good only while the window lives. Any message or callback can destroy the window,
// which is why code here keeps the handle and calls this again after each send.
Window* find_window(HWND hwnd) {
  if (!hwnd) return nullptr;
  auto& w = kernel().windows;
  auto it = w.find(hwnd);
  return it == w.end() ? nullptr : it->second.get();
}

// Thickness of the non-client area on each side, shared by WM_NCCALCSIZE, maximising and
// AdjustWindowRectEx. With a sizing frame, caption and menu the top is 4 + 19 + 19 = 42 and the
// other sides are 4.
RECT frame_insets(DWORD style, DWORD exstyle, bool menu) {
  RECT r{0, 0, 0, 0};
  int b = 0;
  // WS_CAPTION is made of the border and dialog-frame bits, so both must be set. One bit alone
  // means a plain border or a dialog frame.
  const bool caption = (style & WS_CAPTION) == WS_CAPTION;
  // The widest claim wins: sizing frame, then dialog frame, then border. A captioned window
  // without a sizing frame falls through to the border case, giving 1 at the sides and 1 + 19 = 20
  // at the top.
  if (style & WS_THICKFRAME)
    b = GetSystemMetrics(SM_CXFRAME);
  else if ((exstyle & WS_EX_DLGMODALFRAME) || (style & WS_CAPTION) == WS_DLGFRAME)
    b = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    b = GetSystemMetrics(SM_CXBORDER);
  r.left = r.right = r.bottom = b;
  r.top = b;
  // The caption bar shares its lower line with the client edge: SM_CYCAPTION counts one border.
  if (caption) r.top += GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER);
  if (menu) r.top += GetSystemMetrics(SM_CYMENU) + GetSystemMetrics(SM_CYBORDER);
  // A scroll bar shares one line with the frame, so it adds 17 - 1 = 16.
  if (style & WS_VSCROLL) r.right += GetSystemMetrics(SM_CXVSCROLL) - GetSystemMetrics(SM_CXBORDER);
  if (style & WS_HSCROLL) r.bottom += GetSystemMetrics(SM_CYHSCROLL) - GetSystemMetrics(SM_CYBORDER);
  return r;
}

// Finds one window, destroys it and searches again from the start, since one destruction can take
// many others with it and change both containers. Windows already being destroyed are skipped,
// because DestroyWindow would refuse them and the search would find them again. The guard bounds
// the loop if handlers keep creating windows.
void destroy_task_windows(Task* task) {
  auto& k = kernel();
  for (int guard = 0; guard < 100000; ++guard) {
    HWND victim = 0;
    for (HWND h : k.top_level)
      if (Window* w = find_window(h); w && w->task == task && !w->destroying) {
        victim = h;
        break;
      }
    if (!victim) {
      // Children of other tasks' windows.
      for (auto& [h, w] : k.windows)
        if (w->task == task && !w->destroying) {
          // The loop ends here before anything is destroyed, as erasing from the map would break
          // the iteration.
          victim = h;
          break;
        }
    }
    if (!victim) break;
    DestroyWindow(victim);
  }
}

}  // namespace win

using namespace win;

extern "C" {

// Registers the window first, then sends the creation messages, then shows it. Returns 0 for an
// unknown class, a bad parent, no free handle, a refusal by the window procedure, or a window
// destroyed by its own handlers on the way.
HWND CreateWindowEx(DWORD exstyle, LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int cx, int cy,
                    HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  auto& k = kernel();
  WindowClass* cls = find_class(class_name, instance);
  if (!cls) return 0;
  Window* pw = nullptr;
  HWND owner = 0;
  if (is_child_style(style)) {
    pw = find_window(parent);
    if (!pw) return 0;
  } else if (parent) {
    if (!find_window(parent)) return 0;
    // An owner must be a top-level window, so a child passed as parent is replaced by its
    // top-level ancestor.
    owner = top_level_of(parent);
  }
  const HWND h = alloc_hwnd();
  if (!h) return 0;

  // Default placement of overlapped windows, cascading.
  if (!is_child_style(style) && !(style & WS_POPUP)) {
    // The default marker is accepted in its full form and in its 16-bit form. It counts in x
    // alone, and then y is replaced as well.
    if (x == CW_USEDEFAULT || static_cast<int16_t>(x) == CW_USEDEFAULT16) {
      int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
      // The step is 20 + 4 = 24 and there are eight places: 0, 24 and so on up to 168. The ninth
      // defaulted window starts again at 0.
      int n = placement().next++ % 8;
      x = n * step;
      y = n * step;
    }
    if (cx == CW_USEDEFAULT || static_cast<int16_t>(cx) == CW_USEDEFAULT16) {
      // Multiplying before dividing keeps the integer result exact to the pixel: a 640 by 480
      // screen gives 480 by 360.
      cx = GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
      cy = GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
    }
  } else {
    // Children and pop-ups have no default placement, so the marker turns into zeros.
    if (x == CW_USEDEFAULT || static_cast<int16_t>(x) == CW_USEDEFAULT16) x = y = 0;
    if (cx == CW_USEDEFAULT || static_cast<int16_t>(cx) == CW_USEDEFAULT16) cx = cy = 0;
  }

  auto wp = std::make_unique<Window>();
  Window* w = wp.get();
  w->handle = h;
  w->cls = cls;
  w->task = current_task();
  w->instance = instance;
  // The window starts hidden and in its normal state, whatever was asked for. The ShowWindow calls
  // at the end apply these bits from the untouched style argument, once the creation messages are
  // done.
  w->style = style & ~static_cast<DWORD>(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
  w->exstyle = exstyle;
  w->parent = pw ? parent : 0;
  w->owner = owner;
  w->proc = cls->proc;
  // For a child the menu argument carries the control id.
  if (is_child_style(style))
    w->id = menu;
  else
    w->menu = menu;
  w->extra.assign(static_cast<size_t>(cls->wnd_extra), 0);
  w->rect = RECT{x, y, x + std::max(cx, 0), y + std::max(cy, 0)};
  // Provisional: client equals outer rectangle until WM_NCCALCSIZE has been answered further down.
  w->client = w->rect;
  w->restore = w->rect;
  // From here on the map owns the window. The object itself does not move, so w stays valid, and
  // the handle can be found by the handlers of the messages that follow.
  k.windows[h] = std::move(wp);
  if (pw)
    pw->children.insert(pw->children.begin(), h);
  else
    k.top_level.insert(k.top_level.begin(), h);
  if (k.hooks.window_created) k.hooks.window_created(h);

  // The members run with height before width and y before x. The style passed on is the requested
  // one, with the visible and minimise or maximise bits intact, and a class given by number is
  // replaced by its name.
  CREATESTRUCT cs{param, instance, menu, parent, cy, cx, y, x, static_cast<LONG>(style), title,
                  IS_INTRESOURCE(class_name) ? cls->name.c_str() : class_name, exstyle};

  // Sizable and plain overlapped windows are asked for their limits before they hear of their
  // creation, so a window procedure must cope with this message ahead of WM_NCCREATE.
  if ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD))) {
    MINMAXINFO mmi{};
    RECT ins = frame_insets(style, exstyle, false);
    // A maximised window is larger than the screen by its frame, so the frame falls outside: with
    // a frame of 4 and a width of 640 it is 648 wide and starts at -4. The height uses the side
    // insets as well, because the top inset would include the caption.
    mmi.ptMaxSize = POINT{GetSystemMetrics(SM_CXSCREEN) + ins.left + ins.right,
                          GetSystemMetrics(SM_CYSCREEN) + ins.left + ins.right};
    mmi.ptMaxPosition = POINT{-ins.left, -ins.left};
    mmi.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    mmi.ptMaxTrackSize = mmi.ptMaxSize;
    SendMessage(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if (!(w = find_window(h))) return 0;
    if (!is_child_style(style)) {
      // A limit lowered by the handler cuts the initial size; a negative one is taken as 0, which
      // also keeps the clamp bounds in order.
      w->rect.right = w->rect.left + std::clamp(width(w->rect), 0, std::max(mmi.ptMaxTrackSize.x, 0));
      w->rect.bottom = w->rect.top + std::clamp(height(w->rect), 0, std::max(mmi.ptMaxTrackSize.y, 0));
    }
  }
  // A zero answer stops creation. The window has not seen WM_CREATE yet, so it is freed with
  // WM_NCDESTROY alone and gets no WM_DESTROY.
  if (!SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (find_window(h)) send_ncdestroy_and_free(h);
    return 0;
  }
  if (!(w = find_window(h))) return 0;
  // Must come before WM_CREATE, so that a handler asking for the client area there gets its real
  // size.
  recalc_client(w);
  if (!(w = find_window(h))) return 0;
  // By now the window counts as created, so a refusal goes through the complete DestroyWindow
  // sequence.
  if (SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (find_window(h)) DestroyWindow(h);
    return 0;
  }
  if (!(w = find_window(h))) return 0;
  // Sent although nothing has changed, so every window learns its first client size and position.
  size_and_move_messages(w, true, true, SIZE_RESTORED);
  if (!(w = find_window(h))) return 0;
  if (w->parent && !(exstyle & WS_EX_NOPARENTNOTIFY))
    SendMessage(w->parent, WM_PARENTNOTIFY, WM_CREATE, MAKELPARAM(h, w->id));
  if (!(w = find_window(h))) return 0;
  // Maximise wins over minimise when both bits are given.
  if (style & WS_MAXIMIZE)
    ShowWindow(h, SW_SHOWMAXIMIZED);
  else if (style & WS_MINIMIZE)
    ShowWindow(h, SW_SHOWMINIMIZED);
  else if (style & WS_VISIBLE)
    ShowWindow(h, SW_SHOW);
  return find_window(h) ? h : 0;
}

HWND CreateWindow(LPCSTR class_name, LPCSTR title, DWORD style, int x, int y, int cx, int cy, HWND parent,
                  HMENU menu, HINSTANCE instance, void* param) {
  return CreateWindowEx(0, class_name, title, style, x, y, cx, cy, parent, menu, instance, param);
}

BOOL DestroyWindow(HWND hwnd) {
  auto& k = kernel();
  Window* w = find_window(hwnd);
  if (!w || w->destroying) return FALSE;
  // Set before any message, so a handler that calls DestroyWindow on the same window again gets
  // FALSE instead of a second teardown.
  w->destroying = true;
  // Focus and activation move on while the window is still whole and can answer the messages this
  // sends.
  give_up_focus_and_activation(hwnd);
  if (!(w = find_window(hwnd))) return TRUE;
  if (w->style & WS_VISIBLE) {
    // The bit is cleared directly, so destruction sends no WM_SHOWWINDOW.
    w->style &= ~static_cast<DWORD>(WS_VISIBLE);
    notify_changed(hwnd);
  }
  if (w->parent && !(w->exstyle & WS_EX_NOPARENTNOTIFY))
    SendMessage(w->parent, WM_PARENTNOTIFY, WM_DESTROY, MAKELPARAM(hwnd, w->id));
  // Owned windows go first.
  for (bool again = true; again;) {
    again = false;
    std::vector<HWND> tops = k.top_level;
    for (HWND h : tops)
      if (Window* o = find_window(h); o && o->owner == hwnd && !o->destroying) {
        DestroyWindow(h);
        again = true;
      }
  }
  // Destroying the owned windows ran their handlers, which may have removed this window too.
  if (!(w = find_window(hwnd))) return TRUE;
  send_destroy_messages(w);
  send_ncdestroy_and_free(hwnd);
  return TRUE;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // A LONG token from GetWindowLong(GWL_WNDPROC) cast back to a procedure.
  const uintptr_t raw = reinterpret_cast<uintptr_t>(proc);
  // Tokens are positive LONG values, so a larger value can only be a real pointer. A small value
  // that matches no token is kept as the pointer it is.
  if (raw <= 0x7FFFFFFFu)
    if (WNDPROC real = proc_from_long(static_cast<LONG>(raw))) proc = real;
  return call_proc(proc, hwnd, msg, wp, lp);
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto& k = kernel();
  // The hook goes first and can answer any message. When it returns nonzero, nothing below runs
  // and its result is passed on.
  if (k.hooks.def_window_proc) {
    LRESULT r = 0;
    if (k.hooks.def_window_proc(hwnd, msg, wp, lp, &r)) return r;
  }
  Window* w = find_window(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
      // A title given as a number is a resource reference, not text, and leaves the window text
      // empty. The TRUE below is what lets creation continue, so a window procedure that swallows
      // this message must return it itself.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      auto* r = reinterpret_cast<RECT*>(lp);
      if (!r) return 0;
      // In a child the menu argument was stored as an id, so only other windows reserve room for a
      // menu bar.
      const bool has_menu = !(w->style & WS_CHILD) && w->menu != 0;
      RECT ins = frame_insets(w->style, w->exstyle, has_menu);
      // An icon has no frame; its client area is the whole rectangle. Otherwise
      // (100,100)-(300,250) with a sizing frame and caption becomes (104,123)-(296,246).
      if (w->style & WS_MINIMIZE) ins = RECT{0, 0, 0, 0};
      r->left += ins.left;
      r->top += ins.top;
      r->right -= ins.right;
      r->bottom -= ins.bottom;
      return 0;
    }
    case WM_SETTEXT:
      w->text = lp ? reinterpret_cast<const char*>(lp) : "";
      notify_changed(hwnd);
      return TRUE;
    case WM_GETTEXT: {
      auto* buf = reinterpret_cast<char*>(lp);
      if (!buf || wp == 0) return 0;
      // The count in wp includes the closing zero. For the text "Hello" and a count of 4, three
      // characters are copied and 3 is returned.
      size_t n = std::min<size_t>(w->text.size(), wp - 1u);
      std::memcpy(buf, w->text.data(), n);
      buf[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_ACTIVATE:
      // The high word of lp is set for a minimised window, which does not take the focus when
      // activated.
      if (LOWORD(wp) != WA_INACTIVE && !HIWORD(lp) && !(w->style & WS_CHILD)) SetFocus(hwnd);
      return 0;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
      return TRUE;
    case WM_WINDOWPOSCHANGED: {
      auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
      if (!pos) return 0;
      // WM_SIZE and WM_MOVE originate here for later changes, so a window that handles this
      // message without passing it on does not receive them.
      size_and_move_messages(w, !(pos->flags & SWP_NOMOVE), !(pos->flags & SWP_NOSIZE), size_kind_of(w));
      return 0;
    }
    case WM_SYSCOMMAND:
      // Windows uses the low four bits of a system command itself, so they are masked off before
      // comparing: 0xF063 still counts as SC_CLOSE, 0xF060.
      switch (wp & 0xFFF0) {
        // Goes by way of WM_CLOSE and not straight to DestroyWindow, so the window procedure can
        // ask the user or decline.
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); return 0;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_SHOWMAXIMIZED); return 0;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
        default: return 0;
      }
    case WM_SETREDRAW:
    case WM_SHOWWINDOW:
    case WM_DESTROY:
    case WM_NCDESTROY:
      return 0;
    default:
      return 0;
  }
}

BOOL IsWindow(HWND hwnd) { return find_window(hwnd) != nullptr; }

// A window counts as visible only if its own bit and that of every ancestor is set.
BOOL IsWindowVisible(HWND hwnd) {
  for (Window* w = find_window(hwnd); w; w = w->parent ? find_window(w->parent) : nullptr)
    if (!(w->style & WS_VISIBLE)) return FALSE;
  // An unknown handle skips the loop, so it has to be told apart here from a window that passed.
  return find_window(hwnd) ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = find_window(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
  Window* w = find_window(hwnd);
  return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = find_window(hwnd);
  return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

// Finds descendants at any depth. A window is not its own child, and ownership does not count, so
// callers that mean the window too test it separately.
BOOL IsChild(HWND parent, HWND child) {
  for (Window* w = find_window(child); w && w->parent; w = find_window(w->parent))
    if (w->parent == parent) return TRUE;
  return FALSE;
}

// Returns whether the window was disabled before, not whether the call succeeded. WM_ENABLE is
// sent only on a real change.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = find_window(hwnd);
  if (!w) return FALSE;
  const BOOL was_disabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (enable && was_disabled) {
    w->style &= ~static_cast<DWORD>(WS_DISABLED);
    SendMessage(hwnd, WM_ENABLE, TRUE, 0);
  } else if (!enable && !was_disabled) {
    w->style |= WS_DISABLED;
    auto& k = kernel();
    // The focus leaves before WM_ENABLE is sent, also when a descendant holds it, so a disabled
    // window does not go on receiving keys.
    if (k.focus == hwnd || IsChild(hwnd, k.focus)) SetFocus(0);
    if (k.capture == hwnd) k.capture = 0;
    SendMessage(hwnd, WM_ENABLE, FALSE, 0);
  }
  notify_changed(hwnd);
  return was_disabled;
}

// A window with no parent reports its owner, so 0 means that it has neither or that the handle is
// unknown.
HWND GetParent(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w) return 0;
  return w->parent ? w->parent : w->owner;
}

// Moves a child to the top of its new parent's list. For any other window only the owner changes,
// and a 0 there removes it. The rectangle is kept, so a child holds the same offset within the new
// parent.
HWND SetParent(HWND child, HWND new_parent) {
  Window* w = find_window(child);
  if (!w) return 0;
  HWND old = GetParent(child);
  if (new_parent && !find_window(new_parent)) return 0;
  if (w->style & WS_CHILD) {
    if (!new_parent) return 0;
    // Has to precede the new parent value, because unlink finds the list through the old one.
    unlink(w);
    w->parent = new_parent;
    find_window(new_parent)->children.insert(find_window(new_parent)->children.begin(), child);
  } else {
    w->owner = new_parent ? top_level_of(new_parent) : 0;
  }
  notify_changed(child);
  return old;
}

// Next means one place lower in the z-order and previous one place higher; both give 0 at the
// ends. The child relation gives the topmost child.
HWND GetWindow(HWND hwnd, UINT rel) {
  Window* w = find_window(hwnd);
  if (!w) return 0;
  if (rel == GW_OWNER) return w->owner;
  if (rel == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
  auto& v = sibling_list(w);
  auto it = std::find(v.begin(), v.end(), hwnd);
  switch (rel) {
    case GW_HWNDFIRST: return v.empty() ? 0 : v.front();
    case GW_HWNDLAST: return v.empty() ? 0 : v.back();
    case GW_HWNDNEXT: return (it == v.end() || it + 1 == v.end()) ? 0 : *(it + 1);
    case GW_HWNDPREV: return (it == v.end() || it == v.begin()) ? 0 : *(it - 1);
    default: return 0;
  }
}

HWND GetTopWindow(HWND hwnd) {
  // Both 0 and the desktop stand for the top-level list, whose windows are not stored as the
  // desktop's children.
  if (!hwnd || hwnd == GetDesktopWindow()) return kernel().top_level.empty() ? 0 : kernel().top_level.front();
  return GetWindow(hwnd, GW_CHILD);
}

HWND GetNextWindow(HWND hwnd, UINT flag) { return GetWindow(hwnd, flag); }

HWND GetDesktopWindow(void) { return kernel().desktop; }

HWND GetDlgItem(HWND dlg, int id) {
  Window* w = find_window(dlg);
  if (!w) return 0;
  // Looks at direct children only, topmost first, so that one wins when ids repeat. The id is
  // compared as 16 bits: -1 matches a stored 65535.
  for (HWND c : w->children)
    if (Window* cw = find_window(c); cw && cw->id == static_cast<WORD>(id)) return c;
  return 0;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = find_window(hwnd);
  return w && (w->style & WS_CHILD) ? w->id : 0;
}

HTASK GetWindowTask(HWND hwnd) {
  Window* w = find_window(hwnd);
  return w && w->task ? w->task->handle : 0;
}

// Searches from the topmost window down. A null class or title matches anything, and text is
// compared without regard to case. The title comes from the stored text, so no message is sent to
// the windows.
HWND FindWindow(LPCSTR class_name, LPCSTR title) {
  auto& k = kernel();
  std::vector<HWND> tops = k.top_level;
  for (HWND h : tops) {
    Window* w = find_window(h);
    if (!w) continue;
    if (class_name) {
      if (IS_INTRESOURCE(class_name)) {
        if (w->cls->atom != static_cast<ATOM>(reinterpret_cast<uintptr_t>(class_name))) continue;
      } else if (lstrcmpi(w->cls->name.c_str(), class_name) != 0) {
        continue;
      }
    }
    if (title && lstrcmpi(w->text.c_str(), title) != 0) continue;
    return h;
  }
  return 0;
}

// Walks a snapshot: windows created by the callback are not visited, and those destroyed meanwhile
// are skipped. FALSE means the callback stopped the walk or was null.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lp) {
  if (!proc) return FALSE;
  std::vector<HWND> tops = kernel().top_level;
  for (HWND h : tops)
    if (find_window(h) && !proc(h, lp)) return FALSE;
  return TRUE;
}

namespace {
// Visits a window before its own children. If the callback destroys the window it was given, the
// recursive call finds nothing and the walk goes on. A FALSE from any depth ends the whole
// enumeration.
BOOL enum_children(HWND parent, WNDENUMPROC proc, LPARAM lp) {
  Window* w = find_window(parent);
  if (!w) return TRUE;
  std::vector<HWND> kids = w->children;
  for (HWND c : kids) {
    if (!find_window(c)) continue;
    if (!proc(c, lp)) return FALSE;
    if (!enum_children(c, proc, lp)) return FALSE;
  }
  return TRUE;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lp) {
  if (!proc) return FALSE;
  return enum_children(parent, proc, lp);
}

BOOL EnumTaskWindows(HTASK task, WNDENUMPROC proc, LPARAM lp) {
  if (!proc) return FALSE;
  std::vector<HWND> tops = kernel().top_level;
  for (HWND h : tops) {
    Window* w = find_window(h);
    if (w && w->task && w->task->handle == task && !proc(h, lp)) return FALSE;
  }
  return TRUE;
}

namespace {
// Searches one level, topmost child first, and returns the first whose outer rectangle holds the
// screen point. Right and bottom edges are exclusive, so neighbours that touch do not both match.
HWND child_at(HWND parent, POINT screen, bool skip_hidden) {
  Window* p = find_window(parent);
  if (!p || (skip_hidden && (p->style & WS_MINIMIZE))) return 0;  // an icon shows no children
  for (HWND c : p->children) {
    Window* w = find_window(c);
    if (!w) continue;
    if (skip_hidden && !(w->style & WS_VISIBLE)) continue;
    POINT o = window_origin(w);
    RECT r{o.x, o.y, o.x + width(w->rect), o.y + height(w->rect)};
    if (screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom) return c;
  }
  return 0;
}
}  // namespace

HWND WindowFromPoint(POINT pt) {
  for (HWND h : kernel().top_level) {
    Window* w = find_window(h);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    if (pt.x < w->rect.left || pt.x >= w->rect.right || pt.y < w->rect.top || pt.y >= w->rect.bottom) continue;
    HWND found = h;
    // Goes down one level at a time until no visible child holds the point, so the innermost
    // window is returned. Top-level rectangles are already in screen coordinates and need no
    // conversion.
    for (HWND c = child_at(found, pt, true); c; c = child_at(found, pt, true)) found = c;
    return found;
  }
  return 0;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  Window* p = find_window(parent);
  if (!p) return 0;
  POINT screen = pt;
  ClientToScreen(parent, &screen);
  // Unlike WindowFromPoint this stays at the direct children and includes hidden ones. A point in
  // the client area but on no child gives the parent itself, and a point outside gives 0.
  HWND c = child_at(parent, screen, false);
  if (c) return c;
  if (pt.x >= 0 && pt.y >= 0 && pt.x < width(p->client) && pt.y < height(p->client)) return parent;
  return 0;
}

// ---- Window words ----

WORD GetWindowWord(HWND hwnd, int offset) {
  Window* w = find_window(hwnd);
  if (!w) return 0;
  switch (offset) {
    case GWW_HINSTANCE: return w->instance;
    case GWW_HWNDPARENT: return GetParent(hwnd);
    case GWW_ID: return w->id;
    default: break;
  }
  // Both bytes must lie within the extra storage: with 4 bytes, offset 2 is the last valid one.
  // The low byte comes first, so 34 12 in hexadecimal reads as 0x1234.
  if (offset < 0 || static_cast<size_t>(offset) + 2 > w->extra.size()) return 0;
  return static_cast<WORD>(w->extra[offset] | (w->extra[offset + 1] << 8));
}

WORD SetWindowWord(HWND hwnd, int offset, WORD value) {
  Window* w = find_window(hwnd);
  if (!w) return 0;
  // Read before the switch, as every branch returns the previous value.
  WORD old = GetWindowWord(hwnd, offset);
  switch (offset) {
    case GWW_HINSTANCE: w->instance = value; return old;
    case GWW_ID: w->id = value; return old;
    // Goes through SetParent so the lists of children stay in step with the link.
    case GWW_HWNDPARENT: SetParent(hwnd, value); return old;
    default: break;
  }
  if (offset < 0 || static_cast<size_t>(offset) + 2 > w->extra.size()) return 0;
  w->extra[offset] = static_cast<BYTE>(value & 0xFF);
  w->extra[offset + 1] = static_cast<BYTE>(value >> 8);
  return old;
}

LONG GetWindowLong(HWND hwnd, int offset) {
  Window* w = find_window(hwnd);
  if (!w) return 0;
  switch (offset) {
    case GWL_STYLE: return static_cast<LONG>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG>(w->exstyle);
    // A procedure pointer may not fit in a LONG, so a token stands for it. SetWindowLong and
    // CallWindowProc turn it back.
    case GWL_WNDPROC: return proc_to_long(w->proc);
    default: break;
  }
  if (offset < 0 || static_cast<size_t>(offset) + 4 > w->extra.size()) return 0;
  DWORD v = 0;
  // Starts at the highest byte and shifts it up, so the storage reads low byte first: 78 56 34 12
  // gives 0x12345678.
  for (int i = 3; i >= 0; --i) v = (v << 8) | w->extra[offset + i];
  return static_cast<LONG>(v);
}

LONG SetWindowLong(HWND hwnd, int offset, LONG value) {
  Window* w = find_window(hwnd);
  if (!w) return 0;
  LONG old = GetWindowLong(hwnd, offset);
  switch (offset) {
    case GWL_STYLE:
      // Replaces the bits without sending messages or working out the client area. A changed frame
      // takes effect when SetWindowPos is called with SWP_FRAMECHANGED.
      w->style = static_cast<DWORD>(value);
      notify_changed(hwnd);
      return old;
    case GWL_EXSTYLE:
      w->exstyle = static_cast<DWORD>(value);
      return old;
    case GWL_WNDPROC:
      // A value that is no known token leaves the present procedure in place.
      if (WNDPROC p = proc_from_long(value)) w->proc = p;
      return old;
    default: break;
  }
  if (offset < 0 || static_cast<size_t>(offset) + 4 > w->extra.size()) return 0;
  for (int i = 0; i < 4; ++i) w->extra[offset + i] = static_cast<BYTE>((static_cast<DWORD>(value) >> (8 * i)) & 0xFF);
  return old;
}

// Lets a full pointer live in a 4-byte slot of the extra storage: the bytes hold the low half and
// extra_ptrs keeps the whole value beside them. If the bytes were since overwritten with another
// value, the saved pointer is stale and the plain 32-bit value is returned.
LRESULT GetWindowPtr(HWND hwnd, int offset) {
  Window* w = find_window(hwnd);
  if (!w) return 0;
  if (offset == GWL_WNDPROC) return reinterpret_cast<LRESULT>(w->proc);
  if (offset < 0 || static_cast<size_t>(offset) + 4 > w->extra.size()) return 0;
  const DWORD low = static_cast<DWORD>(GetWindowLong(hwnd, offset));
  auto it = w->extra_ptrs.find(offset);
  // The full pointer counts while the bytes still hold its low half.
  if (it != w->extra_ptrs.end() && static_cast<DWORD>(it->second) == low) return it->second;
  return static_cast<LRESULT>(low);
}

LRESULT SetWindowPtr(HWND hwnd, int offset, LRESULT value) {
  Window* w = find_window(hwnd);
  if (!w) return 0;
  if (offset == GWL_WNDPROC) {
    LRESULT old = reinterpret_cast<LRESULT>(w->proc);
    w->proc = reinterpret_cast<WNDPROC>(value);
    return old;
  }
  if (offset < 0 || static_cast<size_t>(offset) + 4 > w->extra.size()) return 0;
  // The old pointer must be read before the bytes change, or the comparison with its low half
  // would fail.
  LRESULT old = GetWindowPtr(hwnd, offset);
  SetWindowLong(hwnd, offset, static_cast<LONG>(static_cast<DWORD>(value)));
  w->extra_ptrs[offset] = value;
  return old;
}

// ---- Properties ----

}  // extern "C"

namespace {
// Makes names comparable: text is folded to upper case, and a number such as 123 becomes "#123".
// The string "#123" and the number 123 therefore name the same property.
std::string prop_key(LPCSTR name) {
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<uintptr_t>(name));
  std::string s = name;
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

extern "C" {

BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data) {
  Window* w = find_window(hwnd);
  if (!w || !name) return FALSE;
  const std::string key = prop_key(name);
  for (auto& [k, v] : w->props)
    if (prop_key(k.c_str()) == key) {
      v = data;
      return TRUE;
    }
  // The caller's own spelling is stored, and EnumProps reports it. Setting the property again
  // under another spelling changes the value but keeps the first name.
  w->props.emplace_back(IS_INTRESOURCE(name) ? key : std::string(name), data);
  return TRUE;
}

HANDLE GetProp(HWND hwnd, LPCSTR name) {
  Window* w = find_window(hwnd);
  if (!w || !name) return 0;
  const std::string key = prop_key(name);
  for (auto& [k, v] : w->props)
    if (prop_key(k.c_str()) == key) return v;
  return 0;
}

// Drops the entry and hands the value back; what the handle refers to is left to the caller.
HANDLE RemoveProp(HWND hwnd, LPCSTR name) {
  Window* w = find_window(hwnd);
  if (!w || !name) return 0;
  const std::string key = prop_key(name);
  for (auto it = w->props.begin(); it != w->props.end(); ++it)
    if (prop_key(it->first.c_str()) == key) {
      HANDLE v = it->second;
      w->props.erase(it);
      return v;
    }
  return 0;
}

int EnumProps(HWND hwnd, PROPENUMPROC proc) {
  Window* w = find_window(hwnd);
  if (!w || !proc) return -1;
  // The callback may add or remove properties, which would upset a walk over the live list. The
  // result is the callback's last answer, or -1 when there was nothing to list.
  auto copy = w->props;
  int last = -1;
  for (auto& [k, v] : copy) {
    last = proc(hwnd, k.c_str(), v);
    if (!last) break;
  }
  return last;
}

// Pointers have a map of their own, so the same name can hold a handle through SetProp and a
// pointer here without clashing, and EnumProps does not list them.
BOOL SetPropPtr(HWND hwnd, LPCSTR name, void* p) {
  Window* w = find_window(hwnd);
  if (!w || !name) return FALSE;
  w->ptr_props[prop_key(name)] = p;
  return TRUE;
}

void* GetPropPtr(HWND hwnd, LPCSTR name) {
  Window* w = find_window(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->ptr_props.find(prop_key(name));
  return it == w->ptr_props.end() ? nullptr : it->second;
}

void* RemovePropPtr(HWND hwnd, LPCSTR name) {
  Window* w = find_window(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->ptr_props.find(prop_key(name));
  if (it == w->ptr_props.end()) return nullptr;
  void* p = it->second;
  w->ptr_props.erase(it);
  return p;
}

// ---- Showing and placing ----

BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = find_window(hwnd);
  if (!w) return FALSE;
  const BOOL was_visible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  auto& k = kernel();
  switch (cmd) {
    case SW_HIDE:
      if (!(w->style & WS_VISIBLE)) break;
      give_up_focus_and_activation(hwnd);
      if (!(w = find_window(hwnd))) return was_visible;
      set_visible(w, false, 0);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: {
      if (!(w->style & WS_MINIMIZE)) {
        // A maximised window already has its normal rectangle saved, and saving the present one
        // would lose it.
        if (!(w->style & WS_MAXIMIZE)) w->restore = w->rect;
        w->style = (w->style | WS_MINIMIZE) & ~static_cast<DWORD>(WS_MAXIMIZE);
        const int icon = GetSystemMetrics(SM_CXICON);
        // The minimise bit is already set, so the count includes this window and n is at least 1.
        // Icons step by 32 + 40 = 72: the first stands at x = 8, the second at 80. Top-level
        // windows share parent 0 and so form one row.
        const int n = static_cast<int>(std::count_if(k.windows.begin(), k.windows.end(), [&](auto& p) {
          return p.second->parent == w->parent && (p.second->style & WS_MINIMIZE);
        }));
        int x = (n - 1) * (icon + 40) + 8;
        int y = GetSystemMetrics(SM_CYSCREEN) - icon - 24;
        if (w->parent)
          if (Window* p = find_window(w->parent)) y = height(p->client) - icon - 24;
        set_window_pos(w, 0, x, y, icon, icon, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        if (!(w = find_window(hwnd))) return was_visible;
        show_owned(hwnd, false);
      }
      if (!(w = find_window(hwnd))) return was_visible;
      set_visible(w, true, 0);
      break;
    }
    case SW_SHOWMAXIMIZED: {
      if (w->style & WS_MINIMIZE) {
        // A minimised window may refuse to open by answering 0; it then stays as it is.
        if (!SendMessage(hwnd, WM_QUERYOPEN, 0, 0)) return was_visible;
        if (!(w = find_window(hwnd))) return was_visible;
      }
      if (!(w->style & WS_MAXIMIZE)) {
        // While minimised, the rectangle is only the icon's place, so the normal one saved earlier
        // is kept.
        if (!(w->style & WS_MINIMIZE)) w->restore = w->rect;
        const bool was_min = (w->style & WS_MINIMIZE) != 0;
        w->style = (w->style | WS_MAXIMIZE) & ~static_cast<DWORD>(WS_MINIMIZE);
        RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        if (w->parent)
          if (Window* p = find_window(w->parent)) area = RECT{0, 0, width(p->client), height(p->client)};
        RECT ins = frame_insets(w->style, w->exstyle, false);
        // The frame is pushed outside the area: 640 wide with a frame of 4 gives x = -4 and a
        // width of 648. The height uses the side inset twice, because the top inset includes the
        // caption, which should stay in view.
        set_window_pos(w, 0, area.left - ins.left, area.top - ins.left, width(area) + ins.left + ins.right,
                       height(area) + 2 * ins.left, SWP_NOZORDER | SWP_FRAMECHANGED);
        if (!(w = find_window(hwnd))) return was_visible;
        if (was_min) show_owned(hwnd, true);
      }
      if (!(w = find_window(hwnd))) return was_visible;
      set_visible(w, true, 0);
      break;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWNOACTIVATE: {
      if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        // Noted before the bits are cleared, since owned windows return only after a minimise and
        // not after a maximise.
        const bool was_min = (w->style & WS_MINIMIZE) != 0;
        if (was_min) {
          if (!SendMessage(hwnd, WM_QUERYOPEN, 0, 0)) return was_visible;
          if (!(w = find_window(hwnd))) return was_visible;
        }
        w->style &= ~static_cast<DWORD>(WS_MINIMIZE | WS_MAXIMIZE);
        RECT r = w->restore;
        set_window_pos(w, 0, r.left, r.top, width(r), height(r), SWP_NOZORDER | SWP_FRAMECHANGED);
        if (!(w = find_window(hwnd))) return was_visible;
        if (was_min) show_owned(hwnd, true);
      }
      if (!(w = find_window(hwnd))) return was_visible;
      set_visible(w, true, 0);
      break;
    }
    case SW_SHOW:
    case SW_SHOWNA:
    default:
      set_visible(w, true, 0);
      break;
  }
  // The no-activate commands, children and hidden windows stop here.
  if ((w = find_window(hwnd)) && cmd != SW_HIDE && cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE &&
      cmd != SW_SHOWMINNOACTIVE && !(w->style & WS_CHILD) && (w->style & WS_VISIBLE)) {
    // Shown or restored in front, with its owned windows, even when it was already the active one.
    if (SetActiveWindow(hwnd) == hwnd && (w = find_window(hwnd)))
      set_window_pos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  return was_visible;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int cx, int cy, BOOL repaint) {
  Window* w = find_window(hwnd);
  if (!w) return FALSE;
  return set_window_pos(w, 0, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  Window* w = find_window(hwnd);
  if (!w) return FALSE;
  return set_window_pos(w, after, x, y, cx, cy, flags);
}

BOOL BringWindowToTop(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w) return FALSE;
  return set_window_pos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void GetWindowRect(HWND hwnd, RECT* r) {
  Window* w = find_window(hwnd);
  if (!r) return;
  if (!w) {
    if (hwnd && hwnd == GetDesktopWindow())
      *r = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    else
      *r = RECT{0, 0, 0, 0};
    return;
  }
  POINT o = window_origin(w);
  *r = RECT{o.x, o.y, o.x + width(w->rect), o.y + height(w->rect)};
}

void GetClientRect(HWND hwnd, RECT* r) {
  Window* w = find_window(hwnd);
  if (!r) return;
  if (!w) {
    if (hwnd && hwnd == GetDesktopWindow())
      *r = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    else
      *r = RECT{0, 0, 0, 0};
    return;
  }
  *r = RECT{0, 0, width(w->client), height(w->client)};
}

void ClientToScreen(HWND hwnd, POINT* pt) {
  Window* w = find_window(hwnd);
  if (!w || !pt) return;
  POINT o = client_origin(w);
  pt->x += o.x;
  pt->y += o.y;
}

void ScreenToClient(HWND hwnd, POINT* pt) {
  Window* w = find_window(hwnd);
  if (!w || !pt) return;
  POINT o = client_origin(w);
  pt->x -= o.x;
  pt->y -= o.y;
}

// Goes by way of screen coordinates. A handle of 0 or an unknown one contributes (0,0), meaning
// the screen itself: from a client origin of (100,50) to 0, the point (5,5) becomes (105,55).
void MapWindowPoints(HWND from, HWND to, POINT* pts, UINT count) {
  if (!pts) return;
  POINT a{0, 0}, b{0, 0};
  if (Window* w = find_window(from)) a = client_origin(w);
  if (Window* w = find_window(to)) b = client_origin(w);
  for (UINT i = 0; i < count; ++i) {
    pts[i].x += a.x - b.x;
    pts[i].y += a.y - b.y;
  }
}

void AdjustWindowRectEx(RECT* r, DWORD style, BOOL menu, DWORD exstyle) {
  if (!r) return;
  // Scroll bars belong to the client area here, as in Windows.
  RECT ins = frame_insets(style & ~static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL), exstyle, menu != FALSE);
  // The reverse of WM_NCCALCSIZE: it grows a client rectangle into a window rectangle. With a
  // sizing frame, caption and menu, (0,0)-(200,100) becomes (-4,-42)-(204,104).
  r->left -= ins.left;
  r->top -= ins.top;
  r->right += ins.right;
  r->bottom += ins.bottom;
}

void AdjustWindowRect(RECT* r, DWORD style, BOOL menu) { AdjustWindowRectEx(r, style, menu, 0); }

BOOL OpenIcon(HWND hwnd) { return ShowWindow(hwnd, SW_SHOWNORMAL), TRUE; }
BOOL CloseWindow(HWND hwnd) { return ShowWindow(hwnd, SW_MINIMIZE), TRUE; }

void UpdateWindow(HWND hwnd) {
  auto& hooks = kernel().hooks;
  Window* w = find_window(hwnd);
  if (!w || !hooks.paint_pending) return;
  // Paints the window now if it needs it (the display layer keeps the update regions).
  if (hooks.paint_pending(w->task, hwnd) == hwnd) SendMessage(hwnd, WM_PAINT, 0, 0);
}

void SetWindowText(HWND hwnd, LPCSTR text) { SendMessage(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)); }

int GetWindowText(HWND hwnd, LPSTR buf, int size) {
  if (!buf || size <= 0) return 0;
  // Leaves an empty string behind if the window is unknown or does not fill the buffer.
  buf[0] = 0;
  return static_cast<int>(SendMessage(hwnd, WM_GETTEXT, static_cast<WPARAM>(std::min(size, 0xFFFF)),
                                      reinterpret_cast<LPARAM>(buf)));
}

int GetWindowTextLength(HWND hwnd) { return static_cast<int>(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

// ---- Focus, activation, capture ----

HWND SetFocus(HWND hwnd) {
  auto& k = kernel();
  HWND old = k.focus;
  if (hwnd && !find_window(hwnd)) return 0;
  if (hwnd == old) return old;
  if (hwnd) {
    Window* w = find_window(hwnd);
    if (w->style & WS_DISABLED) return 0;
  }
  // Stored before the messages, so GetFocus inside a WM_KILLFOCUS handler already reports the new
  // window.
  k.focus = hwnd;
  if (old && find_window(old)) SendMessage(old, WM_KILLFOCUS, hwnd, 0);
  // The handler above may have moved the focus elsewhere or destroyed the target; WM_SETFOCUS
  // would then be wrong.
  if (hwnd && find_window(hwnd) && k.focus == hwnd) SendMessage(hwnd, WM_SETFOCUS, old, 0);
  return old;
}

HWND GetFocus(void) { return kernel().focus; }

HWND SetActiveWindow(HWND hwnd) {
  auto& k = kernel();
  HWND old = k.active;
  if (!hwnd) return old;
  // A child handle activates the top-level window that contains it.
  hwnd = top_level_of(hwnd);
  if (!hwnd || hwnd == old) return old;
  activate(hwnd);
  // Activation also raises the window, if it survived its activation messages. A window that was
  // already active returned earlier and is not raised here.
  if (find_window(hwnd)) set_window_pos(find_window(hwnd), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  return old;
}

HWND GetActiveWindow(void) { return kernel().active; }

// An unknown handle or 0 releases the capture. The previous holder is returned but not told by a
// message.
HWND SetCapture(HWND hwnd) {
  auto& k = kernel();
  HWND old = k.capture;
  k.capture = find_window(hwnd) ? hwnd : 0;
  return old;
}

void ReleaseCapture(void) { kernel().capture = 0; }
HWND GetCapture(void) { return kernel().capture; }

HWND SetSysModalWindow(HWND hwnd) {
  auto& k = kernel();
  HWND old = k.sysmodal;
  k.sysmodal = find_window(hwnd) ? hwnd : 0;
  if (k.sysmodal) SetActiveWindow(k.sysmodal);
  return old;
}

HWND GetSysModalWindow(void) { return kernel().sysmodal; }

// ---- System metrics ----

int GetSystemMetrics(int index) {
  const auto& o = session_options();
  switch (index) {
    case SM_CXSCREEN: return o.screen_width;
    case SM_CYSCREEN: return o.screen_height;
    case SM_CXVSCROLL: return 17;
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER: return 1;
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: return 4;
    case SM_CYDLGFRAME: return 4;
    case SM_CYVTHUMB: return 17;
    case SM_CXHTHUMB: return 17;
    case SM_CXICON: return 32;
    case SM_CYICON: return 32;
    case SM_CXCURSOR: return 32;
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 18;
    case SM_CXFULLSCREEN: return o.screen_width;
    case SM_CYFULLSCREEN: return o.screen_height - 20;
    case SM_MOUSEPRESENT: return 1;
    case SM_CYVSCROLL: return 17;
    case SM_CXHSCROLL: return 17;
    case SM_CXMIN: return 100;
    case SM_CYMIN: return 27;
    case SM_CXSIZE: return 18;
    case SM_CYSIZE: return 18;
    case SM_CXFRAME: return 4;
    case SM_CYFRAME: return 4;
    case SM_CXMINTRACK: return 100;
    case SM_CYMINTRACK: return 27;
    case SM_CXDOUBLECLK: return 4;
    case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING: return 64;
    case SM_CYICONSPACING: return 64;
    default: return 0;
  }
}

BOOL ExitWindows(DWORD, UINT) { return session_query_end() ? TRUE : FALSE; }

}  // extern "C"

namespace win {

// Climbs from the target through parents, or through the owner where there is no parent. A button
// in a dialog owned by the system-modal window is reached as button, dialog, owner and so is let
// through. If the system-modal window no longer exists, nothing is blocked; while it does, a
// target of 0 is.
bool input_blocked(HWND target) {
  auto& k = kernel();
  if (!k.sysmodal || !find_window(k.sysmodal)) return false;
  // The system-modal window, its children and the windows it owns take input; nothing else does.
  for (Window* w = find_window(target); w; w = find_window(w->parent ? w->parent : w->owner))
    if (w->handle == k.sysmodal) return false;
  return true;
}

}  // namespace win
