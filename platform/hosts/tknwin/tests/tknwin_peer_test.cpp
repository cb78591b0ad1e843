// TKNWIN's windows against snmpsim serving a token-ring repeater in service (sim/records) in a
// namespace, over TAP: every entry opens a window that shows the recording's values for what it was
// given (the ring, the station table, a station, a ring port), the ring list and map hold the ring's
// stations, and an entry without an address or with a mode it does not know opens nothing. Needs root.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <win16/input.h>

#include "loopdraw.h"
#include "recorded_bench.h"
#include "sim/records/tokenring.h"
#include "tknwin.h"

namespace {

using namespace peer_agent;
namespace tr = sim::records::tokenring;

constexpr const char* COMMUNITY = "tring";

class TknwinPeer : public RecordedBench {
 protected:
  TknwinPeer() : RecordedBench({"TKNWIN"}) {}
  ProgramAgent& peer() override { return agent; }
  void SetUp() override {
    RecordedBench::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    repeater = tr::in_service();
    ASSERT_TRUE(agent.serve(tr::recording(repeater, COMMUNITY)));
    std::memcpy(addrs.ip, LINUX_IP4, 4);
  }
  template <typename F>
  F entry(const char* name) {
    return proc<F>("TKNWIN", name);
  }
  HWND kept(HWND w) {
    if (w) windows.push_back(w);
    return w;
  }
  // The rows of every list box of the window and of its children's children.
  static std::vector<std::string> rows(HWND w) {
    std::vector<std::string> out;
    for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      char cls[32] = {};
      GetClassName(c, cls, sizeof cls);
      if (std::string(cls) == "listbox") {
        const int n = static_cast<int>(SendMessage(c, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
          char t[256] = {};
          SendMessage(c, LB_GETTEXT, i, reinterpret_cast<LPARAM>(t));
          out.push_back(t);
        }
      }
      for (const std::string& r : rows(c)) out.push_back(r);
    }
    return out;
  }
  static bool has_row(HWND w, const std::string& part) {
    for (const std::string& r : rows(w))
      if (r.find(part) != std::string::npos) return true;
    return false;
  }
  static std::string joined(HWND w) {
    std::string out;
    for (const std::string& r : rows(w)) out += r + " | ";
    return out;
  }
  bool shows(HWND w, const std::vector<std::string>& parts) {
    return run_until(
        [&] {
          for (const std::string& p : parts)
            if (!has_row(w, p)) return false;
          return true;
        },
        60000);
  }

  void shot(HWND w, const std::string& name) {
    ShowWindow(w, SW_SHOW);
    run_for(100);
    win::screen_refresh();
    std::filesystem::create_directories(TKNWIN_SCREENSHOT_DIR);
    EXPECT_TRUE(win::screenshot_png(std::string(TKNWIN_SCREENSHOT_DIR) + "/" + name, w));
  }

