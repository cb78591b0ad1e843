// Profile services of the Windows stand-in: reading with Windows 3.1 rules (case, blanks, quotes,
// defaults, truncation, enumeration) and writing that keeps the rest of the file as it was.
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <windows.h>
#include <win16/session.h>

#include "session_fixture.h"
#include "test_support.h"

namespace {

using win::test::read_file;
using win::test::write_file;

// Checks the profile calls against real files: a test writes text on the host side, calls through
// a DOS name, and compares the value returned or the whole file afterwards. Comparing whole files
// shows that a write touched its own line and nothing else. Most tests run on a bare DOS root,
// where the next call sees a change on disk. The last two run inside a session, where a kept copy
// may serve several reads, so they must let the session look again before they count on a hand
// edit being read.
class ProfileTest : public win::test::DosRootTest {
 protected:
  std::string get(const char* section, const char* key, const char* def, const char* file, int size = 256) {
    // The # filling makes a missing terminator visible, since the check below wants a NUL exactly
    // at the returned length. A size of 0 does not suit this helper: nothing is written then, and
    // the first byte would still be #.
    std::vector<char> buf(static_cast<size_t>(size) + 8, '#');
    const int n = GetPrivateProfileString(section, key, def, buf.data(), size, file);
    EXPECT_EQ(buf[static_cast<size_t>(n)], '\0');
    return std::string(buf.data(), static_cast<size_t>(n));
  }
};

// Each entry brings out one reading rule, such as a comment line that contains an equals sign, a
// line without one, a key given twice, and blanks inside the brackets of a section name.
constexpr const char* kSample =
    "; platform settings\r\n"
    "[OpenView]\r\n"
    "ether_base=300\r\n"
    "  IP_Address  =  10.1.2.3  \r\n"
    "Quoted=\"  spaced value  \"\r\n"
    "Single='x'\r\n"
    "Empty=\r\n"
    "Number=102abc\r\n"
    "Negative=-5\r\n"
    "Hex=0x10\r\n"
    "Padded=   42\r\n"
    "; a comment=not a key\r\n"
    "NoEquals\r\n"
    "Dup=first\r\n"
    "Dup=second\r\n"
    "\r\n"
    "[ Other ]\r\n"
    "ether_base=2e0\r\n";

struct ReadCase {
  const char* section;
  const char* key;
  const char* def;
  const char* expected;
};

TEST_F(ProfileTest, ReadsValuesWithWindowsRules) {
  write_file(host("c/ov/ovwin.ini"), kSample);
  // A key that is present but empty gives an empty string, not the default. Quotes are taken off
  // after the blanks around the value, so blanks inside them survive. A default loses its trailing
  // blanks, and a null default counts as empty. Of two equal keys the first wins.
  const ReadCase cases[] = {
      {"OpenView", "ether_base", "x", "300"},
      {"openview", "ETHER_BASE", "x", "300"},
      {"Openview", "Ether_Base", "x", "300"},
      {"OpenView", "ip_address", "", "10.1.2.3"},
      {"OpenView", "Quoted", "", "  spaced value  "},
      {"OpenView", "Single", "", "x"},
      {"OpenView", "Empty", "dflt", ""},
      {"OpenView", "Missing", "dflt", "dflt"},
      {"OpenView", "Missing", "dflt   ", "dflt"},
      {"OpenView", "Missing", nullptr, ""},
      {"OpenView", "; a comment", "none", "none"},
      {"OpenView", "NoEquals", "none", "none"},
      {"OpenView", "Dup", "", "first"},
      {"Other", "ether_base", "", "2e0"},
      {"OTHER", "Ether_Base", "", "2e0"},
      {"NoSection", "ether_base", "d", "d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(get(c.section, c.key, c.def, "C:\\OV\\OVWIN.INI"), c.expected);
  }
}

TEST_F(ProfileTest, MissingFileGivesDefaults) {
  EXPECT_EQ(get("OpenView", "ether_base", "300", "C:\\OV\\NOFILE.INI"), "300");
  // A path on a drive that cannot be mapped acts like a missing file: the caller gets the default
  // and no error.
  EXPECT_EQ(get("OpenView", "ether_base", "300", "Q:\\BAD.INI"), "300");
  EXPECT_EQ(GetPrivateProfileInt("OpenView", "BackgroundTrys", 3, "C:\\NOWHERE\\X.INI"), 3u);
  EXPECT_EQ(get("OpenView", nullptr, "", "C:\\OV\\NOFILE.INI"), "");
}

TEST_F(ProfileTest, ReadsIntegers) {
  write_file(host("c/ov/ovwin.ini"), kSample);
  const char* f = "C:\\OV\\OVWIN.INI";
  EXPECT_EQ(GetPrivateProfileInt("OpenView", "ether_base", 0, f), 300u);
  // Reading stops at the first character that is not a digit, so 102abc gives 102 and 0x10 gives
  // 0.
  EXPECT_EQ(GetPrivateProfileInt("OpenView", "Number", 0, f), 102u);
  // A minus sign is no digit either, so the result is 0 and not the default of 7.
  EXPECT_EQ(GetPrivateProfileInt("OpenView", "Negative", 7, f), 0u);
  EXPECT_EQ(GetPrivateProfileInt("OpenView", "Hex", 7, f), 0u);
  EXPECT_EQ(GetPrivateProfileInt("OpenView", "Padded", 7, f), 42u);
  // The default is for a missing key only; an empty value reads as 0.
  EXPECT_EQ(GetPrivateProfileInt("OpenView", "Empty", 7, f), 0u);
  EXPECT_EQ(GetPrivateProfileInt("OpenView", "Missing", 60, f), 60u);
  // The default passes through the unsigned 16-bit result, so -1 comes back as 0xFFFF.
  EXPECT_EQ(GetPrivateProfileInt("OpenView", "Missing", -1, f), 0xFFFFu);
}

TEST_F(ProfileTest, BareNameLivesInTheWindowsDirectory) {
  write_file(host("c/windows/QRX.INI"), "[IP]\nDefaultTimeToLive=64\n");
  // The file on disk is in capitals, and both spellings of the bare name must find it.
  EXPECT_EQ(GetPrivateProfileInt("ip", "defaulttimetolive", 30, "qrx.ini"), 64u);
  EXPECT_EQ(GetPrivateProfileInt("ip", "defaulttimetolive", 30, "QRX.INI"), 64u);
  EXPECT_TRUE(WritePrivateProfileString("SNMP", "DestinationUDPPort", "1161", "newfile.ini"));
  EXPECT_TRUE(win::test::exists(host("c/windows/newfile.ini")));
}

TEST_F(ProfileTest, WinIniThroughTheProfileCalls) {
  write_file(host("c/windows/win.ini"), "[OpenView]\r\novinistring=C:\\OV\\OVWIN.INI\r\nBackgroundInterval=9\r\n");
  char buf[64];
  EXPECT_EQ(GetProfileString("Openview", "OViniString", "", buf, sizeof buf), 15);
  EXPECT_STREQ(buf, "C:\\OV\\OVWIN.INI");
  EXPECT_EQ(GetProfileInt("OpenView", "BackgroundInterval", 1), 9u);
  EXPECT_TRUE(WriteProfileString("OpenView", "TFTPDownload", "C:\\IMAGES"));
  EXPECT_EQ(read_file(host("c/windows/win.ini")),
            "[OpenView]\r\novinistring=C:\\OV\\OVWIN.INI\r\nBackgroundInterval=9\r\nTFTPDownload=C:\\IMAGES\r\n");
}

TEST_F(ProfileTest, TruncatesToTheBuffer) {
  write_file(host("c/t.ini"), "[s]\nkey=abcdefghij\n");
  // Ten characters and the terminator just fit in 11. With size 5, four characters remain, and
  // size 1 leaves room for the terminator alone.
  EXPECT_EQ(get("s", "key", "", "C:\\T.INI", 11), "abcdefghij");
  EXPECT_EQ(get("s", "key", "", "C:\\T.INI", 5), "abcd");
  EXPECT_EQ(get("s", "key", "", "C:\\T.INI", 1), "");
  // A default is cut by the same rule as a value found in the file.
  EXPECT_EQ(get("s", "missing", "0123456789", "C:\\T.INI", 4), "012");
  char buf[4] = {'x', 'x', 'x', 'x'};
  // With size 0 there is no room even for a terminator, so the buffer must stay untouched.
  EXPECT_EQ(GetPrivateProfileString("s", "key", "", buf, 0, "C:\\T.INI"), 0);
  EXPECT_EQ(buf[0], 'x');
}

TEST_F(ProfileTest, NullKeyListsTheSectionsKeys) {
  write_file(host("c/windows/oidbrows.ini"), "[Hosts]\nalpha=1\n; note\nBeta = 2\n\ngamma=\n[Next]\ndelta=4\n");
  char buf[64];
  int n = GetPrivateProfileString("HOSTS", nullptr, "", buf, sizeof buf, "OidBrows.ini");
  // Each name counts with its NUL, 6 + 5 + 6 = 17, and the extra NUL that closes the list is not
  // counted. The comment and the blank line add nothing, and Beta loses the blank before its
  // equals sign.
  EXPECT_EQ(n, 17);
  EXPECT_EQ(std::string(buf, 18), std::string("alpha\0Beta\0gamma\0\0", 18));
  // Cut: the last string is cut and the buffer ends in two NULs; the result is size - 2.
  n = GetPrivateProfileString("Hosts", nullptr, "", buf, 10, "OidBrows.ini");
  // Of 10 bytes, two are kept for the closing NULs. alpha with its NUL takes 6 of the other 8,
  // which leaves room for "Be".
  EXPECT_EQ(n, 8);
  EXPECT_EQ(std::string(buf, 10), std::string("alpha\0Be\0\0", 10));
  // An empty section lists nothing.
  write_file(host("c/windows/empty.ini"), "[None]\n[Other]\nk=v\n");
  n = GetPrivateProfileString("None", nullptr, "", buf, sizeof buf, "empty.ini");
  EXPECT_EQ(n, 0);
  EXPECT_EQ(buf[0], '\0');
  // Even an empty list needs its second NUL, as a caller walking the list stops at an empty
  // string.
  EXPECT_EQ(buf[1], '\0');
  // A NULL section lists the sections.
  n = GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, "OidBrows.ini");
  // Hosts and Next with their NULs make n = 11, and adding 1 takes in the closing NUL, 12 bytes in
  // all.
  EXPECT_EQ(std::string(buf, static_cast<size_t>(n) + 1), std::string("Hosts\0Next\0\0", 12));
}

TEST_F(ProfileTest, WriteKeepsEveryOtherLine) {
  const std::string before =
      "; Settings, by hand\r\n"
      "[OpenView]\r\n"
      "Ether_Base = 300   ; keep my spacing\r\n"
      "ip_address=1.2.3.4\r\n"
      "\r\n"
      "; next section\r\n"
      "[Other]\r\n"
      "KeepMe=Yes\r\n";
  write_file(host("c/ov/ovwin.ini"), before);
  const char* f = "C:\\OV\\OVWIN.INI";
  // Section and key are found without regard to case, but the file keeps its own spelling: the
  // line stays ip_address although the call says IP_ADDRESS.
  EXPECT_TRUE(WritePrivateProfileString("openview", "IP_ADDRESS", "10.0.0.1", f));
  EXPECT_EQ(read_file(host("c/ov/ovwin.ini")),
            "; Settings, by hand\r\n"
            "[OpenView]\r\n"
            "Ether_Base = 300   ; keep my spacing\r\n"
            "ip_address=10.0.0.1\r\n"
            "\r\n"
            "; next section\r\n"
            "[Other]\r\n"
            "KeepMe=Yes\r\n");
  // A new key goes at the end of its section, before the blank lines that part it from the next.
  EXPECT_TRUE(WritePrivateProfileString("OpenView", "BackgroundTrys", "3", f));
  // A new section goes at the end, after a blank line.
  EXPECT_TRUE(WritePrivateProfileString("TFTPDownload", "CommitToFlash", "1", f));
  EXPECT_EQ(read_file(host("c/ov/ovwin.ini")),
            "; Settings, by hand\r\n"
            "[OpenView]\r\n"
            "Ether_Base = 300   ; keep my spacing\r\n"
            "ip_address=10.0.0.1\r\n"
            "BackgroundTrys=3\r\n"
            "\r\n"
            "; next section\r\n"
            "[Other]\r\n"
            "KeepMe=Yes\r\n"
            "\r\n"
            "[TFTPDownload]\r\n"
            "CommitToFlash=1\r\n");
  EXPECT_EQ(get("OpenView", "backgroundtrys", "", f), "3");
  // A semicolon opens a comment only at the start of a line. After a value it belongs to the
  // value, so it is returned with it.
  EXPECT_EQ(get("OpenView", "ether_base", "", f), "300   ; keep my spacing");
}

TEST_F(ProfileTest, WriteKeepsTheFilesOwnLineEnds) {
  write_file(host("c/unix.ini"), "[a]\nx=1\n# odd line\n[b]\ny=2");
  // The last line has no line end, so one must be added before the new key, or the two would run
  // together as y=2z=3. The file uses bare newlines, and the added line must do the same.
  EXPECT_TRUE(WritePrivateProfileString("b", "z", "3", "C:\\UNIX.INI"));
  EXPECT_TRUE(WritePrivateProfileString("a", "x", "one", "C:\\UNIX.INI"));
  EXPECT_EQ(read_file(host("c/unix.ini")), "[a]\nx=one\n# odd line\n[b]\ny=2\nz=3\n");
}

TEST_F(ProfileTest, DeletesKeysAndSections) {
  write_file(host("c/windows/oidbrows.ini"),
             "[Keep]\r\na=1\r\n\r\n[Gone]\r\n; its comment\r\nb=2\r\nc=3\r\n\r\n[Also]\r\nd=4\r\ne=5\r\n");
  // A null value deletes one key. The rest of the section stays, header included.
  EXPECT_TRUE(WritePrivateProfileString("also", "D", nullptr, "oidbrows.ini"));
  // A null key deletes the whole section: header, comment, keys and the blank line before the next
  // header.
  EXPECT_TRUE(WritePrivateProfileString("GONE", nullptr, nullptr, "oidbrows.ini"));
  EXPECT_EQ(read_file(host("c/windows/oidbrows.ini")), "[Keep]\r\na=1\r\n\r\n[Also]\r\ne=5\r\n");
  EXPECT_EQ(get("Gone", "b", "none", "oidbrows.ini"), "none");
  // Deleting what is not there changes nothing, and makes no file.
  EXPECT_TRUE(WritePrivateProfileString("Nope", nullptr, nullptr, "oidbrows.ini"));
  EXPECT_TRUE(WritePrivateProfileString("Keep", "nope", nullptr, "oidbrows.ini"));
  EXPECT_TRUE(WritePrivateProfileString("Keep", nullptr, nullptr, "absent.ini"));
  EXPECT_FALSE(win::test::exists(host("c/windows/absent.ini")));
  EXPECT_EQ(read_file(host("c/windows/oidbrows.ini")), "[Keep]\r\na=1\r\n\r\n[Also]\r\ne=5\r\n");
}

TEST_F(ProfileTest, AllNullFlushes) {
  // With all names null the call only asks for a flush. It reports success and must not create the
  // file.
  EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, "qrx.ini"));
  EXPECT_FALSE(win::test::exists(host("c/windows/qrx.ini")));
}

