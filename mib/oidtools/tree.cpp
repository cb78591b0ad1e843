// The MIB tree control ("OidBrowsWindowClass"): the MIB database as a tree of folders, tables and
// leaves, read record by record as the user opens nodes, and its printout.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "text.h"

namespace {

// Shows the MIB database as a tree that is read as it is opened: opening a node fetches its
// children, closing it frees them. Nodes hang together as first child and next sibling, and
// rows_of flattens the open part into the list of rows that painting, clicking, scrolling and
// printing work on. Its node pointers hold only until a branch is closed, so the list is not kept
// but built afresh. Clicks and TREE_OPEN_AT change nodes and positions; update_scroll then brings
// the positions back into range, and notify tells the parent about the selected node.
constexpr int ROW = 18;
constexpr int INDENT = 24;
constexpr int PICTURE_CX = 24;

// A node owns its children and the siblings after it, and free_nodes releases them that way. It
// keeps its whole record, from which open_node sets out in the database.
struct Node {
  Node* next = nullptr;
  Node* child = nullptr;
  int16_t kind = NODE_BLANK;
  MIB_OBJECT_RECORD rec{};
};

struct Row {
  Node* node;
  int depth;
  int parent_row;  // -1 for the root
};

struct TreeState {
  int cx = 0, cy = 0;
  HBITMAP screen[6]{};
  HBITMAP print[4]{};
  Node* root = nullptr;
  Node* selected = nullptr;
  int vpos = 0, hpos = 0;
  int rows_per_page = 1;
  bool updating_scroll = false;  // a scroll bar that comes or goes resizes the window
};

const char* const SCREEN_BITMAPS[6] = {"BlankFolder", "PlusFolder", "MinusFolder", "LeafOID", "TblPlusFolder",
                                       "TblMinusFolder"};
const char* const PRINT_BITMAPS[4] = {"BWBlankFolder", "BWPlusFolder", "BWMinusFolder", "BWLeafOID"};

TreeState* state_of(HWND hwnd) { return reinterpret_cast<TreeState*>(GetWindowPtr(hwnd, 0)); }

Node* make_node(const MIB_OBJECT_RECORD& rec) {
  Node* n = new Node;
  n->rec = rec;
  n->kind = TREENODETYPE(&rec);
  return n;
}

void free_nodes(Node* n) {
  while (n) {
    Node* next = n->next;
    free_nodes(n->child);
    delete n;
    n = next;
  }
}

bool contains(const Node* n, const Node* wanted) {
  for (; n; n = n->next)
    if (n == wanted || contains(n->child, wanted)) return true;
  return false;
}

// Reads a node's children from the database; the node is open when it got any.
void open_node(Node* node) {
  if (node->child || (node->kind != NODE_CLOSED && node->kind != NODE_TABLE_CLOSED)) return;
  // A copy, because GET_OBJECT overwrites the record with each move and the node has to keep its
  // own.
  MIB_OBJECT_RECORD rec = node->rec;
  if (!GET_OBJECT(&rec, MOVE_FIRST_CHILD)) return;
  // The first move may land on a child that has earlier siblings; going back while the flag says
  // so starts the list at the true first one.
  while ((rec.flags & MIB_FLAG_PREV) && GET_OBJECT(&rec, MOVE_PREV_SIBLING)) {
  }
  Node* first = make_node(rec);
  Node* last = first;
  while ((rec.flags & MIB_FLAG_NEXT) && GET_OBJECT(&rec, MOVE_NEXT_SIBLING)) {
    last->next = make_node(rec);
    last = last->next;
  }
  node->child = first;
  node->kind = node->kind == NODE_TABLE_CLOSED ? NODE_TABLE_OPEN : NODE_OPEN;
}

void close_node(TreeState* s, Node* node) {
  // Done before the free: a selection inside the branch would otherwise point to a deleted node.
  if (contains(node->child, s->selected)) s->selected = node;
  free_nodes(node->child);
  node->child = nullptr;
  node->kind = node->rec.type == MIB_TYPE_SEQUENCE ? NODE_TABLE_CLOSED : NODE_CLOSED;
}

void collect(Node* n, int depth, int parent_row, std::vector<Row>& rows) {
  for (; n; n = n->next) {
    const int me = static_cast<int>(rows.size());
    // A root with an open child A, which holds B, and a second child C gives the rows root, A, B,
    // C with parent rows -1, 0, 1, 0.
    rows.push_back(Row{n, depth, parent_row});
    if (n->child) collect(n->child, depth + 1, me, rows);
  }
}

std::vector<Row> rows_of(const TreeState* s) {
  std::vector<Row> rows;
  if (s->root) collect(s->root, 0, -1, rows);
  return rows;
}

void update_scroll(HWND hwnd, TreeState* s) {
  if (s->updating_scroll) return;
  s->updating_scroll = true;
  const std::vector<Row> rows = rows_of(s);
  int deepest = 0;
  for (const Row& r : rows) deepest = std::max(deepest, r.depth);
  const int vmax = std::max(0, static_cast<int>(rows.size()) - s->rows_per_page + 1);
  // Callers set vpos and hpos freely and rely on this to bring them into range, also after closing
  // a node has shortened the list.
  s->vpos = std::clamp(s->vpos, 0, vmax);
  s->hpos = std::clamp(s->hpos, 0, deepest);
  SetScrollRange(hwnd, SB_VERT, 0, vmax, FALSE);
  SetScrollPos(hwnd, SB_VERT, s->vpos, TRUE);
  SetScrollRange(hwnd, SB_HORZ, 0, deepest, FALSE);
  SetScrollPos(hwnd, SB_HORZ, s->hpos, TRUE);
  s->updating_scroll = false;
}

// The name and the OID go as pointers into the node, which is freed when a folder above it closes,
// so the parent must copy what it keeps.
void notify(HWND hwnd, Node* n) {
  const HWND parent = GetParent(hwnd);
  SendMessage(parent, TREE_NOTIFY_NAME, 0, reinterpret_cast<LPARAM>(n->rec.name));
  SendMessage(parent, TREE_NOTIFY_OID, static_cast<WPARAM>(n->rec.type), reinterpret_cast<LPARAM>(&n->rec.count));
  SendMessage(parent, TREE_NOTIFY_KIND, 0, n->kind);
  SendMessage(parent, TREE_NOTIFY_FLAGS, 0, n->rec.flags);
  SendMessage(parent, TREE_NOTIFY_TYPE, static_cast<WPARAM>(n->rec.type), 0);
}

int picture_index(int16_t kind) { return kind >= 0 && kind <= 5 ? kind : 0; }

void draw_picture(HDC hdc, HBITMAP bmp, int x, int y, int cx, int cy) {
  if (!bmp) return;
  HDC mem = CreateCompatibleDC(hdc);
  HGDIOBJ old = SelectObject(mem, bmp);
  if (cx == PICTURE_CX && cy == ROW)
    BitBlt(hdc, x, y, cx, cy, mem, 0, 0, SRCCOPY);
  else
    StretchBlt(hdc, x, y, cx, cy, mem, 0, 0, PICTURE_CX, ROW, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}

void paint(HWND hwnd, TreeState* s) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  const std::vector<Row> rows = rows_of(s);
  SetBkMode(hdc, TRANSPARENT);
  auto x_of = [&](int depth) { return 10 + INDENT * (depth - s->hpos); };
  auto y_of = [&](int row) { return 2 + ROW * (row - s->vpos); };
  // Two rows beyond the full ones, so that a row cut by the lower edge is drawn too: 100 pixels at
  // 18 a row give 5 and 2.
  const int last = std::min(static_cast<int>(rows.size()), s->vpos + s->cy / ROW + 2);
  // Rows out of view are visited too, as the line from a child below the window to a parent above
  // it crosses the window.
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const Row& r = rows[i];
    const int x = x_of(r.depth), y = y_of(i);
    // A child's connector: 12 pixels left from its middle, then up to its parent's row.
    if (r.parent_row >= 0 && i >= s->vpos - 1 && r.parent_row < last) {
      MoveTo(hdc, x - 12, y + ROW / 2);
      LineTo(hdc, x, y + ROW / 2);
      MoveTo(hdc, x - 12, y + ROW / 2);
      LineTo(hdc, x - 12, std::max(y_of(r.parent_row) + ROW, -1));
    } else if (r.parent_row >= 0 && i >= last) {
      // Rows below the window still carry their parent's line down to them.
      MoveTo(hdc, x - 12, std::max(y_of(r.parent_row) + ROW, -1));
      LineTo(hdc, x - 12, s->cy + 1);
    }
    if (i < s->vpos || i >= last) continue;
    draw_picture(hdc, s->screen[picture_index(r.node->kind)], x, y, PICTURE_CX, ROW);
    const int len = static_cast<int>(strnlen(r.node->rec.name, OIDTOOLS_NAME));
    SIZE ext{};
    GetTextExtentPoint(hdc, r.node->rec.name, len, &ext);
    RECT text{x + PICTURE_CX + 2, y, x + PICTURE_CX + 6 + ext.cx, y + ROW};
    if (r.node == s->selected) {
      HBRUSH b = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
      FillRect(hdc, &text, b);
      DeleteObject(b);
      SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    }
    TextOut(hdc, text.left + 2, y + (ROW - ext.cy) / 2, r.node->rec.name, len);
  }
  EndPaint(hwnd, &ps);
}

