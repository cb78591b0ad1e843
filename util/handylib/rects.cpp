// Rectangle alignment and window placement of HANDYLIB: aligning rectangles, keeping windows on
// the screen, the cascade of new top-level windows and centring.
#include "handylib.h"

namespace {

// Sixteen top-left positions for new top-level windows, used in turn by all tasks.
constexpr POINT kCascade[16] = {{0, 50},  {300, 50},  {0, 170},  {300, 170}, {20, 70},  {320, 70},
                                {20, 190}, {320, 190}, {40, 90},  {340, 90},  {40, 210}, {340, 210},
                                {60, 110}, {360, 110}, {60, 230}, {360, 230}};
int g_next_cascade = 0;

void move_to(RECT* r, int left, int top) {
  const int w = r->right - r->left;
  const int h = r->bottom - r->top;
  r->left = left;
  r->top = top;
  r->right = left + w;
  r->bottom = top + h;
}

}  // namespace

extern "C" {

RECT* ALIGN_RECT(RECT* r, const RECT* ref, int16_t mode) {
  if (!r || !ref) return r;
  const int w = r->right - r->left;
  const int h = r->bottom - r->top;
  const int hcenter = ref->left + (ref->right - ref->left) / 2 - w / 2;
  const int vcenter = ref->top + (ref->bottom - ref->top) / 2 - h / 2;
  switch (mode) {
    case ALIGN_LEFTS: move_to(r, ref->left, r->top); break;
    case ALIGN_RIGHTS: move_to(r, ref->right - w, r->top); break;
    case ALIGN_TOPS: move_to(r, r->left, ref->top); break;
    case ALIGN_BOTTOMS: move_to(r, r->left, ref->bottom - h); break;
    case ALIGN_LEFT_TO_RIGHT: move_to(r, ref->right, r->top); break;
    case ALIGN_RIGHT_TO_LEFT: move_to(r, ref->left - w, r->top); break;
    case ALIGN_TOP_TO_BOTTOM: move_to(r, r->left, ref->bottom); break;
    case ALIGN_BOTTOM_TO_TOP: move_to(r, r->left, ref->top - h); break;
    case ALIGN_HCENTER: move_to(r, hcenter, r->top); break;
    case ALIGN_VCENTER: move_to(r, r->left, vcenter); break;
    case ALIGN_CENTER: move_to(r, hcenter, vcenter); break;
    default: break;
  }
  return r;
}

RECT* ALIGN_RECTPOINT(RECT* r, POINT pt, int16_t mode) {
  const RECT at{pt.x, pt.y, pt.x, pt.y};
  return ALIGN_RECT(r, &at, mode);
}

POINT* ALIGN_POINTRECT(POINT* out, const RECT* ref, int16_t mode) {
  RECT r{0, 0, 0, 0};
  ALIGN_RECT(&r, ref, mode);
  if (out) *out = POINT{r.left, r.top};
  return out;
}

WORD ALIGN_RECTOVERHANG(const RECT* r, const RECT* bounds) {
  WORD bits = 0;
  if (r->top < bounds->top) bits |= OVERHANG_TOP;
  if (r->left < bounds->left) bits |= OVERHANG_LEFT;
  if (r->right > bounds->right) bits |= OVERHANG_RIGHT;
  if (r->bottom > bounds->bottom) bits |= OVERHANG_BOTTOM;
  return bits;
}

void WNDRECT_SCREENRECT(HWND hwnd, POINT* origin, RECT* rect) {
  POINT o{0, 0};
  ClientToScreen(hwnd, &o);
  if (origin) *origin = o;
  if (rect) {
    GetClientRect(hwnd, rect);
    rect->left += o.x;
    rect->right += o.x;
    rect->top += o.y;
    rect->bottom += o.y;
  }
}

RECT* WNDRECT_RECTTOWINDOW(HWND to, HWND from, RECT* rect) {
  if (rect) MapWindowPoints(from, to, reinterpret_cast<POINT*>(rect), 2);
  return rect;
}

int16_t WNDRECT_WINONSCREEN(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  const int cx = GetSystemMetrics(SM_CXSCREEN);
  const int cy = GetSystemMetrics(SM_CYSCREEN);
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  int x = r.left, y = r.top;
  if (x < 0 || w > cx) {
    x = 0;
  } else if (r.right > cx) {
    x = cx - w;
  }
  if (y < 0 || h > cy) {
    y = 0;
  } else if (r.bottom > cy) {
    y = cy - h;
  }
  if (x != r.left || y != r.top)
    SetWindowPos(hwnd, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
  return static_cast<int16_t>(x);
}

void WNDRECT_WINRECTTORECT(const WINRECT* wr, RECT* out) {
  *out = RECT{wr->x, wr->y, wr->x + wr->w, wr->y + wr->h};
}

void WNDRECT_RECTTOWINRECT(const RECT* r, WINRECT* out) {
  *out = WINRECT{static_cast<int16_t>(r->left), static_cast<int16_t>(r->top), static_cast<int16_t>(r->right - r->left),
                 static_cast<int16_t>(r->bottom - r->top)};
}

POINT WNDRECT_MOVEHC(HWND dlg, int16_t left_id, int16_t right_id, int16_t margin) {
  RECT client;
  GetClientRect(dlg, &client);
  HWND right = GetDlgItem(dlg, right_id);
  HWND left = GetDlgItem(dlg, left_id);
  // Without the right item the left one takes the corner.
  HWND corner_item = right ? right : left;
  POINT result{0, 0};
  if (!corner_item) return result;
  auto size_of = [](HWND item) {
    RECT r;
    GetWindowRect(item, &r);
    return SIZE{r.right - r.left, r.bottom - r.top};
  };
  const SIZE cs = size_of(corner_item);
  int x = client.right - margin - cs.cx;
  const int y = client.bottom - margin - cs.cy;
  SetWindowPos(corner_item, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  if (right && left) {
    const SIZE ls = size_of(left);
    x = x - margin - ls.cx;
    SetWindowPos(left, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  }
  result.x = x - margin;
  result.y = y;
  return result;
}

POINT NEWWINDOWPOSITION(void) {
  const POINT p = kCascade[g_next_cascade];
  g_next_cascade = (g_next_cascade + 1) % 16;
  return p;
}

void CENTERWINDOW(HWND ref, HWND hwnd) {
  if (!hwnd) return;
  RECT rr, wr;
  GetWindowRect(ref, &rr);
  GetWindowRect(hwnd, &wr);
  const int w = wr.right - wr.left;
  const int h = wr.bottom - wr.top;
  int x = rr.left + ((rr.right - rr.left) - w) / 2;
  int y = rr.top + ((rr.bottom - rr.top) - h) / 2;
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  const int cx = GetSystemMetrics(SM_CXSCREEN);
  const int cy = GetSystemMetrics(SM_CYSCREEN);
  if (x + w > cx) x = cx - w;
  if (y + h > cy) y = cy - h;
  SetWindowPos(hwnd, HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
}

}  // extern "C"
