// The multiple-document interface: the MDICLIENT class with its WM_MDI messages (create, destroy,
// activate, tile, cascade, arrange icons, next, maximise, restore, set menu), the window list in the
// frame's window menu, and DefFrameProc, DefMDIChildProc and TranslateMDISysAccel.
#include <algorithm>
#include <cmath>
#include <vector>

#include "internal.h"

namespace win::user {
namespace {

// State kept for one client window from its WM_NCCREATE until WM_NCDESTROY. The index of a child
// in children is also its command number: window menu ids, GWW_ID and the lookup in DefFrameProc
// assume id_first + index, so a change to the vector must be followed by renumber and
// update_window_menu.
struct ClientState {
  HMENU window_menu = 0;
  UINT id_first = 0;
  std::vector<HWND> children;  // in creation order; their ids follow it from id_first
  HWND active = 0;
  int listed = 0;              // items of ours at the end of the window menu (separator included)
  DWORD style = 0;
};

StateMap<ClientState>& states() {
  static StateMap<ClientState> s;
  return s;
}

// Null when the parent has no client state, as when the window is not inside an MDI client.
// DefMDIChildProc tests for this and looks the state up again after calls that can run other
// window procedures.
ClientState* client_of_child(HWND child) { return states().get(GetParent(child)); }

// Takes our old items off the end of the menu and appends a fresh list. Removal goes by count
// alone, so the last `listed` items of the menu have to be ours. With no menu set, or one for
// which the item count is negative, nothing happens.
void update_window_menu(HWND client, ClientState& s) {
  HMENU m = s.window_menu;
  if (!m || GetMenuItemCount(m) < 0) return;
  for (; s.listed > 0; --s.listed) {
    const int n = GetMenuItemCount(m);
    if (n <= 0) break;
    RemoveMenu(m, static_cast<UINT>(n - 1), MF_BYPOSITION);
  }
  s.listed = 0;
  int shown = 0;
  for (size_t i = 0; i < s.children.size() && shown < 9; ++i) {
    HWND c = s.children[i];
    if (!IsWindowVisible(c)) continue;
    // The separator is added with the first visible child, so a client with nothing to show leaves
    // the menu without a trailing line. It counts in listed, and so goes away with the rest on the
    // next update.
    if (s.listed == 0) {
      AppendMenu(m, MF_SEPARATOR, 0, nullptr);
      ++s.listed;
    }
    char label[96];
    wsprintf(label, "&%d %s", shown + 1, window_text(c).substr(0, 80).c_str());
    // The digit counts shown windows, but the id comes from the index in children. If children[0]
    // is hidden, children[1] is labelled 1 and has id id_first + 1, which DefFrameProc turns back
    // into index 1. The 80-character cut on the title keeps the text inside label.
    AppendMenu(m, MF_STRING | (c == s.active ? MF_CHECKED : MF_UNCHECKED), s.id_first + static_cast<UINT>(i), label);
    ++s.listed;
    ++shown;
  }
  (void)client;
}

// Closes gaps after a removal: with id_first 100, destroying the child with id 101 turns the
// former 102 into 101. Menu ids built earlier are stale after this until update_window_menu runs.
void renumber(ClientState& s) {
  for (size_t i = 0; i < s.children.size(); ++i)
    SetWindowWord(s.children[i], GWW_ID, static_cast<WORD>(s.id_first + i));
}

// Moves activation from the old child to the new one; a child of 0 just deactivates. The messages
// run application code that may destroy either child or the client, hence the IsWindow tests
// between steps and the new state lookup at the end.
void activate(HWND client, ClientState& s, HWND child) {
  if (child == s.active) {
    if (child && GetFocus() != child && !IsChild(child, GetFocus())) SetFocus(child);
    return;
  }
  const HWND old = s.active;
  // Set before any message goes out. SetFocus below makes the child's DefMDIChildProc see
  // WM_SETFOCUS, and because active already equals that child it does not send WM_MDIACTIVATE back
  // to the client again.
  s.active = child;
  if (old && IsWindow(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_MDIACTIVATE, FALSE, MAKELPARAM(child, old));
  }
  if (child && IsWindow(child)) {
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessage(child, WM_NCACTIVATE, TRUE, 0);
    SendMessage(child, WM_MDIACTIVATE, TRUE, MAKELPARAM(child, old));
    if (IsWindow(child)) SetFocus(child);
  }
  if (ClientState* again = states().get(client)) update_window_menu(client, *again);
}

// Visible children that are icons, or that are not, depending on iconic. The result is a copy in
// the order of s.children, so callers can reorder it and can move windows without disturbing the
// state.
std::vector<HWND> arrangeable(const ClientState& s, bool iconic) {
  std::vector<HWND> v;
  for (HWND c : s.children)
    if (IsWindowVisible(c) && (IsIconic(c) != FALSE) == iconic) v.push_back(c);
  return v;
}

int icon_band(const ClientState& s) { return arrangeable(s, true).empty() ? 0 : GetSystemMetrics(SM_CYICONSPACING); }

void tile(HWND client, ClientState& s, WPARAM how) {
  std::vector<HWND> v = arrangeable(s, false);
  if (v.empty()) return;
  // The active window first, then the others in z-order.
  RECT rc;
  GetClientRect(client, &rc);
  rc.bottom = std::max<int>(rc.top + 1, rc.bottom - icon_band(s));
  const int n = static_cast<int>(v.size());
  const bool horizontal = (how & MDITILE_HORIZONTAL) != 0;
  // The lane count comes from the rounded-down square root. Five windows give major 2 and (5 + 1)
  // / 2 = 3 lanes; the division of what is left then yields 5/3 = 1, 4/2 = 2 and 2/1 = 2 windows,
  // so all five are placed.
  const int major = std::max(1, static_cast<int>(std::floor(std::sqrt(static_cast<double>(n)))));
  const int lanes = (n + major - 1) / major;  // columns (vertical tiling) or rows (horizontal)
  int index = 0;
  for (int lane = 0; lane < lanes; ++lane) {
    // The last lanes take one more window when n does not divide evenly.
    const int left = n - index;
    const int in_lane = left / (lanes - lane);
    for (int k = 0; k < in_lane; ++k, ++index) {
      RECT r;
      if (!horizontal) {
        // Both edges are computed from the full width rather than by adding a rounded lane width,
        // so neighbours share an edge and the last one ends exactly at rc.right. A width of 100 in
        // 3 lanes gives edges 0, 33, 66 and 100.
        const int x0 = rc.right * lane / lanes, x1 = rc.right * (lane + 1) / lanes;
        const int y0 = rc.bottom * k / in_lane, y1 = rc.bottom * (k + 1) / in_lane;
        r = RECT{x0, y0, x1, y1};
      } else {
        const int y0 = rc.bottom * lane / lanes, y1 = rc.bottom * (lane + 1) / lanes;
        const int x0 = rc.right * k / in_lane, x1 = rc.right * (k + 1) / in_lane;
        r = RECT{x0, y0, x1, y1};
      }
      HWND c = v[index];
      if (IsZoomed(c)) ShowWindow(c, SW_RESTORE);
      MoveWindow(c, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
  }
}

void cascade(HWND client, ClientState& s) {
  std::vector<HWND> v = arrangeable(s, false);
  if (v.empty()) return;
  RECT rc;
  GetClientRect(client, &rc);
  rc.bottom = std::max<int>(rc.top + 1, rc.bottom - icon_band(s));
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME) - 1;
  const int n = static_cast<int>(v.size());
  // Windows shrink so that the last one still ends at the client edge, but not below half the
  // client. At width 600 and step 20, four windows are 540 wide and the last spans 60 to 600; with
  // twenty windows the half, 300, applies and the later ones run past the edge.
  const int cx = std::max<int>(rc.right / 2, rc.right - step * (n - 1));
  const int cy = std::max<int>(rc.bottom / 2, rc.bottom - step * (n - 1));
  // The active window ends on top: it is placed last.
  std::stable_partition(v.begin(), v.end(), [&](HWND h) { return h != s.active; });
  for (int i = 0; i < n; ++i) {
    HWND c = v[i];
    if (IsZoomed(c)) ShowWindow(c, SW_RESTORE);
    SetWindowPos(c, HWND_TOP, step * i, step * i, cx, cy, SWP_NOACTIVATE);
  }
}

// Creates the child hidden, records it, and then shows and activates it. Returns 0 for a missing
// structure or class name, for a failed creation, and when the child or the client is destroyed
// along the way.
HWND mdi_create(HWND client, ClientState& s, const MDICREATESTRUCT* mcs) {
  if (!mcs || !mcs->szClass) return 0;
  DWORD style = static_cast<DWORD>(mcs->style);
  // Without MDIS_ALLCHILDSTYLES the caller's style counts just for the minimised, maximised and
  // scroll bar bits; the caption, system menu, sizing frame and both boxes are forced on.
  if (!(s.style & MDIS_ALLCHILDSTYLES))
    style = (style & (WS_MINIMIZE | WS_MAXIMIZE | WS_HSCROLL | WS_VSCROLL)) | WS_CAPTION | WS_SYSMENU |
            WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
  style |= WS_CHILD | WS_CLIPSIBLINGS | WS_VISIBLE;
  int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
  RECT rc;
  GetClientRect(client, &rc);
  const int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME) - 1;
  const int n = static_cast<int>(s.children.size());
  // A default x replaces y as well, whatever y holds, and a default cx below does the same for cy.
  // The offset wraps at half the client: with step 20 and width 100, the fourth child (n = 3) gets
  // 60 % 50 = 10.
  if (static_cast<int16_t>(x) == CW_USEDEFAULT16 || x == CW_USEDEFAULT) {
    x = (step * n) % std::max(1, static_cast<int>(rc.right) / 2);
    y = (step * n) % std::max(1, static_cast<int>(rc.bottom) / 2);
  }
  if (static_cast<int16_t>(cx) == CW_USEDEFAULT16 || cx == CW_USEDEFAULT) {
    cx = rc.right * 3 / 4;
    cy = rc.bottom * 3 / 4;
  }
  const UINT id = s.id_first + static_cast<UINT>(n);
  // The visible, maximised and minimised bits are held back until the child is in the list. The
  // caller's MDICREATESTRUCT is passed as the creation parameter, so the child can reach it in its
  // CREATESTRUCT during WM_NCCREATE and WM_CREATE.
  HWND child = CreateWindowEx(0, mcs->szClass, mcs->szTitle ? mcs->szTitle : "", style & ~static_cast<DWORD>(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE),
                              x, y, cx, cy, client, static_cast<HMENU>(id), mcs->hOwner,
                              const_cast<MDICREATESTRUCT*>(mcs));
  // Creation runs the child's window procedure, which can destroy the client and with it the state
  // behind s. From here on the state is looked up again after such calls, and s must not be used.
  ClientState* st = states().get(client);
  if (!child || !st) return 0;
  st->children.push_back(child);
  renumber(*st);
  if (style & WS_MAXIMIZE)
    ShowWindow(child, SW_SHOWMAXIMIZED);
  else if (style & WS_MINIMIZE)
    ShowWindow(child, SW_SHOWMINNOACTIVE);
  else
    ShowWindow(child, SW_SHOWNA);
  if (!IsWindow(child) || !(st = states().get(client))) return 0;
  if (!IsIconic(child)) activate(client, *st, child);
  else update_window_menu(client, *st);
  return child;
}

// Activation passes to the topmost other visible child before the window goes, or to none if there
// is no such child. A handle that is not in children is ignored, so unrelated windows are not
// destroyed through this path.
void mdi_destroy(HWND client, ClientState& s, HWND child) {
  auto it = std::find(s.children.begin(), s.children.end(), child);
  if (it == s.children.end()) return;
  if (s.active == child) {
    // The next window in z-order becomes active.
    HWND next = 0;
    for (HWND h = GetWindow(client, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
      if (h != child && std::find(s.children.begin(), s.children.end(), h) != s.children.end() && IsWindowVisible(h)) {
        next = h;
        break;
      }
    activate(client, s, next);
  }
  ClientState* st = states().get(client);
  if (!st) return;
  st->children.erase(std::find(st->children.begin(), st->children.end(), child));
  if (st->active == child) st->active = 0;
  // The child has left the list by now, so messages sent during its destruction find a state that
  // no longer counts it. Ids and menu are rebuilt afterwards, if the client itself still exists.
  DestroyWindow(child);
  if ((st = states().get(client))) {
    renumber(*st);
    update_window_menu(client, *st);
  }
}

LRESULT CALLBACK client_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  ClientState* s = states().get(hwnd);
  // Messages that arrive before WM_NCCREATE or after WM_NCDESTROY find no state and get default
  // handling, so the cases below can use s freely, WM_NCCREATE excepted.
  if (!s && msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_NCCREATE: {
      ClientState& st = states().make(hwnd);
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
      if (cs) {
        st.style = static_cast<DWORD>(cs->style);
        // The creation parameter is optional. Without it the window menu stays 0, which makes
        // update_window_menu do nothing, and child ids start at 0.
        if (auto* ccs = static_cast<CLIENTCREATESTRUCT*>(cs->lpCreateParams)) {
          st.window_menu = ccs->hWindowMenu;
          st.id_first = ccs->idFirstChild;
        }
      }
      return DefWindowProc(hwnd, msg, wp, lp);
    }
    case WM_CREATE:
      // The client starts without scroll bars; children beyond its edges are not scrolled to.
      SetScrollRange(hwnd, SB_VERT, 0, 0, FALSE);
      SetScrollRange(hwnd, SB_HORZ, 0, 0, FALSE);
      return 0;
    case WM_NCDESTROY:
      states().erase(hwnd);
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_MDICREATE:
      return mdi_create(hwnd, *s, reinterpret_cast<const MDICREATESTRUCT*>(lp));
    case WM_MDIDESTROY:
      mdi_destroy(hwnd, *s, static_cast<HWND>(wp));
      return 0;
    // Here wParam is the child to activate, whereas the WM_MDIACTIVATE that activate sends to a
    // child carries TRUE or FALSE there. An icon is restored first, and since that runs other code
    // the state is fetched again.
    case WM_MDIACTIVATE:
      if (std::find(s->children.begin(), s->children.end(), static_cast<HWND>(wp)) != s->children.end()) {
        if (IsIconic(static_cast<HWND>(wp))) ShowWindow(static_cast<HWND>(wp), SW_RESTORE);
        if ((s = states().get(hwnd))) activate(hwnd, *s, static_cast<HWND>(wp));
      }
      return 0;
    case WM_MDIGETACTIVE:
      return MAKELRESULT(s->active, s->active && IsZoomed(s->active) ? 1 : 0);
    // Going forward from A in z-order A, B, C raises B and sends A to the bottom, giving B, C, A,
    // so repeated calls visit all the windows. A nonzero lParam raises the bottom window instead,
    // which turns B, C, A back into A, B, C.
    case WM_MDINEXT: {
      std::vector<HWND> order;
      for (HWND h = GetWindow(hwnd, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
        if (std::find(s->children.begin(), s->children.end(), h) != s->children.end() && IsWindowVisible(h))
          order.push_back(h);
      if (order.size() < 2) return 0;
      HWND from = wp ? static_cast<HWND>(wp) : s->active;
      if (lp) {
        activate(hwnd, *s, order.back());
      } else {
        // The current window goes to the bottom, the next one comes up.
        auto it = std::find(order.begin(), order.end(), from);
        HWND next = (it == order.end() || it + 1 == order.end()) ? order.front() : *(it + 1);
        activate(hwnd, *s, next);
        if (from) SetWindowPos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      }
      return 0;
    }
    case WM_MDITILE:
      tile(hwnd, *s, wp);
      return TRUE;
    case WM_MDICASCADE:
      cascade(hwnd, *s);
      return TRUE;
    case WM_MDIICONARRANGE:
      ArrangeIconicWindows(hwnd);
      return 0;
    case WM_MDIMAXIMIZE:
      ShowWindow(static_cast<HWND>(wp), SW_SHOWMAXIMIZED);
      return 0;
    case WM_MDIRESTORE:
      ShowWindow(static_cast<HWND>(wp), SW_RESTORE);
      return 0;
    case WM_MDISETMENU: {
      HWND frame = GetParent(hwnd);
      const HMENU old = GetMenu(frame);
      // The low word holds the new frame menu and the high word the new window menu; a zero half
      // leaves that menu in place. The result is the menu that the frame had before the call.
      const HMENU frame_menu = static_cast<HMENU>(LOWORD(lp));
      const HMENU window_menu = static_cast<HMENU>(HIWORD(lp));
      if (window_menu && window_menu != s->window_menu) {
        s->listed = 0;
        s->window_menu = window_menu;
      }
      if (frame_menu) SetMenu(frame, frame_menu);
      if ((s = states().get(hwnd))) update_window_menu(hwnd, *s);
      return old;
    }
    case WM_SETFOCUS:
      if (s->active && IsWindow(s->active)) SetFocus(s->active);
      return 0;
    case WM_SIZE:
      for (HWND c : s->children)
        if (IsZoomed(c)) {
          RECT r;
          GetClientRect(hwnd, &r);
          ShowWindow(c, SW_RESTORE);
          ShowWindow(c, SW_SHOWMAXIMIZED);
        }
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

void register_mdi_classes() {
  WNDCLASS wc{};
  wc.lpfnWndProc = client_proc;
  wc.cbWndExtra = 4;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = "MDICLIENT";
  register_system_class(&wc);
}

void reset_mdi() { states().clear(); }

}  // namespace win::user

using namespace win::user;

extern "C" {

// The frame's default handling. It takes window menu choices for the client, keeps the client
// filling the frame and passes the focus down to it. A null or stateless client skips the command
// routing.
LRESULT DefFrameProc(HWND hwnd, HWND client, UINT msg, WPARAM wp, LPARAM lp) {
  ClientState* s = client ? states().get(client) : nullptr;
  switch (msg) {
    case WM_COMMAND:
      // Ids from id_first up to the number of children are window menu choices, and the offset is
      // the index in children. With id_first 100 and three children, 100 to 102 are taken here and
      // 103 goes on to the default procedure.
      if (s && wp >= s->id_first && wp < s->id_first + s->children.size()) {
        SendMessage(client, WM_MDIACTIVATE, s->children[wp - s->id_first], 0);
        return 0;
      }
      if (s && wp >= 0xF000 && s->active) {
        SendMessage(s->active, WM_SYSCOMMAND, wp, lp);
        return 0;
      }
      break;
    case WM_SIZE:
      if (client && IsWindow(client)) MoveWindow(client, 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
      return 0;
    case WM_SETFOCUS:
      if (client && IsWindow(client)) SetFocus(client);
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

LRESULT DefMDIChildProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  HWND client = GetParent(hwnd);
  ClientState* s = client_of_child(hwnd);
  switch (msg) {
    case WM_CLOSE:
      // Closing goes through the client rather than straight to DestroyWindow, so that mdi_destroy
      // can pass on activation, close the gap in the ids and rebuild the window menu.
      if (s) SendMessage(client, WM_MDIDESTROY, hwnd, 0);
      return 0;
    case WM_CHILDACTIVATE:
    case WM_SETFOCUS:
      if (s && s->active != hwnd) SendMessage(client, WM_MDIACTIVATE, hwnd, 0);
      if (msg == WM_SETFOCUS) break;
      return 0;
    case WM_MOUSEACTIVATE:
    case WM_NCLBUTTONDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      // A click on a child, or on a window inside it, activates it.
      if (s && s->active != hwnd) SendMessage(client, WM_MDIACTIVATE, hwnd, 0);
      break;
    case WM_SETCURSOR:
    case WM_PARENTNOTIFY: {
      // The two messages carry the mouse event in different places: WM_SETCURSOR in the high word
      // of lParam, WM_PARENTNOTIFY in wParam. Both report clicks on windows nested inside the
      // child, which get the button message themselves.
      const UINT what = msg == WM_SETCURSOR ? HIWORD(lp) : wp;
      if (s && s->active != hwnd && (what == WM_LBUTTONDOWN || what == WM_RBUTTONDOWN))
        SendMessage(client, WM_MDIACTIVATE, hwnd, 0);
      break;
    }
    case WM_SYSCOMMAND:
      if ((wp & 0xFFF0) == SC_NEXTWINDOW) {
        SendMessage(client, WM_MDINEXT, hwnd, 0);
        return 0;
      }
      if ((wp & 0xFFF0) == SC_PREVWINDOW) {
        SendMessage(client, WM_MDINEXT, hwnd, 1);
        return 0;
      }
      break;
    case WM_SETTEXT: {
      // The default procedure stores the new title first; update_window_menu reads the title back,
      // so the reverse order would list the old one.
      const LRESULT r = DefWindowProc(hwnd, msg, wp, lp);
      if ((s = client_of_child(hwnd))) update_window_menu(client, *s);
      return r;
    }
    case WM_GETMINMAXINFO: {
      const LRESULT r = DefWindowProc(hwnd, msg, wp, lp);
      if (auto* mmi = reinterpret_cast<MINMAXINFO*>(lp); mmi && client) {
        RECT rc;
        GetClientRect(client, &rc);
        const int f = GetSystemMetrics(SM_CXFRAME);
        // The maximised child is larger than the client by one frame on each side, so its borders
        // fall outside the visible area. With a 600 by 400 client and f = 4 it is 608 by 408,
        // placed at -4, -4.
        mmi->ptMaxSize = POINT{rc.right + 2 * f, rc.bottom + 2 * f};
        mmi->ptMaxPosition = POINT{-f, -f};
      }
      return r;
    }
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

BOOL TranslateMDISysAccel(HWND client, MSG* m) {
  if (!m || (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN)) return FALSE;
  ClientState* s = states().get(client);
  // GetKeyState is negative while a key is down, so this drops keys pressed without Ctrl. The
  // commands below go to the child as WM_SYSCOMMAND, so its own procedure sees them before
  // DefMDIChildProc turns them into WM_MDINEXT.
  if (!s || !s->active || GetKeyState(VK_CONTROL) >= 0) return FALSE;
  if (m->wParam == VK_F4) {
    SendMessage(s->active, WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE;
  }
  if (m->wParam == VK_F6 || m->wParam == VK_TAB) {
    SendMessage(s->active, WM_SYSCOMMAND, GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW, 0);
    return TRUE;
  }
  return FALSE;
}

// Fills rows from the bottom left upwards, in z-order, centring each icon across its cell. With
// width 200 and spacing 75, the second icon leaves x at 150, and 150 + 75 > 200 starts a new row:
// two per row. Returns the row height, or 0 if no visible icon was found.
UINT ArrangeIconicWindows(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  const int sx = GetSystemMetrics(SM_CXICONSPACING), sy = GetSystemMetrics(SM_CYICONSPACING);
  const int icon = GetSystemMetrics(SM_CXICON);
  int x = 0, y = rc.bottom - sy;
  UINT n = 0;
  for (HWND h = GetWindow(hwnd, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (!IsIconic(h) || !IsWindowVisible(h)) continue;
    MoveWindow(h, x + (sx - icon) / 2, y + 2, icon, icon, TRUE);
    ++n;
    x += sx;
    if (x + sx > rc.right) {
      x = 0;
      y -= sy;
    }
  }
  return n ? static_cast<UINT>(sy) : 0;
}

}  // extern "C"
