// APPENROL with the APPHOST stand-in: the first registration starts the host, which starts the stack
// in order and drives it from its timer; the last unregistration ends it; a later registration waits
// for a new host. Start-up failures show their boxes.
#include "appenrol/appenrol.h"
#include "fakenic/fakenic.h"
#include "net_session.h"
#include "netbytes.h"
#include "sim/station.h"

namespace {

using net_test::Build;
using net_test::StackSession;

// Drives APPENROL through its exported registration calls and watches the outcome from outside:
// the host's window, the message boxes, and whether a scripted peer on the segment gets its ping
// answered. The Enrol tests go through whole register and unregister cycles, while the start-up
// tests spoil one setting or file before registering. The shut-down test swaps in a recording
// NICDRV to see the order in which the stack goes down. Time is simulated, so a test must run the
// clock and the message loop before it looks for a change.
const wire::Mac SUITE_MAC = {0x02, 0x00, 0x4C, 0x00, 0x00, 0x01};
const wire::Mac PEER_MAC = {0x02, 0x00, 0x00, 0x00, 0x00, 0x77};
// Boxes are compared as caption, a bar, then text, the reverse of MessageBox's argument order.
const char* const REGISTER_FAILED = "Terminal Application Error|Error in the APPENROL DLL loading the APPHOST application.";

class Enrol : public ::testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(s.started());
    // Set before any registration, since registering is what starts the host; pinged() sends to
    // this same address.
    WritePrivateProfileString("OpenView", "ip_address", "10.1.0.1", "C:\\OV\\OVWIN.INI");
    ASSERT_GE(s.load("APPENROL"), 32);
    reg = s.proc<decltype(&COMM_REGISTER_APPLICATION)>("APPENROL", "COMM_REGISTER_APPLICATION");
    unreg = s.proc<decltype(&COMM_UNREGISTER_APPLICATION)>("APPENROL", "COMM_UNREGISTER_APPLICATION");
  }
  HWND host() { return FindWindow("AppHostWindow", nullptr); }
  // Lets the host's timer run its periodic calls.
  void run(DWORD ms) {
    // run(50) makes five rounds of polling and a 10 ms clock step, then lets the remaining
    // messages drain.
    for (DWORD t = 0; t < ms; t += 10) {
      s.poll();
      win::clock_advance(10);
    }
    win::run_until_idle();
  }
  bool pinged(sim::ScriptedStation& peer) {
    wire::Frame icmp(16, 0);
    icmp[0] = 8;
    // The checksum field is still zero while the sum is taken, as the algorithm requires. Only the
    // type byte is set, so the sum is 0x0800 and the stored value 0xF7FF.
    netbytes::put_be16(&icmp[2], netbytes::internet_checksum(icmp));
    wire::Frame ip(20, 0);
    ip[0] = 0x45;
    // The total length covers the 20-byte IP header and the 16-byte ICMP message.
    netbytes::put_be16(&ip[2], 36);
    ip[8] = 64;
    ip[9] = 1;
    const BYTE src[4] = {10, 1, 0, 7}, dst[4] = {10, 1, 0, 1};
    std::memcpy(&ip[12], src, 4);
    std::memcpy(&ip[16], dst, 4);
    netbytes::put_be16(&ip[10], netbytes::internet_checksum(ip));
    ip.insert(ip.end(), icmp.begin(), icmp.end());
    // Frames recorded before this ping must not count towards its answer.
    peer.clear();
    peer.send(wire::ethernet_frame(SUITE_MAC, PEER_MAC, wire::ETHERTYPE_IP, ip));
    run(50);
    // Offset 34 is the 14-byte Ethernet header plus the 20-byte IP header, where the ICMP type
    // stands; 0 is an echo reply. Exactly one match is asked for, so a repeated reply fails as
    // well as none.
    return peer.count([](std::span<const uint8_t> f) { return f.size() > 34 && f[12] == 8 && f[34] == 0; }) == 1;
  }

  StackSession s{GetParam()};
  decltype(&COMM_REGISTER_APPLICATION) reg = nullptr;
  decltype(&COMM_UNREGISTER_APPLICATION) unreg = nullptr;
};

TEST_P(Enrol, UnregisteringWithoutARegistrationChangesNothing) {
  // The count is zero, so the call returns before it touches the count or posts anything.
  EXPECT_EQ(unreg(), 0);
  EXPECT_FALSE(host());
}

