// MORVAP against outside tools: the frames it sends, decoded by tshark (both forms, the routed form's
// IPv4 checksum verified), and, over a TAP device moved into a network namespace the test makes, a
// scapy responder that answers a request (delivered to the requesting window) and sends an unsolicited
// frame (delivered to the trap window), with both NICDRV builds. The namespace tests need root.
#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include <win16/controls.h>

#include "morvap_fixture.h"
#include "net/testing/fakenic/fakenic.h"
#include "pcap_file.h"
#include "peer_namespace.h"

namespace {

using namespace morvap_test;
using net_test::Build;

const BYTE DEVICE[6] = {0x02, 0x00, 0x1D, 0x00, 0x00, 0x07};

std::vector<std::string> split(const std::string& line, char by) {
  std::vector<std::string> out;
  std::stringstream in(line);
  for (std::string field; std::getline(in, field, by);) out.push_back(field);
  if (!line.empty() && line.back() == by) out.emplace_back();
  return out;
}

TEST(MorvapDecoded, TsharkReadsBothFormsAsTheFramesSay) {
  if (!net_test::have("tshark")) GTEST_SKIP() << "needs tshark (scripts/setup.sh installs it)";
  MorvapStack stack(Build::FakeNic);
  ASSERT_TRUE(stack.s.started());
  const std::string table = stack.s.host("c/ov/data/route.tbl");
  net_test::write_host_file(table, net_test::read_host_file(table) + "10.9.0.0 02:00:00:00:00:99\r\n");
  ASSERT_TRUE(stack.start());
  auto* record = stack.p<decltype(&FAKENIC_RECORD)>("NICDRV", "FAKENIC_RECORD")();
  std::vector<std::vector<BYTE>> frames;
  ASSERT_EQ(stack.send(0x55, MORVAP_KIND_1, target(DEVICE, 0x0A010007), 128, std::vector<BYTE>(20, 1)), 0);
  frames.push_back(record->last_sent);
  ASSERT_EQ(stack.send(0x55, MORVAP_KIND_0, target(DEVICE, 0x0A090005), 15, std::vector<BYTE>(100, 2)), 0);
  frames.push_back(record->last_sent);
  const std::string pcap = stack.s.host("morvap.pcap");
  ASSERT_TRUE(net_test::write_pcap(pcap, frames));

  const std::string out = net_test::output_of(
      "tshark -r " + pcap +
      " -o ip.check_checksum:TRUE -T fields -E separator=, -e eth.dst -e eth.len -e llc.dsap -e llc.control"
      " -e llc.oui -e llc.pid -e ip.len -e ip.flags.df -e ip.ttl -e ip.proto -e ip.src -e ip.dst"
      " -e ip.checksum.status -e udp.srcport -e udp.dstport 2>/dev/null");
  const auto lines = split(out, '\n');
  ASSERT_GE(lines.size(), 2u) << out;
  const auto direct = split(lines[0], ','), routed = split(lines[1], ',');
  ASSERT_EQ(direct.size(), 15u) << lines[0];
  ASSERT_EQ(routed.size(), 15u) << lines[1];
  EXPECT_EQ(direct[0], "02:00:1d:00:00:07");
  EXPECT_EQ(direct[1], std::to_string(46 + 20 + 140)) << "802.3 length";
  EXPECT_EQ(direct[2], "0xaa");
  EXPECT_EQ(direct[3], "0x0003");
  EXPECT_EQ(direct[4], "29") << "organisation 00 00 1D";
  EXPECT_EQ(direct[5], "0x0001");
  EXPECT_EQ(routed[0], "02:00:00:00:00:99") << "the next hop";
  EXPECT_EQ(routed[6], std::to_string(39 + 100 + 140));
  EXPECT_EQ(routed[7], "1") << "don't fragment";
  EXPECT_EQ(routed[8], "255");
  EXPECT_EQ(routed[9], "17");
  EXPECT_EQ(routed[10], "10.1.0.1");
  EXPECT_EQ(routed[11], "10.9.0.5");
  EXPECT_EQ(routed[12], "1") << "tshark finds the IPv4 checksum good";
  EXPECT_EQ(routed[13], "32769");
  EXPECT_EQ(routed[14], "32769");
}

class MorvapScapy : public ::testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: the test makes network namespaces and TAP devices";
    for (const char* p : {"ip", "/usr/bin/python3"})
      if (!net_test::have(p)) GTEST_SKIP() << "needs " << p;
    if (!net_test::run("/usr/bin/python3 -c 'import scapy.all'"))
      GTEST_SKIP() << "needs python3-scapy (scripts/setup.sh installs it)";
    ASSERT_TRUE(ns.made());
    net_test::NicSetup nic;
    nic.wire = "tap:" + device;
    stack = std::make_unique<MorvapStack>(GetParam(), nic, "10.79.0.2");
    ASSERT_TRUE(stack->s.started());
    ASSERT_TRUE(stack->start()) << (net_test::boxes().empty() ? "" : net_test::boxes().back());
    ASSERT_TRUE(ns.adopt(device, "10.79.0.1/24"));
  }
  void step() {
    stack->advance(5);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&m);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  // The station address of the namespace's side of the TAP device.
  std::array<BYTE, 6> linux_station() {
    const auto mac = wire::parse_mac(ns.mac_of(device));
    std::array<BYTE, 6> station{};
    if (mac) std::memcpy(station.data(), mac->data(), 6);
    return station;
  }
  // Runs the responder in the namespace; status becomes its exit status.
  std::thread responder(const std::string& args, std::atomic<int>& status) {
    return std::thread([this, args, &status] {
      status = std::system(
          (ns.exec(std::string("/usr/bin/python3 ") + MORVAP_RESPONDER + " " + device + " " + args) + " >/dev/null 2>&1")
              .c_str());
    });
  }
  static long replies() {
    return std::count_if(g_delivered.begin(), g_delivered.end(),
                         [](const Delivered& d) { return d.message == MORVAP_MSG_REPLY; });
  }
  // scapy may not be listening yet: the request goes again until an answer comes.
  void request_until_answered(HWND window, const std::array<BYTE, 6>& station, const std::atomic<int>& status,
                              std::chrono::steady_clock::time_point end) {
    BYTE to[6];
    std::memcpy(to, station.data(), 6);
    while (replies() == 0 && status == -1 && std::chrono::steady_clock::now() < end) {
      ASSERT_EQ(stack->send(window, MORVAP_KIND_0, target(to, 0x0A4F0001), 16, {5}, 0, 0x0909), 0);
      for (int i = 0; i < 20 && replies() == 0; ++i) step();
    }
  }

  net_test::PeerNamespace ns{"morvappeer"};
  std::string device = net_test::tap_name("mtap");
  std::unique_ptr<MorvapStack> stack;
};

