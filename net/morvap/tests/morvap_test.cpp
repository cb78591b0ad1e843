// MORVAP in a session over the recording NICDRV: requests leave through FRAMEBUF in the form the
// route calls for, failures come back to the caller, replies and traps reach their windows through
// DISPATCH with the frame accessors valid meanwhile, and frames too short for what they announce are
// dropped without a read or a write outside them.
#include <win16/controls.h>
#include <win16/session.h>

#include "morvap_fixture.h"
#include "net/testing/fakenic/fakenic.h"
#include "test_frames.h"

namespace {

using namespace morvap_test;

const BYTE DEVICE[6] = {0x02, 0x00, 0x1D, 0x00, 0x00, 0x07};
const BYTE ROUTER[6] = {0x02, 0x00, 0x00, 0x00, 0x00, 0x99};

class Morvap : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(stack.s.started());
    // A next hop towards 10.9.0.0.
    const std::string table = stack.s.host("c/ov/data/route.tbl");
    net_test::write_host_file(table, net_test::read_host_file(table) + "10.9.0.0 02:00:00:00:00:99\r\n");
    ASSERT_TRUE(stack.start()) << (net_test::boxes().empty() ? "" : net_test::boxes().back());
    window = recorder_window();
    record = stack.p<decltype(&FAKENIC_RECORD)>("NICDRV", "FAKENIC_RECORD")();
  }
  void indicate(const std::vector<BYTE>& frame) {
    stack.p<decltype(&FAKENIC_INDICATE)>("NICDRV", "FAKENIC_INDICATE")(frame.data(), static_cast<WORD>(frame.size()),
                                                                       NIC_RX_INTACT);
    stack.pump();
  }
  int relieve(std::vector<BYTE>& frame) {
    return stack.p<decltype(&NIORELIEVEQUEUE)>("MORVAP", "NIORELIEVEQUEUE")(static_cast<WORD>(frame.size()),
                                                                           frame.data());
  }
  void register_trap(HWND w) { stack.p<decltype(&MORVAP_REGISTER_TRAP_WIN)>("MORVAP", "MORVAP_REGISTER_TRAP_WIN")(w); }
  std::vector<std::string> shown() {
    win::run_until_idle();
    auto b = net_test::boxes();
    win::msgbox_clear();
    return b;
  }

  MorvapStack stack{net_test::Build::FakeNic};
  HWND window = 0;
  FakeNicRecord* record = nullptr;
};

TEST_F(Morvap, RequestsCarryThisStationTheLogWordAndTheReplyWindow) {
  const std::vector<BYTE> data = {1, 2, 3, 4};
  ASSERT_EQ(stack.send(window, MORVAP_KIND_0, target(DEVICE, 0x0A010009), 15, data, 0, 0x0777), 0);
  ASSERT_EQ(record->sends, 1);
  const auto& f = record->last_sent;
  ASSERT_EQ(f.size(), 39u + 4 + 154);
  EXPECT_EQ(std::memcmp(&f[0], DEVICE, 6), 0);
  EXPECT_EQ(std::memcmp(&f[6], SUITE_MAC, 6), 0) << "the adapter's address from NICDRV";
  EXPECT_EQ(std::memcmp(&f[90 + 14], SUITE_MAC, 6), 0);
  EXPECT_EQ(f[90 + 1], 4) << "command 15 carries sub-command 4";
  EXPECT_EQ(netbytes::le16(&f[90 + 35]), 0x0777);
  EXPECT_EQ(netbytes::le16(&f[90 + 37]), window);

  auto plain = stack.p<decltype(&NIOSENDPACKET)>("MORVAP", "NIOSENDPACKET");
  const MORVAP_TARGET t = target(DEVICE, 0);
  ASSERT_EQ(plain(window, MORVAP_KIND_0, &t, 20, 0, 0, 0, nullptr, 0), 0);
  EXPECT_EQ(record->last_sent[90 + 1], 0) << "command 20 carries sub-command 0";
  EXPECT_EQ(netbytes::le16(&record->last_sent[90 + 35]), 0) << "NIOSENDPACKET logs 0";
}

