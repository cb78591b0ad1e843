// MAPHOST's status pings and the LAN-monitor polling application POLLAPP, in a session on a hand-driven
// clock with simulated agents of the test's own on the session's segment: every object's state known
// and a device that falls silent shown Unreachable within two ping intervals on a map of 250 objects,
// each change listed; POLLAPP holding the targets of TESKPOLL's interface from the map and reporting
// the state changes of polled targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>
#include <win16/input.h>
#include <win16/session.h>

#include "lan_steps.h"
#include "mapstore.h"
#include "sim/lan.h"
#include "test_support.h"
#include "wire/segment.h"

namespace {

constexpr int MAPHOST_LIST = 201, MAPHOST_EVENTS = 203;
constexpr DWORD PING_SECONDS = 10;

using lan_test::item;
using lan_test::items;
using lan_test::run_until;
using lan_test::step;

[[gnu::noinline]] bool write_map(const std::string& path, const std::vector<sim::LanDevice>& devices) {
  auto map = ovmap::MapStore::open(path);
  if (!map) return false;
  uint16_t id = ovmap::FIRST_OBJECT_ID;
  for (const auto& d : devices) {
    const ovmap::Record r = ovmap::device_record(d.name, d.community, d.ip, d.mac);
    if (!map->write(id++, d.symbol, r)) return false;
  }
  return true;
}

// What the LAN monitor serves besides the host's groups: a chassis naming the LAN monitor (type 11)
// and the agent (type 7) with their community, and the agent's clock; its poll table is empty.
constexpr const char* kMonitorObjects = R"(1.3.6.1.4.1.52.4.1.1.2.6.1.1.1.1 integer ro 1
1.3.6.1.4.1.52.4.1.1.2.6.1.2.1.1 integer ro 11
1.3.6.1.4.1.52.4.1.1.2.6.1.5.1.1 string ro "public"
1.3.6.1.4.1.52.4.1.1.2.6.1.1.1.2 integer ro 2
1.3.6.1.4.1.52.4.1.1.2.6.1.2.1.2 integer ro 7
1.3.6.1.4.1.52.4.1.1.2.6.1.5.1.2 string ro "public"
1.3.6.1.4.1.52.99.5.3.0 string rw "123126"
1.3.6.1.4.1.52.99.5.4.0 string rw "131041"
)";

// A map of `count` hosts on 192.168.1.2 onwards (and, when asked, a LAN monitor after them), each an
// agent of the test on the segment, and MAPHOST on it with status pings every PING_SECONDS.
class StatusSession : public ::testing::Test {
 protected:
  void start(int count, bool lan_monitor, const std::string& programs, const std::string& registrations = "") {
    for (int i = 0; i < count + (lan_monitor ? 1 : 0); ++i) {
      sim::LanDevice d;
      const bool monitor = i == count;
      d.name = monitor ? "monitor" : "host-" + std::to_string(i + 2);
      d.symbol = monitor ? 9114 : 8996;
      d.ip = {192, 168, 1, static_cast<uint8_t>(i + 2)};
      d.mac = {2, 0, 0x4C, 0, 1, static_cast<uint8_t>(i + 2)};
      d.community = "public";
      d.table = "host.tbl";
      m_devices.push_back(d);
    }
    ASSERT_TRUE(win::session_root_init(m_root.path()));
    win::test::write_file(m_root / "c/ov/maphost.ini",
                          "[Status]\r\nPingSeconds=" + std::to_string(PING_SECONDS) + "\r\n[Applications]\r\nPrograms=" +
                              programs + "\r\n" + registrations);
    ASSERT_TRUE(write_map(m_root / "c/ov/data/ovmap.db", m_devices));
    ASSERT_TRUE(lan_test::start_session(m_root.path()));
    m_session = true;
    std::string error;
    m_lan = sim::SimulatedLan::start(wire::named_segment("lan0"), m_devices, SIM_TABLES_DIR, SIM_MIBSEED, &error);
    ASSERT_TRUE(m_lan) << error;
    if (lan_monitor) {
      ASSERT_TRUE(m_lan->agents().back()->table().load_text(kMonitorObjects, &error)) << error;
    }
    ASSERT_GE(win::session_start_program("MAPHOST", "", SW_SHOWNORMAL, nullptr, nullptr, [this](int) { m_ended = true; }),
              32);
    for (int i = 0; i < 3000 && !(m_map = FindWindow("MapHost", nullptr)); ++i) step();
    ASSERT_TRUE(m_map) << "MAPHOST did not come up";
    m_list = GetDlgItem(m_map, MAPHOST_LIST);
    m_events = GetDlgItem(m_map, MAPHOST_EVENTS);
    m_started = GetTickCount();
  }
  void TearDown() override {
    if (!m_session) return;
    if (m_map && IsWindow(m_map)) SendMessage(m_map, WM_CLOSE, 0, 0);
    for (int i = 0; i < 1000 && m_map && !m_ended; ++i) step();
    m_lan.reset();
    win::session_end();
  }
  std::string state_of(size_t i) const { return item(m_list, static_cast<int>(i)); }
  bool shows(size_t i, const char* state) const {
    return state_of(i).find(std::string("\t") + state) != std::string::npos;
  }
  int count_events(const std::string& text) const {
    int n = 0;
    for (const auto& line : items(m_events)) n += line.find(text) != std::string::npos;
    return n;
  }
  std::string event_log() const { return win::test::read_file(m_root / "c/ov/data/ovevents.log"); }

