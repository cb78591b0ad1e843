// The TFTP and BootP servers on in-process segments, with both NICDRV builds: transfers block by block
// with the file service's status messages, stray and duplicate packets, retransmissions on the
// hand-driven clock, the request errors, and BootP replies direct and through a relay.
#include <algorithm>
#include <filesystem>

#include "layer.h"
#include "status_watch.h"
#include "sim/station.h"
#include "stack_fixture.h"

namespace {

using namespace stack_test;
using imgfeed_test::g_status;

const wire::Mac PEER_MAC = {0x02, 0x00, 0x00, 0x00, 0x00, 0x77};
const wire::Ipv4 PEER_IP = {10, 1, 0, 7};
const WORD PEER_PORT = 3001;

// 512 * 13 is a multiple of 256, so i * 13 alone would make all blocks alike. Adding i / 512
// shifts each block by its index: byte 0 is 0, byte 512 is 1, byte 1024 is 2. A block sent twice
// or out of order therefore shows up when the bytes are compared.
std::string pattern(size_t n) {
  std::string s(n, 0);
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 13 + i / 512);
  return s;
}

// Both strings get their closing zero here, so an empty name or mode still gives a well-formed
// packet. Requests that lack a zero have to be written out by hand.
wire::Frame rrq(const std::string& name, const std::string& mode) {
  wire::Frame p = {0, 1};
  p.insert(p.end(), name.begin(), name.end());
  p.push_back(0);
  p.insert(p.end(), mode.begin(), mode.end());
  p.push_back(0);
  return p;
}
wire::Frame ack(WORD block) { return {0, 4, static_cast<BYTE>(block >> 8), static_cast<BYTE>(block)}; }

// A UDP datagram the PC sent.
struct Datagram {
  // The addresses, ports and station are kept beside the payload because the tests check where an
  // answer went as well as what it says.
  wire::Ipv4 src_ip, dst_ip;
  WORD src_port, dst_port;
  wire::Mac dst_mac;
  wire::Frame payload;
  WORD opcode() const { return payload.size() >= 2 ? netbytes::be16(&payload[0]) : 0; }
  // The block number of a DATA packet or the code of an ERROR. A payload that is too short also
  // gives 0, the same as ERROR code 0, so check opcode() too where 0 is expected.
  WORD word2() const { return payload.size() >= 4 ? netbytes::be16(&payload[2]) : 0; }
};

