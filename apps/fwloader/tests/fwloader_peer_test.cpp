// The download window opened from MAPHOST's map ("Image download...") against a device that the test
// plays in a network namespace over TAP: snmpsim answers the probe, the address walk and the identity
// reads and keeps the window's SETs (writecache); once they have come, atftp in the namespace
// fetches the file they name from the suite's TFTP server, and snmpsim answers the polls that follow.
// Needs root, snmpsim and atftp; skips with the reason otherwise.
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "fwloader.h"
#include "maphost_peer.h"
#include "snmpif.h"
#include "snmprec.h"
#include "widgets.h"

namespace maphost_test {
namespace {

const char* const COMMUNITY = "fwdevice";
const std::string ENTERPRISE = "1.3.6.1.4.1.52.";
// The download objects of the two families.
const std::string FIRST = "4.1.5.8.1.", SECOND = "1.6.4.";

std::string pattern(size_t n) {
  std::string s(n, 0);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 29) ^ (i >> 8));
  return s;
}

// A device with two addresses (the namespace's first) whose download objects sit under `branch`;
// `fixed` names one that refuses SETs.
std::string recording(const std::string& branch, const std::string& fixed) {
  peer_agent::Snmprec r;
  r.add("1.3.6.1.2.1.1.1.0", "4|Hub agent 4.2");
  r.add("1.3.6.1.2.1.2.1.0", "2|2");
  r.add("1.3.6.1.2.1.2.2.1.6.1", "4x|02004c0000a1");
  for (const char* a : {peer_agent::LINUX_IP, "192.168.5.9"}) {
    r.add(std::string("1.3.6.1.2.1.4.20.1.1.") + a, std::string("64|") + a);
    r.add(std::string("1.3.6.1.2.1.4.20.1.2.") + a, "2|1");
  }
  r.add(ENTERPRISE + branch + "6.0", "4|image loader");
  for (const char* k : {"1.0", "2.0", "3.0"}) r.add(ENTERPRISE + branch + k, k == fixed ? "2|0" : "2:writecache|value=0");
  r.add(ENTERPRISE + branch + "4.0", "64:writecache|value=0.0.0.0");
  r.add(ENTERPRISE + branch + "5.0", "4:writecache|value=none");
  return r.text();
}

class FwLoader : public MapHostPeerBench {
 protected:
  explicit FwLoader(std::string branch = FIRST, const char* community = COMMUNITY, std::string fixed = "")
      : MapHostPeerBench(shipped_maphost_ini(), {{1, 8996, "hub", {10, 79, 0, 1}, {2, 0, 0x4C, 0, 0, 0xA1}, community}}),
        m_branch(std::move(branch)),
        m_fixed(std::move(fixed)) {}
  std::string skip_why() const override {
    if (std::string why = peer_agent::snmpsim_skip_reason(); !why.empty()) return why;
    if (!net_test::have("atftp")) return "needs atftp (scripts/setup.sh installs it)";
    if (!net_test::run("/usr/bin/python3 -c 'import scapy.layers.tftp'")) return "needs python3-scapy (scripts/setup.sh installs it)";
    return {};
  }
  bool start_peer() override {
    if (!sim.adopt(device)) return false;
    const std::string file = sim.dir() + "/data/" + COMMUNITY + ".snmprec";
    net_test::write_host_file(file, recording(m_branch, m_fixed));
    ::chmod(file.c_str(), 0644);
    return sim.start_snmpsim(COMMUNITY, ".1.3.6.1.2.1.1.1.0");
  }
  void SetUp() override {
    MapHostPeerBench::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::filesystem::create_directories(host("c/images/sub"));
    WriteProfileString("OpenView", "TFTPDownload", "C:\\IMAGES");
    image = pattern(5 * 512 + 100);
    net_test::write_host_file(host("c/images/hub.bin"), image);
  }
  void TearDown() override {
    if (HWND w = FindWindow(FWLOADER_CLASS, nullptr)) DestroyWindow(w);
    MapHostPeerBench::TearDown();
  }

