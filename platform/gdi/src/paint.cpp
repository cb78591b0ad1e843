// Painting: per-window update regions, invalidation on show, move, size and z-order changes,
// WM_PAINT through the kernel's paint_pending hook, BeginPaint with WM_NCPAINT and WM_ERASEBKGND,
// the Windows 3.1 frame, caption, caption boxes, menu bar and scroll bar backgrounds, visible regions
// with WS_CLIPCHILDREN and WS_CLIPSIBLINGS, ScrollWindow, RedrawWindow, and the display hooks.
#include <algorithm>
#include <cstring>

#include "gdi_internal.h"
#include "resource_objects.h"

namespace win::gdi {

// Records what each window needs repainted and turns those marks into paint messages and frame
// drawing. When the kernel reports a change, on_window_changed compares it with the snapshot in
// WinState and marks the old and new screen areas, which invalidate_tree splits into update
// regions in client coordinates and a frame flag. paint_pending later finds a marked window, and
// BeginPaint consumes the marks, sending frame and erase messages that nc_def_proc answers when
// they reach the default procedure. The desktop keeps no such record and is painted at once.
// Window rectangles are relative to the parent's client area and are converted to screen
// coordinates for region work.
std::vector<display::DefProc>& extra_def_procs() {
  static std::vector<display::DefProc> v;
  return v;
}
// A function-local static is built on first call, so a painter can be registered from another
// file's static initialiser. While the painter is empty, draw_nc fills the bar with the menu
// colour instead.
display::MenuBarPainter& menu_bar_painter() {
  static display::MenuBarPainter p;
  return p;
}
// Works like the menu bar painter: while it is empty, draw_nc falls back to default_scroll_bar.
display::ScrollBarPainter& scroll_bar_painter() {
  static display::ScrollBarPainter p;
  return p;
}

// Creates the paint state on first use and leaves ownership with the window's shared pointer. Null
// comes back only when the handle names no window, so callers that have just found the window use
// the result unchecked. The pointer must not be kept across a message that could destroy the
// window.
WinState* win_state(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w) return nullptr;
  if (!w->display) w->display = std::make_shared<WinState>();
  return static_cast<WinState*>(w->display.get());
}

// Adds the client origin of each ancestor to the window's own position, because a rectangle is
// stored relative to the parent's client area. With a child at left 10 in a top-level window whose
// client starts at 104, the result is 114.
POINT window_screen_origin(Window* w) {
  POINT pt{w->rect.left, w->rect.top};
  for (Window* p = w->parent ? find_window(w->parent) : nullptr; p; p = p->parent ? find_window(p->parent) : nullptr) {
    pt.x += p->client.left;
    pt.y += p->client.top;
  }
  return pt;
}

// Differs from window_screen_origin only in its starting point, the client corner instead of the
// window corner. The ancestors contribute their client origins in both.
POINT client_screen_origin(Window* w) {
  POINT pt{w->client.left, w->client.top};
  for (Window* p = w->parent ? find_window(w->parent) : nullptr; p; p = p->parent ? find_window(p->parent) : nullptr) {
    pt.x += p->client.left;
    pt.y += p->client.top;
  }
  return pt;
}

RECT window_screen_rect(Window* w) {
  POINT o = window_screen_origin(w);
  return RECT{o.x, o.y, o.x + rw(w->rect), o.y + rh(w->rect)};
}

RECT client_screen_rect(Window* w) {
  POINT o = client_screen_origin(w);
  return RECT{o.x, o.y, o.x + rw(w->client), o.y + rh(w->client)};
}

// WS_VISIBLE must be set on the window and every ancestor. WS_MINIMIZE counts only on ancestors,
// so an icon is itself visible while its children are not.
bool really_visible(Window* w) {
  for (Window* p = w; p; p = p->parent ? find_window(p->parent) : nullptr)
    if (!(p->style & WS_VISIBLE) || (p != w && (p->style & WS_MINIMIZE))) return false;  // an icon hides its children
  return true;
}

namespace {

// Height of the single text line reserved under an icon. paint_desktop clips the title to this
// rectangle, so a taller font would be cut off.
constexpr int kIconTitleHeight = 14;

// Where a top-level icon's title goes: a line under the icon, as wide as the title (at least one icon
// spacing), centred on the icon and kept on the screen.
RECT icon_title_rect(Window* w) {
  const RECT r = window_screen_rect(w);
  // The title is measured with the same font paint_desktop draws it in; a different one would make
  // the invalidated rectangle and the drawn text disagree. The old font goes back before the DC is
  // released.
  HDC dc = GetDC(0);
  HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
  SIZE sz{};
  GetTextExtentPoint(dc, w->text.c_str(), int(w->text.size()), &sz);
  SelectObject(dc, old);
  ReleaseDC(0, dc);
  // With an icon from 100 to 132, a spacing of 75 and text 60 wide, the width is max(75, 64) = 75
  // and left is 116 - 37 = 79.
  const int width = std::max<int>(GetSystemMetrics(SM_CXICONSPACING), sz.cx + 4);
  int left = (r.left + r.right) / 2 - width / 2;
  // The outer max wins, so a title wider than the screen starts at 0 and runs off the right edge
  // rather than the left.
  left = std::max(0, std::min(left, GetSystemMetrics(SM_CXSCREEN) - width));
  return RECT{left, r.bottom + 1, left + width, r.bottom + 1 + kIconTitleHeight};
}

}  // namespace

namespace {

// Returns the live list, ordered front to back, not a copy. Code that may change the order while
// looping has to copy it first. A window whose parent can no longer be found is looked up among
// the top-level windows.
std::vector<HWND>& siblings_of(Window* w) {
  if (w->parent)
    if (Window* p = find_window(w->parent)) return p->children;
  return kernel().top_level;
}

}  // namespace

// Computes, in screen coordinates, what of a window can be seen: its rectangle cut to every
// ancestor's client area, less whatever lies in front. The result is empty if the window or an
// ancestor is hidden. clip_children also removes the visible direct children, which a DC for a
// WS_CLIPCHILDREN window needs.
Region visible_region(Window* w, bool window_area, bool clip_children) {
  if (!really_visible(w)) return Region();
  Region r(window_area ? window_screen_rect(w) : client_screen_rect(w));
  for (Window* p = w->parent ? find_window(w->parent) : nullptr; p; p = p->parent ? find_window(p->parent) : nullptr)
    r.intersect(client_screen_rect(p));
  // The walk climbs through the ancestors because a window covering a parent covers its children
  // too. Top-level windows always clip each other; at child levels siblings are subtracted only if
  // that level has WS_CLIPSIBLINGS.
  for (Window* cur = w; cur; cur = cur->parent ? find_window(cur->parent) : nullptr) {
    const bool top = cur->parent == 0;
    if (top || (cur->style & WS_CLIPSIBLINGS)) {
      for (HWND s : siblings_of(cur)) {
        // Only entries before this one lie in front of it, so the scan stops here; going on would
        // also cut away the windows behind.
        if (s == cur->handle) break;
        Window* sw = find_window(s);
        if (sw && (sw->style & WS_VISIBLE)) r.subtract(window_screen_rect(sw));
      }
    }
    if (top) break;
  }
  if (clip_children)
    for (HWND c : w->children)
      if (Window* cw = find_window(c); cw && (cw->style & WS_VISIBLE)) r.subtract(window_screen_rect(cw));
  return r;
}

