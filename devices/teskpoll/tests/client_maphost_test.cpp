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
#include "sim/records/lanmonitor.h"
#include "teskpoll.h"

namespace maphost_test {
namespace {

// Drives the client and configuration windows through their controls and checks three results: the
// list rows and boxes, the messages a polling application receives, and the values the simulated
// agent holds afterwards. A test first serves a recording, then starts the application, then opens
// the client, because the agent is walked and the application told as soon as the window is up.
// The application runs as a task of its own and logs into g_told, which a test clears just before
// the step it wants to observe. Replies arrive over the network, so their effects are awaited with
// run_real before they are compared.
const std::string COMMUNITY = "monitor";
using sim::records::lanmonitor::POLL;

using sim::records::lanmonitor::dotted;
using sim::records::lanmonitor::Entry;
using sim::records::lanmonitor::instance_of;
std::string recording(const std::vector<Entry>& entries) { return sim::records::lanmonitor::recording(entries, COMMUNITY); }

const std::array<unsigned, 4> STATION = {10, 79, 0, 2};  // the platform INI's ip_address (SUITE_IP)
// Entries owned by this address are in the agent's table but must neither be listed nor reported.
const std::array<unsigned, 4> OTHER_STATION = {10, 79, 0, 77};

// ---- The polling application: a task of its own with one window that records what it is told. ----

constexpr UINT kRegister = WM_USER + 900;

// Kept in order of arrival, since the tests compare sequences as well as contents.
std::vector<std::string> g_told;
std::map<std::string, LONG> g_add_answers;     // by target text; 1 unless named
std::map<std::string, LONG> g_delete_answers;  // by target text; 1 unless named
// Taken from the loaded library in SetUp; application_proc calls it, so the registration runs in
// the application's own task.
decltype(TESKREGISTERPOLLINGAPPLICATION)* g_register = nullptr;

// The bound of 16 is the size of the record's text fields, so a text without its zero would not be
// read past its field.
std::string text_at(const char* p) { return std::string(p, strnlen(p, 16)); }

// The record is valid only during the call, so its texts are copied into strings before the answer
// is returned. That answer goes straight back to the module, which lets a test stage a refusal by
// filling g_add_answers or g_delete_answers.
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
    // Add and delete have returned by now, so what is left is logged as the removal of a whole
    // agent; its target half is zero and is not logged.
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
      : MapHostPeerBench(shipped_maphost_ini(), {{1, 9114, "monitor", {10, 79, 0, 1}, {0, 0, 0xa2, 0x0b, 0xc4, 0x09}, COMMUNITY.c_str()},
                                         {2, 9114, "silent", {10, 79, 0, 9}, {0, 0, 0xa2, 0x0b, 0xc4, 0x0a}, COMMUNITY.c_str()}}) {}
  std::string skip_why() const override { return peer_agent::snmpsim_skip_reason(); }
  bool start_peer() override { return sim.adopt(device); }

  // The log and the staged answers are globals that outlive a fixture, so they are emptied before
  // anything can send a message.
  void SetUp() override {
    g_told.clear();
    g_add_answers.clear();
    g_delete_answers.clear();
    MapHostPeerBench::SetUp();
    // After a skip or a fatal failure in the base there may be no running platform to load the
    // library into.
    if (IsSkipped() || HasFatalFailure()) return;
    m_lib = LoadLibrary("TESKPOLL");
    // LoadLibrary reports its errors as values below 32, so a check against zero would not be
    // enough.
    ASSERT_GE(m_lib, 32);
    g_register = reinterpret_cast<decltype(g_register)>(GetProcAddress(m_lib, "TESKREGISTERPOLLINGAPPLICATION"));
    ASSERT_NE(g_register, nullptr);
  }
  // The client goes first, while the application can still answer it. WM_QUIT then ends the
  // application's message loop, and the steps give both tasks time to finish before the base is
  // taken down.
  void TearDown() override {
    if (HWND w = client()) DestroyWindow(w);
    if (m_app_window && IsWindow(m_app_window)) PostMessage(m_app_window, WM_QUIT, 0, 0);
    for (int i = 0; i < 20; ++i) step();
    MapHostPeerBench::TearDown();
  }

