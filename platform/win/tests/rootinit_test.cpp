// Laying out a fresh session root: the drive, the INI files with settings that work together, the
// data directory with its route table and the machine settings; a second run keeps what is there.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <windows.h>
#include <win16/session.h>

#include "test_support.h"

namespace {

using win::test::exists;
using win::test::read_file;
using win::test::write_file;

// Each test lays out a root inside its own temporary directory. SetUp points the process-wide path
// mapping there first, so a DOS name such as C:\OV\OVWIN.INI, read through the profile calls, and
// host("c/ov/ovwin.ini"), read directly, reach the same file. No session is started; the tests
// call session_root_init themselves.
class RootInitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = m_dir / "root";  // does not exist yet
    win::paths_set_root(m_root);
    win::paths_reset_current();
  }
  // The root is set through a free function and would outlive the fixture, so it is cleared before
  // m_dir goes.
  void TearDown() override { win::paths_set_root(""); }

  std::string host(const std::string& rel) const { return m_root + "/" + rel; }
  // Reads a setting as text. The default "<missing>" tells an absent key from one that is present
  // but empty.
  std::string value(const char* section, const char* key, const char* file) {
    char buf[256];
    GetPrivateProfileString(section, key, "<missing>", buf, sizeof buf, file);
    return buf;
  }

  win::test::TempDir m_dir;
  std::string m_root;
};