namespace {

// Invalidates what of screen_area a window and (unless it clips them) its children show.
void invalidate_tree(Window* w, const Region& screen_area, bool erase, bool all_children, bool frame) {
  if (!really_visible(w)) return;
  WinState* st = win_state(w->handle);
  // Children are left in the region on purpose. Whether they are invalidated too is decided
  // separately at the end, and the parent's update region may overlap them.
  Region wr = visible_region(w, true, false);
  wr.intersect(screen_area);
  if (wr.empty()) return;
  RECT cr = client_screen_rect(w);
  // The frame has a flag rather than a region: touching any visible pixel outside the client area
  // marks the whole frame for WM_NCPAINT.
  if (frame) {
    Region nc = wr;
    nc.subtract(cr);
    if (!nc.empty()) st->nc_dirty = true;
  }
  Region ca = wr;
  ca.intersect(cr);
  if (!ca.empty()) {
    // Update regions are stored in client coordinates, so they stay right when the window moves
    // before it is painted.
    ca.offset(-cr.left, -cr.top);
    st->update.add(ca);
    // The erase flag is only ever raised here. A later invalidation without erase therefore
    // doesn't cancel an erase already requested.
    if (erase) st->erase = true;
  }
  // Children are passed only the part inside this client area, and always with frame set, since a
  // child's border lies within its parent's client area and has to be redrawn with it.
  if (all_children || !(w->style & WS_CLIPCHILDREN)) {
    Region sub = screen_area;
    sub.intersect(cr);
    std::vector<HWND> kids = w->children;
    for (HWND c : kids)
      if (Window* cw = find_window(c)) invalidate_tree(cw, sub, erase, all_children, true);
  }
}

// Gives the window directly in front, or 0 for the frontmost one and for a window not in its list.
// Comparing this with the remembered value is how a z-order change is noticed.
HWND above_of(Window* w) {
  auto& v = siblings_of(w);
  auto it = std::find(v.begin(), v.end(), w->handle);
  return (it == v.end() || it == v.begin()) ? HWND(0) : *(it - 1);
}

// Takes the snapshot that the next on_window_changed compares with. It descends into the children
// because their screen rectangles and visibility change with the parent; stale values would make
// their next report look like a move.
void remember(Window* w) {
  WinState* st = win_state(w->handle);
  st->known = true;
  st->screen_rect = window_screen_rect(w);
  st->visible = really_visible(w);
  st->above = above_of(w);
  st->style = w->style;
  st->text = w->text;
  if (!w->parent && (w->style & WS_MINIMIZE)) st->title_rect = icon_title_rect(w);
  for (HWND c : w->children)
    if (Window* cw = find_window(c)) remember(cw);
}

// Style bits that alter the look of the frame. If one flips while the rectangle stays the same,
// the frame alone is marked dirty; for example, WS_MAXIMIZE changes the glyph in the maximize box.
constexpr DWORD kFrameStyles = WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX |
                               WS_VSCROLL | WS_HSCROLL | WS_MINIMIZE | WS_MAXIMIZE;

void on_window_changed(HWND h) {
  Window* w = find_window(h);
  if (!w || h == kernel().desktop) return;
  WinState* st = win_state(h);
  const RECT now = window_screen_rect(w);
  const bool vis = really_visible(w);
  const HWND above = above_of(w);
  // There is no earlier position to uncover on the first report, so only the present rectangle is
  // invalidated, and only if the window shows.
  if (!st->known) {
    if (vis) invalidate_screen_area(Region(now));
    remember(w);
    return;
  }
  const bool moved = !EqualRect(&now, &st->screen_rect);
  const bool was_icon = (st->style & WS_MINIMIZE) && !w->parent, icon = (w->style & WS_MINIMIZE) && !w->parent;
  // EqualRect compares all four edges, so a pure resize counts as moved. The text matters here
  // only for icons, whose title lies on the desktop and whose width follows the text; for other
  // windows it is part of the frame.
  if (moved || vis != st->visible || above != st->above || (icon && st->text != w->text)) {
    Region area;
    // Both places are needed: the old one for what is uncovered, the new one for the window
    // itself. Moving a 100 wide window from x 0 to x 50 gives an area from 0 to 150. The old
    // rectangles come from the snapshot, so remember must run last.
    if (st->visible) area.add(st->screen_rect);
    if (vis) area.add(now);
    // A top-level icon's title lies on the desktop under it.
    if (st->visible && was_icon) area.add(st->title_rect);
    if (vis && icon) area.add(icon_title_rect(w));
    invalidate_screen_area(area);
  } else if (vis && (st->text != w->text || ((st->style ^ w->style) & kFrameStyles))) {
    st->nc_dirty = true;
  }
  // The siblings' view of what lies above them changes with this window.
  for (HWND s : std::vector<HWND>(siblings_of(w)))
    if (Window* sw = find_window(s); sw && s != h && win_state(s)->known) {
      // Only the neighbour handle is refreshed, with nothing invalidated. Otherwise a sibling's
      // next unrelated report would look like a z-order change and repaint it.
      WinState* ss = win_state(s);
      ss->above = above_of(sw);
    }
  remember(w);
}

void on_window_created(HWND h) { win_state(h); }

void on_window_destroyed(HWND h) {
  free_window_dcs(h);
  caret_window_destroyed(h);
}

// Pre-order walk for the next window of a task that needs painting.
HWND find_paint(Window* w, Task* task, HWND filter, bool under_filter) {
  if (!(w->style & WS_VISIBLE)) return 0;
  const bool in = under_filter || !filter || w->handle == filter;
  if (in && w->task == task) {
    // Reads the stored state directly instead of through win_state, so merely looking for work
    // never allocates state for a window that has none.
    WinState* st = static_cast<WinState*>(w->display.get());
    if (st && (!st->update.empty() || st->nc_dirty || st->internal)) return w->handle;
  }
  for (HWND c : w->children)
    if (Window* cw = find_window(c))
      if (HWND r = find_paint(cw, task, filter, in)) return r;
  return 0;
}

// Searches the top-level windows from front to back and returns 0 when the task has nothing to
// paint. Nothing is cleared here, so the same window is reported again until BeginPaint or a
// validation removes its marks.
HWND paint_pending(Task* task, HWND filter) {
  auto& k = kernel();
  for (HWND h : k.top_level)
    if (Window* w = find_window(h))
      if (HWND r = find_paint(w, task, filter, false)) return r;
  return 0;
}

BOOL def_translate(const MSG* m) { return translate_message(m); }

// Handlers are tried in turn until one returns true, which means the message is done and *result
// is set. Registered handlers run newest first and before the built-in ones, so they can override
// frame painting and hit testing.
bool def_window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  auto& extra = extra_def_procs();
  for (auto it = extra.rbegin(); it != extra.rend(); ++it)
    if (*it && (*it)(hwnd, msg, wp, lp, result)) return true;
  if (nc_def_proc(hwnd, msg, wp, lp, result)) return true;
  if (input_def_proc(hwnd, msg, wp, lp, result)) return true;
  return false;
}

}  // namespace