class FileServers : public ::testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    // The status list is global and outlives a test, so entries of the test before would otherwise
    // be counted here.
    g_status.clear();
    ASSERT_TRUE(stack.s.started());
    ASSERT_GE(stack.s.load("IMGFEED"), 32);
    // The station joins the segment before the stack starts, so that it is there for whatever the
    // stack sends while starting.
    peer = std::make_unique<sim::ScriptedStation>(stack.s.segment(), "peer", PEER_MAC, PEER_IP);
    ASSERT_TRUE(stack.start()) << (net_test::boxes().empty() ? "" : net_test::boxes().back());
    stack.pump();
    // The suite knows the peer's station under both addresses the tests send from.
    for (const wire::Ipv4& ip : {PEER_IP, wire::Ipv4{10, 1, 0, 8}})
      peer->send(padded(wire::ethernet_frame(SUITE_MAC, PEER_MAC, wire::ETHERTYPE_ARP,
                                             wire::arp_payload(arp_reply_to_suite(PEER_MAC, ip)))));
    stack.pump();
    // Drops what came during the start and the ARP exchange, so the first sent() or count() of a
    // test sees its own traffic.
    peer->clear();
    std::filesystem::create_directories(stack.s.host("c/fw"));
    watcher = imgfeed_test::status_window();
  }
  // The download window registers for the peer and offers it the file.
  void enrol(const char* path = "C:\\FW\\IMAGE.BIN") {
    // The copy keeps the address bytes in memory order, 10 first, on any host. GET_GATE_ADDRESS,
    // used further down, takes a number with the first octet highest instead.
    DWORD ip;
    std::memcpy(&ip, PEER_IP.data(), 4);
    // The registration comes first: the offer names just the window, and it is the registration
    // that ties the window to an address.
    ASSERT_EQ(stack.p<decltype(&FLSRV_REGISTER_CALLBACK)>("IMGFEED", "FLSRV_REGISTER_CALLBACK")(watcher, ip), 0);
    ASSERT_EQ(stack.p<decltype(&FLSRV_OFFER_FILE)>("IMGFEED", "FLSRV_OFFER_FILE")(watcher, path), 0);
  }
  void file(const char* rel, const std::string& bytes) { net_test::write_host_file(stack.s.host(rel), bytes); }
  // The sender's IP address and station address are chosen separately, so a test can fake one and
  // keep the other. The pump runs before the return, so answers that need no clock tick are
  // already waiting for sent().
  void send_udp(WORD from_port, WORD to_port, const wire::Frame& payload, const wire::Ipv4& from = PEER_IP,
                const wire::Mac& station = PEER_MAC) {
    peer->send(padded(wire::ethernet_frame(SUITE_MAC, station, wire::ETHERTYPE_IP,
                                           ipv4(from, SUITE_IP, 17, udp(from_port, to_port, payload)))));
    stack.pump();
  }
  // What the PC sent since the last call.
  std::vector<Datagram> sent() {
    std::vector<Datagram> out;
    for (const auto& f : peer->received()) {
      auto d = ip_in(f);
      // Keeps UDP (protocol 17) with at least 28 bytes, a 20-byte IP header and 8 bytes of UDP
      // header. The fixed offsets below rely on an IP header without options.
      if (!d || (*d)[9] != 17 || d->size() < 28) continue;
      Datagram g;
      std::copy(d->begin() + 12, d->begin() + 16, g.src_ip.begin());
      std::copy(d->begin() + 16, d->begin() + 20, g.dst_ip.begin());
      g.src_port = netbytes::be16(&(*d)[20]);
      g.dst_port = netbytes::be16(&(*d)[22]);
      std::copy(f.begin(), f.begin() + 6, g.dst_mac.begin());
      g.payload.assign(d->begin() + 28, d->end());
      out.push_back(g);
    }
    // Empties the whole record, ARP frames included. A test that wants to count ARP requests has
    // to do so before it calls sent().
    peer->clear();
    return out;
  }
  // Fetches a file the TFTP way; the bytes, or the ERROR code as text.
  std::string fetch(const std::string& name, WORD port = PEER_PORT) {
    send_udp(port, 69, rrq(name, "octet"));
    std::string bytes;
    for (WORD expected = 1;; ++expected) {
      auto d = sent();
      if (d.size() != 1) return "sent " + std::to_string(d.size());
      if (d[0].opcode() == 5) return "ERROR " + std::to_string(d[0].word2());
      if (d[0].opcode() != 3 || d[0].word2() != expected || d[0].dst_port != port) return "bad DATA";
      bytes.append(d[0].payload.begin() + 4, d[0].payload.end());
      // The server answers from a port of the transfer's own, and the ACK has to go there and not
      // to port 69.
      const WORD transfer_port = d[0].src_port;
      EXPECT_NE(transfer_port, 69);
      EXPECT_GE(transfer_port, 1024);
      send_udp(port, transfer_port, ack(expected));
      // A block with less than 512 bytes of data is the last. A file of 1024 bytes therefore takes
      // three blocks, the third one empty, and its ACK must bring nothing more.
      if (d[0].payload.size() < 4 + 512) {
        EXPECT_TRUE(sent().empty());
        return bytes;
      }
    }
  }
  // Starts the transfer of a registered file of n bytes: its port once block 1 came, else 0.
  WORD start(size_t n) {
    enrol();
    file("c/fw/image.bin", pattern(n));
    send_udp(PEER_PORT, 69, rrq("C:\\FW\\IMAGE.BIN", "octet"));
    auto d = sent();
    return d.size() == 1 && d[0].opcode() == 3 && d[0].word2() == 1 ? d[0].src_port : 0;
  }
  // Tries to bind the port with a handler that does nothing: a refusal means that something still
  // holds it. A successful bind is undone at once, so the check leaves the port as it found it.
  bool port_free(WORD port) {
    auto bind = stack.p<decltype(&_NETCORE_UDP_BIND)>("NETCORE", "_NETCORE_UDP_BIND");
    auto unbind = stack.p<decltype(&_NETCORE_UDP_UNBIND)>("NETCORE", "_NETCORE_UDP_UNBIND");
    if (bind(port, [](WORD, const BYTE*, WORD, const BYTE*, WORD) { return 0; }) != 0) return false;
    unbind(port);
    return true;
  }

  // Built with the fixture, before SetUp runs, so a derived SetUp can already write files through
  // it. It is declared before peer, which sits on its segment, so peer is destroyed first.
  Stack stack{GetParam()};
  std::unique_ptr<sim::ScriptedStation> peer;
  HWND watcher = 0;
};

