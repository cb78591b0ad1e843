// The session ending while a program of the suite does its main work: Ctrl-C or SIGTERM to the
// launcher (the session's end asks every task to quit), and the launcher's --screenshot (the session
// is asked to end, then ends). Each program must end by itself (not be unwound) and leave its files
// as a clean end does; the ASan tree catches a use of anything freed on the way.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>
#include <win16/input.h>
#include <win16/session.h>
#include <win16/user_script.h>

#include <endpoint/endpoint_db.h>
#include <vista/vista.h>

#include "known_dictionaries.h"
#include "test_support.h"

namespace {

using win::test::TempDir;

enum class Ending { Signal, Screenshot };

std::string ending_name(const ::testing::TestParamInfo<Ending>& info) {
  return info.param == Ending::Signal ? "Signal" : "Screenshot";
}

std::string read(const std::string& path) { return win::test::read_file(path); }

// The platform INI's BackgroundInterval, as its file holds it.
std::string interval(const std::string& ini) {
  const std::string text = read(ini);
  const size_t at = text.find("\nBackgroundInterval=");
  if (at == std::string::npos) return "";
  const size_t from = at + 20;
  return text.substr(from, text.find_first_of("\r\n", from) - from);
}

// Sets the user's BackgroundInterval in the platform INI file.
void set_interval(const std::string& ini, const std::string& value) {
  std::string text = read(ini);
  const size_t at = text.find("\nBackgroundInterval=");
  ASSERT_NE(at, std::string::npos);
  text.replace(at + 20, text.find_first_of("\r\n", at + 20) - at - 20, value);
  win::test::write_file(ini, text);
}

// A database or file still open in this process keeps its lock: an exclusive lock is then refused.
bool unlocked(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

std::vector<std::string> child_texts(HWND w) {
  std::vector<std::string> out;
  for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char t[256] = {};
    GetWindowText(c, t, sizeof t);
    out.push_back(t);
  }
  return out;
}

class SessionEnd : public ::testing::TestWithParam<Ending> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(win::session_root_add_layout(m_root.path(), "demo"));
    // The user's interval, which FINDDEV replaces during its run.
    set_interval(host("c/ov/ovwin.ini"), "7");
  }
  void TearDown() override {
    win::msgbox_show_dialogs(false);
    win::session_end();
  }

  std::string host(const std::string& rel) const { return m_root.path() + "/" + rel; }

  void start_session() {
    win::SessionOptions o;
    o.root = m_root.path();
    o.clock = win::ClockMode::Manual;
    o.module_path = SUITE_BIN_DIR;
    o.debug_output = "none";
    ASSERT_TRUE(win::session_start(o));
    win::msgbox_clear();
  }
  // Starts a program; its exit code goes to codes[name] (-1 while it runs, and for a task unwound).
  void start(const std::string& name, const std::string& cmdline) {
    auto code = std::make_shared<int>(-2);
    m_codes[name] = code;
    ASSERT_GE(win::session_start_program(name, cmdline, SW_SHOWNORMAL, nullptr, nullptr,
                                         [code](int c) { *code = c; }),
              32)
        << name;
  }
  // The demo LAN's agents on the segment, then the program.
  void start_on_lan(const std::string& program, const std::string& cmdline) {
    start("SIMLAN", "C:\\SIM\\DEMO.LAN " + program + (cmdline.empty() ? "" : " " + cmdline));
    m_program_on_lan = program;
  }
  static void step() {
    win::clock_advance(10);
    win::pump_messages();
  }
  // Steps of 10 simulated ms until `done`, at most `steps` of them.
  template <typename Done>
  static bool run_until(Done done, int steps = 20000) {
    for (int i = 0; i < steps && !done(); ++i) step();
    return done();
  }

  // Ends the session as the launcher does on a signal, or after a screenshot.
  void end_session() {
    if (GetParam() == Ending::Screenshot) win::session_query_end();
    win::session_end();
  }
  // Every program started ended by itself.
  void expect_all_ended() {
    for (const auto& [name, code] : m_codes) {
      if (name == m_program_on_lan) continue;  // started by SIMLAN, which tells no code
      EXPECT_GE(*code, 0) << name << " did not end by itself";
    }
  }

  TempDir m_root;
  std::map<std::string, std::shared_ptr<int>> m_codes;
  std::string m_program_on_lan;
};