TEST_F(Morvap, OnlyTargetsBeyondTheSubnetWithAKnownNextHopAreRouted) {
  struct Case {
    const char* name;
    DWORD ip;
    bool routed;
  };
  const Case cases[] = {
      {"no IP", 0, false},
      {"local subnet", 0x0A010009, false},
      {"no next hop known", 0x0A080005, false},
      {"next hop known", 0x0A090005, true},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(stack.send(window, MORVAP_KIND_1, target(DEVICE, c.ip), 130, {9, 9}), 0) << c.name;
    const auto& f = record->last_sent;
    ASSERT_EQ(f.size(), 46u + 2 + 154) << c.name;
    if (c.routed) {
      EXPECT_EQ(std::memcmp(&f[0], ROUTER, 6), 0) << c.name << ": to the next hop";
      EXPECT_EQ(netbytes::be16(&f[12]), 0x0800) << c.name;
      EXPECT_EQ(netbytes::be32(&f[26]), 0x0A010001u) << c.name << ": from the ip_address setting";
      EXPECT_EQ(netbytes::be32(&f[30]), c.ip) << c.name;
      EXPECT_EQ(netbytes::le16(&f[90 + 8]), 64 + 2) << c.name;
    } else {
      EXPECT_EQ(std::memcmp(&f[0], DEVICE, 6), 0) << c.name;
      EXPECT_EQ(netbytes::be16(&f[12]), 46 + 2 + 140) << c.name << ": 802.3 length";
      EXPECT_EQ(netbytes::le16(&f[90 + 8]), 64) << c.name;
    }
  }
}

TEST_F(Morvap, AFailedSendAndDataBeyondTheBufferAreReportedAndNothingOverruns) {
  auto program = stack.p<decltype(&FAKENIC_PROGRAM)>("NICDRV", "FAKENIC_PROGRAM");
  program(NIC_TRANSMITTER_BUSY, 1, 1);
  EXPECT_EQ(stack.send(window, MORVAP_KIND_0, target(DEVICE, 0), 20, {1}), NIC_TRANSMITTER_BUSY);
  program(0, 1, 1);

  struct Case {
    int16_t kind;
    size_t data;
    int16_t result;
  };
  for (const Case c : {Case{0, 833, 0}, Case{0, 834, MORVAP_REFUSED}, Case{2, 1200, MORVAP_REFUSED},
                       Case{1, 826, 0}, Case{3, 827, MORVAP_REFUSED}}) {
    const int sends = record->sends;
    EXPECT_EQ(stack.send(window, c.kind, target(DEVICE, 0), 20, std::vector<BYTE>(c.data, 0xAB)), c.result)
        << c.kind << " " << c.data;
    EXPECT_EQ(record->sends, sends + (c.result == 0 ? 1 : 0));
    if (c.result == 0) {
      EXPECT_EQ(record->last_sent.size(), 1026u);
    }
  }
}

TEST_F(Morvap, UnknownKindsAndMemoryFailuresShowTheirErrorBoxAndSendNothing) {
  EXPECT_NE(stack.send(window, 4, target(DEVICE, 0), 20, {}), 0);
  EXPECT_NE(stack.send(window, -1, target(DEVICE, 0), 20, {}), 0);
  win::memory_inject_failure(win::MemoryFault::LocalAlloc, 0, 1);
  EXPECT_NE(stack.send(window, MORVAP_KIND_0, target(DEVICE, 0), 20, {}), 0);
  win::memory_inject_failure(win::MemoryFault::LocalLock, 0, 1);
  EXPECT_NE(stack.send(window, MORVAP_KIND_0, target(DEVICE, 0), 20, {}), 0);
  EXPECT_EQ(record->sends, 0);
  EXPECT_EQ(shown(), (std::vector<std::string>{"NIOLogSendPacket|bDevice is not nNIO_BRIDGE or nNIO_KORD.",
                                               "NIOLogSendPacket|bDevice is not nNIO_BRIDGE or nNIO_KORD.",
                                               "NIOLogSendPacket|Local Memory is used up.",
                                               "NIOLogSendPacket|Local Memory is used up."}));
}

