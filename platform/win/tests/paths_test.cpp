// DOS path mapping of the Windows stand-in: drives, separators, relative forms, 8.3 names, case, the
// current directory, and attempts to leave a drive's directory.
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include <windows.h>
#include <win16/session.h>

#include "paths.h"
#include "test_support.h"

namespace {

using win::test::write_file;

// Checks the mapping between DOS paths and host paths in both directions, with the C runtime calls
// that move the current drive and directory it depends on. A test lays out real files below the
// fixture's root, where the directories c and d stand for drives C: and D:, then compares the
// mapped path with the host path it expects. The result depends on what is on disk, since existing
// names lend their spelling, so files are made before the mapping is asked for. The last two tests
// need no root: one sets environment variables, the other matches file patterns as plain text.
class PathsTest : public win::test::DosRootTest {
 protected:
  std::string mapped(const char* dos) {
    auto h = win::dos_to_host(dos);
    return h ? *h : std::string("<none>");
  }
};

struct MapCase {
  const char* dos;
  const char* host;  // relative to the root; nullptr: refused
};

TEST_F(PathsTest, MapsDosPathsUnderTheRoot) {
  // The mixed case on disk matters: names that exist must come back as spelt here, whatever case
  // the DOS path used.
  write_file(host("c/ov/OVWIN.INI"), "x");
  write_file(host("c/ov/data/Route.Tbl"), "x");
  std::filesystem::create_directories(host("d/stuff"));
  // Names not found on disk come out in lower case, so C:\OV\NEW\FILE.TXT gives c/ov/new/file.txt.
  // Long names are cut to eight and three characters: LONGFILENAME.TEXT becomes longfile.tex. The
  // forms without a leading backslash reach the same file only because the current directory is
  // still the root.
  const MapCase cases[] = {
      {"C:\\", "c"},
      {"C:", "c"},
      {"c:.", "c"},
      {"C:\\OV\\OVWIN.INI", "c/ov/OVWIN.INI"},
      {"c:\\ov\\ovwin.ini", "c/ov/OVWIN.INI"},
      {"C:/ov/OvWin.Ini", "c/ov/OVWIN.INI"},
      {"C:\\OV\\DATA\\ROUTE.TBL", "c/ov/data/Route.Tbl"},
      {"C:\\OV\\NEW\\FILE.TXT", "c/ov/new/file.txt"},
      {"C:\\OV\\", "c/ov"},
      {"C:\\OV\\.\\DATA\\..\\OVWIN.INI", "c/ov/OVWIN.INI"},
      {"\\OV\\OVWIN.INI", "c/ov/OVWIN.INI"},
      {"OV\\OVWIN.INI", "c/ov/OVWIN.INI"},
      {"C:OV\\OVWIN.INI", "c/ov/OVWIN.INI"},
      {"C:\\OV\\\\OVWIN.INI", "c/ov/OVWIN.INI"},
      {"C:\\LONGFILENAME.TEXT", "c/longfile.tex"},
      {"D:\\STUFF", "d/stuff"},
      {"d:\\Stuff\\New", "d/stuff/new"},
      {"E:\\X", nullptr},
      {"1:\\X", nullptr},
      {"C:\\A*.TXT", nullptr},
      {"C:\\A?.TXT", nullptr},
      {"C:\\A.B.C", nullptr},
      {"C:\\.HIDDEN", nullptr},
      {"C:\\BAD|NAME", nullptr},
      {"C:\\A B", nullptr},
      {"", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dos);
    EXPECT_EQ(mapped(c.dos), c.host ? host(c.host) : std::string("<none>"));
  }
}

TEST_F(PathsTest, DotDotAtTheRootStaysAtTheRoot) {
  EXPECT_EQ(mapped("C:\\..\\..\\X.TXT"), host("c/x.txt"));
  EXPECT_EQ(mapped("..\\..\\..\\etc\\passwd"), host("c/etc/passwd"));
  // The first .. undoes OV and the other two have nothing left to remove. D is then an ordinary
  // directory on C:, not the drive, which gives c/d/x.
  EXPECT_EQ(mapped("C:\\OV\\..\\..\\..\\D\\X"), host("c/d/x"));
  EXPECT_EQ(mapped("C:/../../"), host("c"));
}

TEST_F(PathsTest, SymbolicLinksMayNotLeaveTheDrive) {
  win::test::TempDir outside;
  write_file(outside / "secret.txt", "s");
  std::filesystem::create_directories(host("c/ov"));
  ASSERT_EQ(::symlink(outside.path().c_str(), host("c/out").c_str()), 0);
  ASSERT_EQ(::symlink((outside / "secret.txt").c_str(), host("c/secret.txt").c_str()), 0);
  // The target does not exist, so a check that only looks at existing files would miss this link,
  // and creating through it would make a file outside the drive. The OpenFile call below covers
  // that.
  ASSERT_EQ(::symlink((outside / "missing.txt").c_str(), host("c/dangle.txt").c_str()), 0);
  ASSERT_EQ(::symlink(host("c/ov").c_str(), host("c/inside").c_str()), 0);
  EXPECT_FALSE(win::dos_to_host("C:\\OUT\\SECRET.TXT"));
  EXPECT_FALSE(win::dos_to_host("C:\\SECRET.TXT"));
  EXPECT_FALSE(win::dos_to_host("C:\\DANGLE.TXT"));
  // A link whose target stays on the drive is allowed, and the result keeps the link's own name
  // instead of the target's.
  EXPECT_EQ(mapped("C:\\INSIDE\\X.INI"), host("c/inside/x.ini"));
  EXPECT_EQ(OpenFile("C:\\DANGLE.TXT", nullptr, OF_CREATE), HFILE_ERROR);
  EXPECT_FALSE(win::test::exists(outside / "missing.txt"));
}

TEST_F(PathsTest, RefusesPathsLongerThanABuffer) {
  // The loop stops with fewer than 9 characters to spare, so the last name has at most 8 and keeps
  // to the 8.3 form. Length is then the only thing under test.
  std::string ok = "C:\\";
  while (ok.size() + 9 <= win::paths::kMaxDosPath) ok += "ABCDEFGH\\";
  ok += std::string(win::paths::kMaxDosPath - ok.size(), 'X');  // a last name of 7 characters
  ASSERT_EQ(ok.size(), win::paths::kMaxDosPath);
  EXPECT_TRUE(win::dos_to_host(ok.c_str()));
  EXPECT_FALSE(win::dos_to_host((ok + "Y").c_str()));
  // A relative path that grows past the limit under the current directory is refused as well.
  std::string deep = "C:\\";
  // This makes 3 + 13 * 9 = 120 characters. LONGNAME.TXT adds 12 more, so the joined path is too
  // long although the name by itself is short.
  for (int i = 0; i < 13; ++i) deep += "DIRECTRY\\";
  std::filesystem::create_directories(*win::dos_to_host(deep.c_str()));
  ASSERT_EQ(_chdir(deep.c_str()), 0);
  EXPECT_FALSE(win::dos_to_host("LONGNAME.TXT"));
}

TEST_F(PathsTest, ResolvesEachExistingComponentWithoutCase) {
  write_file(host("c/Mixed/Sub/File.Txt"), "x");
  EXPECT_EQ(mapped("C:\\MIXED\\SUB\\FILE.TXT"), host("c/Mixed/Sub/File.Txt"));
  EXPECT_EQ(mapped("C:\\mixed\\sub\\new.txt"), host("c/Mixed/Sub/new.txt"));
  // Mixed is found and keeps its spelling; from the first name that is missing, the rest is lower
  // case.
  EXPECT_EQ(mapped("C:\\MIXED\\NEWDIR\\NEW.TXT"), host("c/Mixed/newdir/new.txt"));
  // When both spellings exist, the lower-case one is the one DOS reaches.
  write_file(host("c/twice.txt"), "low");
  // This needs a host file system that tells case apart, or both writes would land in one file.
  write_file(host("c/TWICE.TXT"), "up");
  EXPECT_EQ(mapped("C:\\Twice.Txt"), host("c/twice.txt"));
}

TEST_F(PathsTest, CurrentDirectoryIsSharedAndStartsAtTheRoot) {
  char buf[128];
  ASSERT_NE(_getcwd(buf, sizeof buf), nullptr);
  EXPECT_STREQ(buf, "C:\\");
  // Drives are numbered from 1 for A:, so C: is 3 and D: is 4.
  EXPECT_EQ(_getdrive(), 3);
  std::filesystem::create_directories(host("c/ov/data"));
  EXPECT_EQ(_chdir("\\ov"), 0);
  EXPECT_STREQ(_getcwd(buf, sizeof buf), "C:\\OV");
  EXPECT_EQ(mapped("DATA\\ROUTE.TBL"), host("c/ov/data/route.tbl"));
  EXPECT_EQ(mapped("..\\WINDOWS\\WIN.INI"), host("c/windows/win.ini"));
  EXPECT_EQ(mapped("\\X.TXT"), host("c/x.txt"));
  EXPECT_EQ(_chdir("NOPE"), -1);
  // A failed change must leave the current directory as it was.
  EXPECT_STREQ(_getcwd(buf, sizeof buf), "C:\\OV");
  EXPECT_EQ(_getcwd(buf, 5), nullptr);  // "C:\OV" needs 6 bytes

  // Each drive keeps its own directory; changing D's does not change the drive.
  std::filesystem::create_directories(host("d/work"));
  EXPECT_EQ(_chdir("D:\\WORK"), 0);
  EXPECT_EQ(_getdrive(), 3);
  EXPECT_STREQ(_getdcwd(4, buf, sizeof buf), "D:\\WORK");
  EXPECT_EQ(mapped("D:FILE.TXT"), host("d/work/file.txt"));
  EXPECT_EQ(_chdrive(4), 0);
  EXPECT_STREQ(_getcwd(buf, sizeof buf), "D:\\WORK");
  EXPECT_EQ(mapped("FILE.TXT"), host("d/work/file.txt"));
  EXPECT_EQ(_chdrive(5), -1);  // no E: directory
  EXPECT_EQ(_getdrive(), 4);
  unsigned drive = 0, count = 0;
  _dos_setdrive(3, &count);
  _dos_getdrive(&drive);
  EXPECT_EQ(drive, 3u);
  EXPECT_EQ(count, 26u);

  // Both drives return to their roots, not just the current one: D: was left in D:\WORK above.
  win::paths_reset_current();
  EXPECT_STREQ(_getcwd(buf, sizeof buf), "C:\\");
  EXPECT_STREQ(_getdcwd(4, buf, sizeof buf), "D:\\");
}

TEST_F(PathsTest, HostToDos) {
  EXPECT_EQ(win::host_to_dos(host("c/ov/ovwin.ini")).value_or("<none>"), "C:\\OV\\OVWIN.INI");
  EXPECT_EQ(win::host_to_dos(host("c")).value_or("<none>"), "C:\\");
  // The .. is worked out on the text, as d/x was never made here.
  EXPECT_EQ(win::host_to_dos(host("d/x/../y.txt")).value_or("<none>"), "D:\\Y.TXT");
  EXPECT_FALSE(win::host_to_dos(host("machine.ini")));
  EXPECT_FALSE(win::host_to_dos("/etc/passwd"));
  EXPECT_FALSE(win::host_to_dos(host("c/a long name.txt")));
  // The name cc begins like drive directory c but is not one, so comparing a bare prefix would be
  // wrong.
  EXPECT_FALSE(win::host_to_dos(host("cc/x")));
}

TEST_F(PathsTest, SessionRootIsTheOneSet) { EXPECT_EQ(win::session_root(), root()); }

TEST(SessionRootTest, DefaultFromSuiteRootElseHome) {
  const char* saved_root = std::getenv("SUITE_ROOT");
  // The value is copied because a later setenv may invalidate the pointer getenv returned.
  const std::string keep_root = saved_root ? saved_root : "";
  const char* saved_home = std::getenv("HOME");
  const std::string keep_home = saved_home ? saved_home : "";
  ::setenv("SUITE_ROOT", "/srv/lan", 1);
  EXPECT_EQ(win::default_session_root(), "/srv/lan");
  ::unsetenv("SUITE_ROOT");
  ::setenv("HOME", "/home/someone/", 1);
  // The slash at the end of HOME must not be doubled in the result.
  EXPECT_EQ(win::default_session_root(), "/home/someone/.lansuite");
  if (saved_root) ::setenv("SUITE_ROOT", keep_root.c_str(), 1);
  if (saved_home) ::setenv("HOME", keep_home.c_str(), 1);
}

struct MatchCase {
  const char* pattern;
  const char* name;
  bool match;
};

TEST(DosPatternTest, MatchesByEightDotThreeFields) {
  const MatchCase cases[] = {
      {"*.*", "DBMIB.DBD", true},  {"*.*", "README", true},        {"DBMIB.*", "DBMIB.DBD", true},
      {"DBMIB.*", "DBMIB", true},  {"DBMIB.*", "DBMIBX.DBD", false}, {"*", "README", true},
      {"*", "README.TXT", false},  {"?.TXT", "A.TXT", true},        {"?.TXT", "AB.TXT", false},
      {"??.TXT", "A.TXT", true},   {"A*Z.TXT", "ABC.TXT", true},    {"*.T?T", "X.TXT", true},
      {"*.T?", "X.TXT", false},    {"dbmib.*", "DBMIB.D01", true},  {"ROUTE.TBL", "ROUTE.TBL", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.name);
    EXPECT_EQ(win::paths::match_pattern(c.pattern, c.name), c.match);
  }
}

}  // namespace
