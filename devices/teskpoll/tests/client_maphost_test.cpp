// The client window opened from the platform's map on a recorded LAN monitor served by snmpsim over
// TAP: MAPHOST.INI as shipped registers TESKPOLL for the LAN-monitor symbol, the window walks the
// agent's poll table with the object's community, lists the rows this station owns, tells a polling
// application of each, and writes deletions and suspensions back (writecache), reading the table
// again. Needs root and snmpsim.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <win16/input.h>

#include "maphost_peer.h"
#include "snmprec.h"
#include "teskpoll.h"

namespace maphost_test {
namespace {

const std::string COMMUNITY = "monitor";
const std::string POLL = "1.3.6.1.4.1.52.99.11.";

std::string shipped_ini() {
  std::ifstream in(MAPHOST_SHIPPED_INI);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string dotted(const std::array<unsigned, 4>& a) {
  return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." + std::to_string(a[3]);
}

// One poll-table entry as the agent holds it.
struct Entry {
  std::array<unsigned, 4> destination;
  std::array<unsigned, 4> owner;
  int type;       // 1 other, 2 invalid, 3 activate, 4 suspend
  int status;     // 1 inactive, 2 active, 3 lost contact, 4 alarm, 5 general failure
  int protocol;   // 1 ping, 2 SNMP
  unsigned contact = 0, alarm = 0;  // sysUpTime hundredths
  bool refuse_sets = false;
};

const std::array<unsigned, 4> STATION = {10, 79, 0, 2};  // the platform INI's ip_address (SUITE_IP)
const std::array<unsigned, 4> OTHER_STATION = {10, 79, 0, 77};

std::string instance_of(const Entry& e) { return "." + dotted(e.destination) + "." + dotted(e.owner); }

// The recording: system group, a chassis naming the LAN monitor (type 11, code 7) and the agent (type
// 7, code 2), the agent's clock (12/31/26 13:10:41, up 5000 s) and the poll table.
std::string recording(const std::vector<Entry>& entries) {
  peer_agent::Snmprec rec;
  rec.add("1.3.6.1.2.1.1.1.0", "4|Recorded LAN monitor");
  rec.add("1.3.6.1.2.1.1.2.0", "6|1.3.6.1.4.1.52.3.9");
  rec.add("1.3.6.1.2.1.1.3.0", "67|500000");
  rec.add("1.3.6.1.2.1.1.5.0", "4|monitor1");
  rec.add("1.3.6.1.2.1.1.6.0", "4|lab");
  rec.add("1.3.6.1.2.1.2.2.1.6.1", "4x|0000a20bc409");
  for (unsigned c : {1u, 2u}) {
    const std::string i = ".1." + std::to_string(c);
    rec.add("1.3.6.1.4.1.52.4.1.1.2.6.1.1" + i, "2|" + std::to_string(c));
    rec.add("1.3.6.1.4.1.52.4.1.1.2.6.1.2" + i, c == 1 ? "2|11" : "2|7");
    rec.add("1.3.6.1.4.1.52.4.1.1.2.6.1.5" + i, "4|" + COMMUNITY);
  }
  rec.add("1.3.6.1.4.1.52.99.5.3.0", "4|123126");
  rec.add("1.3.6.1.4.1.52.99.5.4.0", "4|131041");
  for (const Entry& e : entries) {
    const std::string i = instance_of(e);
    rec.add(POLL + "1" + i, "2|2");
    rec.add(POLL + "2" + i, "2|30");
    rec.add(POLL + "3" + i, "4|public");
    rec.add(POLL + "4" + i, "64|" + dotted(e.destination));
    rec.add(POLL + "5" + i, "2|60");
    rec.add(POLL + "6" + i, "67|" + std::to_string(e.alarm));
    rec.add(POLL + "7" + i, "67|" + std::to_string(e.contact));
    rec.add(POLL + "8" + i, "4x|" + peer_agent::hex_octets(e.owner));  // the owner's four octets
    rec.add(POLL + "9" + i, "2|" + std::to_string(e.protocol));
    rec.add(POLL + "10" + i, "2|3");
    rec.add(POLL + "11" + i, "2|" + std::to_string(e.status));
    rec.add(POLL + "12" + i, "64|10.79.0.2");
    rec.add(POLL + "13" + i, "4|public");
    rec.add(POLL + "14" + i, "2:writecache|value=" + std::to_string(e.type) +
                                 (e.refuse_sets ? ",vlist=gt:-1:wrongvalue:lt:0:wrongvalue" : ""));
  }
  return rec.text();
}

// ---- The polling application: a task of its own with one window that records what it is told. ----

constexpr UINT kRegister = WM_USER + 900;

std::vector<std::string> g_told;
std::map<std::string, LONG> g_add_answers;     // by target text; 1 unless named
std::map<std::string, LONG> g_delete_answers;  // by target text; 1 unless named
decltype(TESKREGISTERPOLLINGAPPLICATION)* g_register = nullptr;

std::string text_at(const char* p) { return std::string(p, strnlen(p, 16)); }

LRESULT CALLBACK application_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == TESK_MSG_POLLTABLE) {
    const auto* r = reinterpret_cast<const TESKPOLLADDR*>(lparam);
    const std::string agent = text_at(r->agent_text), target = text_at(r->target_text);
    if (wparam == TESK_POLLTABLE_ADD) {
      g_told.push_back("add " + agent + " " + target);
      return g_add_answers.count(target) ? g_add_answers[target] : 1;
    }
    if (wparam == TESK_POLLTABLE_DELETE) {
      g_told.push_back("delete " + target);
      return g_delete_answers.count(target) ? g_delete_answers[target] : 1;
    }
    g_told.push_back("forget " + agent);
    return 1;
  }
  if (message == TESK_MSG_TARGETSTATE) {
    const auto a = static_cast<DWORD>(lparam);
    g_told.push_back(std::string(wparam == TESK_TARGET_ANSWERS ? "ok " : "alarm ") +
                     dotted({a >> 24 & 0xFF, a >> 16 & 0xFF, a >> 8 & 0xFF, a & 0xFF}));
    return 0;
  }
  if (message == kRegister) return g_register(hwnd);
  return DefWindowProc(hwnd, message, wparam, lparam);
}

class TeskClient : public MapHostPeerBench {
 protected:
  TeskClient()
      : MapHostPeerBench(shipped_ini(), {{1, 9114, "monitor", {10, 79, 0, 1}, {0, 0, 0xa2, 0x0b, 0xc4, 0x09}, COMMUNITY.c_str()}}) {}
  std::string skip_why() const override { return peer_agent::snmpsim_skip_reason(); }
  bool start_peer() override { return sim.adopt(device); }

