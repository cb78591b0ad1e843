// The spanning-tree window against a recorded bridge in snmpsim: it fills as snmpget reads the
// recording, OK and Set write what the user entered and the agent then serves it, the entry checks
// keep refused values from the agent, and a bridge without the maker's protocol object shows "802.1".
#include <filesystem>

#include <win16/input.h>

#include "peer_bench.h"
#include "spanview.h"

namespace {

using namespace spanview_test;

// The parameter is the number of ports and is read by the TEST_P tests alone. The helpers take the
// count as an argument, so fixtures derived from this one can use them without a parameter.
class SpTreePeer : public BridgeBench, public ::testing::WithParamInterface<int> {
 protected:
  // Needs the caller window's reference to be complete, so serve() has to succeed first. Returns 0
  // if the window was not made; otherwise the window is also noted in windows.
  HWND open(int ports, int labels = 2) {
    HWND w = proc<decltype(&SPANVIEWSPTREECREATE)>("SPANVIEW", "SPANVIEWSPTREECREATE")(
        caller, 0, 10, 10, LINUX_IP4, static_cast<int16_t>(ports), static_cast<int16_t>(labels), 1);
    if (w) {
      windows.push_back(w);
      ShowWindow(w, SW_SHOW);
    }
    return w;
  }
  // Until every field the requests fill has its value.
  bool filled(HWND w, int ports) {
    // The replies come in separately, so one filled field does not mean the others are there. The
    // conditions cover the topology texts, the port detail, the whole port list, the protocol
    // control, which is missing until its request is answered or given up, and the bridge times.
    return run_until(
        [&] {
          return text(w, SPT_TOPO_LAST) != "" && text(w, SPT_PORT_DESIGPORT) != "" &&
                 SendDlgItemMessage(w, SPT_PORT_LIST, LB_GETCOUNT, 0, 0) == ports && GetDlgItem(w, SPT_PROTO_8021) &&
                 text(w, SPT_FWD) != "";
        },
        60000);
  }
  // Serves a bridge of `ports` ports and opens its window once everything has come in.
  HWND opened(const Bridge& b) {
    // A return of 0 stands for a failed serve, a failed open or a wait that ran out, so a test
    // needs to check just the handle.
    if (!serve(b)) return 0;
    HWND w = open(b.ports);
    return w && filled(w, b.ports) ? w : 0;
  }
  static void choose_port(HWND w, int index) {
    // LB_SETCURSEL moves the selection without notifying the parent, so the LBN_SELCHANGE a click
    // would cause is sent by hand. The index counts from 0: port 3 is index 2.
    SendDlgItemMessage(w, SPT_PORT_LIST, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessage(w, WM_COMMAND, SPT_PORT_LIST, MAKELPARAM(GetDlgItem(w, SPT_PORT_LIST), LBN_SELCHANGE));
  }
  static std::string line(HWND w, int index) {
    // LB_GETTEXT takes no buffer size, so the array has to be longer than the longest line. It
    // starts zeroed, so an index without a line reads as an empty text.
    char t[128] = {};
    SendDlgItemMessage(w, SPT_PORT_LIST, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(t));
    return t;
  }
};

// Values are read from the agent with snmpget as well as from the window, so a failure tells a
// wrong recording from a wrong display.
TEST_P(SpTreePeer, TheWindowShowsTheBridgeAsTheAgentServesIt) {
  const int ports = GetParam();
  Bridge b;
  b.ports = ports;
  ASSERT_TRUE(serve(b));
  HWND w = open(ports);
  ASSERT_NE(w, 0) << (net_test::boxes().empty() ? "" : net_test::boxes().back());
  char caption[64] = {};
  GetWindowText(w, caption, sizeof caption);
  EXPECT_STREQ(caption, "Bridge Spanning Tree");
  // If the wait runs out, the message prints the fields filled() looks at, which shows the reply
  // that did not come.
  ASSERT_TRUE(filled(w, ports)) << text(w, SPT_TOPO_LAST) << "|" << text(w, SPT_PORT_DESIGPORT) << "|"
                                << SendDlgItemMessage(w, SPT_PORT_LIST, LB_GETCOUNT, 0, 0) << "|"
                                << (GetDlgItem(w, SPT_PROTO_8021) != 0) << "|" << text(w, SPT_FWD) << "|"
                                << text(w, SPT_TOPO_COUNT);

  // What snmpget reads, as the window shows it.
  EXPECT_EQ(agent.get(".1.3.6.1.2.1.17.2.2.0"), "INTEGER: 32768");
  // 32768 is 0x8000: the window shows the priority in hexadecimal without a prefix.
  EXPECT_EQ(text(w, SPT_PRIORITY), "8000");
  EXPECT_EQ(agent.get(".1.3.6.1.2.1.17.2.5.0"), "Hex-STRING: 80 00 00 00 A2 01 02 03");
  // The first two octets, 80 00, are the priority part of the identifier and are not shown; the
  // six after them are the MAC.
  EXPECT_EQ(text(w, SPT_ROOT), "00-00-A2-01-02-03");
  EXPECT_EQ(text(w, SPT_ROOTCOST), "19");
  EXPECT_EQ(text(w, SPT_ROOTPORT), "1");
  struct Seconds {
    int id;
    const char* oid;
    const char* shown;
  };
  for (const Seconds& c : {Seconds{SPT_MAXAGE_NOW, ".1.3.6.1.2.1.17.2.8.0", "20"}, Seconds{SPT_HELLO_NOW, ".1.3.6.1.2.1.17.2.9.0", "2"},
                           Seconds{SPT_HOLD, ".1.3.6.1.2.1.17.2.10.0", "1"}, Seconds{SPT_FWD_NOW, ".1.3.6.1.2.1.17.2.11.0", "15"},
                           Seconds{SPT_MAXAGE, ".1.3.6.1.2.1.17.2.12.0", "20"}, Seconds{SPT_HELLO, ".1.3.6.1.2.1.17.2.13.0", "2"},
                           Seconds{SPT_FWD, ".1.3.6.1.2.1.17.2.14.0", "15"}}) {
    // The nine characters skipped are "INTEGER: ". The agent holds hundredths of a second and the
    // window shows seconds, so 2000 appears as 20.
    EXPECT_EQ(std::to_string(std::stol(agent.get(c.oid).substr(9)) / 100), c.shown) << c.oid;
    EXPECT_EQ(text(w, c.id), c.shown) << c.oid;
  }
  EXPECT_EQ(text(w, SPT_TOPO_COUNT), "Changed 7 Times");
  EXPECT_EQ(text(w, SPT_TOPO_LAST), "Last Changed On 12/31/26 at 13:10:26") << "15 seconds before the device's 12/31/26 13:10:41";
  EXPECT_EQ(IsDlgButtonChecked(w, SPT_PROTO_8021), 1u);
  EXPECT_EQ(IsDlgButtonChecked(w, SPT_PROTO_DEC), 0u);
  // One line per port, with the priority in hexadecimal and the path cost; port 1 in the detail.
  for (int n = 1; n <= ports; ++n) {
    char want[64];
    // Port 1 has priority 129, shown as 81, and cost 101. The priority repeats every 16 ports, so
    // port 16 is back at 80 while its cost is 116.
    std::snprintf(want, sizeof want, "Port %d          %X                 %d", n, 128 + n % 16, 100 + n);
    EXPECT_EQ(line(w, n - 1), want) << n;
  }
  EXPECT_EQ(agent.get(".1.3.6.1.2.1.17.2.15.1.2.1"), "INTEGER: 129");
  EXPECT_EQ(text(w, SPT_PORT_PRIORITY), "81");
  EXPECT_EQ(text(w, SPT_PORT_PATHCOST), "101");
  EXPECT_EQ(text(w, SPT_PORT_DESIGCOST), "10");
  EXPECT_EQ(text(w, SPT_PORT_DESIGROOT), "00-00-A2-01-02-03");
  EXPECT_EQ(text(w, SPT_PORT_DESIGBRIDGE), "00-00-A2-01-02-03");
  EXPECT_EQ(text(w, SPT_PORT_DESIGPORT), "8001");
  // Choosing the last port shows its record.
  choose_port(w, ports - 1);
  char port_designated[8];
  // The port number is in hexadecimal too: port 9 gives 8009 and port 40 gives 8028.
  std::snprintf(port_designated, sizeof port_designated, "80%02X", ports);
  EXPECT_EQ(text(w, SPT_PORT_DESIGPORT), port_designated);
  // This bridge differs from the one shown for port 1, so a detail that was not refreshed by the
  // choice fails here.
  EXPECT_EQ(text(w, SPT_PORT_DESIGBRIDGE), "00-00-A2-0B-C4-01");
  EXPECT_EQ(text(w, SPT_PORT_HEADING), "Port " + std::to_string(ports) + " ");
  // One of the port counts makes the picture, so the runs do not overwrite each other's file.
  if (ports == 9) {
    const std::string dir = std::string(SPANVIEW_SCREENSHOT_DIR);
    std::filesystem::create_directories(dir);
    win::screen_refresh();
    EXPECT_TRUE(win::screenshot_png(dir + "/mib-spanview-sptree.png", w));
  }
  DestroyWindow(w);
}

// The 9 has to stay in the list for the screenshot to be made. With 40 ports the port number in
// the identifier needs two hexadecimal digits and the priorities go round more than once.
INSTANTIATE_TEST_SUITE_P(Ports, SpTreePeer, ::testing::Values(2, 9, 40));

// Gives the TEST_F tests a suite of their own, run once each. They have no parameter, so they set
// the port count in the Bridge and must not call GetParam().
class SpTreeSets : public SpTreePeer {};

TEST_F(SpTreeSets, OkWritesEverySetAndClosesOnTheLastReply) {
  Bridge b;
  b.ports = 9;
  HWND w = opened(b);
  ASSERT_NE(w, 0);
  // Port 3, protocol DEC, new times and priorities.
  choose_port(w, 2);
  SendMessage(w, WM_COMMAND, SPT_PROTO_DEC, 0);
  retype(w, SPT_PRIORITY, "4000");
  retype(w, SPT_HELLO, "3");
  retype(w, SPT_MAXAGE, "25");
  retype(w, SPT_FWD, "10");
  retype(w, SPT_PORT_PRIORITY, "40");
  retype(w, SPT_PORT_PATHCOST, "250");
  SendMessage(w, WM_COMMAND, SPT_OK, 0);
  // SendMessage returns as soon as OK has been handled, with the sets still unanswered. A window
  // already gone here would have closed without waiting for its replies.
  ASSERT_TRUE(IsWindow(w)) << "open until the replies are in";
  ASSERT_TRUE(run_until([&] { return !IsWindow(w); }, 60000)) << "the seventh reply closes it";
  struct Case {
    const char* oid;
    const char* value;
  };
  // The entries are converted back on the way out: priority 4000 is hexadecimal for 16384, 3
  // seconds become 300 hundredths, and port priority 40 is 64. The port objects end in .3 for the
  // chosen port; the last row reads port 1, which must still have its recorded 129.
  for (const Case& c : {Case{".1.3.6.1.4.1.52.99.8.2.0", "INTEGER: 2"}, Case{".1.3.6.1.2.1.17.2.2.0", "INTEGER: 16384"},
                        Case{".1.3.6.1.2.1.17.2.13.0", "INTEGER: 300"}, Case{".1.3.6.1.2.1.17.2.12.0", "INTEGER: 2500"},
                        Case{".1.3.6.1.2.1.17.2.14.0", "INTEGER: 1000"}, Case{".1.3.6.1.2.1.17.2.15.1.2.3", "INTEGER: 64"},
                        Case{".1.3.6.1.2.1.17.2.15.1.5.3", "INTEGER: 250"}, Case{".1.3.6.1.2.1.17.2.15.1.2.1", "INTEGER: 129"}})
    EXPECT_EQ(agent.get(c.oid), c.value) << c.oid;
}

TEST_F(SpTreeSets, SetWritesAndStaysOpenWithTheNewLine) {
  Bridge b;
  b.ports = 2;
  HWND w = opened(b);
  ASSERT_NE(w, 0);
  retype(w, SPT_PRIORITY, "");  // an empty priority is 0
  // Lower-case digits are taken, and the list line below shows them in capitals.
  retype(w, SPT_PORT_PRIORITY, "ff");
  retype(w, SPT_PORT_PATHCOST, "65535");
  SendMessage(w, WM_COMMAND, SPT_SET, 0);
  // Checked before any waiting: the line is rewritten while Set is handled, not when the agent
  // replies.
  EXPECT_EQ(line(w, 0), "Port 1          FF                 65535");
  ASSERT_TRUE(run_until([&] { return agent.get(".1.3.6.1.2.1.17.2.15.1.5.1") == "INTEGER: 65535"; }, 60000));
  // Once the path cost has arrived, the window gets two more seconds in which a wrong close on the
  // replies would show.
  run_for(2000);
  EXPECT_TRUE(IsWindow(w));
  EXPECT_EQ(agent.get(".1.3.6.1.2.1.17.2.2.0"), "INTEGER: 0");
  EXPECT_EQ(agent.get(".1.3.6.1.2.1.17.2.15.1.2.1"), "INTEGER: 255");
  // Rewriting the line must not lose the selection, which still has to be on port 1.
  EXPECT_EQ(SendDlgItemMessage(w, SPT_PORT_LIST, LB_GETCURSEL, 0, 0), 0);
  DestroyWindow(w);
}

// Each entry lies just outside its range, such as 11 where 10 is the most, and is sent with OK,
// which must neither close the window nor write anything.
TEST_F(SpTreeSets, ARefusedEntryIsNotSentAndItsFieldIsNamed) {
  Bridge b;
  b.ports = 2;
  HWND w = opened(b);
  ASSERT_NE(w, 0);
  struct Case {
    int field;
    const char* text;
    const char* box;
  };
  for (const Case& c : {Case{SPT_HELLO, "11", "Bridge Spanning Tree|Bridge Spanning Tree Hello Time must be 1 - 10 seconds."},
                        Case{SPT_MAXAGE, "5", "Bridge Spanning Tree|Bridge Spanning Tree Max Age must be 6 - 40 seconds."},
                        Case{SPT_FWD, "31", "Bridge Spanning Tree|Bridge Spanning Tree Forward Delay must be 4 - 30 seconds."},
                        Case{SPT_PORT_PRIORITY, "100", "Bridge Spanning Tree|Port 1 Priority must be 00 - ff (Hexidecimal)."},
                        Case{SPT_PORT_PATHCOST, "0", "Bridge Spanning Tree|Port 1 path cost must be 1 - 65535."}}) {
    const std::string kept = text(w, c.field);
    retype(w, c.field, c.text);
    // Boxes are compared as a count before and after, so each case must add exactly one box with
    // its own text.
    const size_t before = count_boxes(c.box);
    SendMessage(w, WM_COMMAND, SPT_OK, 0);
    EXPECT_EQ(count_boxes(c.box), before + 1) << c.text;
    UpdateWindow(w);
    EXPECT_EQ(GetFocus(), GetDlgItem(w, c.field)) << c.text;
    // The accepted text goes back in before the next case. Otherwise this field would be refused
    // again, and the box could name it instead of the field under test.
    retype(w, c.field, kept);
  }
  // Leaves time for a set sent by mistake to reach the agent before its value is read.
  run_for(2000);
  ASSERT_TRUE(IsWindow(w));
  EXPECT_EQ(agent.get(".1.3.6.1.2.1.17.2.13.0"), "INTEGER: 200") << "nothing was sent";
  DestroyWindow(w);
}

// Without the protocol object there is no protocol set, so OK waits for six replies instead of
// seven. The refused hello time has to count as one of them, or the window would stay open until
// the wait below runs out.
TEST_F(SpTreeSets, ABridgeWithoutTheProtocolObjectShowsPlainTextAndOkAwaitsSixReplies) {
  Bridge b;
  b.ports = 2;
  b.protocol_object = false;
  b.refused = {"1.3.6.1.2.1.17.2.13.0"};  // one refused set still counts as a reply
  ASSERT_TRUE(serve(b));
  HWND w = open(2);
  ASSERT_NE(w, 0);
  ASSERT_TRUE(run_until([&] { return GetDlgItem(w, SPT_PROTO_8021) && text(w, SPT_FWD) != "" && text(w, SPT_PORT_DESIGPORT) != ""; },
                        60000));
  EXPECT_EQ(GetDlgItem(w, SPT_PROTO_DEC), HWND(0)) << "no radio buttons";
  EXPECT_EQ(text(w, SPT_PROTO_8021), "802.1");
  retype(w, SPT_FWD, "12");
  SendMessage(w, WM_COMMAND, SPT_OK, 0);
  ASSERT_TRUE(run_until([&] { return !IsWindow(w); }, 60000));
  // The refusal is reported in one box, and it does not hold back the other sets: the forward
  // delay becomes 1200, while the hello time keeps its recorded 200.
  EXPECT_EQ(count_boxes("Spanning Tree|Set Failed !"), 1u);
  EXPECT_EQ(agent.get(".1.3.6.1.2.1.17.2.14.0"), "INTEGER: 1200");
  EXPECT_EQ(agent.get(".1.3.6.1.2.1.17.2.13.0"), "INTEGER: 200");
}

// The date and time are sent far longer than the six characters that are used. The extra digits
// must neither change the line nor spill into the change count that arrives with them.
TEST_F(SpTreeSets, LongDeviceTextsAreCutToTheirFields) {
  Bridge b;
  b.ports = 2;
  b.date = "123126" + std::string(60, '7');
  b.time = "131041" + std::string(40, '9');
  HWND w = opened(b);
  ASSERT_NE(w, 0);
  EXPECT_EQ(text(w, SPT_TOPO_LAST), "Last Changed On 12/31/26 at 13:10:26");
  EXPECT_EQ(text(w, SPT_TOPO_COUNT), "Changed 7 Times") << "the count beside the texts is whole";
}

TEST_F(SpTreeSets, ASilentBridgeLeavesTheFieldsEmptyWithoutABox) {
  Bridge b;
  b.ports = 2;
  ASSERT_TRUE(serve(b));
  // The agent is stopped only after serve(), because the caller's reference needs its answers to
  // become complete and the window needs the reference to open.
  agent.stop();
  // Taken before the window opens, so a box raised at any point up to the end of the test shows in
  // the last check.
  const size_t boxes = net_test::boxes().size();
  HWND w = open(2);
  ASSERT_NE(w, 0) << "the reference is there; the bridge is not";
  // The protocol request, asked first, gives up: "802.1" in plain text.
  ASSERT_TRUE(run_until([&] { return GetDlgItem(w, SPT_PROTO_8021) != 0; }, 120000));
  EXPECT_EQ(GetDlgItem(w, SPT_PROTO_DEC), HWND(0));
  run_for(15000);  // and the bridge and port requests, asked after it, give up too (five tries of 2 s)
  // The fields come from both the bridge and the port requests, so neither may leave a zero or a
  // partial text behind when it gives up.
  for (int id : {SPT_PRIORITY, SPT_ROOT, SPT_HELLO, SPT_TOPO_COUNT, SPT_TOPO_LAST, SPT_PORT_PRIORITY})
    EXPECT_EQ(text(w, id), "") << id;
  EXPECT_EQ(SendDlgItemMessage(w, SPT_PORT_LIST, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(net_test::boxes().size(), boxes);
}

}  // namespace