  // The recording is stored under the community's name, which is how snmpsim finds the data for a
  // request. It must be written before the simulator starts.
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
    // The window belongs to this new task and is served by its loop. The task writes m_app_window
    // through the captured fixture, so it has to end before the fixture does; TearDown sees to
    // that.
    win::task_start("POLLAPP", [this] {
      m_app_window = CreateWindow("PollingApplication", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
      MSG m;
      while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
      return 0;
    });
    // The task creates its window only when it is scheduled, so the handle is awaited before it is
    // used.
    ASSERT_TRUE(run_until([&] { return m_app_window != 0; }));
    ASSERT_EQ(SendMessage(m_app_window, kRegister, 0, 0), TESK_OK);
  }

  HWND client() const { return FindWindow(TESK_CLIENT_CLASS, nullptr); }
  // Returns 0 when the double click produced no client window, which one test expects.
  HWND open() {
    double_click_row(0);
    return client();
  }
  // Each string is a whole row with its columns separated by tabs, in list order.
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
    // The row count must match exactly, while the number of messages is a lower bound; tests that
    // need the exact sequence compare g_told afterwards.
    return run_real([&] { return rows(w).size() == n && g_told.size() >= told; }, 6000);
  }
  // Asks the agent directly, past the windows under test. An output line such as ".1.3 = INTEGER:
  // 3" is reduced to "INTEGER: 3"; without " = " the whole output is returned, so a failed query
  // shows up in the comparison.
  std::string agent_get(const std::string& oid) const {
    std::string out = net_test::output_of(sim.exec("snmpget -v1 -On -c " + COMMUNITY + " " + peer_agent::LINUX_IP + " " + oid));
    const size_t eq = out.find(" = ");
    out = eq == std::string::npos ? out : out.substr(eq + 3);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
  }
  // LB_SETCURSEL does not notify the parent, so the LBN_SELCHANGE that a user's click would cause
  // is sent by hand.
  void select(HWND w, int row) {
    SendDlgItemMessage(w, TESK_ID_LIST, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
    SendMessage(w, WM_COMMAND, TESK_ID_LIST, MAKELPARAM(GetDlgItem(w, TESK_ID_LIST), LBN_SELCHANGE));
  }
  // Counts exact matches only, so other boxes shown in the meantime do not disturb a test that
  // waits for one text.
  size_t count_boxes(const std::string& text) const {
    size_t n = 0;
    for (const std::string& b : boxes()) n += b == text;
    return n;
  }

  peer_agent::ProgramAgent sim;
  HINSTANCE m_lib = 0;
  HWND m_app_window = 0;
};

// After the two addresses come type, state and protocol, then the stamps of last contact and last
// alarm in hundredths of a second. The agent's uptime is 5000 s, so 100000 is 1000 s after its
// start. The types used are 1 for Other, 3 for Activate and 4 for Suspend; type 2, Invalid,
// appears once an entry is deleted.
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
  // Eleven messages are one for the forgotten agent and two for each of the five rows.
  ASSERT_TRUE(listed(w, 5, 11)) << rows(w).size() << " rows; " << (boxes().empty() ? "no box" : boxes().back());
  // Times: the agent's clock less its uptime plus the stamp; a stamp of 0 is "None".
  const std::vector<std::string> want = {
      "10.79.0.11\tActivate\tNone\tNone\tActive\tPing",
      "10.79.0.12\tActivate\t12/31/26 12:04:01\tNone\tLost Contact\tSNMP",
      "10.79.0.14\tActivate\t12/31/26 12:04:01\t12/31/26 13:09:01\tAlarm Condition\tPing",
      "10.79.0.15\tSuspend\tNone\tNone\tInactive\tPing",
      "10.79.0.16\tOther\tNone\t12/31/26 13:10:40\tGeneral Failure\tSNMP",
  };
  // The stamps can be checked against each other: 490000 is 3900 s after 100000, and 13:09:01 is
  // 65 minutes after 12:04:01; 499900 is another 99 s on, which gives 13:10:40.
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
  // Each listed target is added first, and its state decides what follows: active and lost contact
  // give "ok", an alarm gives "alarm", and inactive and general failure take the target out again
  // with a delete.
  EXPECT_EQ(g_told, told);
  EXPECT_TRUE(boxes().empty()) << boxes().back();
  // The last row is selected; every button is offered.
  EXPECT_EQ(SendDlgItemMessage(w, TESK_ID_LIST, LB_GETCURSEL, 0, 0), 4);
  for (int id : {TESK_ID_ADD, TESK_ID_DELETE, TESK_ID_SUSPEND, TESK_ID_MODIFY, TESK_ID_HELP, TESK_ID_CANCEL})
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, id))) << id;
  const std::string dir = std::string(TESK_SCREENSHOT_DIR);
  std::filesystem::create_directories(dir);
  // The screen is drawn up to date first, so that the picture shows the filled list.
  win::screen_refresh();
  EXPECT_TRUE(win::screenshot_png(dir + "/teskpoll-client.png", w));
  // Cancel closes the window.
  SendMessage(w, WM_COMMAND, TESK_ID_CANCEL, 0);
  EXPECT_TRUE(run_until([&] { return !IsWindow(w); }, 100));
}