TEST_P(SessionEnd, FinddevMidScan) {
  win::test::write_file(host("c/windows/finddev.ini"),
                        "[Database]\r\nDbPath=C:\\FDV\r\n[LAN]\r\nDebug=file\r\nDeviceRetries=2\r\n");
  std::filesystem::create_directories(host("c/fdv"));
  start_session();
  // Its own run, so that its exit code is known.
  start("SIMLAN", "C:\\SIM\\DEMO.LAN");
  start("FINDDEV", "0 192.168.1.2 192.168.1.254 public");
  ASSERT_TRUE(run_until([&] { return read(host("c/finddev.log")).find("Reply from") != std::string::npos; }))
      << "no answer came";
  ASSERT_EQ(interval(host("c/ov/ovwin.ini")), "3") << "during the run";
  end_session();
  EXPECT_EQ(*m_codes["FINDDEV"], 0);
  expect_all_ended();
  EXPECT_EQ(interval(host("c/ov/ovwin.ini")), "7");
  EXPECT_NE(read(host("c/finddev.log")).find("Restoring WIN.INI BackgroundInterval to 7"), std::string::npos);
  for (const auto& e : std::filesystem::directory_iterator(host("c/fdv"))) {
    if (e.path().extension() != ".dbd") continue;
    EXPECT_TRUE(unlocked(e.path())) << e.path() << " left open";
  }
}

TEST_P(SessionEnd, OidbrowsMidQuery) {
  start_session();
  start_on_lan("OIDBROWS", "192.168.1.2 public");
  HWND w = 0;
  ASSERT_TRUE(run_until([&] { return (w = FindWindow("morvaneoidbrows", nullptr)) != 0; }));
  constexpr UINT TREE_OPEN_AT = 1130;
  constexpr int IDC_QUERY = 2005, IDC_STOP = 2006, IDC_TREEGROUP = 2009;
  SendMessage(GetDlgItem(w, IDC_TREEGROUP), TREE_OPEN_AT, 0, reinterpret_cast<LPARAM>("mib-2"));
  SendMessage(w, WM_COMMAND, IDC_QUERY, 0);
  ASSERT_TRUE(IsWindowEnabled(GetDlgItem(w, IDC_STOP))) << "the query runs";
  run_until([] { return false; }, 30);
  end_session();
  expect_all_ended();
}

// The request tool waiting for an answer that does not come (no device has the address).
TEST_P(SessionEnd, SnmpqWaitingForItsAnswer) {
  start_session();
  start("SIMLAN", "C:\\SIM\\DEMO.LAN");
  start("SNMPQ", "get 192.168.1.99 public 1.3.6.1.2.1.1.1.0");
  run_until([&] { return *m_codes["SNMPQ"] != -2; }, 100);
  ASSERT_EQ(*m_codes["SNMPQ"], -2) << "it waits";
  end_session();
  expect_all_ended();
}

