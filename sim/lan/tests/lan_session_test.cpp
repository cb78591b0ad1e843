// The simulated LAN in a session, as the README's run command uses it: SIMLAN puts the demo LAN's
// agents on the segment and starts MAPHOST on the demo map; the whole road runs (the stack under
// APPHOST, SNMPIF's pings and traps) on a hand-driven clock until every device answers its ping and
// every cold-start trap is listed.
#include <gtest/gtest.h>

#include <string>

#include <windows.h>
#include <win16/input.h>
#include <win16/session.h>

#include "lan_steps.h"
#include "test_support.h"

namespace {

constexpr int MAPHOST_LIST = 201, MAPHOST_EVENTS = 203;

using lan_test::item;
using lan_test::step;

TEST(SimulatedLanSession, MapHostSeesEveryDemoDeviceAnswerAndItsColdStartTrap) {
  win::test::TempDir root;
  ASSERT_TRUE(win::session_root_add_layout(root.path(), "demo"));
  ASSERT_TRUE(lan_test::start_session(root.path()));
  bool ended = false;
  ASSERT_GE(win::session_start_program("SIMLAN", "C:\\SIM\\DEMO.LAN MAPHOST", SW_SHOWNORMAL, nullptr, nullptr,
                                       [&](int) { ended = true; }),
            32);
  HWND map = 0;
  for (int i = 0; i < 3000 && !(map = FindWindow("MapHost", nullptr)); ++i) step();
  ASSERT_TRUE(map) << "MAPHOST did not come up";
  const HWND list = GetDlgItem(map, MAPHOST_LIST), events = GetDlgItem(map, MAPHOST_EVENTS);
  const int devices = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  ASSERT_EQ(devices, 13) << "the demo map";
  auto all_normal = [&] {
    for (int i = 0; i < devices; ++i)
      if (item(list, i).find("\tNormal") == std::string::npos) return false;
    return true;
  };
  // Each device's first answer and its cold-start trap are both listed.
  auto count_events = [&](const std::string& text) {
    int n = 0;
    for (const std::string& line : lan_test::items(events)) n += line.find(text) != std::string::npos;
    return n;
  };
  // Simulated seconds: the first ping round takes a quarter second a device, traps leave after three.
  for (int i = 0; i < 2000 && !(all_normal() && count_events(": cold start") >= devices); ++i) step();
  for (int i = 0; i < devices; ++i) EXPECT_NE(item(list, i).find("\tNormal"), std::string::npos) << item(list, i);
  EXPECT_EQ(count_events(": cold start"), devices);
  EXPECT_EQ(count_events(": state Normal"), devices);
  EXPECT_EQ(count_events("ops-host 192.168.1.2: cold start"), 1);
  EXPECT_EQ(count_events("ops-host 192.168.1.2: state Normal"), 1);
  EXPECT_EQ(SendMessage(events, LB_GETCOUNT, 0, 0), 2 * devices) << "nothing else";

  SendMessage(map, WM_CLOSE, 0, 0);
  for (int i = 0; i < 500 && !ended; ++i) step();
  EXPECT_TRUE(ended) << "SIMLAN ends with the program it started";
  win::session_end();
}

}  // namespace
