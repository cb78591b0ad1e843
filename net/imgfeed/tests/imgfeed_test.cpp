// IMGFEED in a session: reading and writing transfers block by block with the status messages of the
// registered windows, the limits of the slot and registration tables, which files a device may have,
// and the BootP look-up over IPPATHS' tables.
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "imgfeed.h"
#include "ippaths/ippaths.h"
#include "net_session.h"
#include "status_watch.h"

namespace {

using imgfeed_test::g_status;
using net_test::StackSession;

// Wire-order address bytes in the DWORD, as NETCORE passes them.
DWORD device(BYTE a, BYTE b, BYTE c, BYTE d) {
  const BYTE bytes[4] = {a, b, c, d};
  DWORD v;
  std::memcpy(&v, bytes, 4);
  return v;
}
const DWORD DEVICE = device(10, 1, 1, 20);
const DWORD OTHER = device(10, 1, 1, 21);

std::string pattern(size_t n) {
  std::string s(n, 0);
  // i * 7 repeats after 256 bytes, so i / 256 shifts each run: bytes 0, 256 and 512 are 0, 1 and
  // 2. A block served from the wrong offset therefore differs from the expected one.
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 7 + i / 256);
  return s;
}

class Imgfeed : public ::testing::Test {
 protected:
  void SetUp() override {
    // The status list is one global for the whole test program; without this the message counts
    // would include those of earlier tests.
    g_status.clear();
    ASSERT_TRUE(s.started());
    // A load result below 32 is an error code, not an instance handle.
    ASSERT_GE(s.load("IPPATHS"), 32);
    ASSERT_GE(s.load("IMGFEED"), 32);
    std::filesystem::create_directories(s.host("c/fw"));
    std::filesystem::create_directories(s.host("c/images/sub"));
  }
  HWND window() { return imgfeed_test::status_window(); }
  void file(const char* rel, const std::string& bytes) { net_test::write_host_file(s.host(rel), bytes); }

  template <typename F>
  F p(const char* name) {
    // The wrappers below ask for some entries in lower case and for others in upper case, so they
    // also depend on a look-up that ignores case.
    return s.proc<F>("IMGFEED", name);
  }
  WORD request(BYTE mode, const char* path, WORD id, DWORD ip = DEVICE) {
    return p<decltype(&REQUEST_FILE)>("request_file")(mode, path, id, ip);
  }
  WORD next(WORD id, WORD block, std::string* out = nullptr) {
    // 0xFFFF is above the block size, so a call that returns 0 without setting the length fails
    // the check below.
    WORD n = 0xFFFF;
    BYTE* data = nullptr;
    const WORD code = p<decltype(&GET_NEXT_BLOCK)>("get_next_block")(id, block, &n, &data);
    if (code == 0) {
      EXPECT_LE(n, IMGFEED_BLOCK);
      // The bytes are copied at once because the service's buffer is valid only until the next
      // call for the transfer.
      if (out) out->assign(reinterpret_cast<const char*>(data), n);
    }
    return code;
  }
  WORD give(WORD id, WORD block, const std::string& bytes) {
    return p<decltype(&GIVE_NEXT_BLOCK)>("GIVE_NEXT_BLOCK")(id, block, static_cast<WORD>(bytes.size()),
                                                            reinterpret_cast<const BYTE*>(bytes.data()));
  }
  WORD release(WORD id, int16_t code) { return p<decltype(&RELEASE_FILE)>("release_file")(id, code); }
  WORD enrol(HWND w, DWORD ip = DEVICE) { return p<decltype(&FLSRV_REGISTER_CALLBACK)>("FLSRV_REGISTER_CALLBACK")(w, ip); }
  WORD offer(HWND w, const char* path) { return p<decltype(&FLSRV_OFFER_FILE)>("FLSRV_OFFER_FILE")(w, path); }
  // A download window registered for the device that offers it the file.
  void enrol_for(HWND w, const char* path, DWORD ip = DEVICE) {
    ASSERT_EQ(enrol(w, ip), 0);
    ASSERT_EQ(offer(w, path), 0);
  }
  WORD unenrol(HWND w) { return p<decltype(&FLSRV_UNREGISTER_CALLBACK)>("FLSRV_UNREGISTER_CALLBACK")(w); }
  WORD bootp(BYTE* ip4, const BYTE* station, char* out) {
    return p<decltype(&GET_BOOTP_INFO)>("get_bootp_info")(ip4, station, out);
  }
  // A null dir deletes the profile entry, which leaves the service with no image directory.
  void image_directory(const char* dir) { WriteProfileString("OpenView", "TFTPDownload", dir); }