TEST_F(TeskClient, ThirtyEntriesShowTwentyFourRowsAndOneBox) {
  std::vector<Entry> entries;
  // The last octets run from 10 to 39. With 24 rows kept, the last one has i = 23 and so ends in
  // 33.
  for (unsigned i = 0; i < 30; ++i) entries.push_back({{10, 79, 1, 10 + i}, STATION, 3, 2, 1});
  ASSERT_TRUE(serve(entries));
  start_application();
  HWND w = open();
  ASSERT_NE(w, 0);
  const char* const full = "Additional entries not allowed at this time.";
  // The box is the sign that the walk has met an entry beyond the limit; before it appears the
  // list may still be growing.
  ASSERT_TRUE(run_real([&] { return count_boxes(full) == 1; }, 6000)) << rows(w).size();
  EXPECT_EQ(rows(w).size(), static_cast<size_t>(TESK_MAX_ROWS));
  EXPECT_EQ(rows(w).back(), "10.79.1.33\tActivate\tNone\tNone\tActive\tPing");
  // The application hears only of the rows that are shown, not of the six entries beyond them.
  EXPECT_EQ(std::count_if(g_told.begin(), g_told.end(), [](const std::string& t) { return t.rfind("add ", 0) == 0; }), TESK_MAX_ROWS);
  // Six entries are left over, yet they must share a single box.
  EXPECT_EQ(boxes().size(), 1u) << boxes().back();
  // No room for another entry: Add says so instead of opening the configuration window.
  SendMessage(w, WM_COMMAND, TESK_ID_ADD, 0);
  ASSERT_TRUE(run_real([&] { return boxes().size() == 2; }, 1000));
  EXPECT_EQ(boxes().back(), "Only 24 entries supported by this device!\n");
  EXPECT_EQ(FindWindow(TESK_CONF_CLASS, nullptr), 0);
}

