// NETCORE's paths that the segment tests do not take: how it reads its settings, answers RARP, reports
// ICMP errors to the echo callback, refuses what its tables cannot hold, and routes token-ring frames
// by its setting.
#include <algorithm>

#include "fakenic/fakenic.h"
#include "layer.h"
#include "sim/station.h"
#include "stack_fixture.h"

namespace {

using namespace stack_test;

TEST(NetcoreSettings, EtherBaseIsReadAsNicdrvReadsIt) {
  // The text is read as hex digits up to the first other character, and the low 16 bits are kept:
  // "300h" stops at the h and gives 0x300, "0x300" stops at the x and gives 0, "+300" stops at
  // once, and "12345" loses its top digit.
  struct {
    const char* text;
    WORD id;
  } cases[] = {{"2e0", 0x2E0}, {"2E0", 0x2E0}, {"300h", 0x300}, {"0x300", 0}, {"+300", 0}, {"12345", 0x2345}};
  for (const auto& c : cases) {
    // A new stack for each text, because the setting has to be in the INI before start() for the
    // start-up check below to see it.
    Stack stack(Build::FakeNic);
    ASSERT_TRUE(stack.s.started());
    WritePrivateProfileString("OpenView", "ether_base", c.text, "C:\\OV\\OVWIN.INI");
    ASSERT_TRUE(stack.start()) << c.text;
    FakeNicRecord* record = stack.p<decltype(&FAKENIC_RECORD)>("NICDRV", "FAKENIC_RECORD")();
    EXPECT_EQ(record->last_adapter_id, c.id) << c.text << ": the address asked at start-up";
    ASSERT_EQ(stack.p<decltype(&_NETCORE_ARP_SEND_REQUEST)>("NETCORE", "_NETCORE_ARP_SEND_REQUEST")(0x0A010009), 0);
    EXPECT_EQ(record->sends, 1) << c.text;
    EXPECT_EQ(record->last_adapter_id, c.id) << c.text << ": the frame sent";
  }
}

const wire::Mac PEER_MAC = {0x02, 0x00, 0x00, 0x00, 0x00, 0x77};
const wire::Ipv4 PEER_IP = {10, 1, 0, 7};

// The peer's ARP reply to the suite, as a frame.
wire::Frame peer_arp_reply() {
  return wire::ethernet_frame(SUITE_MAC, PEER_MAC, wire::ETHERTYPE_ARP,
                              wire::arp_payload(arp_reply_to_suite(PEER_MAC, PEER_IP)));
}

// The stack on a segment with one scripted peer; route.tbl as the test writes it, the local IP as
// the platform INI gives it (empty: none).
class Paths : public ::testing::TestWithParam<Build> {
 protected:
  // The table is written and the peer attached before the stack starts, so start-up finds both.
  // The pump and clear at the end drop whatever start-up sent, which lets the tests count just the
  // frames they cause.
  void start(const std::string& route_tbl, const char* ip = "10.1.0.1") {
    stack = std::make_unique<Stack>(GetParam(), net_test::NicSetup{}, ip);
    ASSERT_TRUE(stack->s.started());
    net_test::write_host_file(stack->s.host("c/ov/data/route.tbl"), route_tbl);
    peer = std::make_unique<sim::ScriptedStation>(stack->s.segment(), "peer", PEER_MAC, PEER_IP);
    ASSERT_TRUE(stack->start()) << (net_test::boxes().empty() ? "" : net_test::boxes().back());
    stack->pump();
    peer->clear();
  }
  // Pumps before returning, so the stack has dealt with the frame and its answers can be checked
  // at once.
  void peer_sends(const wire::Frame& f) {
    peer->send(padded(f));
    stack->pump();
  }
  // The RARP packets the peer received.
  std::vector<wire::Arp> rarp_received() {
    std::vector<wire::Arp> out;
    for (const auto& f : peer->received()) {
      auto eth = wire::parse_ethernet(f);
      if (eth && eth->type == wire::ETHERTYPE_RARP)
        if (auto a = wire::parse_arp(eth->payload)) out.push_back(*a);
    }
    return out;
  }
  // The Ethernet source stays PEER_MAC even when `sender` is another station; only the packet
  // inside changes. An unset target_ip goes out as 0.0.0.0.
  wire::Frame rarp(uint16_t op, const wire::Mac& sender, const wire::Mac& target, const wire::Ipv4& target_ip = {}) {
    wire::Arp a;
    a.op = op;
    a.sender_mac = sender;
    a.target_mac = target;
    a.target_ip = target_ip;
    return wire::ethernet_frame(wire::BROADCAST, PEER_MAC, wire::ETHERTYPE_RARP, wire::arp_payload(a));
  }

