// A TAP device opened in a session is read by the session's own thread: the Linux kernel of a network
// namespace the test makes sends to it, and the frames reach the queue from the idle wait of a
// PeekMessage loop, with no reader thread. Traffic goes nowhere but that namespace.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <windows.h>
#include <win16/session.h>

#include "wire/frame.h"
#include "wire/tap.h"

namespace {

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

size_t thread_count() {
  size_t n = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator("/proc/self/task")) ++n;
  return n;
}

TEST(TapSession, FramesFromTheKernelAreReadInTheSessionsIdleWait) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root: the test makes a network namespace and a TAP device in it (run as root to include it)";
  const std::string ns = "wiretap" + std::to_string(::getpid());
  run("ip netns del " + ns + " 2>/dev/null");
  ASSERT_TRUE(run("ip netns add " + ns));
  struct Cleanup {
    std::string ns;
    ~Cleanup() { run("ip netns del " + ns); }
  } cleanup{ns};
  std::string error;
  const int fd = wire::open_tap_in_namespace(ns, "tap0", &error);
  ASSERT_GE(fd, 0) << error;

  char pattern[] = "/tmp/wire-session-XXXXXX";
  const std::string root = ::mkdtemp(pattern);
  win::SessionOptions options;
  options.root = root;
  options.clock = win::ClockMode::Manual;
  options.debug_output = "none";
  ASSERT_TRUE(win::session_start(options));
  const size_t threads = thread_count();
  auto tap = wire::TapPort::adopt(fd, "tap0", &error);
  ASSERT_TRUE(tap) << error;
  EXPECT_TRUE(tap->read_by_session());
  const auto session_thread = std::this_thread::get_id();
  int wakes = 0, wakes_elsewhere = 0;
  tap->set_wake([&] { ++(std::this_thread::get_id() == session_thread ? wakes : wakes_elsewhere); });

  // Pinging an address on the device's network makes the namespace's kernel ask for it by ARP.
  ASSERT_TRUE(run("ip netns exec " + ns + " ip addr add 10.77.9.1/24 dev tap0"));
  ASSERT_TRUE(run("ip netns exec " + ns + " ip link set tap0 up"));
  const pid_t ping = ::fork();
  if (ping == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    ::execlp("ip", "ip", "netns", "exec", ns.c_str(), "ping", "-c", "150", "-i", "0.2", "10.77.9.2", nullptr);
    ::_exit(127);
  }
  ASSERT_GT(ping, 0);
  size_t arp_requests = 0;
  MSG m;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (arp_requests == 0 && std::chrono::steady_clock::now() < deadline) {
    PeekMessage(&m, 0, 0, 0, PM_REMOVE);
    tap->drain([&](std::span<const uint8_t> f) {
      auto eth = wire::parse_ethernet(f);
      if (!eth || eth->type != wire::ETHERTYPE_ARP) return;
      auto arp = wire::parse_arp(eth->payload);
      if (arp && arp->op == 1 && arp->target_ip == wire::Ipv4{10, 77, 9, 2}) ++arp_requests;
    });
  }
  EXPECT_GT(arp_requests, 0u);
  EXPECT_GT(wakes, 0);
  EXPECT_EQ(wakes_elsewhere, 0);
  ::kill(ping, SIGTERM);
  ::waitpid(ping, nullptr, 0);

  // A burst sent while the session does not look waits in the device and all of it is read.
  constexpr int kBurst = 300;
  ASSERT_TRUE(run("ip netns exec " + ns + " ip neigh replace 10.77.9.3 lladdr 02:00:4c:00:00:03 dev tap0"));
  ASSERT_TRUE(run("ip netns exec " + ns + " ping -q -c " + std::to_string(kBurst) + " -l " + std::to_string(kBurst) +
                  " -w 1 10.77.9.3 >/dev/null 2>&1 || true"));
  int echoes = 0;
  const auto burst_deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (echoes < kBurst && std::chrono::steady_clock::now() < burst_deadline) {
    PeekMessage(&m, 0, 0, 0, PM_REMOVE);
    tap->drain([&](std::span<const uint8_t> f) {
      auto eth = wire::parse_ethernet(f);
      if (eth && eth->type == wire::ETHERTYPE_IP && eth->payload.size() > 20 && eth->payload[9] == 1 &&
          eth->payload[20] == 8)  // ICMP echo request
        ++echoes;
    });
  }
  EXPECT_EQ(echoes, kBurst);
  EXPECT_EQ(tap->dropped(), 0u);
  EXPECT_EQ(wakes_elsewhere, 0);
  EXPECT_EQ(thread_count(), threads);  // no reader thread
  tap.reset();
  win::session_end();
  std::filesystem::remove_all(root);
}

}  // namespace
