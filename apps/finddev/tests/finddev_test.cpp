// FINDDEV on a segment without agents: the address walk, its pacing (at most 16 probes at a time,
// one block at a time), the reports to the parent window, the start-up failures, the stop, the
// settings it changes and restores and its log.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "appenrol/appenrol.h"
#include "finder_fixture.h"
#include "identify.h"
#include "peer_namespace.h"
#include "topostor.h"
#include "walk.h"
#include "wire/frame.h"

namespace {

using finddev::Address;
using finder_test::Finder;

std::string text(const Address& a) {
  return std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." + std::to_string(a[3]);
}

TEST(Walk, NextAddressSkipsOctetZeroAndMarksEachNewBlock) {
  struct Case {
    Address current, last, next;
    bool wrapped;
  } cases[] = {
      {{10, 1, 1, 7}, {10, 1, 1, 7}, {0, 0, 0, 0}, false},  // the last address ends the walk
      {{10, 1, 1, 7}, {10, 1, 1, 9}, {10, 1, 1, 8}, false},
      {{10, 1, 1, 254}, {10, 1, 2, 3}, {10, 1, 1, 255}, false},
      {{10, 1, 1, 255}, {10, 1, 2, 3}, {10, 1, 2, 1}, true},
      {{10, 1, 255, 255}, {9, 0, 0, 1}, {10, 2, 1, 1}, true},
      {{10, 255, 255, 255}, {9, 0, 0, 1}, {11, 1, 1, 1}, true},
      {{255, 255, 255, 255}, {1, 1, 1, 2}, {1, 1, 1, 1}, true},
      {{10, 1, 1, 0}, {10, 1, 1, 5}, {10, 1, 1, 1}, false},  // a first address may end in 0
      // A last address the walk never generates ends it once the walk has passed it.
      {{192, 168, 1, 255}, {192, 168, 2, 0}, {0, 0, 0, 0}, false},
      {{10, 1, 1, 255}, {10, 1, 2, 0}, {0, 0, 0, 0}, false},
      {{9, 255, 255, 255}, {10, 0, 5, 3}, {0, 0, 0, 0}, false},
      {{255, 255, 255, 255}, {1, 1, 1, 0}, {0, 0, 0, 0}, false},
      {{255, 255, 255, 255}, {0, 0, 0, 9}, {0, 0, 0, 0}, false},
      // A last address below the first is met on the way round.
      {{10, 1, 1, 5}, {10, 1, 1, 3}, {10, 1, 1, 6}, false},
      {{255, 255, 255, 255}, {10, 1, 1, 3}, {1, 1, 1, 1}, true},
  };
  for (const Case& c : cases) {
    bool wrapped = false;
    EXPECT_EQ(finddev::next_address(c.current, c.last, &wrapped), c.next) << text(c.current);
    EXPECT_EQ(wrapped, c.wrapped) << text(c.current);
  }
  // Request ids are last octets; 0 is the free mark, so octet 0 takes 256 and its replies still name it.
  EXPECT_EQ(finddev::request_id({10, 1, 1, 9}), 9);
  EXPECT_EQ(finddev::request_id({10, 1, 1, 0}), 256);
  EXPECT_EQ(finddev::reply_address({10, 1, 1, 3}, 256), (Address{10, 1, 1, 0}));
  EXPECT_EQ(finddev::message_address({10, 1, 2, 3}), 0x0302010Au);
}

// 32-bit sub-identifiers, least significant byte first, as the long form carries them.
std::vector<uint8_t> long_form(const std::vector<uint32_t>& subs) {
  std::vector<uint8_t> out;
  for (uint32_t v : subs)
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> 8 * i));
  return out;
}