  // Googletest builds a new fixture object for each test, so a test gets a session of its own and
  // can reuse the transfer ids of another.
  StackSession s{net_test::Build::Card3c503};
};

// A TFTP reader recognises the end by a block shorter than 512 bytes. 1024 bytes fill two blocks
// exactly, so a third, empty one has to follow.
TEST_F(Imgfeed, AFileOfTwoFullBlocksIsServedAs512And512And0WithAStatusPerBlock) {
  const std::string bytes = pattern(1024);
  file("c/fw/two.bin", bytes);
  HWND w = window();
  enrol_for(w, "C:\\FW\\TWO.BIN");
  ASSERT_EQ(request(IMGFEED_READ, "C:\\FW\\TWO.BIN", 1111), 0);
  std::string b1, b2, b3;
  ASSERT_EQ(next(1111, 1, &b1), 0);
  ASSERT_EQ(next(1111, 2, &b2), 0);
  ASSERT_EQ(next(1111, 3, &b3), 0);
  EXPECT_EQ(b1, bytes.substr(0, 512));
  EXPECT_EQ(b2, bytes.substr(512));
  EXPECT_EQ(b3, "");
  EXPECT_EQ(release(1111, -1), 0);
  EXPECT_EQ(release(1111, -1), IMGFEED_UNKNOWN_TRANSFER) << "the slot is free";
  // Three blocks and the first release make four messages; the refused second release adds none.
  ASSERT_EQ(g_status.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g_status[i].code, 0);
    EXPECT_EQ(g_status[i].block, i + 1);
  }
  // The release code -1 travels as a WORD and arrives as 0xFFFF, with block 0 because it belongs
  // to no block.
  EXPECT_EQ(g_status[3].code, 0xFFFF);
  EXPECT_EQ(g_status[3].block, 0);
}

TEST_F(Imgfeed, FailuresEndTheTransferAndTellTheBoundWindow) {
  file("c/fw/one.bin", pattern(700));
  HWND w = window(), late = window();
  enrol_for(w, "C:\\FW\\ONE.BIN");
  ASSERT_EQ(request(IMGFEED_READ, "c:/fw/one.bin", 10), 0);
  // The second window registers for the same device, but after the request. Windows are bound to a
  // transfer when it starts, so this one gets no message about transfer 10.
  ASSERT_EQ(enrol(late), 0);
  ASSERT_EQ(next(10, 1), 0);
  EXPECT_EQ(next(10, 1), IMGFEED_WRONG_BLOCK) << "block 1 twice";
  EXPECT_EQ(next(10, 2), IMGFEED_UNKNOWN_TRANSFER) << "the failure ended the transfer";
  // One message is for the good block 1 and one for the failure. The call on the ended transfer
  // sends nothing, as no transfer is left to name a window.
  ASSERT_EQ(g_status.size(), 2u);
  EXPECT_EQ(g_status[1].window, w) << "a window registered after the start is not bound to it";
  EXPECT_EQ(g_status[1].code, IMGFEED_WRONG_BLOCK);
  EXPECT_EQ(g_status[1].block, 0);

  // The file goes between blocks: the reopen fails.
  ASSERT_EQ(request(IMGFEED_READ, "C:\\FW\\ONE.BIN", 11), 0);
  std::filesystem::remove(s.host("c/fw/one.bin"));
  EXPECT_EQ(next(11, 1), IMGFEED_CANNOT_OPEN);
  EXPECT_EQ(release(11, 0), IMGFEED_UNKNOWN_TRANSFER);
  EXPECT_EQ(request(IMGFEED_READ, "C:\\FW\\ONE.BIN", 12), IMGFEED_CANNOT_OPEN) << "a missing file";
  // The file is already gone here, yet the answer is 309 and not 301: a bad mode is reported ahead
  // of a missing file.
  EXPECT_EQ(request(7, "C:\\FW\\ONE.BIN", 13), IMGFEED_BAD_MODE);
}

