// The window-free rules: cells and clicks of every port, request ids, mode lookup and state codes.
#include <gtest/gtest.h>

#include "rules.h"

namespace oska24 {
namespace {

TEST(Oska24Rules, EveryPortHasOneCellAndAClickThereReportsIt) {
  struct Case {
    int port;
    WORD control;
    int index;
  };
  for (const Case& c : {Case{1, OSKA24_C_ROW1, 1}, Case{12, OSKA24_C_ROW1, 12}, Case{13, OSKA24_C_ROW2, 1},
                        Case{24, OSKA24_C_ROW2, 12}, Case{25, OSKA24_C_NUXA1, 1}, Case{26, OSKA24_C_NUXA2, 1}}) {
    EXPECT_EQ(cell_of(c.port).control, c.control) << c.port;
    EXPECT_EQ(cell_of(c.port).index, c.index) << c.port;
  }
  for (int p = 1; p <= PORTS; ++p) EXPECT_EQ(port_of(cell_of(p).control, cell_of(p).index), p) << p;
}

TEST(Oska24Rules, RequestIdsNameTheirPortAndSlot) {
  for (int p : {1, 12, 25, 26})
    for (int k : {STATE_REQUEST, ADMIN_ATTR, LOAD_ATTR, 51}) {
      EXPECT_EQ(port_of_id(port_base(p) + k), p);
      EXPECT_EQ(slot_of_id(port_base(p) + k), k);
    }
}

TEST(Oska24Rules, ValuesShowOnlyInTheirOwnMode) {
  EXPECT_EQ(mode_showing(ADMIN_ATTR), OSKA24_MODE_ADMIN);
  EXPECT_EQ(mode_showing(LINK_ATTR), OSKA24_MODE_LINK);
  EXPECT_EQ(mode_showing(STATE_ATTR), OSKA24_MODE_ADMINLINK);
  EXPECT_EQ(mode_showing(LOAD_ATTR), OSKA24_MODE_LOAD);
  EXPECT_EQ(mode_showing(32), OSKA24_MODE_COLLISIONS);
  EXPECT_EQ(mode_showing(51), 722);
  // Counters, packets and the state slots' own request ids show nowhere.
  for (int k : {SEG_ATTR, BYTES_ATTR, PACKETS_ATTR, 10, 30, STATE_REQUEST, 52}) EXPECT_EQ(mode_showing(k), 0) << k;
  // Every percentage mode's share slot maps back to its mode, and no two modes share a request slot.
  for (const Mode& m : MODES) {
    if (!m.counter) continue;
    EXPECT_EQ(mode_showing(m.c), m.command) << m.label;
    for (const Mode& o : MODES)
      if (&o != &m) {
        EXPECT_NE(o.k, m.k) << m.label << " " << o.label;
      }
  }
  EXPECT_EQ(mode_of(3111), nullptr);
  EXPECT_STREQ(mode_of(704)->label, "OOW");
}

TEST(Oska24Rules, StateCodesAndModelNames) {
  EXPECT_EQ(admin_code(1), 3);
  EXPECT_EQ(admin_code(2), 2);
  EXPECT_EQ(admin_code(0), 6);
  EXPECT_EQ(link_code(1), 9);
  EXPECT_EQ(link_code(2), 2);
  EXPECT_EQ(link_code(7), 6);
  EXPECT_STREQ(model_name(OSKA24_MODEL_22), "OSKA-22");
  EXPECT_STREQ(model_name(OSKA24_MODEL_24), "OSKA-24");
  EXPECT_STREQ(model_name(0), "OSKA-24");
  EXPECT_TRUE(has_second_row(OSKA24_MODEL_24));
  EXPECT_FALSE(has_second_row(OSKA24_MODEL_22));
}

}  // namespace
}  // namespace oska24