  void SetUp() override {
    g_told.clear();
    g_add_answers.clear();
    g_delete_answers.clear();
    MapHostPeerBench::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    m_lib = LoadLibrary("TESKPOLL");
    ASSERT_GE(m_lib, 32);
    g_register = reinterpret_cast<decltype(g_register)>(GetProcAddress(m_lib, "TESKREGISTERPOLLINGAPPLICATION"));
    ASSERT_NE(g_register, nullptr);
  }
  void TearDown() override {
    if (HWND w = client()) DestroyWindow(w);
    if (m_app_window && IsWindow(m_app_window)) PostMessage(m_app_window, WM_QUIT, 0, 0);
    for (int i = 0; i < 20; ++i) step();
    MapHostPeerBench::TearDown();
  }

  bool serve(const std::vector<Entry>& entries) {
    const std::string file = sim.dir() + "/data/" + COMMUNITY + ".snmprec";
    net_test::write_host_file(file, recording(entries));
    ::chmod(file.c_str(), 0644);
    return sim.start_snmpsim(COMMUNITY);
  }

  // The polling application starts and registers its window.
  void start_application() {
    WNDCLASS wc{};
    wc.lpfnWndProc = application_proc;
    wc.lpszClassName = "PollingApplication";
    RegisterClass(&wc);
    win::task_start("POLLAPP", [this] {
      m_app_window = CreateWindow("PollingApplication", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
      MSG m;
      while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
      return 0;
    });
    ASSERT_TRUE(run_until([&] { return m_app_window != 0; }));
    ASSERT_EQ(SendMessage(m_app_window, kRegister, 0, 0), TESK_OK);
  }

  HWND client() const { return FindWindow(TESK_CLIENT_CLASS, nullptr); }
  HWND open() {
    double_click_row(0);
    return client();
  }
  static std::vector<std::string> rows(HWND w) {
    std::vector<std::string> out;
    const LRESULT n = SendDlgItemMessage(w, TESK_ID_LIST, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char t[128] = {};
      SendDlgItemMessage(w, TESK_ID_LIST, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t));
      out.push_back(t);
    }
    return out;
  }
  // Until the list holds `n` rows and the application has been told `told` things.
  bool listed(HWND w, size_t n, size_t told) {
    return run_real([&] { return rows(w).size() == n && g_told.size() >= told; }, 6000);
  }
  std::string agent_get(const std::string& oid) const {
    std::string out = net_test::output_of(sim.exec("snmpget -v1 -On -c " + COMMUNITY + " " + peer_agent::LINUX_IP + " " + oid));
    const size_t eq = out.find(" = ");
    out = eq == std::string::npos ? out : out.substr(eq + 3);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }
  void select(HWND w, int row) {
    SendDlgItemMessage(w, TESK_ID_LIST, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessage(w, WM_COMMAND, TESK_ID_LIST, MAKELPARAM(GetDlgItem(w, TESK_ID_LIST), LBN_SELCHANGE));
  }
  size_t count_boxes(const std::string& text) const {
    size_t n = 0;
    for (const std::string& b : boxes()) n += b == text;
    return n;
  }

  peer_agent::ProgramAgent sim;
  HINSTANCE m_lib = 0;
  HWND m_app_window = 0;
};

const std::vector<Entry> MIXED = {
    {{10, 79, 0, 11}, STATION, 3, 2, 1},                                // active, never contacted
    {{10, 79, 0, 12}, STATION, 3, 3, 2, 100000},                        // lost contact, 4000 s before now
    {{10, 79, 0, 13}, OTHER_STATION, 3, 2, 1},                          // another station's
    {{10, 79, 0, 14}, STATION, 3, 4, 1, 100000, 490000},                // in alarm
    {{10, 79, 0, 15}, STATION, 4, 1, 1},                                // inactive
    {{10, 79, 0, 16}, STATION, 1, 5, 2, 0, 499900},                     // general failure
};

TEST_F(TeskClient, ListsTheRowsOfThisStationAndTellsTheApplicationOfEach) {
  ASSERT_TRUE(serve(MIXED));
  start_application();
  HWND w = open();
  ASSERT_NE(w, 0) << (boxes().empty() ? "" : boxes().back());
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(GetWindow(w, GW_OWNER), main_window());
  char caption[32] = {};
  GetWindowText(w, caption, sizeof caption);
  EXPECT_STREQ(caption, "TESK Client");
  ASSERT_TRUE(listed(w, 5, 11)) << rows(w).size() << " rows; " << (boxes().empty() ? "no box" : boxes().back());
  // Times: the agent's clock less its uptime plus the stamp; a stamp of 0 is "None".
  const std::vector<std::string> want = {
      "10.79.0.11\tActivate\tNone\tNone\tActive\tPing",
      "10.79.0.12\tActivate\t12/31/26 12:04:01\tNone\tLost Contact\tSNMP",
      "10.79.0.14\tActivate\t12/31/26 12:04:01\t12/31/26 13:09:01\tAlarm Condition\tPing",
      "10.79.0.15\tSuspend\tNone\tNone\tInactive\tPing",
      "10.79.0.16\tOther\tNone\t12/31/26 13:10:40\tGeneral Failure\tSNMP",
  };
  EXPECT_EQ(rows(w), want);
  // The agent is forgotten first; the other station's row is not reported.
  const std::vector<std::string> told = {
      "forget 10.79.0.1",
      "add 10.79.0.1 10.79.0.11", "ok 10.79.0.11",
      "add 10.79.0.1 10.79.0.12", "ok 10.79.0.12",
      "add 10.79.0.1 10.79.0.14", "alarm 10.79.0.14",
      "add 10.79.0.1 10.79.0.15", "delete 10.79.0.15",
      "add 10.79.0.1 10.79.0.16", "delete 10.79.0.16",
  };
  EXPECT_EQ(g_told, told);
  EXPECT_TRUE(boxes().empty()) << boxes().back();
  // The last row is selected and can be deleted or suspended; adding and modifying are not offered.
  EXPECT_EQ(SendDlgItemMessage(w, TESK_ID_LIST, LB_GETCURSEL, 0, 0), 4);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, TESK_ID_DELETE)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, TESK_ID_SUSPEND)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, TESK_ID_ADD)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, TESK_ID_MODIFY)));
  const std::string dir = std::string(TESK_SCREENSHOT_DIR);
  std::filesystem::create_directories(dir);
  win::screen_refresh();
  EXPECT_TRUE(win::screenshot_png(dir + "/teskpoll-client.png", w));
  // Cancel closes the window.
  SendMessage(w, WM_COMMAND, TESK_ID_CANCEL, 0);
  EXPECT_TRUE(run_until([&] { return !IsWindow(w); }, 100));
}