TEST_F(Imgfeed, ATransferIdInUseIsRefusedAndTheFirstTransferRunsOn) {
  file("c/fw/a.bin", pattern(600));
  file("c/fw/b.bin", pattern(100));
  HWND w = window();
  enrol_for(w, "C:\\FW\\A.BIN");
  ASSERT_EQ(request(IMGFEED_READ, "C:\\FW\\A.BIN", 500), 0);
  // B.BIN was not offered to the device, so 303 instead of 301 also shows that the id is checked
  // before the right to the file.
  EXPECT_EQ(request(IMGFEED_READ, "C:\\FW\\B.BIN", 500), IMGFEED_IN_USE);
  std::string b1, b2;
  ASSERT_EQ(next(500, 1, &b1), 0);
  // Block 2 holds the remaining 88 of the 600 bytes.
  ASSERT_EQ(next(500, 2, &b2), 0);
  EXPECT_EQ(b1 + b2, pattern(600)) << "still the first file";
  for (const auto& st : g_status) EXPECT_EQ(st.code, 0) << "the refusal told nobody of a failure";
}

TEST_F(Imgfeed, TwentyTransfersAtOnceAndTenRegistrations) {
  file("c/fw/a.bin", "x");
  HWND first = window();
  enrol_for(first, "C:\\FW\\A.BIN");
  // Ids 1 to 20 fill the table, and the one file is open in 20 transfers at the same time.
  for (WORD id = 1; id <= IMGFEED_TRANSFERS; ++id) ASSERT_EQ(request(IMGFEED_READ, "C:\\FW\\A.BIN", id, DEVICE), 0) << id;
  EXPECT_EQ(request(IMGFEED_READ, "C:\\FW\\A.BIN", 21), IMGFEED_IN_USE) << "the 21st";
  ASSERT_EQ(release(7, 0), 0);
  EXPECT_EQ(request(IMGFEED_READ, "C:\\FW\\A.BIN", 21), 0) << "a freed slot serves again";

  // This window holds one of the ten registrations; if it stayed, the tenth turn of the loop below
  // would be refused.
  ASSERT_EQ(unenrol(first), 0);
  std::vector<HWND> windows;
  for (int i = 0; i < IMGFEED_REGISTRATIONS; ++i) {
    windows.push_back(window());
    ASSERT_EQ(enrol(windows.back(), device(10, 9, 0, static_cast<BYTE>(i))), 0);
  }
  // The table is full at this point, so success means that a repeated pair takes no second entry.
  EXPECT_EQ(enrol(windows[3], device(10, 9, 0, 3)), 0) << "the same window and address again";
  HWND eleventh = window();
  EXPECT_EQ(enrol(eleventh), IMGFEED_REGISTRATIONS_FULL);
  ASSERT_EQ(unenrol(windows[0]), 0);
  EXPECT_EQ(enrol(eleventh), 0);
  // The window goes without unregistering, so the next registration succeeds only if the service
  // notices that the handle is dead.
  DestroyWindow(windows[1]);
  EXPECT_EQ(enrol(window(), OTHER), 0) << "the entry of a window that has gone is free";
}

