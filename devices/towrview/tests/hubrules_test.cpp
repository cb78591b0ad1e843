// The stack window's rules: model codes, cells of ports and the ports of clicks, state codes, the
// percentage modes and the layout of the hub rows.
#include <gtest/gtest.h>

#include "hubrules.h"

namespace {

using namespace towrview;

TEST(HubRules, ModelCodesFollowThePortCountAndTheManagementHub) {
  struct Case {
    int hub, ports;
    WORD code;
  };
  for (const Case& c : {Case{1, 12, 1034}, Case{1, 13, 1035}, Case{1, 26, 1035}, Case{2, 12, 1029}, Case{5, 26, 1031}, Case{3, 0, 1029}})
    EXPECT_EQ(model_code(c.hub, c.ports), c.code) << c.hub << "/" << c.ports;
  EXPECT_STREQ(model_name(4711), "Unknown");
  EXPECT_STREQ(hub_type_text(3), "     Unknown");
}

TEST(HubRules, PortsMapToTheirCellsAndClicksBackToThePorts) {
  struct Case {
    int hub, port, ports, control, index;
  };
  for (const Case& c : {Case{1, 1, 13, 6, 1}, Case{1, 12, 13, 6, 12}, Case{1, 13, 13, 16, 1}, Case{2, 13, 26, 12, 1},
                        Case{2, 15, 26, 12, 3}, Case{2, 24, 26, 12, 12}, Case{2, 25, 26, 17, 1}, Case{2, 26, 26, 22, 1},
                        Case{5, 7, 26, 10, 7}, Case{3, 20, 22, 13, 8}}) {
    const Cell cell = cell_of(c.hub, c.port, c.ports);
    EXPECT_EQ(cell.control, c.control) << c.hub << "." << c.port;
    EXPECT_EQ(cell.index, c.index) << c.hub << "." << c.port;
    const Selection s = selection_of(cell.control, cell.index, c.ports);
    EXPECT_EQ(s.hub, c.hub) << c.hub << "." << c.port;
    EXPECT_EQ(s.port, c.port) << c.hub << "." << c.port;
  }
}

TEST(HubRules, StateCodesByStatusSubMode) {
  struct Case {
    int submode;
    LONG admin, link, segment;
    bool one_port;
    WORD code;
  };
  for (const Case& c : {Case{MARU_MODE_ADMIN, 1, 2, 1, false, 3}, Case{MARU_MODE_ADMIN, 2, 1, 2, false, 2},
                        Case{MARU_MODE_ADMIN, 0, 2, 1, false, 6}, Case{MARU_MODE_ADMIN, 5, 2, 1, true, 7},
                        Case{MARU_MODE_LINK, 1, 1, 1, false, 9}, Case{MARU_MODE_LINK, 1, 2, 1, false, 8},
                        Case{MARU_MODE_LINK, 2, 3, 1, true, 7}, Case{MARU_MODE_ADMINLINK, 1, 1, 2, false, 3},
                        Case{MARU_MODE_ADMINLINK, 2, 1, 2, false, 4}, Case{MARU_MODE_ADMINLINK, 2, 1, 1, false, 9},
                        Case{MARU_MODE_ADMINLINK, 2, 2, 1, false, 2}, Case{MARU_MODE_ADMINLINK, 3, 2, 1, false, 6}})
    EXPECT_EQ(state_code(c.submode, c.admin, c.link, c.segment, c.one_port), c.code)
        << c.submode << ":" << c.admin << "," << c.link << "," << c.segment;
}

TEST(HubRules, PercentModesAskTheirCounterAndShowTheirShare) {
  PercentMode m{};
  struct Case {
    int mode, request, counter_attr, share_attr;
    const char* label;
  };
  for (const Case& c : {Case{128, 4, 25, 27, "Errors"}, Case{134, 10, 22, 29, "OOW"}, Case{136, 12, 17, 34, "64-127"},
                        Case{140, 16, 21, 38, "1024-1518"}, Case{141, 11, 10, 11, "Load"}}) {
    ASSERT_TRUE(percent_mode(c.mode, m)) << c.mode;
    EXPECT_EQ(m.request, c.request) << c.mode;
    EXPECT_EQ(m.counter_attr, c.counter_attr) << c.mode;
    EXPECT_EQ(m.share_attr, c.share_attr) << c.mode;
    EXPECT_STREQ(mode_label(c.mode), c.label);
  }
  for (int mode : {135, 142, 144, 127, 145}) EXPECT_FALSE(percent_mode(mode, m)) << mode;
  // Shares past 29 reach into the next port's ids: the port comes from the share of the mode.
  struct Id {
    int hub, port, share;
  };
  for (const Id& c : {Id{3, 26, 38}, Id{1, 1, 11}, Id{5, 12, 30}, Id{2, 25, 27}}) {
    const int id = port_base(c.hub, c.port) + c.share;
    EXPECT_EQ(hub_of(id), c.hub) << id;
    EXPECT_EQ(share_port(id, c.share), c.port) << id;
    EXPECT_EQ(share_port(id, c.share == 38 ? 37 : c.share + 1), 0) << "another mode's share " << id;
  }
}

TEST(HubRules, RowsOfATwentyFourPortHubAndTheHubBelow) {
  int16_t l[LAYOUT_SIZE];
  initial_layout(l);
  EXPECT_EQ(window_height(l, 1), 163);
  EXPECT_EQ(window_height(l, 3), 176);
  EXPECT_EQ(window_height(l, 5), 256);
  // Hub 1 of 24 ports: its upper row at 40, the lower row 16 below, hub 2 22 below that.
  EXPECT_EQ(l[L_ROW + 1], 40);
  lower_after_upper_row(l, 1);
  EXPECT_EQ(l[L_ROW + 1], 56);
  EXPECT_EQ(l[L_NUMBER + 1], 61);
  next_hub_below(l, 1);
  EXPECT_EQ(l[L_ROW + 2], 78);
  EXPECT_EQ(l[L_ONELABEL + 2], 42 + 16 + 22);
  next_hub_below(l, 5);  // nothing below the last hub
  EXPECT_EQ(l[L_HELP], 85);
}

TEST(HubRules, TheWalkGoesUpTheBoardMap) {
  EXPECT_EQ(hubs_in(0x1F), 5);
  EXPECT_EQ(hubs_in(0x25), 2) << "bits above the fifth hub do not count";
  EXPECT_EQ(next_hub(0x15, 1), 3);
  EXPECT_EQ(next_hub(0x15, 3), 5);
  EXPECT_EQ(next_hub(0x15, 5), 0);
  EXPECT_EQ(next_hub(0x14, 1), 0) << "an absent hub has no next";
}

}  // namespace