  // Map > Image download... on the hub; the window once its probe is answered, or 0.
  HWND open() {
    win::click_client(list(), row_point(0).x, row_point(0).y);
    step();
    command(IDM_DOWNLOAD);
    HWND w = 0;
    run_real([&] { return (w = FindWindow(FWLOADER_CLASS, nullptr)) && IsWindowVisible(w); });
    return w && IsWindowVisible(w) ? w : 0;
  }
  // Waits until the walk has kept both addresses and the identity read has named the device.
  bool ready(HWND w) {
    return run_real([&] {
      return GetWindowWord(w, FW_WW_ADDRESSES) == 2 && field(GetDlgItem(w, FW_C_TITLE), DEVTITLE_ID_NAME) == "Hub agent 4.2";
    });
  }
  static std::string field(HWND w, int id) {
    char text[300] = {};
    GetDlgItemText(w, id, text, sizeof text);
    return text;
  }
  static bool shown(HWND w, int id) { return IsWindowVisible(GetDlgItem(w, id)) != 0; }
  static std::vector<std::string> listed(HWND w) {
    std::vector<std::string> out;
    HWND l = GetDlgItem(w, FW_C_FILES);
    for (LRESULT i = 0; i < SendMessage(l, LB_GETCOUNT, 0, 0); ++i) {
      char t[64] = {};
      SendMessage(l, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t));
      out.push_back(t);
    }
    return out;
  }
  // Types `name` into the name field and presses Enter there.
  void type_and_enter(HWND w, const std::string& name) {
    SetDlgItemText(w, FW_C_NAME, name.c_str());
    SetFocus(GetDlgItem(w, FW_C_NAME));
    win::key_press(VK_RETURN);
    for (int i = 0; i < 5; ++i) step();
  }
  // A download object of the device as snmpget reads it.
  std::string object(const std::string& k) const {
    std::string v = peer_agent::output_of(
        sim.exec(std::string("snmpget -v1 -On -Oqv -c ") + COMMUNITY + " " + peer_agent::LINUX_IP + " ." + ENTERPRISE + m_branch + k));
    while (!v.empty() && (v.back() == '\n' || v.back() == ' ')) v.pop_back();
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    // snmpget doubles a backslash in a quoted text.
    for (size_t at = v.find("\\\\"); at != std::string::npos; at = v.find("\\\\", at + 1)) v.erase(at, 1);
    return v;
  }
  // The device's side of a download: once the start SET has come, fetch what the SETs name with
  // atftp while the session runs (tftp-hpa would read the drive letter as a host name); the bytes
  // fetched (what atftp said in tftp_said).
  std::string fetch_as_device(HWND w) {
    const std::string out = host("fetched.bin");
    if (!as_device(w, [&](const std::string& server, const std::string& path) {
          return "atftp -g -r '" + path + "' -l " + out + " " + server;
        }))
      return "(no start SET)";
    return std::filesystem::exists(out) ? net_test::read_host_file(out) : "";
  }
  // Once the start SET has come, runs in the namespace the command `device` makes of the server
  // address and the path the SETs name, while the session runs; what it said goes to tftp_said.
  template <typename Command>
  bool as_device(HWND w, Command device) {
    if (!run_real([&] { return object("3.0") == "1" && GetWindowWord(w, FW_WW_START) == FW_T_START_IDLE + m_family; }))
      return false;
    const std::string log = host("device.log");
    std::atomic<bool> done{false};
    std::thread peer([&] {
      std::system((sim.exec(device(object("4.0"), object("5.0"))) + " >" + log + " 2>&1").c_str());
      done = true;
    });
    run_real([&] { return done.load(); }, 30000);
    peer.join();
    tftp_said = net_test::read_host_file(log);
    return true;
  }
  void shot(HWND w, const std::string& name) {
    win::screen_refresh();
    std::filesystem::create_directories(FWLOADER_SCREENSHOT_DIR);
    EXPECT_TRUE(win::screenshot_png(std::string(FWLOADER_SCREENSHOT_DIR) + "/" + name + ".png", w));
  }

  peer_agent::ProgramAgent sim;
  std::string image;
  std::string tftp_said;
  WORD m_family = 0;

 private:
  std::string m_branch, m_fixed;
};