TEST(Identify, ObjectIdsNameTheEnterpriseAndTheMakersDevices) {
  struct Case {
    std::vector<uint32_t> subs;
    const char* text;
    long enterprise;
    bool maker;
  } cases[] = {
      {{1, 3, 6, 1, 4, 1, 52, 3, 2, 15}, "1.3.6.1.4.1.52.3.2.15", 52, true},
      {{1, 3, 6, 1, 4, 1, 52}, "1.3.6.1.4.1.52", 52, true},
      {{1, 3, 6, 1, 52, 1, 7}, "1.3.6.1.52.1.7", -1, true},
      // A sub-identifier that only begins like the maker's is another one.
      {{1, 3, 6, 1, 52, 10}, "1.3.6.1.52.10", -1, false},
      {{1, 3, 6, 1, 4, 1, 521, 1}, "1.3.6.1.4.1.521.1", 521, false},
      {{1, 3, 6, 1, 4, 1, 9, 1, 5}, "1.3.6.1.4.1.9.1.5", 9, false},
      // Sub-identifiers above 255 stay whole: 308 is not the maker's 52.
      {{1, 3, 6, 1, 4, 1, 8072, 3, 2, 10}, "1.3.6.1.4.1.8072.3.2.10", 8072, false},
      {{1, 3, 6, 1, 4, 1, 308, 1}, "1.3.6.1.4.1.308.1", 308, false},
      {{1, 3, 6, 1, 4, 1, 4294967295u}, "1.3.6.1.4.1.4294967295", 4294967295l, false},
      {{1, 3, 6, 1, 2, 1, 4, 1, 9}, "1.3.6.1.2.1.4.1.9", -1, false},  // not under the enterprises
      {{}, "", -1, false},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> field = long_form(c.subs);
    const std::string oid = finddev::oid_text(field.data(), c.subs.size());
    EXPECT_EQ(oid, c.text);
    EXPECT_EQ(finddev::enterprise_of(oid), c.enterprise) << oid;
    EXPECT_EQ(finddev::is_maker_device(oid), c.maker) << oid;
  }
  EXPECT_EQ(finddev::enterprise_of("1.3.6.1.4.1.x"), -1);
}

TEST(Identify, ModuleTypeNumbersAndDeviceEntries) {
  // A long-form object id: a 32-bit count, then 32-bit sub-identifiers.
  auto field = [](std::vector<uint32_t> subs) {
    std::vector<uint8_t> out(4 * 64);
    auto put = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> 8 * i);
    };
    put(0, static_cast<uint32_t>(subs.size()));
    for (size_t i = 0; i < subs.size(); ++i) put(4 + 4 * i, subs[i]);
    return out;
  };
  struct Case {
    std::vector<uint32_t> subs;
    uint32_t number;
  } cases[] = {
      {{1, 3, 6, 1, 4, 1, 52, 3, 2, 15}, 15},
      {{1, 3, 6, 1, 4, 1, 52, 3, 2, 300, 9}, 300},
      {{1, 3, 6, 1, 4, 1, 52, 3, 3, 1, 2, 3}, 0x010203},
      {{1, 3, 6, 1, 4, 1, 52, 3, 3, 1}, 0x010000},  // items past the count read as 0
      {{1, 3, 6}, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> f = field(c.subs);
    // Leftovers past the count must not count.
    for (size_t at = 4 + 4 * c.subs.size(); at < f.size(); ++at) f[at] = 0x77;
    EXPECT_EQ(finddev::module_type_number(f.data()), c.number) << c.subs.size() << " items";
  }

  struct Entry {
    const char* value;
    uint32_t number;
    const char* name;  // nullptr: no match
  } entries[] = {
      {"Hub Seven,7", 7, "Hub Seven"},
      {"Hub Seven,7,more,fields", 7, "Hub Seven"},
      {"Hub Seven,7", 8, nullptr},
      {"Hub Seven,70", 7, nullptr},
      {"Hub Seven,7x", 7, nullptr},
      {"Hub Seven", 7, nullptr},
      {"Bridge,66051", 0x010203, "Bridge"},
      {",5", 5, ""},
  };
  for (const Entry& e : entries) {
    char name[finddev::DEVICE_NAME] = "unchanged";
    EXPECT_EQ(finddev::device_entry_names(e.value, e.number, name), e.name != nullptr) << e.value;
    EXPECT_STREQ(name, e.name ? e.name : "unchanged") << e.value;
  }
  // A name is cut to fit a binary-image name.
  char name[finddev::DEVICE_NAME];
  ASSERT_TRUE(finddev::device_entry_names((std::string(80, 'n') + ",1").c_str(), 1, name));
  EXPECT_EQ(std::string(name), std::string(finddev::DEVICE_NAME - 1, 'n'));
}

