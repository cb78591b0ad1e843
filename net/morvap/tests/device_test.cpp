// MORVAP end to end on an in-process segment: the APPHOST stand-in starts the stack with MORVAP last
// (both NICDRV builds), a program's requests reach the simulated maker's device in the direct and the
// routed form, its answers come back to the window each request named, and its unsolicited frames
// reach the trap window.
#include "appenrol/appenrol.h"
#include "morvap_fixture.h"
#include "sim/morvadev.h"

namespace {

using namespace morvap_test;
using net_test::Build;

const wire::Mac DEVICE_MAC = {0x02, 0x00, 0x1D, 0x00, 0x00, 0x07};
const BYTE DEVICE[6] = {0x02, 0x00, 0x1D, 0x00, 0x00, 0x07};

class DeviceRoad : public ::testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(s.started());
    g_delivered.clear();
    WritePrivateProfileString("OpenView", "ip_address", "10.1.0.1", "C:\\OV\\OVWIN.INI");
    // The device is also the next hop towards 10.9.0.0, so that it sees routed requests.
    const std::string table = s.host("c/ov/data/route.tbl");
    net_test::write_host_file(table, net_test::read_host_file(table) + "10.9.0.0 02:00:1D:00:00:07\r\n");
    device = std::make_unique<sim::MorvaDevice>(s.segment(), "device", DEVICE_MAC, wire::Ipv4{10, 9, 0, 7});
    ASSERT_GE(s.load("NICDRV"), 32);
    ASSERT_GE(s.load("APPENROL"), 32);
    ASSERT_EQ(s.proc<decltype(&COMM_REGISTER_APPLICATION)>("APPENROL", "COMM_REGISTER_APPLICATION")(), 1)
        << (net_test::boxes().empty() ? "" : net_test::boxes().back());
    ASSERT_GE(s.load("MORVAP"), 32);
    window = recorder_window();
  }
  void TearDown() override {
    if (auto unreg = s.proc<decltype(&COMM_UNREGISTER_APPLICATION)>("APPENROL", "COMM_UNREGISTER_APPLICATION")) {
      unreg();
      run_ms(50);
    }
  }
  void run_ms(DWORD ms) {
    for (DWORD t = 0; t < ms; t += 10) {
      s.poll();
      win::clock_advance(10);
      MSG m;
      while (PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&m);
    }
  }
  bool run_until_delivered(size_t n) {
    for (int i = 0; i < 500 && g_delivered.size() < n; ++i) run_ms(10);
    return g_delivered.size() >= n;
  }
  int16_t send(int16_t kind, DWORD ip, int16_t command, std::vector<BYTE> data, WORD log) {
    const MORVAP_TARGET t = target(DEVICE, ip);
    return s.proc<decltype(&NIOLOGSENDPACKET)>("MORVAP", "NIOLOGSENDPACKET")(
        window, kind, &t, command, 0, 1, 2, data.data(), static_cast<WORD>(data.size()), log);
  }

  net_test::StackSession s{GetParam()};
  std::unique_ptr<sim::MorvaDevice> device;
  HWND window = 0;
};

TEST_P(DeviceRoad, AnswersComeBackToTheRequestingWindowInBothForms) {
  device->set_answer(15, {'o', 'k'});
  ASSERT_EQ(send(MORVAP_KIND_0, 0x0A010007, 15, {7, 7}, 0x0042), 0);
  ASSERT_TRUE(run_until_delivered(1));
  ASSERT_EQ(device->seen().size(), 1u);
  EXPECT_FALSE(device->seen()[0].routed);
  EXPECT_EQ(device->seen()[0].sub_command, 4);
  EXPECT_EQ(device->seen()[0].data, (std::vector<uint8_t>{7, 7}));
  const auto& reply = g_delivered[0];
  EXPECT_EQ(reply.window, window);
  EXPECT_EQ(reply.message, MORVAP_MSG_REPLY);
  EXPECT_EQ(reply.wparam, 0x0100);
  ASSERT_EQ(reply.body.size(), 41u);
  EXPECT_EQ(netbytes::le16(&reply.body[35]), 0x0042) << "the log word comes back";
  EXPECT_EQ(std::string(reply.body.begin() + 39, reply.body.end()), "ok");
  EXPECT_EQ(reply.source, std::vector<BYTE>(DEVICE, DEVICE + 6));

  ASSERT_EQ(send(MORVAP_KIND_3, 0x0A090007, 137, {1}, 0), 0);
  ASSERT_TRUE(run_until_delivered(2));
  ASSERT_EQ(device->seen().size(), 2u);
  EXPECT_TRUE(device->seen()[1].routed);
  EXPECT_EQ(device->seen()[1].header, (std::array<uint8_t, 5>{0xA4, 1, 3, 9, 16}));
  EXPECT_EQ(g_delivered[1].wparam, 0x0003);
  EXPECT_EQ(g_delivered[1].ip_source, 0x0A090007u) << "the routed answer's IPv4 source";
}

TEST_P(DeviceRoad, UnsolicitedFramesReachTheTrapWindow) {
  s.proc<decltype(&MORVAP_REGISTER_TRAP_WIN)>("MORVAP", "MORVAP_REGISTER_TRAP_WIN")(window);
  device->send_unsolicited({0x02, 0x00, 0x4C, 0x00, 0x00, 0x01}, 0x0100, "Board 3 removed");
  ASSERT_TRUE(run_until_delivered(1));
  EXPECT_EQ(g_delivered[0].message, MORVAP_MSG_TRAP);
  EXPECT_EQ(g_delivered[0].text, "Board 3 removed");
  EXPECT_EQ(std::vector<BYTE>(g_delivered[0].sender.begin(), g_delivered[0].sender.begin() + 6),
            std::vector<BYTE>(DEVICE, DEVICE + 6));
}

INSTANTIATE_TEST_SUITE_P(Builds, DeviceRoad, ::testing::Values(Build::Card3c503, Build::PacketDriver),
                         net_test::build_label);

}  // namespace
