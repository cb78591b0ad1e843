// HOSTBRDG against Linux: the serial build's record through a pseudo-terminal pair socat makes, read on
// the far end, with an injected write error boxed once until a write succeeds; and, over a TAP device
// moved into a network namespace the test makes (root only), the LAN build's Ethernet datagram taken
// by a socat UDP socket and the token-ring build's LLC/SNAP form captured raw by scapy, both NICDRV
// builds.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <win16/comm.h>

#include "hostbrdg.h"
#include "pc/comm_ports.h"
#include "peer_namespace.h"
#include "stack_fixture.h"

namespace {

using net_test::Build;
using Entry = int16_t (*)(int16_t, BYTE*, WORD);

// Sends records from the modules to real Linux programs and compares what arrives. The serial test
// forks socat, points COM1 at one end of its pair, and gathers results before asserting, so that
// socat is stopped on failure too. The LAN tests run once for each NICDRV build: LanPeer::start
// brings the stack up on a TAP device, moves that device into the namespace and writes the host
// setting, then send_until_taken repeats the send while a peer command listens. Expected bytes are
// put together here by hand.
std::vector<BYTE> alert_record() {
  std::vector<BYTE> r(HOSTBRDG_ALERT_BYTES);
  // Multiplying by the odd 7 keeps the 198 byte values distinct after truncation, so a lost or
  // moved byte shows.
  for (size_t i = 0; i < r.size(); ++i) r[i] = static_cast<BYTE>(i * 7 + 1);
  return r;
}

// What the UDP payload carries: 9 bytes of mark, the 198-byte record and the mark again, 216 in
// all.
std::vector<BYTE> marked(const std::vector<BYTE>& record) {
  const BYTE mark[9] = {'H', 'O', 'S', 'T', 'B', 'R', 'D', 'G', 0};
  std::vector<BYTE> out(mark, mark + 9);
  out.insert(out.end(), record.begin(), record.end());
  out.insert(out.end(), mark, mark + 9);
  return out;
}

// Polls for about ten seconds, 1000 rounds of 10 ms; with bytes left at 0 it is enough that the
// file exists. stat follows links, so a link whose target is absent does not count.
bool wait_for_file(const std::string& path, size_t bytes = 0) {
  for (int i = 0; i < 1000; ++i) {
    struct stat st{};
    if (::stat(path.c_str(), &st) == 0 && static_cast<size_t>(st.st_size) >= bytes) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// ---- The serial build over a socat pseudo-terminal pair -------------------------------------------

TEST(HostComPeer, TheRecordCrossesASocatPtyPairAndAWriteErrorIsBoxedOnceUntilAWriteSucceeds) {
  if (!net_test::have("socat")) GTEST_SKIP() << "needs socat (scripts/setup.sh installs it)";
  net_test::StackSession s(Build::FakeNic);
  ASSERT_TRUE(s.started());
  const std::string near = s.host("com1"), far = s.host("far");
  const pid_t socat = ::fork();
  // The child does nothing but exec; if that fails, _exit leaves without running the test
  // program's exit handlers a second time.
  if (socat == 0) {
    ::execlp("socat", "socat", ("pty,raw,echo=0,link=" + near).c_str(), ("pty,raw,echo=0,link=" + far).c_str(),
             nullptr);
    ::_exit(127);
  }
  // Has to stop here when fork fails: a pid of -1 passed to the kill below would address every
  // process this one may signal.
  ASSERT_GT(socat, 0);
  // A failure from here on is only noted, not asserted, until socat has been stopped and reaped.
  const bool up = wait_for_file(near) && wait_for_file(far);
  const int reader = up ? ::open(far.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK) : -1;
  auto read_back = [&](size_t n) {
    std::string got;
    // socat carries the bytes in its own time: a generous bound for a loaded machine.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (got.size() < n && std::chrono::steady_clock::now() < end) {
      char buf[512];
      const ssize_t r = ::read(reader, buf, sizeof buf);
      if (r > 0) got.append(buf, static_cast<size_t>(r));
      else std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::vector<BYTE>(got.begin(), got.end());
  };
  // Added before the set-up below, which opens COM1 and has to find the near end of the pair
  // there.
  if (up) net_test::write_host_file(s.host("machine.ini"), net_test::read_host_file(s.host("machine.ini")) +
                                                            "[comm]\nCOM1=" + near + "\n");
  Entry async = s.load("HOSTCOM") >= 32 ? s.proc<Entry>("HOSTCOM", "ASYNCFUNC") : nullptr;
  // The order matters: the set-up runs only once the pair, the reader and the entry are there.
  const bool ready = up && reader >= 0 && async && async(HOSTBRDG_SETUP, nullptr, 0) == 0;
  std::vector<std::vector<BYTE>> received;
  std::vector<int16_t> results;
  std::vector<std::string> boxes;
  if (ready) {
    auto record = alert_record();
    results.push_back(async(HOSTBRDG_SEND, record.data(), HOSTBRDG_ALERT_BYTES));
    received.push_back(read_back(HOSTBRDG_ALERT_BYTES));
    // Two armed failures meet the next two sends, which should leave a single box.
    pc::comm_inject_failure(pc::CommFault::Write, 2, CE_TXFULL);
    results.push_back(async(HOSTBRDG_SEND, record.data(), HOSTBRDG_ALERT_BYTES));
    results.push_back(async(HOSTBRDG_SEND, record.data(), HOSTBRDG_ALERT_BYTES));
    boxes.push_back(net_test::boxes().empty() ? "" : net_test::boxes().back());
    // Kept to compare with the count after the later failure; "1->2" means one box for the pair of
    // failures and one more after the good write.
    const size_t after_errors = win::msgbox_records().size();
    // A changed first byte tells this record from leftovers of the first one.
    record[0] = 0xEE;
    results.push_back(async(HOSTBRDG_SEND, record.data(), HOSTBRDG_ALERT_BYTES));
    received.push_back(read_back(HOSTBRDG_ALERT_BYTES));
    pc::comm_inject_failure(pc::CommFault::Write, 1, CE_TXFULL);
    results.push_back(async(HOSTBRDG_SEND, record.data(), HOSTBRDG_ALERT_BYTES));
    boxes.push_back(std::to_string(after_errors) + "->" + std::to_string(win::msgbox_records().size()));
    async(HOSTBRDG_CLOSE, nullptr, 0);
  }
  if (reader >= 0) ::close(reader);
  ::kill(socat, SIGTERM);
  ::waitpid(socat, nullptr, 0);
  // Asserted before received and boxes are indexed, since they stay empty when the set-up did not
  // succeed.
  ASSERT_TRUE(up) << "socat made its pair";
  ASSERT_TRUE(ready) << (net_test::boxes().empty() ? "" : net_test::boxes().back());
  EXPECT_EQ(results, (std::vector<int16_t>{0, HOSTBRDG_FAILED, HOSTBRDG_FAILED, 0, HOSTBRDG_FAILED}));
  auto record = alert_record();
  EXPECT_EQ(received[0], record);
  record[0] = 0xEE;
  EXPECT_EQ(received[1], record) << "the write after the errors arrives whole";
  EXPECT_EQ(boxes[0], "COM1 Write Error!|Transmit queue full");
  EXPECT_EQ(win::msgbox_records().size(), 2u) << "one box for the two failures, one after the good write";
  EXPECT_EQ(boxes[1], "1->2");
}

// ---- The LAN builds over TAP in a namespace --------------------------------------------------------

std::string skip_reason() {
  // An empty result means the test can run. The cheap checks come first; the last one starts
  // Python to see whether scapy imports.
  if (::geteuid() != 0) return "needs root: the test makes network namespaces and TAP devices";
  for (const char* p : {"ip", "socat", "/usr/bin/python3"})
    if (!net_test::have(p)) return std::string("needs ") + p + " (scripts/setup.sh installs it)";
  if (!net_test::run("/usr/bin/python3 -c 'import scapy.all'")) return "needs python3-scapy (scripts/setup.sh)";
  return {};
}

class LanPeer : public ::testing::TestWithParam<Build> {
 protected:
  // The stack on a TAP device in the namespace, the suite's station address `mac`, one LAN build.
  bool start(const char* module, const char* entry_name, const std::string& mac) {
    net_test::NicSetup nic;
    nic.wire = "tap:" + device;
    nic.mac = mac;
    stack = std::make_unique<stack_test::Stack>(GetParam(), nic, "10.80.0.2");
    // The stack starts before the device is moved; the address given to the namespace end is the
    // one the setting below names as host.
    if (!stack->s.started() || !stack->start() || !ns.adopt(device, "10.80.0.1/24")) return false;
    // Written after the move and before the first send, whose set-up reads it. The host station is
    // the TAP device's own address, so Linux accepts the frame as its own.
    WritePrivateProfileString("OpenView", "NetViewNetParams", (ns.mac_of(device) + ",10.80.0.1,7777").c_str(),
                              "C:\\OV\\OVWIN.INI");
    entry = stack->s.load(module) >= 32 ? stack->s.proc<Entry>(module, entry_name) : nullptr;
    return entry != nullptr;
  }
  // Sends the record until the peer's output file is filled (the peer may not listen yet).
  std::string send_until_taken(const std::string& peer_command, const std::string& out, std::vector<BYTE> record) {
    // Stays -1 while the peer command runs; atomic because the thread writes it while the loop
    // reads it.
    std::atomic<int> status{-1};
    std::thread peer([&] { status = std::system((ns.exec(peer_command) + " >/dev/null 2>&1").c_str()); });
    // The peer commands carry a 20-second limit of their own, so the join below does not wait much
    // beyond this.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (status == -1 && std::chrono::steady_clock::now() < end) {
      EXPECT_EQ(entry(HOSTBRDG_SEND, record.data(), 0), 0);
      // Leaves about 100 ms between sends, 20 rounds of 5 ms, but ends early once the peer has
      // finished.
      for (int i = 0; i < 20 && status == -1; ++i) {
        stack->advance(5);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    }
    // Joined before the file is read, so the peer has finished writing it.
    peer.join();
    return net_test::read_host_file(out);
  }

  // Declared before the stack and so destroyed after it: the stack goes down while the namespace
  // still exists.
  net_test::PeerNamespace ns{"hostbrdgpeer"};
  std::string device = net_test::tap_name("htap");
  std::unique_ptr<stack_test::Stack> stack;
  Entry entry = nullptr;
};

TEST_P(LanPeer, TheEthernetDatagramReachesAUdpSocket) {
  if (const std::string why = skip_reason(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_TRUE(ns.made());
  ASSERT_TRUE(start("HOSTLAN", "NETFUNC", "02:00:4C:00:00:01"));
  const std::string out = stack->s.host("udp.bin");
  // UDP4-RECVFROM takes one datagram and ends, and the socket delivers the payload alone, so the
  // result is compared with the marked record and no headers.
  const std::string got = send_until_taken(
      "timeout 20 socat -u UDP4-RECVFROM:7777,bind=10.80.0.1 OPEN:" + out + ",creat,trunc", out, alert_record());
  EXPECT_EQ(std::vector<BYTE>(got.begin(), got.end()), marked(alert_record()));
}

TEST_P(LanPeer, TheTokenRingFormIsCapturedByteForByte) {
  if (const std::string why = skip_reason(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_TRUE(ns.made());
  // The 02:00:B8 station makes HOSTTKR choose the LLC/SNAP form; the filter below picks out frames
  // by the same six source bytes.
  ASSERT_TRUE(start("HOSTTKR", "TKRFUNC", "02:00:B8:00:00:01"));
  const std::string out = stack->s.host("raw.bin");
  const std::string capture =
      "/usr/bin/python3 -c \"import sys; from scapy.all import sniff; "
      "p = sniff(iface=sys.argv[1], count=1, timeout=20, "
      "lfilter=lambda p: bytes(p)[6:12] == bytes.fromhex('0200B8000001')); "
      "open(sys.argv[2], 'wb').write(bytes(p[0])) if p else sys.exit(1)\" " +
      device + " " + out;
  const std::string got = send_until_taken(capture, out, alert_record());

  const auto linux_mac = wire::parse_mac(ns.mac_of(device));
  ASSERT_TRUE(linux_mac);
  std::vector<BYTE> expected(linux_mac->begin(), linux_mac->end());
  for (BYTE b : {0x02, 0x00, 0xB8, 0x00, 0x00, 0x01, 0xAA, 0xAA, 0x03, 0x00, 0x00, 0x00, 0x08, 0x00})
    expected.push_back(b);
  // The checksum bytes 10 and 11 start as zero, because the sum is taken over the header with that
  // field clear and stored there afterwards.
  std::vector<BYTE> ip = {0x45, 0, 0x00, 0xF4, 0, 0, 0x40, 0, 30, 17, 0, 0, 10, 80, 0, 2, 10, 80, 0, 1};
  netbytes::put_be16(&ip[10], netbytes::internet_checksum(ip));
  expected.insert(expected.end(), ip.begin(), ip.end());
  for (BYTE b : {0x1E, 0x61, 0x1E, 0x61, 0x00, 0xE0, 0x00, 0x00}) expected.push_back(b);  // 7777, 7777, 224, 0
  const auto body = marked(alert_record());
  expected.insert(expected.end(), body.begin(), body.end());
  // 12 of addresses, 8 of LLC/SNAP, 20 of IP, 8 of UDP and 216 of marked record make 264.
  ASSERT_EQ(expected.size(), 264u);
  EXPECT_EQ(std::vector<BYTE>(got.begin(), got.end()), expected);
}

INSTANTIATE_TEST_SUITE_P(Linux, LanPeer, ::testing::Values(Build::Card3c503, Build::PacketDriver),
                         net_test::build_label);

}  // namespace