TEST_P(FileServers, ARegisteredFileIsServedWholeAndEveryEndFreesThePort) {
  enrol();
  auto in_use = stack.p<decltype(&_NETCORE_BYTES_IN_USE)>("NETCORE", "_NETCORE_BYTES_IN_USE");
  // Taken after enrol(), so the memory of the registration itself does not count as a leftover
  // transfer.
  const DWORD before = in_use();
  for (size_t size : {0u, 100u, 512u, 1024u, 1100u}) {
    const std::string bytes = pattern(size);
    file("c/fw/image.bin", bytes);
    g_status.clear();
    EXPECT_EQ(fetch("C:\\FW\\IMAGE.BIN"), bytes) << size;
    ASSERT_FALSE(g_status.empty());
    EXPECT_EQ(g_status.back().code, 0xFFFF) << "released as complete";
    // size / 512 + 1 blocks and one release: 0 bytes give 2 entries, 512 give 3 (a full block, an
    // empty one, the release) and 1100 give 4. All five fetches use the same peer port, so an
    // entry left in the active list would make the next request go unanswered.
    EXPECT_EQ(g_status.size(), size / 512 + 2) << "one status per block and the release";
  }
  EXPECT_EQ(in_use(), before) << "no transfer left";
}

TEST_P(FileServers, DuplicatesAndStraysChangeNothing) {
  enrol();
  const std::string bytes = pattern(1500);
  file("c/fw/image.bin", bytes);
  // The name differs from the offered one in case and slashes and still matches it. The netascii
  // mode is accepted, but the data goes out unconverted: block 3 is compared with the raw bytes
  // below, and its 476 bytes contain line feeds.
  send_udp(PEER_PORT, 69, rrq("c:/fw/image.bin", "netascii"));
  auto d = sent();
  ASSERT_EQ(d.size(), 1u);
  const WORD port = d[0].src_port;
  send_udp(PEER_PORT, 69, rrq("c:/fw/image.bin", "octet"));
  EXPECT_TRUE(sent().empty()) << "a second request from the running peer port is ignored";

  send_udp(PEER_PORT + 1, port, ack(1));
  d = sent();
  ASSERT_EQ(d.size(), 1u) << "the stray ACK is answered";
  EXPECT_EQ(d[0].opcode(), 5);
  EXPECT_EQ(d[0].word2(), 5);
  EXPECT_EQ(d[0].dst_port, PEER_PORT + 1);
  send_udp(PEER_PORT, port, ack(1), {10, 1, 0, 8});
  d = sent();
  ASSERT_EQ(d.size(), 1u) << "an ACK from another address is a stray too";
  EXPECT_EQ(d[0].word2(), 5);
  send_udp(PEER_PORT, port, ack(1), PEER_IP, {0x02, 0, 0, 0, 0, 0x66});
  d = sent();
  ASSERT_EQ(d.size(), 1u) << "an ACK from another station is a stray too";
  EXPECT_EQ(d[0].word2(), 5);
  // An ERROR must not be answered with an ERROR, or two ends could keep sending them to each
  // other.
  send_udp(PEER_PORT + 1, port, {0, 5, 0, 0, 0});
  send_udp(PEER_PORT, port, {0, 5, 0, 0, 0}, PEER_IP, {0x02, 0, 0, 0, 0, 0x66});
  EXPECT_TRUE(sent().empty()) << "a stray ERROR is not answered";

  send_udp(PEER_PORT, port, ack(1));
  d = sent();
  ASSERT_EQ(d.size(), 1u) << "the transfer ran on";
  EXPECT_EQ(d[0].word2(), 2);
  // Sending block 2 again here would bring a second ACK for it, and from then on each block could
  // travel twice. Repeats are left to the timer.
  send_udp(PEER_PORT, port, ack(1));
  EXPECT_TRUE(sent().empty()) << "a duplicate ACK of the previous block";
  send_udp(PEER_PORT, port, ack(2));
  d = sent();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].word2(), 3);
  EXPECT_EQ(std::string(d[0].payload.begin() + 4, d[0].payload.end()), bytes.substr(1024));
  // Block 3 holds 1500 - 1024 = 476 bytes, so it is the last one and its ACK ends the transfer.
  send_udp(PEER_PORT, port, ack(3));
  EXPECT_TRUE(port_free(port));
}

