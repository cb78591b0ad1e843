// The stack from NICDRV to UDP on in-process segments, with both NICDRV builds: ARP and ping answered,
// addresses learnt, echoes and their time-outs on the hand-driven clock, UDP both ways, what each layer
// drops, LLC/SNAP on Ethernet, and token-ring framing with source routes.
#include "layer.h"
#include "sim/station.h"
#include "stack_fixture.h"

namespace {

using namespace stack_test;
using netcore::Drop;

const wire::Mac PEER_MAC = {0x02, 0x00, 0x00, 0x00, 0x00, 0x77};
const wire::Ipv4 PEER_IP = {10, 1, 0, 7};

// A peer that answers ARP for its address and, when asked, ICMP echo requests.
bool answer_ping(std::span<const uint8_t> frame, sim::ScriptedStation& self) {
  // True means the frame was a ping and has been answered; anything else returns false. The 28
  // bytes are a 20-byte IP header and an 8-byte ICMP header, and protocol 1 is ICMP.
  auto eth = wire::parse_ethernet(frame);
  if (!eth || eth->type != wire::ETHERTYPE_IP || eth->payload.size() < 28 || eth->payload[9] != 1) return false;
  wire::Frame ip(eth->payload.begin(), eth->payload.end());
  if (ip[20] != 8) return false;
  // Ends at the IP total length: padding taken along would be sent back as data and counted in the
  // checksum.
  wire::Frame icmp(ip.begin() + 20, ip.begin() + netbytes::be16(&ip[2]));
  icmp[0] = 0;
  // The old checksum must be zero before the new one is computed, since the sum runs over its
  // field too.
  icmp[2] = icmp[3] = 0;
  netbytes::put_be16(&icmp[2], netbytes::internet_checksum(icmp));
  wire::Ipv4 src{ip[12], ip[13], ip[14], ip[15]};
  self.send(padded(wire::ethernet_frame(eth->src, self.mac(), wire::ETHERTYPE_IP, ipv4(*self.ip(), src, 1, icmp))));
  return true;
}

class StackOnSegment : public ::testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(stack.s.started());
    // Attached before the stack starts, so the peer is there for whatever start-up sends. The
    // clear() at the end discards those frames, and each test counts from an empty list.
    peer = std::make_unique<sim::ScriptedStation>(stack.s.segment(), "peer", PEER_MAC, PEER_IP);
    ASSERT_TRUE(stack.start()) << (net_test::boxes().empty() ? "" : net_test::boxes().back());
    stack.pump();
    peer->clear();
  }
  // Returns after the stack has run, so an immediate answer is already in peer->received().
  void peer_sends(const wire::Frame& f) {
    peer->send(padded(f));
    stack.pump();
  }
  // The type word is also the 802.3 length when it is 1500 or less; the LLC tests pass a length
  // here.
  wire::Frame to_suite(WORD type, const wire::Frame& payload) {
    return wire::ethernet_frame(SUITE_MAC, PEER_MAC, type, payload);
  }
  std::vector<wire::Frame> ip_received() {
    std::vector<wire::Frame> out;
    for (const auto& f : peer->received())
      if (auto d = ip_in(f)) out.push_back(*d);
    return out;
  }
  // Asks IPPATHS for the station's MAC address; nullopt when GET_GATE_ADDRESS returns 0, that is
  // when no address is known.
  std::optional<std::array<BYTE, 6>> gate(const wire::Ipv4& ip) {
    std::array<BYTE, 6> m{};
    if (!stack.p<decltype(&GET_GATE_ADDRESS)>("IPPATHS", "GET_GATE_ADDRESS")(netbytes::be32(ip.data()), m.data()))
      return std::nullopt;
    return m;
  }

  // Declared before peer, so it is destroyed after it: the station leaves the segment while the
  // session that owns the segment still exists.
  Stack stack{GetParam()};
  std::unique_ptr<sim::ScriptedStation> peer;
};

TEST_P(StackOnSegment, AnswersArpForItsOwnAddressOnly) {
  wire::Arp ask;
  ask.sender_mac = PEER_MAC;
  ask.sender_ip = PEER_IP;
  ask.target_ip = SUITE_IP;
  peer_sends(wire::ethernet_frame(wire::BROADCAST, PEER_MAC, wire::ETHERTYPE_ARP, wire::arp_payload(ask)));
  // Same question for an address that is not the suite's. The single frame received below answers
  // the first request, and this one shows up only in the drop counter.
  ask.target_ip = {10, 1, 0, 99};
  peer_sends(wire::ethernet_frame(wire::BROADCAST, PEER_MAC, wire::ETHERTYPE_ARP, wire::arp_payload(ask)));
  ASSERT_EQ(peer->received().size(), 1u);
  auto reply = peer->arp_in(peer->received()[0]);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->op, 2);
  EXPECT_EQ(reply->sender_mac, SUITE_MAC);
  EXPECT_EQ(reply->sender_ip, SUITE_IP);
  EXPECT_EQ(reply->target_mac, PEER_MAC);
  EXPECT_EQ(reply->target_ip, PEER_IP);
  EXPECT_EQ(peer->received()[0].size(), 64u) << "padded to 64 bytes";
  EXPECT_EQ(stack.drops(netcore::DROP_ARP_NOT_FOR_US), 1u);
}

