// The pure rules of the status window: board types and their cells, the slot positions, the port
// status codes and the mapping between a board's cells and the station management's port indices.
#pragma once

#include <cstdint>

#include <windows.h>

namespace yrda {

struct BoardShape {
  int cells = 0;        // 0: the type gets no board control
  int bottom = 0;       // the bottom cell (0-based)
  int first_switched = 1;  // the first cell the all-ports commands switch (1-based)
  bool concentrator = false;
  bool ring_only = false;
};
BoardShape board_shape(DWORD type);

// x of a slot's board control in the chassis front (slot 1 rightmost), for slots 1 to 8.
int slot_x(int slot);

// The board control's status code of snmpFddiPORTConnectState.
int16_t status_code(DWORD connect_state);

// Cell counts of the slots' board controls, index = slot (0 unused); 0 for a slot without control.
struct SlotCells {
  int cells[256] = {};
};

// Cell k (1-based) of the board in slot s to its SMT port index, with T the port total and c the
// concentrator slot; computed in 8 bits.
BYTE port_of_cell(int k, int slot, int concentrator, DWORD total, const SlotCells& n);
// SMT port index p reported for slot s to the board control's cell index (0-based), in 8 bits.
BYTE cell_of_port(int p, int slot, int concentrator, DWORD total, const SlotCells& n);

// Port requests: id slot x 1024 + port x 32 + 19, attributes + 1 (connect state) and + 2 (link errors).
inline int16_t port_request(int slot, int port) { return static_cast<int16_t>(slot * 1024 + port * 32 + 19); }
struct PortAttr {
  int slot, port, k;
};
inline PortAttr port_attr(WORD w) {
  const int slot = w >> 10;
  const int port = (w - slot * 1024) / 32;
  return {slot, port, (w - slot * 1024) % 32};
}

// Station list rows: the string ids of a node class and of a topology (twist 0: none), and one byte
// with its bits in the other order (canonical and MAC bit order of an FDDI address).
WORD node_class_text(DWORD node_class);
struct TopologyText {
  WORD base, twist;
};
TopologyText topology_text(DWORD topology);
BYTE reverse_bits(BYTE b);

}  // namespace yrda
