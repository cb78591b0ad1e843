// The TFTP and BootP servers against Debian's clients over a TAP device in a network namespace the test
// makes, with both NICDRV builds: tftp-hpa's tftp and atftp fetch a registered file and files of the
// image directory byte for byte and are refused a file outside; datagrams crafted with scapy check a
// stray ACK, the retransmissions to a silent client on the hand-driven clock, and BootP through a
// relay, short requests, unknown stations and long boot files; bootpc gets its address and boot
// file. Needs root; traffic goes nowhere else.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "imgfeed.h"
#include "layer.h"
#include "peer_fixture.h"
#include "stack_fixture.h"

namespace {

using namespace stack_test;
using namespace peer_test;

const char* const LINUX_MAC = "02:00:00:00:00:20";
const char* const SCRIPT = NETCORE_TESTS_DIR "/fileserve_peer.py";
// Debian's interpreter, which python3-scapy installs for.
#define PYTHON "/usr/bin/python3"

std::string skip_reason() {
  if (::geteuid() != 0) return "needs root: the test makes network namespaces and TAP devices";
  for (const char* p : {"ip", "tftp", "atftp", "bootpc", PYTHON})
    if (!have(p)) return std::string("needs ") + p + " (scripts/setup.sh installs it)";
  if (!run("/usr/bin/python3 -c 'import scapy.layers.tftp'")) return "needs python3-scapy (scripts/setup.sh installs it)";
  return {};
}

std::string pattern(size_t n) {
  std::string s(n, 0);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31) ^ (i >> 9));
  return s;
}

class FilePeer : public ::testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    if (const std::string why = skip_reason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(ns.made());
    net_test::NicSetup nic;
    nic.wire = "tap:" + device;
    stack = std::make_unique<Stack>(GetParam(), nic, SUITE);
    ASSERT_TRUE(stack->s.started());
    // The namespace's side is the BootP client 10.77.1.20 (key "hub"); 10.77.1.30 has a long boot file.
    net_test::write_host_file(stack->s.host("c/ov/data/route.tbl"),
                              std::string("10.77.1.20 ") + "02-00-00-00-00-20 hub\n10.77.1.30 02-00-00-00-00-30 long\n");
    WritePrivateProfileString("bootp", "hub", "/fw/hub.bin", "QRX.INI");
    WritePrivateProfileString("bootp", "long", ("C:\\" + std::string(197, 'L')).c_str(), "QRX.INI");
    WriteProfileString("OpenView", "TFTPDownload", "C:\\IMAGES");
    std::filesystem::create_directories(stack->s.host("c/fw"));
    std::filesystem::create_directories(stack->s.host("c/images"));
    ASSERT_TRUE(stack->start()) << (net_test::boxes().empty() ? "" : net_test::boxes().back());
    ASSERT_TRUE(ns.adopt(device, LINUX_MAC));
    ASSERT_EQ(stack->init_echo_callback_at(SUITE), 0);
    ASSERT_GE(stack->s.load("IMGFEED"), 32);
  }
  // A download window registered for the device at ip that offers it the file path.
  void enrol(const char* path, const BYTE (&device_ip)[4] = {10, 77, 0, 1}) {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "DownloadStandIn";
    RegisterClass(&wc);
    HWND w = CreateWindow("DownloadStandIn", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
    DWORD ip;
    std::memcpy(&ip, device_ip, 4);
    ASSERT_EQ(stack->p<decltype(&FLSRV_REGISTER_CALLBACK)>("IMGFEED", "FLSRV_REGISTER_CALLBACK")(w, ip), 0);
    ASSERT_EQ(stack->p<decltype(&FLSRV_OFFER_FILE)>("IMGFEED", "FLSRV_OFFER_FILE")(w, path), 0);
  }
  // The suite learns the namespace's station by ARP, as it does when a read request comes from an
  // address it does not know yet (the requester's next try is then served).
  void learn_linux_station() {
    const DWORD ip = 0x0A4D0001;
    BYTE mac[6];
    auto known = [&] { return stack->p<decltype(&GET_GATE_ADDRESS)>("IPPATHS", "GET_GATE_ADDRESS")(ip, mac) == 1; };
    stack->p<decltype(&_NETCORE_ARP_SEND_REQUEST)>("NETCORE", "_NETCORE_ARP_SEND_REQUEST")(ip);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!known() && std::chrono::steady_clock::now() < end) {
      stack->pump();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(known());
  }
  std::string host(const std::string& rel) { return stack->s.host(rel); }
  void file(const char* rel, const std::string& bytes) { net_test::write_host_file(host(rel), bytes); }
  std::string read(const std::string& path) {
    return std::filesystem::exists(path) ? net_test::read_host_file(path) : std::string("(no file)");
  }

  // Runs a command in the namespace while the stack runs on a clock that follows real time; its
  // output (standard output and error) or, when it did not end in time, what it wrote so far.
  // tick, when given, drives the stack instead.
  std::string while_running(const std::string& command, int seconds = 30, const std::function<void()>& tick = {}) {
    const std::string out = host("command.out");
    std::atomic<bool> done{false};
    std::thread child([&] {
      std::system((ns.exec(command) + " >" + out + " 2>&1").c_str());
      done = true;
    });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done && std::chrono::steady_clock::now() < end) {
      if (tick)
        tick();
      else
        stack->advance(5);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    child.join();
    return read(out);
  }
  std::string script(const std::string& args, int seconds = 30, const std::function<void()>& tick = {}) {
    return while_running(std::string(PYTHON " ") + SCRIPT + " " + args, seconds, tick);
  }

  Namespace ns;
  std::string device = device_name();
  std::unique_ptr<Stack> stack;
};

