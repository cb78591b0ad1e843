// TOPOCALL over a discover database that the test fills through TOPOSTOR as the discovery program
// does, then reads from another task of the session: the device walk under the listed containers,
// the device of an address, the device-type ids of FINDDEV.INI and the error procedure's box.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include <windows.h>
#include <win16/session.h>

#include "topocall.h"
#include "topostor.h"
#include "util_session.h"

namespace {

// One row serves twice: fill_database stores it through TOPOSTOR, and expect_device compares what
// TOPOCALL hands out with it.
struct Device {
  const char* parent;
  const char* name;
  BYTE ip[4];
  BYTE mac[6];
  const char* caption;
  const char* community;  // nullptr: none
  const char* image;      // nullptr: none
};

// The rows cover three cases: image and community, community alone, and neither. The tests refer
// to them by position, and the first row also marks where the board and the plain container are
// added, so their order matters.
const Device DEVICES[] = {
    {"IP Device", "hub-a", {10, 1, 0, 1}, {0, 0, 0x1d, 0, 0, 1}, "Hub A", "public", "hub.img"},
    {"IP Device", "hub-b", {10, 1, 0, 3}, {0, 0, 0x1d, 0, 0, 3}, "Hub B", "private", nullptr},
    {"SNMP Device", "router", {10, 1, 0, 2}, {0, 0, 0x1d, 0, 0, 2}, "Router", nullptr, nullptr},
};

DWORD ip_value(const BYTE (&ip)[4]) {
  return static_cast<DWORD>(ip[0]) | ip[1] << 8 | ip[2] << 16 | static_cast<DWORD>(ip[3]) << 24;
}

class Topocall : public util_test::SessionTest {
 protected:
  void SetUp() override {
    SessionTest::SetUp();
    load("TOPOSTOR.DLL");
    load("TOPOCALL.DLL");
    std::filesystem::create_directories(host("c/fd"));
    fill_database();
    WritePrivateProfileString("DATABASE", "DBPATH", "C:\\FD", TOPOCALL_INI);
    WritePrivateProfileString("DATABASE", "DBNAME", "FDVDB", TOPOCALL_INI);
    // Boxes shown while the database was being made must not count in the tests that look at the
    // box records.
    win::msgbox_clear();
  }

  // The discovery program's part: four top containers, devices as children of them, a board and a
  // plain container that are no devices.
  void fill_database() {
    VISTATASK task("s");
    DB_MODELUTILS utils(task.GETDB("FDVDB"));
    ASSERT_EQ(utils.TOPOSTORCREATE("C:\\FD", "FDVDB"), 1);
    task.SETPATHS("C:\\FD\\", "C:\\FD\\");
    VISTADB* db = task.GETDB("FDVDB");
    ASSERT_TRUE(db->OPEN());
    DB_CONTAINER top(db);
    for (const char* name : {"Other Device", "IP Device", "SNMP Device", "Morvane Device"}) ASSERT_NE(top.CREATE(name), 0u);
    for (const Device& d : DEVICES) {
      DB_DEVICE dev(db);
      const DWORD id = dev.CREATE(d.name, ip_value(d.ip), d.mac);
      ASSERT_NE(id, 0u);
      // CREATE gives back an address without making the new container current, so SET has to come
      // before the setters.
      ASSERT_TRUE(dev.SET(id));
      ASSERT_TRUE(dev.SETCAPTION(d.caption));
      if (d.community) {
        ASSERT_TRUE(dev.SETCOMMUNITY(d.community));
      }
      if (d.image) {
        ASSERT_TRUE(dev.SETBINARYIMAGE(d.image));
      }
      ASSERT_TRUE(top.FIND(d.parent));
      ASSERT_EQ(top.ADOPTCONTAINER(id), 1);
      if (&d == &DEVICES[0]) {
        DB_BOARD board(db);
        ASSERT_TRUE(top.ADOPTCONTAINER(board.CREATE("a board")));
        // CREATE leaves the current container of top as it is, so the new one is adopted by IP
        // Device and not by itself.
        ASSERT_TRUE(top.ADOPTCONTAINER(top.CREATE("a plain container")));
      }
    }
    db->CLOSE();
  }