TEST_F(FwLoader, TheDeviceFetchesThePickedFileByteForByteAndIsPolledUntilItAnswers) {
  HWND w = open();
  ASSERT_NE(w, 0) << (boxes().empty() ? "no box" : boxes().back());
  char caption[32] = {};
  GetWindowText(w, caption, sizeof caption);
  EXPECT_STREQ(caption, "TFTP Download");
  EXPECT_EQ(GetWindow(w, GW_OWNER), main_window());
  ASSERT_TRUE(ready(w));
  EXPECT_EQ(field(w, FW_C_DIRECTORY), "c:\\images");
  EXPECT_EQ(field(w, FW_C_NAME), "*.*");
  const auto names = listed(w);
  EXPECT_NE(std::find(names.begin(), names.end(), "hub.bin"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "[sub]"), names.end());
  EXPECT_FALSE(shown(w, FW_C_STATUS));
  EXPECT_FALSE(shown(w, FW_C_BLOCKS));
  shot(w, "fwloader-idle");

  // Enter in the name field starts the download: the SETs tell the device the PC and the path.
  type_and_enter(w, "hub.bin");
  EXPECT_EQ(field(w, FW_C_STATUS), "Downloading file...");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, FW_C_DOWNLOAD)));
  const std::string fetched = fetch_as_device(w);
  EXPECT_EQ(object("1.0"), "1");
  EXPECT_EQ(object("4.0"), peer_agent::SUITE_IP);
  EXPECT_EQ(object("5.0"), "c:\\images\\hub.bin");
  EXPECT_EQ(object("2.0"), "1") << "CommitToFlash defaults to 1";
  ASSERT_EQ(fetched.size(), image.size()) << tftp_said;
  EXPECT_TRUE(fetched == image);

  // The end of the transfer: the last block's number stays, and the window waits for the device.
  ASSERT_TRUE(run_real([&] { return field(w, FW_C_STATUS) == "Waiting for device..."; })) << field(w, FW_C_STATUS);
  EXPECT_EQ(field(w, FW_C_PROGRESS), "Processed blocks:");
  EXPECT_EQ(field(w, FW_C_BLOCKS), "6");
  ASSERT_FALSE(boxes().empty());
  EXPECT_EQ(boxes().back(), "The file was transferred. Waiting for the device to restart.");
  shot(w, "fwloader-waiting");

  // The device answers its poll: the download objects are cleared and the window is idle again.
  ASSERT_TRUE(run_real([&] { return IsWindowEnabled(GetDlgItem(w, FW_C_DOWNLOAD)) && !shown(w, FW_C_STATUS); }, 6000));
  ASSERT_TRUE(run_real([&] { return GetWindowWord(w, FW_WW_RESET) == FW_T_RESET_IDLE; }, 6000));
  EXPECT_EQ(object("1.0"), "0");
  EXPECT_EQ(object("4.0"), "0.0.0.0");
  EXPECT_FALSE(shown(w, FW_C_BLOCKS));
  EXPECT_EQ(field(w, FW_C_PROGRESS), "Processing file block...");

  // A second download window is refused while this one is open.
  command(IDM_DOWNLOAD);
  run_real([] { return false; }, 100);
  int windows = 0;
  EnumWindows([](HWND x, LPARAM n) -> BOOL {
    char cls[32] = {};
    GetClassName(x, cls, sizeof cls);
    if (std::string(cls) == FWLOADER_CLASS) ++*reinterpret_cast<int*>(n);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&windows));
  EXPECT_EQ(windows, 1);
}