TEST_F(ProfileTest, CreatesFilesButNotDirectories) {
  EXPECT_TRUE(WritePrivateProfileString("LAN", "Debug", "0", "C:\\TEMP\\FINDDEV.INI"));
  // A new file gets CR LF line ends, and its first section has no blank line before it.
  EXPECT_EQ(read_file(host("c/temp/finddev.ini")), "[LAN]\r\nDebug=0\r\n");
  // The missing directory makes the write fail, and the check below makes sure it was not created
  // on the way.
  EXPECT_FALSE(WritePrivateProfileString("LAN", "Debug", "0", "C:\\NODIR\\FINDDEV.INI"));
  EXPECT_FALSE(win::test::exists(host("c/nodir")));
}

TEST_F(ProfileTest, SeesHandEditsBetweenCalls) {
  write_file(host("c/windows/qrx.ini"), "[QueryObj]\r\nMaxPackets=20\r\n");
  EXPECT_EQ(GetPrivateProfileInt("QueryObj", "MaxPackets", 0, "qrx.ini"), 20u);
  // The new text is one byte shorter, and the next read must not answer from the earlier one.
  write_file(host("c/windows/qrx.ini"), "[QueryObj]\r\nMaxPackets=5\r\n");
  EXPECT_EQ(GetPrivateProfileInt("QueryObj", "MaxPackets", 0, "qrx.ini"), 5u);
}

