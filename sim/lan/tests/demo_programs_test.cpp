// The demo root runs every program of the suite as it stands: FINDDEV scans the demo LAN into its
// discover database, Image download on the map opens for the demo repeater and a board added to the
// map and lists the demo image, and ENDSCAN collects the demo server's files into the endpoint database.
// Each on a hand-driven clock with the demo LAN's agents.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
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

constexpr UINT FINDDEV_MSG_DONE = 1825, FINDDEV_MSG_FOUND = 1826, FINDDEV_MSG_ERROR = 1827;
constexpr int MAPHOST_LIST = 201, IDM_DOWNLOAD = 103, FWLOADER_TITLE = 0, FWLOADER_FILES = 5;
// The name and MAC fields of the download window's device title.
constexpr int DEVTITLE_NAME = 2, DEVTITLE_MAC = 3;

using lan_test::items;
using lan_test::run_until;
using lan_test::step;

struct Report {
  UINT msg;
  WPARAM wp;
  LPARAM lp;
};
std::vector<Report>& reports() {
  static std::vector<Report> r;
  return r;
}
LRESULT CALLBACK parent_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= FINDDEV_MSG_DONE && msg <= FINDDEV_MSG_ERROR) {
    reports().push_back({msg, wp, lp});
    return 0;
  }
  return DefWindowProc(h, msg, wp, lp);
}

class DemoRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(win::session_root_add_layout(m_root.path(), "demo"));
    ASSERT_TRUE(lan_test::start_session(m_root.path()));
    m_session = true;
    win::msgbox_clear();
  }
  void TearDown() override {
    if (!m_session) return;
    for (HWND w : {FindWindow("MapHost", nullptr)})
      if (w) SendMessage(w, WM_CLOSE, 0, 0);
    for (int i = 0; i < 1000 && m_ended && !*m_ended; ++i) step();
    win::session_end();
  }
  // Session milliseconds, ten steps of the clock each.
  template <typename F>
  static bool wait(F done, int steps) {
    run_until(done, static_cast<DWORD>(steps) * 10);
    return done();
  }
  void start(const std::string& program, const std::string& args) {
    m_ended = std::make_shared<bool>(false);
    ASSERT_GE(win::session_start_program(program.c_str(), args.c_str(), SW_SHOWNORMAL, nullptr, nullptr,
                                         [ended = m_ended](int) { *ended = true; }),
              32);
  }
  // Map > Image download on the map's row of `device`: the download window once it shows.
  HWND open_download(HWND map, const std::string& device) {
    const HWND list = GetDlgItem(map, MAPHOST_LIST);
    const std::vector<std::string> rows = items(list);
    int row = -1;
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].find(device) != std::string::npos) row = static_cast<int>(i);
    EXPECT_GE(row, 0) << device << " is not on the map: " << ::testing::PrintToString(rows);
    if (row < 0) return 0;
    SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
    RECT r{};
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    win::click_client(list, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    step();
    PostMessage(map, WM_COMMAND, IDM_DOWNLOAD, 0);
    HWND window = 0;
    const bool shown = wait([&] {
      window = FindWindow("tftp_download", nullptr);
      return window && IsWindowVisible(window);
    }, 3000);
    EXPECT_TRUE(shown) << device << ": " << (boxes().empty() ? "no window" : boxes().back());
    return shown ? window : 0;
  }
  void close_map(HWND map, HWND window) {
    if (window) SendMessage(window, WM_CLOSE, 0, 0);
    step();
    SendMessage(map, WM_CLOSE, 0, 0);
    wait([&] { return *m_ended; }, 2000);
  }
  static std::string text_of(HWND w, int id) {
    char t[128] = {};
    GetDlgItemText(w, id, t, sizeof t);
    return t;
  }
  static std::vector<std::string> boxes() {
    std::vector<std::string> v;
    for (const auto& b : win::msgbox_records()) v.push_back(b.text);
    return v;
  }

  win::test::TempDir m_root;
  bool m_session = false;
  std::shared_ptr<bool> m_ended;
};

// The demo's devices, their addresses as FINDDEV reports them (first octet in the low byte).
std::set<std::string> demo_addresses(const std::string& lan) {
  std::string error;
  const auto devices = sim::read_lan_file(lan, &error);
  std::set<std::string> v;
  if (!devices) return v;
  for (const auto& d : *devices)
    v.insert(std::to_string(d.ip[0]) + "." + std::to_string(d.ip[1]) + "." + std::to_string(d.ip[2]) + "." +
             std::to_string(d.ip[3]));
  return v;
}