// A session on a segment of the test's own, with the communications host kept up by the test.
class FinderAlone : public ::testing::Test {
 protected:
  void SetUp() override {
    s = std::make_unique<net_test::StackSession>(net_test::Build::Card3c503);
    ASSERT_TRUE(s->started());
    WritePrivateProfileString("OpenView", "BackgroundInterval", "5", "C:\\OV\\OVWIN.INI");
    WritePrivateProfileString("OpenView", "BackgroundTrys", "2", "C:\\OV\\OVWIN.INI");
    ASSERT_GE(s->load("APPENROL"), 32);
    ASSERT_EQ(s->proc<decltype(&COMM_REGISTER_APPLICATION)>("APPENROL", "COMM_REGISTER_APPLICATION")(), 1);
    registered = true;
    ASSERT_GE(s->load("TOPOSTOR.DLL"), 32);  // its classes find their resources by module name
    f = std::make_unique<Finder>(*s);
    Finder::setting("LAN", "DeviceRetries", "2");
    s->segment().set_capture(true);
    win::msgbox_clear();
  }
  void TearDown() override {
    f.reset();
    if (registered) s->proc<decltype(&COMM_UNREGISTER_APPLICATION)>("APPENROL", "COMM_UNREGISTER_APPLICATION")();
    s.reset();
  }
  std::string platform(const char* key) {
    char t[128] = {};
    GetPrivateProfileString("OpenView", key, "", t, sizeof t, "C:\\OV\\OVWIN.INI");
    return t;
  }
  std::string cmdline(const std::string& first, const std::string& last, const std::string& community = "public") {
    return f->parent_text() + " " + first + "," + last + "\t" + community;
  }

  // Per address asked on the wire (ARP request or SNMP request): the first and last time, in
  // the order first asked.
  struct Asked {
    std::string address;
    uint32_t first, last;
  };
  std::vector<Asked> asked() {
    std::vector<Asked> out;
    std::map<std::string, size_t> at;
    for (const auto& c : s->segment().captured()) {
      const auto e = wire::parse_ethernet(c.frame);
      if (!e) continue;
      std::string target;
      if (e->type == wire::ETHERTYPE_ARP) {
        const auto arp = wire::parse_arp(e->payload);
        if (!arp || arp->op != 1) continue;
        target = text(arp->target_ip);
      } else if (e->type == wire::ETHERTYPE_IP && e->payload.size() >= 24 && e->payload[9] == 17 &&
                 wire::be16(e->payload, 22) == 161) {
        target = text({e->payload[16], e->payload[17], e->payload[18], e->payload[19]});
      } else {
        continue;
      }
      auto it = at.find(target);
      if (it == at.end()) {
        at[target] = out.size();
        out.push_back({target, c.time_ms, c.time_ms});
      } else {
        out[it->second].last = c.time_ms;
      }
    }
    return out;
  }

  std::unique_ptr<net_test::StackSession> s;
  std::unique_ptr<Finder> f;
  bool registered = false;
};

std::vector<std::string> range(const std::string& block, int from, int to) {
  std::vector<std::string> out;
  for (int i = from; i <= to; ++i) out.push_back(block + std::to_string(i));
  return out;
}