  std::unique_ptr<Stack> stack;
  std::unique_ptr<sim::ScriptedStation> peer;
};

TEST_P(Paths, RarpRequestsAreAnsweredFromTheTableOnly) {
  // The table's addresses have no zero octet.
  start("# 255.255.255.0\nRARP\n10.1.5.7 02-00-00-00-00-77\n");
  // Operation 3 is the RARP request and 4 the reply. A station asking for its own address names
  // itself as both sender and target.
  peer_sends(rarp(3, PEER_MAC, PEER_MAC));
  auto got = rarp_received();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].op, 4);
  EXPECT_EQ(got[0].target_ip, (wire::Ipv4{10, 1, 5, 7})) << "the address the table gives the station";
  EXPECT_EQ(got[0].sender_mac, SUITE_MAC);
  EXPECT_EQ(got[0].sender_ip, SUITE_IP);
  // The first six bytes of an Ethernet frame are its destination, so this tells a reply to the one
  // station from a broadcast.
  EXPECT_EQ(std::vector<uint8_t>(peer->received()[0].begin(), peer->received()[0].begin() + 6),
            std::vector<uint8_t>(PEER_MAC.begin(), PEER_MAC.end()))
      << "sent to the requester";
  peer->clear();
  const wire::Mac stranger = {0x02, 0, 0, 0, 0, 0x78};
  peer_sends(rarp(3, stranger, stranger));
  EXPECT_TRUE(rarp_received().empty()) << "a station missing from the table gets no answer";
}

TEST_P(Paths, ARarpReplyGivesTheStationAnAddressWhenItHasNone) {
  start("# 255.255.255.0\n", "");
  const wire::Ipv4 given = {10, 1, 0, 55};
  // For another station, then for the suite, then a second one that changes nothing.
  peer_sends(rarp(4, PEER_MAC, {0x02, 0, 0, 0, 0, 0x78}, {10, 1, 0, 66}));
  peer_sends(rarp(4, PEER_MAC, SUITE_MAC, given));
  peer_sends(rarp(4, PEER_MAC, SUITE_MAC, {10, 1, 0, 99}));
  // The suite now answers ARP for the given address, and only for it.
  for (const wire::Ipv4& asked : {wire::Ipv4{10, 1, 0, 66}, given, wire::Ipv4{10, 1, 0, 99}}) {
    peer->clear();
    peer->send_arp_request(asked);
    stack->pump();
    EXPECT_EQ(peer->received().size(), asked == given ? 1u : 0u) << int(asked[3]);
  }
}

// A router's ICMP error about the suite's echo: type, code, and the datagram it quotes (cut to
// `quoted` bytes).
wire::Frame icmp_error(BYTE type, BYTE code, const wire::Frame& datagram, size_t quoted) {
  wire::Frame m(8, 0);
  m[0] = type;
  m[1] = code;
  m.insert(m.end(), datagram.begin(), datagram.begin() + std::min(quoted, datagram.size()));
  // The checksum goes in last, since it covers the whole message and its own two bytes must still
  // be zero while it is summed.
  netbytes::put_be16(&m[2], netbytes::internet_checksum(m));
  return m;
}