TEST_P(Enrol, TheFirstRegistrationStartsTheHostWhichRunsTheStack) {
  sim::ScriptedStation peer(s.segment(), "peer", PEER_MAC);
  ASSERT_EQ(reg(), 1) << (net_test::boxes().empty() ? "" : net_test::boxes().back());
  ASSERT_TRUE(host());
  EXPECT_TRUE(net_test::boxes().empty());
  EXPECT_EQ(reg(), 1) << "a second program finds the host running";
  EXPECT_TRUE(pinged(peer));
  EXPECT_EQ(unreg(), 1);
  EXPECT_TRUE(host()) << "one program is still registered";
  EXPECT_EQ(unreg(), 1);
  // WM_DESTROY is posted, not sent, so the host ends only once its messages are run.
  run(50);
  EXPECT_FALSE(host()) << "the last unregistration ends the host";
  EXPECT_FALSE(pinged(peer)) << "and the stack with it";
  EXPECT_EQ(unreg(), 0) << "nothing registered";

  // The last unregistration cleared the stored window, so this call starts a host and waits for
  // its new window.
  ASSERT_EQ(reg(), 1) << "a new host is started and waited for";
  ASSERT_TRUE(host());
  EXPECT_TRUE(pinged(peer));
  EXPECT_EQ(unreg(), 1);
  run(50);
}

INSTANTIATE_TEST_SUITE_P(Apphost, Enrol, ::testing::Values(Build::Card3c503, Build::PacketDriver), net_test::build_label);

TEST(EnrolStartup, AMissingRouteTableStopsTheHostsStartUpWithItsBoxes) {
  StackSession s(Build::Card3c503);
  std::remove(s.host("c/ov/data/route.tbl").c_str());
  ASSERT_GE(s.load("APPENROL"), 32);
  EXPECT_EQ(s.proc<decltype(&COMM_REGISTER_APPLICATION)>("APPENROL", "COMM_REGISTER_APPLICATION")(), 0);
  win::run_until_idle();
  const auto b = net_test::boxes();
  // The order follows the failure outwards. APPENROL's own box comes last because its wait gives
  // up only after the host module has gone.
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[2], REGISTER_FAILED) << "the host ended without a running stack";
  EXPECT_EQ(b[0], "IP Routing Table|Can't open file:\nc:\\ov\\data\\route.tbl");
  EXPECT_EQ(b[1], "Terminal Application Error|Error in the IPPATHS DLL creating the routing table.");
  EXPECT_FALSE(FindWindow("AppHostWindow", nullptr));
}

TEST(EnrolStartup, AnAdapterThatDoesNotStartShowsTheDriversBox) {
  StackSession s(Build::Card3c503);
  // Written before the registration, because that call does not return until the host has reported
  // its window or the start has failed.
  WritePrivateProfileString("OpenView", "ether_level", "1", "C:\\OV\\OVWIN.INI");
  ASSERT_GE(s.load("APPENROL"), 32);
  EXPECT_EQ(s.proc<decltype(&COMM_REGISTER_APPLICATION)>("APPENROL", "COMM_REGISTER_APPLICATION")(), 0);
  win::run_until_idle();
  const auto b = net_test::boxes();
  ASSERT_EQ(b.size(), 2u);
  EXPECT_EQ(b[1], REGISTER_FAILED);
  EXPECT_EQ(b[0], "Terminal Application Error|Error in the NICDRV DLL initializing the adapter card.");
}

TEST(EnrolShutdown, TheHostShutsTheStackDownInReverseOrder) {
  // With a recording NICDRV, whose shut-down sees whether FRAMEBUF, started after it, is down already.
  struct {
    const char* what;
    bool route_table;
    int registered;
  } cases[] = {{"after the last unregistration", true, 1}, {"after IPPATHS failed to start", false, 0}};
  for (const auto& c : cases) {
    StackSession s(Build::FakeNic);
    ASSERT_TRUE(s.started());
    WritePrivateProfileString("OpenView", "ip_address", "10.1.0.1", "C:\\OV\\OVWIN.INI");
    if (!c.route_table) std::remove(s.host("c/ov/data/route.tbl").c_str());
    ASSERT_GE(s.load("NICDRV"), 32) << "held, so that its record outlives the host";
    ASSERT_GE(s.load("APPENROL"), 32);
    EXPECT_EQ(s.proc<decltype(&COMM_REGISTER_APPLICATION)>("APPENROL", "COMM_REGISTER_APPLICATION")(), c.registered)
        << c.what;
    // A failed registration has already taken its count back, so there is nothing to unregister in
    // the second case.
    if (c.registered) s.proc<decltype(&COMM_UNREGISTER_APPLICATION)>("APPENROL", "COMM_UNREGISTER_APPLICATION")();
    win::run_until_idle();
    // Allows up to 20 steps of 10 ms, 200 ms of simulated time, and stops as soon as the window is
    // gone.
    for (int i = 0; i < 20 && FindWindow("AppHostWindow", nullptr); ++i) {
      win::clock_advance(10);
      win::run_until_idle();
    }
    FakeNicRecord* record = s.proc<decltype(&FAKENIC_RECORD)>("NICDRV", "FAKENIC_RECORD")();
    ASSERT_NE(record, nullptr);
    // One shut-down is expected on both paths, so a start-up that breaks off must still close the
    // adapter, and only once.
    EXPECT_EQ(record->shutdowns, 1) << c.what;
    EXPECT_FALSE(record->framebuf_up_at_shutdown) << c.what << ": NICDRV, started first, is shut down last";
  }
}

}  // namespace