TEST_F(Imgfeed, WritingCreatesANewFileBlockByBlockUntilAShortOne) {
  file("c/fw/exists.bin", "old");
  // No window is registered in this test; the right to write comes from the image directory alone.
  image_directory("C:\\FW");
  EXPECT_EQ(request(IMGFEED_WRITE, "C:\\FW\\EXISTS.BIN", 1), IMGFEED_IN_USE);
  EXPECT_EQ(net_test::read_host_file(s.host("c/fw/exists.bin")), "old");
  ASSERT_EQ(request(IMGFEED_WRITE, "C:\\FW\\NEW.BIN", 2), 0);
  const std::string bytes = pattern(1100);
  ASSERT_EQ(give(2, 1, bytes.substr(0, 512)), 0);
  EXPECT_EQ(give(2, 3, bytes.substr(512, 512)), IMGFEED_WRONG_BLOCK);
  // The wrong block ended transfer 2, so the full sequence runs under another id and file name and
  // does not depend on what the failed one left.
  ASSERT_EQ(request(IMGFEED_WRITE, "C:\\FW\\NEW2.BIN", 3), 0);
  ASSERT_EQ(give(3, 1, bytes.substr(0, 512)), 0);
  ASSERT_EQ(give(3, 2, bytes.substr(512, 512)), 0);
  // 1100 - 1024 leaves 76 bytes. A block below 512 completes the file, so no release is needed.
  ASSERT_EQ(give(3, 3, bytes.substr(1024)), 0);
  EXPECT_EQ(give(3, 4, "x"), IMGFEED_UNKNOWN_TRANSFER) << "the short block ended the transfer";
  EXPECT_EQ(net_test::read_host_file(s.host("c/fw/new2.bin")), bytes);

  // A block the disk takes only in part.
  ASSERT_EQ(request(IMGFEED_WRITE, "C:\\FW\\FULL.BIN", 4), 0);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // Writing past the limit raises SIGXFSZ, which would kill the test process; ignored, it lets the
  // write come back short or failed.
  signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Block 1 takes the file to 512 bytes, so only 188 of block 2's 512 bytes fit under 700.
  small.rlim_cur = 700;
  setrlimit(RLIMIT_FSIZE, &small);
  // The results are kept and checked after the limit is back, because it applies to every file the
  // process writes, including a test log.
  const WORD first = give(4, 1, bytes.substr(0, 512));
  const WORD second = give(4, 2, bytes.substr(512, 512));
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, IMGFEED_SHORT_WRITE);
  EXPECT_EQ(give(4, 3, "x"), IMGFEED_UNKNOWN_TRANSFER);
}