TEST_P(Paths, IcmpErrorsAboutAnEchoReachTheEchoCallback) {
  const wire::Ipv4 ROUTER_IP = {10, 1, 0, 8};
  // Each row sends one echo, answers it with one ICMP error and then lets the time-out pass. An
  // error that is not accepted leaves the echo open, so the time-out's status shows instead; with
  // a time to live of 4 that status is the _TTL one. For time exceeded the limit is 28 quoted
  // bytes, a plain IP header of 20 and the ICMP header of 8: 27 are ignored.
  struct Case {
    const char* what;
    BYTE ttl;
    BYTE type, code;
    size_t quoted;
    std::vector<WORD> statuses;  // as reported, the time-out's last
    bool from_router;            // the first report names the router
  } cases[] = {
      {"unreachable", 255, 3, 0, 84, {NETCORE_ECHO_UNREACHABLE}, true},
      {"unreachable with another code", 255, 3, 1, 84, {NETCORE_ECHO_NO_REPLY}, false},
      {"unreachable quoting too little", 255, 3, 0, 75, {NETCORE_ECHO_NO_REPLY}, false},
      {"time exceeded, then the echo closes", 4, 11, 0, 28, {NETCORE_ECHO_TTL_EXCEEDED, NETCORE_ECHO_CLOSED_AFTER_TTL}, true},
      {"time exceeded quoting too little", 4, 11, 0, 27, {NETCORE_ECHO_NO_REPLY_TTL}, false},
  };
  start("# 255.255.255.0\n");
  ASSERT_EQ(stack->init_echo_callback(), 0);
  peer_sends(peer_arp_reply());
  auto echo = stack->p<decltype(&_NETCORE_ICMP_ECHO_REQ)>("NETCORE", "_NETCORE_ICMP_ECHO_REQ");
  for (const auto& c : cases) {
    g_echoes.clear();
    peer->clear();
    // A node address is ten bytes: the station address in the first six, the IP address in the
    // last four.
    BYTE address[10] = {};
    std::memcpy(address, PEER_MAC.data(), 6);
    std::memcpy(address + 6, PEER_IP.data(), 4);
    ASSERT_EQ(echo(address, c.ttl, 1000, 5), 0) << c.what;
    stack->pump();
    ASSERT_EQ(peer->received().size(), 1u) << c.what;
    // The datagram the suite really sent is quoted back, so the error can be matched to the open
    // echo.
    const auto datagram = ip_in(peer->received()[0]);
    ASSERT_TRUE(datagram) << c.what;
    if (c.ttl != 255) {
      EXPECT_EQ((*datagram)[8], c.ttl) << c.what << ": the time to live it went with";
    }
    // The peer plays the router: the frame comes from PEER_MAC but the datagram from ROUTER_IP, so
    // a report naming the router must have taken the address from the IP header.
    peer_sends(wire::ethernet_frame(SUITE_MAC, PEER_MAC, wire::ETHERTYPE_IP,
                                    ipv4(ROUTER_IP, SUITE_IP, 1, icmp_error(c.type, c.code, *datagram, c.quoted))));
    // As long as the echo's own time-out, so an echo still open reports now. Comparing the whole
    // list then also proves that an accepted "unreachable" is not followed by a time-out report.
    stack->advance(1000);
    std::vector<WORD> statuses;
    for (const auto& e : g_echoes) statuses.push_back(e.status);
    EXPECT_EQ(statuses, c.statuses) << c.what;
    ASSERT_FALSE(g_echoes.empty()) << c.what;
    const BYTE* ip = g_echoes[0].node.data() + 6;
    EXPECT_EQ(std::equal(ROUTER_IP.begin(), ROUTER_IP.end(), ip), c.from_router) << c.what;
    EXPECT_EQ(g_echoes[0].context, 5u) << c.what;
  }
}

TEST(NetcoreEcho, AnEchoThatCannotBeSentAfterArpReportsCouldNotSend) {
  Stack stack(Build::FakeNic);
  ASSERT_TRUE(stack.s.started());
  ASSERT_TRUE(stack.start());
  ASSERT_EQ(stack.init_echo_callback(), 0);
  auto program = stack.p<decltype(&FAKENIC_PROGRAM)>("NICDRV", "FAKENIC_PROGRAM");
  auto indicate = stack.p<decltype(&FAKENIC_INDICATE)>("NICDRV", "FAKENIC_INDICATE");
  // The station address stays zero, so the stack has to ask by ARP before the echo can leave; the
  // call still returns 0 because nothing has failed yet.
  BYTE address[10] = {};
  std::memcpy(address + 6, PEER_IP.data(), 4);
  ASSERT_EQ(stack.p<decltype(&_NETCORE_ICMP_ECHO_REQ)>("NETCORE", "_NETCORE_ICMP_ECHO_REQ")(address, 255, 500, 9), 0);
  // ARP answers; then the card refuses every send.
  const auto frame =
      padded(peer_arp_reply());
  indicate(frame.data(), static_cast<WORD>(frame.size()), 1);
  stack.pump();
  // The card may refuse only from here on. Refusing earlier would stop the ARP exchange, and the
  // test would no longer reach the echo's own send.
  program(7, 1, 1);
  stack.advance(500);
  ASSERT_EQ(g_echoes.size(), 1u);
  EXPECT_EQ(g_echoes[0].status, NETCORE_ECHO_COULD_NOT_SEND);
  EXPECT_EQ(g_echoes[0].context, 9u);
  // Ten times the time-out, to show that the failed send closed the echo for good.
  stack.advance(5000);
  EXPECT_EQ(g_echoes.size(), 1u) << "exactly one report";
}

int ignore_datagram(WORD, const BYTE*, WORD, const BYTE*, WORD) { return 0; }