// The map with XFERAPP registered and a window of every device of the demo LAN open, the standard
// MIB window of the host and the image download window.
TEST_P(SessionEnd, MaphostWithItsWindowsOpen) {
  start_session();
  start_on_lan("MAPHOST", "/open ops-host");
  HWND map = 0;
  ASSERT_TRUE(run_until([&] { return (map = FindWindow("MapHost", nullptr)) != 0; }));
  auto xferapp = [] {
    HWND found = 0;
    EnumWindows([](HWND h, LPARAM lp) {
      char cls[32] = {};
      GetClassName(h, cls, sizeof cls);
      if (std::string(cls).rfind("XFERAPPcomm", 0) == 0) *reinterpret_cast<HWND*>(lp) = h;
      return TRUE;
    }, reinterpret_cast<LPARAM>(&found));
    return found;
  };
  ASSERT_TRUE(run_until([&] { return xferapp() != 0; })) << "XFERAPP runs beside the map";
  constexpr int MAPHOST_LIST = 201, IDM_OPEN = 101, IDM_MIB2 = 102, IDM_DOWNLOAD = 103;
  const HWND list = GetDlgItem(map, MAPHOST_LIST);
  const int devices = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  ASSERT_GT(devices, 0);
  auto top_windows = [] {
    int n = 0;
    EnumWindows([](HWND h, LPARAM lp) {
      if (IsWindowVisible(h)) ++*reinterpret_cast<int*>(lp);
      return TRUE;
    }, reinterpret_cast<LPARAM>(&n));
    return n;
  };
  const int before = top_windows();
  for (int i = 0; i < devices; ++i) {
    SendMessage(list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    SendMessage(map, WM_COMMAND, IDM_OPEN, 0);
    run_until([] { return false; }, 50);
  }
  SendMessage(list, LB_SETCURSEL, 0, 0);
  SendMessage(map, WM_COMMAND, IDM_MIB2, 0);
  SendMessage(map, WM_COMMAND, IDM_DOWNLOAD, 0);
  run_until([&] { return top_windows() >= before + devices; }, 3000);
  EXPECT_GE(top_windows(), before + devices / 2) << "the devices' windows opened";
  end_session();
  expect_all_ended();
}

// The endpoint programs on a database with one server whose directory holds collected files.
class EndpointSessionEnd : public SessionEnd {
 protected:
  void make_database() {
    const auto dbd = vista::build_dictionary(vista::endpoint_dictionary_plan("endpt"));
    win::test::write_file(host("c/qj/endpt.dbd"), std::string(dbd.begin(), dbd.end()));
    win::test::write_file(host("c/windows/endkeep.ini"),
                          "[QuorvelDatabaseSection]\r\nQJDB_PATH=C:\\QJ\\\r\nQJDB_NAME=ENDPT\r\n");
  }
  // Writes records through the VISTA module, as the programs do, on the test's own task.
  void add_records(const std::vector<std::pair<int, std::vector<uint8_t>>>& records) {
    const HINSTANCE vista = LoadLibrary("VISTA");
    ASSERT_GE(vista, 32);
    auto proc = [&](const char* name) { return GetProcAddress(vista, name); };
    std::array<uint8_t, VISTA_TASK_BLOCK_SIZE> task{};
    ASSERT_EQ(reinterpret_cast<decltype(&OPENTASK)>(proc("OPENTASK"))(task.data()), 0);
    ASSERT_EQ(reinterpret_cast<decltype(&FIRSTOPEN)>(proc("FIRSTOPEN"))("C:\\QJ\\ENDPT", "s", task.data()), 0);
    for (auto [type, bytes] : records)
      EXPECT_EQ(reinterpret_cast<decltype(&FILLNEW)>(proc("FILLNEW"))(type, bytes.data(), task.data(),
                                                                      VISTA_CURRENT_DATABASE),
                0);
    reinterpret_cast<decltype(&CLOSEALL)>(proc("CLOSEALL"))(task.data());
    reinterpret_cast<decltype(&CLOSETASK)>(proc("CLOSETASK"))(task.data());
    FreeLibrary(vista);
  }
  template <size_t N>
  static std::vector<uint8_t> record(const std::array<size_t, N>& widths, const std::map<size_t, std::string>& fields) {
    std::vector<uint8_t> r(endpoint::field_offset(widths, N), 0);
    for (const auto& [i, text] : fields) endpoint::set_field_text(r.data(), widths, i, text);
    return r;
  }
  // Modal boxes wait for their answer, as on a screen.
  void boxes_wait() { win::msgbox_show_dialogs(true); }
};

TEST_P(EndpointSessionEnd, EndprepWithItsServerDialogOpen) {
  make_database();
  start_session();
  start("ENDPREP", "");
  HWND w = 0;
  ASSERT_TRUE(run_until([&] { return (w = FindWindow("ENDPREP", nullptr)) != 0; }));
  PostMessage(w, WM_COMMAND, 2050, 0);
  ASSERT_TRUE(run_until([&] { return !IsWindowEnabled(w); }, 2000)) << "the dialog is up";
  end_session();
  expect_all_ended();
  EXPECT_TRUE(unlocked(host("c/qj/endpt.dbd")));
}

TEST_P(EndpointSessionEnd, EndviewWithItsEndpointDialogOpen) {
  make_database();
  start_session();
  add_records({{endpoint::AUDIT, record(endpoint::AUDIT_WIDTHS, {{endpoint::AUDIT_MAC, "02-00-4C-00-00-07"},
                                                                   {endpoint::USER_NAME, "ada"}})}});
  start("ENDVIEW", "");
  HWND w = 0;
  ASSERT_TRUE(run_until([&] { return (w = FindWindow("ENDVIEW", nullptr)) != 0; }));
  constexpr int ENDVIEW_LIST = 3000, ENDVIEW_SELECT = 4000;
  ASSERT_EQ(SendDlgItemMessage(w, ENDVIEW_LIST, LB_GETCOUNT, 0, 0), 1);
  SendDlgItemMessage(w, ENDVIEW_LIST, LB_SETCURSEL, 0, 0);
  PostMessage(w, WM_COMMAND, ENDVIEW_SELECT, 0);
  ASSERT_TRUE(run_until([&] { return !IsWindowEnabled(w); }, 2000)) << "the dialog is up";
  end_session();
  expect_all_ended();
  EXPECT_TRUE(unlocked(host("c/qj/endpt.dbd")));
}

TEST_P(EndpointSessionEnd, EndscanInTheMiddleOfItsRun) {
  make_database();
  start_session();
  add_records({{endpoint::SERVER, record(endpoint::SERVER_WIDTHS, {{endpoint::SRV_NAME, "north"},
                                                                     {endpoint::SRV_PATH, "C:\\COLLECT\\"}})}});
  win::test::write_file(host("c/collect/pcmib.dta"), "02-00-4C-00-00-07 ada NET 3.1 386 33 x 640 3072 DOS5 256 2 1 a b c d "
                               "Mon Jan 3 10:00:00 1994 80x25 VGA Color AMI\r\n");
  boxes_wait();
  start("ENDSCAN", "");
  // Its boxes are answered until the databases are open; the session ends with the next one up.
  bool open = false;
  for (int i = 0; i < 20 && !open; ++i) {
    HWND box = 0;
    ASSERT_TRUE(run_until([&] { return (box = FindWindow(nullptr, "Event Log Message")) != 0; }, 2000));
    for (const std::string& t : child_texts(box)) open = open || t.find("All Databases Open") != std::string::npos;
    if (!open) {
      PostMessage(box, WM_COMMAND, IDOK, 0);
      run_until([&] { return !IsWindow(box); }, 2000);
    }
  }
  ASSERT_TRUE(open);
  end_session();
  expect_all_ended();
  EXPECT_TRUE(unlocked(host("c/qj/endpt.dbd")));
}

// A launcher of bin/win in the background, its output into a file.
class Launcher {
 public:
  Launcher(const std::string& args, const std::string& out) {
    m_pid = ::fork();
    if (m_pid == 0) {
      const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
      ::dup2(fd, 1);
      ::dup2(fd, 2);
      ::setpgid(0, 0);
      const std::string cmd = "exec " + std::string(SUITE_BIN_DIR) + "/win " + args;
      ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
  }
  ~Launcher() {
    if (m_pid > 0 && m_status < 0) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  void signal(int sig) { ::kill(m_pid, sig); }
  // The exit code (128 + the signal for one that killed it), or -1 after two minutes.
  int wait() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (m_status < 0 && std::chrono::steady_clock::now() < limit) {
      int st = 0;
      if (::waitpid(m_pid, &st, WNOHANG) == m_pid) m_status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      else std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return m_status;
  }

 private:
  pid_t m_pid = -1;
  int m_status = -1;
};

template <typename Done>
bool within_a_minute(Done done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!done() && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return done();
}

// FINDDEV joined to a session of the demo LAN, mid-scan: the session's launcher killed outright,
// then, in the next session, SIGTERM to it. The second run ends with 0 and puts back the user's
// interval (7), not the 3 the killed run left in the platform INI.
TEST(LauncherEnd, FinddevKilledThenEndedBySigtermMidScan) {
  TempDir dir;
  const std::string root = dir.path() + "/root", out = dir.path() + "/out.txt";
  ASSERT_EQ(std::system((std::string(SUITE_BIN_DIR) + "/win --root " + root + " --init demo >/dev/null").c_str()), 0);
  const std::string ini = root + "/c/ov/ovwin.ini", log = root + "/c/finddev.log";
  set_interval(ini, "7");
  win::test::write_file(root + "/c/windows/finddev.ini",
                        "[Database]\r\nDbPath=C:\\FDV\r\n[LAN]\r\nDebug=file\r\nDeviceRetries=2\r\n");
  std::filesystem::create_directories(root + "/c/fdv");
  auto replies = [&] {
    const std::string t = read(log);
    size_t n = 0;
    for (size_t p = t.find("Reply from"); p != std::string::npos; p = t.find("Reply from", p + 1)) ++n;
    return n;
  };
  auto scan = [&](int sig) {
    std::filesystem::remove(root + "/.session.sock");  // a killed session leaves its socket file
    Launcher session("--root " + root + " SIMLAN 'C:\\SIM\\DEMO.LAN'", out);
    ASSERT_TRUE(within_a_minute([&] { return std::filesystem::exists(root + "/.session.sock"); }));
    const size_t before = replies();
    Launcher finder("--root " + root + " FINDDEV 0 192.168.1.2 192.168.1.254 public", out);
    ASSERT_TRUE(within_a_minute([&] { return replies() > before; })) << read(out);
    EXPECT_EQ(interval(ini), "3") << "during the run";
    session.signal(sig);
    if (sig == SIGKILL) {
      EXPECT_EQ(session.wait(), 128 + SIGKILL);
      finder.wait();
      return;
    }
    EXPECT_EQ(session.wait(), 0) << read(out);
    EXPECT_EQ(finder.wait(), 0) << read(out);
  };
  scan(SIGKILL);
  ASSERT_EQ(interval(ini), "3") << "the killed run put nothing back";
  scan(SIGTERM);
  EXPECT_EQ(interval(ini), "7");
  EXPECT_NE(read(log).find("Restoring WIN.INI BackgroundInterval to 7"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Endings, SessionEnd, ::testing::Values(Ending::Signal, Ending::Screenshot), ending_name);
INSTANTIATE_TEST_SUITE_P(Endings, EndpointSessionEnd, ::testing::Values(Ending::Signal, Ending::Screenshot),
                         ending_name);

}  // namespace