TEST_P(FileServers, ASilentPeerGetsSixSendsThreeSecondsApartThenError0) {
  const WORD port = start(2000);
  ASSERT_NE(port, 0);
  std::vector<Datagram> d;
  // start() saw the first send at 0 s; the loop sees five more at 3, 6, 9, 12 and 15 s. Advancing
  // 2999 ms and then 1 ms pins each send to its exact millisecond.
  for (int second = 3; second <= 15; second += 3) {
    stack.advance(2999);
    EXPECT_TRUE(sent().empty()) << second;
    stack.advance(1);
    d = sent();
    ASSERT_EQ(d.size(), 1u) << "block 1 again at " << second << " s";
    EXPECT_EQ(d[0].opcode(), 3);
    EXPECT_EQ(d[0].word2(), 1);
  }
  stack.advance(3000);
  d = sent();
  ASSERT_EQ(d.size(), 1u) << "at 18 s";
  EXPECT_EQ(d[0].opcode(), 5);
  EXPECT_EQ(d[0].word2(), 0);
  EXPECT_EQ(g_status.back().code, 0);
  EXPECT_TRUE(port_free(port));
  stack.advance(10000);
  EXPECT_TRUE(sent().empty());

  WritePrivateProfileString("tftp", "TFTPRetryInterval", "500", "QRX.INI");
  // start() left the file registered, so a plain request from the same port is enough. It would be
  // ignored if the timed-out transfer were still in the active list.
  send_udp(PEER_PORT, 69, rrq("C:\\FW\\IMAGE.BIN", "octet"));
  ASSERT_EQ(sent().size(), 1u) << "the peer left the list";
  stack.advance(500);
  EXPECT_EQ(sent().size(), 1u) << "the interval is read at every send";
}