TEST_P(StackOnSegment, LearnsAddressesFromArpRepliesButNotFromEmptyOnes) {
  wire::Arp reply = arp_reply_to_suite(PEER_MAC, PEER_IP);
  peer_sends(to_suite(wire::ETHERTYPE_ARP, wire::arp_payload(reply)));
  EXPECT_EQ(gate(PEER_IP), (std::array<BYTE, 6>{0x02, 0, 0, 0, 0, 0x77}));
  // An all-zero sender MAC with an address not seen before: had the reply been learnt, gate()
  // would return six zero bytes instead of nullopt.
  reply.sender_mac = {};
  reply.sender_ip = {10, 1, 0, 8};
  peer_sends(to_suite(wire::ETHERTYPE_ARP, wire::arp_payload(reply)));
  EXPECT_FALSE(gate({10, 1, 0, 8}));
}

// Globals, because the station callback is a lambda converted to a plain function pointer and so
// cannot capture anything.
std::vector<DWORD> g_learnt;
bool g_route_known_when_told = false;

TEST_P(StackOnSegment, AnArpReplyIsToldToWhoAskedOnceTheRouteIsKnown) {
  g_learnt.clear();
  // Static so that the captureless lambda can use it. It is assigned on its own line because a
  // static initialiser runs only once, and the second build would call the address found in the
  // first build's session.
  static decltype(&GET_GATE_ADDRESS) gate_address;
  gate_address = stack.p<decltype(&GET_GATE_ADDRESS)>("IPPATHS", "GET_GATE_ADDRESS");
  auto notify = stack.p<decltype(&_NETCORE_STATION_NOTIFY)>("NETCORE", "_NETCORE_STATION_NOTIFY");
  notify([](DWORD ip) {
    g_learnt.push_back(ip);
    BYTE mac[6];
    // Asked from inside the callback: this is what proves the order, the route being stored before
    // the caller is told. Looking it up after the pump would succeed either way.
    g_route_known_when_told = gate_address(ip, mac) == 1;
  });
  const wire::Arp reply = arp_reply_to_suite(PEER_MAC, PEER_IP);
  peer_sends(to_suite(wire::ETHERTYPE_ARP, wire::arp_payload(reply)));
  EXPECT_EQ(g_learnt, std::vector<DWORD>{0x0A010007});
  EXPECT_TRUE(g_route_known_when_told);
  // An ARP request teaches nothing to tell; with no one to tell a reply is only learnt.
  wire::Arp ask;
  ask.sender_mac = PEER_MAC;
  ask.sender_ip = PEER_IP;
  ask.target_ip = SUITE_IP;
  peer_sends(wire::ethernet_frame(wire::BROADCAST, PEER_MAC, wire::ETHERTYPE_ARP, wire::arp_payload(ask)));
  EXPECT_EQ(g_learnt.size(), 1u);
  // A null callback ends the telling. The same reply as before then leaves the list at one entry.
  notify(nullptr);
  peer_sends(to_suite(wire::ETHERTYPE_ARP, wire::arp_payload(reply)));
  EXPECT_EQ(g_learnt.size(), 1u);
}

TEST_P(StackOnSegment, AnswersPingWithTheSameDataAndValidChecksums) {
  peer_sends(to_suite(wire::ETHERTYPE_IP, ipv4(PEER_IP, SUITE_IP, 1, icmp_echo(8, 0x4242, 7, 56))));
  const auto got = ip_received();
  ASSERT_EQ(got.size(), 1u);
  const wire::Frame& ip = got[0];
  // Summed with its stored checksum included, a valid header gives 0; the ICMP message is checked
  // the same way below.
  EXPECT_EQ(netbytes::internet_checksum({ip.data(), 20}), 0) << "IP header checksum";
  EXPECT_EQ((wire::Ipv4{ip[16], ip[17], ip[18], ip[19]}), PEER_IP);
  wire::Frame icmp(ip.begin() + 20, ip.end());
  EXPECT_EQ(icmp[0], 0);
  EXPECT_EQ(netbytes::internet_checksum(icmp), 0) << "ICMP checksum";
  wire::Frame want = icmp_echo(0, 0x4242, 7, 56);
  // Compared from byte 4, which covers id, sequence and data. Type, code and checksum before it
  // have their own checks.
  EXPECT_EQ(wire::Frame(icmp.begin() + 4, icmp.end()), wire::Frame(want.begin() + 4, want.end()));
}