TEST_F(FwLoader, TypedNamesListDirectoriesOrBeepAndNothingIsSent) {
  HWND w = open();
  ASSERT_NE(w, 0);
  ASSERT_TRUE(ready(w));
  struct Case {
    const char* typed;
    const char* directory;  // child 8 afterwards
    const char* name;       // the edit afterwards
    size_t beeps;           // beeps added
  };
  const Case cases[] = {
      {"missing.bin", "c:\\images", "missing.bin", 1},   // neither a file nor a directory: a beep
      {"sub", "c:\\images\\sub", "*.*", 0},              // a directory lists it
      {"..\\*.bin", "c:\\images", "*.bin", 0},            // a pattern lists its directory
      {"..", "c:\\", "*.*", 0},
  };
  for (const Case& c : cases) {
    const size_t before = win::beep_records().size();
    type_and_enter(w, c.typed);
    EXPECT_EQ(field(w, FW_C_DIRECTORY), c.directory) << c.typed;
    EXPECT_EQ(field(w, FW_C_NAME), c.name) << c.typed;
    EXPECT_EQ(win::beep_records().size() - before, c.beeps) << c.typed;
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, FW_C_DOWNLOAD))) << c.typed;
  }
  // A repeated probe answer builds nothing again: Enter still reaches the one name field.
  SendMessage(w, SNMPIF_MSG_RECEIVEPKT, FW_T_PROBE, 0);
  run_real([] { return false; }, 100);
  EXPECT_EQ(GetWindowWord(w, FW_WW_ADDRESSES), 2);
  type_and_enter(w, "c:\\images\\sub");
  EXPECT_EQ(field(w, FW_C_DIRECTORY), "c:\\images\\sub");

  // A selected directory goes into the name with "*.*"; Enter in the list then lists it.
  type_and_enter(w, "c:\\images\\*.*");
  HWND l = GetDlgItem(w, FW_C_FILES);
  const LRESULT at = SendMessage(l, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("[sub]"));
  ASSERT_GE(at, 0);
  SendMessage(l, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  SendMessage(w, WM_COMMAND, FW_C_FILES, MAKELPARAM(l, LBN_SELCHANGE));
  EXPECT_EQ(field(w, FW_C_NAME), "sub\\*.*");
  SetFocus(l);
  win::key_press(VK_RETURN);
  for (int i = 0; i < 5; ++i) step();
  EXPECT_EQ(field(w, FW_C_DIRECTORY), "c:\\images\\sub");
  EXPECT_EQ(field(w, FW_C_NAME), "*.*");

  EXPECT_EQ(GetWindowWord(w, FW_WW_START), FW_T_START_IDLE);
  EXPECT_EQ(object("1.0"), "0") << "no SET was sent";
}

TEST_F(FwLoader, ADeviceSilentAfterTheTransferLeavesTheWindowIdleAgain) {
  HWND w = open();
  ASSERT_NE(w, 0);
  ASSERT_TRUE(ready(w));
  type_and_enter(w, "hub.bin");
  ASSERT_TRUE(fetch_as_device(w) == image) << tftp_said;
  ASSERT_TRUE(run_real([&] { return field(w, FW_C_STATUS) == "Waiting for device..."; }));
  sim.stop();
  // Polled on each tick and given up on at the tenth (or when an identity read goes unanswered).
  ASSERT_TRUE(run_real([&] { return IsWindowEnabled(GetDlgItem(w, FW_C_DOWNLOAD)) && !shown(w, FW_C_STATUS); }, 6000));
  EXPECT_EQ(GetWindowWord(w, FW_WW_RESET), FW_T_RESET_IDLE) << "nothing to clear on a silent device";
  EXPECT_EQ(GetWindowWord(w, FW_WW_RESET_OUT), 0);
  EXPECT_EQ(field(w, FW_C_PROGRESS), "Processing file block...");
}

TEST_F(FwLoader, ATransferTheDeviceStopsAcknowledgingResetsTheWindowWithTheServersCode) {
  HWND w = open();
  ASSERT_NE(w, 0);
  ASSERT_TRUE(ready(w));
  type_and_enter(w, "hub.bin");
  const std::string log = host("silent.log");
  ASSERT_TRUE(as_device(w, [&](const std::string& server, const std::string& path) {
    return std::string("/usr/bin/python3 ") + FILESERVE_SCRIPT + " silent " + server + " '" + path + "' " + log;
  }));
  EXPECT_NE(net_test::read_host_file(log).find("5 0"), std::string::npos) << tftp_said << net_test::read_host_file(log);
  ASSERT_TRUE(run_real([&] { return !boxes().empty(); }));
  EXPECT_EQ(boxes().back(), "Transfer failed: the device stopped acknowledging the file's blocks.");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, FW_C_DOWNLOAD)));
  EXPECT_FALSE(shown(w, FW_C_STATUS));
  EXPECT_FALSE(shown(w, FW_C_BLOCKS));
  EXPECT_EQ(field(w, FW_C_PROGRESS), "Processing file block...");
}

