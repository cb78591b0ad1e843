// FINDDEV against net-snmp's agent in a network namespace over TAP: one snmpd answers on several
// addresses of the range, the others are nobody's; the parent window hears of exactly the answering
// addresses, across a block boundary too, and of the end of the run. Needs root.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "appenrol/appenrol.h"
#include "finder_fixture.h"
#include "peer_agent.h"
#include "snmprec.h"
#include "topostor.h"

namespace {

using finder_test::Finder;
using namespace peer_agent;

// A session over TAP into a namespace of the test's, with the communications host up; the agents
// are the fixture's.
class FinderPeer : public ::testing::Test {
 protected:
  virtual std::string skip_why() const { return skip_reason(); }
  virtual void start_agents() = 0;

  void SetUp() override {
    if (const std::string why = skip_why(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(ns.made());
    net_test::NicSetup nic;
    nic.wire = "tap:" + device;
    s = std::make_unique<net_test::StackSession>(net_test::Build::Card3c503, nic);
    ASSERT_TRUE(s->started());
    WritePrivateProfileString("OpenView", "ip_address", SUITE_IP, "C:\\OV\\OVWIN.INI");
    WritePrivateProfileString("OpenView", "BackgroundInterval", "3", "C:\\OV\\OVWIN.INI");
    WritePrivateProfileString("OpenView", "BackgroundTrys", "2", "C:\\OV\\OVWIN.INI");
    ASSERT_GE(s->load("APPENROL"), 32);
    ASSERT_EQ(s->proc<decltype(&COMM_REGISTER_APPLICATION)>("APPENROL", "COMM_REGISTER_APPLICATION")(), 1);
    registered = true;
    ASSERT_TRUE(ns.adopt(device));
    start_agents();
    if (HasFatalFailure()) return;
    f = std::make_unique<Finder>(*s, true);
    Finder::setting("LAN", "DeviceRetries", "2");
    win::msgbox_clear();
  }
  void TearDown() override {
    f.reset();
    for (NsProgram& a : agents) a.stop();
    if (registered) s->proc<decltype(&COMM_UNREGISTER_APPLICATION)>("APPENROL", "COMM_UNREGISTER_APPLICATION")();
    s.reset();
  }

  // The namespace's side takes the address too.
  void add_address(const std::string& a) { ASSERT_TRUE(run(ns.exec("ip addr add " + a + "/16 dev " + device))); }
  // True once an agent answers `oid` at the address (an agent may take a while to start).
  bool answers(const std::string& address, const std::string& oid = ".1.3.6.1.2.1.1.1.0") {
    for (int i = 0; i < 400; ++i) {
      if (run(ns.exec("snmpget -v1 -c public -t 0.3 -r 0 " + address + " " + oid))) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  AgentNamespace ns;
  net_test::TempDir dir;
  NsProgram agents[3];
  std::string device = device_name();
  std::unique_ptr<net_test::StackSession> s;
  std::unique_ptr<Finder> f;
  bool registered = false;
};

// One snmpd answering on several addresses; with the community "partial" it may not read sysObjectID.
class FinderSnmpd : public FinderPeer {
 protected:
  void start_agents() override {
    std::string listen;
    for (const char* a : AGENTS) {
      add_address(a);
      listen += std::string(listen.empty() ? "" : ",") + "udp:" + a + ":161";
    }
    net_test::write_host_file(dir.path() + "/snmpd.conf", "rocommunity public default\nview descr included .1.3.6.1.2.1.1.1\n"
                             "rocommunity partial default -V descr\nsysName peerhost\n");
    agents[0].start(ns, "snmpd -f -C -c " + dir.path() + "/snmpd.conf -Lo " + listen);
    for (const char* a : AGENTS) ASSERT_TRUE(answers(a, ".1.3.6.1.2.1.1.5.0")) << "snmpd does not answer on " << a;
  }
  static constexpr const char* AGENTS[] = {"10.79.0.4", "10.79.0.7", "10.79.0.254", "10.79.1.1"};
};

std::vector<std::string> sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST_F(FinderSnmpd, TheParentHearsOfEveryAnsweringAddressAndOfTheEnd) {
  struct Case {
    const char *first, *last, *community;
    std::vector<std::string> found;
  } cases[] = {
      {"10.79.0.3", "10.79.0.9", "public", {"10.79.0.4", "10.79.0.7"}},
      {"10.79.0.252", "10.79.1.2", "public", {"10.79.0.254", "10.79.1.1"}},
      // A community the agent refuses gets no SNMP answer, but the addresses answered ARP.
      {"10.79.0.3", "10.79.0.8", "nobody", {"10.79.0.4", "10.79.0.7"}},
      // A community that may not read sysObjectID gets an error answer: no device.
      {"10.79.0.3", "10.79.0.8", "partial", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " to " + c.last + " as " + c.community);
    finder_test::reports().clear();
    ASSERT_TRUE(f->run(f->parent_text() + " " + c.first + " " + c.last + " " + c.community, 300000));
    EXPECT_EQ(sorted(Finder::found()), c.found);
    const auto& r = finder_test::reports();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.front().lp, 0) << "the start report comes first";
    EXPECT_EQ(r.back().msg, FINDDEV_MSG_DONE);
    EXPECT_TRUE(Finder::of(FINDDEV_MSG_ERROR).empty());
    EXPECT_TRUE(net_test::boxes().empty());
  }
}

// Agents recorded for snmpsim, one an address, and what the discover database must say of each.
struct Recorded {
  int host;            // 10.79.0.host
  const char* descr;   // nullptr: no SNMP agent at all
  const char* object;  // sysObjectID; nullptr: the agent lacks it, so the probe meets an error
  std::vector<std::pair<std::string, std::string>> more;  // further "OID", "tag|value" of the recording
  const char* group;
  const char* image;
  bool sleeps = false;  // served by a process of its own, which sleeps on a device-type object
};

const char* const MAKER = "Morvane Device";
const char* const SLEEP = "2:delay|value=7,wait=900000";
const std::vector<Recorded> RECORDED = {
    {11, "Router of enterprise nine", "1.3.6.1.4.1.9.1.5", {}, "SNMP Device", "Nine Networks"},
    {12, "Unlisted enterprise", "1.3.6.1.4.1.99.2", {}, "SNMP Device", "SNMP Device"},
    {13, "Outside the enterprises", "1.3.6.1.2.1.47", {}, "SNMP Device", "SNMP Device"},
    // The maker's devices, each answering one of the five device-type objects.
    {14, "Hub of type seven", "1.3.6.1.4.1.52.3.9", {{"1.3.6.1.4.1.52.1.1.1.1.0", "2|7"}}, MAKER, "Hub Seven"},
    {15, "Hub of an unlisted type", "1.3.6.1.4.1.52.3.9", {{"1.3.6.1.4.1.52.1.1.1.1.0", "2|12"}}, MAKER, "UNKNOWN"},
    {16, "Named bridge", "1.3.6.1.4.1.52.3.4", {{"1.3.6.1.4.1.52.1.3.1.1.6.0", "4|Bridge Two"}}, MAKER, "Bridge Two"},
    {17, "Named ring", "1.3.6.1.4.1.52.3.5", {{"1.3.6.1.4.1.52.1.6.4.1.22.0", "4|Ring Three"}}, MAKER, "Ring Three"},
    {18, "Named concentrator", "1.3.6.1.4.1.52.3.6", {{"1.3.6.1.4.1.52.1.6.12.1.5.0", "4|Star Four"}}, MAKER,
     "Star Four"},
    {19, "Chassis, board 15", "1.3.6.1.4.1.52.3.7", {{"1.3.6.1.4.1.52.4.1.1.2.5.1.4.1", "6|1.3.6.1.4.1.52.3.2.15"}},
     MAKER, "Slot Board"},
    {20, "Chassis, board 1.2.3", "1.3.6.1.4.1.52.3.7", {{"1.3.6.1.4.1.52.4.1.1.2.5.1.4.1", "6|1.3.6.1.4.1.52.3.3.1.2.3"}},
     MAKER, "Chassis Bridge"},
    {21, "Old maker's device", "1.3.6.1.52.1.4", {}, MAKER, "Morvane"},
    // Answers the probe, then never the device-type object (its own agent, which sleeps on it).
    {22, "Silent on its type", "1.3.6.1.4.1.52.3.8", {{"1.3.6.1.4.1.52.1.1.1.1.0", SLEEP}}, MAKER, "Unknown", true},
    {23, "Hides its object id", nullptr, {}, "Other Device", "Other Device"},
    // Sub-identifiers above 255 are read whole: 308 is not the maker's 52 (its low byte).
    {24, "Enterprise above a byte", "1.3.6.1.4.1.8072.3.2.10", {}, "SNMP Device", "Ops Host Works"},
    {25, "Enterprise 308", "1.3.6.1.4.1.308.1.2", {}, "SNMP Device", "SNMP Device"},
    {26, "Long object id", "1.3.6.1.4.1.9.1.2.3.4.5.6.7.8.9.10.11.12.13.14", {},
     "SNMP Device", "Nine Networks"},
    {30, nullptr, nullptr, {}, "IP Device", "IP Device"},  // answers ARP only
};
// The last address of a block, a maker's device slow to give its type, and the first of the next.
const std::vector<Recorded> WRAPPED = {
    {2 * 256 + 255, "Last of its block", "1.3.6.1.4.1.52.3.8", {{"1.3.6.1.4.1.52.1.1.1.1.0", SLEEP}}, MAKER, "Unknown", true},
    {3 * 256 + 1, "First of the next block", "1.3.6.1.4.1.9.1.5", {}, "SNMP Device", "Nine Networks"},
};

// 10.79.(host / 256).(host % 256)
std::string address(int host) { return "10.79." + std::to_string(host / 256) + "." + std::to_string(host % 256); }

// One device as the discover database holds it.
struct Record {
  std::string group, caption, icon, image, community, mac;
  DWORD ip = 0;
};

std::string mac_text(const BYTE* m) {
  char t[18];
  std::snprintf(t, sizeof t, "%02x:%02x:%02x:%02x:%02x:%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
  return t;
}

// The devices under the four group containers, by name, read through the model classes.
std::map<std::string, Record> model(size_t* count) {
  std::map<std::string, Record> out;
  *count = 0;
  VISTATASK task("s");
  task.SETPATHS("C:\\FDV\\", "C:\\FDV\\");
  VISTADB* db = task.GETDB("FDVDB");
  if (!db || !db->OPEN()) return out;
  {
    DB_CONTAINER group(db);
    DB_DEVICE device(db);
    for (const char* name : {"Other Device", "IP Device", "SNMP Device", "Morvane Device"}) {
      if (!group.FIND(name)) continue;
      for (DWORD id = group.GETCHILDID(WHICH_FIRST); id; id = group.GETCHILDID(WHICH_NEXT)) {
        ++*count;
        char text[5][TOPO_NAME] = {};
        BYTE mac[6] = {};
        Record r;
        r.group = name;
        if (!device.SET(id) || !device.GETNAME(text[0])) continue;
        device.GETCAPTION(text[1]);
        device.GETICONNAME(text[2]);
        device.GETBINARYIMAGE(text[3]);
        device.GETCOMMUNITY(text[4]);
        device.GETIPADDRESS(r.ip);
        device.GETETHERADDRESS(mac);
        r.caption = text[1];
        r.icon = text[2];
        r.image = text[3];
        r.community = text[4];
        r.mac = mac_text(mac);
        out[text[0]] = r;
      }
    }
  }
  db->CLOSE();
  delete db;
  return out;
}

// snmpsim serving the recordings, every address its own (the sleeper in a process of its own), and
// an address where only ARP is answered.
class FinderRecorded : public FinderPeer {
 protected:
  std::string skip_why() const override { return snmpsim_skip_reason(); }
  void start_agents() override {
    ::chmod(dir.path().c_str(), 0755);
    std::string endpoints[3];
    int endpoint = 0, sleepers = 0;
    for (const auto* table : {&RECORDED, &WRAPPED}) {
      for (const Recorded& r : *table) {
        add_address(address(r.host));
        if (!r.descr) continue;
        Snmprec rec;
        rec.add("1.3.6.1.2.1.1.1.0", std::string("4|") + r.descr);
        if (r.object) rec.add("1.3.6.1.2.1.1.2.0", std::string("6|") + r.object);
        for (const auto& [oid, rest] : r.more) rec.add(oid, rest);
        // snmpsim picks a recording by community and the transport id of the endpoint asked.
        const int agent = r.sleeps ? ++sleepers : 0;
        const std::string data = dir.path() + "/agent" + std::to_string(agent);
        const std::string file = agent ? "/data/public.snmprec"
                                       : "/data/public/1.3.6.1.6.1.1." + std::to_string(endpoint++) + ".snmprec";
        std::filesystem::create_directories(data + "/data/public");
        std::filesystem::create_directories(data + "/cache");
        ::chmod((data + "/cache").c_str(), 0777);
        net_test::write_host_file(data + file, rec.text());
        endpoints[agent] += " --agent-udpv4-endpoint=" + address(r.host) + ":161";
      }
    }
    ASSERT_EQ(sleepers, 2);
    for (int agent = 0; agent < 3; ++agent) {
      const std::string data = dir.path() + "/agent" + std::to_string(agent);
      net_test::run("chmod -R a+rX " + data);
      agents[agent].start(ns, "snmpsimd --v2c-arch --data-dir=" + data + "/data --cache-dir=" + data + "/cache" +
                                  endpoints[agent] +
                                  " --process-user=nobody --process-group=nogroup --logging-method=null");
    }
    for (const auto* table : {&RECORDED, &WRAPPED}) {
      for (const Recorded& r : *table) {
        if (!r.descr) continue;
        ASSERT_TRUE(answers(address(r.host))) << "snmpsim does not answer on " << address(r.host);
      }
    }
    mac = output_of(ns.exec("cat /sys/class/net/" + device + "/address"));
    while (!mac.empty() && mac.back() == '\n') mac.pop_back();

    Finder::setting("LAN", "Debug", "file");
    Finder::setting("Enterprises", "ENT009", "Nine Networks");
    Finder::setting("Enterprises", "ENT8072", "Ops Host Works");
    Finder::setting("DEVICES", "DEV052001", "Ring Hub,3");
    Finder::setting("DEVICES", "DEV052002", "Hub Seven,7,more");
    Finder::setting("DEVICES", "DEV052003", "Slot Board,15");
    Finder::setting("DEVICES", "DEV052004", "Chassis Bridge,66051");
  }
  std::string mac;
};

TEST_F(FinderRecorded, EveryAnswerBecomesADeviceOfItsGroupAndTheMakersDevicesNameTheirType) {
  std::vector<std::string> found;
  std::map<std::string, Record> want;
  for (const Recorded& r : RECORDED) {
    const std::string a = address(r.host);
    if (r.object || !r.descr) found.push_back(a);
    Record w;
    w.group = r.group;
    w.image = r.image;
    w.community = "public";
    w.ip = static_cast<DWORD>(10 | 79 << 8 | (r.host / 256) << 16 | (r.host % 256) << 24);
    // SNMP devices keep no MAC; the others the one ARP gave.
    w.mac = r.object ? "00:00:00:00:00:00" : mac;
    w.caption = r.object ? r.descr : r.descr ? "" : a;
    w.icon = r.object ? r.object : "";
    want[a] = w;
  }
  const std::string range = f->parent_text() + " 10.79.0.11 10.79.0.31 public";
  for (const int pass : {1, 2}) {
    SCOPED_TRACE("pass " + std::to_string(pass));
    finder_test::reports().clear();
    ASSERT_TRUE(f->run(range, 600000));
    EXPECT_EQ(sorted(Finder::found()), sorted(found));
    EXPECT_EQ(finder_test::reports().back().msg, FINDDEV_MSG_DONE);
    EXPECT_TRUE(Finder::of(FINDDEV_MSG_ERROR).empty());
    EXPECT_TRUE(net_test::boxes().empty()) << net_test::boxes().front();
    // A second scan leaves every record as it was, and adds none.
    size_t count = 0;
    const auto got = model(&count);
    EXPECT_EQ(count, want.size());
    for (const auto& [a, w] : want) {
      SCOPED_TRACE(a);
      ASSERT_EQ(got.count(a), 1u);
      const Record& g = got.at(a);
      EXPECT_EQ(g.group, w.group);
      EXPECT_EQ(g.image, w.image);
      EXPECT_EQ(g.caption, w.caption);
      EXPECT_EQ(g.icon, w.icon);
      EXPECT_EQ(g.community, w.community);
      EXPECT_EQ(g.mac, w.mac);
      EXPECT_EQ(g.ip, w.ip);
    }
  }
  const std::string log = net_test::read_host_file(s->host("c/finddev.log"));
  for (const char* line :
       {"Sending out deviceType1 OID for 10.79.0.19 (00-00-00-00-00-00)\r\n",
        "Sending out deviceType5 OID for 10.79.0.19 (00-00-00-00-00-00)\r\n",
        "UNKNOWN Device Type - NOT IN FINDDEV.INI\r\n", "Invalid enterprise name\r\n",
        "Dev Container for |10.79.0.11| already exists - leaving data unchanged\r\n",
        "Other Address 10.79.0.23 already exists in the database!\r\n",
        "IP Address 10.79.0.30 already exists in the database!\r\n"})
    EXPECT_NE(log.find(line), std::string::npos) << line;
}

// After the last address of a block nothing of the next is asked until the block's last probe,
// a device-type probe that meets silence (two tries of 3 s), has ended.
TEST_F(FinderRecorded, TheNextBlockWaitsForTheDeviceTypeProbesOfTheLast) {
  ASSERT_TRUE(f->run(f->parent_text() + " 10.79.2.255 10.79.3.1 public", 600000));
  const auto found = Finder::of(FINDDEV_MSG_FOUND);
  ASSERT_EQ(found.size(), 3u);  // the start, then the two devices
  EXPECT_EQ(finder_test::address_text(found[1].lp), "10.79.2.255");
  EXPECT_EQ(finder_test::address_text(found[2].lp), "10.79.3.1");
  EXPECT_GE(found[2].at - found[1].at, 5000u) << "session milliseconds between the two";
  size_t count = 0;
  const auto got = model(&count);
  EXPECT_EQ(count, 2u);
  ASSERT_EQ(got.count("10.79.2.255"), 1u);
  EXPECT_EQ(got.at("10.79.2.255").image, "Unknown");
  ASSERT_EQ(got.count("10.79.3.1"), 1u);
  EXPECT_EQ(got.at("10.79.3.1").group, "SNMP Device");
}

}  // namespace