// Answers of the application that are not success become the window's boxes.
TEST_F(TeskClient, RefusalsOfTheApplicationShowTheirBoxes) {
  ASSERT_TRUE(serve(MIXED));
  start_application();
  // The refusals take different paths: -1 means the target is not held, 0 to an add is a plain
  // failure, and 0 to a delete fails after the add was accepted.
  g_add_answers["10.79.0.11"] = TESK_ADD_NOT_HELD;  // active
  g_add_answers["10.79.0.15"] = 0;                  // inactive
  g_delete_answers["10.79.0.16"] = 0;               // general failure
  HWND w = open();
  ASSERT_NE(w, 0);
  ASSERT_TRUE(listed(w, 5, 9));
  ASSERT_TRUE(run_real([&] { return boxes().size() >= 3; }, 1000));
  const std::vector<std::string> want = {"Unable to add Entry to Database", "Faulty entry detected.",
                                         "TESK database is in an unstable condition."};
  // The order of the boxes is compared too, not only their texts.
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
    // The instance is the destination followed by the owning station, so for the first case the
    // name ends in 14.10.79.0.12.10.79.0.2, where 14 is the column of the type.
    const std::string oid = "." + POLL + "14." + c.destination + "." + dotted(STATION);
    select(w, c.row);
    // Cleared after the selection and before the command, so the first message seen is the one the
    // command caused.
    g_told.clear();
    SendMessage(w, WM_COMMAND, static_cast<WPARAM>(c.command), 0);
    // The set's answer tells the application, empties the list and reads the table again.
    ASSERT_TRUE(run_real([&] { return !g_told.empty(); }, 6000));
    EXPECT_EQ(g_told.front(), std::string("delete ") + c.destination);
    // The new walk may or may not have added rows by now; in either case Delete must not be
    // offered on an empty list.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, TESK_ID_DELETE)) && rows(w).empty());
    // Twelve messages are the delete from the set's answer and eleven from the walk that follows
    // it.
    ASSERT_TRUE(run_real([&] { return rows(w).size() == 5 && g_told.size() >= 12; }, 6000)) << g_told.size();
    EXPECT_EQ(agent_get(oid), c.type_after);
    const std::string row = rows(w)[static_cast<size_t>(c.row)];
    EXPECT_EQ(row.substr(0, row.find('\t')), c.destination);
    // The tab is part of the comparison, so the text has to fill the whole column and not merely
    // begin it.
    EXPECT_EQ(row.substr(row.find('\t') + 1, std::strlen(c.shown) + 1), std::string(c.shown) + "\t");
  }
  EXPECT_TRUE(boxes().empty()) << boxes().back();
}

TEST_F(TeskClient, ASetTheAgentRefusesShowsTheBoxAndChangesNothing) {
  std::vector<Entry> entries = MIXED;
  // Only row 0 refuses writes; the walk still reads it like the others.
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
  // The type is read back from the agent to show that it is still Activate.
  EXPECT_EQ(agent_get("." + POLL + "14.10.79.0.11." + dotted(STATION)), "INTEGER: 3");
  EXPECT_TRUE(g_told.empty()) << "nothing changed for the application: " << g_told.front();
  EXPECT_EQ(rows(w).size(), 5u);
}

// ---- The configuration window ----

class TeskConf : public TeskClient {
 protected:
  // The client on MIXED and a spare entry (10.79.0.20, invalid) that an added entry writes into.
  HWND opened() {
    std::vector<Entry> entries = MIXED;
    entries.push_back({{10, 79, 0, 20}, STATION, 2, 1, 1});
    if (!serve(entries)) return 0;
    start_application();
    HWND w = open();
    // The forgotten agent and the MIXED rows account for eleven messages, so the twelfth means
    // that the spare entry has been reported as well. A result of 0 also covers a failed server or
    // window.
    return w && listed(w, 6, 12) ? w : 0;
  }
  HWND conf() const { return FindWindow(TESK_CONF_CLASS, nullptr); }
  static std::string text(HWND w, int id) {
    char t[64] = {};
    GetDlgItemText(w, id, t, sizeof t);
    return t;
  }
  // The column is the number below the poll table's entry, and the entry is always one owned by
  // STATION.
  std::string agent_entry(const char* column, const std::string& destination) const {
    return agent_get("." + POLL + column + "." + destination + "." + dotted(STATION));
  }
};