// A device that takes every SET but never asks for the file: the window gives up after its ticks,
// says so, clears the device's download settings and is idle again.
TEST_F(FwLoader, ADeviceThatNeverFetchesTheFileTimesOutAndIsClearedAgain) {
  HWND w = open();
  ASSERT_NE(w, 0);
  ASSERT_TRUE(ready(w));
  type_and_enter(w, "hub.bin");
  ASSERT_TRUE(run_real([&] { return object("3.0") == "1"; })) << "the start SET came";
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(w, FW_C_CANCEL)));
  ASSERT_TRUE(run_real([&] { return !boxes().empty(); }, 6000));
  EXPECT_EQ(boxes().back(),
            "The device did not ask for the file; the download was given up and the device's download settings "
            "cleared.");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, FW_C_DOWNLOAD)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, FW_C_CANCEL)));
  EXPECT_FALSE(shown(w, FW_C_STATUS));
  ASSERT_TRUE(run_real([&] { return GetWindowWord(w, FW_WW_RESET) == FW_T_RESET_IDLE && object("4.0") == "0.0.0.0"; }));
  EXPECT_EQ(object("1.0"), "0");
}

// Refusals before anything is sent name their cause: a path the device's object cannot hold whole,
// and the chain a failure answer ends (which then lets the next download run it).
TEST_F(FwLoader, RefusalsNameTheirCauseAndEndTheChain) {
  std::filesystem::create_directories(host("c/images/sub/deeper"));
  net_test::write_host_file(host("c/images/sub/deeper/longname.bin"), "x");
  HWND w = open();
  ASSERT_NE(w, 0);
  ASSERT_TRUE(ready(w));
  type_and_enter(w, "c:\\images\\sub\\deeper\\longname.bin");  // 35 characters
  ASSERT_FALSE(boxes().empty());
  EXPECT_EQ(boxes().back(), "The file's path is too long for the device (31 characters at most); the download was not started.");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, FW_C_DOWNLOAD)));
  EXPECT_EQ(GetWindowWord(w, FW_WW_START), FW_T_START_IDLE);
  EXPECT_EQ(object("1.0"), "0") << "no SET was sent";

  // A failure answer to the step in progress (the first SET, before its own answer) ends the chain
  // with the step's box.
  SetDlgItemText(w, FW_C_NAME, "hub.bin");
  SendMessage(w, WM_COMMAND, FW_C_DOWNLOAD, 0);
  const WORD step_id = GetWindowWord(w, FW_WW_START);
  ASSERT_EQ(step_id, FW_T_ENABLE) << "the chain runs";
  SendMessage(w, SNMPIF_MSG_FAILURE, step_id, 0);
  EXPECT_EQ(boxes().back(), "A step of the download failed; the download was not started.");
  EXPECT_EQ(GetWindowWord(w, FW_WW_START), FW_T_START_IDLE);
  EXPECT_EQ(GetWindowWord(w, FW_WW_START_OUT), 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, FW_C_DOWNLOAD)));
  run_real([] { return false; }, 200);  // the step's own answer comes and changes nothing
  EXPECT_EQ(GetWindowWord(w, FW_WW_START), FW_T_START_IDLE);
  // The next download runs the whole chain.
  type_and_enter(w, "hub.bin");
  EXPECT_TRUE(fetch_as_device(w) == image) << tftp_said;
}

class FwLoaderNoDirectory : public FwLoader {
 protected:
  void SetUp() override {
    FwLoader::SetUp();
    WriteProfileString("OpenView", "TFTPDownload", "C:\\NOSUCH");
  }
};

// An image directory that cannot be listed: a box naming it and no window, so the next download
// opens one.
TEST_F(FwLoaderNoDirectory, AnImageDirectoryThatCannotBeListedGivesABoxAndNoWindow) {
  if (IsSkipped()) return;
  win::click_client(list(), row_point(0).x, row_point(0).y);
  step();
  command(IDM_DOWNLOAD);
  ASSERT_TRUE(run_real([&] { return !boxes().empty(); }));
  EXPECT_EQ(boxes().back(), "The image directory cannot be listed: check WIN.INI [OpenView] TFTPDownload.");
  EXPECT_EQ(FindWindow(FWLOADER_CLASS, nullptr), 0);
  WriteProfileString("OpenView", "TFTPDownload", "C:\\IMAGES");
  HWND w = open();
  ASSERT_NE(w, 0) << "a later download opens its window";
}