TEST_F(TeskClient, ThirtyEntriesShowTwentyFourRowsAndOneBox) {
  std::vector<Entry> entries;
  for (unsigned i = 0; i < 30; ++i) entries.push_back({{10, 79, 1, 10 + i}, STATION, 3, 2, 1});
  ASSERT_TRUE(serve(entries));
  start_application();
  HWND w = open();
  ASSERT_NE(w, 0);
  const char* const full = "Additional entries not allowed at this time.";
  ASSERT_TRUE(run_real([&] { return count_boxes(full) == 1; }, 6000)) << rows(w).size();
  EXPECT_EQ(rows(w).size(), static_cast<size_t>(TESK_MAX_ROWS));
  EXPECT_EQ(rows(w).back(), "10.79.1.33\tActivate\tNone\tNone\tActive\tPing");
  EXPECT_EQ(std::count_if(g_told.begin(), g_told.end(), [](const std::string& t) { return t.rfind("add ", 0) == 0; }), TESK_MAX_ROWS);
  EXPECT_EQ(boxes().size(), 1u) << boxes().back();
}

// Answers of the application that are not success become the window's boxes.
TEST_F(TeskClient, RefusalsOfTheApplicationShowTheirBoxes) {
  ASSERT_TRUE(serve(MIXED));
  start_application();
  g_add_answers["10.79.0.11"] = TESK_ADD_NOT_HELD;  // active
  g_add_answers["10.79.0.15"] = 0;                  // inactive
  g_delete_answers["10.79.0.16"] = 0;               // general failure
  HWND w = open();
  ASSERT_NE(w, 0);
  ASSERT_TRUE(listed(w, 5, 9));
  ASSERT_TRUE(run_real([&] { return boxes().size() >= 3; }, 1000));
  const std::vector<std::string> want = {"Unable to add Entry to Database", "Faulty entry detected.",
                                         "TESK database is in an unstable condition."};
  EXPECT_EQ(boxes(), want);
  // A refused add is not followed by a state or a delete.
  EXPECT_EQ(std::count(g_told.begin(), g_told.end(), "ok 10.79.0.11"), 0);
  EXPECT_EQ(std::count(g_told.begin(), g_told.end(), "delete 10.79.0.15"), 0);
  EXPECT_EQ(rows(w).size(), 5u) << "the rows are listed all the same";
}