TEST_P(StackOnSegment, DropsDatagramsItCannotTakeWhole) {
  struct Case {
    const char* name;
    wire::Frame datagram;
    Drop drop;
  };
  const wire::Frame echo = icmp_echo(8, 1, 1, 8);
  wire::Frame bad_checksum = echo;
  // Flips the first data byte after the checksum was computed, so the header stays well formed and
  // only the sum is wrong.
  bad_checksum[8] ^= 0xFF;
  const Case cases[] = {
      {"header options", ipv4(PEER_IP, SUITE_IP, 1, echo, 0x4000, 0x46), netcore::DROP_IP_VERSION},
      {"first fragment", ipv4(PEER_IP, SUITE_IP, 1, echo, 0x2000), netcore::DROP_IP_FRAGMENT},
      {"later fragment", ipv4(PEER_IP, SUITE_IP, 1, echo, 0x0010), netcore::DROP_IP_FRAGMENT},
      {"last fragment", ipv4(PEER_IP, SUITE_IP, 1, echo, 0x0020), netcore::DROP_IP_FRAGMENT},
      {"zero destination", ipv4(PEER_IP, {0, 0, 0, 0}, 1, echo), netcore::DROP_IP_ZERO_DESTINATION},
      {"unknown protocol", ipv4(PEER_IP, SUITE_IP, 6, echo), netcore::DROP_IP_NO_PROTOCOL},
      {"bad ICMP checksum", ipv4(PEER_IP, SUITE_IP, 1, bad_checksum), netcore::DROP_ICMP_CHECKSUM},
      {"UDP length too long", ipv4(PEER_IP, SUITE_IP, 17, udp(1, 5000, {1, 2, 3}, +1)), netcore::DROP_UDP_LENGTH},
      {"UDP length too short", ipv4(PEER_IP, SUITE_IP, 17, udp(1, 5000, {1, 2, 3}, -1)), netcore::DROP_UDP_LENGTH},
      {"UDP header cut", ipv4(PEER_IP, SUITE_IP, 17, {0, 1, 0, 2}), netcore::DROP_UDP_HEADER},
      {"UDP unbound port", ipv4(PEER_IP, SUITE_IP, 17, udp(1, 5001, {1})), netcore::DROP_UDP_NO_PORT},
      // Ports that equal an ethertype or IP protocol reach no other layer.
      {"UDP port 2054", ipv4(PEER_IP, SUITE_IP, 17, udp(1, 0x0806, wire::Frame(28, 0))), netcore::DROP_UDP_NO_PORT},
      {"UDP port 1", ipv4(PEER_IP, SUITE_IP, 17, udp(1, 1, icmp_echo(8, 1, 1, 8))), netcore::DROP_UDP_NO_PORT},
  };
  wire::Frame truncated = to_suite(wire::ETHERTYPE_IP, ipv4(PEER_IP, SUITE_IP, 1, echo));
  // Byte 16 is the total length: 14 bytes of Ethernet header, then offset 2 in the IP header. The
  // padded frame carries 46 bytes after the Ethernet header, far fewer than the 200 claimed.
  netbytes::put_be16(&truncated[16], 200);  // total length beyond the frame
  peer_sends(truncated);
  EXPECT_EQ(stack.drops(netcore::DROP_IP_SHORT), 1u);
  for (const auto& c : cases) {
    // Measured as a difference because several cases share a counter: three fragments, two UDP
    // lengths and three unbound ports.
    const DWORD before = stack.drops(c.drop);
    peer_sends(to_suite(wire::ETHERTYPE_IP, c.datagram));
    EXPECT_EQ(stack.drops(c.drop), before + 1) << c.name;
  }
  EXPECT_TRUE(ip_received().empty()) << "none of them is answered";
  // 0x0806 is the ethertype of ARP. Had the datagram to UDP port 2054 been passed to the ARP
  // layer, its 28 zero bytes would have been counted as a bad ARP packet.
  EXPECT_EQ(stack.drops(netcore::DROP_ARP_SHORT) + stack.drops(netcore::DROP_ARP_BAD), 0u);
  stack.advance(netcore::COUNTER_FLUSH_MS);
  // One each: the protocol 6 datagram and the cut UDP header from the table. They are in the file
  // only because the clock has just passed the flush interval.
  EXPECT_EQ(GetPrivateProfileInt("ICMP_Unreachable", "Protocol", 0, "QRX.INI"), 1);
  EXPECT_EQ(GetPrivateProfileInt("UDP_Statistics", "Received_Bad_Header", 0, "QRX.INI"), 1);
}

// The counters are kept in memory: a flood of counted datagrams does not touch QRX.INI until the flush
// interval has passed, the file's own values are added to (an edit by hand between flushes stays), and
// shut-down writes what is left.
TEST_P(StackOnSegment, StatisticsCountersReachQrxIniOnTheFlushTimerAndAtShutDown) {
  // The host's path to the file that the profile calls name QRX.INI. Reading it directly shows
  // what has been written, and lets the whole text be compared for changes.
  const std::string qrx = stack.s.host("c/windows/qrx.ini");
  auto file_value = [&](const char* key) {
    const std::string text = net_test::read_host_file(qrx);
    const size_t at = text.find(std::string(key) + "=");
    // -1 when the key is not there, to tell a missing counter from one written as 0.
    return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + std::strlen(key) + 1);
  };
  const wire::Frame unbound = to_suite(wire::ETHERTYPE_IP, ipv4(PEER_IP, SUITE_IP, 6, wire::Frame(20, 0)));
  const wire::Frame cut = to_suite(wire::ETHERTYPE_IP, ipv4(PEER_IP, SUITE_IP, 17, {0, 1, 0, 2}));
  const std::string before = net_test::read_host_file(qrx);
  // Each send pumps the stack and so runs NETCORE's periodic check, but the clock stands still; 50
  // datagrams do not bring the flush any nearer.
  for (int i = 0; i < 50; ++i) peer_sends(unbound);
  peer_sends(cut);
  EXPECT_EQ(net_test::read_host_file(qrx), before) << "no write per datagram";

  stack.advance(netcore::COUNTER_FLUSH_MS - 100);
  EXPECT_EQ(net_test::read_host_file(qrx), before) << "not before the interval has passed";
  // The remaining 100 ms complete the interval, and both counters are written.
  stack.advance(100);
  EXPECT_EQ(file_value("Protocol"), 50);
  EXPECT_EQ(file_value("Received_Bad_Header"), 1);

  // Plays the edit by hand. The three datagrams that follow are held in memory, so the file must
  // go from 1000 to 1003 and not to 53.
  WritePrivateProfileString("ICMP_Unreachable", "Protocol", "1000", "QRX.INI");
  for (int i = 0; i < 3; ++i) peer_sends(unbound);
  // Only half an interval since the last flush, so the file still shows the edited value and the
  // three are left for shut-down to write.
  stack.advance(netcore::COUNTER_FLUSH_MS / 2);
  EXPECT_EQ(file_value("Protocol"), 1000);
  stack.shutdown();
  EXPECT_EQ(file_value("Protocol"), 1003) << "a clean end loses nothing";
  // Still 1: a count already flushed is not added a second time at shut-down.
  EXPECT_EQ(file_value("Received_Bad_Header"), 1);
}

