// The stack against the Linux kernel and Debian's programs, over a TAP device moved into a network
// namespace each test makes (and removes), with both NICDRV builds: Linux ping and arping answered,
// the suite's echo answered and timed out, UDP to and from a socat socket, ARP entries learnt, and the
// APPHOST stand-in run by the launcher answering ping. Needs root; traffic goes nowhere else.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "peer_watch.h"
#include "peer_fixture.h"
#include "stack_fixture.h"

namespace {

using namespace stack_test;
using namespace peer_test;

const wire::Ipv4 LINUX_IP4 = {10, 77, 0, 1};

std::string skip_reason() {
  if (::geteuid() != 0) return "needs root: the test makes network namespaces and TAP devices";
  for (const char* p : {"ip", "ping", "arping", "socat"})
    if (!have(p)) return std::string("needs ") + p + " (scripts/setup.sh installs it)";
  return {};
}

class Peer : public ::testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    if (const std::string why = skip_reason(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(ns.made());
    net_test::NicSetup nic;
    nic.wire = "tap:" + device;
    stack = std::make_unique<Stack>(GetParam(), nic, SUITE);
    ASSERT_TRUE(stack->s.started());
    ASSERT_TRUE(stack->start()) << (net_test::boxes().empty() ? "" : net_test::boxes().back());
    ASSERT_TRUE(watch.attach());
    ASSERT_TRUE(ns.adopt(device));
    ASSERT_EQ(stack->init_echo_callback_at(SUITE), 0);
  }
  // Runs a command in the namespace while the stack runs; its exit status.
  int while_running(const std::string& command, int seconds = 120) {
    std::atomic<int> status{-1};
    std::thread child([&] { status = std::system((ns.exec(command) + " >/dev/null 2>&1").c_str()); });
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (status == -1 && std::chrono::steady_clock::now() < end) step();
    child.join();
    return status;
  }
  // The clock moves only while nothing is in flight to Linux.
  void step() {
    watch.settle();
    stack->advance(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  template <typename Done>
  bool run_until(Done done, int ms = 5000) {
    for (int t = 0; t < ms && !done(); t += 10) step();
    return done();
  }
  bool learnt(std::array<BYTE, 6>* mac) {
    return stack->p<decltype(&GET_GATE_ADDRESS)>("IPPATHS", "GET_GATE_ADDRESS")(netbytes::be32(LINUX_IP4.data()),
                                                                               mac->data()) == 1;
  }

  Namespace ns;
  std::string device = device_name();
  std::unique_ptr<Stack> stack;
  net_test::PeerWatch watch;
};

TEST_P(Peer, LinuxPingOfTheSuiteIsAnswered) {
  EXPECT_EQ(while_running(std::string("ping -c 3 -i 0.2 -W 30 ") + SUITE), 0);
}

// Linux ping with -c and -w ends with status 0 only when every echo was answered. Ten echoes of the
// largest frame all leave before the first answer: the receive arena holds exactly ten. A flood of
// small echoes with sixteen preloaded stays far below it even when slow answers let ping add more.
TEST_P(Peer, LinuxBurstsUpToTheArenasCapacityAndAFloodAreAnsweredWhole) {
  auto lost = stack->p<decltype(&_GETPACKETSLOST)>("FRAMEBUF", "_GETPACKETSLOST");
  ASSERT_EQ(while_running(std::string("ping -c 1 -W 30 ") + SUITE), 0);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(while_running(std::string("ping -q -s 1472 -l 10 -c 10 -w 120 ") + SUITE), 0) << "burst " << i;
  EXPECT_EQ(while_running(std::string("ping -q -f -l 16 -c 2000 -w 120 ") + SUITE), 0);
  EXPECT_EQ(lost(), 0);
}

TEST_P(Peer, LinuxArpingOfTheSuiteIsAnswered) {
  EXPECT_EQ(while_running("arping -c 2 -w 60 -i " + device + " " + SUITE), 0);
}

TEST_P(Peer, TheSuitesEchoToLinuxIsAnsweredAndToASilentAddressTimesOut) {
  BYTE address[10] = {};
  std::memcpy(address + 6, LINUX_IP4.data(), 4);
  auto echo = stack->p<decltype(&_NETCORE_ICMP_ECHO_REQ)>("NETCORE", "_NETCORE_ICMP_ECHO_REQ");
  ASSERT_EQ(echo(address, 255, 1000, 1), 0);
  ASSERT_TRUE(run_until([] { return !g_echoes.empty(); }));
  EXPECT_EQ(g_echoes[0].status, NETCORE_ECHO_REPLY);
  std::array<BYTE, 6> mac{};
  EXPECT_TRUE(learnt(&mac)) << "the Linux host's ARP reply was learnt";

  g_echoes.clear();
  BYTE silent[10] = {0, 0, 0, 0, 0, 0, 10, 77, 0, 99};
  ASSERT_EQ(echo(silent, 255, 1000, 2), 0);
  ASSERT_TRUE(run_until([] { return !g_echoes.empty(); }));
  EXPECT_EQ(g_echoes[0].status, NETCORE_ECHO_NO_REPLY);
}

std::vector<std::string> g_answers;
int on_answer(WORD, const BYTE*, WORD, const BYTE* data, WORD length) {
  g_answers.emplace_back(reinterpret_cast<const char*>(data), length);
  return 0;
}

TEST_P(Peer, UdpToALinuxSocketAndItsAnswer) {
  g_answers.clear();
  ASSERT_EQ(stack->p<decltype(&_NETCORE_ARP_SEND_REQUEST)>("NETCORE", "_NETCORE_ARP_SEND_REQUEST")(
                netbytes::be32(LINUX_IP4.data())),
            0);
  std::array<BYTE, 6> mac{};
  ASSERT_TRUE(run_until([&] { return learnt(&mac); })) << "ARP entry learnt";
  ASSERT_EQ(stack->p<decltype(&_NETCORE_UDP_BIND)>("NETCORE", "_NETCORE_UDP_BIND")(5000, on_answer), 0);
  std::atomic<int> status{-1};
  std::thread socat([&] {
    status = std::system((ns.exec("timeout 10 socat -T 5 UDP4-RECVFROM:7777 SYSTEM:'tr a-z A-Z'") + " >/dev/null 2>&1").c_str());
  });
  BYTE to[10];
  std::memcpy(to, mac.data(), 6);
  std::memcpy(to + 6, LINUX_IP4.data(), 4);
  const char text[] = "hello from the suite";
  auto send = stack->p<decltype(&_NETCORE_UDP_SEND)>("NETCORE", "_NETCORE_UDP_SEND");
  // socat may not listen yet: send again until the answer comes.
  for (int i = 0; i < 50 && g_answers.empty(); ++i) {
    ASSERT_EQ(send(to, 7777, 5000, reinterpret_cast<const BYTE*>(text), sizeof text - 1), 0);
    run_until([] { return !g_answers.empty(); }, 100);
  }
  socat.join();
  ASSERT_FALSE(g_answers.empty());
  EXPECT_EQ(g_answers[0], "HELLO FROM THE SUITE");
}

INSTANTIATE_TEST_SUITE_P(Linux, Peer, ::testing::Values(Build::Card3c503, Build::PacketDriver), net_test::build_label);

// ---- The host as `bin/win --root DIR APPHOST` ------------------------------------------------------

TEST(PeerHost, TheLauncherRunsTheHostAndLinuxPingsIt) {
  if (const std::string why = skip_reason(); !why.empty()) GTEST_SKIP() << why;
  for (Build build : {Build::Card3c503, Build::PacketDriver}) {
    Namespace ns;
    ASSERT_TRUE(ns.made());
    net_test::TempDir root;
    ASSERT_TRUE(win::session_root_init(root.path()));
    const std::string device = device_name();
    net_test::write_host_file(root.path() + "/machine.ini",
                              std::string("[nic]\nkind=") + net_test::build_name(build) +
                                  "\nmac=02:00:4C:00:00:01\nbase=0x300\nirq=3\nint=0x60\nwire=tap:" + device + "\n");
    std::string ini = net_test::read_host_file(root.path() + "/c/ov/ovwin.ini");
    const size_t at = ini.find("ip_address=");
    ASSERT_NE(at, std::string::npos);
    ini.replace(at, ini.find('\r', at) - at, std::string("ip_address=") + SUITE);
    net_test::write_host_file(root.path() + "/c/ov/ovwin.ini", ini);

    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execl(SUITE_WIN_LAUNCHER, SUITE_WIN_LAUNCHER, "--root", root.path().c_str(), "APPHOST", nullptr);
      ::_exit(127);
    }
    ASSERT_GT(pid, 0);
    // The launcher's session opens the device when its host starts; under load that may take a while.
    bool up = false;
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
         !up && std::chrono::steady_clock::now() < end;) {
      up = run("ip link show " + device);
      if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const bool adopted = up && ns.adopt(device);
    // The host's stack starts after its device appears: ping until it first answers, then judge.
    bool answered = false;
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
         adopted && !answered && std::chrono::steady_clock::now() < end;)
      answered = run(ns.exec(std::string("ping -c 1 -W 2 ") + SUITE));
    const bool pinged = answered && run(ns.exec(std::string("ping -c 3 -i 0.2 -W 30 ") + SUITE));
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(up) << net_test::build_name(build) << ": the host opened its TAP device";
    EXPECT_TRUE(pinged) << net_test::build_name(build);
  }
}

}  // namespace
