// HOSTBRDG's three modules in a session: the LAN builds' datagrams on the segment in the form the
// build and the station address choose, the settings box shown once while the set-up fails, a failed
// send reported; the serial build's record on its port, its boxes for a port that does not open or
// take its settings, and a write error shown once until a write succeeds.
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

#include <win16/comm.h>

#include "hostbrdg.h"
#include "net/testing/fakenic/fakenic.h"
#include "pc/comm_ports.h"
#include "stack_fixture.h"

namespace {

using net_test::Build;

// Loads each module into a stack session and drives it through its single entry point, as a caller
// would. LanGateway starts the stack, turns the capture on and looks the entry up; a null entry
// means one of those steps failed, so the tests assert it first. The settings are read at set-up,
// so set_platform has to come before the call it is meant for. SerialGateway loads HOSTCOM, reads
// what it writes from the far end of the port and closes the port after each test.
const char* const HOST_PARAMS = "02-00-5A-00-00-09,10.1.0.9,7777";

void set_platform(const char* key, const char* value) {
  WritePrivateProfileString("OpenView", key, value, "C:\\OV\\OVWIN.INI");
}

// The bytes run from 0xA0 and wrap: index 95 is 0xFF, index 96 is 0x00.
std::vector<BYTE> alert_record() {
  std::vector<BYTE> r(HOSTBRDG_ALERT_BYTES);
  for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<BYTE>(0xA0 + i);
  return r;
}

// Empties the log after copying it, so each comparison covers just the boxes since the previous
// call.
std::vector<std::string> shown() {
  auto b = net_test::boxes();
  win::msgbox_clear();
  return b;
}

using Entry = int16_t (*)(int16_t, BYTE*, WORD);

// The stack on the 3C503 card and a segment the test captures, with one LAN build loaded.
struct LanGateway {
  LanGateway(const char* module, const char* entry_name, const std::string& mac, Build build = Build::Card3c503)
      : stack(build, [&] {
          net_test::NicSetup nic;
          nic.mac = mac;
          return nic;
        }()) {
    // Returning early leaves entry null, which the tests report.
    if (!stack.s.started() || !stack.start()) return;
    // Switched on after the start, so frames the stack sent while starting are not counted as the
    // module's.
    stack.s.segment().set_capture(true);
    // As with LoadLibrary, a value below 32 is an error code and not a module handle.
    if (stack.s.load(module) >= 32) entry = stack.s.proc<Entry>(module, entry_name);
  }
  // Pumps first so that pending frames reach the segment, then takes the capture and clears it; a
  // second call returns only what was sent in between.
  std::vector<wire::Frame> sent() {
    stack.pump();
    std::vector<wire::Frame> out;
    for (const auto& c : stack.s.segment().captured()) out.push_back(c.frame);
    stack.s.segment().clear_capture();
    return out;
  }
  stack_test::Stack stack;
  Entry entry = nullptr;
};

TEST(LanGateway, TheFormFollowsTheBuildAndTheStationAddress) {
  struct Case {
    const char* module;
    const char* entry;
    const char* mac;
    size_t length;
    WORD ip_at;
  };
  // HOSTLAN stays with the Ethernet form even on a 02:00:b8 station; HOSTTKR uses the longer form
  // there and falls back to Ethernet on 02:00:4c.
  const Case cases[] = {
      {"HOSTLAN", "NETFUNC", "02:00:b8:00:00:01", 258, 14},
      {"HOSTTKR", "TKRFUNC", "02:00:b8:00:00:01", 264, 20},
      {"HOSTTKR", "TKRFUNC", "02:00:4c:00:00:01", 258, 14},
  };
  const auto record = alert_record();
  for (const auto& c : cases) {
    LanGateway g(c.module, c.entry, c.mac);
    ASSERT_NE(g.entry, nullptr) << c.module;
    set_platform("NetViewNetParams", HOST_PARAMS);
    // No set-up call comes before this: the first send does the set-up itself.
    ASSERT_EQ(g.entry(HOSTBRDG_SEND, const_cast<BYTE*>(record.data()), 0), 0) << c.module;
    const auto frames = g.sent();
    ASSERT_EQ(frames.size(), 1u) << c.module << " " << c.mac;
    const auto& f = frames[0];
    ASSERT_EQ(f.size(), c.length) << c.module << " " << c.mac;
    EXPECT_EQ(wire::format_mac({f[0], f[1], f[2], f[3], f[4], f[5]}), "02:00:5a:00:00:09");
    EXPECT_EQ(wire::format_mac({f[6], f[7], f[8], f[9], f[10], f[11]}), c.mac);
    // In the longer form the eight LLC/SNAP bytes follow the two addresses directly, with no
    // length field, so IP starts at 20 and not at 14.
    if (c.ip_at == 20) {
      EXPECT_EQ(std::vector<BYTE>(f.begin() + 12, f.begin() + 20),
                (std::vector<BYTE>{0xAA, 0xAA, 0x03, 0x00, 0x00, 0x00, 0x08, 0x00}));
    }
    // Offsets from the IP header: 12 is the source address, 16 the destination, 20 and 22 the UDP
    // ports, both taken from the setting's port.
    EXPECT_EQ(netbytes::be32(&f[c.ip_at + 12]), 0x0A010001u) << "from ip_address";
    EXPECT_EQ(netbytes::be32(&f[c.ip_at + 16]), 0x0A010009u);
    EXPECT_EQ(netbytes::be16(&f[c.ip_at + 20]), 7777);
    EXPECT_EQ(netbytes::be16(&f[c.ip_at + 22]), 7777);
    // 37 is 20 of IP, 8 of UDP and 9 of mark. In the Ethernet form the record fills bytes 51 to
    // 248, and the closing mark takes the last 9 of the 258.
    EXPECT_EQ(std::vector<BYTE>(f.begin() + c.ip_at + 37, f.begin() + c.ip_at + 37 + 198), record);
  }
}

TEST(LanGateway, BadSettingsShowTheBoxOnceAndEachCallTriesAgain) {
  LanGateway g("HOSTLAN", "NETFUNC", "02:00:4C:00:00:01");
  ASSERT_NE(g.entry, nullptr);
  auto record = alert_record();
  const std::string box = "NetView Gateway Error!|Error reading settings in the OVWIN.INI file.\n"
                          "Fix the 'NetViewNetParams' settings\nand restart QUORVEL\\Windows.";
  EXPECT_EQ(g.entry(HOSTBRDG_SEND, record.data(), 0), HOSTBRDG_FAILED) << "missing: the default \"junk\"";
  EXPECT_EQ(g.entry(HOSTBRDG_SETUP, nullptr, 0), HOSTBRDG_FAILED);
  // A different bad text, with five station groups: the third failure in a row still adds no box.
  set_platform("NetViewNetParams", "02-00-5A-00-00,10.1.0.9,7777");
  EXPECT_EQ(g.entry(HOSTBRDG_SEND, record.data(), 0), HOSTBRDG_FAILED);
  EXPECT_EQ(shown(), std::vector<std::string>{box});
  EXPECT_TRUE(g.sent().empty());

  // The good set-up in between is what lets the next failure show its box again.
  set_platform("NetViewNetParams", HOST_PARAMS);
  EXPECT_EQ(g.entry(HOSTBRDG_SEND, record.data(), 0), 0) << "the fixed setting is read at the next call";
  EXPECT_EQ(g.sent().size(), 1u);
  set_platform("NetViewNetParams", "junk");
  // A set-up call reads the setting anew even though the module was already set up.
  EXPECT_EQ(g.entry(HOSTBRDG_SETUP, nullptr, 0), HOSTBRDG_FAILED);
  EXPECT_EQ(shown(), std::vector<std::string>{box}) << "shown again after a set-up had succeeded";
}

TEST(LanGateway, OtherCodesSendNothingAndTheSetUpAlone) {
  LanGateway g("HOSTTKR", "TKRFUNC", "02:00:4C:00:00:01");
  ASSERT_NE(g.entry, nullptr);
  set_platform("NetViewNetParams", HOST_PARAMS);
  auto record = alert_record();
  // The record is passed along with these codes to show that only the send code puts it on the
  // wire.
  for (const int code : {int{HOSTBRDG_SETUP}, int{HOSTBRDG_CLOSE}, 0, 3, -1})
    EXPECT_EQ(g.entry(static_cast<int16_t>(code), record.data(), 0), 0) << code;
  EXPECT_TRUE(g.sent().empty());
  // The settings are good here, so the refusal comes from the null record.
  EXPECT_EQ(g.entry(HOSTBRDG_SEND, nullptr, 0), HOSTBRDG_FAILED) << "no record";
}

TEST(LanGateway, AFailedSendIsReported) {
  LanGateway g("HOSTLAN", "NETFUNC", "02:00:4C:00:00:01", Build::FakeNic);
  ASSERT_NE(g.entry, nullptr);
  set_platform("NetViewNetParams", HOST_PARAMS);
  auto record = alert_record();
  auto program = g.stack.p<decltype(&FAKENIC_PROGRAM)>("NICDRV", "FAKENIC_PROGRAM");
  // The fake driver refuses the send as busy until it is programmed back to 0; the same record
  // then goes out with no new set-up call.
  program(NIC_TRANSMITTER_BUSY, 1, 1);
  EXPECT_EQ(g.entry(HOSTBRDG_SEND, record.data(), 0), HOSTBRDG_FAILED);
  program(0, 1, 1);
  EXPECT_EQ(g.entry(HOSTBRDG_SEND, record.data(), 0), 0);
  EXPECT_EQ(g.stack.p<decltype(&FAKENIC_RECORD)>("NICDRV", "FAKENIC_RECORD")()->last_sent.size(), 258u);
}

// ---- The serial build ------------------------------------------------------------------------------

class SerialGateway : public ::testing::Test {
 protected:
  // A fatal failure here skips the test body, but TearDown still runs, which is why it checks
  // entry and reader before using them.
  void SetUp() override {
    ASSERT_TRUE(s.started());
    ASSERT_GE(s.load("HOSTCOM"), 32);
    entry = s.proc<Entry>("HOSTCOM", "ASYNCFUNC");
    ASSERT_NE(entry, nullptr);
  }
  void TearDown() override {
    if (entry) entry(HOSTBRDG_CLOSE, nullptr, 0);
    if (reader >= 0) ::close(reader);
  }
  // Opens the pseudo-terminal's other end of an open port.
  bool attach(int id) {
    // The path is empty while the port is closed, so this works only after a set-up. O_NONBLOCK
    // lets read_back poll against its deadline and not hang in read.
    const std::string path = pc::comm_device_path(id);
    reader = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    return reader >= 0;
  }
  // Returns fewer than n bytes when the time runs out, and can return more, since a read takes
  // whatever is waiting; surplus bytes read that way fail the comparison.
  std::string read_back(size_t n) {
    std::string got;
    // A generous bound for a loaded machine.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (got.size() < n && std::chrono::steady_clock::now() < end) {
      char buf[512];
      const ssize_t r = ::read(reader, buf, sizeof buf);
      if (r > 0) got.append(buf, static_cast<size_t>(r));
      else ::usleep(1000);
    }
    return got;
  }
  int16_t send(const std::string& text, WORD word) {
    return entry(HOSTBRDG_SEND, reinterpret_cast<BYTE*>(const_cast<char*>(text.data())), word);
  }