// Takes a region in client coordinates, or null for the whole client area, and cuts it to the
// client rectangle. The window's own frame is never marked here, though that of a child reached by
// the recursion can be.
void invalidate_window(HWND hwnd, const Region* client_region, bool erase, bool children) {
  Window* w = find_window(hwnd);
  if (!w) return;
  RECT cr = client_screen_rect(w);
  Region area(cr);
  if (client_region) {
    Region r = *client_region;
    r.offset(cr.left, cr.top);
    area.intersect(r);
  }
  invalidate_tree(w, area, erase, children, false);
}

// Windows are only marked, to be painted when their messages come, while the bare desktop is
// painted at once. Each visible window's rectangle is subtracted first, so the background fill
// doesn't run over the windows.
void invalidate_screen_area(const Region& screen_area) {
  if (screen_area.empty()) return;
  auto& k = kernel();
  std::vector<HWND> tops = k.top_level;
  Region desktop = screen_area;
  for (HWND h : tops)
    if (Window* w = find_window(h); w && really_visible(w)) {
      invalidate_tree(w, screen_area, true, true, true);
      desktop.subtract(window_screen_rect(w));
    }
  paint_desktop(desktop);
}

void paint_desktop(const Region& area) {
  if (area.empty()) return;
  // This DC belongs to no window, so its target and visible region are set by hand.
  // dc_clip_changed must follow any direct change of vis, or drawing would go on with the old
  // clip.
  HDC hdc = dc_new(DcKind::Window);
  DC* dc = dc_get(hdc);
  dc->target = screen();
  dc->vis = area;
  dc_clip_changed(dc);
  Paint p = paint_for_color(dc, sys_color(COLOR_BACKGROUND));
  fill_region_target(dc, p, area);
  dc_free(hdc);
  // The titles of the top-level icons, centred under them.
  for (HWND h : kernel().top_level) {
    Window* w = find_window(h);
    if (!w || !(w->style & WS_MINIMIZE) || !really_visible(w) || w->text.empty()) continue;
    RECT tr = icon_title_rect(w);
    // The title is clipped to its own line and to the area being painted, so a title that is
    // partly covered is drawn only where the background was just filled.
    Region clip = area;
    clip.intersect(tr);
    if (clip.empty()) continue;
    HDC t = dc_new(DcKind::Window);
    DC* tdc = dc_get(t);
    tdc->target = screen();
    tdc->vis = clip;
    dc_clip_changed(tdc);
    HGDIOBJ old = SelectObject(t, GetStockObject(ANSI_VAR_FONT));
    SetBkMode(t, TRANSPARENT);
    SetTextColor(t, sys_color(COLOR_WINDOW));
    DrawText(t, w->text.c_str(), int(w->text.size()), &tr, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(t, old);
    dc_free(t);
  }
}

void install_paint_hooks() {
  auto& h = kernel().hooks;
  h.def_window_proc = def_window_proc;
  h.paint_pending = paint_pending;
  h.window_created = on_window_created;
  h.window_destroyed = on_window_destroyed;
  h.window_changed = on_window_changed;
  h.translate_message = def_translate;
}

// ---- The non-client area in the Windows 3.1 look ----

namespace {

// The brush lives only for this one call. The rectangle is half-open, as everywhere in GDI: right
// and bottom are not painted, so RECT{5, 0, 6, 10} is a single column.
void fill(HDC hdc, RECT r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(hdc, &r, b);
  DeleteObject(b);
}

void frame(HDC hdc, RECT r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FrameRect(hdc, &r, b);
  DeleteObject(b);
}

// The order of tests matters. WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so a plain
// captioned window fails the WS_DLGFRAME comparison and gets the thin border; only WS_DLGFRAME
// alone, or the extended style, gives the dialog frame.
int frame_width(DWORD style, DWORD exstyle) {
  if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  if ((exstyle & WS_EX_DLGMODALFRAME) || (style & WS_CAPTION) == WS_DLGFRAME) return GetSystemMetrics(SM_CXDLGFRAME);
  if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

// A 3.1 caption box: grey face, white light at top-left, grey shadow at bottom-right.
void caption_button(HDC hdc, RECT r, bool pressed) {
  fill(hdc, r, sys_color(COLOR_BTNFACE));
  if (!pressed) {
    fill(hdc, RECT{r.left, r.top, r.right - 1, r.top + 1}, sys_color(COLOR_BTNHIGHLIGHT));
    fill(hdc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, sys_color(COLOR_BTNHIGHLIGHT));
    // The shadow is two pixels thick and painted after the one-pixel highlight, so it wins in the
    // corners where the two meet.
    fill(hdc, RECT{r.left, r.bottom - 2, r.right, r.bottom}, sys_color(COLOR_BTNSHADOW));
    fill(hdc, RECT{r.right - 2, r.top, r.right, r.bottom}, sys_color(COLOR_BTNSHADOW));
  } else {
    fill(hdc, RECT{r.left, r.top, r.right, r.top + 1}, sys_color(COLOR_BTNSHADOW));
    fill(hdc, RECT{r.left, r.top, r.left + 1, r.bottom}, sys_color(COLOR_BTNSHADOW));
  }
}

// A solid black triangle pointing up (dir -1) or down (dir 1), apex at (cx, y0).
[[maybe_unused]] void triangle(HDC hdc, int cx, int y0, int half, int dir) {
  for (int i = 0; i <= half; ++i) fill(hdc, RECT{cx - i, y0 + dir * i, cx + i + 1, y0 + dir * i + 1}, 0);
}

void default_scroll_bar(HDC hdc, RECT r, bool vert) {
  fill(hdc, r, sys_color(COLOR_SCROLLBAR));
  frame(hdc, r, sys_color(COLOR_WINDOWFRAME));
  // The arrow boxes are squares with the thickness of the bar as their side. A vertical bar 17
  // wide and 100 tall has boxes at 0 to 17 and 83 to 100.
  const int s = vert ? rw(r) : rh(r);
  RECT a1 = vert ? RECT{r.left, r.top, r.right, r.top + s} : RECT{r.left, r.top, r.left + s, r.bottom};
  RECT a2 = vert ? RECT{r.left, r.bottom - s, r.right, r.bottom} : RECT{r.right - s, r.top, r.right, r.bottom};
  for (int k = 0; k < 2; ++k) {
    RECT a = k ? a2 : a1;
    frame(hdc, a, sys_color(COLOR_WINDOWFRAME));
    RECT in{a.left + 1, a.top + 1, a.right - 1, a.bottom - 1};
    caption_button(hdc, in, false);
    int cx = (in.left + in.right) / 2 - 1, cy = (in.top + in.bottom) / 2 - 1;
    if (vert) {
      triangle(hdc, cx, k ? cy + 2 : cy - 2, 3, k ? 1 : -1);
    } else {
      // Horizontal arrows: columns instead of rows.
      int dir = k ? 1 : -1;
      int x0 = k ? cx + 2 : cx - 2;
      // Each step draws a column two pixels taller than the last, walking away from the tip. For
      // the right arrow with x0 = 12, the tip is column 12 and the tallest, seven pixels, is
      // column 9.
      for (int i = 0; i <= 3; ++i) fill(hdc, RECT{x0 - dir * i, cy - i, x0 - dir * i + 1, cy + i + 1}, 0);
    }
  }
}

}  // namespace

bool nc_def_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result);

}  // namespace win::gdi

