// The status window's pure rules (see layout.h).
#include "layout.h"

#include "yrda.h"

namespace yrda {

BoardShape board_shape(DWORD type) {
  switch (type) {
    case YRDA_BOARD_CONCENTRATOR: return {6, 5, 3, true, false};
    case YRDA_BOARD_RING_ONLY: return {2, 1, 1, true, true};
    case YRDA_BOARD_EXPANSION8: return {8, 7, 1, false, false};
    case YRDA_BOARD_EXPANSION4: return {4, 3, 1, false, false};
    default: return {};
  }
}

int slot_x(int slot) { return 201 - 27 * (slot - 1); }

int16_t status_code(DWORD connect_state) {
  switch (connect_state) {
    case 1: return 41;
    case 2: return 43;
    case 3: return 42;
    case 4: return 40;
    default: return 0;
  }
}

namespace {
// T less the cells of the slots above the concentrator's up to s.
BYTE offset(int slot, int concentrator, DWORD total, const SlotCells& n) {
  BYTE sum = 0;
  for (int i = concentrator + 1; i <= slot && i < 256; ++i) sum = static_cast<BYTE>(sum + n.cells[i]);
  return static_cast<BYTE>(total - sum);
}
}  // namespace

BYTE port_of_cell(int k, int slot, int concentrator, DWORD total, const SlotCells& n) {
  if (slot == concentrator) return static_cast<BYTE>(k);
  return static_cast<BYTE>(k + offset(slot, concentrator, total, n));
}

BYTE cell_of_port(int p, int slot, int concentrator, DWORD total, const SlotCells& n) {
  if (slot == concentrator) return static_cast<BYTE>(p - 1);
  return static_cast<BYTE>(p - 1 - offset(slot, concentrator, total, n));
}

WORD node_class_text(DWORD node_class) { return node_class == 1 ? YRDA_TXT_STATION : YRDA_TXT_CONCENTRATOR; }

TopologyText topology_text(DWORD topology) {
  const WORD base = (topology & 1) ? YRDA_TXT_WRAPPED : (topology & 2) ? YRDA_TXT_ISOLATED : YRDA_TXT_THRU;
  const WORD twist = (topology & 8) ? YRDA_TXT_TWIST_BB : (topology & 4) ? YRDA_TXT_TWIST_AA : 0;
  return {base, twist};
}

BYTE reverse_bits(BYTE b) {
  BYTE r = 0;
  for (int i = 0; i < 8; ++i)
    if (b & (1u << i)) r = static_cast<BYTE>(r | (0x80u >> i));
  return r;
}

}  // namespace yrda
