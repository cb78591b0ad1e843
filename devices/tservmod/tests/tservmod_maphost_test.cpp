// The terminal server's status window opened from the platform's map: MAPHOST.INI as shipped
// registers TSERVMOD for the terminal-server symbol, and opening such an object calls
// GOVAKIB_STATUS_CREATE with the object's id; the window reads snmpsim's recorded board over TAP with
// the object's community. Needs root and snmpsim.
#include "tservmod_bench.h"

namespace maphost_test {
namespace {

class MapHostTservMixed : public MapHostTserv {
 protected:
  static Board mixed() {
    Board b;
    // Port 7 reports a status the window does not know; port 16 has no status at all.
    const int status[] = {1, 2, 3, 4, 5, 5, 6, 1, 2, 3, 4, 5, 1, 2, 1};
    for (int p = 1; p <= 15; ++p) b.status[p] = status[p - 1];
    return b;
  }
  MapHostTservMixed() : MapHostTserv(mixed()) {}
};

TEST_F(MapHostTservMixed, OpeningTheBoardColoursEachPortByItsOperationalState) {
  HWND w = open();
  ASSERT_NE(w, 0) << (boxes().empty() ? "" : boxes().back());
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(GetWindow(w, GW_OWNER), main_window());
  char caption[32] = {};
  GetWindowText(w, caption, sizeof caption);
  EXPECT_STREQ(caption, "GOVAKIB Status");
  EXPECT_EQ(SendMessage(picture(w), WM_COMMAND, SLOTVIEW_CMD_GETNUMPORTS, 0), GOVAKIB_PORTS);

  struct Look {
    const char* label;
    COLORREF colour;
  };
  const std::map<int, Look> expected = {
      {1, {" UP", RGB(0, 0, 255)}},     {2, {"DWN", RGB(255, 0, 0)}}, {3, {"TST", RGB(255, 255, 0)}},
      {4, {"ABS", RGB(192, 192, 192)}}, {5, {"ACT", RGB(0, 255, 0)}}, {6, {"ACT", RGB(0, 255, 0)}},
      {7, {"IDL", RGB(0, 0, 255)}},     {12, {"ACT", RGB(0, 255, 0)}}, {15, {" UP", RGB(0, 0, 255)}},
      {16, {"IDL", RGB(0, 0, 255)}}};
  // The community reaches the agent (snmpsim answers only its recording's community).
  ASSERT_TRUE(run_real([&] { return label(w, 15) == " UP" && label(w, 12) == "ACT"; }, 6000))
      << label(w, 15) << (boxes().empty() ? " no box" : " " + boxes().back());
  run_real([] { return false; }, 300);  // port 16's request has been answered by now
  for (const auto& [port, look] : expected) {
    EXPECT_EQ(label(w, port), look.label) << port;
    EXPECT_EQ(colour(w, port), look.colour) << port;
  }
  // Port 16's error is not shown.
  EXPECT_TRUE(boxes().empty()) << boxes().back();

  shot(w, "tservmod-status");

  SendMessage(w, WM_COMMAND, GOVAKIB_C_CANCEL, 0);
  EXPECT_TRUE(run_real([&] { return !IsWindow(w); }, 100));
}

TEST_F(MapHostTserv, TheMenusOfferTheWindowsWhoseObjectsTheBoardAnswers) {
  HWND w = open();
  ASSERT_NE(w, 0) << (boxes().empty() ? "" : boxes().back());
  const std::vector<UINT> port_items = {GOVAKIB_CMD_PORT_CHAR, GOVAKIB_CMD_PORT_COUNTERS, GOVAKIB_CMD_PORT_SUMMARY,
                                        GOVAKIB_CMD_PORT_TELNET};
  // The menu check asks each object on its own: wait until every answer is in.
  ASSERT_TRUE(run_real([&] { return menu_after_click(w, 1, port_items).active == port_items; }))
      << (boxes().empty() ? "no box" : boxes().back());
  ASSERT_TRUE(run_real([&] { return !menu_after_click(w, 0, {GOVAKIB_CMD_SERVER_STATUS}).active.empty(); }));
  // A click on port 5 drops the port menu and keeps the port.
  const controls_test::MenuStates port_menu = menu_after_click(w, 5, port_items);
  EXPECT_TRUE(port_menu.shown);
  EXPECT_EQ(port_menu.active, port_items);
  EXPECT_EQ(GetWindowWord(w, GOVAKIB_WW_PORT), 5);
  // A click reported as port 0 drops the module menu.
  const controls_test::MenuStates module_menu = menu_after_click(w, 0, {GOVAKIB_CMD_SERVER_STATUS, GOVAKIB_CMD_SYSTEM_GROUP});
  EXPECT_TRUE(module_menu.shown);
  EXPECT_EQ(module_menu.active, (std::vector<UINT>{GOVAKIB_CMD_SERVER_STATUS, GOVAKIB_CMD_SYSTEM_GROUP}));
  EXPECT_EQ(GetWindowWord(w, GOVAKIB_WW_PORT), 5);
  EXPECT_TRUE(boxes().empty()) << boxes().back();
}

TEST_F(MapHostTserv, SystemGroupOpensAnOwnerlessWindowHelpAsksItsTopic) {
  HWND w = open();
  ASSERT_NE(w, 0) << (boxes().empty() ? "" : boxes().back());
  SendMessage(w, WM_COMMAND, GOVAKIB_CMD_SYSTEM_GROUP, 0);
  HWND group = FindWindow("snmpgrpstatus", nullptr);
  ASSERT_NE(group, 0) << (boxes().empty() ? "" : boxes().back());
  EXPECT_TRUE(IsWindowVisible(group));
  EXPECT_EQ(GetWindow(group, GW_OWNER), 0);
  // Help asks for the window's topic; closing the window ends its help.
  WritePrivateProfileString("OpenView", "HelpDir", "C:\\OV\\HELP", "C:\\OV\\OVWIN.INI");
  win::interaction_records_clear();
  SendMessage(w, WM_COMMAND, GOVAKIB_C_HELP, 0);
  ASSERT_FALSE(win::help_records().empty());
  EXPECT_NE(win::help_records().front().file.find("quorvel"), std::string::npos) << win::help_records().front().file;
  auto asked = [](UINT command) {
    std::vector<DWORD> data;
    for (const auto& r : win::help_records())
      if (r.command == command) data.push_back(r.data);
    return data;
  };
  EXPECT_EQ(asked(HELP_CONTEXT), std::vector<DWORD>{GOVAKIB_STATUS_HELP_TOPIC});
  // The System Group window lives on after the status window closes.
  SendMessage(w, WM_COMMAND, GOVAKIB_C_CANCEL, 0);
  EXPECT_TRUE(run_real([&] { return !IsWindow(w); }, 100));
  EXPECT_EQ(asked(HELP_QUIT).size(), 1u);
  EXPECT_TRUE(IsWindow(group));
  DestroyWindow(group);
}

TEST_F(MapHostTserv, WithoutALocalHeapTheModuleRefusesToLoad) {
  win::module_heap_override("TSERVMOD", 0);
  double_click_row(1);
  win::module_heap_override("TSERVMOD", -1);
  EXPECT_EQ(FindWindow(GOVAKIB_STATUS_CLASS, nullptr), 0);
  const std::vector<std::string> shown = boxes();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), "Internal Error -- no local heap.");
}

