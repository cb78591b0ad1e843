// DOS file services of the Windows stand-in: OpenFile modes and error codes, the _l* handles, the
// special directories and temporary files, find-first patterns, attributes, directories, free space
// and text-mode C files.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <windows.h>
#include <win16/session.h>

#include "test_support.h"

namespace {

using win::test::exists;
using win::test::read_file;
using win::test::write_file;

// The tests put files into a host directory tree, call the DOS-style functions on drive paths, and
// check both the returned codes and what the tree then holds. host() gives the host side of a
// path, with drive C: under c and drive D: under d, so the two views of one file can be compared.
// Host names are mostly lower case while DOS names come back in upper case, so lookups have to
// ignore case. Open handles, the current directory and file attributes carry over from one step to
// the next within a test, so the order of the steps matters.
class FilesTest : public win::test::DosRootTest {};

// ---- OpenFile ----------------------------------------------------------------------------------
TEST_F(FilesTest, OpenFileFillsTheFullUpperCasePath) {
  write_file(host("c/ov/data/route.tbl"), "x");
  OFSTRUCT of{};
  const HFILE hf = OpenFile("c:\\ov\\data\\Route.Tbl", &of, OF_READ);
  ASSERT_NE(hf, HFILE_ERROR);
  EXPECT_STREQ(of.szPathName, "C:\\OV\\DATA\\ROUTE.TBL");
  EXPECT_EQ(of.nErrCode, 0u);
  EXPECT_EQ(of.cBytes, sizeof(OFSTRUCT));
  EXPECT_NE(of.fFixedDisk, 0);
  EXPECT_EQ(_lclose(hf), 0);
  // The handle number is free after the first close, so closing it again must fail. Nothing may be
  // opened between the two calls, or the number could be in use again.
  EXPECT_EQ(_lclose(hf), HFILE_ERROR);

  ASSERT_EQ(_chdir("C:\\OV"), 0);
  // OF_PARSE just fills in the OFSTRUCT and opens nothing, so its 0 is not a handle to close. The
  // relative name is joined to the current directory set above: C:\OV and data\x.tbl give
  // C:\OV\DATA\X.TBL.
  EXPECT_EQ(OpenFile("data\\x.tbl", &of, OF_PARSE), 0);
  EXPECT_STREQ(of.szPathName, "C:\\OV\\DATA\\X.TBL");
  EXPECT_FALSE(exists(host("c/ov/data/x.tbl")));
}

// One row of the table below. The mode may combine access, sharing and action flags, and error is
// the DOS code expected in nErrCode, 0 when the call succeeds.
struct OpenCase {
  const char* name;
  UINT mode;
  bool ok;
  UINT error;
};

TEST_F(FilesTest, OpenFileModesAndErrorCodes) {
  write_file(host("c/data/here.txt"), "hello");
  write_file(host("c/data/locked.txt"), "ro");
  ::chmod(host("c/data/locked.txt").c_str(), 0444);
  // The code tells which part of the path failed: 2 for a missing file, 3 for a missing directory,
  // 15 for a missing drive, 5 for access denied. HERE.TXT\X gives 3 because a plain file stands
  // where a directory is needed, and opening the directory C:\DATA as a file gives 5.
  const OpenCase cases[] = {
      {"C:\\DATA\\HERE.TXT", OF_READ, true, 0},
      {"C:\\DATA\\HERE.TXT", OF_WRITE, true, 0},
      {"C:\\DATA\\HERE.TXT", OF_READWRITE | OF_SHARE_DENY_WRITE, true, 0},
      {"C:\\DATA\\HERE.TXT", OF_EXIST, true, 0},
      {"C:\\DATA\\NONE.TXT", OF_EXIST, false, 2},
      {"C:\\DATA\\NONE.TXT", OF_READ, false, 2},
      {"C:\\NODIR\\NONE.TXT", OF_READ, false, 3},
      {"C:\\NODIR\\NONE.TXT", OF_CREATE, false, 3},
      {"C:\\DATA\\HERE.TXT\\X", OF_READ, false, 3},
      {"Q:\\X.TXT", OF_READ, false, 15},
      {"C:\\DATA", OF_READ, false, 5},
      {"C:\\DATA\\LOCKED.TXT", OF_READ, true, 0},
      {"C:\\DATA\\LOCKED.TXT", OF_WRITE, false, 5},
      {"C:\\DATA\\LOCKED.TXT", OF_CREATE, false, 5},
      {"C:\\DATA\\LOCKED.TXT", OF_DELETE, false, 5},
      {"C:\\DATA\\NONE.TXT", OF_DELETE, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(c.mode));
    // A new zeroed OFSTRUCT for each row keeps an error code of the row before out of the
    // comparison.
    OFSTRUCT of{};
    const HFILE hf = OpenFile(c.name, &of, c.mode);
    EXPECT_EQ(hf != HFILE_ERROR, c.ok);
    EXPECT_EQ(of.nErrCode, c.error);
    // OF_EXIST closes the file again before it returns, so its result is not an open handle and
    // must not be closed here.
    if (hf != HFILE_ERROR && !(c.mode & OF_EXIST)) _lclose(hf);
  }
  // The rows that open HERE.TXT for writing must not cut it; that belongs to OF_CREATE.
  EXPECT_EQ(read_file(host("c/data/here.txt")), "hello");
}

TEST_F(FilesTest, OpenFileCreatesDeletesAndReopens) {
  std::filesystem::create_directories(host("c/ov"));
  // The same OFSTRUCT serves the whole test: the create call fills in its path, and the OF_REOPEN
  // below, which passes no name, depends on that.
  OFSTRUCT of{};
  HFILE hf = OpenFile("C:\\OV\\NEW.DAT", &of, OF_CREATE | OF_WRITE);
  ASSERT_NE(hf, HFILE_ERROR);
  EXPECT_EQ(_lwrite(hf, "abc\r\n", 5), 5u);
  EXPECT_EQ(_lclose(hf), 0);
  EXPECT_EQ(read_file(host("c/ov/new.dat")), "abc\r\n");

  // OF_REOPEN opens what the OFSTRUCT names.
  hf = OpenFile(nullptr, &of, OF_REOPEN | OF_READ);
  ASSERT_NE(hf, HFILE_ERROR);
  // _lread adds no terminator. Five bytes fill the front of the zeroed buffer, and the zeros
  // behind them let it be compared as a string.
  char buf[16] = {};
  EXPECT_EQ(_lread(hf, buf, sizeof buf), 5u);
  EXPECT_STREQ(buf, "abc\r\n");
  _lclose(hf);

  // OF_CREATE on an existing file cuts it.
  hf = OpenFile("C:\\OV\\NEW.DAT", &of, OF_CREATE);
  ASSERT_NE(hf, HFILE_ERROR);
  _lclose(hf);
  EXPECT_EQ(read_file(host("c/ov/new.dat")), "");

  // OF_DELETE returns TRUE instead of a handle, so there is nothing to close.
  EXPECT_EQ(OpenFile("C:\\OV\\new.dat", &of, OF_DELETE), TRUE);
  EXPECT_FALSE(exists(host("c/ov/new.dat")));
}

TEST_F(FilesTest, BareNameIsSearchedInTheWindowsDirectories) {
  // The two files lie in different directories, so a bare name has to be looked for in both the
  // system and the Windows directory.
  write_file(host("c/windows/system/kibtext.dat"), "sys");
  write_file(host("c/windows/qrx.ini"), "win");
  OFSTRUCT of{};
  HFILE hf = OpenFile("QRX.INI", &of, OF_READ);
  ASSERT_NE(hf, HFILE_ERROR);
  EXPECT_STREQ(of.szPathName, "C:\\WINDOWS\\QRX.INI");
  _lclose(hf);
  hf = OpenFile("kibtext.dat", &of, OF_EXIST);
  ASSERT_NE(hf, HFILE_ERROR);
  EXPECT_STREQ(of.szPathName, "C:\\WINDOWS\\SYSTEM\\KIBTEXT.DAT");
  // The current directory comes first.
  write_file(host("c/qrx.ini"), "cur");
  hf = OpenFile("QRX.INI", &of, OF_EXIST);
  // The name that gave C:\WINDOWS\QRX.INI above now gives C:\QRX.INI, which needs the root of C:
  // to be the current directory.
  EXPECT_STREQ(of.szPathName, "C:\\QRX.INI");
}

TEST_F(FilesTest, SharingModesAreKeptBetweenHandles) {
  write_file(host("c/shared.db"), "data");
  OFSTRUCT of{};
  const HFILE first = OpenFile("C:\\SHARED.DB", &of, OF_READ | OF_SHARE_DENY_WRITE);
  ASSERT_NE(first, HFILE_ERROR);
  // Both sides have to agree: the first handle denies writing only, and this one reads and denies
  // nothing, so the two can be open together.
  const HFILE reader = OpenFile("C:\\SHARED.DB", &of, OF_READ | OF_SHARE_DENY_NONE);
  EXPECT_NE(reader, HFILE_ERROR);
  // The access asked for here is what the first handle denies, which gives 32, the sharing
  // violation.
  EXPECT_EQ(OpenFile("C:\\SHARED.DB", &of, OF_WRITE), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, 32u);
  // Both handles have to be closed first, since an exclusive open is refused while another handle
  // on the file is open.
  _lclose(reader);
  _lclose(first);
  const HFILE excl = OpenFile("C:\\SHARED.DB", &of, OF_READWRITE | OF_SHARE_EXCLUSIVE);
  ASSERT_NE(excl, HFILE_ERROR);
  EXPECT_EQ(_lopen("C:\\SHARED.DB", READ), HFILE_ERROR);
  _lclose(excl);
  const HFILE again = _lopen("C:\\SHARED.DB", READ);
  EXPECT_NE(again, HFILE_ERROR);
  _lclose(again);
}

TEST_F(FilesTest, HandlesReadWriteSeek) {
  const HFILE hf = _lcreat("C:\\TEMP\\BLOCK.BIN", 0);
  ASSERT_NE(hf, HFILE_ERROR);
  // 70000 is more than 65535, the largest count that 16 bits hold, which is the case _hwrite with
  // its long count is for.
  std::vector<char> big(70000);
  // Since 7 is odd, the byte values repeat only after 256 bytes, so a read from a slightly wrong
  // offset shows. The byte at offset 10, for example, is 70.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  EXPECT_EQ(_hwrite(hf, big.data(), static_cast<LONG>(big.size())), 70000);
  // Origin 1 counts from the current position, so an offset of 0 moves nothing and reports where
  // the write ended.
  EXPECT_EQ(_llseek(hf, 0, 1), 70000);
  EXPECT_EQ(_llseek(hf, 10, 0), 10);
  char b[4];
  EXPECT_EQ(_lread(hf, b, 4), 4u);
  EXPECT_EQ(std::memcmp(b, big.data() + 10, 4), 0);
  // Origin 2 counts from the end: 70000 - 4 = 69996.
  EXPECT_EQ(_llseek(hf, -4, 2), 69996);
  EXPECT_EQ(_llseek(hf, -1, 0), HFILE_ERROR);
  EXPECT_EQ(_llseek(hf, 100, 0), 100);
  EXPECT_EQ(_lwrite(hf, "", 0), 0u);  // a write of nothing cuts the file here
  // The end is now 100 instead of 70000, so the empty write cut the file at the position set
  // before it.
  EXPECT_EQ(_llseek(hf, 0, 2), 100);
  EXPECT_EQ(_lclose(hf), 0);
  // _lread returns an unsigned count, so the error value has to be cast before the two are
  // compared.
  EXPECT_EQ(_lread(hf, b, 4), static_cast<UINT>(HFILE_ERROR));
  EXPECT_EQ(_lopen("C:\\TEMP\\NONE.BIN", READ), HFILE_ERROR);
  const HFILE ro = _lopen("c:\\temp\\block.bin", READ);
  ASSERT_NE(ro, HFILE_ERROR);
  EXPECT_EQ(_lwrite(ro, "x", 1), static_cast<UINT>(HFILE_ERROR));
  EXPECT_EQ(_lread(ro, b, 4), 4u);
  _lclose(ro);
}

TEST_F(FilesTest, WindowsAndSystemDirectories) {
  char buf[64];
  // The length leaves out the terminator: C:\WINDOWS has 10 characters. With a buffer that is too
  // small, the size returned counts it, hence 11 below.
  EXPECT_EQ(GetWindowsDirectory(buf, sizeof buf), 10u);
  EXPECT_STREQ(buf, "C:\\WINDOWS");
  EXPECT_EQ(GetSystemDirectory(buf, sizeof buf), 17u);
  EXPECT_STREQ(buf, "C:\\WINDOWS\\SYSTEM");
  EXPECT_EQ(GetWindowsDirectory(buf, 5), 11u);  // too small: the size needed
}

TEST_F(FilesTest, TempFileNames) {
  char name[144];
  EXPECT_EQ(GetTempDrive(0), 'C');
  // A number of 0 asks the function to choose one and create the file. The number comes back as
  // the result and stands in the name as four hex digits, so 0x1A would give ~RTB001A.TMP.
  const int first = GetTempFileName(0, "rtb", 0, name);
  ASSERT_NE(first, 0);
  char expected[64];
  std::snprintf(expected, sizeof expected, "C:\\TEMP\\~RTB%04X.TMP", first);
  EXPECT_STREQ(name, expected);
  EXPECT_TRUE(win::dos_to_host(name) && exists(*win::dos_to_host(name)));
  // The first file is still on disk, so giving its number out again would name a file already in
  // use.
  const int second = GetTempFileName(0, "rtb", 0, name);
  EXPECT_NE(second, first);
  EXPECT_TRUE(exists(*win::dos_to_host(name)));
  // A number of one's own: named, not created.
  EXPECT_EQ(GetTempFileName(0, "abcdef", 0x12, name), 0x12);
  // Three letters of the prefix are used, so abcdef becomes ABC, and 0x12 is padded to 0012.
  EXPECT_STREQ(name, "C:\\TEMP\\~ABC0012.TMP");
  EXPECT_FALSE(exists(*win::dos_to_host(name)));
  std::filesystem::create_directories(host("d"));
  // TF_FORCEDRIVE makes the drive letter count, and the name then lies in the root of D: instead
  // of in C:\TEMP. The drive exists because its host directory was made just before.
  EXPECT_EQ(GetTempFileName('D' | TF_FORCEDRIVE, "x", 1, name), 1);
  EXPECT_STREQ(name, "D:\\~X0001.TMP");
}

// ---- Find-first --------------------------------------------------------------------------------
std::vector<std::string> find_all(const char* pattern, unsigned attrib = _A_NORMAL) {
  // Names are kept in the order the calls deliver them and are not sorted here, so the comparisons
  // in the tests check the order too.
  std::vector<std::string> names;
  DOS_FINDDATA fd{};
  // Any code other than 0 ends the loop, so no match and a missing directory both give an empty
  // list. Tests that need the code call _dos_findfirst themselves.
  for (unsigned rc = _dos_findfirst(pattern, attrib, &fd); rc == 0; rc = _dos_findnext(&fd)) names.push_back(fd.name);
  _dos_findclose(&fd);
  return names;
}

TEST_F(FilesTest, FindFirstMatchesDosPatterns) {
  write_file(host("c/ov/data/dbmib.dbd"), "12345");
  write_file(host("c/ov/data/DBMIB.D01"), "x");
  write_file(host("c/ov/data/DbMib"), "x");
  write_file(host("c/ov/data/dbmibx.dbd"), "x");
  write_file(host("c/ov/data/route.tbl"), "x");
  // This name and the next do not fit eight characters plus three, so they must be missing from
  // the lists below, even for *.*.
  write_file(host("c/ov/data/a long name.txt"), "x");
  write_file(host("c/ov/data/toolongname.txt"), "x");
  std::filesystem::create_directories(host("c/ov/data/sub"));
  using V = std::vector<std::string>;
  // The .* part also matches a name with no extension, so DBMIB is in the list, while DBMIBX is
  // not.
  EXPECT_EQ(find_all("C:\\OV\\DATA\\DBMIB.*"), (V{"DBMIB", "DBMIB.D01", "DBMIB.DBD"}));
  EXPECT_EQ(find_all("c:\\ov\\data\\dbmib.dbd"), (V{"DBMIB.DBD"}));
  EXPECT_EQ(find_all("C:\\OV\\DATA\\*.*"), (V{"DBMIB", "DBMIB.D01", "DBMIB.DBD", "DBMIBX.DBD", "ROUTE.TBL"}));
  // _A_SUBDIR adds directories to the normal files instead of replacing them, and brings in the .
  // and .. entries.
  EXPECT_EQ(find_all("C:\\OV\\DATA\\*.*", _A_SUBDIR),
            (V{".", "..", "DBMIB", "DBMIB.D01", "DBMIB.DBD", "DBMIBX.DBD", "ROUTE.TBL", "SUB"}));
  // Five question marks let ROUTE and DBMIB through, but the six letters of DBMIBX are too many.
  EXPECT_EQ(find_all("C:\\OV\\DATA\\?????.*"), (V{"DBMIB", "DBMIB.D01", "DBMIB.DBD", "ROUTE.TBL"}));
  EXPECT_EQ(find_all("C:\\OV\\*.*", _A_SUBDIR), (V{".", "..", "DATA"}));

  DOS_FINDDATA fd{};
  ASSERT_EQ(_dos_findfirst("C:\\OV\\DATA\\DBMIB.DBD", _A_NORMAL, &fd), 0u);
  EXPECT_EQ(fd.size, 5u);
  EXPECT_EQ(fd.attrib & _A_SUBDIR, 0);
  // The upper seven bits of a DOS date count years from 1980, so 40 stands for 2020.
  EXPECT_GE(fd.wr_date >> 9, 40);  // a year after 2020
  // The pattern names a single file, so the next call reports 18, no more files.
  EXPECT_EQ(_dos_findnext(&fd), 18u);
  _dos_findclose(&fd);

  EXPECT_EQ(_dos_findfirst("C:\\OV\\DATA\\NOTHERE.*", _A_NORMAL, &fd), 2u);
  EXPECT_EQ(_dos_findfirst("C:\\NODIR\\*.*", _A_NORMAL, &fd), 3u);
  EXPECT_EQ(_dos_findfirst("Q:\\*.*", _A_NORMAL, &fd), 15u);
  // Relative to the current directory.
  ASSERT_EQ(_chdir("C:\\OV\\DATA"), 0);
  EXPECT_EQ(find_all("ROUTE.*"), (V{"ROUTE.TBL"}));
}

TEST_F(FilesTest, FindFirstTellsWhetherADirectoryExists) {
  std::filesystem::create_directories(host("c/ov/Data"));
  DOS_FINDDATA fd{};
  EXPECT_NE(_dos_findfirst("C:\\OV\\DATA", _A_NORMAL, &fd), 0u);  // directories only when asked for
  ASSERT_EQ(_dos_findfirst("C:\\OV\\DATA", _A_SUBDIR, &fd), 0u);
  EXPECT_STREQ(fd.name, "DATA");
  EXPECT_EQ(fd.attrib & _A_SUBDIR, _A_SUBDIR);
  _dos_findclose(&fd);
  EXPECT_NE(_dos_findfirst("C:\\OV\\NODATA", _A_SUBDIR, &fd), 0u);
}

TEST_F(FilesTest, HiddenAndSystemFilesOnlyWhenAskedFor) {
  write_file(host("c/shown.txt"), "x");
  write_file(host("c/hidden.txt"), "x");
  ASSERT_EQ(_dos_setfileattr("C:\\HIDDEN.TXT", _A_HIDDEN), 0u);
  unsigned attrib = 0;
  ASSERT_EQ(_dos_getfileattr("C:\\HIDDEN.TXT", &attrib), 0u);
  // A result of 0 from the set call does not prove that the bit was stored, so it is read back
  // before the listings rely on it.
  if (!(attrib & _A_HIDDEN)) GTEST_SKIP() << "the host file system keeps no extended attributes";
  EXPECT_EQ(find_all("C:\\*.TXT"), (std::vector<std::string>{"SHOWN.TXT"}));
  EXPECT_EQ(find_all("C:\\*.TXT", _A_HIDDEN), (std::vector<std::string>{"HIDDEN.TXT", "SHOWN.TXT"}));
}

TEST_F(FilesTest, FindFirstSkipsLinksOutOfTheDrive) {
  win::test::TempDir outside;
  write_file(outside / "secret.txt", "s");
  write_file(host("c/ov/real.txt"), "r");
  ::symlink((outside / "secret.txt").c_str(), host("c/ov/secret.txt").c_str());
  ::symlink(host("c/ov/real.txt").c_str(), host("c/ov/alias.txt").c_str());
  // The target of alias.txt lies on the drive, so the link is listed under its own name. The
  // target of secret.txt lies in another directory tree, so that link is left out.
  EXPECT_EQ(find_all("C:\\OV\\*.TXT"), (std::vector<std::string>{"ALIAS.TXT", "REAL.TXT"}));
}

// ---- Attributes, directories, free space --------------------------------------------------------
TEST_F(FilesTest, FileAttributes) {
  write_file(host("c/attr.txt"), "x");
  unsigned attrib = 0;
  ASSERT_EQ(_dos_getfileattr("C:\\ATTR.TXT", &attrib), 0u);
  EXPECT_EQ(attrib & (_A_RDONLY | _A_SUBDIR), 0u);
  EXPECT_EQ(_dos_setfileattr("C:\\ATTR.TXT", _A_RDONLY), 0u);
  ASSERT_EQ(_dos_getfileattr("c:\\attr.txt", &attrib), 0u);
  EXPECT_NE(attrib & _A_RDONLY, 0u);
  // Mode 2 asks for write access, 4 for read access and 0 just whether the name exists.
  EXPECT_EQ(_access("C:\\ATTR.TXT", 2), -1);
  EXPECT_EQ(_access("C:\\ATTR.TXT", 4), 0);
  // DOS refuses to delete a read-only file, whereas a POSIX host goes by the rights on the
  // directory, so the attribute itself has to be checked.
  EXPECT_EQ(_unlink("C:\\ATTR.TXT"), -1);
  EXPECT_EQ(_dos_setfileattr("C:\\ATTR.TXT", _A_NORMAL), 0u);
  EXPECT_EQ(_access("C:\\ATTR.TXT", 2), 0);
  ASSERT_EQ(_dos_getfileattr("C:\\WINDOWS", &attrib), 0u);
  EXPECT_NE(attrib & _A_SUBDIR, 0u);
  EXPECT_EQ(_dos_getfileattr("C:\\NONE.TXT", &attrib), 2u);
  EXPECT_EQ(_dos_getfileattr("C:\\NODIR\\NONE.TXT", &attrib), 3u);
  EXPECT_EQ(_access("C:\\NONE.TXT", 0), -1);
  EXPECT_EQ(_access("C:\\WINDOWS", 0), 0);
}

TEST_F(FilesTest, MakeRemoveRenameUnlink) {
  EXPECT_EQ(_mkdir("C:\\NewDir"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(host("c/newdir")));
  EXPECT_EQ(_mkdir("C:\\NEWDIR"), -1);
  EXPECT_EQ(_mkdir("C:\\NO\\DEEPER"), -1);
  write_file(host("c/newdir/a.txt"), "a");
  EXPECT_EQ(_rmdir("C:\\NEWDIR"), -1);  // not empty
  EXPECT_EQ(_rename("C:\\NEWDIR\\A.TXT", "C:\\NEWDIR\\B.TXT"), 0);
  EXPECT_TRUE(exists(host("c/newdir/b.txt")));
  write_file(host("c/newdir/c.txt"), "c");
  // A POSIX rename would replace the target without an error, so the existing file has to be
  // noticed beforehand.
  EXPECT_EQ(_rename("C:\\NEWDIR\\B.TXT", "C:\\NEWDIR\\C.TXT"), -1);  // the target exists
  EXPECT_EQ(_rename("C:\\NEWDIR\\NONE.TXT", "C:\\NEWDIR\\D.TXT"), -1);
  // Drive D: has to exist, so that the rename below fails for crossing drives and not for a
  // missing drive.
  std::filesystem::create_directories(host("d"));
  EXPECT_EQ(_rename("C:\\NEWDIR\\B.TXT", "D:\\B.TXT"), -1);
  EXPECT_EQ(_unlink("C:\\NEWDIR\\B.TXT"), 0);
  EXPECT_EQ(_unlink("C:\\NEWDIR\\C.TXT"), 0);
  EXPECT_EQ(_unlink("C:\\NEWDIR\\C.TXT"), -1);
  ASSERT_EQ(_chdir("C:\\NEWDIR"), 0);
  EXPECT_EQ(_rmdir("C:\\NEWDIR"), -1);  // the current directory
  ASSERT_EQ(_chdir("\\"), 0);
  EXPECT_EQ(_rmdir("C:\\NEWDIR"), 0);
  EXPECT_FALSE(exists(host("c/newdir")));
}

TEST_F(FilesTest, DiskFreeOfRealDrivesOnly) {
  diskfree_t df{};
  // Drives are numbered from 1 for A:, so 3 is C: and 17 is Q:, while 0 means the current drive.
  ASSERT_EQ(_dos_getdiskfree(3, &df), 0u);
  EXPECT_EQ(df.bytes_per_sector, 512u);
  EXPECT_EQ(df.sectors_per_cluster, 64u);
  EXPECT_GT(df.total_clusters, 0u);
  EXPECT_LE(df.avail_clusters, df.total_clusters);
  // A cluster is 64 * 512 = 32768 bytes, so 65524 clusters come to 2147090432 bytes, which still
  // fits a signed 32-bit number.
  EXPECT_LE(df.total_clusters, 65524u);
  diskfree_t current{};
  EXPECT_EQ(_dos_getdiskfree(0, &current), 0u);
  // Only the totals are compared, because the free space of the host may change between the two
  // calls.
  EXPECT_EQ(current.total_clusters, df.total_clusters);
  diskfree_t bad{};
  EXPECT_NE(_dos_getdiskfree(17, &bad), 0u);  // Q: does not exist
  // A caller that ignores the return code and multiplies the fields must get no free space.
  EXPECT_EQ(static_cast<unsigned long>(bad.avail_clusters) * bad.sectors_per_cluster * bad.bytes_per_sector, 0ul);
}

// ---- Text-mode C files -------------------------------------------------------------------------
TEST_F(FilesTest, TextModeDropsCrOnReadAndWritesCrLf) {
  // The text holds lines ending in CR LF, a lone CR inside a line, a line ending in LF alone and a
  // last line with no ending. Only the CR before an LF may be dropped on reading.
  write_file(host("c/ov/data/route.tbl"), "# 255.255.255.0\r\n10.1.0.0 02-00-00-00-00-01\r\nlone\rcr\nlast");
  DOSFILE* f = _dos_fopen("C:\\OV\\DATA\\ROUTE.TBL", "r");
  ASSERT_NE(f, nullptr);
  char line[1024];
  std::vector<std::string> lines;
  while (_dos_fgets(line, sizeof line, f)) lines.push_back(line);
  EXPECT_TRUE(_dos_feof(f));
  _dos_fclose(f);
  EXPECT_EQ(lines, (std::vector<std::string>{"# 255.255.255.0\n", "10.1.0.0 02-00-00-00-00-01\n", "lone\rcr\n", "last"}));

  // Bounded reads cut a long line into pieces.
  f = _dos_fopen("C:\\OV\\DATA\\ROUTE.TBL", "rt");
  // Six bytes hold five characters and the terminator, so the first piece is "# 255".
  char small[6];
  ASSERT_NE(_dos_fgets(small, sizeof small, f), nullptr);
  EXPECT_STREQ(small, "# 255");
  _dos_fclose(f);

  // Binary mode keeps every byte.
  f = _dos_fopen("C:\\OV\\DATA\\ROUTE.TBL", "rb");
  ASSERT_NE(_dos_fgets(line, sizeof line, f), nullptr);
  EXPECT_STREQ(line, "# 255.255.255.0\r\n");
  // The line has 15 characters plus CR and LF, all of them counted in binary mode.
  EXPECT_EQ(_dos_ftell(f), 17);
  _dos_fclose(f);

  f = _dos_fopen("C:\\OV\\DATA\\NEW.TRE", "w");
  ASSERT_NE(f, nullptr);
  EXPECT_GE(_dos_fputs("first\n", f), 0);
  // The result counts the characters passed in, not the CR added on the way out: "second=2\n" is
  // 9. The same holds for the 6 of _dos_fwrite.
  EXPECT_EQ(_dos_fprintf(f, "%s=%d\n", "second", 2), 9);
  EXPECT_EQ(_dos_fwrite("third\n", 1, 6, f), 6u);
  _dos_fclose(f);
  EXPECT_EQ(read_file(host("c/ov/data/new.tre")), "first\r\nsecond=2\r\nthird\r\n");

  f = _dos_fopen("C:\\OV\\DATA\\NEW.TRE", "a");
  _dos_fputs("fourth\n", f);
  _dos_fclose(f);
  f = _dos_fopen("C:\\OV\\DATA\\NEW.TRE", "wb");
  _dos_fputs("bin\n", f);
  _dos_fclose(f);
  // Opening with "wb" cut the earlier lines, and the LF went out with no CR before it.
  EXPECT_EQ(read_file(host("c/ov/data/new.tre")), "bin\n");

  f = _dos_fopen("C:\\OV\\DATA\\NEW.TRE", "r");
  char got[8] = {};
  EXPECT_EQ(_dos_fread(got, 1, sizeof got, f), 4u);
  EXPECT_EQ(_dos_fseek(f, 0, SEEK_SET), 0);
  EXPECT_EQ(_dos_ftell(f), 0);
  _dos_fclose(f);

  EXPECT_EQ(_dos_fopen("C:\\OV\\DATA\\NONE.TXT", "r"), nullptr);
  EXPECT_EQ(_dos_fopen("C:\\NODIR\\NEW.TXT", "w"), nullptr);
}

TEST_F(FilesTest, TextModeStopsAtCtrlZ) {
  write_file(host("c/old.txt"), "one\r\ntwo\r\n\x1A");
  DOSFILE* f = _dos_fopen("C:\\OLD.TXT", "r");
  char line[32];
  int n = 0;
  while (_dos_fgets(line, sizeof line, f)) ++n;
  // The Ctrl-Z byte after the second line counts as the end of the file, so it must not come back
  // as a third line.
  EXPECT_EQ(n, 2);
  EXPECT_TRUE(_dos_feof(f));
  _dos_fclose(f);
}

}  // namespace