TEST_P(FileServers, RequestErrorsAndThePeerAfterThem) {
  enrol();
  file("c/fw/image.bin", "boot");
  struct Case {
    const char* what;
    wire::Frame packet;
    int error;  // -1: no answer
  };
  // Without a closing zero the name or mode would run on past the end of the datagram. Such
  // packets get no answer, unlike an empty mode with its zero, which gets ERROR 0.
  const wire::Frame unterminated_name = {0, 1, 'a', 'b'};
  const wire::Frame unterminated_mode = {0, 1, 'a', 0, 'o', 'c'};
  const Case cases[] = {
      {"no name", rrq("", "octet"), 1},
      {"mail", rrq("C:\\FW\\IMAGE.BIN", "mail"), 0},
      {"no mode", rrq("C:\\FW\\IMAGE.BIN", ""), 0},
      {"missing file", rrq("C:\\FW\\NONE.BIN", "octet"), 2},
      {"a file outside", rrq("C:\\OV\\OVWIN.INI", "octet"), 2},
      {"name without its end", unterminated_name, -1},
      {"mode without its end", unterminated_mode, -1},
      {"write request", {0, 2, 'a', 0, 'o', 0}, -1},
      {"data", {0, 3, 0, 1, 'x'}, -1},
      {"opcode 9", {0, 9, 0, 0}, 4},
  };
  DWORD other;
  const BYTE other_ip[4] = {10, 1, 0, 8};
  std::memcpy(&other, other_ip, 4);
  for (const Case& c : cases) {
    const bool outside = std::string(c.what) == "a file outside";
    // The file outside is asked for by a device nobody registered for.
    send_udp(PEER_PORT, 69, c.packet, outside ? wire::Ipv4{10, 1, 0, 8} : PEER_IP);
    auto d = sent();
    if (c.error < 0) {
      EXPECT_TRUE(d.empty()) << c.what;
    } else {
      ASSERT_EQ(d.size(), 1u) << c.what;
      EXPECT_EQ(d[0].opcode(), 5) << c.what;
      EXPECT_EQ(d[0].word2(), c.error) << c.what;
      // Two bytes of opcode, two of code and the zero that closes the empty message.
      EXPECT_EQ(d[0].payload.size(), 5u) << "an empty message: " << c.what;
    }
    // Uses the same port as the bad packet, so a request that was refused but left in the active
    // list would show here as "sent 0".
    EXPECT_EQ(fetch("C:\\FW\\IMAGE.BIN"), "boot") << "the peer port serves again after " << c.what;
  }
}

// The address of a read request counts only from the station the stack knows for it: another station
// with the peer's address is refused, an address not learnt yet is asked for by ARP and served at the
// next try; a registration serves only the file its window offers.
TEST_P(FileServers, AReadRequestCountsOnlyFromTheStationTheStackKnowsForItsAddress) {
  enrol();
  file("c/fw/image.bin", "boot");
  file("c/fw/other.bin", "other");
  const wire::Mac stranger = {0x02, 0, 0, 0, 0, 0x66};
  send_udp(PEER_PORT, 69, rrq("C:\\FW\\IMAGE.BIN", "octet"), PEER_IP, stranger);
  auto d = sent();
  ASSERT_EQ(d.size(), 1u);
  // The refusal goes to the station the frame came from, not to the one the stack knows for that
  // IP address.
  EXPECT_EQ(d[0].dst_mac, stranger);
  EXPECT_EQ(d[0].opcode(), 5);
  EXPECT_EQ(d[0].word2(), 2);
  EXPECT_EQ(fetch("C:\\FW\\OTHER.BIN"), "ERROR 2") << "a file the window does not offer";
  EXPECT_EQ(fetch("C:\\FW\\IMAGE.BIN"), "boot") << "the peer itself";

  // 10.1.0.9 is registered too, but the stack has not learnt its station.
  DWORD absent;
  const BYTE absent_ip[4] = {10, 1, 0, 9};
  std::memcpy(&absent, absent_ip, 4);
  const HWND other = imgfeed_test::status_window();
  ASSERT_EQ(stack.p<decltype(&FLSRV_REGISTER_CALLBACK)>("IMGFEED", "FLSRV_REGISTER_CALLBACK")(other, absent), 0);
  ASSERT_EQ(stack.p<decltype(&FLSRV_OFFER_FILE)>("IMGFEED", "FLSRV_OFFER_FILE")(other, "C:\\FW\\IMAGE.BIN"), 0);
  send_udp(PEER_PORT, 69, rrq("C:\\FW\\IMAGE.BIN", "octet"), {10, 1, 0, 9}, stranger);
  // Counted before sent(), which would clear the ARP request from the record.
  const size_t asked = peer->count([&](std::span<const uint8_t> f) {
    auto a = peer->arp_in(f);
    return a && a->op == 1 && a->target_ip == wire::Ipv4{10, 1, 0, 9};
  });
  EXPECT_EQ(asked, 1u) << "the stack asks for it";
  EXPECT_TRUE(sent().empty()) << "nothing for an address the stack does not know";
  peer->send(padded(wire::ethernet_frame(SUITE_MAC, stranger, wire::ETHERTYPE_ARP,
                                         wire::arp_payload(arp_reply_to_suite(stranger, {10, 1, 0, 9})))));
  stack.pump();
  // The same port as the unanswered try: that try must not have entered the active list, or this
  // request would be ignored as a duplicate.
  send_udp(PEER_PORT, 69, rrq("C:\\FW\\IMAGE.BIN", "octet"), {10, 1, 0, 9}, stranger);
  d = sent();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].opcode(), 3) << "served at the next try once learnt";
}