class MapHostTservNoTelnet : public MapHostTserv {
 protected:
  static Board board() {
    Board b = full_board();
    b.telnet = false;
    return b;
  }
  MapHostTservNoTelnet() : MapHostTserv(board()) {}
};

TEST_F(MapHostTservNoTelnet, ABoardWithoutTelnetObjectsLeavesTheirItemGrayed) {
  HWND w = open();
  ASSERT_NE(w, 0) << (boxes().empty() ? "" : boxes().back());
  ASSERT_TRUE(port_item_enabled(w, GOVAKIB_CMD_PORT_CHAR)) << (boxes().empty() ? "no box" : boxes().back());
  run_real([] { return false; }, 300);
  const controls_test::MenuStates states = menu_after_click(
      w, 3, {GOVAKIB_CMD_PORT_CHAR, GOVAKIB_CMD_PORT_COUNTERS, GOVAKIB_CMD_PORT_SUMMARY, GOVAKIB_CMD_PORT_TELNET});
  EXPECT_EQ(states.active, (std::vector<UINT>{GOVAKIB_CMD_PORT_CHAR, GOVAKIB_CMD_PORT_COUNTERS, GOVAKIB_CMD_PORT_SUMMARY}));
  EXPECT_EQ(states.grayed, (std::vector<UINT>{GOVAKIB_CMD_PORT_TELNET}));
  EXPECT_TRUE(boxes().empty()) << boxes().back();
}

class MapHostTservSilent : public MapHostTserv {
 protected:
  // An address in the agent's namespace where nothing answers.
  MapHostTservSilent() : MapHostTserv(full_board(), {10, 79, 0, 9}) {}
};

TEST_F(MapHostTservSilent, ADeviceThatDoesNotAnswerGivesOneReceptionBoxAndIdlePorts) {
  HWND w = open();
  ASSERT_NE(w, 0) << (boxes().empty() ? "" : boxes().back());
  ASSERT_TRUE(run_real([&] { return !boxes().empty(); }, 20000)) << "no box";
  EXPECT_EQ(boxes(), std::vector<std::string>{"Reception Failure."});
  for (int p = 1; p <= GOVAKIB_PORTS; ++p) {
    EXPECT_EQ(label(w, p), "IDL") << p;
    EXPECT_EQ(colour(w, p), RGB(0, 0, 255)) << p;
  }
  const controls_test::MenuStates states = menu_after_click(w, 2, {GOVAKIB_CMD_PORT_CHAR, GOVAKIB_CMD_PORT_TELNET});
  EXPECT_EQ(states.grayed, (std::vector<UINT>{GOVAKIB_CMD_PORT_CHAR, GOVAKIB_CMD_PORT_TELNET}));
}

}  // namespace
}  // namespace maphost_test
