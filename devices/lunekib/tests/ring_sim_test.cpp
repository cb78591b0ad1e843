// The ring window against a recorded bridge board served by snmpsim: the header a cycle shows, the walk
// of the ring station table to its end, the map and list forms; and, with a recording control in
// place of the ring control, the stations it is handed, the end and restart of walks, the isolated
// flag, the address mode and the failure boxes. Needs root and snmpsim.
#include <cstring>
#include <vector>

#include "loopdraw.h"
#include "lunekib_bench.h"
#include "snmpif.h"

namespace lunekib_test {
namespace {

// What the recording control heard: each message with its wParam, and the stations added.
struct Heard {
  UINT msg;
  WPARAM wp;
};
std::vector<Heard>& heard() {
  static std::vector<Heard> h;
  return h;
}
std::vector<LOOPDRAW_STATION>& stations() {
  static std::vector<LOOPDRAW_STATION> s;
  return s;
}
LRESULT recording_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= LOOPDRAW_MSG_ADDSTATION && msg <= LOOPDRAW_MSG_INSERTSTATION) {
    heard().push_back({msg, wp});
    if (msg == LOOPDRAW_MSG_ADDSTATION) stations().push_back(*reinterpret_cast<const LOOPDRAW_STATION*>(lp));
    return 0;
  }
  return DefWindowProc(h, msg, wp, lp);
}

class LunekibRing : public LunekibSim {
 protected:
  void TearDown() override {
    while (HWND w = FindWindow(LUNEKIB_RING_CLASS, nullptr)) DestroyWindow(w);
    LunekibSim::TearDown();
  }
  // The ring window of kind `command` opened from a status window, or 0.
  HWND open_ring(UINT command) {
    HWND status = open_status();
    if (!status) return 0;
    SendMessage(status, WM_COMMAND, command, 0);
    return FindWindow(LUNEKIB_RING_CLASS, nullptr);
  }
  static WORD word(HWND w, int at) { return static_cast<WORD>(GetWindowWord(w, at)); }
  static std::vector<BYTE> instance(HWND w) {
    std::vector<BYTE> out(8);
    const LONG a = GetWindowLong(w, RING_WL_INSTANCE), b = GetWindowLong(w, RING_WL_INSTANCE + 4);
    std::memcpy(out.data(), &a, 4);
    std::memcpy(out.data() + 4, &b, 4);
    out.resize(7);
    return out;
  }
  bool walked(HWND w) {
    return run_until([&] { return word(w, RING_WW_ENDED) == 1 && word(w, RING_WW_POLL) == LUNEKIB_T_RING_IDLE; }, 30000);
  }
  // Puts a recording control in place of the ring control.
  HWND record(HWND w) {
    WNDCLASS wc{};
    wc.lpfnWndProc = recording_proc;
    wc.lpszClassName = "TestRingRecorder";
    RegisterClass(&wc);
    HWND r = CreateWindow("TestRingRecorder", "", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
    SetWindowWord(w, RING_WW_CONTROL, r);
    heard().clear();
    stations().clear();
    return r;
  }
  static void reply(HWND w, WORD t, const std::vector<BYTE>& values) {
    SendMessage(w, SNMPIF_MSG_RECEIVEPKT, t, reinterpret_cast<LPARAM>(values.data()));
  }
  // A reply to the walk template: column 1, flags, mark, the station address.
  static std::vector<BYTE> station_reply(std::vector<BYTE> mac, int32_t flags, int32_t mark) {
    std::vector<BYTE> r(20, 0);
    std::memcpy(r.data(), mac.data(), 6);
    std::memcpy(r.data() + 6, &flags, 4);
    std::memcpy(r.data() + 10, &mark, 4);
    std::memcpy(r.data() + 14, mac.data(), 6);
    return r;
  }
  static std::vector<BYTE> dword_reply(DWORD v) {
    std::vector<BYTE> r(4);
    std::memcpy(r.data(), &v, 4);
    return r;
  }
};

TEST_F(LunekibRing, TheMapShowsTheBridgeAndWalksTheRingToItsEnd) {
  ASSERT_TRUE(serve(Bridge{}));
  HWND w = open_ring(LUNEKIB_CMD_RING_MAP);
  ASSERT_NE(w, 0) << (box_texts().empty() ? "" : box_texts().back());
  ShowWindow(w, SW_SHOW);
  char caption[32] = {};
  GetWindowText(w, caption, sizeof caption);
  EXPECT_STREQ(caption, "FDDI Ring Map");
  EXPECT_EQ(GetWindow(w, GW_OWNER), owner);
  RECT r{};
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, LUNEKIB_RING_WIDTH);
  EXPECT_EQ(r.bottom - r.top, 385);
  ASSERT_TRUE(walked(w)) << word(w, RING_WW_POLL);