TEST_F(RootInitTest, LaysOutAWorkingRoot) {
  ASSERT_TRUE(win::session_root_init(m_root));
  for (const char* dir : {"c", "c/windows", "c/windows/system", "c/temp", "c/ov", "c/ov/data", "c/ov/help"})
    EXPECT_TRUE(std::filesystem::is_directory(host(dir))) << dir;
  for (const char* file : {"c/windows/win.ini", "c/windows/qrx.ini", "c/ov/ovwin.ini", "c/ov/data/route.tbl", "machine.ini"})
    EXPECT_TRUE(exists(host(file))) << file;

  // WIN.INI names the platform INI, which the profile calls then read.
  char ini[256];
  // The path read here is the file name for the reads that follow, so a wrong value fails them
  // too. Section and key are spelled in another case than in the file, which holds "ovinistring":
  // lookup ignores case.
  GetProfileString("Openview", "OViniString", "", ini, sizeof ini);
  EXPECT_STREQ(ini, "C:\\OV\\OVWIN.INI");
  // Compared as text because the digits are hexadecimal without a prefix: 300 here is base=0x300
  // in machine.ini. GetPrivateProfileInt would read it as decimal.
  EXPECT_EQ(value("OpenView", "ether_base", ini), "300");
  // The integer reads pass a default that differs from the expected value (1 against 3 here), so a
  // missing key cannot pass.
  EXPECT_EQ(GetPrivateProfileInt("OpenView", "ether_level", 1, ini), 3u);
  EXPECT_EQ(value("OpenView", "ether_trans", ini), "BNC");
  EXPECT_EQ(GetPrivateProfileInt("OpenView", "ether_channel", 0, ini), 1u);
  EXPECT_EQ(value("OpenView", "ip_address", ini), "192.168.1.1");
  EXPECT_EQ(GetPrivateProfileInt("OpenView", "BackgroundInterval", 0, ini), 5u);
  EXPECT_EQ(GetPrivateProfileInt("OpenView", "BackgroundTrys", 0, ini), 3u);
  // This setting is also in WIN.INI and has to agree with the platform INI, 5 in both.
  EXPECT_EQ(GetProfileInt("OpenView", "BackgroundInterval", 1), 5u);
  EXPECT_EQ(value("OpenView", "HelpDir", ini), "C:\\OV\\HELP");
  EXPECT_EQ(value("OpenView", "debug", ini), "0");

  // The data directory holds a route table the stack can read.
  const std::string data = value("OpenView", "DefaultDataPath", ini);
  EXPECT_EQ(data, "C:\\OV\\DATA");
  DOS_FINDDATA fd{};
  // Found as ROUTE.TBL and opened below as route.tbl: both spellings reach the one lower-case host
  // file. The result 0 means found.
  ASSERT_EQ(_dos_findfirst((data + "\\ROUTE.TBL").c_str(), _A_NORMAL, &fd), 0u);
  _dos_findclose(&fd);
  DOSFILE* f = _dos_fopen((data + "\\route.tbl").c_str(), "r");
  ASSERT_NE(f, nullptr);
  char line[1024];
  int masks = 0;
  // A blank line fails the first-character check, and a last line without a newline fails the one
  // before it. A line too long for the buffer would arrive in pieces and fail as well.
  while (_dos_fgets(line, sizeof line, f)) {
    const std::string l = line;
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l.back(), '\n');
    EXPECT_TRUE(l[0] == ';' || l[0] == '#') << l;  // comments and the subnet mask only
    if (l[0] == '#') ++masks;
  }
  _dos_fclose(f);
  EXPECT_EQ(masks, 1);

  // QRX.INI holds the stack's defaults.
  EXPECT_EQ(GetPrivateProfileInt("IP", "DefaultTimeToLive", 0, "QRX.INI"), 30u);
  EXPECT_EQ(GetPrivateProfileInt("SNMP", "DestinationUDPPort", 0, "QRX.INI"), 161u);
  EXPECT_EQ(GetPrivateProfileInt("tftp", "TFTPRetryInterval", 0, "QRX.INI"), 3000u);
  EXPECT_EQ(value("nicdrv", "PacketDriverSoftInt", "QRX.INI"), "60");
  EXPECT_EQ(GetPrivateProfileInt("QueryObj", "MaxPackets", 0, "QRX.INI"), 20u);
  EXPECT_EQ(GetPrivateProfileInt("QueryObj", "MsgBurstLimit", 0, "QRX.INI"), 2u);

  // DOS-side files have DOS line ends.
  const std::string win_ini = read_file(host("c/windows/win.ini"));
  EXPECT_NE(win_ini.find("ovinistring=C:\\OV\\OVWIN.INI\r\n"), std::string::npos);

  // The machine matches the adapter settings.
  const std::string machine = read_file(host("machine.ini"));
  // These repeat the INI values in the machine's notation: ether_base 300 is base=0x300,
  // ether_level 3 is irq=3 and PacketDriverSoftInt 60 is int=0x60. Change one side and the other
  // must follow. Unlike WIN.INI, this file has plain \n line ends.
  for (const char* line : {"[nic]\n", "kind=3c503\n", "mac=02:00:4C:00:00:01\n", "base=0x300\n", "irq=3\n",
                           "int=0x60\n", "wire=segment:lan0\n"})
    EXPECT_NE(machine.find(line), std::string::npos) << line;
}

// Between the two runs one file is edited through the profile calls, one is overwritten whole, one
// is deleted and WIN.INI is left alone. Only the deleted one may be written again.
TEST_F(RootInitTest, IsIdempotentAndKeepsEditedFiles) {
  ASSERT_TRUE(win::session_root_init(m_root));
  ASSERT_TRUE(WritePrivateProfileString("OpenView", "ip_address", "10.9.8.7", "C:\\OV\\OVWIN.INI"));
  write_file(host("machine.ini"), "[nic]\nkind=pktdrv\n");
  std::filesystem::remove(host("c/windows/qrx.ini"));
  const std::string win_ini = read_file(host("c/windows/win.ini"));

  ASSERT_TRUE(win::session_root_init(m_root));
  EXPECT_EQ(value("OpenView", "ip_address", "C:\\OV\\OVWIN.INI"), "10.9.8.7");
  EXPECT_EQ(read_file(host("machine.ini")), "[nic]\nkind=pktdrv\n");
  EXPECT_EQ(read_file(host("c/windows/win.ini")), win_ini);
  EXPECT_TRUE(exists(host("c/windows/qrx.ini")));  // a missing file comes back
}

