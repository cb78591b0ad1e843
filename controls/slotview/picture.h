// What the two halves of the board/port picture share: its window words, the board record and the
// port table in the library's local heap, and the layout of the cells.
#pragma once

#include <string>

#include "slotview.h"

namespace slotview {

// Window words, in this order.
enum Word : int {
  W_BOARD = 0,
  W_PORTS = 2,
  W_FONT = 4,
  W_HEADER = 6,
  W_CELL_HEIGHT = 8,
  W_CELL_WIDTH = 10,
  W_VISIBLE = 12,
  W_CAPTURED = 14,
  W_ROW = 16,
  W_BOARDCELL = 18,
  W_BOARD_INVERTED = 20,
  W_MODE = 22,
  W_FLASHING = 24,
  W_FAREND = 26,
  W_NOHEADER = 28,
  W_CELLSIZE = 30,
};
inline int16_t get(HWND h, Word w) { return static_cast<int16_t>(GetWindowWord(h, w)); }
inline void put(HWND h, Word w, int v) { SetWindowWord(h, w, static_cast<WORD>(v)); }

#pragma pack(push, 2)
struct BoardRecord {
  WORD number;
  DWORD type;  // type code low, table high
  WORD ports;
  char label[8];
};
struct PortRecord {
  COLORREF back;
  COLORREF text;
  WORD state;
  int16_t value;
  WORD inverted;
  char label[4];
};
struct PortTable {
  WORD scrolling;
  WORD first;
  WORD last;
  PortRecord port[1];
};
#pragma pack(pop)
static_assert(sizeof(BoardRecord) == 16);
static_assert(sizeof(PortRecord) == 18);
inline UINT port_table_bytes(int ports) { return 6u + 18u * static_cast<UINT>(ports); }

// A local block locked for the life of the object.
template <typename T>
class Locked {
 public:
  explicit Locked(HLOCAL h) : m_h(h), m_p(h ? static_cast<T*>(LocalLock(h)) : nullptr) {}
  ~Locked() {
    if (m_p) LocalUnlock(m_h);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  T* operator->() const { return m_p; }
  T& operator*() const { return *m_p; }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  HLOCAL m_h;
  T* m_p;
};
using Board = Locked<BoardRecord>;
using Ports = Locked<PortTable>;
inline HLOCAL board_of(HWND h) { return static_cast<HLOCAL>(GetWindowWord(h, W_BOARD)); }
inline HLOCAL ports_of(HWND h) { return static_cast<HLOCAL>(GetWindowWord(h, W_PORTS)); }

// The failures a user sees.
void alloc_failed(HWND h);
void lock_failed(HWND h);

// ---- drawing.cpp ----
// Sizes the empty control after RESET, and the strip after a new port table.
void size_empty(HWND h);
void size_strip(HWND h, const BoardRecord& board, PortTable& ports);
// A cell's rectangle in client coordinates; empty when the cell is not shown.
RECT cell_rect(HWND h, const BoardRecord& board, const PortTable& ports, int cell);
// Inverts a cell on the screen (for the mouse, for flashing and for SLOTVIEW_CMD_INVERTPORT); false when
// the cell is not shown.
bool invert_cell(HWND h, int cell);
void paint(HWND h);
void mouse(HWND h, UINT msg, POINT at);
void invalidate_cell(HWND h, int port);

// ---- commands.cpp ----
// The label text of a percent display code.
std::string percent_text(int16_t code);
int16_t percent_code(WORD hundredths);

}  // namespace slotview