std::vector<std::pair<WORD, wire::Frame>> g_udp_in;
int on_udp(WORD port, const BYTE* from, WORD from_port, const BYTE* data, WORD length) {
  // Copies the payload, so the test can look at it after the callback has returned. A length of 0
  // gives an empty frame.
  g_udp_in.push_back({from_port, wire::Frame(data, data + length)});
  return 0;
}

TEST_P(StackOnSegment, UdpDatagramsBothWays) {
  g_udp_in.clear();
  auto bind = stack.p<decltype(&_NETCORE_UDP_BIND)>("NETCORE", "_NETCORE_UDP_BIND");
  ASSERT_EQ(bind(5000, on_udp), 0);
  // A second bind to the same port is refused even with the same callback; the first binding
  // stays, as the datagrams below show.
  EXPECT_EQ(bind(5000, on_udp), netcore::BIND_TAKEN);
  peer_sends(to_suite(wire::ETHERTYPE_IP, ipv4(PEER_IP, SUITE_IP, 17, udp(4321, 5000, {'h', 'i'}))));
  // The frame is padded to 60 bytes on the wire, so an empty payload here also shows that the
  // length comes from the headers and not from the frame.
  peer_sends(to_suite(wire::ETHERTYPE_IP, ipv4(PEER_IP, SUITE_IP, 17, udp(4321, 5000, {}))));
  ASSERT_EQ(g_udp_in.size(), 2u);
  EXPECT_EQ(g_udp_in[0].first, 4321);
  EXPECT_EQ(g_udp_in[0].second, (wire::Frame{'h', 'i'}));
  EXPECT_TRUE(g_udp_in[1].second.empty()) << "an 8-byte datagram arrives with no payload";

  BYTE to[10];
  std::memcpy(to, PEER_MAC.data(), 6);
  std::memcpy(to + 6, PEER_IP.data(), 4);
  const BYTE text[] = "answer";
  // The destination port comes before the source port, as the bytes checked below confirm. The
  // length 6 leaves out the terminating zero of the text.
  ASSERT_EQ(stack.p<decltype(&_NETCORE_UDP_SEND)>("NETCORE", "_NETCORE_UDP_SEND")(to, 4321, 5000, text, 6), 0);
  stack.pump();
  const auto got = ip_received();
  ASSERT_EQ(got.size(), 1u);
  const wire::Frame& ip = got[0];
  EXPECT_EQ(ip[9], 17);
  EXPECT_EQ(ip[8], 30) << "QRX.INI's default time to live";
  // Don't-fragment set, offset 0.
  EXPECT_EQ(netbytes::be16(&ip[6]), 0x4000);
  EXPECT_EQ(netbytes::be16(&ip[20]), 5000);
  EXPECT_EQ(netbytes::be16(&ip[22]), 4321);
  // The 8-byte UDP header and 6 bytes of text.
  EXPECT_EQ(netbytes::be16(&ip[24]), 14);
  EXPECT_EQ(wire::Frame(ip.begin() + 28, ip.end()), wire::Frame(text, text + 6));
  EXPECT_EQ(stack.p<decltype(&_NETCORE_UDP_UNBIND)>("NETCORE", "_NETCORE_UDP_UNBIND")(5000), 0);
}

TEST_P(StackOnSegment, EchoToAStationWhoseAddressIsUnknownArpsThenRepliesAfterOneInterval) {
  ASSERT_EQ(stack.init_echo_callback(), 0);
  peer->add_rule(answer_ping);
  // The MAC part stays zero, which stands for a station whose address is not known yet; only the
  // IP address is filled in.
  BYTE address[10] = {};
  std::memcpy(address + 6, PEER_IP.data(), 4);
  // A TTL of 255, a time-out of 2000 ms and the context 77, which comes back in the report.
  ASSERT_EQ(stack.p<decltype(&_NETCORE_ICMP_ECHO_REQ)>("NETCORE", "_NETCORE_ICMP_ECHO_REQ")(address, 255, 2000, 77), 0);
  stack.pump();
  EXPECT_TRUE(g_echoes.empty()) << "waits for the time-out while ARP is answered";
  EXPECT_TRUE(gate(PEER_IP)) << "the ARP reply was learnt";
  // The pump above did not move the clock, so 1999 ms is one short of the interval and the next
  // single millisecond completes it.
  stack.advance(1999);
  EXPECT_TRUE(g_echoes.empty());
  stack.advance(1);
  ASSERT_EQ(g_echoes.size(), 1u);
  EXPECT_EQ(g_echoes[0].status, NETCORE_ECHO_REPLY);
  EXPECT_EQ(g_echoes[0].context, 77u);
  // The request carried a zero MAC; the report carries the one learnt from the ARP reply.
  EXPECT_TRUE(std::equal(PEER_MAC.begin(), PEER_MAC.end(), g_echoes[0].node.begin()));
  stack.advance(5000);
  EXPECT_EQ(g_echoes.size(), 1u) << "exactly one report";
}