TEST_F(TeskConf, AddWritesTheNewEntryOnceTheApplicationHoldsItsDestination) {
  HWND w = opened();
  ASSERT_NE(w, 0);
  SendMessage(w, WM_COMMAND, TESK_ID_ADD, 0);
  HWND c = conf();
  ASSERT_NE(c, 0) << (boxes().empty() ? "" : boxes().back());
  char caption[32] = {};
  GetWindowText(c, caption, sizeof caption);
  EXPECT_STREQ(caption, "TESK Configuration");
  // Fresh fields; the client waits (its commands are ignored meanwhile).
  EXPECT_EQ(text(c, TESK_CONF_DEST), "0.0.0.0");
  EXPECT_EQ(text(c, TESK_CONF_STATUS), "Active");
  EXPECT_EQ(text(c, TESK_CONF_COMMUNITY), "public");
  EXPECT_EQ(text(c, TESK_CONF_ACTION), "Send Trap");
  for (int id : {TESK_ID_CANCEL, TESK_ID_HELP, TESK_ID_ADD, TESK_ID_DELETE}) EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, id))) << id;
  g_told.clear();
  // Sent directly, because a disabled button could not be clicked; the window itself must ignore
  // the command while the configuration window is open.
  SendMessage(w, WM_COMMAND, TESK_ID_DELETE, 0);
  EXPECT_TRUE(g_told.empty());
  SetDlgItemText(c, TESK_CONF_DEST, "10.79.0.20");
  // The button is a toggle, so one command turns a fresh "Active" into "Suspend".
  SendMessage(c, WM_COMMAND, TESK_CONF_STATUS, 0);
  EXPECT_EQ(text(c, TESK_CONF_STATUS), "Suspend");
  SetDlgItemText(c, TESK_CONF_INTERVAL, "45");
  SetDlgItemText(c, TESK_CONF_RETRIES, "2");
  SetDlgItemText(c, TESK_CONF_ALARMWAIT, "10");
  // Twenty letters are typed on purpose: the agent must end up with the first sixteen, "a" to "p".
  SetDlgItemText(c, TESK_CONF_COMMUNITY, "abcdefghijklmnopqrst");
  SetDlgItemText(c, TESK_CONF_TRAPCOMMUNITY, "traps");
  SetDlgItemText(c, TESK_CONF_TRAPDEST, "10.79.0.3");
  if (HWND shot = c) {
    const std::string dir = std::string(TESK_SCREENSHOT_DIR);
    std::filesystem::create_directories(dir);
    win::screen_refresh();
    EXPECT_TRUE(win::screenshot_png(dir + "/teskpoll-configuration.png", shot));
  }
  SendMessage(c, WM_COMMAND, TESK_CONF_OK, 0);
  EXPECT_FALSE(IsWindow(c));
  // No waiting is needed here, because the application is asked by synchronous messages before the
  // OK command returns.
  ASSERT_GE(g_told.size(), 2u);
  EXPECT_EQ(g_told[0], "add 10.79.0.1 10.79.0.20");
  // The entry is suspended, so the target is added and then at once taken out of polling.
  EXPECT_EQ(g_told[1], "delete 10.79.0.20");
  // The client reads the table back: the entry is suspended.
  ASSERT_TRUE(run_real([&] {
    const auto r = rows(w);
    return r.size() == 6 && r[5].rfind("10.79.0.20\tSuspend\t", 0) == 0;
  }, 6000)) << (rows(w).size() == 6 ? rows(w)[5] : std::to_string(rows(w).size()));
  struct Column {
    const char* column;
    const char* value;
  };
  // The columns are read from the agent to show that each typed field reached its own place: 5 is
  // the interval, 10 the retries, 2 the alarm wait, 3 the community, and 13 and 12 the trap
  // community and destination.
  for (const Column& k : {Column{"14", "INTEGER: 4"}, Column{"5", "INTEGER: 45"}, Column{"10", "INTEGER: 2"},
                          Column{"2", "INTEGER: 10"}, Column{"1", "INTEGER: 2"}, Column{"9", "INTEGER: 1"},
                          Column{"3", "STRING: \"abcdefghijklmnop\""}, Column{"13", "STRING: \"traps\""},
                          Column{"12", "IpAddress: 10.79.0.3"}})
    EXPECT_EQ(agent_entry(k.column, "10.79.0.20"), k.value) << k.column;
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, TESK_ID_CANCEL)));
  EXPECT_TRUE(boxes().empty()) << boxes().back();
}

