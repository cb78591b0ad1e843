// XFERAPP's frame: start-up and registration with the platform window, its answers to the platform's
// messages, the device list built from the map, and the end.
#include "program_fixture.h"

namespace {

using namespace xferapp_test;

std::vector<std::string> boxes() { return net_test::boxes(); }

ovmap::ObjectFields object(const std::string& name, std::array<uint8_t, 4> ip, std::array<uint8_t, 6> mac,
                           ovmap::CommState state = ovmap::CommState::Normal) {
  ovmap::ObjectFields f;
  f.name = name;
  f.community = "public";
  f.ip = ip;
  f.mac = mac;
  f.addresses_valid = true;
  f.state = state;
  return f;
}

TEST_F(ProgramTest, RegistersItsSymbolTypesAndMenuItemsThenAnswersAndEnds) {
  ASSERT_TRUE(start_and_wait(command_line()));
  ASSERT_FALSE(ended());
  const HWND c = comm();
  ASSERT_NE(c, 0);
  std::vector<UINT> order;
  for (const auto& m : platform().got) {
    order.push_back(m.msg);
    EXPECT_EQ(m.wp, c);  // every message carries the command window
  }
  const std::vector<UINT> expected = {OV_MSG_REGISTERAPP,  OV_MSG_REGSYMBOLTYPE, OV_MSG_REGSYMBOLTYPE,
                                      OV_MSG_REGSYMBOLTYPE, OV_MSG_ADDMENUITEM,  OV_MSG_ADDMENUITEM,
                                      OV_MSG_ADDMENUITEM,  OV_MSG_ADDMENUITEM,  OV_MSG_ADDMENUITEM,
                                      OV_MSG_ADDMENUITEM,  OV_MSG_INITCOMPLETE};
  EXPECT_EQ(order, expected);
  const auto reg = of(OV_MSG_REGISTERAPP);
  EXPECT_NE(LOWORD(reg[0].lp), 0);
  EXPECT_EQ(HIWORD(reg[0].lp), 4321);
  const auto symbols = of(OV_MSG_REGSYMBOLTYPE);
  EXPECT_EQ(HIWORD(symbols[0].lp), 8986);
  EXPECT_EQ(HIWORD(symbols[1].lp), 8985);
  EXPECT_EQ(HIWORD(symbols[2].lp), 9109);
  const auto items = of(OV_MSG_ADDMENUITEM);
  const WORD item_symbols[] = {8986, 8986, 8985, 8985, 9109, 9109};
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(LOWORD(items[i].lp), item_symbols[i]) << i;
    EXPECT_EQ(items[i].position, -4);
    EXPECT_EQ(items[i].kind, 3);
    EXPECT_EQ(items[i].command, i % 2 ? 34 : 33);
    EXPECT_EQ(items[i].text, i % 2 ? "Download" : "UpLoad");
    EXPECT_EQ(items[i].flags, 0) << "the upload and download windows are built";
  }
  EXPECT_EQ(of(OV_MSG_INITCOMPLETE)[0].lp, 0);
  EXPECT_TRUE(boxes().empty());

  // The description: a shared block of 256 bytes that the platform frees.
  const HGLOBAL d = static_cast<HGLOBAL>(SendMessage(c, OV_MSG_DESCRIBE, 0, 0));
  ASSERT_NE(d, 0);
  EXPECT_EQ(GlobalSize(d), 256u);
  const char* text = static_cast<const char*>(GlobalLock(d));
  EXPECT_STREQ(text, "Quorvel/Windows 2.06.00 - Upload Download");
  GlobalUnlock(d);
  GlobalFree(d);
  EXPECT_EQ(SendMessage(c, OV_MSG_QUERY, 0, 0), 1);

  EXPECT_EQ(SendMessage(c, OV_MSG_SHUTDOWN, 0, 0), 0);
  EXPECT_EQ(of(OV_MSG_UNREGISTERAPP).size(), 1u);
  EXPECT_FALSE(ended());
  SendMessage(c, WM_CLOSE, 0, 0);  // the platform destroys the window
  ASSERT_TRUE(run_until([&] { return ended(); }));
  EXPECT_EQ(*exit_code, 0);
}