  net_test::StackSession s{Build::FakeNic};
  Entry entry = nullptr;
  int reader = -1;
};

TEST_F(SerialGateway, WritesTheFirstWordAnd255BytesOfTheBuffer) {
  ASSERT_EQ(entry(HOSTBRDG_SETUP, nullptr, 0), 0);
  ASSERT_TRUE(attach(0)) << "COM1, from the default setting";
  // Only the low byte of the word counts: 0x0305 & 0xFF is 5, so "ALERT" goes out and the rest of
  // the text does not.
  EXPECT_EQ(send("ALERT-RECORD", 0x0305), 0);
  EXPECT_EQ(read_back(5), "ALERT");
  DCB dcb{};
  // Device id 0 is COM1, the same id attach() was given.
  ASSERT_EQ(GetCommState(0, &dcb), 0);
  EXPECT_EQ(dcb.BaudRate, 9600);
  EXPECT_EQ(dcb.XonLim, 100);
  EXPECT_EQ(dcb.XoffLim, 100);
  EXPECT_EQ(dcb.XonChar, 17);
  EXPECT_EQ(dcb.XoffChar, 19);
  EXPECT_EQ(dcb.fOutX, 0u);
  EXPECT_EQ(dcb.fBinary, 1u);
  EXPECT_EQ(dcb.fOutxCtsFlow, 1u);
  EXPECT_EQ(entry(HOSTBRDG_CLOSE, nullptr, 0), 0);
  EXPECT_TRUE(pc::comm_device_path(0).empty()) << "closed";
  EXPECT_TRUE(shown().empty());
}