TEST_F(FinderAlone, RangesAreProbedInOrderSixteenAtATimeAndOneBlockAtATime) {
  struct Case {
    const char *first, *last;
    std::vector<std::string> expected;
  };
  std::vector<Case> cases = {
      {"10.1.1.7", "10.1.1.7", {"10.1.1.7"}},
      {"10.1.1.250", "10.1.2.3", range("10.1.1.", 250, 255)},
      {"10.1.3.1", "10.1.3.40", range("10.1.3.", 1, 40)},
      {"10.255.255.254", "11.1.1.2", {"10.255.255.254", "10.255.255.255", "11.1.1.1", "11.1.1.2"}},
      {"255.255.255.254", "1.1.1.1", {"255.255.255.254", "255.255.255.255", "1.1.1.1"}},
      // A last address the walk never generates: the walk ends once it has passed it.
      {"10.1.6.250", "10.1.7.0", range("10.1.6.", 250, 255)},
  };
  for (const auto& a : range("10.1.2.", 1, 3)) cases[1].expected.push_back(a);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " to " + c.last);
    s->segment().clear_capture();
    finder_test::reports().clear();
    ASSERT_TRUE(f->run(cmdline(c.first, c.last)));
    const auto got = asked();
    std::vector<std::string> order;
    for (const Asked& a : got) order.push_back(a.address);
    EXPECT_EQ(order, c.expected);

    // At no time are more than 16 addresses being asked; the first batch takes 16 when there are.
    size_t most = 0;
    for (const Asked& a : got) {
      size_t open = 0;
      for (const Asked& b : got) open += b.first <= a.first && b.last >= a.first;
      most = std::max(most, open);
    }
    EXPECT_LE(most, 16u);
    // The first batch takes 16 addresses, or the first block when it has fewer.
    auto block = [](const std::string& a) { return a.substr(0, a.rfind('.')); };
    size_t first_batch = 0, first_block = 0;
    for (const Asked& a : got) first_batch += a.first == got.front().first;
    for (const std::string& a : c.expected) first_block += block(a) == block(c.expected.front());
    EXPECT_EQ(first_batch, std::min<size_t>(16, first_block));
    // A new block starts only when nothing of the one before is asked any more.
    for (size_t i = 1; i < got.size(); ++i) {
      if (block(got[i].address) == block(got[i - 1].address)) continue;
      for (size_t j = 0; j < i; ++j) EXPECT_LT(got[j].last, got[i].first) << got[j].address << " then " << got[i].address;
    }

    // The parent hears the start, no device, and the end, and nothing is shown.
    const auto& r = finder_test::reports();
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(r.front().msg, FINDDEV_MSG_FOUND);
    EXPECT_EQ(r.front().lp, 0);
    EXPECT_NE(r.front().wp, 0u);
    EXPECT_EQ(r.back().msg, FINDDEV_MSG_DONE);
    EXPECT_EQ(r.size(), 2u);
    EXPECT_TRUE(net_test::boxes().empty()) << net_test::boxes().front();
  }
}