void select_row(HWND hwnd, TreeState* s, Node* n) {
  s->selected = n;
  notify(hwnd, n);
}

void click(HWND hwnd, TreeState* s, int x, int y) {
  const std::vector<Row> rows = rows_of(s);
  // Undoes y_of: with vpos 5, y 40 gives 38 / 18 = 2 and so row 7. The test for y below 2 is
  // needed because -1 / 18 is 0 and would hit the top row.
  const int row = (y - 2) / ROW + s->vpos;
  if (y < 2 || row < 0 || row >= static_cast<int>(rows.size())) return;
  Node* n = rows[row].node;
  const int x0 = INDENT * (rows[row].depth - s->hpos);
  // Reaches from the left margin to the right edge of the picture, which paint draws at x0 + 10; a
  // click on the name only selects.
  if (x >= x0 && x <= x0 + 34) {
    if (n->kind == NODE_CLOSED || n->kind == NODE_TABLE_CLOSED) {
      open_node(n);
      // A folder opened below the fourth visible row moves up to it, which leaves room for its
      // children: row 20 with vpos 10 gives vpos 17.
      if (row - s->vpos > 3) s->vpos = row - 3;
    } else if (n->kind == NODE_OPEN || n->kind == NODE_TABLE_OPEN) {
      close_node(s, n);
    }
  }
  // Comes after the opening or closing, so the parent is told the new kind.
  select_row(hwnd, s, n);
  update_scroll(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
}

bool is_prefix(const MIB_OBJECT_RECORD& a, const DWORD* oid, int n) {
  if (static_cast<int>(a.count) > n) return false;
  for (DWORD i = 0; i < a.count; ++i)
    if (a.oid[i] != oid[i]) return false;
  return true;
}

BOOL open_at(HWND hwnd, TreeState* s, const char* text) {
  if (!text || !*text) return FALSE;
  DWORD oid[OIDTOOLS_MAX_SUBIDS];
  int n = 0;
  if (text[0] >= '0' && text[0] <= '9') {
    n = oidtools::parse_subids(text, oid, OIDTOOLS_MAX_SUBIDS);
  } else {
    MIB_OBJECT_RECORD rec{};
    std::strncpy(rec.name, text, OIDTOOLS_NAME - 1);
    if (!GET_OBJECT(&rec, MOVE_BY_NAME)) return FALSE;
    n = static_cast<int>(rec.count);
    for (int i = 0; i < n; ++i) oid[i] = rec.oid[i];
  }
  if (n <= 0) return FALSE;
  // Find the node first, then open the folders on its path, so that a miss changes nothing.
  std::vector<Node*> path;
  Node* node = s->root;
  // The folders this walk opened itself, so that a miss closes those and leaves the user's open
  // ones alone.
  std::vector<Node*> opened;
  while (node) {
    if (static_cast<int>(node->rec.count) == n && is_prefix(node->rec, oid, n)) break;
    if (is_prefix(node->rec, oid, n) && node->kind != NODE_LEAF && node->kind != NODE_BLANK) {
      if (!node->child) {
        open_node(node);
        opened.push_back(node);
      }
      node = node->child;
    } else {
      node = node->next;
    }
  }
  if (!node) {
    // Deepest first: closing a folder frees the nodes below it, and these may be in opened as
    // well.
    for (auto it = opened.rbegin(); it != opened.rend(); ++it) close_node(s, *it);
    return FALSE;
  }
  s->selected = node;
  const std::vector<Row> rows = rows_of(s);
  for (int i = 0; i < static_cast<int>(rows.size()); ++i)
    if (rows[i].node == node) {
      // Puts the node at the top unless the end is near: of 30 rows with 10 to a page, row 25
      // gives vpos 20.
      s->vpos = std::min(i, std::max(0, static_cast<int>(rows.size()) - s->rows_per_page));
      s->hpos = std::max(0, rows[i].depth - 8);
    }
  update_scroll(hwnd, s);
  notify(hwnd, node);
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

void scroll(HWND hwnd, TreeState* s, int bar, WORD code, int thumb) {
  int& pos = bar == SB_VERT ? s->vpos : s->hpos;
  const int page = bar == SB_VERT ? s->rows_per_page : std::max(1, s->cx / INDENT);
  switch (code) {
    case SB_LINEUP: --pos; break;
    case SB_LINEDOWN: ++pos; break;
    case SB_PAGEUP: pos -= page; break;
    case SB_PAGEDOWN: pos += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = thumb; break;
    case SB_TOP: pos = 0; break;
    // Far past the end; update_scroll clamps it to the last position.
    case SB_BOTTOM: pos = 1 << 20; break;
    default: return;
  }
  update_scroll(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void destroy(TreeState* s) {
  free_nodes(s->root);
  for (HBITMAP b : s->screen)
    if (b) DeleteObject(b);
  for (HBITMAP b : s->print)
    if (b) DeleteObject(b);
  delete s;
}

}  // namespace

extern "C" {

// Folders come out closed; open_node makes them open once their children are read. A record
// without children is a leaf if it has a type and a blank folder if it has none.
int16_t TREENODETYPE(const MIB_OBJECT_RECORD* rec) {
  if (!rec) return NODE_BLANK;
  if (!(rec->flags & MIB_FLAG_CHILDREN)) return rec->type ? NODE_LEAF : NODE_BLANK;
  return rec->type == MIB_TYPE_SEQUENCE ? NODE_TABLE_CLOSED : NODE_CLOSED;
}

LRESULT TREECLASSWINDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  TreeState* s = state_of(hwnd);
  switch (msg) {
    case WM_CREATE: {
      s = new TreeState;
      for (int i = 0; i < 6; ++i) s->screen[i] = LoadBitmap(win_module_instance, SCREEN_BITMAPS[i]);
      for (int i = 0; i < 4; ++i) s->print[i] = LoadBitmap(win_module_instance, PRINT_BITMAPS[i]);
      MIB_OBJECT_RECORD rec{};
      std::strcpy(rec.name, "internet");
      // If the database has no such record, the window is still created, with an empty tree.
      if (GET_OBJECT(&rec, MOVE_BY_NAME)) {
        s->root = make_node(rec);
        open_node(s->root);
      }
      SetWindowPtr(hwnd, 0, reinterpret_cast<LRESULT>(s));
      return 0;
    }
    case WM_SIZE:
      if (!s) break;
      s->cx = LOWORD(lp);
      s->cy = HIWORD(lp);
      // One row less than fits, so a page step keeps a row in sight: 198 pixels hold 11 rows and a
      // page is 10. A very low window still gets 1, or paging would stand still.
      s->rows_per_page = std::max(1, s->cy / ROW - 1);
      update_scroll(hwnd, s);
      return 0;
    case WM_PAINT:
      if (!s) break;
      paint(hwnd, s);
      return 0;
    case WM_LBUTTONUP:
      if (s) click(hwnd, s, static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp)));
      return 0;
    case WM_VSCROLL:
    case WM_HSCROLL:
      if (s) scroll(hwnd, s, msg == WM_VSCROLL ? SB_VERT : SB_HORZ, wp, static_cast<int16_t>(LOWORD(lp)));
      return 0;
    case TREE_OPEN_AT: return s ? open_at(hwnd, s, reinterpret_cast<const char*>(lp)) : 0;
    case WM_DESTROY:
      if (s) {
        SetWindowPtr(hwnd, 0, 0);
        destroy(s);
      }
      return 0;
    default: break;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

HWND TREECLASSCREATE(HWND parent, HINSTANCE instance, int id, int x, int y, int cx, int cy, LPCSTR start) {
  HWND hwnd = CREATEDRAGDROPWINDOW(OIDTOOLS_TREE_CLASS, "",
                                   WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_CLIPSIBLINGS |
                                       WS_CLIPCHILDREN,
                                   x, y, cx, cy, parent, static_cast<HMENU>(id), instance,
                                   nullptr);
  if (hwnd && start && *start) SendMessage(hwnd, TREE_OPEN_AT, 0, reinterpret_cast<LPARAM>(start));
  return hwnd;
}

BOOL TREEPRINT(HWND window, HDC printer) {
  const HWND tree = GetDlgItem(window, TREEGROUP_TREE);
  TreeState* s = tree ? state_of(tree) : nullptr;
  if (!s || !printer) return FALSE;
  TEXTMETRIC tm{};
  GetTextMetrics(printer, &tm);
  const int line = std::max(1, static_cast<int>(tm.tmHeight + tm.tmExternalLeading));
  const int per_page = std::max(1, GetDeviceCaps(printer, VERTRES) / line - 3);
  HDC screen = GetDC(0);
  const int screen_dpi = std::max(1, GetDeviceCaps(screen, LOGPIXELSY));
  ReleaseDC(0, screen);
  const int scale_num = GetDeviceCaps(printer, LOGPIXELSY);
  const bool pictures = (GetDeviceCaps(printer, RASTERCAPS) & RC_BITBLT) != 0;
  // 24 pixels at 96 dots per inch become 75 at 300, which keeps the size on paper. The height also
  // stays within one line, so that pictures of neighbouring rows do not overlap.
  const int pic_cx = PICTURE_CX * scale_num / screen_dpi, pic_cy = std::min(line, ROW * scale_num / screen_dpi);
  const int indent = INDENT * scale_num / screen_dpi;
  const std::vector<Row> rows = rows_of(s);
  char title[64];
  int page = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const int on_page = static_cast<int>(i) % per_page;
    if (on_page == 0) {
      if (page) Escape(printer, NEWFRAME, 0, nullptr, nullptr);
      std::snprintf(title, sizeof title, "%s    Page # %d", "OidBrows MIB Tree", ++page);
      TextOut(printer, 40, 0, title, static_cast<int>(std::strlen(title)));
    }
    const Row& r = rows[i];
    const int x = 10 + indent * r.depth, y = line * (3 + on_page);
    // There are no table pictures for print: kinds 4 and 5 use those of the closed and the open
    // folder, 1 and 2.
    static const int bw_of_kind[6] = {0, 1, 2, 3, 1, 2};
    if (pictures) draw_picture(printer, s->print[bw_of_kind[picture_index(r.node->kind)]], x, y, pic_cx, pic_cy);
    const std::string text = std::string(r.node->rec.name, strnlen(r.node->rec.name, OIDTOOLS_NAME)) + " = " +
                             oidtools::dotted(r.node->rec.oid, static_cast<int>(std::min<DWORD>(DWORD{r.node->rec.count}, 33)));
    TextOut(printer, x + (pictures ? pic_cx + 4 : 0), y, text.c_str(), static_cast<int>(text.size()));
  }
  return TRUE;  // the caller ends the last page
}

}  // extern "C"