TEST_F(SerialGateway, AWriteErrorShowsItsBoxOnceUntilAWriteSucceeds) {
  ASSERT_EQ(entry(HOSTBRDG_SETUP, nullptr, 0), 0);
  // The fault is armed for two writes, which the next two sends use up; the third send then
  // succeeds.
  pc::comm_inject_failure(pc::CommFault::Write, 2, CE_TXFULL | CE_FRAME | 0x2000);
  EXPECT_EQ(send("x", 1), HOSTBRDG_FAILED);
  EXPECT_EQ(send("x", 1), HOSTBRDG_FAILED);
  // The lines follow the error bits from the lowest up, not the order they were combined in:
  // CE_FRAME, CE_TXFULL, then 0x2000.
  const std::string box = "COM1 Write Error!|Receive framing error\nTransmit queue full\nNetView Load String Failure";
  EXPECT_EQ(shown(), std::vector<std::string>{box});
  EXPECT_EQ(send("x", 1), 0);
  pc::comm_inject_failure(pc::CommFault::Write, 1, CE_TXFULL | CE_FRAME | 0x2000);
  EXPECT_EQ(send("x", 1), HOSTBRDG_FAILED);
  EXPECT_EQ(shown(), std::vector<std::string>{box}) << "again after a good write";
}