TEST_F(FinderAlone, TheRunShortensBackgroundIntervalLogsAndAppendsToItsDatabase) {
  Finder::setting("LAN", "BackgroundInterval", "2");
  Finder::setting("LAN", "Debug", "aux, file");
  f->start(cmdline("10.1.4.1", "10.1.4.20"));
  ASSERT_TRUE(f->run_until([&] { return !finder_test::reports().empty(); }, 60000));
  EXPECT_EQ(platform("BackgroundInterval"), "2") << "during the run";
  EXPECT_TRUE(IsIconic(f->window())) << "the window stays minimised";
  ASSERT_TRUE(f->run_until([&] { return f->ended(); }, 120000));
  EXPECT_EQ(platform("BackgroundInterval"), "5") << "restored at the end";
  EXPECT_TRUE(std::filesystem::exists(s->host("c/fdv/fdvdb.dbd")) || !std::filesystem::is_empty(s->host("c/fdv")));

  // The second run finds the four groups the first one made.
  finder_test::reports().clear();
  ASSERT_TRUE(f->run(cmdline("10.1.4.1", "10.1.4.1")));
  ASSERT_FALSE(finder_test::reports().empty());
  EXPECT_EQ(finder_test::reports().back().msg, FINDDEV_MSG_DONE);
  const std::string log = net_test::read_host_file(s->host("c/finddev.log"));
  for (const char* line : {"Creating database FDVDB\r\n", "Discovery Complete\r\n", "Appending to database FDVDB\r\n",
                           "Restoring WIN.INI BackgroundInterval to 5\r\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line << " in\n" << log;
  EXPECT_LT(log.find("Creating"), log.find("Appending"));

  // A platform value of 3 is left as it is, whatever FINDDEV.INI says.
  WritePrivateProfileString("OpenView", "BackgroundInterval", "3", "C:\\OV\\OVWIN.INI");
  finder_test::reports().clear();
  f->start(cmdline("10.1.4.1", "10.1.4.20"));
  ASSERT_TRUE(f->run_until([&] { return !finder_test::reports().empty(); }, 60000));
  EXPECT_EQ(platform("BackgroundInterval"), "3");
  ASSERT_TRUE(f->run_until([&] { return f->ended(); }, 120000));
  EXPECT_EQ(platform("BackgroundInterval"), "3");
}

// A stop waits for the outstanding probes, but for no more than 16 stop messages, one a second.
TEST_F(FinderAlone, AStopEndsTheRunWithoutDone) {
  struct Case {
    const char* retries;
    DWORD at_least, at_most;  // session milliseconds from the stop to the end
  } cases[] = {
      {"2", 0, 15000},       // the probes end after their two tries
      {"60", 15000, 18000},  // they would take minutes: the sixteenth stop ends the run
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("tries ") + c.retries);
    Finder::setting("LAN", "DeviceRetries", c.retries);
    s->segment().clear_capture();
    finder_test::reports().clear();
    f->start(cmdline("10.1.5.1", "10.1.5.200"));
    ASSERT_TRUE(f->run_until([&] { return !asked().empty(); }, 60000));
    const HWND w = f->window();
    ASSERT_NE(w, 0);
    PostMessage(w, FINDDEV_MSG_STOP, 0, 0);
    const DWORD stopped = win::clock_now();
    ASSERT_TRUE(f->run_until([&] { return f->ended(); }, 120000));
    EXPECT_GE(win::clock_now() - stopped, c.at_least);
    EXPECT_LE(win::clock_now() - stopped, c.at_most);
    EXPECT_TRUE(Finder::of(FINDDEV_MSG_DONE).empty());
    EXPECT_EQ(asked().size(), 16u) << "no probe after the stop";
    EXPECT_EQ(platform("BackgroundInterval"), "5");
  }
}

// The session ends in the middle of a scan (as Ctrl-C or SIGTERM to the launcher ends it): the run
// ends with 0, its databases closed and the user's BackgroundInterval back.
TEST_F(FinderAlone, TheSessionEndingMidScanEndsTheRunCleanly) {
  Finder::setting("LAN", "DeviceRetries", "60");
  Finder::setting("LAN", "Debug", "file");
  f->start(cmdline("10.1.8.1", "10.1.8.200"));
  ASSERT_TRUE(f->run_until([&] { return !asked().empty(); }, 60000));
  ASSERT_EQ(platform("BackgroundInterval"), "3") << "during the run";
  const auto code = f->exit_code();
  f.reset();
  s->proc<decltype(&COMM_UNREGISTER_APPLICATION)>("APPENROL", "COMM_UNREGISTER_APPLICATION")();
  registered = false;
  win::session_end();
  EXPECT_EQ(*code, 0);
  const std::string ini = net_test::read_host_file(s->host("c/ov/ovwin.ini"));
  EXPECT_NE(ini.find("BackgroundInterval=5"), std::string::npos) << ini;
  const std::string log = net_test::read_host_file(s->host("c/finddev.log"));
  EXPECT_NE(log.find("Restoring WIN.INI BackgroundInterval to 5\r\n"), std::string::npos) << log;
  // A database left open keeps its shared lock on the dictionary file.
  for (const auto& e : std::filesystem::directory_iterator(s->host("c/fdv"))) {
    if (e.path().extension() != ".dbd") continue;
    const int fd = ::open(e.path().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << e.path() << " is still open";
    ::close(fd);
  }
}

// Two runs at once: the second finds the first one's value in the platform INI, but the user's
// value is what both of them put back.
TEST_F(FinderAlone, OverlappingRunsKeepTheUsersBackgroundInterval) {
  f->start(cmdline("10.1.9.1", "10.1.9.20"));
  ASSERT_TRUE(f->run_until([&] { return !asked().empty(); }, 60000));
  ASSERT_EQ(platform("BackgroundInterval"), "3");
  auto second = std::make_shared<int>(-1);
  ASSERT_GE(win::session_start_program("FINDDEV", cmdline("10.1.10.1", "10.1.10.60"), SW_SHOWNORMAL, nullptr,
                                       nullptr, [second](int code) { *second = code; }),
            32);
  ASSERT_TRUE(f->run_until([&] { return f->ended() && *second >= 0; }, 240000));
  EXPECT_EQ(platform("BackgroundInterval"), "5");
  // A later run starts from the user's value again.
  ASSERT_TRUE(f->run(cmdline("10.1.9.1", "10.1.9.1")));
  EXPECT_EQ(platform("BackgroundInterval"), "5");
}

// What a killed run leaves in FINDDEV.INI: its kept value is the user's while the platform INI still
// holds what that run wrote, and a value the user set since is left alone.
TEST_F(FinderAlone, AKilledRunsKeptIntervalIsTheUsersUnlessTheUserChangedItSince) {
  struct Case {
    const char *platform, *kept, *written, *restored;
  } cases[] = {
      {"3", "5", "3", "5"},  // killed during its run: the kept value comes back
      {"7", "5", "3", "7"},  // the user has set 7 since
      {"4", "5", "4", "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("platform ") + c.platform);
    WritePrivateProfileString("OpenView", "BackgroundInterval", c.platform, "C:\\OV\\OVWIN.INI");
    Finder::setting("Restore", "BackgroundInterval", c.kept);
    Finder::setting("Restore", "Written", c.written);
    ASSERT_TRUE(f->run(cmdline("10.1.11.1", "10.1.11.1")));
    EXPECT_EQ(platform("BackgroundInterval"), c.restored);
    char kept[16] = {};
    GetPrivateProfileString("Restore", "BackgroundInterval", "none", kept, sizeof kept, FINDDEV_INI);
    EXPECT_STREQ(kept, "none") << "removed once the value is back";
  }
}

TEST_F(FinderAlone, WithoutAParentWindowEveryReportIsABox) {
  // Handle 0 is no window, nor is a number that names none.
  for (const std::string parent : {"0", "65000"}) {
    win::msgbox_clear();
    ASSERT_TRUE(f->run(parent + " 10.1.6.1 10.1.6.1 public"));
    EXPECT_EQ(net_test::boxes(), std::vector<std::string>{"Discover Devices|Discovery complete!"});
    ASSERT_TRUE(f->run(parent + " 10.1.6.1 10.1.6.1 0123456789012345678901234567890123"));
    EXPECT_EQ(net_test::boxes().back(), "Discover Error|Invalid command line arguments");
  }
  EXPECT_TRUE(finder_test::reports().empty());
}

// The interface holds communities of 31 characters: a 32-character one passes the command line, and
// every probe is refused and reported, then the run ends as usual.
TEST_F(FinderAlone, RefusedProbesAreReportedOneByOne) {
  const std::string community(32, 'c');
  ASSERT_TRUE(f->run(cmdline("10.1.9.1", "10.1.9.3", community)));
  const auto errors = Finder::of(FINDDEV_MSG_ERROR);
  ASSERT_EQ(errors.size(), 3u);
  for (const auto& e : errors) {
    EXPECT_EQ(e.wp, 6u);
    EXPECT_EQ(e.lp, 20509) << "the interface's status";
  }
  EXPECT_EQ(finder_test::reports().back().msg, FINDDEV_MSG_DONE);
  EXPECT_TRUE(asked().empty());

  win::msgbox_clear();
  ASSERT_TRUE(f->run("0 10.1.9.1 10.1.9.2 " + community));
  EXPECT_EQ(net_test::boxes(), (std::vector<std::string>{"Discover Error|Communication SNMPIF/NETCORE Error 501D",
                                                         "Discover Error|Communication SNMPIF/NETCORE Error 501D",
                                                         "Discover Devices|Discovery complete!"}));
}

// A database the library cannot read is fatal: the error box, one report to the parent, the end.
TEST_F(FinderAlone, AFatalDatabaseErrorEndsTheRun) {
  win::test::write_file(s->host("c/fdv/broken.dbd"), "not a dictionary");
  Finder::setting("Database", "dbName", "BROKEN");
  ASSERT_TRUE(f->run(cmdline("10.1.10.1", "10.1.10.5")));
  const auto errors = Finder::of(FINDDEV_MSG_ERROR);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].wp, 5u);
  EXPECT_GE(errors[0].lp, 900);
  EXPECT_LE(errors[0].lp, 923);
  // The library's error comes first; DBWRAP then shows its own about the failed open.
  const auto boxes = net_test::boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1], "DBWRAP Error|First Open Failed\n");
  EXPECT_EQ(boxes[0].rfind("FINDDEV Database Error|(-" + std::to_string(errors[0].lp) + ") ", 0), 0u) << boxes[0];
  EXPECT_TRUE(Finder::of(FINDDEV_MSG_DONE).empty());
  EXPECT_TRUE(asked().empty());
  Finder::setting("Database", "dbName", nullptr);
}