  win::test::TempDir m_root;
  std::vector<sim::LanDevice> m_devices;
  std::unique_ptr<sim::SimulatedLan> m_lan;
  bool m_session = false, m_ended = false;
  HWND m_map = 0, m_list = 0, m_events = 0;
  DWORD m_started = 0;
};

TEST_F(StatusSession, EveryStateIsKnownAndASilentDeviceTurnsUnreachableWithinTwoIntervals) {
  constexpr int COUNT = 250;
  start(COUNT, false, "");
  ASSERT_EQ(items(m_list).size(), static_cast<size_t>(COUNT));
  const DWORD interval = PING_SECONDS * 1000;
  auto all_normal = [&] {
    for (size_t i = 0; i < COUNT; ++i)
      if (!shows(i, "Normal")) return false;
    return true;
  };
  run_until(all_normal, 3 * interval);
  ASSERT_TRUE(all_normal()) << "after three intervals: " << [&] {
    std::string not_normal;
    for (size_t i = 0; i < COUNT; ++i)
      if (!shows(i, "Normal")) not_normal += state_of(i) + "; ";
    return not_normal;
  }();
  EXPECT_LE(GetTickCount() - m_started, 2 * interval) << "every state known";
  EXPECT_EQ(count_events(": state Normal"), std::min(COUNT, 200)) << "each change listed (200 kept)";

  // Devices at the start, the middle and the end of the map fall silent; each shows Unreachable
  // within two intervals, and is listed once.
  for (size_t k : {size_t{0}, size_t{COUNT / 2}, size_t{COUNT - 1}}) {
    m_lan->agents()[k]->set_answer_ping(false);
    const DWORD took = run_until([&] { return shows(k, "Unreachable"); }, 3 * interval);
    ASSERT_TRUE(shows(k, "Unreachable")) << state_of(k);
    EXPECT_LE(took, 2 * interval) << m_devices[k].name;
    const std::string line = m_devices[k].name + " " + "192.168.1." + std::to_string(k + 2) + ": state Unreachable";
    EXPECT_EQ(count_events(line), 1) << line;
    EXPECT_NE(event_log().find(line), std::string::npos);

    m_lan->agents()[k]->set_answer_ping(true);
    run_until([&] { return shows(k, "Normal"); }, 3 * interval);
    ASSERT_TRUE(shows(k, "Normal")) << state_of(k);
    const std::vector<std::string> lines = items(m_events);
    EXPECT_NE(lines.back().find(m_devices[k].name + " 192.168.1." + std::to_string(k + 2) + ": state Normal"),
              std::string::npos)
        << lines.back();
  }
  // Nothing else changed meanwhile.
  for (size_t i = 0; i < COUNT; ++i) EXPECT_TRUE(shows(i, "Normal")) << state_of(i);
}