TEST_F(Morvap, RepliesReachTheWindowTheyNameWithTheAccessorsValidMeanwhile) {
  ASSERT_EQ(stack.send(window, MORVAP_KIND_0, target(DEVICE, 0), 20, {}), 0);
  Incoming in;
  in.type = 0x0003;
  in.window = window;
  in.body_length = 50;
  indicate(incoming(in));
  ASSERT_EQ(g_delivered.size(), 1u);
  const auto& d = g_delivered[0];
  EXPECT_EQ(d.message, MORVAP_MSG_REPLY);
  EXPECT_EQ(d.wparam, 0x0003);
  EXPECT_EQ(d.body.size(), 50u);
  EXPECT_EQ(d.body[0], 20);
  EXPECT_EQ(d.source, std::vector<BYTE>(DEVICE, DEVICE + 6));
  EXPECT_EQ(d.version, 3);
  EXPECT_EQ(d.packet_type, netbytes::le16(&incoming(in)[12]));
  EXPECT_EQ(stack.p<decltype(&NIOSOURCEADDRESS)>("MORVAP", "NIOSOURCEADDRESS")(), nullptr)
      << "no frame is remembered after its delivery";
  EXPECT_EQ(stack.p<decltype(&NIOVERSION)>("MORVAP", "NIOVERSION")(), 0);

  g_delivered.clear();
  Incoming other = in;
  other.destination = {0x02, 0, 0, 0, 0, 0x55};
  indicate(incoming(other));
  Incoming gone = in;
  const HWND dead = recorder_window();
  ASSERT_EQ(stack.send(dead, MORVAP_KIND_0, target(DEVICE, 0), 20, {}), 0);
  DestroyWindow(dead);
  gone.window = dead;
  indicate(incoming(gone));
  EXPECT_TRUE(g_delivered.empty()) << "another station's reply and one for a window that is gone are dropped";
}

// A frame names its window at body offset 37; handles are handed out in order, so a station could name
// every window of the session. Only a window that sent a request gets a reply, as long as it lives, and
// what it gets is a zero-ended copy of the body.
TEST_F(Morvap, OnlyWindowsThatSentARequestGetRepliesAsAZeroEndedCopy) {
  const HWND bystander = recorder_window();
  const HWND list = CreateWindow("LISTBOX", "", WS_CHILD, 0, 0, 100, 100, window, 0, 0, nullptr);
  ASSERT_TRUE(list);
  const HWND requester = recorder_window();
  ASSERT_EQ(stack.send(requester, MORVAP_KIND_1, target(DEVICE, 0), 130, {}), 0);
  auto reply_to = [](HWND w) {
    Incoming in;
    in.window = w;
    in.body_length = 40;
    in.frame_length = 90 + 40;  // the body ends with the frame: no zeros after it
    std::vector<BYTE> f = incoming(in);
    for (size_t i = 90 + 39; i < f.size(); ++i) f[i] = 'X';
    return f;
  };
  for (const HWND w : {window, bystander, list, static_cast<HWND>(0)}) {
    std::vector<BYTE> f = reply_to(w);
    const auto before = f;
    EXPECT_EQ(relieve(f), 1);
    EXPECT_EQ(f, before);
  }
  EXPECT_TRUE(g_delivered.empty()) << "windows that sent no request get nothing";
  EXPECT_EQ(SendMessage(list, LB_GETCOUNT, 0, 0), 0);

  std::vector<BYTE> f = reply_to(requester);
  relieve(f);
  ASSERT_EQ(g_delivered.size(), 1u);
  EXPECT_EQ(g_delivered[0].window, requester);
  EXPECT_EQ(g_delivered[0].body.size(), 40u);
  EXPECT_EQ(g_delivered[0].body.back(), 'X');
  EXPECT_EQ(g_delivered[0].after_body, 0) << "the copy is zero-ended (the frame itself ends here)";
  f = reply_to(requester);
  relieve(f);
  EXPECT_EQ(g_delivered.size(), 2u) << "a requester keeps getting replies";

  DestroyWindow(requester);
  const HWND next = recorder_window();
  f = reply_to(requester);
  relieve(f);
  f = reply_to(next);
  relieve(f);
  EXPECT_EQ(g_delivered.size(), 2u) << "a requester that has gone is forgotten";
}

TEST_F(Morvap, UnsolicitedFramesGoToTheTrapWindowWithTheSenderAndText) {
  Incoming in;
  in.type = 0xFF01;
  in.command = 1;
  in.text = "Power supply 2 failed";
  indicate(incoming(in));
  EXPECT_TRUE(g_delivered.empty()) << "no trap window yet";

  register_trap(window);
  indicate(incoming(in));
  in.type = 0x0100;
  in.text = std::string(100, 'T');
  indicate(incoming(in));
  ASSERT_EQ(g_delivered.size(), 2u);
  EXPECT_EQ(g_delivered[0].message, MORVAP_MSG_TRAP);
  EXPECT_EQ(g_delivered[0].wparam, 0);
  EXPECT_EQ(g_delivered[0].sender, (std::vector<BYTE>{0x02, 0x00, 0x1D, 0x00, 0x00, 0x07, 0, 0, 0, 0}));
  EXPECT_EQ(g_delivered[0].text, "Power supply 2 failed");
  EXPECT_EQ(g_delivered[1].text, std::string(88, 'T'));

  stack.p<decltype(&MORVAP_UNREGISTER_TRAP_WIN)>("MORVAP", "MORVAP_UNREGISTER_TRAP_WIN")();
  indicate(incoming(in));
  EXPECT_EQ(g_delivered.size(), 2u);
}

