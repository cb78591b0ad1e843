// The module's rules: board shapes, slot positions, port status codes, the mapping between cells and
// SMT port indices in both directions, and the station list's node texts and address bit order.
#include <gtest/gtest.h>

#include "layout.h"
#include "yrda.h"

namespace {

using namespace yrda;

TEST(YrdaLayout, BoardShapes) {
  struct Case {
    DWORD type;
    int cells, bottom, first;
    bool concentrator, ring_only;
  };
  for (const Case& c : {Case{34, 6, 5, 3, true, false}, Case{35, 2, 1, 1, true, true}, Case{42, 8, 7, 1, false, false},
                        Case{43, 4, 3, 1, false, false}, Case{0, 0, 0, 1, false, false}, Case{36, 0, 0, 1, false, false},
                        Case{0x10022, 0, 0, 1, false, false}}) {
    const BoardShape s = board_shape(c.type);
    EXPECT_EQ(s.cells, c.cells) << c.type;
    EXPECT_EQ(s.bottom, c.bottom) << c.type;
    EXPECT_EQ(s.first_switched, c.first) << c.type;
    EXPECT_EQ(s.concentrator, c.concentrator) << c.type;
    EXPECT_EQ(s.ring_only, c.ring_only) << c.type;
  }
}

TEST(YrdaLayout, SlotsStandRightToLeft) {
  const int xs[] = {201, 174, 147, 120, 93, 66, 39, 12};
  for (int slot = 1; slot <= 8; ++slot) EXPECT_EQ(slot_x(slot), xs[slot - 1]) << slot;
}

TEST(YrdaLayout, ConnectStatesToStatusCodes) {
  const int16_t codes[] = {0, 41, 43, 42, 40, 0, 0};
  for (DWORD state = 0; state < 7; ++state) EXPECT_EQ(status_code(state), codes[state]) << state;
  EXPECT_EQ(status_code(0xFFFFFFFF), 0);
}

// A concentrator board in slot 3, an 8-port board in slot 4 and a 4-port board in slot 5, 16 masters.
TEST(YrdaLayout, CellsAndPortsMapBothWays) {
  SlotCells n;
  n.cells[3] = 6;
  n.cells[4] = 8;
  n.cells[5] = 4;
  struct Case {
    int slot, first_port, cells;
  };
  for (const Case& c : {Case{3, 1, 6}, Case{4, 11, 8}, Case{5, 7, 4}})
    for (int k = 1; k <= c.cells; ++k) {
      EXPECT_EQ(port_of_cell(k, c.slot, 3, 18, n), c.first_port + k - 1) << c.slot << "/" << k;
      EXPECT_EQ(cell_of_port(c.first_port + k - 1, c.slot, 3, 18, n), k - 1) << c.slot << "/" << k;
    }
  EXPECT_EQ(cell_of_port(12, 4, 3, 18, n), 1);
  // Eight-bit arithmetic: a port below the board's range wraps rather than going negative.
  EXPECT_EQ(cell_of_port(10, 4, 3, 18, n), 255);
}

TEST(YrdaLayout, PortRequestIdsCarrySlotPortAndAttribute) {
  struct Case {
    int slot, port, k;
  };
  for (const Case& c : {Case{3, 1, 1}, Case{4, 18, 2}, Case{8, 31, 19}, Case{1, 0, 1}}) {
    const WORD id = static_cast<WORD>(c.slot * 1024 + c.port * 32 + c.k);
    const PortAttr a = port_attr(id);
    EXPECT_EQ(a.slot, c.slot);
    EXPECT_EQ(a.port, c.port);
    EXPECT_EQ(a.k, c.k);
  }
  EXPECT_EQ(port_request(4, 12), 4 * 1024 + 12 * 32 + 19);
}

TEST(YrdaStations, NodeClassAndTopologyTexts) {
  EXPECT_EQ(node_class_text(1), YRDA_TXT_STATION);
  for (DWORD other : {0ul, 2ul, 0xFFFFFFFFul}) EXPECT_EQ(node_class_text(other), YRDA_TXT_CONCENTRATOR) << other;
  struct Case {
    DWORD topology;
    WORD base, twist;
  };
  for (const Case& c : {Case{0, YRDA_TXT_THRU, 0}, Case{1, YRDA_TXT_WRAPPED, 0}, Case{2, YRDA_TXT_ISOLATED, 0},
                        Case{3, YRDA_TXT_WRAPPED, 0}, Case{5, YRDA_TXT_WRAPPED, YRDA_TXT_TWIST_AA},
                        Case{12, YRDA_TXT_THRU, YRDA_TXT_TWIST_BB}, Case{10, YRDA_TXT_ISOLATED, YRDA_TXT_TWIST_BB},
                        Case{0xF0, YRDA_TXT_THRU, 0}}) {
    const TopologyText t = topology_text(c.topology);
    EXPECT_EQ(t.base, c.base) << c.topology;
    EXPECT_EQ(t.twist, c.twist) << c.topology;
  }
}

TEST(YrdaStations, BytesReverseTheirBits) {
  struct Case {
    BYTE in, out;
  };
  for (const Case& c : {Case{0x00, 0x00}, Case{0xF8, 0x1F}, Case{0x12, 0x48}, Case{0x34, 0x2C}, Case{0x56, 0x6A}, Case{0x01, 0x80},
                        Case{0xFF, 0xFF}}) {
    EXPECT_EQ(reverse_bits(c.in), c.out) << int(c.in);
    EXPECT_EQ(reverse_bits(c.out), c.in) << int(c.out);
  }
}

}  // namespace