TEST_F(ProfileTest, CountersWrittenBackAndReadAgain) {
  // The first read finds no file and gives 0, so 1 is written; the next rounds read 1 and 2 and
  // write 2 and 3. The flush in between must not lose the value.
  for (int i = 0; i < 3; ++i) {
    const UINT n = GetPrivateProfileInt("ICMP_Unreachable", "Protocol", 0, "qrx.ini");
    EXPECT_TRUE(WritePrivateProfileString("ICMP_Unreachable", "Protocol", std::to_string(n + 1).c_str(), "qrx.ini"));
    EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, "qrx.ini"));
  }
  EXPECT_EQ(read_file(host("c/windows/qrx.ini")), "[ICMP_Unreachable]\r\nProtocol=3\r\n");
}

TEST_F(ProfileTest, WriteReplacesTheFileWholeKeepingItsMode) {
  const std::string path = host("c/windows/qrx.ini");
  write_file(path, "[IP]\r\nDefaultTimeToLive=30\r\n");
  // The replacement is a new file, so its mode has to be carried over from the old one; 0640 shows
  // whether that was done.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  struct stat before{};
  ::stat(path.c_str(), &before);
  EXPECT_TRUE(WritePrivateProfileString("IP", "DefaultTimeToLive", "64", "qrx.ini"));
  struct stat after{};
  ::stat(path.c_str(), &after);
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_NE(after.st_ino, before.st_ino);  // a new file took the old one's place
  EXPECT_EQ(read_file(path), "[IP]\r\nDefaultTimeToLive=64\r\n");
  // Nothing else is left in the directory.
  int entries = 0;
  // A temporary file left behind by the replacement would make this 2.
  for (const auto& e : std::filesystem::directory_iterator(host("c/windows"))) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1);
}