TEST_F(ProgramTest, AFailedStartUpTellsThePlatformAndEndsWithOne) {
  struct Case {
    const char* what;
    std::string cmdline;
    LRESULT register_answer;
    bool registers;
  } cases[] = {
      {"the platform refuses", command_line(), 212, true},
      {"not a window", command_line(7, 0x7777), 0, false},
      {"no numbers", "C:\\OV\\BIN\\XFERAPP.EXE", 0, false},
  };
  for (const Case& c : cases) {
    platform() = Platform{};
    platform().answers[OV_MSG_REGISTERAPP] = c.register_answer;
    win::msgbox_clear();
    start(c.cmdline);
    ASSERT_TRUE(run_until([&] { return ended(); })) << c.what;
    EXPECT_EQ(*exit_code, 1) << c.what;
    EXPECT_EQ(of(OV_MSG_REGISTERAPP).size(), c.registers ? 1u : 0u) << c.what;
    if (c.registers) {
      ASSERT_EQ(of(OV_MSG_INITCOMPLETE).size(), 1u) << c.what;
      EXPECT_EQ(of(OV_MSG_INITCOMPLETE)[0].lp, OV_ERR_INIT);
    }
    EXPECT_TRUE(of(OV_MSG_REGSYMBOLTYPE).empty()) << c.what;
    EXPECT_EQ(boxes(), std::vector<std::string>{
                           "Note|The application could not complete its start-up with the platform."})
        << c.what;
    EXPECT_EQ(comm(), 0) << c.what;
  }
  EXPECT_NE(event_log().find("XFERAPP [OVInitComplete]"), std::string::npos);
}

TEST_F(ProgramTest, RefusedRegistrationsAreReportedAndTheProgramGoesOn) {
  platform().symbol_answers[8985] = OV_ERR_NOTWINDOW;
  platform().answers[OV_MSG_ADDMENUITEM] = OV_ERR_NOTWINDOW;
  ASSERT_TRUE(start_and_wait(command_line()));
  ASSERT_TRUE(wait_boxes(2));
  const auto b = boxes();
  ASSERT_EQ(b.size(), 2u);
  // One box for the symbol type, one for all six menu items.
  EXPECT_EQ(b[0].rfind("The platform window is not a window.|OVErrBox: Error Registering Symbol... [xferapp.cpp, line ", 0),
            0u)
      << b[0];
  EXPECT_EQ(b[1].rfind("The platform window is not a window.|OVErrBox: Error Adding Menu Items... [xferapp.cpp, line ", 0),
            0u)
      << b[1];
  EXPECT_EQ(of(OV_MSG_ADDMENUITEM).size(), 6u);
  EXPECT_EQ(of(OV_MSG_INITCOMPLETE)[0].lp, 0);
  EXPECT_FALSE(ended());
  const std::string log = event_log();
  EXPECT_NE(log.find("severity 3 XFERAPP [Error Registering Symbol...] The platform window is not a window."),
            std::string::npos)
      << log;
}

TEST_F(ProgramTest, RebuildReportsAnAddressTwoMapObjectsClaim) {
  const std::array<uint8_t, 6> mac_a{2, 0, 0, 0, 0, 0xA}, mac_b{2, 0, 0, 0, 0, 0xB};
  put_object(1, 8986, object("hub-north", {10, 1, 2, 3}, mac_a));
  put_object(2, 9109, object("ring-east", {10, 1, 2, 3}, mac_a));     // same device again
  put_object(3, 8985, object("chassis-west", {10, 1, 2, 3}, mac_b));  // same address, another kind: left out quietly
  put_object(4, 8996, object("node", {10, 1, 2, 3}, mac_a));           // not a device of the program
  put_object(5, 1056, object("old-chassis", {10, 1, 2, 9}, mac_a));    // counts as 8985: claims the MAC only
  put_object(6, 9109, object("ring-south", {10, 1, 2, 9}, mac_a));     // ... and this one its address too
  ASSERT_TRUE(start_and_wait(command_line()));
  EXPECT_EQ(SendMessage(comm(), OV_MSG_REBUILD, 0, 0), 0);
  const std::vector<std::string> expected = {
      "Building Device List|device: ring-east\ruses IP Address 10.1.2.3.\rThis address is already used\r in this map "
      "for device: hub-north.",
      "Building Device List|device: ring-south\ruses IP Address 10.1.2.9.\rThis address is already used\r in this map "
      "for device: old-chassis.",
  };
  EXPECT_EQ(boxes(), expected);
  const std::string log = event_log();
  EXPECT_NE(log.find("severity 3 OVPEVA [Building Device List] device: ring-east uses IP Address 10.1.2.3."),
            std::string::npos)
      << log;
  // A second rebuild starts from an empty list: the same reports again, nothing more.
  win::msgbox_clear();
  SendMessage(comm(), OV_MSG_REBUILD, 0, 0);
  EXPECT_EQ(boxes(), expected);
}