// No answer_ping rule is added here, so PEER_IP answers ARP but stays silent to echoes. The other
// two addresses belong to no station at all.
TEST_P(StackOnSegment, EchoesTimeOutByTheirKind) {
  ASSERT_EQ(stack.init_echo_callback(), 0);
  struct Case {
    const char* name;
    wire::Ipv4 ip;
    bool known_mac;
    BYTE ttl;
    // With no answer the status depends on the TTL asked for: 255 gives the plain one, 4 the one
    // for a limited TTL.
    WORD status;
  };
  const Case cases[] = {
      {"silent, address unknown", {10, 1, 0, 50}, false, 255, NETCORE_ECHO_NO_REPLY},
      {"silent, address unknown, with a TTL", {10, 1, 0, 51}, false, 4, NETCORE_ECHO_NO_REPLY_TTL},
      {"silent station", PEER_IP, true, 255, NETCORE_ECHO_NO_REPLY},
  };
  for (const auto& c : cases) {
    g_echoes.clear();
    BYTE address[10] = {};
    if (c.known_mac) std::memcpy(address, PEER_MAC.data(), 6);
    std::memcpy(address + 6, c.ip.data(), 4);
    ASSERT_EQ(stack.p<decltype(&_NETCORE_ICMP_ECHO_REQ)>("NETCORE", "_NETCORE_ICMP_ECHO_REQ")(address, c.ttl, 1000, 5), 0)
        << c.name;
    // An unknown address may take more than one interval, so up to four are allowed. The loop
    // stops at the first report, and the count after it must be exactly one.
    for (int i = 0; i < 4 && g_echoes.empty(); ++i) stack.advance(1000);
    ASSERT_EQ(g_echoes.size(), 1u) << c.name;
    EXPECT_EQ(g_echoes[0].status, c.status) << c.name;
  }
}

// The clock does not move between the two calls, so an id taken from the time alone would be the
// same for both.
TEST_P(StackOnSegment, TwoEchoesInOneMillisecondGetTheirOwnIds) {
  ASSERT_EQ(stack.init_echo_callback(), 0);
  BYTE address[10] = {};
  std::memcpy(address, PEER_MAC.data(), 6);
  std::memcpy(address + 6, PEER_IP.data(), 4);
  auto echo = stack.p<decltype(&_NETCORE_ICMP_ECHO_REQ)>("NETCORE", "_NETCORE_ICMP_ECHO_REQ");
  ASSERT_EQ(echo(address, 255, 1000, 1), 0);
  ASSERT_EQ(echo(address, 255, 1000, 2), 0);
  stack.pump();
  const auto got = ip_received();
  ASSERT_EQ(got.size(), 2u);
  // Byte 24 is the ICMP id: 20 bytes of IP header, then offset 4.
  EXPECT_NE(netbytes::be16(&got[0][24]), netbytes::be16(&got[1][24]));
  // A reply from another address than the one pinged is ignored.
  wire::Frame reply = icmp_echo(0, netbytes::be16(&got[0][24]), 0, 56);
  // The id is right and only the sender is wrong, so the id alone does not settle the match.
  peer_sends(to_suite(wire::ETHERTYPE_IP, ipv4({10, 1, 0, 9}, SUITE_IP, 1, reply)));
  EXPECT_TRUE(g_echoes.empty());
  peer_sends(to_suite(wire::ETHERTYPE_IP, ipv4(PEER_IP, SUITE_IP, 1, reply)));
  ASSERT_EQ(g_echoes.size(), 1u);
  // The id came from the first datagram, so the report must carry the first call's context; the
  // second echo is still open.
  EXPECT_EQ(g_echoes[0].context, 1u);
}

TEST_P(StackOnSegment, ArpOverLlcAndSnapOnEthernetIsAnsweredTheSameWayOnEthernet) {
  wire::Arp ask;
  ask.sender_mac = PEER_MAC;
  ask.sender_ip = PEER_IP;
  ask.target_ip = SUITE_IP;
  wire::Frame payload = wire::snap_header(wire::ETHERTYPE_ARP);
  const wire::Frame arp = wire::arp_payload(ask);
  payload.insert(payload.end(), arp.begin(), arp.end());
  // The type word carries the payload length, 8 bytes of SNAP header and 28 of ARP, so 36. Being
  // no more than 1500, it marks an 802.3 frame.
  peer_sends(wire::ethernet_frame(wire::BROADCAST, PEER_MAC, static_cast<uint16_t>(payload.size()), payload));
  ASSERT_EQ(peer->received().size(), 1u);
  const wire::Frame& f = peer->received()[0];
  const WORD length = netbytes::be16(&f[12]);
  EXPECT_LE(length, 1500) << "an 802.3 frame";
  EXPECT_EQ(f[14], 0xAA);
  EXPECT_EQ(f[15], 0xAA);
  EXPECT_EQ(f[16], 0x03);
  EXPECT_EQ(netbytes::be16(&f[20]), wire::ETHERTYPE_ARP);
  // The ARP packet starts at 22, after 14 bytes of Ethernet and 8 of LLC/SNAP; its operation is at
  // offset 6.
  EXPECT_EQ(netbytes::be16(&f[22 + 6]), 2) << "an ARP reply";
}