TEST_F(TeskConf, OkRefusesABadDestinationAndTheWindowStays) {
  HWND w = opened();
  ASSERT_NE(w, 0);
  SendMessage(w, WM_COMMAND, TESK_ID_ADD, 0);
  HWND c = conf();
  ASSERT_NE(c, 0);
  SetDlgItemText(c, TESK_CONF_INTERVAL, "45");
  SetDlgItemText(c, TESK_CONF_RETRIES, "2");
  SetDlgItemText(c, TESK_CONF_ALARMWAIT, "10");
  struct Case {
    const char* destination;
    LONG answer;  // the application's answer to the add
    const char* box;
  };
  // The first two destinations must be refused by the window's own checks, since the staged answer
  // is 1. The last two are well formed and differ only in the application's answer, -1 or 0, which
  // must lead to different boxes.
  for (const Case& k : {Case{"10.79.0", 1, "The Destination IP Address is invalid!"},
                        Case{"10.79.0.1", 1, "Destination Address should not be Device IP Address!"},
                        Case{"10.79.0.20", TESK_ADD_NOT_HELD, "The Destination IP Address is not in the map!"},
                        Case{"10.79.0.20", 0, "Error configuring TESK polling responsibilities!"}}) {
    SCOPED_TRACE(k.destination);
    g_add_answers["10.79.0.20"] = k.answer;
    SetDlgItemText(c, TESK_CONF_DEST, k.destination);
    // Boxes add up over the cases, so the wait is for one more than before and not for a first
    // one.
    const size_t before = boxes().size();
    SendMessage(c, WM_COMMAND, TESK_CONF_OK, 0);
    ASSERT_TRUE(run_real([&] { return boxes().size() > before; }, 1000));
    EXPECT_EQ(boxes().back(), k.box);
    EXPECT_TRUE(IsWindow(c));
    // The client was told the window closed without change.
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, TESK_ID_CANCEL)));
  }
  // Type 2 is what the spare entry was served with.
  EXPECT_EQ(agent_entry("14", "10.79.0.20"), "INTEGER: 2") << "nothing written";
  SendMessage(c, WM_COMMAND, TESK_CONF_CANCEL, 0);
  EXPECT_FALSE(IsWindow(c));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, TESK_ID_ADD)));
}

TEST_F(TeskConf, ModifyShowsTheEntryAndWritesItWithoutAskingTheApplication) {
  HWND w = opened();
  ASSERT_NE(w, 0);
  select(w, 1);
  SendMessage(w, WM_COMMAND, TESK_ID_MODIFY, 0);
  HWND c = conf();
  ASSERT_NE(c, 0);
  // The fields fill in as replies arrive, so both the enabled OK button and a field from the entry
  // are awaited before the rest is compared.
  ASSERT_TRUE(run_real([&] { return IsWindowEnabled(GetDlgItem(c, TESK_CONF_OK)) && text(c, TESK_CONF_PROTOCOL) == "SNMP"; }, 6000));
  struct Shown {
    int id;
    const char* text;
  };
  // The contact time is the same text as in the client's list, and the missing alarm stamp reads
  // "None" here too.
  for (const Shown& k : {Shown{TESK_CONF_DEST, "10.79.0.12"}, Shown{TESK_CONF_STATUS, "Activate"}, Shown{TESK_CONF_INTERVAL, "60"},
                         Shown{TESK_CONF_RETRIES, "3"}, Shown{TESK_CONF_COMMUNITY, "public"}, Shown{TESK_CONF_ALARMWAIT, "30"},
                         Shown{TESK_CONF_ACTION, "Send Trap"}, Shown{TESK_CONF_TRAPDEST, "10.79.0.2"},
                         Shown{TESK_CONF_CONTACT, "12/31/26 12:04:01"}, Shown{TESK_CONF_ALARM, "None"}})
    EXPECT_EQ(text(c, k.id), k.text) << k.id;
  SetDlgItemText(c, TESK_CONF_INTERVAL, "90");
  g_told.clear();
  SendMessage(c, WM_COMMAND, TESK_CONF_OK, 0);
  EXPECT_FALSE(IsWindow(c));
  ASSERT_TRUE(run_real([&] { return rows(w).size() == 6; }, 6000));
  ASSERT_TRUE(run_real([&] { return agent_entry("5", "10.79.0.12") == "INTEGER: 90"; }, 3000));
  ASSERT_FALSE(g_told.empty());
  // Had OK asked the application to add the target, an "add" would stand in front; "forget" is how
  // a walk begins.
  EXPECT_EQ(g_told.front(), "forget 10.79.0.1") << "the application is told only as the table is read back";
  EXPECT_EQ(agent_entry("14", "10.79.0.12"), "INTEGER: 3");
}