TEST_F(ProfileTest, ReadOnlyFileIsNotWritten) {
  const std::string path = host("c/windows/qrx.ini");
  write_file(path, "[IP]\r\nDefaultTimeToLive=30\r\n");
  // Replacing a file by rename needs write permission on the directory, not on the file, so the
  // refusal has to come from looking at the file's own mode or access.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  EXPECT_FALSE(WritePrivateProfileString("IP", "DefaultTimeToLive", "64", "qrx.ini"));
  EXPECT_EQ(read_file(path), "[IP]\r\nDefaultTimeToLive=30\r\n");
}

// Files are kept parsed between calls; every change behind the session's back is still seen.
TEST_F(ProfileTest, KeptFilesFollowEveryChangeOnDisk) {
  const std::string path = host("c/windows/qrx.ini");
  // Sets access and modification time far in the past, so the tests below cover a file whose time
  // stamp is old as well as one just written.
  auto set_old = [&] {  // as a file last changed long ago
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
  };
  write_file(path, "[QueryObj]\r\nMaxPackets=20\r\n");
  EXPECT_EQ(GetPrivateProfileInt("QueryObj", "MaxPackets", 0, "qrx.ini"), 20u);
  // Size and quite possibly the time stamp match the earlier version, so a kept copy judged by
  // those two alone could wrongly return 20.
  write_file(path, "[QueryObj]\r\nMaxPackets=30\r\n");  // the same size, at once
  EXPECT_EQ(GetPrivateProfileInt("QueryObj", "MaxPackets", 0, "qrx.ini"), 30u);
  set_old();
  // Only the times have changed here, and the value must stay the same. This read also leaves a
  // copy kept under the old time stamp for the edit that follows.
  EXPECT_EQ(GetPrivateProfileInt("QueryObj", "MaxPackets", 0, "qrx.ini"), 30u);
  write_file(path, "[QueryObj]\r\nMaxPackets=7\r\n");  // an old file edited
  EXPECT_EQ(GetPrivateProfileInt("QueryObj", "MaxPackets", 0, "qrx.ini"), 7u);
  // Gone, then back under another case: found again.
  std::filesystem::remove(path);
  // The kept copy must not outlive its file: with the file gone, the default of 1 is returned.
  EXPECT_EQ(GetPrivateProfileInt("QueryObj", "MaxPackets", 1, "qrx.ini"), 1u);
  // The path found earlier no longer exists, so the name has to be looked up in the directory
  // again without regard to case.
  write_file(host("c/windows/QRX.INI"), "[QueryObj]\r\nMaxPackets=9\r\n");
  EXPECT_EQ(GetPrivateProfileInt("QueryObj", "MaxPackets", 1, "qrx.ini"), 9u);
  // The session's own writes are read back, and reach the disk.
  EXPECT_TRUE(WritePrivateProfileString("QueryObj", "MaxPackets", "11", "QRX.INI"));
  // The value was written by bare name and is read by full path; both must lead to the same kept
  // copy.
  EXPECT_EQ(GetPrivateProfileInt("QueryObj", "MaxPackets", 0, "C:\\WINDOWS\\QRX.INI"), 11u);
  EXPECT_EQ(read_file(host("c/windows/QRX.INI")), "[QueryObj]\r\nMaxPackets=11\r\n");
}