// TESKPOLL's polling-application interface, as its client and configuration windows call it.
class PollingApplication : public StatusSession {
 protected:
  using AddFn = int16_t (*)(DWORD, DWORD);
  using OneFn = int16_t (*)(DWORD);
  using HandleFn = HWND (*)();
  void SetUp() override {
    start(3, true, "POLLAPP");
    if (HasFatalFailure()) return;
    m_teskpoll = LoadLibrary("TESKPOLL");
    ASSERT_GE(m_teskpoll, 32);
    auto handle = reinterpret_cast<HandleFn>(GetProcAddress(m_teskpoll, "TESKGETPOLLINGAPPLICATIONHANDLE"));
    ASSERT_TRUE(handle);
    run_until([&] { return handle() != 0; }, 5000);
    ASSERT_EQ(handle(), FindWindow("PollAppTargets", nullptr)) << "POLLAPP registered with TESKPOLL";
    m_add = reinterpret_cast<AddFn>(GetProcAddress(m_teskpoll, "TESKPINGADDPOLLEDDEVICE"));
    m_delete = reinterpret_cast<OneFn>(GetProcAddress(m_teskpoll, "TESKPINGDELETEPOLLEDDEVICE"));
    m_delete_agent = reinterpret_cast<OneFn>(GetProcAddress(m_teskpoll, "TESKPINGDELETETESKAGENT"));
    ASSERT_TRUE(m_add && m_delete && m_delete_agent);
  }
  void TearDown() override {
    if (m_teskpoll >= 32) FreeLibrary(m_teskpoll);
    StatusSession::TearDown();
  }
  static DWORD address(uint8_t last) {
    const std::array<BYTE, 4> b = {192, 168, 1, last};
    DWORD v;
    std::memcpy(&v, b.data(), 4);
    return v;
  }
  HINSTANCE m_teskpoll = 0;
  AddFn m_add = nullptr;
  OneFn m_delete = nullptr, m_delete_agent = nullptr;
};

// The configuration window of TESKPOLL's client, opened with Add from the map's LAN monitor: a
// destination that is an object of the map is held by POLLAPP and the window goes on to write the
// entry and close; one that is not gets the module's box and the window stays.
class ClientAdd : public StatusSession {
 protected:
  void SetUp() override {
    start(3, true, "POLLAPP",
          "[Symbols]\r\n9114=LAN monitor\r\n[9114]\r\nModule=TESKPOLL\r\nEntry=TESKCREATEWINDOW\r\n"
          "Form=CREATE_BY_OVID_NOPOS\r\n");
  }
  // The client of the monitor (row 3) opened with a double click, its Add enabled.
  HWND open_client() {
    RECT r{};
    SendMessage(m_list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r));
    win::double_click_client(m_list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    HWND client = 0;
    run_until([&] { return (client = FindWindow("TESKClient", nullptr)) && IsWindowEnabled(GetDlgItem(client, 1)); },
              10000);
    return client;
  }
  static std::vector<std::string> boxes() {
    std::vector<std::string> v;
    for (const auto& b : win::msgbox_records()) v.push_back(b.text);
    return v;
  }
};