  struct FieldCase {
    int id;
    const char* text;
  };
  for (const FieldCase& c : {FieldCase{1, "Bridge Address:"}, {RING_C_BRIDGE, "02-00-4C-00-E0-01"},
                             {RING_C_BRIDGE_MAC, "40-00-32-00-07-80 (MAC)"}, {RING_C_PORT, "02-00-4C-00-F0-01"},
                             {RING_C_PORT_MAC, "40-00-32-00-0F-80 (MAC)"}, {RING_C_LOCATION, "rack 4"},
                             {RING_C_MODE, "Encapsulation"}, {RING_C_ADDRESS_MODE_TEXT, "MAC"}, {RING_C_MGMT, "Ring_Op"},
                             {RING_C_UPTIME, "    0 days 01:06:40"}, {RING_C_STATUS, "Online"}})
    EXPECT_EQ(field(w, c.id), c.text) << c.id;
  EXPECT_EQ(colour(w, RING_C_STATUS), RGB(0, 255, 0));
  EXPECT_EQ(colour(w, RING_C_MGMT), RGB(0, 255, 0));
  EXPECT_EQ(colour(w, RING_C_MODE), RGB(0, 0, 255));
  EXPECT_EQ(field(GetDlgItem(w, RING_C_TITLE), DEVTITLE_ID_NAME), "lab bridge");
  // The next walk asks after the last of the three stations.
  EXPECT_EQ(instance(w), (std::vector<BYTE>{3, 0x02, 0x00, 0xa1, 0x00, 0x00, 0x03}));
  EXPECT_EQ(word(w, RING_WW_STATIONS), 0);
  for (int id = 1; id <= RING_C_TITLE; ++id) EXPECT_TRUE(IsWindowVisible(GetDlgItem(w, id))) << id;
  // Cancel at the bottom right, Help and Address Mode to its left on one line.
  RECT client{}, help{}, cancel{}, mode{};
  GetClientRect(w, &client);
  GetWindowRect(GetDlgItem(w, RING_C_HELP), &help);
  GetWindowRect(GetDlgItem(w, RING_C_CANCEL), &cancel);
  GetWindowRect(GetDlgItem(w, RING_C_ADDRESS_MODE), &mode);
  EXPECT_LT(help.right, cancel.left + 1);
  EXPECT_EQ(mode.right, help.left);
  EXPECT_EQ(mode.top, help.top);
  EXPECT_EQ(mode.right - mode.left, 110);
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
  run_until([] { return false; }, 2000);  // the paints the walk held back
  shot(w, "lunekib-ring-map");