// A small disk of its own for the discover database (needs root to mount it).
TEST_F(FinderAlone, LittleFreeDiskSpaceStopsTheRun) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small tmpfs";
  const std::string disk = s->host("d");
  std::filesystem::create_directories(disk);
  ASSERT_TRUE(net_test::run("mount -t tmpfs -o size=512k tmpfs " + disk));
  struct Unmount {
    std::string at;
    ~Unmount() { net_test::run("umount " + at); }
  } unmount{disk};
  std::filesystem::create_directories(disk + "/fdv");
  Finder::setting("Database", "DbPath", "D:\\FDV");
  f->start(cmdline("10.1.8.1", "10.1.8.250"));
  ASSERT_TRUE(f->run_until([&] { return !asked().empty(); }, 60000)) << "the database is made and probes go out";
  const DWORD started = win::clock_now();
  net_test::run("dd if=/dev/zero of=" + disk + "/fill bs=4k");  // until the disk is full
  ASSERT_TRUE(f->run_until([&] { return f->ended(); }, 120000));
  const auto errors = Finder::of(FINDDEV_MSG_ERROR);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].wp, 9u);
  EXPECT_LE(errors[0].lp, 30000);
  EXPECT_GE(errors[0].at - started, 0u);
  EXPECT_LE(errors[0].at - started, 12000u) << "tested every eleventh second";
  EXPECT_TRUE(Finder::of(FINDDEV_MSG_DONE).empty());
  EXPECT_LT(asked().size(), 250u) << "the run stopped before the end of the range";
}

