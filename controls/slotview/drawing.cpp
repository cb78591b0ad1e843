// The board/port picture's layout, painting and mouse: where the cells lie in a row or a column,
// the header, the port cells and ring bitmaps, the scroll arrows and the board cell, inversion,
// scrolling and the clicks that reach the owner.
#include <cstdio>
#include <cstring>

#include "picture.h"

namespace slotview {
namespace {

struct Metrics {
  TEXTMETRIC s;  // the DC's default font
  TEXTMETRIC h;  // the control's font
};

Metrics metrics(HWND hwnd) {
  Metrics m{};
  HDC dc = GetDC(hwnd);
  GetTextMetrics(dc, &m.s);
  HGDIOBJ old = SelectObject(dc, static_cast<HFONT>(GetWindowWord(hwnd, W_FONT)));
  GetTextMetrics(dc, &m.h);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return m;
}

void resize(HWND h, int cx, int cy) { SetWindowPos(h, 0, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); }

bool is_row(HWND h) { return get(h, W_ROW) != 0; }

// The slot a cell lies in along the strip, or -1.
int slot_of(HWND h, const BoardRecord& board, const PortTable& ports, int cell) {
  if (ports.scrolling) {
    const int visible = get(h, W_VISIBLE);
    if (cell == SLOTVIEW_CELL_PREV) return 0;
    if (cell == SLOTVIEW_CELL_NEXT) return visible - 1;
    if (cell >= ports.first && cell <= ports.last && cell >= 1) return cell - ports.first + 1;
    return -1;
  }
  if (cell < 1 || cell > board.ports) return -1;
  if (is_row(h) && get(h, W_FAREND)) return board.ports - cell;
  return cell - 1;
}

// A cell grown so that neighbours share their lines.
RECT grown(HWND h, RECT r) {
  if (is_row(h)) {
    r.top -= 1;
    r.bottom += 1;
  } else {
    r.left -= 1;
    r.bottom += 1;
  }
  r.right += 1;
  return r;
}

void text_at(HDC dc, const char* text, RECT r, UINT flags) { DrawText(dc, text, -1, &r, flags); }

// A text one character under the other, centred, from `top`, each line `step` lower.
void text_down(HDC dc, const char* text, const RECT& cell, int step) {
  RECT line{cell.left, cell.top, cell.right, cell.top + step + 1};
  for (const char* c = text; *c; ++c) {
    const char one[2] = {*c, 0};
    text_at(dc, one, line, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOCLIP);
    OffsetRect(&line, 0, step);
  }
}

// A custom-size row cell takes its label down the cell when the label is wider than the cell and
// the cell is tall enough for a full label's letters one under the other.
bool label_down(HDC dc, const char* label, const RECT& cell, int step) {
  SIZE extent{};
  GetTextExtentPoint(dc, label, static_cast<int>(std::strlen(label)), &extent);
  return extent.cx > cell.right - cell.left && SLOTVIEW_PORT_LABEL * step <= cell.bottom - cell.top;
}

// A white 9 x 9 arrow: a head 6 pixels high over a shaft 3 pixels wide, pointing up, down, left or right.
void arrow(HDC dc, int x, int y, int direction) {
  POINT up[7] = {{4, 0}, {9, 6}, {6, 6}, {6, 9}, {3, 9}, {3, 6}, {0, 6}};
  POINT pts[7];
  for (int i = 0; i < 7; ++i) {
    const POINT p = up[i];
    switch (direction) {
      case 0: pts[i] = p; break;                          // up
      case 1: pts[i] = POINT{p.x, 9 - p.y}; break;       // down
      case 2: pts[i] = POINT{p.y, p.x}; break;           // left
      default: pts[i] = POINT{9 - p.y, p.x}; break;      // right
    }
    pts[i].x += x;
    pts[i].y += y;
  }
  HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
  HGDIOBJ brush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  Polygon(dc, pts, 7);
  SelectObject(dc, brush);
  SelectObject(dc, pen);
}

const char* ring_bitmap(WORD state, bool row) {
  const char* name = nullptr;
  switch (state) {
    case 21: case 25: case 26: case 27: name = "BMRINGIN"; break;
    case 22: case 28: case 29: case 30: name = "BMRINGOUT"; break;
    case 23: name = "BMRINGIN_WAIT"; break;
    case 24: name = "BMRINGOUT_WAIT"; break;
    default: return nullptr;
  }
  if (!row) return name;
  static char with_h[24];
  std::snprintf(with_h, sizeof with_h, "%s_H", name);
  return with_h;
}

void paint_port(HWND h, HDC dc, const Metrics& m, const PortRecord& p, RECT cell) {
  const bool row = is_row(h);
  const RECT g = grown(h, cell);
  if (p.state <= 20) {
    HBRUSH brush = CreateSolidBrush(p.back);
    HGDIOBJ old_brush = SelectObject(dc, brush);
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, g.left, g.top, g.right, g.bottom);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
    DeleteObject(brush);
    if (p.label[0]) {
      SetTextColor(dc, p.text);
      SetBkMode(dc, TRANSPARENT);
      // Letters down a cell are as far apart as in the default row cells.
      if (!row || (get(h, W_CELLSIZE) && !label_down(dc, p.label, cell, m.h.tmHeight - 2)))
        text_at(dc, p.label, cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
      else text_down(dc, p.label, cell, m.h.tmHeight - 2);
    }
  } else {
    if (const char* name = ring_bitmap(p.state, row)) {
      if (HBITMAP bmp = LoadBitmap(win_module_instance, name)) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, bmp);
        RECT r = cell;
        if (row) r.left += 1;
        else r.top += 1;
        SetBkColor(dc, p.back);
        SetTextColor(dc, p.text);
        BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(bmp);
      }
    }
    HGDIOBJ old_brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, g.left, g.top, g.right, g.bottom);
    SelectObject(dc, old_pen);
    SelectObject(dc, old_brush);
  }
  if (p.inverted) InvertRect(dc, &cell);
}

