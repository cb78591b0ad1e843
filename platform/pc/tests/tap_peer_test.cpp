// Tests of the stand-in PC against a real peer: the emulated 3C503 on a TAP device inside a network
// namespace that the test makes. An ARP request sent through the card's FIFO reaches the Linux kernel
// on the other side, and the kernel's ARP reply comes back up through the card's receive ring and
// interrupt. Traffic goes nowhere but that namespace, which is removed whatever happens.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "el2_replay.h"
#include "pc_fixture.h"
#include "wire/frame.h"
#include "wire/tap.h"

namespace {

class Namespace {
 public:
  explicit Namespace(std::string name) : m_name(std::move(name)) {
    run("ip netns del " + m_name + " 2>/dev/null");
    m_made = run("ip netns add " + m_name);
  }
  ~Namespace() {
    if (m_made) run("ip netns del " + m_name);
  }
  bool made() const { return m_made; }
  const std::string& name() const { return m_name; }
  bool exec(const std::string& command) const { return run("ip netns exec " + m_name + " " + command); }

 private:
  static bool run(const std::string& command) { return std::system(command.c_str()) == 0; }
  std::string m_name;
  bool m_made = false;
};

TEST(TapPeer, ArpRequestFromTheCardIsAnsweredByTheLinuxKernelThroughTheCard) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root: the test makes a network namespace and a TAP device in it (run as root to include it)";
  Namespace ns("pcwire" + std::to_string(::getpid()));
  ASSERT_TRUE(ns.made()) << "ip netns add failed";
  std::string error;
  const int fd = wire::open_tap_in_namespace(ns.name(), "tap0", &error);
  ASSERT_GE(fd, 0) << error;
  auto tap = wire::TapPort::adopt(fd, "tap0", &error);
  ASSERT_TRUE(tap) << error;
  ASSERT_TRUE(ns.exec("ip link set lo up"));
  ASSERT_TRUE(ns.exec("ip addr add 10.77.0.1/24 dev tap0"));
  ASSERT_TRUE(ns.exec("ip link set tap0 up"));

  pc_test::HandClock clock;
  pc::Machine machine(clock.machine_clock());
  pc::Nic3c503 card(0x300, pc_test::CARD_MAC);
  card.attach(machine);
  card.set_transmit([&](std::span<const uint8_t> f) { tap->send(f); });
  machine.add_poller([&](uint32_t) { tap->drain([&](std::span<const uint8_t> f) { card.receive(f); }); });

  el2_replay::Replay replay(machine, 0x300, 3);
  std::vector<wire::Frame> received;
  replay.collect_into(received);
  ASSERT_TRUE(replay.reset_and_start());
  replay.hook_irq();

  wire::Arp request;
  request.op = 1;
  request.sender_mac = pc_test::CARD_MAC;
  request.sender_ip = {10, 77, 0, 2};
  request.target_ip = {10, 77, 0, 1};
  wire::Frame frame = wire::ethernet_frame(wire::BROADCAST, pc_test::CARD_MAC, wire::ETHERTYPE_ARP,
                                           wire::arp_payload(request));
  frame.resize(64, 0);
  ASSERT_EQ(replay.load(frame), 0);
  ASSERT_EQ(replay.start_transmission(), 0);

  std::optional<wire::Arp> reply;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!reply && std::chrono::steady_clock::now() < deadline) {
    machine.poll();
    for (const auto& f : received) {
      auto eth = wire::parse_ethernet(f);
      if (!eth || eth->type != wire::ETHERTYPE_ARP) continue;
      auto arp = wire::parse_arp(eth->payload);
      if (arp && arp->op == 2 && arp->sender_ip == request.target_ip) reply = arp;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(reply) << "no ARP reply from the namespace's kernel; frames received: " << received.size();
  EXPECT_EQ(reply->target_mac, pc_test::CARD_MAC);
  EXPECT_EQ(reply->target_ip, request.sender_ip);
  EXPECT_GT(tap->received(), 0u);
}

}  // namespace