TEST_F(Imgfeed, ADeviceHasOnlyTheFileItsWindowOffersItsBootFileAndTheImageDirectory) {
  file("c/fw/reg.bin", "registered");
  file("c/fw/other.bin", "other");
  file("c/images/image.bin", "image");
  file("c/images/sub/deep.bin", "deep");
  file("c/images/secret.ini", "[x]");
  // The name begins with the same characters as the image directory C:\IMAGES but lies beside it,
  // which catches a plain prefix comparison.
  file("c/images.bin", "beside");
  file("c/ov/notes.txt", "beside the platform INI");
  file("c/ov/help/x.hlp", "help");
  file("c/ov/data/ovmap.db", "map");
  struct Case {
    const char* image_dir;  // nullptr: not set
    const char* offered;    // nullptr: no registration; "": registered, nothing offered
    const char* path;
    WORD expected;
  };
  // The first rows cover the offer: case, slash direction and "." parts do not matter, and no
  // other file comes with it. The later rows cover the image directory: a name without a drive is
  // taken below it, ".." may not lead out of it, and a drive's root serves nothing.
  const Case cases[] = {
      {nullptr, "C:\\FW\\REG.BIN", "C:\\FW\\REG.BIN", 0},
      {nullptr, "C:\\FW\\REG.BIN", "c:/fw/reg.bin", 0},
      {nullptr, "c:/fw/./reg.bin", "C:\\FW\\REG.BIN", 0},
      {nullptr, "C:\\FW\\REG.BIN", "C:\\FW\\OTHER.BIN", IMGFEED_CANNOT_OPEN},  // only the offered file
      {nullptr, "C:\\FW\\REG.BIN", "C:\\OV\\OVWIN.INI", IMGFEED_CANNOT_OPEN},
      {nullptr, "C:\\FW\\REG.BIN", "C:\\WINDOWS\\QRX.INI", IMGFEED_CANNOT_OPEN},
      {nullptr, "", "C:\\FW\\REG.BIN", IMGFEED_CANNOT_OPEN},
      {nullptr, nullptr, "C:\\FW\\REG.BIN", IMGFEED_CANNOT_OPEN},
      {nullptr, nullptr, "C:\\OV\\OVWIN.INI", IMGFEED_CANNOT_OPEN},
      {nullptr, nullptr, "IMAGE.BIN", IMGFEED_CANNOT_OPEN},
      {"C:\\IMAGES", nullptr, "IMAGE.BIN", 0},
      {"C:\\IMAGES", nullptr, "sub/deep.bin", 0},
      {"C:\\IMAGES", nullptr, "C:\\IMAGES\\IMAGE.BIN", 0},
      {"c:\\images\\", nullptr, "image.bin", 0},
      {"C:\\IMAGES", nullptr, "SECRET.INI", IMGFEED_CANNOT_OPEN},  // an INI file, even there
      {"C:\\IMAGES", nullptr, "..\\OV\\OVWIN.INI", IMGFEED_CANNOT_OPEN},
      {"C:\\IMAGES", nullptr, "C:\\IMAGES\\..\\WINDOWS\\QRX.INI", IMGFEED_CANNOT_OPEN},
      {"C:\\IMAGES", nullptr, "C:\\IMAGES.BIN", IMGFEED_CANNOT_OPEN},
      {"C:\\IMAGES", nullptr, "C:\\OV\\OVWIN.INI", IMGFEED_CANNOT_OPEN},
      {"C:\\IMAGES", nullptr, "QRX.INI", IMGFEED_CANNOT_OPEN},
      {"C:\\", nullptr, "OV\\OVWIN.INI", IMGFEED_CANNOT_OPEN},
      {"C:\\", nullptr, "C:\\IMAGES\\IMAGE.BIN", IMGFEED_CANNOT_OPEN},
      // An image directory over the session's own files serves none of them.
      {"C:\\OV", nullptr, "NOTES.TXT", IMGFEED_CANNOT_OPEN},
      {"C:\\OV", nullptr, "DATA\\OVMAP.DB", IMGFEED_CANNOT_OPEN},
      {"C:\\OV", nullptr, "HELP\\X.HLP", 0},
  };
  WORD id = 100;
  for (const Case& c : cases) {
    // The entry is set or deleted for each case, so the directory of the case before does not
    // carry over.
    image_directory(c.image_dir);
    HWND w = window();
    if (c.offered) {
      ASSERT_EQ(enrol(w), 0);
      if (c.offered[0]) {
        ASSERT_EQ(offer(w, c.offered), 0) << c.offered;
      }
    }
    const WORD code = request(IMGFEED_READ, c.path, ++id);
    EXPECT_EQ(code, c.expected) << c.path << " in " << (c.image_dir ? c.image_dir : "(none)") << " offered "
                                << (c.offered ? c.offered : "(no registration)");
    // Opened transfers are released so the 20 slots do not run out, and the window is unregistered
    // so its offer cannot satisfy the next case.
    if (code == 0) release(id, 0);
    unenrol(w);
    DestroyWindow(w);
  }

  image_directory(nullptr);
  HWND w = window();
  EXPECT_EQ(offer(w, "C:\\FW\\REG.BIN"), IMGFEED_CANNOT_OPEN) << "a window without a registration";
  ASSERT_EQ(enrol(w), 0);
  for (const char* settings : {"C:\\OV\\OVWIN.INI", "C:\\OV\\DATA\\ROUTE.TBL", "C:\\OV\\DATA\\OVMAP.DB",
                               "C:\\WINDOWS\\SYSTEM\\X.BIN", "C:\\OV\\NOTES.TXT"})
    EXPECT_EQ(offer(w, settings), IMGFEED_CANNOT_OPEN) << settings;
  unenrol(w);
  // The earlier registration for DEVICE was just removed, so the window now stands for OTHER alone
  // and the request from DEVICE finds no offer.
  enrol_for(w, "C:\\FW\\REG.BIN", OTHER);
  EXPECT_EQ(request(IMGFEED_READ, "C:\\FW\\REG.BIN", 200), IMGFEED_CANNOT_OPEN) << "registered for another device";
  enrol_for(w, "C:\\FW\\REG.BIN");
  DestroyWindow(w);
  EXPECT_EQ(request(IMGFEED_READ, "C:\\FW\\REG.BIN", 201), IMGFEED_CANNOT_OPEN) << "the window has gone";
  EXPECT_EQ(request(IMGFEED_WRITE, "C:\\WINDOWS\\NEW.INI", 202), IMGFEED_CANNOT_OPEN) << "writing too";
  // The refusal has to come before the file is created; a service that opened first and checked
  // later would leave an empty file here.
  EXPECT_FALSE(std::filesystem::exists(s.host("c/windows/new.ini")));
}