class FwLoaderRefusing : public FwLoader {
 protected:
  // The device refuses the commit-to-flash object.
  FwLoaderRefusing() : FwLoader(FIRST, COMMUNITY, "2.0") {}
};

TEST_F(FwLoaderRefusing, ARefusedSetShowsTheBoxAndTheWindowIsIdleAgainWithoutStarting) {
  HWND w = open();
  ASSERT_NE(w, 0);
  ASSERT_TRUE(ready(w));
  type_and_enter(w, "hub.bin");
  ASSERT_TRUE(run_real([&] { return !boxes().empty(); }));
  EXPECT_EQ(boxes().back(), "A step of the download failed; the download was not started.");
  ASSERT_TRUE(run_real([&] { return GetWindowWord(w, FW_WW_START) == FW_T_START_IDLE; }));
  EXPECT_EQ(GetWindowWord(w, FW_WW_START_OUT), 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(w, FW_C_DOWNLOAD)));
  EXPECT_FALSE(shown(w, FW_C_STATUS));
  EXPECT_EQ(object("5.0"), "c:\\images\\hub.bin") << "the steps before it were taken";
  EXPECT_EQ(object("3.0"), "0") << "the download was not started";
  // The device is no longer registered: the file server refuses it a file outside the image directory.
  net_test::write_host_file(host("c/other.bin"), "x");
  const std::string out = host("refused.bin");
  std::atomic<bool> done{false};
  std::thread device([&] {
    std::system((sim.exec("atftp -g -r 'c:\\other.bin' -l " + out + " " + peer_agent::SUITE_IP) + " >/dev/null 2>&1").c_str());
    done = true;
  });
  run_real([&] { return done.load(); }, 30000);
  device.join();
  EXPECT_FALSE(std::filesystem::exists(out) && net_test::read_host_file(out) == "x");
}

class FwLoaderSecondFamily : public FwLoader {
 protected:
  FwLoaderSecondFamily() : FwLoader(SECOND) { m_family = FWLOADER_FAMILY2; }
};

TEST_F(FwLoaderSecondFamily, ADeviceThatRefusesTheFirstProbeIsDrivenWithTheSecondFamily) {
  HWND w = open();
  ASSERT_NE(w, 0) << (boxes().empty() ? "no box" : boxes().back());
  EXPECT_EQ(GetWindowWord(w, FW_WW_FAMILY), FWLOADER_FAMILY2);
  ASSERT_TRUE(ready(w));
  // A double click on a file picks it and starts the download.
  HWND l = GetDlgItem(w, FW_C_FILES);
  const LRESULT at = SendMessage(l, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("hub.bin"));
  ASSERT_GE(at, 0);
  SendMessage(l, LB_SETCURSEL, static_cast<WPARAM>(at), 0);
  SendMessage(w, WM_COMMAND, FW_C_FILES, MAKELPARAM(l, LBN_DBLCLK));
  EXPECT_EQ(field(w, FW_C_NAME), "hub.bin");
  const std::string fetched = fetch_as_device(w);
  EXPECT_EQ(object("5.0"), "c:\\images\\hub.bin");
  EXPECT_TRUE(fetched == image) << fetched.size() << " " << tftp_said;
  ASSERT_TRUE(run_real([&] { return object("1.0") == "0"; }, 6000));
  EXPECT_TRUE(boxes().size() == 1) << boxes().front();
}

class FwLoaderSilent : public FwLoader {
 protected:
  // The map's community is not the one the device answers.
  FwLoaderSilent() : FwLoader(FIRST, "wrong") {}
};

TEST_F(FwLoaderSilent, ADeviceThatDoesNotAnswerItsProbeGetsABoxAndNoWindow) {
  win::click_client(list(), row_point(0).x, row_point(0).y);
  step();
  command(IDM_DOWNLOAD);
  ASSERT_TRUE(run_real([&] { return !boxes().empty(); }, 20000));
  EXPECT_EQ(boxes().back(), "The device does not answer.");
  EXPECT_EQ(FindWindow(FWLOADER_CLASS, nullptr), 0);
  // The window is gone, so another may open.
  command(IDM_DOWNLOAD);
  run_real([] { return false; }, 50);
  EXPECT_NE(FindWindow(FWLOADER_CLASS, nullptr), 0) << "its probe is on its way";
}

}  // namespace
}  // namespace maphost_test