namespace win::display {

using namespace win::gdi;

// Handlers are appended and never removed; def_window_proc walks the list from the back, so the
// latest addition sees messages first.
void add_def_window_proc(DefProc proc) { extra_def_procs().push_back(std::move(proc)); }
void set_menu_bar_painter(MenuBarPainter painter) { menu_bar_painter() = std::move(painter); }
void set_scroll_bar_painter(ScrollBarPainter painter) { scroll_bar_painter() = std::move(painter); }

// Derives the frame parts from the styles, in coordinates relative to the window's top-left
// corner. Parts the window lacks stay empty, which is what callers test. draw_nc and hit_test both
// use this result, so what is drawn and what is clicked agree. An unknown handle gives an
// all-empty layout, an icon only the window and client rectangles.
NcLayout nc_layout(HWND hwnd) {
  NcLayout L{};
  Window* w = find_window(hwnd);
  if (!w) return L;
  const int W = rw(w->rect), H = rh(w->rect);
  L.window = RECT{0, 0, W, H};
  L.client = RECT{w->client.left - w->rect.left, w->client.top - w->rect.top, w->client.right - w->rect.left,
                  w->client.bottom - w->rect.top};
  if (w->style & WS_MINIMIZE) return L;
  const int b = frame_width(w->style, w->exstyle);
  const int cap = GetSystemMetrics(SM_CYCAPTION);
  const int box = GetSystemMetrics(SM_CXSIZE);
  int y = b;
  if ((w->style & WS_CAPTION) == WS_CAPTION) {
    // With a frame of 4 and a caption metric of 20, the caption spans 4 to 23 and the boxes 4 to
    // 22; the row left over is the black line draw_nc puts under the caption.
    L.caption = RECT{b, b, W - b, b + cap - 1};
    const int bh = cap - 2;  // the boxes stop at the caption's lower line
    if (w->style & WS_SYSMENU) L.sysmenu = RECT{b, b, b + box, b + bh};
    int right = W - b;
    if (w->style & WS_MAXIMIZEBOX) {
      L.maxbox = RECT{right - box, b, right, b + bh};
      // The extra pixel leaves a column for the black divider. With a right edge of 196 and boxes
      // 18 wide, the maximize box is 178 to 196, the minimize box 159 to 177, and column 177 is
      // the line.
      right -= box + 1;
    }
    if (w->style & WS_MINIMIZEBOX) L.minbox = RECT{right - box, b, right, b + bh};
    y = b + cap - 1;
  }
  // Child windows get no menu bar even if the menu field is set, since in Windows a child's menu
  // handle serves as its control identifier.
  if (!(w->style & WS_CHILD) && w->menu) L.menubar = RECT{b, y, W - b, y + GetSystemMetrics(SM_CYMENU)};
  const RECT& c = L.client;
  const bool vs = (w->style & WS_VSCROLL) != 0, hs = (w->style & WS_HSCROLL) != 0;
  // The bar reaches one pixel past the client area at the top, and at the bottom when it stands
  // alone, so its outline falls on the window border. With both bars it stops at the client edge
  // to leave the corner to the size box. The max and min keep it inside the window.
  if (vs)
    L.vscroll = RECT{c.right, std::max(c.top - 1, 0), std::min(c.right + GetSystemMetrics(SM_CXVSCROLL), W),
                     hs ? c.bottom : std::min(c.bottom + 1, H)};
  if (hs)
    L.hscroll = RECT{std::max(c.left - 1, 0), c.bottom, vs ? c.right : std::min(c.right + 1, W),
                     std::min(c.bottom + GetSystemMetrics(SM_CYHSCROLL), H)};
  // Takes its far edges from the two bars, so it has to be computed after both.
  if (vs && hs) L.sizebox = RECT{c.right, c.bottom, L.vscroll.right, L.hscroll.bottom};
  return L;
}

// Sends WM_NCPAINT straight away instead of marking the frame dirty. The message goes through the
// window procedure, so a window that draws its own frame still gets its say.
void redraw_frame(HWND hwnd) {
  if (find_window(hwnd) && IsWindowVisible(hwnd)) SendMessage(hwnd, WM_NCPAINT, 1, 0);
}

void draw_bevel(HDC hdc, const RECT& rc, bool sunken, int width) {
  COLORREF lt = sys_color(sunken ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
  COLORREF dk = sys_color(sunken ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
  // Each pass draws a ring one pixel further in. For a 20 by 20 rectangle and width 2, the rings
  // run from 0 to 20 and from 1 to 19. The second colour owns the top-right and bottom-left
  // corners.
  for (int i = 0; i < width; ++i) {
    RECT r{rc.left + i, rc.top + i, rc.right - i, rc.bottom - i};
    fill(hdc, RECT{r.left, r.top, r.right - 1, r.top + 1}, lt);
    fill(hdc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, lt);
    fill(hdc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, dk);
    fill(hdc, RECT{r.right - 1, r.top, r.right, r.bottom}, dk);
  }
}

void paint_now(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w) return;
  // With the window as filter, the search tests it before its descendants. Any other answer means
  // the window itself is clean or hidden and at most a child is waiting, so no WM_PAINT is sent.
  if (kernel().hooks.paint_pending && kernel().hooks.paint_pending(w->task, hwnd) == hwnd)
    SendMessage(hwnd, WM_PAINT, 0, 0);
}

long screen_rgb(int x, int y) {
  auto s = screen();
  if (x < 0 || y < 0 || x >= s->width || y >= s->height) return -1;
  // Cairo may still hold drawing that has not reached the pixel memory, so the surface must be
  // flushed before it is read directly.
  cairo_surface_flush(s->surface);
  // Masking off the top byte keeps the value within 0 to 0xFFFFFF, so no pixel can be mistaken for
  // the -1 that means outside the screen.
  return long(s->row(y)[x] & 0xFFFFFF);
}

}  // namespace win::display

namespace win::gdi {

namespace {

// Draws the frame parts that nc_layout reports, in window coordinates. It works immediately and
// leaves nc_dirty alone; BeginPaint and ValidateRect clear that flag before sending the message
// that leads here.
void draw_nc(HWND hwnd) {
  Window* w = find_window(hwnd);
  if (!w || !really_visible(w)) return;
  WinState* st = win_state(hwnd);
  HDC hdc = GetWindowDC(hwnd);
  if (!hdc) return;
  // Only the non-client part: the client area is the window's to paint.
  DC* dc = dc_get(hdc);
  display::NcLayout L = display::nc_layout(hwnd);
  if (!(w->style & WS_MINIMIZE)) {
    // The layout is relative to the window while vis is in screen coordinates, hence the shift by
    // the DC origin. Removing the client area keeps the fills below from damaging its contents. An
    // icon skips this because its picture covers the whole window.
    RECT c = L.client;
    OffsetRect(&c, dc->origin.x, dc->origin.y);
    dc->vis.subtract(c);
    dc_clip_changed(dc);
  }
  const int W = rw(L.window), H = rh(L.window);
  if (w->style & WS_MINIMIZE) {
    HICON icon = w->cls->icon ? w->cls->icon : LoadIcon(0, IDI_APPLICATION);
    fill(hdc, L.window, sys_color(COLOR_BACKGROUND));
    DrawIcon(hdc, 0, 0, icon);
    ReleaseDC(hwnd, hdc);
    return;
  }
  // This flag comes from the last WM_NCACTIVATE, not from asking which window is active now, so
  // that message has to arrive before the colours can change.
  const bool active = st->active_caption;
  const COLORREF black = sys_color(COLOR_WINDOWFRAME);
  const int b = frame_width(w->style, w->exstyle);
  if (w->style & WS_THICKFRAME) {
    frame(hdc, L.window, black);
    // For a frame of 4, pixel 0 is the outer black line, pixels 1 and 2 are the band and pixel 3
    // is the inner line.
    RECT inner{b - 1, b - 1, W - b + 1, H - b + 1};
    COLORREF band = sys_color(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
    fill(hdc, RECT{1, 1, W - 1, b - 1}, band);
    fill(hdc, RECT{1, H - b + 1, W - 1, H - 1}, band);
    fill(hdc, RECT{1, b - 1, b - 1, H - b + 1}, band);
    fill(hdc, RECT{W - b + 1, b - 1, W - 1, H - b + 1}, band);
    frame(hdc, inner, black);
    // The sizing corners are marked across the frame.
    const int k = GetSystemMetrics(SM_CYCAPTION) + b - 1;
    if (W > 2 * k && H > 2 * k) {
      fill(hdc, RECT{k, 0, k + 1, b}, black);
      fill(hdc, RECT{W - k - 1, 0, W - k, b}, black);
      fill(hdc, RECT{k, H - b, k + 1, H}, black);
      fill(hdc, RECT{W - k - 1, H - b, W - k, H}, black);
      fill(hdc, RECT{0, k, b, k + 1}, black);
      fill(hdc, RECT{W - b, k, W, k + 1}, black);
      fill(hdc, RECT{0, H - k - 1, b, H - k}, black);
      fill(hdc, RECT{W - b, H - k - 1, W, H - k}, black);
    }
  } else if (b > 1) {
    // Dialog frame: a band in the caption colour between two black lines.
    frame(hdc, L.window, black);
    COLORREF band = sys_color(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    RECT in{b - 1, b - 1, W - b + 1, H - b + 1};
    fill(hdc, RECT{1, 1, W - 1, b - 1}, band);
    fill(hdc, RECT{1, H - b + 1, W - 1, H - 1}, band);
    fill(hdc, RECT{1, b - 1, b - 1, H - b + 1}, band);
    fill(hdc, RECT{W - b + 1, b - 1, W - 1, H - b + 1}, band);
    frame(hdc, in, black);
  } else if (b == 1) {
    frame(hdc, L.window, black);
  }
  if (!rect_empty(L.caption)) {
    RECT c = L.caption;
    fill(hdc, RECT{c.left, c.top, c.right, c.bottom - 1}, sys_color(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    fill(hdc, RECT{c.left, c.bottom - 1, c.right, c.bottom}, black);
    // Starts as the full caption and shrinks past each box that exists, so the title is centred in
    // the free space between the boxes, not in the window.
    RECT text = RECT{c.left, c.top, c.right, c.bottom - 1};
    if (!rect_empty(L.sysmenu)) {
      RECT s = L.sysmenu;
      fill(hdc, s, sys_color(COLOR_BTNFACE));
      fill(hdc, RECT{s.right, s.top, s.right + 1, s.bottom}, black);
      // The "space bar": a white bar with a black outline and a grey drop shadow.
      int bw = rw(s) - 5, bx = s.left + 2, by = s.top + rh(s) / 2 - 1;
      // The shadow goes first, one pixel right and down; the black bar then covers all of it but
      // the right and bottom edges, and the white line is laid inside the bar.
      fill(hdc, RECT{bx + 1, by + 1, bx + bw + 1, by + 4}, sys_color(COLOR_BTNSHADOW));
      fill(hdc, RECT{bx, by, bx + bw, by + 3}, black);
      fill(hdc, RECT{bx + 1, by + 1, bx + bw - 1, by + 2}, sys_color(COLOR_BTNHIGHLIGHT));
      text.left = s.right + 1;
    }
    if (!rect_empty(L.maxbox)) {
      RECT m = L.maxbox;
      fill(hdc, RECT{m.left - 1, m.top, m.left, m.bottom}, black);
      caption_button(hdc, m, false);
      int cx = (m.left + m.right) / 2 - 1, cy = (m.top + m.bottom) / 2;
      if (w->style & WS_MAXIMIZE) {
        // Restore box: an up and a down triangle.
        for (int i = 0; i <= 3; ++i) fill(hdc, RECT{cx - i, cy - 5 + i, cx + i + 1, cy - 4 + i}, 0);
        for (int i = 0; i <= 3; ++i) fill(hdc, RECT{cx - i, cy + 4 - i, cx + i + 1, cy + 5 - i}, 0);
      } else {
        for (int i = 0; i <= 4; ++i) fill(hdc, RECT{cx - i, cy - 3 + i, cx + i + 1, cy - 2 + i}, 0);
      }
      text.right = m.left - 1;
    }
    if (!rect_empty(L.minbox)) {
      RECT m = L.minbox;
      fill(hdc, RECT{m.left - 1, m.top, m.left, m.bottom}, black);
      caption_button(hdc, m, false);
      int cx = (m.left + m.right) / 2 - 1, cy = (m.top + m.bottom) / 2;
      // Rows widen upwards from the tip, so the triangle points down. With cx and cy at 10, the
      // tip is at row 12 and the widest row, 8, spans columns 6 to 14.
      for (int i = 0; i <= 4; ++i) fill(hdc, RECT{cx - i, cy + 2 - i, cx + i + 1, cy + 3 - i}, 0);
      text.right = m.left - 1;
    }
    // Background mode, text colour and font are saved and put back, so the menu and scroll bar
    // painters that use the same DC next don't inherit the caption's settings.
    int bk = SetBkMode(hdc, TRANSPARENT);
    COLORREF tc = SetTextColor(hdc, sys_color(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    HGDIOBJ of = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
    DrawText(hdc, w->text.c_str(), -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(hdc, of);
    SetTextColor(hdc, tc);
    SetBkMode(hdc, bk);
  }
  if (!rect_empty(L.menubar)) {
    RECT m = L.menubar;
    if (menu_bar_painter()) {
      menu_bar_painter()(hwnd, hdc, m);
    } else {
      fill(hdc, m, sys_color(COLOR_MENU));
    }
    fill(hdc, RECT{m.left, m.bottom, m.right, m.bottom + 1}, black);
  }
  // Bar 0 is horizontal and 1 vertical, the same values as SB_HORZ and SB_VERT; a registered
  // painter receives this number.
  for (int bar = 0; bar < 2; ++bar) {
    RECT r = bar ? L.vscroll : L.hscroll;
    if (rect_empty(r)) continue;
    if (scroll_bar_painter()) scroll_bar_painter()(hwnd, hdc, bar, r);
    else default_scroll_bar(hdc, r, bar == 1);
  }
  if (!rect_empty(L.sizebox)) fill(hdc, L.sizebox, sys_color(COLOR_BTNFACE));
  ReleaseDC(hwnd, hdc);
}

// Turns a screen point into window coordinates and tests it against the layout in a fixed order.
// Anything inside the window that matches no part is reported as border.
int hit_test(HWND hwnd, POINT screen_pt) {
  Window* w = find_window(hwnd);
  if (!w) return HTNOWHERE;
  RECT wr = window_screen_rect(w);
  POINT p{screen_pt.x - wr.left, screen_pt.y - wr.top};
  display::NcLayout L = display::nc_layout(hwnd);
  if (!PtInRect(&L.window, p)) return HTNOWHERE;
  if (w->style & WS_MINIMIZE) return HTCAPTION;
  if (PtInRect(&L.client, p)) return HTCLIENT;
  // The boxes lie inside the caption rectangle, so they must be tested before it; otherwise a
  // click on them would count as a click on the caption.
  if (PtInRect(&L.sysmenu, p)) return HTSYSMENU;
  if (PtInRect(&L.minbox, p)) return HTMINBUTTON;
  if (PtInRect(&L.maxbox, p)) return HTMAXBUTTON;
  if (PtInRect(&L.caption, p)) return HTCAPTION;
  if (PtInRect(&L.menubar, p)) return HTMENU;
  if (PtInRect(&L.vscroll, p)) return HTVSCROLL;
  if (PtInRect(&L.hscroll, p)) return HTHSCROLL;
  if (PtInRect(&L.sizebox, p)) return (w->style & WS_THICKFRAME) ? HTBOTTOMRIGHT : HTGROWBOX;
  if ((w->style & WS_THICKFRAME) && !(w->style & WS_MAXIMIZE)) {
    const int W = rw(L.window), H = rh(L.window);
    const int k = GetSystemMetrics(SM_CYCAPTION) + frame_width(w->style, w->exstyle) - 1;
    const int b = frame_width(w->style, w->exstyle);
    bool left = p.x < b, right = p.x >= W - b, top = p.y < b, bottom = p.y >= H - b;
    if (left || right || top || bottom) {
      // Corners reach along both sides by k. With a frame of 4, k = 23 and a width of 200, the
      // point (10, 2) is the top-left corner and (60, 2) the top edge. Corners are checked before
      // edges because each corner point is also on an edge.
      bool nearl = p.x < k, nearr = p.x >= W - k, neart = p.y < k, nearb = p.y >= H - k;
      if ((top && nearl) || (left && neart)) return HTTOPLEFT;
      if ((top && nearr) || (right && neart)) return HTTOPRIGHT;
      if ((bottom && nearl) || (left && nearb)) return HTBOTTOMLEFT;
      if ((bottom && nearr) || (right && nearb)) return HTBOTTOMRIGHT;
      if (left) return HTLEFT;
      if (right) return HTRIGHT;
      if (top) return HTTOP;
      return HTBOTTOM;
    }
  }
  return HTBORDER;
}

// Keeps one brush per colour index and reuses it while the system colour is unchanged and the
// handle still resolves. These handles are given out as WM_CTLCOLOR results, so they belong to the
// cache and are marked as stock objects.
HBRUSH sys_brush(int index) {
  static std::map<int, std::pair<COLORREF, HBRUSH>> cache;
  auto it = cache.find(index);
  COLORREF c = sys_color(index);
  if (it != cache.end() && it->second.first == c && obj_get(it->second.second)) return it->second.second;
  HBRUSH b = CreateSolidBrush(c);
  if (GdiObject* o = obj_get(b)) o->stock = true;
  cache[index] = {c, b};
  return b;
}

}  // namespace

// Returns true when the message is handled and *result is set; false lets def_window_proc go on to
// the next handler.
bool nc_def_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
  Window* w = find_window(hwnd);
  if (!w) return false;
  switch (msg) {
    case WM_NCPAINT:
      draw_nc(hwnd);
      *result = 0;
      return true;
    case WM_NCACTIVATE: {
      WinState* st = win_state(hwnd);
      // Must be stored before drawing, since draw_nc takes its colours from it. Windows without a
      // caption, dialog frame or sizing frame show no active state and are not redrawn.
      st->active_caption = wp != 0;
      if ((w->style & WS_CAPTION) == WS_CAPTION || (w->exstyle & WS_EX_DLGMODALFRAME) ||
          (w->style & WS_THICKFRAME))
        draw_nc(hwnd);
      *result = TRUE;
      return true;
    }
    // The signed casts keep coordinates left of or above the screen: a low word of 0xFFFB becomes
    // -5, not 65531.
    case WM_NCHITTEST:
      *result = hit_test(hwnd, POINT{int16_t(LOWORD(lp)), int16_t(HIWORD(lp))});
      return true;
    // A window that doesn't handle WM_PAINT still has to have its update region emptied, or
    // paint_pending would report it for ever. The BeginPaint and EndPaint pair does that and also
    // draws the frame and background.
    case WM_PAINT: {
      PAINTSTRUCT ps;
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      *result = 0;
      return true;
    }
    case WM_ERASEBKGND: {
      HBRUSH b = w->cls->background;
      // Without a class brush nothing is erased; the 0 makes BeginPaint set fErase, which tells
      // the program to erase for itself.
      if (!b) {
        *result = 0;
        return true;
      }
      // A class may give a system colour index plus one instead of a brush handle: 6 stands for
      // index 5, COLOR_WINDOW. The added one keeps index 0 apart from no brush.
      if (b >= 1 && b <= COLOR_ENDCOLORS + 1) b = sys_brush(b - 1);
      RECT rc;
      GetClientRect(hwnd, &rc);
      HDC hdc = HDC(wp);
      DC* dc = dc_get(hdc);
      if (dc) {
        // Erase in device terms, whatever the DC's mapping.
        DcAttrs keep = dc->a;
        // GetClientRect returns pixels, so the mapping is reset to one unit per pixel for the
        // fill. Under a mapping that doubles each unit, the same rectangle would cover the wrong
        // area. The program's own mapping is put back afterwards.
        dc->a.map_mode = MM_TEXT;
        dc->a.win_org = dc->a.vp_org = POINT{0, 0};
        dc->a.win_ext = dc->a.vp_ext = SIZE{1, 1};
        FillRect(hdc, &rc, b);
        dc->a.map_mode = keep.map_mode;
        dc->a.win_org = keep.win_org;
        dc->a.vp_org = keep.vp_org;
        dc->a.win_ext = keep.win_ext;
        dc->a.vp_ext = keep.vp_ext;
      }
      *result = 1;
      return true;
    }
    case WM_CTLCOLOR: {
      HDC hdc = HDC(wp);
      // The high word holds the kind of control that asks. The result is the brush for its
      // background, and the text colours are set on its DC directly.
      if (HIWORD(lp) == CTLCOLOR_SCROLLBAR) {
        SetBkColor(hdc, RGB(255, 255, 255));
        SetTextColor(hdc, 0);
        *result = sys_brush(COLOR_SCROLLBAR);
      } else {
        SetTextColor(hdc, sys_color(COLOR_WINDOWTEXT));
        SetBkColor(hdc, sys_color(COLOR_WINDOW));
        *result = sys_brush(COLOR_WINDOW);
      }
      return true;
    }
    case WM_ICONERASEBKGND:
      *result = 0;
      return true;
    default:
      return false;
  }
}

}  // namespace win::gdi

using namespace win;
using namespace win::gdi;

extern "C" {

// Turns the pending marks into a DC limited to the update region, in a fixed order: caret hidden,
// frame painted, marks taken and cleared, background erased. Every call needs its EndPaint to
// release the DC and bring the caret back. Returns 0 for an unknown window or a null ps.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  Window* w = find_window(hwnd);
  if (!w || !ps) return 0;
  WinState* st = win_state(hwnd);
  caret_hide_for_paint(hwnd);
  // An icon is drawn by the platform whenever any of it needs painting.
  if ((w->style & WS_MINIMIZE) && !st->update.empty()) st->nc_dirty = true;
  if (st->nc_dirty) {
    // Cleared before sending, so a frame invalidated while the message runs stays marked for
    // another pass.
    st->nc_dirty = false;
    SendMessage(hwnd, WM_NCPAINT, 1, 0);
    // The handler may have destroyed the window, so both the window and its state are looked up
    // again instead of reusing the old pointers.
    if (!(w = find_window(hwnd))) return 0;
    st = win_state(hwnd);
  }
  Region upd = st->update;
  // The window may have shrunk since the region was recorded, so parts now outside the client area
  // are dropped.
  upd.intersect(RECT{0, 0, rw(w->client), rh(w->client)});
  // The marks are cleared before WM_ERASEBKGND is sent and the program draws. Whatever is
  // invalidated from here on belongs to the next WM_PAINT and isn't lost.
  st->update.clear();
  st->internal = false;
  const bool erase = st->erase;
  st->erase = false;
  RECT cr = client_screen_rect(w);
  Region screen_upd = upd;
  screen_upd.offset(cr.left, cr.top);
  HDC hdc = window_dc(hwnd, false, &screen_upd, nullptr);
  if (DC* dc = dc_get(hdc)) {
    // A kept DC starts each paint without a clip region of its own.
    dc->a.has_clip = false;
    dc->a.clip.clear();
    dc_clip_changed(dc);
  }
  *ps = PAINTSTRUCT{};
  ps->hdc = hdc;
  ps->rcPaint = upd.box();
  ps->fErase = FALSE;
  // A nonzero answer means the background is erased and fErase becomes FALSE; zero leaves the work
  // to the program. With an empty region, as after an internal paint request, no erase is sent.
  if (erase && !upd.empty()) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, hdc, 0) ? FALSE : TRUE;
  return hdc;
}

void EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (ps) ReleaseDC(hwnd, ps->hdc);
  caret_show_after_paint(hwnd);
}

// A null window means the whole screen, desktop included. The last argument doesn't ask for
// children, but invalidate_tree still reaches them when the window lacks WS_CLIPCHILDREN.
void InvalidateRect(HWND hwnd, const RECT* rc, BOOL erase) {
  if (!hwnd) {
    Region all(RECT{0, 0, screen()->width, screen()->height});
    invalidate_screen_area(all);
    return;
  }
  if (!find_window(hwnd)) return;
  if (rc) {
    Region r(*rc);
    invalidate_window(hwnd, &r, erase != FALSE, false);
  } else {
    invalidate_window(hwnd, nullptr, erase != FALSE, false);
  }
}

void InvalidateRgn(HWND hwnd, HRGN hrgn, BOOL erase) {
  GdiObject* o = obj_get(hrgn, ObjKind::Region);
  // A handle that is no region, 0 included, means the whole client area.
  if (!o) {
    InvalidateRect(hwnd, nullptr, erase);
    return;
  }
  invalidate_window(hwnd, &o->region, erase != FALSE, false);
}

void ValidateRect(HWND hwnd, const RECT* rc) {
  WinState* st = win_state(hwnd);
  if (!st) return;
  if (rc) {
    st->update.subtract(*rc);
  } else {
    // Validating everything also drops an internal paint request and draws a dirty frame now,
    // since any of these marks would keep the window pending.
    st->update.clear();
    st->internal = false;
    if (st->nc_dirty) {
      st->nc_dirty = false;
      SendMessage(hwnd, WM_NCPAINT, 1, 0);
    }
  }
  // Once nothing is left to paint, a leftover erase request would wrongly apply to the next
  // invalidation, even one made without erase.
  if (st->update.empty()) st->erase = false;
}

void ValidateRgn(HWND hwnd, HRGN hrgn) {
  GdiObject* o = obj_get(hrgn, ObjKind::Region);
  if (!o) {
    ValidateRect(hwnd, nullptr);
    return;
  }
  WinState* st = win_state(hwnd);
  if (!st) return;
  st->update.subtract(o->region);
  if (st->update.empty()) st->erase = false;
}

// Reports the bounding box of the update region without consuming it; the window stays pending
// until it is painted or validated.
BOOL GetUpdateRect(HWND hwnd, RECT* rc, BOOL erase) {
  WinState* st = win_state(hwnd);
  if (!st) return FALSE;
  Window* w = find_window(hwnd);
  Region upd = st->update;
  upd.intersect(RECT{0, 0, rw(w->client), rh(w->client)});
  if (rc) *rc = upd.box();
  if (erase && st->erase && !upd.empty()) {
    // Lowering the flag first keeps the following BeginPaint from erasing the same background a
    // second time.
    st->erase = false;
    RECT cr = client_screen_rect(w);
    Region s = upd;
    s.offset(cr.left, cr.top);
    HDC hdc = window_dc(hwnd, false, &s, nullptr);
    SendMessage(hwnd, WM_ERASEBKGND, hdc, 0);
    ReleaseDC(hwnd, hdc);
  }
  return upd.empty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hwnd, HRGN hrgn, BOOL erase) {
  GdiObject* o = obj_get(hrgn, ObjKind::Region);
  WinState* st = win_state(hwnd);
  if (!o || !st) return ERROR;
  RECT r;
  // Called for its erase step only; the rectangle is discarded and the region is copied from the
  // state afterwards.
  GetUpdateRect(hwnd, &r, erase);
  o->region = st->update;
  if (o->region.empty()) return NULLREGION;
  return o->region.count() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int ExcludeUpdateRgn(HDC hdc, HWND hwnd) {
  DC* dc = dc_get(hdc);
  WinState* st = win_state(hwnd);
  if (!dc || !st) return ERROR;
  Region area = dc->vis;
  area.offset(-dc->origin.x, -dc->origin.y);
  // Without a clip region there is nothing to subtract from, so the DC's whole visible area, moved
  // to DC coordinates, becomes the clip first.
  if (!dc->a.has_clip) {
    dc->a.clip = area;
    dc->a.has_clip = true;
  }
  dc->a.clip.subtract(st->update);
  dc_clip_changed(dc);
  return dc_clip(dc).empty() ? NULLREGION : COMPLEXREGION;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rc, HRGN hrgn, UINT flags) {
  if (!hwnd) {
    auto& k = kernel();
    std::vector<HWND> tops = k.top_level;
    for (HWND h : tops) RedrawWindow(h, nullptr, 0, flags);
    if (flags & RDW_INVALIDATE) paint_desktop(Region(RECT{0, 0, screen()->width, screen()->height}));
    return TRUE;
  }
  Window* w = find_window(hwnd);
  if (!w) return FALSE;
  const bool kids = (flags & RDW_ALLCHILDREN) != 0;
  Region area;
  // A valid region takes priority over the rectangle, and with neither the whole client area is
  // meant.
  if (GdiObject* o = obj_get(hrgn, ObjKind::Region)) area = o->region;
  else if (rc) area = Region(*rc);
  else area = Region(RECT{0, 0, rw(w->client), rh(w->client)});
  if (flags & RDW_INVALIDATE) {
    if (flags & RDW_FRAME) {
      if (!rc && !hrgn) {
        // With no area given, the whole window rectangle goes down the tree, so frame and client
        // area are marked together. If an area was given, the frame is flagged as a whole and only
        // that area of the client is added.
        RECT wr = window_screen_rect(w);
        invalidate_tree(w, Region(wr), (flags & RDW_ERASE) != 0, kids, true);
      } else {
        win_state(hwnd)->nc_dirty = true;
        invalidate_window(hwnd, &area, (flags & RDW_ERASE) != 0, kids);
      }
    } else {
      invalidate_window(hwnd, &area, (flags & RDW_ERASE) != 0, kids);
    }
    // Makes find_paint report the window even though its update region may be empty, so a WM_PAINT
    // comes with nothing to redraw.
    if (flags & RDW_INTERNALPAINT) win_state(hwnd)->internal = true;
  }
  if (flags & RDW_VALIDATE) {
    WinState* st = win_state(hwnd);
    st->update.subtract(area);
    if (flags & RDW_NOFRAME) {
    } else if (flags & RDW_FRAME) {
      st->nc_dirty = false;
    }
    if (flags & RDW_NOINTERNALPAINT) st->internal = false;
  }
  // Both flags take the same route: an immediate erase is carried out as a full UpdateWindow, so
  // WM_PAINT may run too.
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
    UpdateWindow(hwnd);
    if (kids)
      for (HWND c : std::vector<HWND>(w->children)) UpdateWindow(c);
  }
  return TRUE;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN hrgnUpdate,
                   RECT* prcUpdate, UINT flags) {
  Window* w = find_window(hwnd);
  if (!w) return ERROR;
  RECT client{0, 0, rw(w->client), rh(w->client)};
  RECT sr = scroll ? *scroll : client;
  RECT cl = clip ? *clip : client;
  IntersectRect(&cl, &cl, &client);
  // A caret left on the screen would be copied along with the pixels. It comes back at the end,
  // after the move.
  caret_hide_for_paint(hwnd);
  // The pixels move; what they leave is invalid.
  HDC hdc = GetDC(hwnd);
  RECT src;
  IntersectRect(&src, &sr, &cl);
  BitBlt(hdc, src.left + dx, src.top + dy, rw(src), rh(src), hdc, src.left, src.top, SRCCOPY);
  ReleaseDC(hwnd, hdc);
  // Invalid is the source less what the move covered again. For a client 100 high and dy = -10,
  // the moved rows are -10 to 90, 0 to 90 are kept, and 90 to 100 become invalid.
  Region inval(src);
  RECT moved = src;
  OffsetRect(&moved, dx, dy);
  RECT kept;
  IntersectRect(&kept, &moved, &cl);
  inval.subtract(kept);
  // Parts of the moved area that were hidden (not on the screen) come back invalid as well.
  WinState* st = win_state(hwnd);
  {
    // Areas already waiting for paint hold stale pixels that have just moved, so their marks move
    // too: rows 50 to 60 become 40 to 50 at dy = -10. Marks outside the scroll rectangle stay put.
    Region u = st->update;
    Region in_scroll = u;
    in_scroll.intersect(sr);
    u.subtract(sr);
    in_scroll.offset(dx, dy);
    in_scroll.intersect(cl);
    u.add(in_scroll);
    st->update = u;
  }
  Region vis = visible_region(w, false, false);
  RECT cr = client_screen_rect(w);
  vis.offset(-cr.left, -cr.top);
  Region hidden(kept);
  // Source pixels covered by another window could not be copied properly. If rows 95 to 100 were
  // covered and dy = -10, rows 85 to 90 now hold wrong contents and are invalidated.
  Region src_hidden(src);
  src_hidden.subtract(vis);
  src_hidden.offset(dx, dy);
  hidden.intersect(src_hidden);
  inval.add(hidden);
  // Children move along when the whole client area scrolls or the flag asks for it. The list is
  // copied because SetWindowPos can run program code that changes it.
  if (!scroll || (flags & SW_SCROLLCHILDREN)) {
    for (HWND c : std::vector<HWND>(w->children))
      if (Window* cw = find_window(c))
        SetWindowPos(c, 0, cw->rect.left + dx, cw->rect.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // The uncovered area is reported to the caller even when SW_INVALIDATE is absent, so a program
  // can repaint it by itself.
  if (prcUpdate) *prcUpdate = inval.box();
  if (GdiObject* o = obj_get(hrgnUpdate, ObjKind::Region)) o->region = inval;
  if (flags & SW_INVALIDATE) invalidate_window(hwnd, &inval, (flags & SW_ERASE) != 0, false);
  caret_show_after_paint(hwnd);
  return inval.empty() ? NULLREGION : COMPLEXREGION;
}

void ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
  // Without a scroll rectangle the children move with the contents; with one they stay where they
  // are.
  ScrollWindowEx(hwnd, dx, dy, scroll, clip, 0, nullptr, SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN));
}

// Moves pixels within the DC's clip box and reports the uncovered part through the region and
// rectangle. Unlike ScrollWindowEx it marks no window for painting, so the caller has to redraw
// that part.
BOOL ScrollDC(HDC hdc, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN hrgnUpdate, RECT* prcUpdate) {
  DC* dc = dc_get(hdc);
  if (!dc) return FALSE;
  RECT area;
  GetClipBox(hdc, &area);
  RECT sr = scroll ? *scroll : area;
  RECT cl = clip ? *clip : area;
  RECT src;
  IntersectRect(&src, &sr, &cl);
  BitBlt(hdc, src.left + dx, src.top + dy, rw(src), rh(src), hdc, src.left, src.top, SRCCOPY);
  Region inval(src);
  RECT moved = src;
  OffsetRect(&moved, dx, dy);
  IntersectRect(&moved, &moved, &cl);
  inval.subtract(moved);
  if (prcUpdate) *prcUpdate = inval.box();
  if (GdiObject* o = obj_get(hrgnUpdate, ObjKind::Region)) o->region = inval;
  return TRUE;
}

BOOL LockWindowUpdate(HWND) { return TRUE; }

}  // extern "C"