// A DOS directory path of exactly n characters below C:\\IMAGES, in components of 8 and 8.1 characters.
std::string directory_of_length(size_t n) {
  std::string dir = "C:\\IMAGES";
  for (size_t left = n - dir.size(); left > 0;) {
    // A part with an extension adds 11 characters, one without adds 9, and elevens are used until
    // a multiple of 9 is left. For n = 127, 118 remain: five elevens make 55 and seven nines 63. n
    // - 9 must be such a sum: with 10 left, the unsigned subtraction would wrap and the loop run
    // on.
    const bool with_extension = left % 9 != 0;
    dir += with_extension ? "\\DDDDDDDD.D" : "\\DDDDDDDD";
    left -= with_extension ? 11 : 9;
  }
  return dir;
}

// A name is joined to the image directory; the longest directory (127 characters) with the longest name
// the file table holds must neither overrun the joined path nor open anything.
TEST_F(Imgfeed, NamesJoinedToALongImageDirectoryFitOrAreRefused) {
  struct Case {
    size_t dir_length;
    std::string name;
    WORD expected;
  };
  // The separator counts too: 127 + 1 + 1 is 129 characters and is refused, while 117 + 1 + 9 is
  // 127 and just fits.
  const Case cases[] = {
      {127, std::string(128, 'n'), IMGFEED_CANNOT_OPEN},
      {127, std::string(400, 'n'), IMGFEED_CANNOT_OPEN},
      {127, "A", IMGFEED_CANNOT_OPEN},  // the joined path is longer than a DOS path may be
      {117, "IMAGE.BIN", 0},            // exactly 127 characters
  };
  WORD id = 300;
  for (const Case& c : cases) {
    const std::string dir = directory_of_length(c.dir_length);
    ASSERT_EQ(dir.size(), c.dir_length);
    // The "C:\" is dropped, and the rest becomes a lower-case path with forward slashes below the
    // host directory that stands for drive C.
    std::string host = dir.substr(3);
    for (char& ch : host) ch = ch == '\\' ? '/' : static_cast<char>(std::tolower(ch));
    std::filesystem::create_directories(s.host("c/" + host));
    file(("c/" + host + "/image.bin").c_str(), "image");
    image_directory(dir.c_str());
    EXPECT_EQ(request(IMGFEED_READ, c.name.c_str(), ++id), c.expected) << c.dir_length << " + " << c.name.size();
    if (c.expected == 0) release(id, 0);
  }
}

// A file that opens but cannot be read: /proc/self/mem bound over it (reading its offset 0 fails), in a
// mount namespace of the test's own child process.
int read_failure_after_a_good_reopen() {
  // The private, recursive remount keeps the bind mount below from spreading to the namespace the
  // other processes use. Each return value from 2 to 9 marks the step that failed, since the child
  // reports through its exit code.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 2;
  StackSession s{net_test::Build::Card3c503};
  if (!s.started() || s.load("IMGFEED") < 32) return 3;
  std::filesystem::create_directories(s.host("c/fw"));
  net_test::write_host_file(s.host("c/fw/eio.bin"), pattern(2000));
  HWND w = imgfeed_test::status_window();
  if (s.proc<decltype(&FLSRV_REGISTER_CALLBACK)>("IMGFEED", "FLSRV_REGISTER_CALLBACK")(w, DEVICE) != 0 ||
      s.proc<decltype(&FLSRV_OFFER_FILE)>("IMGFEED", "FLSRV_OFFER_FILE")(w, "C:\\FW\\EIO.BIN") != 0)
    return 4;
  // The request must come before the mount: it opens the real file, and only the reopen for block
  // 1 meets the unreadable one.
  if (s.proc<decltype(&REQUEST_FILE)>("IMGFEED", "REQUEST_FILE")(IMGFEED_READ, "C:\\FW\\EIO.BIN", 9, DEVICE) != 0) return 5;
  if (::mount("/proc/self/mem", s.host("c/fw/eio.bin").c_str(), nullptr, MS_BIND, nullptr) != 0) return 6;
  WORD n = 0;
  BYTE* data = nullptr;
  // The result is judged after the unmount, so an early return does not leave the mount over the
  // session's file.
  const WORD code = s.proc<decltype(&GET_NEXT_BLOCK)>("IMGFEED", "GET_NEXT_BLOCK")(9, 1, &n, &data);
  ::umount(s.host("c/fw/eio.bin").c_str());
  if (code != IMGFEED_CANNOT_OPEN) return 7;
  if (s.proc<decltype(&RELEASE_FILE)>("IMGFEED", "RELEASE_FILE")(9, 0) != IMGFEED_UNKNOWN_TRANSFER) return 8;
  // No block was served, so the failure is the single message. The list needs no clearing, as the
  // child starts with an empty one.
  return g_status.size() == 1 && g_status[0].code == IMGFEED_CANNOT_OPEN ? 0 : 9;
}