TEST_F(RootInitTest, TemporariesOfAKilledWriterAreRemoved) {
  ASSERT_TRUE(win::session_root_init(m_root));
  const pid_t gone = fork();
  // _exit skips the exit handlers and buffered output the child inherited from the test process.
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  // Until it is reaped, the exited child still holds its process id as a zombie; after waitpid the
  // id names no process.
  waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone), alive = std::to_string(getpid());
  const struct {
    std::string file;
    bool removed;
  } cases[] = {
      {"c/windows/.qrx.ini." + dead + ".3.tmp", true},
      {"c/ov/data/.route.tbl." + dead + ".0.tmp", true},
      {".machine.ini." + dead + ".12.tmp", true},
      {"c/windows/.win.ini." + alive + ".1.tmp", false},  // its writer may still rename it in
      {"c/windows/qrx.ini." + dead + ".3.tmp", false},    // not one of ours: no leading dot
      {"c/windows/." + dead + ".3.tmp", false},           // no name
      {"c/windows/.qrx.ini.x" + dead + ".3.tmp", false},
      {"c/windows/.qrx.ini." + dead + ".tmp", false},
      {"c/windows/.notes.tmp", false},
  };
  // The first run above created the directories these files go into; the second run does the
  // removal.
  for (const auto& c : cases) write_file(host(c.file), "partial");
  ASSERT_TRUE(win::session_root_init(m_root));
  for (const auto& c : cases) EXPECT_EQ(exists(host(c.file)), !c.removed) << c.file;
  EXPECT_EQ(value("OpenView", "ovinistring", "WIN.INI"), "C:\\OV\\OVWIN.INI") << "the real files stay";
}

TEST_F(RootInitTest, FailsWhereItCannotWrite) {
  // A regular file stands where the root directory should be, so nothing can be created below it,
  // whatever the user's permissions.
  write_file(m_dir / "file", "x");
  EXPECT_FALSE(win::session_root_init(m_dir / "file"));
  EXPECT_FALSE(win::session_root_init(""));
}

// The prepared files (the MIB database) come whole; a copy torn off part way is laid out again, and
// a copy the user changed is kept.
TEST_F(RootInitTest, TornCopyOfThePreparedFilesIsLaidOutAgain) {
  const std::string original = std::string(SUITE_BIN_DIR) + "/rootdata/c/ov/data/dbmib.vdb";
  if (!exists(original)) GTEST_SKIP() << "no prepared MIB database in " << SUITE_BIN_DIR;
  const std::string whole = read_file(original);
  // With at least 3 bytes, a third of the file is not empty, so "torn" stays distinct from
  // "empty", and the half used for "changed" has a first byte to alter.
  ASSERT_GT(whole.size(), 2u);
  ASSERT_TRUE(win::session_root_init(m_root));
  const std::string copy = host("c/ov/data/dbmib.vdb");
  EXPECT_EQ(read_file(copy), whole);

  struct Case {
    const char* what;
    std::string contents;
    bool laid_out_again;
  };
  // Shorter than the original but different in its first byte, so it is no prefix of it. Length
  // alone must not mark a copy as torn.
  std::string changed = whole.substr(0, whole.size() / 2);
  changed[0] = static_cast<char>(changed[0] ^ 1);
  // A copy counts as torn when it is a proper prefix of the original, the empty file included. One
  // that differs or runs past the end is the user's and stays.
  for (const Case& c : {Case{"torn", whole.substr(0, whole.size() / 3), true}, Case{"empty", "", true},
                        Case{"the user's own", changed, false}, Case{"grown", whole + "x", false}}) {
    SCOPED_TRACE(c.what);
    write_file(copy, c.contents);
    ASSERT_TRUE(win::session_root_init(m_root));
    EXPECT_EQ(read_file(copy) == whole, c.laid_out_again);
  }
}

}  // namespace