TEST_P(MorvapScapy, AnAnswerReachesTheRequestingWindowAndAnUnsolicitedFrameTheTrapWindow) {
  const HWND window = recorder_window();
  stack->p<decltype(&MORVAP_REGISTER_TRAP_WIN)>("MORVAP", "MORVAP_REGISTER_TRAP_WIN")(window);
  const auto station = linux_station();
  std::atomic<int> status{-1};
  std::thread running = responder("'Fan 2 stopped' 20", status);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(25);
  request_until_answered(window, station, status, end);
  while (g_delivered.size() < 2 && std::chrono::steady_clock::now() < end) step();
  running.join();
  EXPECT_EQ(status, 0) << "the responder saw a request";
  ASSERT_EQ(g_delivered.size(), 2u);
  const auto& reply = g_delivered[0];
  EXPECT_EQ(reply.message, MORVAP_MSG_REPLY);
  EXPECT_EQ(reply.window, window);
  EXPECT_EQ(reply.wparam, 0x0100);
  ASSERT_EQ(reply.body.size(), 44u);
  EXPECT_EQ(reply.body[0], 16);
  EXPECT_EQ(reply.body[1], 5) << "command 16's sub-command came back";
  EXPECT_EQ(netbytes::le16(&reply.body[35]), 0x0909);
  EXPECT_EQ(std::string(reply.body.begin() + 39, reply.body.end()), "scapy");
  EXPECT_EQ(reply.source, std::vector<BYTE>(station.begin(), station.end()));
  EXPECT_EQ(g_delivered[1].message, MORVAP_MSG_TRAP);
  EXPECT_EQ(g_delivered[1].text, "Fan 2 stopped");
}

// A station names windows that never sent a request (a list box, a window beside the requester, the
// handles around them): none of them gets anything, and the requester still gets its own reply.
TEST_P(MorvapScapy, AFrameNamingAWindowThatSentNoRequestReachesNobody) {
  const HWND requester = recorder_window();
  const HWND bystander = recorder_window();
  const HWND list = CreateWindow("LISTBOX", "", WS_CHILD, 0, 0, 100, 100, bystander, 0, 0, nullptr);
  ASSERT_TRUE(list);
  std::string forged = std::to_string(list) + "," + std::to_string(bystander);
  for (int h = 0x1000; h < 0x1000 + 4 * 64; h += 4)
    if (h != requester) forged += "," + std::to_string(h);
  std::atomic<int> status{-1};
  std::thread running = responder("'Fan 2 stopped' 40 " + forged, status);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(45);
  request_until_answered(requester, linux_station(), status, end);
  while (status == -1 && std::chrono::steady_clock::now() < end) step();
  running.join();
  EXPECT_EQ(status, 0) << "the responder saw a request";
  ASSERT_FALSE(g_delivered.empty());
  for (const auto& d : g_delivered) EXPECT_EQ(d.window, requester) << "a reply reached window " << d.window;
  EXPECT_EQ(std::string(g_delivered[0].body.begin() + 39, g_delivered[0].body.end()), "scapy");
  EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0) << "no forged line in the list box";
}

INSTANTIATE_TEST_SUITE_P(Linux, MorvapScapy, ::testing::Values(Build::Card3c503, Build::PacketDriver),
                         net_test::build_label);

}  // namespace