TEST_F(ProfileTest, MachineSettingsFollowTheFile) {
  // This file lies in the root itself, outside both drives, so it is read through machine_setting
  // and not by a DOS name.
  const std::string path = host("machine.ini");
  EXPECT_EQ(win::machine_setting("nic", "kind", "none"), "none");
  write_file(path, "[nic]\nkind=3c503\n");
  EXPECT_EQ(win::machine_setting("nic", "kind", "none"), "3c503");
  write_file(path, "[nic]\nkind=pktdrv\n");
  EXPECT_EQ(win::machine_setting("nic", "kind", "none"), "pktdrv");
  std::filesystem::remove(path);
  // Removing the file brings the default back, so earlier settings are not held on to.
  EXPECT_EQ(win::machine_setting("nic", "kind", "none"), "none");
}

// In a session a file is checked once between two looks of the session outside: a hand edit is seen
// once the session has waited, and its own writes at once, under whatever name they were made.
class SessionProfileTest : public win::test::SessionTest {};

TEST_F(SessionProfileTest, SeesHandEditsOnceTheSessionHasWaited) {
  const std::string path = root() + "/c/windows/qrx.ini";
  write_file(path, "[QueryObj]\r\nMaxPackets=20\r\n");
  EXPECT_EQ(GetPrivateProfileInt("QueryObj", "MaxPackets", 0, "qrx.ini"), 20u);
  write_file(path, "[QueryObj]\r\nMaxPackets=5\r\n");
  // The limit keeps the test from hanging if the edit is never seen; the check after the loop then
  // fails with the old value.
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  UINT seen = 0;
  while ((seen = GetPrivateProfileInt("QueryObj", "MaxPackets", 0, "qrx.ini")) != 5u &&
         std::chrono::steady_clock::now() < bound) {
    MSG msg;
    // Asking for a message gives the session its chance to look outside. Without it the loop could
    // go on reading the kept copy.
    PeekMessage(&msg, 0, 0, 0, PM_REMOVE);
  }
  EXPECT_EQ(seen, 5u);
  // Written under another name of the same file.
  EXPECT_TRUE(WritePrivateProfileString("QueryObj", "MaxPackets", "11", "C:\\WINDOWS\\QRX.INI"));
  // No message call comes between the write and this read: the session's own write must show at
  // once, even though the two names differ.
  EXPECT_EQ(GetPrivateProfileInt("QueryObj", "MaxPackets", 0, "qrx.ini"), 11u);
  EXPECT_EQ(read_file(path), "[QueryObj]\r\nMaxPackets=11\r\n");
}

// A write is made on what the file holds now: a hand edit made just after a read is kept.
TEST_F(SessionProfileTest, AWriteKeepsAHandEditMadeSinceTheLastRead) {
  const std::string path = root() + "/c/windows/qrx.ini";
  for (int i = 0; i < 20; ++i) {
    write_file(path, "[S]\r\nA=1\r\n");
    // The file has just been rewritten behind the session's back, so this makes the next read take
    // it from disk. The copy kept by that read has no B line.
    win::profile_recheck();
    EXPECT_EQ(GetPrivateProfileInt("S", "A", 0, "qrx.ini"), 1u);
    const std::string edited = "[S]\r\nA=1\r\nB=" + std::to_string(i) + "\r\n";
    write_file(path, edited);
    // There is deliberately no recheck before this call. If the write started from the kept copy,
    // it would put back the text without B and the hand edit would be lost.
    EXPECT_TRUE(WritePrivateProfileString("S", "C", "x", "qrx.ini"));
    // The hand-edited text must be there in full, with the new key after it at the end of the
    // section.
    EXPECT_EQ(read_file(path), edited + "C=x\r\n") << "round " << i;
  }
}

}  // namespace