  // The next cycle asks on from the last station and ends at once: nothing is added again.
  HWND control = reinterpret_cast<HWND>(word(w, RING_WW_CONTROL));
  ASSERT_TRUE(IsWindow(control));
  ASSERT_TRUE(run_until([&] { return word(w, RING_WW_POLL) != LUNEKIB_T_RING_IDLE; }, 30000));
  ASSERT_TRUE(walked(w));
  EXPECT_EQ(instance(w)[0], 3);
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
  SendMessage(w, WM_COMMAND, RING_C_CANCEL, 0);
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(LunekibRing, TheListIsAPopupOfTheListsDepth) {
  ASSERT_TRUE(serve(Bridge{}));
  HWND w = open_ring(LUNEKIB_CMD_RING_LIST);
  ASSERT_NE(w, 0) << (box_texts().empty() ? "" : box_texts().back());
  ShowWindow(w, SW_SHOW);
  char caption[32] = {};
  GetWindowText(w, caption, sizeof caption);
  EXPECT_STREQ(caption, "FDDI Ring List");
  EXPECT_EQ(word(w, RING_WW_KIND), 2);
  EXPECT_FALSE(GetWindowLong(w, GWL_STYLE) & WS_THICKFRAME);
  ASSERT_TRUE(walked(w));
  EXPECT_EQ(field(w, RING_C_PORT), "02-00-4C-00-F0-01");
  EXPECT_TRUE(box_texts().empty()) << box_texts().front();
  run_until([] { return false; }, 2000);
  shot(w, "lunekib-ring-list");
}

TEST_F(LunekibRing, StationsWalksRestartsAndTheIsolatedFlagReachTheControl) {
  ASSERT_TRUE(serve(Bridge{}));
  HWND w = open_ring(LUNEKIB_CMD_RING_MAP);
  ASSERT_NE(w, 0);
  ShowWindow(w, SW_SHOW);
  ASSERT_TRUE(walked(w));
  record(w);
  // From here the test answers for the agent: the window's own requests are refused (the title knows
  // no address), so no real reply comes between the test's.
  s->proc<decltype(&DEVTITLE_IP_SET)>("WIDGETS", "DEVTITLE_IP_SET")(GetDlgItem(w, RING_C_TITLE), 0);

  // A ring of the bridge alone: after a restart (a smaller ring uptime) the walk starts from zeros.
  reply(w, LUNEKIB_T_RING_UPTIME, dword_reply(10));
  ASSERT_EQ(heard().size(), 1u);
  EXPECT_EQ(heard()[0].msg, LOOPDRAW_MSG_BEGINWALK);
  EXPECT_EQ(instance(w), std::vector<BYTE>(7, 0));
  EXPECT_EQ(word(w, RING_WW_ENDED), 0);
  // The window tried the walk request at once.
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Transmission failure."});
  win::interaction_records_clear();
  reply(w, LUNEKIB_T_RING_WALK, station_reply({0x02, 0x00, 0x4c, 0x00, 0xf0, 0x99}, 0, 0));
  ASSERT_EQ(stations().size(), 1u);
  const DWORD mask = stations()[0].mask;  // a packed field: read it out before comparing
  EXPECT_EQ(mask, 0x8000u | 0x2200 | 0x08);
  EXPECT_EQ(std::vector<BYTE>(stations()[0].address, stations()[0].address + 6),
            (std::vector<BYTE>{0x02, 0x00, 0x4c, 0x00, 0xf0, 0x99}));
  EXPECT_EQ(stations()[0].name[0], 0);
  EXPECT_EQ(field(w, RING_C_PORT), "02-00-4C-00-F0-99");
  EXPECT_EQ(instance(w), (std::vector<BYTE>{1, 0x02, 0x00, 0x4c, 0x00, 0xf0, 0x99}));
  SendMessage(w, SNMPIF_MSG_FAILURE, LUNEKIB_T_RING_WALK, DATA_TYPE_MISMATCH);
  SendMessage(w, SNMPIF_MSG_FAILURE, LUNEKIB_T_RING_WALK, DATA_TYPE_MISMATCH);
  EXPECT_EQ(std::count_if(heard().begin(), heard().end(), [](const Heard& h) { return h.msg == LOOPDRAW_MSG_ENDWALK; }), 1)
      << "the end is reported once per walk";
  EXPECT_EQ(word(w, RING_WW_POLL), LUNEKIB_T_RING_IDLE);
  EXPECT_EQ(word(w, RING_WW_OUTSTANDING), 0);
  // Only the box of the refused request after the good station reply: the end of the walk shows none.
  EXPECT_EQ(box_texts(), std::vector<std::string>{"Transmission failure."});

  // A growing uptime keeps the list.
  heard().clear();
  reply(w, LUNEKIB_T_RING_UPTIME, dword_reply(20));
  EXPECT_TRUE(heard().empty());
  EXPECT_EQ(field(w, RING_C_UPTIME), "    0 days 00:00:20");

  // The isolated flag goes to the control only when it changes; unknown states change nothing.
  heard().clear();
  struct MgmtCase {
    int32_t state;
    const char* text;
    COLORREF colour;
  };
  const MgmtCase states[] = {{0, "Isolated", RGB(255, 0, 0)}, {1, "Non_Op", RGB(255, 0, 0)}, {2, "Ring_Op", RGB(0, 255, 0)},
                             {3, "Detect", 0}, {4, "Non_Op_Dup", RGB(255, 0, 0)}, {5, "Ring_Op_Dup", RGB(255, 0, 0)},
                             {6, "Directed", 0}, {7, "Trace", 0}, {8, "Trace", 0}, {0, "Isolated", RGB(255, 0, 0)}};
  for (const MgmtCase& c : states) {
    reply(w, LUNEKIB_T_RING_MGMT, dword_reply(static_cast<DWORD>(c.state)));
    EXPECT_EQ(field(w, RING_C_MGMT), c.text) << c.state;
    EXPECT_EQ(colour(w, RING_C_MGMT), c.colour) << c.state;
  }
  std::vector<WPARAM> isolated;
  for (const Heard& h : heard())
    if (h.msg == LOOPDRAW_MSG_SETISOLATED) isolated.push_back(h.wp);
  EXPECT_EQ(isolated, (std::vector<WPARAM>{1, 0, 1}));

  // The address mode switches the control and item 18 without a walk.
  heard().clear();
  SendMessage(w, WM_COMMAND, RING_C_ADDRESS_MODE, 0);
  EXPECT_EQ(field(w, RING_C_ADDRESS_MODE_TEXT), "Canonical");
  SendMessage(w, WM_COMMAND, RING_C_ADDRESS_MODE, 0);
  EXPECT_EQ(field(w, RING_C_ADDRESS_MODE_TEXT), "MAC");
  ASSERT_EQ(heard().size(), 2u);
  EXPECT_EQ(heard()[0].msg, LOOPDRAW_MSG_ADDRFORMAT);
  EXPECT_EQ(heard()[0].wp, 0u);
  EXPECT_EQ(heard()[1].wp, 1u);
  EXPECT_TRUE(stations().size() == 1);

  EXPECT_EQ(help_topics(w, GetDlgItem(w, RING_C_TITLE), RING_C_HELP, "OTHER BRIDGE"), std::vector<DWORD>{3026});

  // Another failure, and a refused SET, show their boxes.
  win::interaction_records_clear();
  SendMessage(w, SNMPIF_MSG_FAILURE, LUNEKIB_T_RING_DEVICE, SNMP_GENERROR);
  SendMessage(w, SNMPIF_MSG_FAILURE, LUNEKIB_T_RING_WALK, SNMP_NOSUCHNAME);
  SendMessage(w, SNMPIF_MSG_SETFAILED, 0, 0);
  EXPECT_EQ(box_texts(), (std::vector<std::string>{"Reception Failure.", "Reception Failure.", "Set Failed."}));
}

TEST_F(LunekibRing, ASilentDeviceGivesItsBoxAndTheWindowStops) {
  HWND w = open_ring(LUNEKIB_CMD_RING_MAP);
  ASSERT_NE(w, 0);
  ASSERT_TRUE(run_until([&] { return box_texts().size() >= 2; }, 60000));
  // The status window and the ring window each give theirs.
  EXPECT_EQ(box_texts(), (std::vector<std::string>{"Device not responding.", "Device not responding."}));
  EXPECT_EQ(word(w, RING_WW_OUTSTANDING), 1);
  EXPECT_EQ(field(w, RING_C_UPTIME), "");
}

}  // namespace
}  // namespace lunekib_test