TEST_F(ProgramTest, MenuCommandsNeedADeviceInCommunication) {
  put_object(1, 8986, object("hub-north", {10, 1, 2, 3}, {2, 0, 0, 0, 0, 1}, ovmap::CommState::NotEstablished));
  put_object(2, 8986, object("hub-south", {10, 1, 2, 4}, {2, 0, 0, 0, 0, 2}, ovmap::CommState::Unreachable));
  put_object(3, 1056, object("old-chassis", {10, 1, 2, 5}, {2, 0, 0, 0, 0, 3}, ovmap::CommState::NotEstablished));
  ASSERT_TRUE(start_and_wait(command_line()));
  const std::string not_yet = "CommWindProc|Communication with this device has not been established yet.";
  struct Case {
    WORD object, symbol, command;
  } cases[] = {{1, 8986, XFERAPP_CMD_UPLOAD}, {2, 8986, XFERAPP_CMD_DOWNLOAD}, {3, 8985, XFERAPP_CMD_UPLOAD},
               {9, 8986, XFERAPP_CMD_UPLOAD}};
  for (const Case& c : cases) {
    win::msgbox_clear();
    platform().selected_object = c.object;
    platform().selected_symbol = c.symbol;
    EXPECT_EQ(SendMessage(comm(), OV_MSG_MENUCOMMAND, c.command, 0), 0);
    ASSERT_TRUE(wait_boxes(1)) << c.object;
    EXPECT_EQ(boxes(), std::vector<std::string>{not_yet}) << c.object;
  }
  // Another command id is not the program's: nothing is asked.
  const size_t asked = of(OV_MSG_GETSELECTION).size();
  win::msgbox_clear();
  EXPECT_EQ(SendMessage(comm(), OV_MSG_MENUCOMMAND, 35, 0), 0);
  EXPECT_EQ(of(OV_MSG_GETSELECTION).size(), asked);
  // No selection: the platform's answer is reported.
  platform().answers[OV_MSG_GETSELECTION] = OV_ERR_NOSELECTION;
  SendMessage(comm(), OV_MSG_MENUCOMMAND, XFERAPP_CMD_UPLOAD, 0);
  ASSERT_TRUE(wait_boxes(1));
  EXPECT_EQ(boxes()[0].rfind("No object of the map is selected.|OVErrBox: Getting the Selection...", 0), 0u) << boxes()[0];
}

}  // namespace

namespace {

TEST_F(ProgramTest, AMapThatCannotBeOpenedIsReported) {
  put_object(1, 8986, object("hub-north", {10, 1, 2, 3}, {2, 0, 0, 0, 0, 1}));
  ASSERT_TRUE(start_and_wait(command_line()));
  WritePrivateProfileString("OpenView", "DefaultDataPath", "C:\\NOWHERE\\AT\\ALL", "C:\\OV\\OVWIN.INI");
  SendMessage(comm(), OV_MSG_REBUILD, 0, 0);
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].rfind("The map database cannot be opened.|OVErrBox: Building Device List [xferapp.cpp, line ", 0),
            0u)
      << boxes()[0];
  // A device whose record cannot be read is not taken as in communication.
  win::msgbox_clear();
  platform().selected_object = 1;
  platform().selected_symbol = 8986;
  SendMessage(comm(), OV_MSG_MENUCOMMAND, XFERAPP_CMD_UPLOAD, 0);
  ASSERT_TRUE(wait_boxes(1));
  EXPECT_EQ(boxes(), std::vector<std::string>{"CommWindProc|Communication with this device has not been established yet."});
}

}  // namespace