TEST(ImgfeedRead, AReadThatFailsAfterAGoodReopenEndsTheTransferWith301) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root: the test binds a file in a mount namespace of its own";
  // In this style the child runs the test program afresh up to the statement below instead of
  // continuing from a fork, so it inherits no session or threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(read_failure_after_a_good_reopen()), ::testing::ExitedWithCode(0), "");
}

class ImgfeedBootp : public Imgfeed {
 protected:
  void SetUp() override {
    // The base set-up loads IPPATHS, whose CREATE_ROUTE_TABLE is called at the end, after the
    // files are written, so that the tables are built from them.
    Imgfeed::SetUp();
    WritePrivateProfileString("OpenView", "ip_address", "10.1.0.1", "C:\\OV\\OVWIN.INI");
    // The third column is the key looked up in the [bootp] section: "hub" leads to a file,
    // "nofile" has no entry, and the last record has no name at all.
    net_test::write_host_file(s.host("c/ov/data/route.tbl"),
                              "10.1.1.20 02-00-00-00-00-20 hub\n"
                              "10.1.1.30 02-00-00-00-00-30 nofile\n"
                              "10.1.1.40 02-00-00-00-00-40\n");
    WritePrivateProfileString("bootp", "hub", "C:\\FW\\HUB.BIN", "QRX.INI");
    ASSERT_EQ(s.proc<decltype(&CREATE_ROUTE_TABLE)>("IPPATHS", "CREATE_ROUTE_TABLE")(), 0);
  }
};

TEST_F(ImgfeedBootp, AStationGetsItsAddressAndBootFileAndThenMayFetchIt) {
  struct Case {
    BYTE station_last;
    BYTE ip_in[4];
    WORD expected;
    BYTE ip_out[4];
  };
  // Station 0x30 gets its address although the call returns 312: the address is filled in before
  // the boot file is looked for. An unknown station leaves the buffer as it was.
  const Case cases[] = {
      {0x20, {0, 0, 0, 0}, 0, {10, 1, 1, 20}},
      {0x20, {10, 1, 1, 99}, 0, {10, 1, 1, 99}},  // an address the client has already stays
      {0x30, {0, 0, 0, 0}, IMGFEED_NO_BOOT_FILE, {10, 1, 1, 30}},
      {0x40, {0, 0, 0, 0}, IMGFEED_UNKNOWN_STATION, {0, 0, 0, 0}},  // a routing record only
      {0x50, {0, 0, 0, 0}, IMGFEED_UNKNOWN_STATION, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const BYTE station[6] = {2, 0, 0, 0, 0, c.station_last};
    BYTE ip4[4];
    // The call writes the address in place, so it works on a copy of the constant case.
    std::memcpy(ip4, c.ip_in, 4);
    char out[IMGFEED_BOOT_FILE] = {};
    EXPECT_EQ(bootp(ip4, station, out), c.expected) << int(c.station_last);
    EXPECT_EQ(std::memcmp(ip4, c.ip_out, 4), 0) << int(c.station_last);
    if (c.expected == 0) {
      EXPECT_STREQ(out, "C:\\FW\\HUB.BIN");
    }
  }
  // The file is created only now, so the look-ups above succeeded without it: they return a
  // configured name and do not open it.
  file("c/fw/hub.bin", "boot image");
  EXPECT_EQ(request(IMGFEED_READ, "c:\\fw\\hub.bin", 1, DEVICE), 0) << "its boot file";
  EXPECT_EQ(request(IMGFEED_READ, "C:\\FW\\HUB.BIN", 2, device(10, 1, 1, 99)), 0);
  EXPECT_EQ(request(IMGFEED_READ, "C:\\FW\\HUB.BIN", 3, OTHER), IMGFEED_CANNOT_OPEN) << "another device";
  EXPECT_EQ(request(IMGFEED_READ, "C:\\OV\\OVWIN.INI", 4, DEVICE), IMGFEED_CANNOT_OPEN) << "not its boot file";
}

}  // namespace