TEST_F(ClientAdd, AddsATargetOfTheMapAndRefusesOneThatIsNot) {
  const HWND client = open_client();
  ASSERT_TRUE(client && IsWindowEnabled(GetDlgItem(client, 1))) << ::testing::PrintToString(boxes());
  struct Case {
    const char* destination;
    const char* box;  // empty: accepted, the window closes
  } cases[] = {
      {"192.168.1.99", "The Destination IP Address is not in the map!"},
      {"192.168.1.2", ""},
  };
  for (const Case& c : cases) {
    win::msgbox_clear();
    PostMessage(client, WM_COMMAND, 1, 0);  // Add
    HWND conf = 0;
    run_until([&] { return (conf = FindWindow("TESKConf", nullptr)) != 0; }, 5000);
    ASSERT_TRUE(conf) << c.destination;
    // Destination, polling interval, retries and alarm wait, as a user fills them in.
    for (const auto& [id, text] : std::vector<std::pair<int, const char*>>{{8, c.destination}, {15, "30"}, {16, "3"}, {25, "60"}})
      SetDlgItemText(conf, id, text);
    PostMessage(conf, WM_COMMAND, 2, 0);  // OK
    if (*c.box) {
      run_until([] { return !boxes().empty(); }, 5000);
      EXPECT_EQ(boxes(), std::vector<std::string>{c.box}) << c.destination;
      EXPECT_TRUE(IsWindow(conf));
      PostMessage(conf, WM_COMMAND, 1, 0);  // Cancel
      run_until([&] { return !IsWindow(conf); }, 5000);
    } else {
      run_until([&] { return !IsWindow(conf); }, 5000);
      EXPECT_FALSE(IsWindow(conf)) << "the entry was not written: " << ::testing::PrintToString(boxes());
      for (const std::string& b : boxes()) EXPECT_EQ(b.find("polling responsibilities"), std::string::npos) << b;
    }
  }
  DestroyWindow(client);
}

TEST_F(PollingApplication, HoldsTheTargetsOfTheMapAndRefusesOthers) {
  const DWORD monitor = address(5);
  struct Case {
    DWORD target;
    int16_t result;
  } cases[] = {
      {address(2), 0},           // an object of the map
      {address(4), 0},
      {address(5), 0},           // the agent itself is an object of the map too
      {address(99), 5},          // not in the map: -1
      {address(0), 5},
  };
  for (const Case& c : cases) EXPECT_EQ(m_add(monitor, c.target), c.result) << std::hex << c.target;
  EXPECT_EQ(m_delete(address(2)), 0);
  EXPECT_EQ(m_delete(address(99)), 0) << "a target nobody polls is deleted all the same";
  EXPECT_EQ(m_delete_agent(monitor), 0);
  EXPECT_EQ(m_delete_agent(address(77)), 0) << "an agent without targets";
}

TEST_F(PollingApplication, ReportsThePingStateChangesOfPolledTargets) {
  const DWORD interval = PING_SECONDS * 1000;
  run_until([&] { return shows(0, "Normal") && shows(1, "Normal"); }, 2 * interval);
  ASSERT_EQ(m_add(address(5), address(2)), 0);
  // host-2 polled, host-3 not: only the polled target's silence is reported, as an alarm (1087 -1).
  m_lan->agents()[0]->set_answer_ping(false);
  m_lan->agents()[1]->set_answer_ping(false);
  run_until([&] { return shows(0, "Unreachable") && shows(1, "Unreachable"); }, 3 * interval);
  ASSERT_TRUE(shows(0, "Unreachable") && shows(1, "Unreachable"));
  run_until([&] { return event_log().find("POLLAPP [Targets] 192.168.1.2 is in alarm") != std::string::npos; }, 5000);
  EXPECT_NE(event_log().find("192.168.1.2 is in alarm"), std::string::npos) << event_log();
  EXPECT_EQ(event_log().find("192.168.1.3 is in alarm"), std::string::npos) << event_log();

  m_lan->agents()[0]->set_answer_ping(true);
  run_until([&] { return event_log().find("192.168.1.2 answers") != std::string::npos; }, 3 * interval);
  EXPECT_NE(event_log().find("192.168.1.2 answers"), std::string::npos) << event_log();

  // A deleted target is no longer reported.
  ASSERT_EQ(m_delete(address(2)), 0);
  m_lan->agents()[0]->set_answer_ping(false);
  run_until([&] { return shows(0, "Unreachable"); }, 3 * interval);
  for (int i = 0; i < 300; ++i) step();
  const std::string log = event_log();
  EXPECT_EQ(log.find("192.168.1.2 is in alarm"), log.rfind("192.168.1.2 is in alarm")) << log;
}

}  // namespace