TEST_P(Paths, TheBindingTableAndTheTimerListRefuseWhenFull) {
  start("# 255.255.255.0\n");
  auto bind = stack->p<decltype(&_NETCORE_UDP_BIND)>("NETCORE", "_NETCORE_UDP_BIND");
  auto unbind = stack->p<decltype(&_NETCORE_UDP_UNBIND)>("NETCORE", "_NETCORE_UDP_UNBIND");
  // Ports are bound until the 28 entries, shared with the layers' own keys, are used up.
  WORD port = 5000, code = 0;
  // The loop ends at the first refusal and leaves `port` at the refused number, which is bound
  // further down once an entry is free. If the layers held 3 of the 28 entries, ports 5000 to 5024
  // would be bound and `port` would be 5025.
  for (; port < 5000 + netcore::BINDINGS && (code = bind(port, ignore_datagram)) == 0; ++port) {
  }
  EXPECT_EQ(code, 1301) << "the table is full";
  EXPECT_GT(port, 5000) << "some entries were free";
  EXPECT_EQ(bind(5000, ignore_datagram), 1300) << "bound already";
  ASSERT_EQ(unbind(5000), 0);
  EXPECT_EQ(bind(port, ignore_datagram), 0) << "a freed entry is taken again";

  // Echoes with their own ids until the 40 timers are used up; the next is refused and reports
  // nothing.
  ASSERT_EQ(stack->init_echo_callback(), 0);
  peer_sends(peer_arp_reply());
  auto echo = stack->p<decltype(&_NETCORE_ICMP_ECHO_REQ)>("NETCORE", "_NETCORE_ICMP_ECHO_REQ");
  g_echoes.clear();
  BYTE address[10] = {};
  std::memcpy(address, PEER_MAC.data(), 6);
  std::memcpy(address + 6, PEER_IP.data(), 4);
  int accepted = 0;
  for (int i = 0; i < netcore::TIMERS; ++i) {
    // The comparison binds tighter than +=, so this adds 1 for an accepted echo. The 40 steps of
    // 10 ms come to 400 ms, far below the 60000 ms time-out, so no timer runs out while the list
    // fills.
    accepted += echo(address, 255, 60000, static_cast<DWORD>(i)) == 0;
    stack->advance(10);  // a new millisecond count: a new id
  }
  EXPECT_EQ(accepted, netcore::TIMERS);
  EXPECT_EQ(echo(address, 255, 60000, 99), -1);
  // Long enough for the last accepted echo too. A count of 40 and not 41 shows that the refused
  // echo, with context 99, left nothing behind.
  stack->advance(60000);
  EXPECT_EQ(g_echoes.size(), static_cast<size_t>(netcore::TIMERS)) << "one report for each accepted echo";
  EXPECT_EQ(echo(address, 255, 1000, 100), 0) << "expired timers make room";
}

TEST(NetcoreTokenRing, AFrameWithoutAKnownRouteTakesTheDefaultBroadcastSetting) {
  // Settings 1 and 2 each add a two-byte routing field to the frame; with 0 and 3 it carries none
  // and the vector is empty.
  struct {
    const char* setting;
    std::vector<BYTE> routing;  // what the frame carries
  } cases[] = {{"0", {}}, {"1", {0xC2, 0x00}}, {"2", {0x82, 0x00}}, {"3", {}}};
  for (const auto& c : cases) {
    net_test::NicSetup nic;
    nic.if_class = 3;
    Stack stack(Build::PacketDriver, nic);
    ASSERT_TRUE(stack.s.started());
    WritePrivateProfileString("TokenRing", "DefaultSourceRouteBroadcast", c.setting, "QRX.INI");
    wire::Station& peer = stack.s.segment(wire::Medium::TokenRing).attach("ring peer");
    std::vector<wire::Frame> received;
    // The span is just a view of the frame, so its bytes are copied for the checks after the pump.
    peer.set_receiver([&](std::span<const uint8_t> f) { received.emplace_back(f.begin(), f.end()); });
    ASSERT_TRUE(stack.start()) << c.setting;
    BYTE to[10];
    // The destination's station address is given outright and the peer has sent nothing, so the
    // stack has no route to it and must fall back on the setting.
    std::memcpy(to, PEER_MAC.data(), 6);
    std::memcpy(to + 6, PEER_IP.data(), 4);
    const BYTE data[] = {1, 2, 3};
    ASSERT_EQ(stack.p<decltype(&_NETCORE_UDP_SEND)>("NETCORE", "_NETCORE_UDP_SEND")(to, 9000, 9001, data, 3), 0);
    stack.pump();
    // The receiver refers to `received`, which is declared after the stack and so destroyed before
    // it; a frame sent while the stack shuts down would otherwise be stored in a dead vector.
    peer.set_receiver(nullptr);
    ASSERT_EQ(received.size(), 1u) << c.setting;
    const auto tr = wire::parse_token_ring(received[0]);
    ASSERT_TRUE(tr) << c.setting;
    EXPECT_EQ(tr->dst, PEER_MAC) << c.setting;
    EXPECT_EQ(std::vector<BYTE>(tr->routing.begin(), tr->routing.end()), c.routing) << c.setting;
  }
}

// Runs the Paths tests once with each of these two builds. The plain TESTs above choose their
// build themselves, as they need the fake card or a token-ring interface.
INSTANTIATE_TEST_SUITE_P(Netcore, Paths, ::testing::Values(Build::Card3c503, Build::PacketDriver), net_test::build_label);

}  // namespace