TEST_F(TeskClient, AMonitorThatDoesNotAnswerLeavesTheWindowEmpty) {
  ASSERT_TRUE(serve(MIXED));
  start_application();
  // Row 1 is the silent monitor, so the walk gets no reply.
  double_click_row(1);
  HWND w = client();
  ASSERT_NE(w, 0) << (boxes().empty() ? "" : boxes().back());
  // The reference completes with the object's community for every component; the requests then time out.
  ASSERT_TRUE(run_real([&] { return IsWindowEnabled(GetDlgItem(w, TESK_ID_ADD)) != 0; }, 6000));
  EXPECT_TRUE(rows(w).empty());
  // With no rows there is nothing to delete, while a new entry may still be added.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, TESK_ID_DELETE)));
  EXPECT_TRUE(g_told.empty()) << g_told.front();
  EXPECT_TRUE(boxes().empty()) << boxes().back();
}

// The station address is read again at each walk's start and at OK.
TEST_F(TeskConf, AStationAddressThatIsGoneIsReported) {
  HWND w = opened();
  ASSERT_NE(w, 0);
  // A null value removes the key. The client window is already open, so this shows that the
  // address is not remembered from its creation.
  WritePrivateProfileString("OpenView", "ip_address", nullptr, "C:\\OV\\OVWIN.INI");
  SendMessage(w, WM_COMMAND, TESK_ID_ADD, 0);
  HWND c = conf();
  ASSERT_NE(c, 0);
  SetDlgItemText(c, TESK_CONF_DEST, "10.79.0.20");
  SendMessage(c, WM_COMMAND, TESK_CONF_OK, 0);
  ASSERT_TRUE(run_real([&] { return !boxes().empty(); }, 1000));
  EXPECT_EQ(boxes().back(), "Cannot find OVWIN.INI!");
  EXPECT_TRUE(IsWindow(c));
  SendMessage(c, WM_COMMAND, TESK_CONF_CANCEL, 0);
  // A suspension reads the table again: no row is this station's any more.
  select(w, 0);
  g_told.clear();
  SendMessage(w, WM_COMMAND, TESK_ID_SUSPEND, 0);
  // The first of the two boxes came from OK, the second comes from the start of the walk.
  ASSERT_TRUE(run_real([&] { return count_boxes("Cannot find OVWIN.INI!") == 2; }, 6000));
  ASSERT_TRUE(run_real([&] { return g_told.size() >= 2; }, 6000));
  // The delete belongs to the suspension's answer and the "forget" to the new walk. No add
  // follows, because no entry is owned by the station address that is now missing.
  EXPECT_EQ(g_told, (std::vector<std::string>{"delete 10.79.0.11", "forget 10.79.0.1"}));
  EXPECT_TRUE(rows(w).empty());
}

TEST_F(TeskClient, WithoutTheStationAddressNoWindowIsMade) {
  ASSERT_TRUE(serve(MIXED));
  // Removed before the client is opened, so creating the window is what fails here, unlike in the
  // test above.
  WritePrivateProfileString("OpenView", "ip_address", nullptr, "C:\\OV\\OVWIN.INI");
  EXPECT_EQ(open(), 0);
  ASSERT_TRUE(run_real([&] { return count_boxes("Can't create the TESK Client window.") == 1; }, 1000))
      << (boxes().empty() ? "no box" : boxes().back());
}

}  // namespace
}  // namespace maphost_test