TEST_P(FileServers, ThePeersErrorEndsTheTransferWithItsCode) {
  const WORD port = start(3000);
  ASSERT_NE(port, 0);
  send_udp(PEER_PORT, port, {0, 5, 0, 3, 'f', 'u', 'l', 'l', 0});
  EXPECT_TRUE(sent().empty());
  ASSERT_FALSE(g_status.empty());
  EXPECT_EQ(g_status.back().code, 3);
  EXPECT_TRUE(port_free(port));
  // 20 s is longer than the whole schedule for a silent peer, whose last packet comes at 18 s, so
  // a timer left running would be seen.
  stack.advance(20000);
  EXPECT_TRUE(sent().empty()) << "no retransmission after the end";
}

TEST_P(FileServers, TwentyPeersAtOnceAndTheTwentyFirstIsIgnored) {
  enrol();
  // 600 bytes make two blocks, 512 and 88. Each transfer thus stays open after block 1 and keeps
  // its place in the list while the others start.
  file("c/fw/image.bin", pattern(600));
  std::vector<WORD> ports;
  // All peers share one address and differ by port alone: a place in the list belongs to the
  // address and port together.
  for (WORD peer_port = 4001; peer_port <= 4020; ++peer_port) {
    send_udp(peer_port, 69, rrq("C:\\FW\\IMAGE.BIN", "octet"));
    auto d = sent();
    ASSERT_EQ(d.size(), 1u) << peer_port;
    EXPECT_EQ(d[0].opcode(), 3);
    EXPECT_EQ(std::find(ports.begin(), ports.end(), d[0].src_port), ports.end()) << "a port of its own";
    ports.push_back(d[0].src_port);
  }
  send_udp(4021, 69, rrq("C:\\FW\\IMAGE.BIN", "octet"));
  EXPECT_TRUE(sent().empty()) << "the active list is full";
  // One transfer ends (two blocks); the 21st peer is served now.
  send_udp(4001, ports[0], ack(1));
  ASSERT_EQ(sent().size(), 1u);
  send_udp(4001, ports[0], ack(2));
  EXPECT_TRUE(sent().empty());
  send_udp(4021, 69, rrq("C:\\FW\\IMAGE.BIN", "octet"));
  EXPECT_EQ(sent().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Builds, FileServers, ::testing::Values(Build::Card3c503, Build::PacketDriver),
                         net_test::build_label);

// ---- BootP -----------------------------------------------------------------------------------------

const wire::Mac CLIENT = {0x02, 0x00, 0x00, 0x00, 0x00, 0x20};
const wire::Mac STRANGER = {0x02, 0x00, 0x00, 0x00, 0x00, 0x21};

// Fills the fields by offset: ciaddr at 12, giaddr at 24, chaddr at 28, sname at 44, vendor area
// from 236. The default 300 bytes leave 64 for the vendor area. size must be at least 34, as
// chaddr is copied without a check.
wire::Frame bootp_request(const wire::Mac& chaddr, const wire::Ipv4& ciaddr = {}, const wire::Ipv4& giaddr = {},
                          size_t size = 300) {
  wire::Frame m(size, 0);
  m[0] = 1;
  m[1] = 1;
  m[2] = 6;
  m[4] = 0xAB;  // xid
  m[7] = 0xCD;
  std::copy(ciaddr.begin(), ciaddr.end(), m.begin() + 12);
  std::copy(giaddr.begin(), giaddr.end(), m.begin() + 24);
  std::copy(chaddr.begin(), chaddr.end(), m.begin() + 28);
  // A mark that lets a test see the server empty the sname field; in a field of zeros that would
  // not show.
  if (size > 44) m[44] = 's';
  for (size_t i = 236; i < size; ++i) m[i] = static_cast<BYTE>(i);  // vendor area
  return m;
}

class BootpServer : public FileServers {
 protected:
  void SetUp() override {
    // The table and the boot file names are written before the base SetUp, so they are in place
    // when it starts the stack.
    net_test::write_host_file(stack.s.host("c/ov/data/route.tbl"),
                              "10.1.1.20 02-00-00-00-00-20 hub\n10.1.1.30 02-00-00-00-00-30 long\n");
    WritePrivateProfileString("bootp", "hub", "C:\\FW\\HUB.BIN", "QRX.INI");
    WritePrivateProfileString("bootp", "long", ("C:\\" + std::string(200, 'L')).c_str(), "QRX.INI");
    FileServers::SetUp();
  }
  // The counters reach QRX.INI with the next flush.
  DWORD counter(const char* key) {
    // This moves the clock for the whole stack, so an open transfer may send again. Call it while
    // no transfer is waiting for an ACK. A key that was never written reads as 0.
    stack.advance(netcore::COUNTER_FLUSH_MS);
    return GetPrivateProfileInt("BootP_Statistics", key, 0, "QRX.INI");
  }
  std::optional<wire::Mac> learnt(DWORD ip) {
    wire::Mac m{};
    if (!stack.p<decltype(&GET_GATE_ADDRESS)>("IPPATHS", "GET_GATE_ADDRESS")(ip, m.data())) return std::nullopt;
    return m;
  }
};

TEST_P(BootpServer, AKnownStationIsAnsweredByBroadcastAndLearnt) {
  send_udp(68, 67, bootp_request(CLIENT), {0, 0, 0, 0});
  auto d = sent();
  ASSERT_EQ(d.size(), 1u);
  const auto& r = d[0];
  EXPECT_EQ(r.dst_ip, (wire::Ipv4{255, 255, 255, 255}));
  EXPECT_EQ(r.dst_port, 68);
  EXPECT_EQ(r.src_port, 67);
  EXPECT_EQ(r.src_ip, SUITE_IP);
  EXPECT_EQ(r.dst_mac, PEER_MAC) << "to the station address the request came from";
  ASSERT_EQ(r.payload.size(), 300u);
  const wire::Frame request = bootp_request(CLIENT);
  EXPECT_EQ(r.payload[0], 2);
  EXPECT_EQ(wire::Frame(r.payload.begin() + 4, r.payload.begin() + 8), wire::Frame({0xAB, 0, 0, 0xCD}));
  EXPECT_EQ(wire::Frame(r.payload.begin() + 16, r.payload.begin() + 20), wire::Frame({10, 1, 1, 20}));
  EXPECT_EQ(wire::Frame(r.payload.begin() + 20, r.payload.begin() + 24), wire::Frame(SUITE_IP.begin(), SUITE_IP.end()));
  EXPECT_EQ(r.payload[44], 0) << "sname emptied";
  EXPECT_STREQ(reinterpret_cast<const char*>(&r.payload[108]), "C:\\FW\\HUB.BIN");
  EXPECT_EQ(wire::Frame(r.payload.begin() + 236, r.payload.end()), wire::Frame(request.begin() + 236, request.end()));
  EXPECT_EQ(counter("Direct_Replies"), 1u);
  EXPECT_EQ(counter("Gateway_Replies"), 0u);
  EXPECT_EQ(learnt(0x0A010114), PEER_MAC);

  // The device may now fetch its boot file, and nothing else.
  file("c/fw/hub.bin", "hub image");
  const wire::Ipv4 device = {10, 1, 1, 20};
  // No window is registered here: the BootP reply is what opened the boot file to this address,
  // and the station learnt from it is what lets the request count.
  send_udp(PEER_PORT, 69, rrq("C:\\FW\\HUB.BIN", "octet"), device);
  auto data = sent();
  ASSERT_EQ(data.size(), 1u);
  EXPECT_EQ(data[0].opcode(), 3);
  // The nine bytes fit in block 1, so this ACK ends the transfer. Without it the next request,
  // from the same address and port, would be ignored and not refused.
  send_udp(PEER_PORT, data[0].src_port, ack(1), device);
  send_udp(PEER_PORT, 69, rrq("C:\\OV\\OVWIN.INI", "octet"), device);
  data = sent();
  ASSERT_EQ(data.size(), 1u);
  EXPECT_EQ(data[0].opcode(), 5);
  EXPECT_EQ(data[0].word2(), 2);
}

TEST_P(BootpServer, RelayedClientAddressAndDroppedRequests) {
  const wire::Ipv4 relay = {10, 1, 0, 254};
  // A relay's address in giaddr sends the reply there, to port 67 and not to the client port 68,
  // and it counts as a gateway reply.
  send_udp(67, 67, bootp_request(CLIENT, {}, relay), relay);
  auto d = sent();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].dst_ip, relay);
  EXPECT_EQ(d[0].dst_port, 67);
  EXPECT_EQ(counter("Gateway_Replies"), 1u);
  EXPECT_EQ(counter("Direct_Replies"), 0u);

  send_udp(68, 67, bootp_request(CLIENT, {10, 1, 1, 99}), {10, 1, 1, 99});
  d = sent();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(wire::Frame(d[0].payload.begin() + 16, d[0].payload.begin() + 20), wire::Frame({10, 1, 1, 99}))
      << "the client's own address wins";

  wire::Frame reply_op = bootp_request(CLIENT);
  reply_op[0] = 2;
  wire::Frame bad_hlen = bootp_request(CLIENT);
  bad_hlen[2] = 7;
  // One byte too short, a reply instead of a request, a hardware address length other than 6, and
  // a station missing from route.tbl. Each is dropped without an answer.
  for (const wire::Frame& f : {bootp_request(CLIENT, {}, {}, 299), reply_op, bad_hlen, bootp_request(STRANGER)}) {
    send_udp(68, 67, f, {0, 0, 0, 0});
    EXPECT_TRUE(sent().empty());
  }
  EXPECT_EQ(counter("Direct_Replies"), 1u);
}

TEST_P(BootpServer, ALongBootFileIsCutToTheField) {
  const wire::Mac station = {0x02, 0x00, 0x00, 0x00, 0x00, 0x30};
  send_udp(68, 67, bootp_request(station), {0, 0, 0, 0});
  auto d = sent();
  ASSERT_EQ(d.size(), 1u);
  // Takes all 128 bytes, not a C string, so the closing zero is checked too. The name has 203
  // characters; 127 of them fit, "C:\" and 124 L. The vendor area starts right behind the field,
  // at 108 + 128 = 236, so a longer copy would spill into it.
  const std::string field(reinterpret_cast<const char*>(&d[0].payload[108]), 128);
  EXPECT_EQ(field, ("C:\\" + std::string(124, 'L')) + '\0');
  const wire::Frame request = bootp_request(station);
  EXPECT_EQ(wire::Frame(d[0].payload.begin() + 236, d[0].payload.end()), wire::Frame(request.begin() + 236, request.end()))
      << "the vendor area is untouched";
}

INSTANTIATE_TEST_SUITE_P(Builds, BootpServer, ::testing::Values(Build::Card3c503, Build::PacketDriver),
                         net_test::build_label);

}  // namespace