TEST_P(FilePeer, TftpHpaAndAtftpFetchTheRegisteredFileAndTheImageDirectoryByteForByte) {
  enrol("/fw/reg.bin");
  struct Case {
    const char* rel;
    const char* remote;
    size_t size;
  };
  const Case cases[] = {
      {"c/fw/reg.bin", "/fw/reg.bin", 70000},             // a registered download, by its path
      {"c/images/image.bin", "image.bin", 3 * 512},       // the image directory, an exact multiple of 512
      {"c/images/small.bin", "\\\\images\\\\small.bin", 100},
  };
  for (const Case& c : cases) {
    const std::string bytes = pattern(c.size);
    file(c.rel, bytes);
    const std::string hpa = host("hpa.out"), at = host("atftp.out");
    std::filesystem::remove(hpa);
    std::filesystem::remove(at);
    const std::string said_hpa =
        while_running(std::string("tftp -m binary ") + SUITE + " -c get " + c.remote + " " + hpa);
    EXPECT_EQ(read(hpa), bytes) << "tftp-hpa, " << c.remote << ": " << said_hpa;
    const std::string said_at = while_running(std::string("atftp -g -r ") + c.remote + " -l " + at + " " + SUITE);
    EXPECT_EQ(read(at), bytes) << "atftp, " << c.remote << ": " << said_at;
  }
}

TEST_P(FilePeer, AFileOutsideIsRefusedWithError2) {
  for (const char* remote : {"/ov/ovwin.ini", "/windows/qrx.ini", "..\\\\ov\\\\ovwin.ini"}) {
    const std::string hpa = host("hpa.out");
    std::filesystem::remove(hpa);
    const std::string said = while_running(std::string("tftp -m binary ") + SUITE + " -c get " + remote + " " + hpa);
    EXPECT_NE(said.find("Error code 2"), std::string::npos) << remote << ": " << said;
    const std::string got = read(hpa);
    EXPECT_EQ(got.find("ip_address"), std::string::npos) << remote;
    EXPECT_EQ(got.find("[tftp]"), std::string::npos) << remote;
    const std::string said_at = while_running(std::string("atftp -g -r ") + remote + " -l " + hpa + " " + SUITE);
    EXPECT_EQ(read(hpa).find("ip_address"), std::string::npos) << "atftp " << remote << ": " << said_at;
  }
}

// While a download window is registered for an address and offers a file: atftp, the genuine device
// (whose station the suite learns from its first try), fetches that file and nothing else; a station
// faking the address with another station address gets ERROR 2, and one faking an address the suite
// has not learnt gets nothing; for both the suite asks for the address by ARP.
TEST_P(FilePeer, ARegistrationServesOnlyItsFileAndOnlyToTheStationTheStackKnows) {
  const BYTE absent[4] = {10, 77, 0, 9};
  enrol("/fw/reg.bin");
  enrol("/fw/reg.bin", absent);
  const std::string bytes = pattern(3000);
  file("c/fw/reg.bin", bytes);
  file("c/fw/other.bin", "other");
  const std::string at = host("atftp.out");
  std::string said = while_running(std::string("atftp -g -r /fw/reg.bin -l ") + at + " " + SUITE);
  EXPECT_EQ(read(at), bytes) << said;
  // tftp-hpa from the same station: it names the error code.
  for (const char* remote : {"/fw/other.bin", "/ov/ovwin.ini", "/windows/qrx.ini", "/ov/data/route.tbl"}) {
    std::filesystem::remove(at);
    said = while_running(std::string("tftp -m binary ") + SUITE + " -c get " + remote + " " + at);
    EXPECT_NE(said.find("Error code 2"), std::string::npos) << remote << ": " << said;
    EXPECT_EQ(read(at).find("ip_address"), std::string::npos) << remote;
    EXPECT_NE(read(at), "other") << remote;
  }

  struct Case {
    const char* what;
    const char* mac;
    const char* ip;
    const char* expected;
  };
  const Case cases[] = {
      {"another station with the registered address", "02:00:00:00:00:66", LINUX_IP, "arp error 2"},
      {"an address the suite has not learnt", "02:00:00:00:00:66", "10.77.0.9", "arp"},
  };
  for (const Case& c : cases) {
    said = script(std::string("fake ") + device + " " + SUITE + " " + c.mac + " " + c.ip + " /fw/reg.bin");
    EXPECT_EQ(said, std::string(c.expected) + "\n") << c.what;
  }
}