TEST_F(SerialGateway, APortThatFailedToOpenIsNotWrittenUntilASetUpOpensIt) {
  // Armed for one open only. The second send would succeed if it tried the port again, so its
  // IE_HARDWARE shows that the first result is kept; the explicit set-up does try again.
  pc::comm_inject_failure(pc::CommFault::Open, 1);
  EXPECT_EQ(send("x", 1), IE_HARDWARE);
  EXPECT_EQ(send("x", 1), IE_HARDWARE) << "the failure, without writing";
  EXPECT_TRUE(pc::comm_device_path(0).empty());
  EXPECT_EQ(shown(), std::vector<std::string>{"Async Comm Error!|Error Opening Comm Port!\nError Code:  -10\n"
                                              "Comm Settings: COM1:9600,n,8,1"});
  EXPECT_EQ(entry(HOSTBRDG_SETUP, nullptr, 0), 0);
  EXPECT_EQ(send("x", 1), 0);
}

TEST_F(SerialGateway, SettingsBoxes) {
  struct Case {
    const char* params;
    std::string state_failure;  // empty: the port opens
    int port;
    std::vector<std::string> boxes;
  };
  // Junk settings still count as success: the box names the default and COM1 opens with it. A
  // failed SetCommState is an error, and the port is closed again.
  const Case cases[] = {
      {"COM2:19200,e,7,1", "", 1, {}},
      {"junk", "", 0,
       {"Async Comm Error!|Error Building Async Comm DCB!\nSettings in OVWIN.INI: junk\n"
        "Defaulting to settings: COM1:9600,n,8,1"}},
      {"COM1:9600,n,8,1", "yes", 0, {"Async Comm Error|Error Setting CommState!\nComm Port: COM1"}},
  };
  for (const auto& c : cases) {
    set_platform("NetViewAsyncParams", c.params);
    if (!c.state_failure.empty()) pc::comm_inject_failure(pc::CommFault::SetState, 1);
    const int16_t result = entry(HOSTBRDG_SETUP, nullptr, 0);
    EXPECT_EQ(shown(), c.boxes) << c.params;
    if (c.state_failure.empty()) {
      EXPECT_EQ(result, 0) << c.params;
      EXPECT_FALSE(pc::comm_device_path(c.port).empty()) << c.params;
    } else {
      EXPECT_EQ(result, IE_DEFAULT) << c.params;
      EXPECT_TRUE(pc::comm_device_path(c.port).empty()) << c.params << ": the port is not left open";
      // The injected fault is already used up, so the error returned here is the one kept from the
      // set-up.
      EXPECT_EQ(send("x", 1), IE_DEFAULT) << c.params << ": nothing is written";
    }
    // Closes the port so that the next row's set-up opens one afresh with its own settings.
    entry(HOSTBRDG_CLOSE, nullptr, 0);
  }
}

}  // namespace