// Each failure before the scan ends the program: a message to the parent, or a box without one.
TEST_F(FinderAlone, StartFailuresEndTheProgram) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    std::string args;  // after the parent
    WPARAM category;
    LPARAM detail;
    const char* box;
  };
  const std::string range = "10.1.7.1 10.1.7.2 public";
  const Case cases[] = {
      {"an address of three parts", [] {}, "10.1.7 10.1.7.2 public", 1, 0, "Invalid command line arguments"},
      {"an octet above 255", [] {}, "10.1.7.256 10.1.7.2 public", 1, 0, "Invalid command line arguments"},
      {"two tokens", [] {}, "10.1.7.1", 1, 0, "Invalid command line arguments"},
      {"a community of 33 characters", [] {}, "10.1.7.1 10.1.7.2 012345678901234567890123456789012", 1, 0,
       "Invalid command line arguments"},
      {"no platform INI", [] { WriteProfileString("OpenView", "OViniString", ""); }, range, 8, 70,
       "Invalid WIN.INI private profile indirection"},
      {"no MIB directory", [] { WritePrivateProfileString("OpenView", "DefaultDataPath", "", "C:\\OV\\OVWIN.INI"); },
       range, 8, 70, "Invalid MIB Database path"},
      {"no MIB database", [] { WritePrivateProfileString("OpenView", "DefaultDataPath", "C:\\FDV", "C:\\OV\\OVWIN.INI"); },
       range, 8, 71, "No MIB Database found"},
      {"no DbPath", [] { Finder::setting("Database", "DbPath", nullptr); }, range, 5, 70,
       "Invalid Discover Database path"},
      {"a DbPath that is no directory", [] { Finder::setting("Database", "DbPath", "C:\\NOWHERE"); }, range, 5, 70,
       "Invalid Discover Database path"},
      {"a database without the groups",
       [] {
         Finder::setting("Database", "dbName", "BARE");
         VISTATASK scratch("x");
         DB_MODELUTILS(scratch.GETDB("scratch")).TOPOSTORCREATE("C:\\FDV", "BARE");
       },
       range, 5, 1, "Error creating/appending to the database"},
  };
  char platform_ini[128] = {}, data_path[128] = {};
  GetProfileString("OpenView", "OViniString", "", platform_ini, sizeof platform_ini);
  GetPrivateProfileString("OpenView", "DefaultDataPath", "", data_path, sizeof data_path, "C:\\OV\\OVWIN.INI");
  for (const Case& c : cases) {
    for (const bool with_parent : {true, false}) {
      SCOPED_TRACE(std::string(c.what) + (with_parent ? " with a parent" : " without one"));
      c.setup();
      win::msgbox_clear();
      finder_test::reports().clear();
      ASSERT_TRUE(f->run((with_parent ? f->parent_text() : std::string("0")) + " " + c.args));
      if (with_parent) {
        const auto errors = Finder::of(FINDDEV_MSG_ERROR);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].wp, c.category);
        EXPECT_EQ(errors[0].lp, c.detail);
        EXPECT_TRUE(net_test::boxes().empty());
      } else {
        EXPECT_EQ(net_test::boxes(), std::vector<std::string>{std::string("Discover Error|") + c.box});
      }
      EXPECT_TRUE(Finder::of(FINDDEV_MSG_DONE).empty());
      EXPECT_EQ(platform("BackgroundInterval"), "5") << "a failed start leaves the platform's interval as it was";
      WriteProfileString("OpenView", "OViniString", platform_ini);
      WritePrivateProfileString("OpenView", "DefaultDataPath", data_path, "C:\\OV\\OVWIN.INI");
      Finder::setting("Database", "DbPath", "C:\\FDV");
      Finder::setting("Database", "dbName", nullptr);
    }
  }
  // Fewer than two tokens: a box whatever the parent.
  win::msgbox_clear();
  ASSERT_TRUE(f->run(f->parent_text()));
  EXPECT_EQ(net_test::boxes(), std::vector<std::string>{"Discover Error|Invalid arguments on command line"});
  EXPECT_TRUE(asked().empty()) << "nothing was probed";
}

}  // namespace