TEST_P(FilePeer, AStrayAckFromAnotherPortDoesNotStopTheTransfer) {
  enrol("/fw/big.bin");
  learn_linux_station();
  file("c/fw/big.bin", pattern(5000));
  EXPECT_EQ(script(std::string("stray ") + SUITE + " /fw/big.bin"), "ok\n");
}

TEST_P(FilePeer, ASilentClientGetsBlock1SixTimesThenError0) {
  enrol("/fw/big.bin");
  learn_linux_station();
  file("c/fw/big.bin", pattern(5000));
  const std::string log = host("silent.log");
  auto lines = [&] {
    std::ifstream in(log);
    std::vector<std::string> v;
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  };
  // The clock moves on by one interval each time the client has logged what came: nothing is then in
  // flight.
  size_t seen = 0;
  const std::string said = script(std::string("silent ") + SUITE + " /fw/big.bin " + log, 120, [&] {
    stack->pump();
    const size_t n = lines().size();
    if (n > seen && n < 7) {
      seen = n;
      stack->advance(3000);
    }
  });
  const auto got = lines();
  ASSERT_EQ(got.size(), 7u) << said;
  const std::string port = got[0].substr(got[0].rfind(' '));
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(got[i], "3 1" + port) << i;
  EXPECT_EQ(got[6], "5 0" + port);
}

TEST_P(FilePeer, BootpcGetsItsAddressAndBootFile) {
  // bootpc broadcasts by the routing table: the limited broadcast goes out on the TAP device.
  ASSERT_TRUE(run(ns.exec("ip route add 255.255.255.255/32 dev " + device)));
  const std::string said =
      while_running("bootpc --dev " + device + " --hwaddr " + LINUX_MAC + " --timeoutwait 20 --returniffail");
  EXPECT_NE(said.find("IPADDR='10.77.1.20'"), std::string::npos) << said;
  EXPECT_NE(said.find("BOOTFILE='/fw/hub.bin'"), std::string::npos) << said;
  stack->advance(netcore::COUNTER_FLUSH_MS);  // bootpc has its answer: nothing is in flight
  EXPECT_EQ(GetPrivateProfileInt("BootP_Statistics", "Direct_Replies", 0, "QRX.INI"), 1u);

  // With the address it was given, the device fetches its boot file, and only that.
  const std::string bytes = pattern(1200);
  file("c/fw/hub.bin", bytes);
  ASSERT_TRUE(run(ns.exec("ip addr flush dev " + device)));
  ASSERT_TRUE(run(ns.exec("ip addr add 10.77.1.20/16 dev " + device)));
  const std::string got = host("boot.out");
  const std::string said_tftp = while_running(std::string("tftp -m binary ") + SUITE + " -c get /fw/hub.bin " + got);
  EXPECT_EQ(read(got), bytes) << said_tftp;
  const std::string refused = while_running(std::string("tftp -m binary ") + SUITE + " -c get /ov/ovwin.ini " + got);
  EXPECT_NE(refused.find("Error code 2"), std::string::npos) << refused;
}

TEST_P(FilePeer, CraftedBootpRequests) {
  struct Case {
    const char* what;
    std::string args;
    std::string expected;  // a part of the answer
  };
  const std::string dev = device + " " + SUITE + " ";
  const Case cases[] = {
      {"direct", dev + "02:00:00:00:00:20", "op=2 from=10.77.0.2:67 yiaddr=10.77.1.20 siaddr=10.77.0.2 sname0=0"},
      {"relay", dev + "02:00:00:00:00:20 --relay " + LINUX_IP, "op=2 from=10.77.0.2:67 yiaddr=10.77.1.20"},
      {"long boot file", dev + "02:00:00:00:00:30", "filelen=127 fileend=0 file=C:\\" + std::string(124, 'L')},
      {"299 bytes", dev + "02:00:00:00:00:20 --size 299 --wait 3", "none"},
      {"unknown station", dev + "02:00:00:00:00:99 --wait 3", "none"},
  };
  for (const Case& c : cases) {
    const std::string said = script("bootp " + c.args);
    EXPECT_NE(said.find(c.expected), std::string::npos) << c.what << ": " << said;
  }
  stack->advance(netcore::COUNTER_FLUSH_MS);
  EXPECT_EQ(GetPrivateProfileInt("BootP_Statistics", "Gateway_Replies", 0, "QRX.INI"), 1u);
  EXPECT_EQ(GetPrivateProfileInt("BootP_Statistics", "Direct_Replies", 0, "QRX.INI"), 2u);
}

INSTANTIATE_TEST_SUITE_P(Linux, FilePeer, ::testing::Values(Build::Card3c503, Build::PacketDriver), net_test::build_label);

}  // namespace