TEST_P(StackOnSegment, XidAndTestToTheNullSapAreAnsweredWithTheirOwnLength) {
  struct Case {
    const char* what;
    wire::Frame llc;     // DSAP, SSAP, control, information
    // The asker's SSAP becomes the DSAP, and 0x01 is the null SAP with the response bit set. TEST
    // returns its information unchanged, while XID returns its own three bytes whatever came in,
    // so 7 bytes are answered with 6.
    wire::Frame answer;  // what comes back behind the length word
  } cases[] = {
      {"XID", {0x00, 0x04, 0xAF, 0x81, 0x01, 0x02, 0x77}, {0x04, 0x01, 0xAF, 0x81, 0x01, 0x00}},
      {"TEST", {0x00, 0x04, 0xE3, 'p', 'i', 'n', 'g'}, {0x04, 0x01, 0xE3, 'p', 'i', 'n', 'g'}},
      {"TEST with a poll bit", {0x00, 0x08, 0xF3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0x08, 0x01, 0xF3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
  };
  for (const auto& c : cases) {
    peer->clear();
    peer_sends(to_suite(static_cast<WORD>(c.llc.size()), c.llc));
    ASSERT_EQ(peer->received().size(), 1u) << c.what;
    const wire::Frame& f = peer->received()[0];
    EXPECT_EQ(f.size(), 64u) << c.what << ": padded";
    EXPECT_EQ(0, std::memcmp(f.data(), PEER_MAC.data(), 6)) << c.what;
    // The padding to 64 bytes is not counted in the length word: 6 for XID, 7 for the short TEST.
    EXPECT_EQ(netbytes::be16(&f[12]), c.answer.size()) << c.what << ": the 802.3 length is the payload's";
    EXPECT_EQ(wire::Frame(f.begin() + 14, f.begin() + 14 + c.answer.size()), c.answer) << c.what;
  }
  // Not for the null SAP, or another control: nothing goes back.
  peer->clear();
  // The first frame is a TEST addressed to SAP 0x04, the second has a control byte that is neither
  // XID nor TEST. Both are counted under the same reason.
  peer_sends(to_suite(7, {0x04, 0x04, 0xE3, 1, 2, 3, 4}));
  peer_sends(to_suite(4, {0x00, 0x04, 0x2F, 1}));
  EXPECT_TRUE(peer->received().empty());
  EXPECT_EQ(stack.drops(netcore::DROP_LLC_CONTROL), 2u);
}

TEST_P(StackOnSegment, TypeWordOf1500GoesToLlcAnd1501IsAnEthertype) {
  // The length word claims far more than the frame holds; only the choice of layer matters here.
  // It reaches LLC, which has nobody for SAP 0x42.
  peer_sends(to_suite(1500, {0x42, 0x42, 0x03, 1, 2, 3}));
  EXPECT_EQ(stack.drops(netcore::DROP_LLC_NO_SAP), 1u);
  peer_sends(to_suite(1501, {0x42, 0x42, 0x03}));
  EXPECT_EQ(stack.drops(netcore::DROP_ETHERNET_NO_UPPER), 1u);
}

TEST_P(StackOnSegment, FramesOfMoreThan1514BytesAreDropped) {
  auto deliver = stack.p<decltype(&PM_DELIVER_THREAD)>("NETCORE", "PM_DELIVER_THREAD");
  // 42 is 14 bytes of Ethernet, 20 of IP and 8 of ICMP header, which leaves 1472 data bytes and
  // makes the frame exactly 1514.
  wire::Frame f = to_suite(wire::ETHERTYPE_IP, ipv4(PEER_IP, SUITE_IP, 1, icmp_echo(8, 1, 1, 1514 - 42)));
  ASSERT_EQ(f.size(), 1514u);
  // Hands the frame straight to NETCORE, without the segment or NICDRV, so the limit tested is
  // NETCORE's own.
  deliver(1514, f.data());
  stack.pump();
  EXPECT_EQ(ip_received().size(), 1u);
  // One byte over the limit, in the same valid ping. The call returns -1 and the frame is counted
  // as too long.
  f.push_back(0);
  EXPECT_EQ(deliver(1515, f.data()), -1);
  EXPECT_EQ(stack.drops(netcore::DROP_FRAME_TOO_LONG), 1u);
}

// The arena holds ten frames of the largest size. A burst of them, all on the wire before the stack
// runs, is answered whole and in order; one more in the same burst is lost and counted.
TEST_P(StackOnSegment, ABurstOfTenLargestFramesIsAnsweredWholeInOrderAndAnEleventhIsCounted) {
  auto lost = stack.p<decltype(&_GETPACKETSLOST)>("FRAMEBUF", "_GETPACKETSLOST");
  auto drops = stack.p<decltype(&_PKTQ_DROP_COUNT)>("FRAMEBUF", "_PKTQ_DROP_COUNT");
  peer_sends(to_suite(wire::ETHERTYPE_IP, ipv4(PEER_IP, SUITE_IP, 1, icmp_echo(8, 0x4242, 0, 56))));  // ARP learnt
  // 1472 data bytes, so each answer is an IP datagram of 1500 bytes.
  constexpr size_t LARGEST_ECHO = 1514 - 14 - 20 - 8;
  // Both bursts run on the same stack. The first fills the arena without a loss, and the second
  // gets ten frames through again only if the first has freed its space. The counters go from 0 to
  // 1.
  for (int burst : {10, 11}) {
    peer->clear();
    // Sent without peer_sends, which would pump after each frame and never let the queue fill.
    for (int i = 1; i <= burst; ++i)
      peer->send(to_suite(wire::ETHERTYPE_IP,
                          ipv4(PEER_IP, SUITE_IP, 1, icmp_echo(8, 0x4242, static_cast<WORD>(i), LARGEST_ECHO))));
    stack.pump();
    std::vector<WORD> answered;
    for (const auto& ip : ip_received())
      if (ip.size() == 1500 && ip[20] == 0) answered.push_back(netbytes::be16(&ip[26]));
    EXPECT_EQ(answered, (std::vector<WORD>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << "burst of " << burst;
    EXPECT_EQ(lost(), burst - 10) << "burst of " << burst;
    EXPECT_EQ(drops(FRAMEBUF_DROP_ARENA_FULL), static_cast<DWORD>(burst - 10)) << "burst of " << burst;
  }
}

INSTANTIATE_TEST_SUITE_P(Netcore, StackOnSegment, ::testing::Values(Build::Card3c503, Build::PacketDriver),
                         net_test::build_label);

// ---- Token ring ---------------------------------------------------------------------------------

class TokenRingStack : public ::testing::Test {
 protected:
  static net_test::NicSetup token_ring() {
    net_test::NicSetup nic;
    nic.if_class = 3;
    return nic;
  }
  void SetUp() override {
    ASSERT_TRUE(stack.s.started());
    seg = &stack.s.segment(wire::Medium::TokenRing);
    peer = &seg->attach("ring peer");
    // The receiver writes into this fixture's vector through the captured pointer.
    peer->set_receiver([this](std::span<const uint8_t> f) { received.emplace_back(f.begin(), f.end()); });
    ASSERT_TRUE(stack.start()) << (net_test::boxes().empty() ? "" : net_test::boxes().back());
    received.clear();
  }
  // The vector is destroyed before the stack, whose shut-down may still put frames on the ring;
  // the receiver has to be gone by then.
  void TearDown() override { peer->set_receiver(nullptr); }
  // Builds the SNAP header and the ARP packet behind the given routing field. Hardware type 6 is
  // IEEE 802, where the Ethernet tests leave the default.
  wire::Frame arp_request(std::span<const uint8_t> routing) {
    wire::Arp ask;
    ask.hardware = 6;
    ask.sender_mac = PEER_MAC;
    ask.sender_ip = PEER_IP;
    ask.target_ip = SUITE_IP;
    wire::Frame payload = wire::snap_header(wire::ETHERTYPE_ARP);
    const wire::Frame arp = wire::arp_payload(ask);
    payload.insert(payload.end(), arp.begin(), arp.end());
    return wire::token_ring_frame(wire::TR_BROADCAST, PEER_MAC, routing, payload);
  }
  // Sends the frame as it is: the padding to 60 bytes belongs to Ethernet.
  void send(const wire::Frame& f) {
    peer->send(f);
    stack.pump();
  }

  // Token ring runs on the packet driver build only, hence a plain fixture without parameters.
  Stack stack{Build::PacketDriver, token_ring()};
  wire::Segment* seg = nullptr;
  wire::Station* peer = nullptr;
  std::vector<wire::Frame> received;
};

TEST_F(TokenRingStack, AnAllRoutesRequestIsAnsweredAlongTheReversedRoute) {
  const BYTE routing[] = {0x86, 0x30, 0x01, 0x23, 0x04, 0x50};  // all-routes broadcast, 6 bytes, 2 hops
  send(arp_request(routing));
  ASSERT_EQ(received.size(), 1u);
  auto tr = wire::parse_token_ring(received[0]);
  ASSERT_TRUE(tr);
  EXPECT_EQ(tr->dst, PEER_MAC);
  ASSERT_EQ(tr->routing.size(), 6u);
  // The low five bits are the length, 6, and stay; the broadcast bits at the top are cleared, so
  // 0x86 becomes 0x06.
  EXPECT_EQ(tr->routing[0], 0x06) << "specifically routed";
  // 0x30 with the direction bit 0x80 set. The hops keep their order in the field, since this bit
  // says from which end they are read.
  EXPECT_EQ(tr->routing[1], 0xB0) << "direction turned";
  EXPECT_TRUE(std::equal(routing + 2, routing + 6, tr->routing.begin() + 2));
  ASSERT_GE(tr->payload.size(), 8u + 28u);
  EXPECT_EQ(tr->payload[0], 0xAA);
  EXPECT_EQ(netbytes::be16(&tr->payload[6]), wire::ETHERTYPE_ARP);
  EXPECT_EQ(netbytes::be16(&tr->payload[8]), 6) << "hardware type IEEE 802";
  EXPECT_EQ(netbytes::be16(&tr->payload[8 + 6]), 2);
}

TEST_F(TokenRingStack, AShortRoutingFieldIsAnsweredWithoutRoutingInformation) {
  // A length of 2 covers only the control field itself: no hop is listed, so there is no route to
  // turn round.
  const BYTE routing[] = {0x02, 0x00};
  send(arp_request(routing));
  ASSERT_EQ(received.size(), 1u);
  auto tr = wire::parse_token_ring(received[0]);
  ASSERT_TRUE(tr);
  EXPECT_TRUE(tr->routing.empty());
}

TEST_F(TokenRingStack, ArpRequestsGoOutAsAllRoutesBroadcastsAndRepliesKeepTheirRoute) {
  ASSERT_EQ(stack.p<decltype(&_NETCORE_ARP_SEND_REQUEST)>("NETCORE", "_NETCORE_ARP_SEND_REQUEST")(0x0A010007), 0);
  stack.pump();
  ASSERT_EQ(received.size(), 1u);
  auto tr = wire::parse_token_ring(received[0]);
  ASSERT_TRUE(tr);
  ASSERT_EQ(tr->routing.size(), 2u);
  // 0x80 for an all-routes broadcast plus the length 2: the field starts empty and bridges add the
  // hops.
  EXPECT_EQ(tr->routing[0], 0x82);

  wire::Arp reply;
  reply.hardware = 6;
  reply.op = 2;
  reply.sender_mac = PEER_MAC;
  reply.sender_ip = PEER_IP;
  reply.target_mac = SUITE_MAC;
  reply.target_ip = SUITE_IP;
  // The direction bit is set here, 0x80 in the second byte. The stored copy has it cleared, ready
  // to be used for sending.
  const BYTE route[] = {0x06, 0x80, 0x01, 0x23, 0x04, 0x50};
  wire::Frame payload = wire::snap_header(wire::ETHERTYPE_ARP);
  const wire::Frame arp = wire::arp_payload(reply);
  payload.insert(payload.end(), arp.begin(), arp.end());
  send(wire::token_ring_frame(SUITE_MAC, PEER_MAC, route, payload));
  BYTE stored[33] = {};
  ASSERT_EQ(stack.p<decltype(&_GET_SOURCE_ROUTE)>("IPPATHS", "_GET_SOURCE_ROUTE")(0x0A010007, stored), 1);
  EXPECT_EQ(stored[0], 0x06);
  EXPECT_EQ(stored[1], 0x00) << "kept as turned for the way back";
  // A second reply over another route leaves the known route as it is.
  const BYTE other[] = {0x08, 0x80, 0x01, 0x23, 0x04, 0x50, 0x06, 0x70};
  send(wire::token_ring_frame(SUITE_MAC, PEER_MAC, other, payload));
  ASSERT_EQ(stack.p<decltype(&_GET_SOURCE_ROUTE)>("IPPATHS", "_GET_SOURCE_ROUTE")(0x0A010007, stored), 1);
  EXPECT_EQ(stored[0], 0x06);

  // A datagram to the station now follows the stored route.
  received.clear();
  BYTE to[10];
  std::memcpy(to, PEER_MAC.data(), 6);
  std::memcpy(to + 6, PEER_IP.data(), 4);
  const BYTE data[] = {1, 2, 3};
  ASSERT_EQ(stack.p<decltype(&_NETCORE_UDP_SEND)>("NETCORE", "_NETCORE_UDP_SEND")(to, 9, 9, data, 3), 0);
  stack.pump();
  ASSERT_EQ(received.size(), 1u);
  tr = wire::parse_token_ring(received[0]);
  ASSERT_TRUE(tr);
  // Six bytes of routing on an outgoing datagram, the length of the stored route. No route was
  // passed to the send call, so it was looked up by address.
  EXPECT_EQ(tr->routing.size(), 6u);
  EXPECT_EQ(netbytes::be16(&tr->payload[6]), wire::ETHERTYPE_IP);
}

TEST_F(TokenRingStack, PingIsAnsweredThroughSnap) {
  wire::Frame payload = wire::snap_header(wire::ETHERTYPE_IP);
  const wire::Frame ip = ipv4(PEER_IP, SUITE_IP, 1, icmp_echo(8, 3, 4, 32));
  payload.insert(payload.end(), ip.begin(), ip.end());
  // An empty routing field: the station is on the same ring, and the ping arrives without source
  // routing.
  send(wire::token_ring_frame(SUITE_MAC, PEER_MAC, {}, payload));
  ASSERT_EQ(received.size(), 1u);
  auto tr = wire::parse_token_ring(received[0]);
  ASSERT_TRUE(tr);
  EXPECT_EQ(netbytes::be16(&tr->payload[6]), wire::ETHERTYPE_IP);
  // The ICMP type, behind 8 bytes of SNAP header and 20 of IP header.
  EXPECT_EQ(tr->payload[8 + 20], 0) << "an echo reply";
}

}  // namespace