TEST_F(TeskClient, DeleteAndSuspendWriteTheTypeAndReadTheTableAgain) {
  ASSERT_TRUE(serve(MIXED));
  start_application();
  HWND w = open();
  ASSERT_NE(w, 0);
  ASSERT_TRUE(listed(w, 5, 11));
  struct Case {
    int row;
    int command;
    const char* destination;
    const char* type_after;  // as the agent serves it, and as the row shows it
    const char* shown;
  };
  for (const Case& c : {Case{1, TESK_ID_DELETE, "10.79.0.12", "INTEGER: 2", "Invalid"},
                        Case{3, TESK_ID_SUSPEND, "10.79.0.15", "INTEGER: 4", "Suspend"}}) {
    SCOPED_TRACE(c.destination);
    const std::string oid = "." + POLL + "14." + c.destination + "." + dotted(STATION);
    select(w, c.row);
    g_told.clear();
    SendMessage(w, WM_COMMAND, static_cast<WPARAM>(c.command), 0);
    // The set's answer tells the application, empties the list and reads the table again.
    ASSERT_TRUE(run_real([&] { return !g_told.empty(); }, 6000));
    EXPECT_EQ(g_told.front(), std::string("delete ") + c.destination);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, TESK_ID_DELETE)) && rows(w).empty());
    ASSERT_TRUE(run_real([&] { return rows(w).size() == 5 && g_told.size() >= 12; }, 6000)) << g_told.size();
    EXPECT_EQ(agent_get(oid), c.type_after);
    const std::string row = rows(w)[static_cast<size_t>(c.row)];
    EXPECT_EQ(row.substr(0, row.find('\t')), c.destination);
    EXPECT_EQ(row.substr(row.find('\t') + 1, std::strlen(c.shown) + 1), std::string(c.shown) + "\t");
  }
  EXPECT_TRUE(boxes().empty()) << boxes().back();
}

TEST_F(TeskClient, ASetTheAgentRefusesShowsTheBoxAndChangesNothing) {
  std::vector<Entry> entries = MIXED;
  entries[0].refuse_sets = true;
  ASSERT_TRUE(serve(entries));
  start_application();
  HWND w = open();
  ASSERT_NE(w, 0);
  ASSERT_TRUE(listed(w, 5, 11));
  select(w, 0);
  g_told.clear();
  SendMessage(w, WM_COMMAND, TESK_ID_SUSPEND, 0);
  ASSERT_TRUE(run_real([&] { return !boxes().empty(); }, 6000));
  EXPECT_EQ(boxes().back(), "The agent refused to change the entry.");
  EXPECT_EQ(agent_get("." + POLL + "14.10.79.0.11." + dotted(STATION)), "INTEGER: 3");
  EXPECT_TRUE(g_told.empty()) << "nothing changed for the application: " << g_told.front();
  EXPECT_EQ(rows(w).size(), 5u);
}

TEST_F(TeskClient, WithoutTheStationAddressNoWindowIsMade) {
  ASSERT_TRUE(serve(MIXED));
  WritePrivateProfileString("OpenView", "ip_address", nullptr, "C:\\OV\\OVWIN.INI");
  EXPECT_EQ(open(), 0);
  ASSERT_TRUE(run_real([&] { return count_boxes("Can't create the TESK Client window.") == 1; }, 1000))
      << (boxes().empty() ? "no box" : boxes().back());
}

}  // namespace
}  // namespace maphost_test