TEST_F(Morvap, FramesShorterThanTheyAnnounceAreDroppedWithNothingReadOrWrittenOutside) {
  register_trap(window);
  struct Case {
    const char* name;
    Incoming in;
  };
  Incoming trap;
  trap.type = 0x0100;
  trap.command = 1;
  trap.text = "abcdef";
  auto with = [](Incoming in, uint16_t body, size_t frame) {
    in.body_length = body;
    in.frame_length = frame;
    return in;
  };
  Incoming reply;
  reply.window = window;
  ASSERT_EQ(stack.send(window, MORVAP_KIND_0, target(DEVICE, 0), 20, {}), 0);
  const Case dropped[] = {
      {"84 bytes", with(reply, 10, 84)},
      {"128 bytes", with(reply, 38, 128)},
      {"reply shorter than its body", with(reply, 300, 200)},
      {"trap shorter than its body", with(trap, 200, 131)},
      {"trap of 128 bytes", with(trap, 30, 128)},
  };
  for (const auto& c : dropped) {
    // Each frame in a block of exactly its size, as the sanitizer build checks.
    std::vector<BYTE> frame = incoming(c.in);
    const auto before = frame;
    EXPECT_EQ(relieve(frame), 1) << c.name;
    EXPECT_EQ(frame, before) << c.name;
  }
  EXPECT_TRUE(g_delivered.empty());

  std::vector<BYTE> cut = incoming(with(trap, 39, 133));
  const auto before = cut;
  relieve(cut);
  ASSERT_EQ(g_delivered.size(), 1u);
  EXPECT_EQ(g_delivered[0].text, "abcd") << "the text ends with the frame";
  EXPECT_EQ(cut, before) << "the frame is never written";
}

TEST_F(Morvap, SettingsOfTheLocalIpAndTheAdapter) {
  auto read_ip = stack.p<decltype(&NIOREADIP)>("MORVAP", "NIOREADIP");
  struct Case {
    const char* text;
    DWORD ip;
  };
  for (const Case c : {Case{"10.1.2.300", 0}, Case{"10.1.2", 0}, Case{"10..2.3", 0}, Case{"10.1.2.3x", 0},
                       Case{"", 0}, Case{"10-1-2-3", 0x0A010203}}) {
    WritePrivateProfileString("OpenView", "ip_address", c.text, "C:\\OV\\OVWIN.INI");
    EXPECT_EQ(read_ip(), c.ip) << c.text << ": read again while not valid";
  }
  WritePrivateProfileString("OpenView", "ip_address", "10.9.9.9", "C:\\OV\\OVWIN.INI");
  EXPECT_EQ(read_ip(), 0x0A010203u) << "kept once valid";

  auto base = stack.p<decltype(&NIOETHERBASE)>("MORVAP", "NIOETHERBASE");
  EXPECT_EQ(base(), 0x300);
}

TEST_F(Morvap, ShutDownUnregistersAndAFullDispatchTableFailsTheStartUp) {
  auto shutdown = stack.p<decltype(&MORVAP_SHUTDOWN_NOTIFY)>("MORVAP", "MORVAP_SHUTDOWN_NOTIFY");
  auto startup = stack.p<decltype(&MORVAP_STARTUP_NOTIFY)>("MORVAP", "MORVAP_STARTUP_NOTIFY");
  ASSERT_EQ(stack.send(window, MORVAP_KIND_0, target(DEVICE, 0), 20, {}), 0);
  EXPECT_EQ(shutdown(0), 1);
  Incoming in;
  in.window = window;
  indicate(incoming(in));
  EXPECT_TRUE(g_delivered.empty());

  auto reg = stack.p<decltype(&_PD_REGISTER)>("DISPATCH", "_PD_REGISTER");
  const PD_HANDLER other = [](WORD, BYTE*) { return 1; };
  for (int16_t selector = 100; reg(selector, other) == PD_REGISTERED; ++selector) {
  }
  EXPECT_EQ(startup(0), 0);
  EXPECT_EQ(shown(), (std::vector<std::string>{
                         "Terminal Application Error|Error setting up DISPATCH communications in the MORVAP DLL."}));
}

}  // namespace