  // Runs `job` in a task of its own, as an outside program of the session would.
  void in_other_task(std::function<void()> job) {
    // The lambda holds job by reference; the wait below keeps it alive until the task has ended.
    HTASK t = win::task_start("READER", [&] {
      job();
      return 0;
    });
    win::task_wait(t);
  }
};

// The image is passed apart from the row because a device without one reads differently by route:
// the walk gives the listed container's name, the search by address an empty string.
void expect_device(const DEVICEDATA& got, const Device& want, const char* image) {
  EXPECT_EQ(std::memcmp(got.ip, want.ip, 4), 0) << want.name;
  EXPECT_EQ(std::memcmp(got.mac, want.mac, 6), 0) << want.name;
  EXPECT_STREQ(got.binary_image, image) << want.name;
  EXPECT_STREQ(got.caption, want.caption) << want.name;
  EXPECT_STREQ(got.community, want.community ? want.community : "") << want.name;
}

TEST_F(Topocall, WalksTheDevicesUnderTheListedContainers) {
  in_other_task([] {
    DEVICEDATA d;
    EXPECT_EQ(GETDEVICEDATA(1, &d), 0) << "not open";
    ASSERT_EQ(OPENMDB(), 1);
    EXPECT_EQ(GETDEVICEDATA(1, &d), 0) << "an empty search list";
    // Nobody is the name of no container, so its slot lists nothing and the walk passes on to SNMP
    // Device. Morvane Device exists but has no children.
    for (const char* name : {"IP Device", "Nobody", "SNMP Device", "Morvane Device"})
      EXPECT_EQ(ADDTOSEARCHLIST(const_cast<char*>(name)), 1);
    ASSERT_EQ(GETDEVICEDATA(1, &d), 1);
    expect_device(d, DEVICES[0], "hub.img");
    ASSERT_EQ(GETDEVICEDATA(0, &d), 1);
    expect_device(d, DEVICES[1], "IP Device");  // no image: the listed container's name
    EXPECT_EQ(GETDEVICEDATA(0, &d), 0) << "a device without community is handed out, answering 0";
    expect_device(d, DEVICES[2], "SNMP Device");
    // This 0 looks like the one before it; the zeroed record tells the end of the walk from a
    // device without community.
    EXPECT_EQ(GETDEVICEDATA(0, &d), 0);
    EXPECT_EQ(d.caption[0] | d.ip[0], 0) << "the record is zeroed at the end";
    EXPECT_EQ(GETDEVICEDATA(0, &d), 0) << "and stays at the end";
    ASSERT_EQ(GETDEVICEDATA(1, &d), 1) << "a restart begins again";
    expect_device(d, DEVICES[0], "hub.img");
    EXPECT_EQ(GETDEVICEDATA(1, nullptr), 0);

    EXPECT_EQ(CLEARSEARCHLIST(), 1);
    for (int i = 0; i < TOPOCALL_SEARCH_SLOTS; ++i) EXPECT_EQ(ADDTOSEARCHLIST(const_cast<char*>("SNMP Device")), 1);
    EXPECT_EQ(ADDTOSEARCHLIST(const_cast<char*>("IP Device")), 0) << "an eleventh name";
    EXPECT_EQ(GETDEVICEDATA(1, &d), 0);
    expect_device(d, DEVICES[2], "SNMP Device");
    EXPECT_EQ(CLOSEMDB(), 0);
    EXPECT_EQ(GETDEVICEDATA(1, &d), 0);
  });
}

TEST_F(Topocall, FindsTheDeviceOfAnAddress) {
  in_other_task([] {
    DEVICEDATA d;
    EXPECT_EQ(GETDEVICEDATABYIP(const_cast<char*>("10.1.0.2"), &d), 0) << "not open";
    ASSERT_EQ(OPENMDB(), 1);
    // Unlike the walk, the search by address answers 1 for a device without community.
    ASSERT_EQ(GETDEVICEDATABYIP(const_cast<char*>("10.1.0.2"), &d), 1);
    expect_device(d, DEVICES[2], "");
    ASSERT_EQ(GETDEVICEDATABYIP(const_cast<char*>("10.1.0.1"), &d), 1);
    expect_device(d, DEVICES[0], "hub.img");
    EXPECT_EQ(GETDEVICEDATABYIP(const_cast<char*>("10.9.9.9"), &d), 0);
    EXPECT_EQ(d.mac[5] | d.caption[0], 0);
    EXPECT_EQ(GETDEVICEDATABYIP(nullptr, &d), 0);
    EXPECT_EQ(OPENMDB(), 1) << "an open database is closed and opened again";
    EXPECT_EQ(GETDEVICEDATABYIP(const_cast<char*>("10.1.0.3"), &d), 1);
    CLOSEMDB();
  });
}

TEST_F(Topocall, TypeIdsComeFromTheDeviceKeysUntilTheFirstGap) {
  // A key is DEV, three digits of enterprise and three of index, so enterprise 52 starts at
  // DEV052001. DEV052004 is absent, which ends the search before DEV052005 is read.
  const struct {
    const char* key;
    const char* value;
  } ini[] = {{"DEV052001", "MMAC-8,hub,12"},  {"DEV052002", "Bridge , x ,  -7,extra"},
             {"DEV052003", "NoThird,a"},      {"DEV052005", "Hidden,x,99"},
             {"DEV000001", "MMAC-8,other,3"}};
  for (const auto& e : ini) WritePrivateProfileString("DEVICES", e.key, e.value, TOPOCALL_INI);
  // The text is compared without regard to case but with its blanks, so Bridge with its trailing
  // blank matches and Bridge alone does not. strtol skips the blanks before -7, and NoThird
  // matches but has no third token, which gives 0.
  const struct {
    int16_t enterprise;
    const char* text;
    LONG id;
  } cases[] = {{52, "MMAC-8", 12}, {52, "mmac-8", 12}, {52, "Bridge ", -7}, {52, "Bridge", 0},
               {52, "NoThird", 0}, {52, "Hidden", 0},  {0, "MMAC-8", 3},    {7, "MMAC-8", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(GETDEVICETYPEID(c.enterprise, const_cast<char*>(c.text)), c.id) << c.enterprise << " " << c.text;
}

TEST_F(Topocall, ErrorsOfTheLibraryAreShownBoundedAndSomeIgnored) {
  DBERROR(-35, const_cast<char*>("ignored"));
  DBERROR(-4, const_cast<char*>("ignored"));
  EXPECT_TRUE(win::msgbox_records().empty());
  std::string long_text(400, 'e');
  DBERROR(-900, long_text.data());
  const auto boxes = win::msgbox_records();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, TOPOCALL_ERROR_CAPTION);
  // The buffer of 302 bytes holds 301 characters and the terminator; the prefix takes 7, which
  // leaves 294 of the 400 letters.
  EXPECT_EQ(boxes[0].text, "(-900) " + std::string(TOPOCALL_ERROR_TEXT - 1 - 7, 'e'));

  // Without a database name the open fails, leaving nothing open.
  win::msgbox_clear();
  // A null value removes the key from the section.
  WritePrivateProfileString("DATABASE", "DBNAME", nullptr, TOPOCALL_INI);
  in_other_task([] {
    EXPECT_EQ(OPENMDB(), 0);
    DEVICEDATA d;
    EXPECT_EQ(GETDEVICEDATABYIP(const_cast<char*>("10.1.0.1"), &d), 0);
  });
  EXPECT_FALSE(win::msgbox_records().empty()) << "the failed open is reported";
}

}  // namespace