  RecordedAgent agent{COMMUNITY};
  tr::Repeater repeater;
  ST_SNMPIF_ADDRS addrs{};
};

TKNWIN_MAC mac_of(const tr::Station& s) {
  TKNWIN_MAC m{};
  std::memcpy(m.b, s.mac, 6);
  return m;
}

TEST_F(TknwinPeer, TheRingWindowsShowTheRingsConfiguration) {
  const BYTE* ip = addrs.ip;
  const TKNWIN_MAC device{{0x00, 0x00, 0xa2, 0xc4, 0x1e, 0x07}};
  const struct {
    const char* what;
    HWND w;
  } cases[] = {
      {"configuration",
       kept(entry<decltype(&TKNWIN_CONFIG)>("TKNWIN_CONFIG")(0, 0, 10, 10, &addrs, COMMUNITY))},
      {"device timer statistics",
       kept(entry<decltype(&TKNWIN_TIMERSTATS)>("TKNWIN_TIMERSTATS")(0, 0, 20, 20, device, 0, ip, COMMUNITY))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.w, 0);
    EXPECT_TRUE(shows(c.w, {"Ring number: 37", "Ring speed (Mbit/s): 16", "Ring ports: 2", "Station ports: 24"})) << joined(c.w);
  }
}

TEST_F(TknwinPeer, TheStationTableWindowsShowARowPerStation) {
  const BYTE* ip = addrs.ip;
  const struct {
    const char* what;
    HWND w;
    std::string first_column;  // the first column after the address for the first station
  } cases[] = {
      {"network info", kept(entry<decltype(&TKNWIN_NETINFO)>("TKNWIN_NETINFO")(0, 0, 10, 10, ip, COMMUNITY)), "1  1  file-server"},
      {"statistics", kept(entry<decltype(&TKNWIN_STATS)>("TKNWIN_STATS")(0, 0, ip, COMMUNITY)), "700  500"},
      {"alarm limits", kept(entry<decltype(&TKNWIN_ALARMS)>("TKNWIN_ALARMS")(0, 0, ip, 0, 0, COMMUNITY)), "500  1000  300"},
      {"frame size", kept(entry<decltype(&TKNWIN_FRAMESIZE)>("TKNWIN_FRAMESIZE")(0, 0, 10, 10, ip, COMMUNITY)), "700  1100"},
      {"protocol", kept(entry<decltype(&TKNWIN_PROTOCOL)>("TKNWIN_PROTOCOL")(0, 0, 10, 10, ip, COMMUNITY)), "100  200  1200  600"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.w, 0);
    // Every station of the table, in address order, the last one's row naming its own port.
    EXPECT_TRUE(shows(c.w, {"0000A2102001  " + c.first_column, "0000A2102002", "0000A2102005", "0000A210200D", "0000A2102016"}))
        << joined(c.w);
    EXPECT_EQ(rows(c.w).size(), 1 + repeater.stations.size()) << joined(c.w);
  }
  EXPECT_TRUE(has_row(cases[0].w, "0000A2102016  1  22  gateway")) << joined(cases[0].w);
  shot(cases[0].w, "tknwin-network-info.png");
}

TEST_F(TknwinPeer, TheStationWindowsShowTheirStationsCounters) {
  const BYTE* ip = addrs.ip;
  const tr::Station& ws = repeater.stations[3];  // port 13
  HWND stats = kept(entry<decltype(&TKNWIN_PORTSTATS)>("TKNWIN_PORTSTATS")(0, 0, mac_of(ws), ip, COMMUNITY));
  HWND timers = kept(entry<decltype(&TKNWIN_TIMERSTATS)>("TKNWIN_TIMERSTATS")(0, 0, 20, 20, mac_of(ws), 2, ip, COMMUNITY));
  HWND details = kept(entry<decltype(&TKNWIN_STATION)>("TKNWIN_STATION")(0, 0, mac_of(ws), ip, COMMUNITY));
  ASSERT_NE(stats, 0);
  ASSERT_NE(timers, 0);
  ASSERT_NE(details, 0);
  // Column n of the recorded statistics counts 100 n.
  EXPECT_TRUE(shows(stats, {"Frames: 700", "Soft errors: 500", "Line errors: 1000", "Frequency errors: 800", "Token errors: 1200"}))
      << joined(stats);
  EXPECT_TRUE(shows(timers, {"Lost frames: 1100", "Token errors: 1200", "Frequency errors: 800", "Internal errors: 900"}))
      << joined(timers);
  EXPECT_TRUE(shows(details, {"Name: ws-lab", "Board: 1", "Port: 13", "Frames: 700"})) << joined(details);
  char text[128] = {};
  GetDlgItemText(details, TKNWIN_C_DETAILS, text, sizeof text);
  EXPECT_NE(std::string(text).find("station 0000A210200D"), std::string::npos) << text;
}

TEST_F(TknwinPeer, TheRingPortWindowShowsThePortsStates) {
  repeater.rings[1].second = {1, 2, 3};
  agent.stop();
  ASSERT_TRUE(agent.serve(tr::recording(repeater, COMMUNITY)));
  const struct {
    int port;
    std::vector<std::string> rows;
  } cases[] = {{25, {"Administrative state: 2", "Phantom current: 3", "Fault status: 2"}},
               {26, {"Administrative state: 1", "Phantom current: 2", "Fault status: 3"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port);
    HWND w = kept(entry<decltype(&TKNWIN_RINGPORT)>("TKNWIN_RINGPORT")(0, 0, 10, 10, 1, static_cast<int16_t>(c.port), 0, addrs.ip,
                                                                        COMMUNITY));
    ASSERT_NE(w, 0);
    EXPECT_TRUE(shows(w, c.rows)) << joined(w);
  }
}

TEST_F(TknwinPeer, TheRingListAndMapHoldTheRingsStations) {
  HWND list = kept(entry<decltype(&TKNWIN_STATIONS)>("TKNWIN_STATIONS")(0, 10, 10, 4, &addrs, COMMUNITY));
  HWND map = kept(entry<decltype(&TKNWIN_STATIONS)>("TKNWIN_STATIONS")(0, 10, 10, 3, &addrs, COMMUNITY));
  ASSERT_NE(list, 0);
  ASSERT_NE(map, 0);
  char cls[32] = {};
  GetClassName(GetDlgItem(list, TKNWIN_C_RING), cls, sizeof cls);
  EXPECT_STREQ(cls, LOOPDRAW_CLASS_LIST);
  GetClassName(GetDlgItem(map, TKNWIN_C_RING), cls, sizeof cls);
  EXPECT_STREQ(cls, LOOPDRAW_CLASS_MAP);
  // The list shows the stations' addresses (as received: the ring control's address format).
  EXPECT_TRUE(run_until([&] { return rows(list).size() >= repeater.stations.size(); }, 60000)) << joined(list);
  for (const tr::Station& st : repeater.stations) {
    char last[3];
    std::snprintf(last, sizeof last, "%02X", st.mac[5]);
    bool found = false;
    for (const std::string& r : rows(list)) found |= r.find(last) != std::string::npos;
    EXPECT_TRUE(found) << last << ": " << joined(list);
  }
  shot(list, "tknwin-station-list.png");
}

TEST_F(TknwinPeer, EntriesWithoutWhatTheyNeedOpenNothing) {
  const TKNWIN_MAC none{};
  EXPECT_EQ(entry<decltype(&TKNWIN_STATIONS)>("TKNWIN_STATIONS")(0, 10, 10, 5, &addrs, COMMUNITY), HWND(0));
  EXPECT_EQ(entry<decltype(&TKNWIN_STATIONS)>("TKNWIN_STATIONS")(0, 10, 10, 4, nullptr, COMMUNITY), HWND(0));
  EXPECT_EQ(entry<decltype(&TKNWIN_CONFIG)>("TKNWIN_CONFIG")(0, 0, 10, 10, nullptr, COMMUNITY), HWND(0));
  EXPECT_EQ(entry<decltype(&TKNWIN_TIMERSTATS)>("TKNWIN_TIMERSTATS")(0, 0, 20, 20, none, 1, addrs.ip, COMMUNITY), HWND(0));
  EXPECT_EQ(entry<decltype(&TKNWIN_NETINFO)>("TKNWIN_NETINFO")(0, 0, 10, 10, nullptr, COMMUNITY), HWND(0));
  EXPECT_EQ(entry<decltype(&TKNWIN_NETINFO)>("TKNWIN_NETINFO")(0, 0, 10, 10, addrs.ip, nullptr), HWND(0));
}

}  // namespace