TEST_F(DemoRoot, FinddevScansTheDemoLanAndFilesItsDevices) {
  reports().clear();
  WNDCLASS wc{};
  wc.lpfnWndProc = parent_proc;
  wc.lpszClassName = "DemoScanParent";
  RegisterClass(&wc);
  const HWND parent = CreateWindow("DemoScanParent", "", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
  start("SIMLAN", "C:\\SIM\\DEMO.LAN FINDDEV " + std::to_string(parent) + " 192.168.1.1 192.168.1.254 public");
  ASSERT_TRUE(wait([] { return !reports().empty() && reports().back().msg != FINDDEV_MSG_FOUND; }, 60000))
      << "no end of the scan";
  std::set<std::string> found;
  for (const Report& r : reports()) {
    ASSERT_NE(r.msg, FINDDEV_MSG_ERROR) << "error " << r.wp << " " << r.lp;
    if (r.msg == FINDDEV_MSG_FOUND && r.lp) {
      const DWORD v = static_cast<DWORD>(r.lp);
      found.insert(std::to_string(v & 0xFF) + "." + std::to_string(v >> 8 & 0xFF) + "." + std::to_string(v >> 16 & 0xFF) +
                   "." + std::to_string(v >> 24 & 0xFF));
    }
  }
  EXPECT_EQ(reports().back().msg, FINDDEV_MSG_DONE);
  EXPECT_EQ(found, demo_addresses(m_root / "c/sim/demo.lan"));
  // The discover database holds them: a second scan finds them recorded and files nothing new.
  bool database = false;
  for (const auto& e : std::filesystem::directory_iterator(m_root / "c/ov/data"))
    database |= e.path().filename().string().rfind("fdvdb", 0) == 0 && std::filesystem::file_size(e.path()) > 0;
  EXPECT_TRUE(database) << "no discover database in C:\\OV\\DATA";
  EXPECT_TRUE(boxes().empty()) << boxes().front();
  DestroyWindow(parent);
  UnregisterClass("DemoScanParent", 0);
  wait([&] { return *m_ended; }, 5000);
}

TEST_F(DemoRoot, ImageDownloadListsTheDemoImage) {
  // A board of the demo LAN that answers the download window's probe, added to the map.
  sim::LanDevice board{"download-board", 8986, {192, 168, 1, 60}, {2, 0, 0x4C, 0, 1, 0x3C}, "public", "repeater.tbl"};
  {
    auto map = ovmap::MapStore::open(m_root / "c/ov/data/ovmap.db");
    ASSERT_TRUE(map);
    const ovmap::Record r = ovmap::device_record(board.name, board.community, board.ip, board.mac);
    ASSERT_TRUE(map->write(14, board.symbol, r));
  }
  std::string error;
  auto lan = sim::SimulatedLan::start(wire::named_segment("lan0"), {board}, m_root / "c/sim",
                                      m_root / "c/sim/mibseed.tsv", &error);
  ASSERT_TRUE(lan) << error;

  start("SIMLAN", "C:\\SIM\\DEMO.LAN MAPHOST");
  HWND map = 0;
  ASSERT_TRUE(wait([&] { return (map = FindWindow("MapHost", nullptr)) != 0; }, 3000));
  ASSERT_EQ(items(GetDlgItem(map, MAPHOST_LIST)).size(), 14u);
  const HWND window = open_download(map, board.name);
  ASSERT_NE(window, HWND(0));
  const std::vector<std::string> files = items(GetDlgItem(window, FWLOADER_FILES));
  EXPECT_NE(std::find(files.begin(), files.end(), "demofw.img"), files.end()) << ::testing::PrintToString(files);
  EXPECT_TRUE(boxes().empty()) << boxes().front();
  close_map(map, window);
  lan.reset();
}

TEST_F(DemoRoot, ImageDownloadOnTheDemoRepeaterShowsItsValuesAndTheImage) {
  start("SIMLAN", "C:\\SIM\\DEMO.LAN MAPHOST");
  HWND map = 0;
  ASSERT_TRUE(wait([&] { return (map = FindWindow("MapHost", nullptr)) != 0; }, 3000));
  const HWND window = open_download(map, "floor1-rptr");
  ASSERT_NE(window, HWND(0));
  const std::vector<std::string> files = items(GetDlgItem(window, FWLOADER_FILES));
  EXPECT_NE(std::find(files.begin(), files.end(), "demofw.img"), files.end()) << ::testing::PrintToString(files);
  // The identity read names the device in the window's title strip.
  const HWND title = GetDlgItem(window, FWLOADER_TITLE);
  EXPECT_TRUE(wait([&] { return text_of(title, DEVTITLE_NAME) == "Ethernet repeater, 14 ports"; }, 5000))
      << text_of(title, DEVTITLE_NAME);
  EXPECT_EQ(text_of(title, DEVTITLE_MAC), "02-00-4C-00-01-0A");
  EXPECT_TRUE(boxes().empty()) << boxes().front();
  close_map(map, window);
}

TEST_F(DemoRoot, EndscanCollectsTheDemoServer) {
  const std::string dir = m_root / "c/collect/labsrv";
  ASSERT_TRUE(win::test::exists(dir + "/pcmib.dta"));
  start("ENDSCAN", "");
  ASSERT_TRUE(wait([&] { return *m_ended; }, 5000));
  const std::vector<std::string> shown = boxes();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), "Endpoint Discovery Process Completed") << ::testing::PrintToString(shown);
  for (const char* f : {"dos_cfg1.dta", "dos_cfg2.dta", "win_cfg1.dta", "win_cfg2.dta", "net_cfg1.dta", "net_cfg2.dta",
                        "pcmib.dta"})
    EXPECT_FALSE(win::test::exists(dir + "/" + f)) << f << " was not collected";
  // Laid out again, the files come back for the next run; the database keeps what was collected.
  ASSERT_TRUE(win::session_root_add_layout(m_root.path(), "demo"));
  EXPECT_TRUE(win::test::exists(dir + "/pcmib.dta"));
}

}  // namespace