void paint_scroll_cell(HWND h, HDC dc, const Metrics& m, const RECT& r, int cell, int number) {
  const bool row = is_row(h);
  HGDIOBJ old_brush = SelectObject(dc, GetStockObject(GRAY_BRUSH));
  HGDIOBJ old_pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, old_pen);
  SelectObject(dc, old_brush);
  const bool prev = cell == SLOTVIEW_CELL_PREV;
  if (row) arrow(dc, r.left + 2, (r.top + r.bottom) * 2 / 3, prev ? 2 : 3);
  else arrow(dc, r.left + 2, r.top + 2, prev ? 0 : 1);
  char text[8];
  std::snprintf(text, sizeof text, "%d", number);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  if (row) {
    text_down(dc, text, r, m.h.tmHeight - 2);
  } else {
    RECT t = r;
    t.right -= 2;
    text_at(dc, text, t, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  }
}

RECT board_cell() { return RECT{4, 1, 25, 21}; }

void paint_board_cell(HDC dc, bool inverted) {
  const RECT r = board_cell();
  FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  const RECT right{r.right, r.top + 2, r.right + 1, r.bottom + 1}, bottom{r.left + 2, r.bottom, r.right + 1, r.bottom + 1};
  FillRect(dc, &right, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  FillRect(dc, &bottom, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (inverted) InvertRect(dc, &r);
}

int hit(HWND h, const BoardRecord& board, const PortTable& ports, POINT at) {
  auto inside = [&](int cell) {
    const RECT r = cell_rect(h, board, ports, cell);
    return !IsRectEmpty(&r) && PtInRect(&r, at);
  };
  if (ports.scrolling) {
    for (int cell : {static_cast<int>(SLOTVIEW_CELL_NEXT), static_cast<int>(SLOTVIEW_CELL_PREV)})
      if (inside(cell)) return cell;
  }
  if (get(h, W_BOARDCELL) && !get(h, W_NOHEADER) && inside(SLOTVIEW_CELL_BOARD)) return SLOTVIEW_CELL_BOARD;
  for (int p = 1; p <= board.ports; ++p)
    if (ports.port[p - 1].state != SLOTVIEW_STATE_HIDDEN && inside(p)) return p;
  return SLOTVIEW_CELL_NONE;
}

void repaint_span(HWND h, const BoardRecord& board, const PortTable& ports) {
  RECT a = cell_rect(h, board, ports, SLOTVIEW_CELL_PREV), b = cell_rect(h, board, ports, SLOTVIEW_CELL_NEXT);
  RECT span;
  UnionRect(&span, &a, &b);
  InflateRect(&span, 1, 1);
  InvalidateRect(h, &span, TRUE);
}

}  // namespace

void size_empty(HWND h) {
  const Metrics m = metrics(h);
  const bool header = !get(h, W_NOHEADER), custom = get(h, W_CELLSIZE) != 0;
  if (is_row(h)) {
    const int width = header ? 6 * m.h.tmAveCharWidth : 0;
    put(h, W_HEADER, width);
    if (custom) {
      resize(h, get(h, W_CELL_WIDTH), get(h, W_CELL_HEIGHT) + 2);
    } else {
      put(h, W_CELL_WIDTH, m.h.tmMaxCharWidth + 2);
      put(h, W_CELL_HEIGHT, m.h.tmHeight + 2);
      resize(h, width, m.h.tmHeight + m.s.tmHeight + 8);
    }
  } else {
    const int height = header ? m.h.tmHeight + m.s.tmHeight + 7 : 0;
    put(h, W_HEADER, height);
    if (custom) {
      resize(h, get(h, W_CELL_WIDTH), get(h, W_CELL_HEIGHT) + 2);
    } else {
      put(h, W_CELL_HEIGHT, m.h.tmHeight + 2);
      put(h, W_CELL_WIDTH, 6 * m.h.tmAveCharWidth);
      resize(h, get(h, W_CELL_WIDTH), height + 2);
    }
  }
}

void size_strip(HWND h, const BoardRecord& board, PortTable& ports) {
  const bool row = is_row(h);
  const int extent = row ? get(h, W_CELL_WIDTH) : get(h, W_CELL_HEIGHT);
  const int visible = get(h, W_VISIBLE);
  int length;
  if (visible < board.ports) {
    ports.scrolling = 1;
    ports.first = 1;
    ports.last = static_cast<WORD>(visible - 2);
    length = get(h, W_HEADER) + visible * extent + 2;
  } else {
    ports.scrolling = ports.first = ports.last = 0;
    length = get(h, W_HEADER) + board.ports * extent + 2;
  }
  RECT wr;
  GetWindowRect(h, &wr);
  if (row) resize(h, length, wr.bottom - wr.top);
  else resize(h, wr.right - wr.left, length);
}

RECT cell_rect(HWND h, const BoardRecord& board, const PortTable& ports, int cell) {
  if (cell == SLOTVIEW_CELL_BOARD) return get(h, W_BOARDCELL) && !get(h, W_NOHEADER) ? board_cell() : RECT{};
  const int slot = slot_of(h, board, ports, cell);
  if (slot < 0) return RECT{};
  RECT c;
  GetClientRect(h, &c);
  const int header = get(h, W_HEADER);
  if (is_row(h)) {
    const int w = get(h, W_CELL_WIDTH), x = header + slot * w;
    return RECT{x, 0, x + w, c.bottom};
  }
  const int ch = get(h, W_CELL_HEIGHT), y = header + slot * ch;
  return RECT{0, y, c.right, y + ch};
}

bool invert_cell(HWND h, int cell) {
  Board board(board_of(h));
  Ports ports(ports_of(h));
  if (!board) return false;
  if (cell == SLOTVIEW_CELL_BOARD) {
    if (!get(h, W_BOARDCELL) || get(h, W_NOHEADER)) return false;
    put(h, W_BOARD_INVERTED, !get(h, W_BOARD_INVERTED));
    RECT r = board_cell();
    InflateRect(&r, 1, 1);
    InvalidateRect(h, &r, TRUE);
    UpdateWindow(h);
    return true;
  }
  if (!ports) return false;
  RECT r = cell_rect(h, *board, *ports, cell);
  if (IsRectEmpty(&r)) return false;
  if (cell >= 1) {
    PortRecord& p = ports->port[cell - 1];
    if (p.state == SLOTVIEW_STATE_HIDDEN) return false;
    if (is_row(h)) r.right += 1;
    else r.bottom += 1;
    p.inverted = !p.inverted;
  }
  HDC dc = GetDC(h);
  InvertRect(dc, &r);
  ReleaseDC(h, dc);
  return true;
}

void invalidate_cell(HWND h, int port) {
  Board board(board_of(h));
  Ports ports(ports_of(h));
  if (!board || !ports) return;
  RECT r = grown(h, cell_rect(h, *board, *ports, port));
  InvalidateRect(h, &r, TRUE);
}

void paint(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  Board board(board_of(h));
  if (board) {
    const Metrics m = metrics(h);
    const HFONT font = static_cast<HFONT>(GetWindowWord(h, W_FONT));
    const bool header = !get(h, W_NOHEADER);
    RECT c;
    GetClientRect(h, &c);
    const int right = is_row(h) ? get(h, W_HEADER) - 1 : c.right - 1;
    SetBkMode(dc, TRANSPARENT);
    if (header && board->number >= 1 && board->number <= 99) {
      char number[8];
      std::snprintf(number, sizeof number, "%u", static_cast<unsigned>(board->number));
      SetTextColor(dc, RGB(0, 0, 0));
      text_at(dc, number, RECT{c.left, c.top + 4, right, c.bottom}, DT_CENTER | DT_TOP | DT_SINGLELINE);
    }
    HGDIOBJ old_font = SelectObject(dc, font);
    if (header && board->label[0]) {
      char label[SLOTVIEW_BOARD_LABEL + 1] = {};
      std::memcpy(label, board->label, SLOTVIEW_BOARD_LABEL);
      const int top = c.top + m.s.tmHeight + 6;
      text_at(dc, label, RECT{c.left, top, right, top + m.h.tmHeight}, DT_CENTER | DT_TOP | DT_SINGLELINE);
    }
    Ports ports(ports_of(h));
    if (ports) {
      if (ports->scrolling) {
        paint_scroll_cell(h, dc, m, cell_rect(h, *board, *ports, SLOTVIEW_CELL_PREV), SLOTVIEW_CELL_PREV, ports->first);
        paint_scroll_cell(h, dc, m, cell_rect(h, *board, *ports, SLOTVIEW_CELL_NEXT), SLOTVIEW_CELL_NEXT, ports->last);
      }
      SelectObject(dc, old_font);
      if (header && get(h, W_BOARDCELL)) paint_board_cell(dc, get(h, W_BOARD_INVERTED) != 0);
      SelectObject(dc, font);
      for (int p = 1; p <= board->ports; ++p) {
        const PortRecord& port = ports->port[p - 1];
        const RECT r = cell_rect(h, *board, *ports, p);
        if (port.state == SLOTVIEW_STATE_HIDDEN || IsRectEmpty(&r)) continue;
        paint_port(h, dc, m, port, r);
      }
    } else if (header && get(h, W_BOARDCELL)) {
      SelectObject(dc, old_font);
      paint_board_cell(dc, get(h, W_BOARD_INVERTED) != 0);
    }
    SelectObject(dc, old_font);
  }
  EndPaint(h, &ps);
}

void mouse(HWND h, UINT msg, POINT at) {
  int now;
  {
    Board board(board_of(h));
    Ports ports(ports_of(h));
    if (!board || !ports) return;
    now = hit(h, *board, *ports, at);
  }
  const int captured = get(h, W_CAPTURED);
  if (msg == WM_LBUTTONDOWN) {
    SetCapture(h);
    put(h, W_CAPTURED, now);
    if (now != SLOTVIEW_CELL_NONE) invert_cell(h, now);
    return;
  }
  if (GetCapture() != h) return;
  if (msg == WM_MOUSEMOVE) {
    if (now == captured) return;
    if (captured != SLOTVIEW_CELL_NONE) invert_cell(h, captured);
    if (now != SLOTVIEW_CELL_NONE) invert_cell(h, now);
    put(h, W_CAPTURED, now);
    return;
  }
  // The release: the click belongs to the cell under the pointer.
  ReleaseCapture();
  put(h, W_CAPTURED, SLOTVIEW_CELL_NONE);
  const bool now_inverted = captured == now;
  if (captured != SLOTVIEW_CELL_NONE && !now_inverted) invert_cell(h, captured);
  if (now == SLOTVIEW_CELL_NONE) return;
  if (now == SLOTVIEW_CELL_NEXT || now == SLOTVIEW_CELL_PREV) {
    if (now_inverted) invert_cell(h, now);
    Board board(board_of(h));
    Ports ports(ports_of(h));
    const bool next = now == SLOTVIEW_CELL_NEXT;
    if (next ? ports->last >= board->ports : ports->first < 2) {
      MessageBeep(0);
      return;
    }
    const int step = next ? 1 : -1;
    ports->first = static_cast<WORD>(ports->first + step);
    ports->last = static_cast<WORD>(ports->last + step);
    repaint_span(h, *board, *ports);
    return;
  }
  SendMessage(GetParent(h), WM_COMMAND, GetWindowWord(h, GWW_ID), MAKELPARAM(now, 0));
  if (now_inverted && IsWindow(h)) invert_cell(h, now);
}

}  // namespace slotview
