// SNMPIF driven as programs use it: request calls through a host window of the test's own, over
// NETCORE's SNMP side and a captured UDP layer, with responses made from what went out, on a
// session whose clock the test moves by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <win16/session.h>

#include "netbytes.h"
#include "netcore/snmp/manager.h"
#include "netcore/snmp/message.h"
#include "netcore_lower.h"
#include "snmpif.h"
#include "state.h"

extern "C" {
// C linkage leaves the name unmangled, so code outside this test can link to this definition.
HINSTANCE win_module_instance = 0;
}

using namespace netcore::snmp;

namespace {

// One send, flattened. bytes starts at the SNMP message itself, with no IP or UDP header, which is
// why the tests can decode it from its first byte.
struct Datagram {
  std::vector<BYTE> bytes;
  UdpEndpoint dst;
};

// Takes the place of the UDP layer. Each send reports success and is appended, so an index into
// sent is the order of transmission, resends included, and the tests pick the packet to answer by
// that index.
class CapturedUdp : public UdpService {
 public:
  WORD send(const Chain& chain, WORD, const UdpEndpoint&, const UdpEndpoint& d) override {
    Datagram g;
    // The chain is copied out during the call, so a test can look at the datagram long after the
    // sender has reused its buffers.
    g.bytes.resize(chain.total());
    chain.gather(g.bytes);
    g.dst = d;
    sent.push_back(g);
    return 0;
  }
  void bind(WORD) override {}
  std::vector<Datagram> sent;
};

// The routes IPPATHS would know, by host-form IP, and the ARP requests asked of NETCORE.
std::map<DWORD, std::array<BYTE, 6>> g_routes;
std::vector<DWORD> g_arps;
// Null until SNMPIF starts and null again after it shuts down. A test calls it to play NETCORE
// having learnt a station.
NETCORE_STATION_CALLBACK g_station_callback = nullptr;  // what SNMPIF asked NETCORE to call

// One message as the reply window saw it. lparam is kept raw: for failures it is the status, but
// for messages that carry a record it is a pointer that must not be followed later, so the
// contents are copied into the other members. Of varbinds and varbinds16 at most one is filled,
// chosen by g_short_records.
struct Reply {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  std::vector<BYTE> result;       // 1227
  WORD first_variable = 0;        // 1232
  std::vector<VARBIND_RECORD> varbinds;
  std::vector<VARBIND_RECORD16> varbinds16;
  TRAP_RECORD trap{};
};
std::vector<Reply> g_replies;
// 0 says the window handled the trap, 1 that it did not, which sends the trap on to the
// unclaimed-trap window as well. A window with no entry answers 0.
std::map<HWND, LRESULT> g_trap_answer;
// Must not exceed the size of the request's result record, because the window procedure copies
// this many bytes without any length to check against. At 0 the message is recorded with an empty
// result.
size_t g_result_bytes = 0;   // how much of a result record 1227 copies
// Must agree with the call under test. The response record points at its varbinds without saying
// which form they have, so a wrong flag would walk them with the wrong record size.
bool g_short_records = false;  // the request used a call without _32

// The program's side of SNMPIF: a request arrives here as a message with a record and is handed to
// SEND_SNMP_REQUEST, whose status goes back as the message result. Without these two branches the
// messages would end in DefWindowProc and no request would be made.
LRESULT CALLBACK host_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == SNMPIF_MSG_SENDREQUEST) {
    auto* d = reinterpret_cast<SNMPIF_REQUEST_RECORD*>(lp);
    return SEND_SNMP_REQUEST(d->reply_window, d->template_module, d->request_id, d->kind, d->per_packet, d->form,
                             d->request_template, d->dest, 0, d->set_value, d->instances, d->tries, 0);
  }
  if (msg == SNMPIF_MSG_REQUESTINFO) return SNMPIF_GET_REQUEST_INFO(reinterpret_cast<SNMPIF_INFO_RECORD*>(lp));
  return DefWindowProc(hwnd, msg, wp, lp);
}

// Records each message from SNMPIF_MSG_FAILURE to SNMPIF_MSG_PKTRESPONSE, both included. The rest
// must go to DefWindowProc: creation messages pass through here too, and answering WM_NCCREATE
// with 0 would make CreateWindow fail.
LRESULT CALLBACK reply_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg < SNMPIF_MSG_FAILURE || msg > SNMPIF_MSG_PKTRESPONSE) return DefWindowProc(hwnd, msg, wp, lp);
  Reply r{msg, wp, lp};
  if (msg == SNMPIF_MSG_PKTRESPONSE) {
    auto* p = reinterpret_cast<PKTRESPONSE_RECORD*>(lp);
    r.first_variable = p->first_variable;
    if (g_short_records) {
      auto* v = static_cast<const VARBIND_RECORD16*>(p->varbinds);
      r.varbinds16.assign(v, v + p->count);
    } else {
      auto* v = static_cast<const VARBIND_RECORD*>(p->varbinds);
      r.varbinds.assign(v, v + p->count);
    }
  }
  if (msg == SNMPIF_MSG_RECEIVEPKT) {
    auto* p = reinterpret_cast<const BYTE*>(lp);
    r.result.assign(p, p + g_result_bytes);
  }
  if (msg == SNMPIF_MSG_TRAP || msg == SNMPIF_MSG_UNUSEDTRAP) {
    // The copy takes a whole long-form TRAP_RECORD, so a trap may only be raised here while the
    // windows that get it were registered with the _32 calls.
    auto* t = reinterpret_cast<TRAPMSG_RECORD*>(lp);
    std::memcpy(&r.trap, t->trap, sizeof r.trap);
  }
  g_replies.push_back(r);
  // count is asked first because operator[] on a map would add an entry for a window that has
  // none.
  if (msg == SNMPIF_MSG_TRAP) return g_trap_answer.count(hwnd) ? g_trap_answer[hwnd] : 0;
  return 0;
}

// The same station in its three shapes: address bytes in network order for records and endpoints,
// the MAC, and the host-form number 0x0A000002 that routes and ARP requests use. They must be
// changed together.
const BYTE kPeerIp[4] = {10, 0, 0, 2};
const std::array<BYTE, 6> kPeerMac = {0x02, 0, 0, 0, 0, 2};
constexpr DWORD kPeerHost = 0x0A000002;

// Gives each test its own directory, session, clock and freshly started SNMPIF. The path of a test
// is: a request call, the packets in m_udp.sent, answer() or advance_seconds(), then the messages
// in g_replies.
class SnmpifTest : public ::testing::Test {
 public:
  void SetUp() override {
    // A writable array, not a pointer to a literal, because mkdtemp puts the final name in place
    // of the X characters.
    char dir[] = "/tmp/snmpif-test-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_root = dir;
    win::SessionOptions o;
    o.root = m_root;
    // Time stands still unless a test moves it, so retry and timeout checks come out the same on a
    // slow machine.
    o.clock = win::ClockMode::Manual;
    o.module_path = SUITE_BIN_DIR;
    o.debug_output = "none";
    ASSERT_TRUE(win::session_start(o));
    // WIN.INI names the private file, and the two values after it are written to that file. They
    // give 3 tries 60 seconds apart, the numbers the timing tests count on.
    WriteProfileString("OpenView", "ovinistring", "C:\\OV\\OVWIN.INI");
    WritePrivateProfileString("OpenView", "BackgroundInterval", "60", "C:\\OV\\OVWIN.INI");
    WritePrivateProfileString("OpenView", "BackgroundTrys", "3", "C:\\OV\\OVWIN.INI");
    // These are file-level variables and outlive a test, so whatever the last one left in them
    // must be cleared here.
    g_routes = {{kPeerHost, kPeerMac}};
    g_arps.clear();
    g_replies.clear();
    g_trap_answer.clear();
    g_result_bytes = 0;
    g_short_records = false;
    // Cleared before start-up, so that a value found later can only have come from this start.
    g_station_callback = nullptr;

    reset_engine();
    attach_udp(&m_udp);
    // Fixes the port at 161, the standard one for SNMP agents.
    set_destination_port_reader([] { return WORD(161); });
    // The lambdas below capture nothing and reach the test through file-level variables. They look
    // those up at each call, so a test can change g_routes while a request is waiting.
    snmpif::LowerStack& l = snmpif_test::netcore_lower();
    l.netcore_arp_send_request = [](DWORD ip) -> int16_t {
      g_arps.push_back(ip);
      return 0;
    };
    l.netcore_station_notify = [](NETCORE_STATION_CALLBACK cb) { g_station_callback = cb; };
    // Returns 1 with the MAC filled in, or 0 with the caller's buffer untouched when there is no
    // route to the address.
    l.get_gate_address = [](DWORD ip, BYTE* mac) -> int16_t {
      auto it = g_routes.find(ip);
      if (it == g_routes.end()) return 0;
      std::memcpy(mac, it->second.data(), 6);
      return 1;
    };

    WNDCLASS wc{};
    wc.lpfnWndProc = host_proc;
    wc.lpszClassName = "TestHost";
    RegisterClass(&wc);
    wc.lpfnWndProc = reply_proc;
    wc.lpszClassName = "TestReply";
    RegisterClass(&wc);
    m_host = CreateWindow("TestHost", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    m_reply = CreateWindow("TestReply", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    // Must come before any request call, which would otherwise return SNMPIF_ERR_NOT_STARTED, and
    // after the lower layer is set up, since start-up already uses it to ask for station notices.
    ASSERT_EQ(SNMPIF_STARTUP_NOTIFY(m_host), 1);
    SNMPIF_SET_SERVER_WINDOW(m_host);
    SNMPIF_RETRY_PKTS();  // the first pass only starts its clock
  }
  void TearDown() override {
    // Shut down while the session still exists, then end the session, and only then delete the
    // directory it was rooted in. A test may already have shut SNMPIF down itself, so this can be
    // the second call in a row.
    SNMPIF_SHUTDOWN_NOTIFY();
    win::session_end();
    reset_engine();
    // With an error_code remove_all reports through it instead of throwing, so a leftover file
    // can't fail a test that passed.
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
  }

  // Answers a datagram that went out: same request id, the given status and values (NULL values
  // get an INTEGER of their index).
  void answer(const Datagram& g, LONG status = 0, std::function<void(VarBind&, int)> value = {}, int count = -1) {
    // Takes the request apart in the order it was built: the message envelope first, which yields
    // the PDU's bytes, then the PDU.
    Message m;
    BerReader in(g.bytes);
    BerReader pdu_bytes;
    ASSERT_TRUE(m.decode(in, pdu_bytes));
    auto request = std::make_unique<Pdu>();
    ASSERT_TRUE(request->decode(pdu_bytes));
    DWORD id;
    request->get_field(FIELD_REQUEST_ID, id);
    auto response = std::make_unique<Pdu>(PDU_RESPONSE);
    // The id is copied unchanged because it carries the slot, the packet number and the counter.
    // With any other value the response would not be matched to its packet.
    response->set_field(FIELD_REQUEST_ID, id);
    response->set_field(FIELD_ERROR_STATUS, static_cast<DWORD>(status));
    // Any error blames the first variable; a good response has index 0.
    response->set_field(FIELD_ERROR_INDEX, status ? 1 : 0);
    // A negative count means one varbind for each one asked. A larger count than the request has
    // goes round its names again: 3 for a request of 2 gives names 0, 1, 0.
    int n = count < 0 ? request->varbinds().count() : count;
    for (int i = 0; i < n; ++i) {
      VarBind& vb = *response->varbinds().append();
      // The asked name is set before the callback runs, so a callback can replace it with the next
      // name, as an agent does for a get-next.
      vb.set_name(request->varbinds().at(i % request->varbinds().count()).name().subids());
      if (value)
        value(vb, i);
      else
        vb.emplace_value<Integer>(TAG_INTEGER).set(static_cast<DWORD>(i));
    }
    // The PDU is encoded first because the envelope in front of it needs its size. The chain is
    // then linked in wire order, envelope before PDU.
    WORD size = response->encode();
    Message out;
    out.set_field(0, "public");
    out.encode(size);
    Chain chain;
    out.link(chain);
    response->link(chain);
    std::vector<BYTE> bytes(chain.total());
    chain.gather(bytes);
    UdpEndpoint src, dst;
    std::memcpy(src.ip, kPeerIp, 4);
    std::memcpy(src.mac, kPeerMac.data(), 6);
    NETCORE_RESULT_RECORD result{};
    // Receiving only fills in the result record; deliver_result is the step that passes it up.
    // Both finish before answer() returns, so a test can look at g_replies on the next line.
    receive_datagram(161, bytes, src, dst, &result);
    deliver_result(result);
  }

  // Goes second by second with a retry pass after each, not in one jump, so that a test can tell
  // 179 seconds from 180.
  void advance_seconds(int seconds) {
    for (int i = 0; i < seconds; ++i) {
      win::clock_advance(1000);
      SNMPIF_RETRY_PKTS();
    }
  }

  // The pointers lead into g_replies, so the next recorded message or a clear can leave them
  // dangling. Ask again after each answer.
  std::vector<const Reply*> replies(UINT message) const {
    std::vector<const Reply*> out;
    for (auto& r : g_replies)
      if (r.message == message) out.push_back(&r);
    return out;
  }

  // Without a known MAC the field stays zero, and the station has to be found through a route or
  // ARP.
  ST_SNMPIF_ADDRS peer(bool known_mac = true) const {
    ST_SNMPIF_ADDRS a{};
    if (known_mac) std::memcpy(a.mac, kPeerMac.data(), 6);
    std::memcpy(a.ip, kPeerIp, 4);
    return a;
  }

  std::string m_root;
  CapturedUdp m_udp;
  HWND m_host = 0, m_reply = 0;
};

// An inline long-form template: prefix 1.3.6.1.2.1.2.2.1, n variables 1.k (type, size).
std::vector<DWORD> inline_template(int n, LONG type = SNMPIF_TYPE_INTEGER, LONG size = 4) {
  // Words: the prefix length 9, its nine sub-identifiers, then the number of variables. Each
  // variable adds five words: suffix length 2, the suffix 10.k, type and size. For n = 2 the names
  // are 1.3.6.1.2.1.2.2.1.10.1 and 1.3.6.1.2.1.2.2.1.10.2.
  std::vector<DWORD> w = {9, 1, 3, 6, 1, 2, 1, 2, 2, 1, static_cast<DWORD>(n)};
  for (int k = 1; k <= n; ++k) {
    w.insert(w.end(), {2, 10, static_cast<DWORD>(k), static_cast<DWORD>(type), static_cast<DWORD>(size)});
  }
  return w;
}

TEST_F(SnmpifTest, ResourceTemplateGetEndsWithTheResultRecord) {
  auto a = peer();
  // The request id is 7 and the template 100, two different numbers, so the check of wparam below
  // shows which of them comes back.
  ASSERT_EQ(SNMPIF_GET_32(7, 0, m_reply, 0, &a, nullptr, MAKEINTRESOURCE(100), nullptr, 0), 0);
  ASSERT_EQ(m_udp.sent.size(), 1u);
  answer(m_udp.sent[0], 0, [](VarBind& vb, int) { vb.emplace_value<Integer>(TAG_TIMETICKS).set(123456); });
  auto pkt = replies(SNMPIF_MSG_PKTRESPONSE);
  auto done = replies(SNMPIF_MSG_RECEIVEPKT);
  ASSERT_EQ(pkt.size(), 1u);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0]->wparam, 100) << "a resource template's tag is its id";
  EXPECT_EQ(pkt[0]->varbinds[0].type, SNMPIF_TYPE_TIMETICKS);
  // The packet's own report must come before the result record that ends the request.
  EXPECT_EQ(g_replies.back().message, SNMPIF_MSG_RECEIVEPKT);
}

TEST_F(SnmpifTest, RequestIsSplitIntoPacketsAndEachIsReported) {
  auto t = inline_template(5);
  auto a = peer();
  // Five variables at two a packet make packets of 2, 2 and 1, so the first variables, counted
  // from 1, are 1, 3 and 5.
  ASSERT_EQ(SNMPIF_GET_32(42, 0, m_reply, 2, &a, "public", t.data(), nullptr, 0), 0);
  ASSERT_EQ(m_udp.sent.size(), 3u);
  // The index starts again in each packet, so the values are 100, 101, then 100, 101, then 100.
  for (auto& g : m_udp.sent) answer(g, 0, [](VarBind& vb, int i) { vb.emplace_value<Integer>(TAG_INTEGER).set(100 + i); });
  auto pkt = replies(SNMPIF_MSG_PKTRESPONSE);
  ASSERT_EQ(pkt.size(), 3u);
  EXPECT_EQ(pkt[0]->first_variable, 1);
  EXPECT_EQ(pkt[1]->first_variable, 3);
  EXPECT_EQ(pkt[2]->first_variable, 5);
  auto done = replies(SNMPIF_MSG_RECEIVEPKT);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0]->wparam, 42) << "an inline template's tag is the caller's request id";
}

TEST_F(SnmpifTest, ThirtyThreePacketsAreRefused) {
  auto a = peer();
  // At one variable a packet the number of variables is the number of packets, which puts the two
  // templates on either side of the limit of 32.
  auto t33 = inline_template(33), t32 = inline_template(32);
  EXPECT_EQ(SNMPIF_GET_32(1, 0, m_reply, 1, &a, nullptr, t33.data(), nullptr, 0), SNMPIF_ERR_PACKETS);
  EXPECT_EQ(SNMPIF_GET_32(1, 0, m_reply, 1, &a, nullptr, t32.data(), nullptr, 0), 0);
  // The count covers both calls: 32 packets in all means the refused request sent none, not even
  // its first 32.
  EXPECT_EQ(m_udp.sent.size(), 32u);
}

TEST_F(SnmpifTest, SilentAgentEndsInNoResponseAfterTriesTimesInterval) {
  auto a = peer();
  auto t = inline_template(1);
  ASSERT_EQ(SNMPIF_GET_32(1, 0, m_reply, 0, &a, nullptr, t.data(), nullptr, 0), 0);
  // Packets go out at 0, 60 and 120 seconds. The third try also gets its full interval, so the
  // request ends at 3 x 60 = 180 and not when the last packet is sent.
  advance_seconds(179);
  EXPECT_EQ(m_udp.sent.size(), 3u);
  EXPECT_TRUE(replies(SNMPIF_MSG_NORESPONSE).empty());
  advance_seconds(1);
  EXPECT_EQ(replies(SNMPIF_MSG_NORESPONSE).size(), 1u);
  EXPECT_EQ(m_udp.sent.size(), 3u);
}

TEST_F(SnmpifTest, RetryIntervalAboveTwoHundredFiftyFiveSecondsIsKept) {
  // Written after SNMPIF has started, so the test also needs the interval to be taken from the
  // file later than start-up. 300 is 0x12C, whose low byte is 0x2C, or 44.
  WritePrivateProfileString("OpenView", "BackgroundInterval", "300", "C:\\OV\\OVWIN.INI");
  auto a = peer();
  auto t = inline_template(1);
  ASSERT_EQ(SNMPIF_GET_32(1, 0, m_reply, 0, &a, nullptr, t.data(), nullptr, 0), 0);
  advance_seconds(299);
  EXPECT_EQ(m_udp.sent.size(), 1u) << "the whole interval, not its low byte (44)";
  advance_seconds(1);
  EXPECT_EQ(m_udp.sent.size(), 2u);
}

TEST_F(SnmpifTest, UnknownStationIsAskedByArpAndSentAsSoonAsItAnswers) {
  g_routes.clear();
  auto a = peer(false);
  auto t = inline_template(1);
  // The call succeeds although nothing can be sent yet: the request holds its slot and waits for
  // an address.
  ASSERT_EQ(SNMPIF_GET_32(1, 0, m_reply, 0, &a, nullptr, t.data(), nullptr, 0), 0);
  EXPECT_EQ(g_arps, std::vector<DWORD>{kPeerHost});
  EXPECT_TRUE(m_udp.sent.empty());
  g_routes = {{kPeerHost, kPeerMac}};
  // No station notice is given here, so it is the retry pass that must find the new route, well
  // before the 60-second interval is over.
  advance_seconds(1);
  ASSERT_EQ(m_udp.sent.size(), 1u);
  answer(m_udp.sent[0]);
  EXPECT_EQ(replies(SNMPIF_MSG_RECEIVEPKT).size(), 1u);
}

TEST_F(SnmpifTest, RequestsWaitingForArpGoOutWhenNetcoreTellsOfTheStation) {
  g_routes.clear();
  auto a = peer(false);
  auto t = inline_template(1);
  ASSERT_NE(g_station_callback, nullptr) << "start-up asks NETCORE to tell of learnt stations";
  ASSERT_EQ(SNMPIF_GET_32(1, 0, m_reply, 0, &a, nullptr, t.data(), nullptr, 0), 0);
  ASSERT_EQ(SNMPIF_POLL(2, 0, m_reply, 0, &a, nullptr, MAKEINTRESOURCE(100)), 0);
  EXPECT_TRUE(m_udp.sent.empty());
  g_station_callback(0x0A000009);  // another station: nothing goes
  EXPECT_TRUE(m_udp.sent.empty());
  // The route has to be in place before the notice, because the notice brings only the IP address
  // and the MAC for the packets is looked up.
  g_routes = {{kPeerHost, kPeerMac}};
  g_station_callback(kPeerHost);
  ASSERT_EQ(m_udp.sent.size(), 2u) << "the request and the poll, without waiting for a retry pass";
  EXPECT_EQ(0, std::memcmp(m_udp.sent[0].dst.mac, kPeerMac.data(), 6));
  advance_seconds(1);
  EXPECT_EQ(m_udp.sent.size(), 2u) << "nothing is sent twice";
  answer(m_udp.sent[0]);
  answer(m_udp.sent[1]);
  EXPECT_EQ(replies(SNMPIF_MSG_RECEIVEPKT).size(), 1u);
  EXPECT_EQ(replies(SNMPIF_MSG_POLLREPLY).size(), 1u);
  // The fixture shuts down as well, but only after the test body, too late for the check that
  // follows.
  SNMPIF_SHUTDOWN_NOTIFY();
  EXPECT_EQ(g_station_callback, nullptr) << "shut-down stops the notices";
}

TEST_F(SnmpifTest, StaleAndDuplicateRepliesAreIgnored) {
  auto a = peer();
  auto t = inline_template(2);
  // One variable a packet: sent[0] and sent[1] are the first transmission, sent[2] and sent[3] the
  // resend of the same two packets.
  ASSERT_EQ(SNMPIF_GET_32(1, 0, m_reply, 1, &a, nullptr, t.data(), nullptr, 0), 0);
  advance_seconds(60);  // resent: both packets with a new counter
  ASSERT_EQ(m_udp.sent.size(), 4u);
  answer(m_udp.sent[0]);  // answers the first transmission: stale
  EXPECT_TRUE(replies(SNMPIF_MSG_PKTRESPONSE).empty());
  answer(m_udp.sent[2]);
  // The copy must not count as the answer to packet 2. If it did, the request would end here with
  // half its values missing.
  answer(m_udp.sent[2]);  // duplicate
  EXPECT_EQ(replies(SNMPIF_MSG_PKTRESPONSE).size(), 1u);
  answer(m_udp.sent[3]);
  EXPECT_EQ(replies(SNMPIF_MSG_RECEIVEPKT).size(), 1u);
}

TEST_F(SnmpifTest, ErrorStatusesEndTheRequestWithTheirMessage) {
  // Statuses are SNMP's own: 2 noSuchName, 3 badValue, 4 readOnly, 5 genErr. 2 is reported as a
  // failed set only if the request was a set, while 3 gives SNMPIF_MSG_SETFAILED even for a get. 6
  // lies outside SNMP version 1 and comes back as SNMP_UNKNOWN_ERROR instead of the raw number.
  struct {
    bool set;
    LONG status;
    UINT message;
    LPARAM lparam;
  } cases[] = {
      {false, 2, SNMPIF_MSG_FAILURE, 2},   {true, 2, SNMPIF_MSG_SETFAILED, 2},
      {false, 5, SNMPIF_MSG_FAILURE, 5},   {false, 3, SNMPIF_MSG_SETFAILED, 3},
      {true, 4, SNMPIF_MSG_SETFAILED, 4},  {false, 6, SNMPIF_MSG_FAILURE, SNMP_UNKNOWN_ERROR},
  };
  auto a = peer();
  auto t = inline_template(1);
  DWORD value = 5;
  for (auto& c : cases) {
    g_replies.clear();
    m_udp.sent.clear();
    WORD r = c.set ? SNMPIF_SET_32(1, 0, m_reply, 0, &a, "private", t.data(), &value, nullptr, 0)
                   : SNMPIF_GET_32(1, 0, m_reply, 0, &a, nullptr, t.data(), nullptr, 0);
    ASSERT_EQ(r, 0);
    ASSERT_EQ(m_udp.sent.size(), 1u);
    answer(m_udp.sent[0], c.status);
    // Exactly one message: an error ends the request without a packet report before it.
    ASSERT_EQ(g_replies.size(), 1u) << c.status;
    EXPECT_EQ(g_replies[0].message, c.message) << c.status;
    EXPECT_EQ(g_replies[0].lparam, c.lparam) << c.status;
  }
}

TEST_F(SnmpifTest, TooBigResendsInSmallerPackets) {
  auto a = peer();
  auto t = inline_template(4);
  ASSERT_EQ(SNMPIF_GET_32(9, 0, m_reply, 4, &a, nullptr, t.data(), nullptr, 0), 0);
  ASSERT_EQ(m_udp.sent.size(), 1u);
  answer(m_udp.sent[0], SNMP_TOOBIG);
  // The three are the first packet of four variables and the two that replace it. Only the answers
  // to the new ones complete the request.
  ASSERT_EQ(m_udp.sent.size(), 3u) << "sent again as two packets of two";
  answer(m_udp.sent[1]);
  answer(m_udp.sent[2]);
  EXPECT_EQ(replies(SNMPIF_MSG_RECEIVEPKT).size(), 1u);
  EXPECT_TRUE(replies(SNMPIF_MSG_FAILURE).empty());
}

TEST_F(SnmpifTest, OidTailFieldKeepsTheLastSubidentifiersInTheCallsForm) {
  // prefix 1.3.6.1.2.1.2.2.1, one variable 1 of type 10 size 2, asked with get-next.
  std::vector<DWORD> t = {9, 1, 3, 6, 1, 2, 1, 2, 2, 1, 1, 1, 1, SNMPIF_TYPE_OID_TAIL, 2};
  // The short form has the same words in 16 bits, so one list serves both calls as long as each
  // value fits.
  std::vector<int16_t> t16(t.begin(), t.end());
  // Size 2 keeps two sub-identifiers. The field is a count and then the entries, a byte each in
  // the short form (3 bytes in all) and 32 bits each in the long form (12 bytes).
  struct {
    bool short_form;
    std::vector<BYTE> field;
  } cases[] = {
      {true, {2, 1, 7}},
      {false, {2, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    g_replies.clear();
    m_udp.sent.clear();
    g_short_records = c.short_form;
    // Two bytes past the field are copied too, to see that nothing was written beyond it.
    g_result_bytes = c.field.size() + 2;
    auto a = peer();
    ASSERT_EQ(c.short_form ? SNMPIF_GETNEXT(1, 0, m_reply, 0, &a, nullptr, t16.data(), nullptr, 0)
                           : SNMPIF_GETNEXT_32(1, 0, m_reply, 0, &a, nullptr, t.data(), nullptr, 0),
              0);
    ASSERT_EQ(m_udp.sent.size(), 1u);
    answer(m_udp.sent[0], 0, [](VarBind& vb, int) {
      const DWORD next[] = {1, 3, 6, 1, 2, 1, 2, 2, 1, 1, 7};
      // The returned name ends in 1.7, and that tail is what the field must hold. The value 7
      // alone would not give the expected count of 2.
      vb.set_name(next);
      vb.emplace_value<Integer>(TAG_INTEGER).set(7);
    });
    auto done = replies(SNMPIF_MSG_RECEIVEPKT);
    ASSERT_EQ(done.size(), 1u) << c.short_form;
    std::vector<BYTE> want = c.field;
    want.insert(want.end(), {0, 0});  // the two spare bytes
    EXPECT_EQ(done[0]->result, want) << c.short_form;
  }
}

// A datagram that can't be decoded gives a question mark, so the comparison fails with something
// readable.
std::string sent_community(const Datagram& g) {
  Message m;
  BerReader in(g.bytes);
  BerReader pdu_bytes;
  if (!m.decode(in, pdu_bytes)) return "?";
  return std::string(m.community().begin(), m.community().end());
}

// Gives 0 if the datagram can't be decoded. A real id has its slot number, such as 1, in the top
// byte.
DWORD sent_request_id(const Datagram& g) {
  Message m;
  BerReader in(g.bytes);
  BerReader pdu_bytes;
  auto pdu = std::make_unique<Pdu>();
  DWORD id = 0;
  if (m.decode(in, pdu_bytes) && pdu->decode(pdu_bytes)) pdu->get_field(FIELD_REQUEST_ID, id);
  return id;
}

TEST_F(SnmpifTest, OidResultsAreKeptWithinTheirFieldAndSayHowManyWereKept) {
  // One variable 1.3.6.1.2.1.1.2.0 of type 2, size 4 (a count and 3 sub-identifiers), answered with
  // an OID of 7; and of type 11 (254 bytes), answered with an OID of 62.
  auto le = [](std::initializer_list<DWORD> words) {
    std::vector<BYTE> b;
    for (DWORD w : words) b.insert(b.end(), {BYTE(w), BYTE(w >> 8), BYTE(w >> 16), BYTE(w >> 24)});
    return b;
  };
  // In the long form a field of 254 bytes holds the type and the count, 4 bytes each, and then 4
  // bytes for each sub-identifier. 61 of them take 8 + 244 = 252 bytes; the 62nd would need 256,
  // so it is dropped and the count says 61.
  std::vector<DWORD> sixty_two(62, 5);
  sixty_two[0] = 1;
  sixty_two[1] = 3;
  struct Case {
    const char* what;
    bool short_form;
    LONG type, size;
    std::vector<DWORD> answer;
    std::vector<BYTE> field;  // the start of the result record
  } cases[] = {
      {"type 2, short", true, SNMPIF_TYPE_OID, 4, {1, 3, 6, 1, 4, 1, 52}, {3, 1, 3, 6}},
      {"type 2, long", false, SNMPIF_TYPE_OID, 4, {1, 3, 6, 1, 4, 1, 52}, le({3, 1, 3, 6})},
      {"type 11, long: 61 of the 62 a record holds fit", false, SNMPIF_TYPE_ANY, 254, sixty_two, le({2, 61, 1, 3, 5})},
  };
  for (const auto& c : cases) {
    g_replies.clear();
    m_udp.sent.clear();
    g_short_records = c.short_form;
    // Only the bytes named in the case are compared, so the rest of the record is left open.
    g_result_bytes = c.field.size();
    // The prefix is empty here: length 0, then one variable whose suffix is the full name of nine
    // sub-identifiers.
    std::vector<DWORD> t = {0, 1, 9, 1, 3, 6, 1, 2, 1, 1, 2, 0, static_cast<DWORD>(c.type), static_cast<DWORD>(c.size)};
    std::vector<int16_t> t16(t.begin(), t.end());
    auto a = peer();
    ASSERT_EQ(c.short_form ? SNMPIF_GET(1, 0, m_reply, 0, &a, nullptr, t16.data(), nullptr, 0)
                           : SNMPIF_GET_32(1, 0, m_reply, 0, &a, nullptr, t.data(), nullptr, 0),
              0);
    ASSERT_EQ(m_udp.sent.size(), 1u);
    // The reply as NETCORE hands it over (a record holds up to 62 sub-identifiers of a value).
    VARBIND_RECORD r{};
    const DWORD name[] = {1, 3, 6, 1, 2, 1, 1, 2, 0};
    r.oid_length = 9;
    // The name starts at byte 2 of the record. Copying through a byte pointer makes no demand on
    // the alignment of that place.
    std::memcpy(reinterpret_cast<BYTE*>(&r) + 2, name, sizeof name);
    r.type = SNMPIF_TYPE_OID;
    r.value_length = static_cast<WORD>(c.answer.size());
    // Each sub-identifier takes 4 bytes of the value, but value_length counts sub-identifiers: 7
    // for the OID of 28 bytes.
    for (size_t i = 0; i < c.answer.size(); ++i) netbytes::put_le32(r.value + 4 * i, c.answer[i]);
    NETCORE_REPLY_HEADER header{1, &r, 0, 0, nullptr};
    DEST_RECORD dest{};
    // The handler finds the waiting request by this id, so it has to be the one that really went
    // out.
    dest.request_id = sent_request_id(m_udp.sent[0]);
    ASSERT_EQ(_SNMPIF_PACKET_HANDLER(1, 1, &header, &dest, &r), 0) << c.what;
    auto done = replies(SNMPIF_MSG_RECEIVEPKT);
    ASSERT_EQ(done.size(), 1u) << c.what;
    EXPECT_EQ(done[0]->result, c.field) << c.what;
  }
}

TEST_F(SnmpifTest, ShortFormRepliesCarryShortRecords) {
  // One variable of type 11 (any): the agent answers an OID of large sub-identifiers.
  std::vector<int16_t> t = {0, 1, 9, 1, 3, 6, 1, 2, 1, 1, 2, 0, SNMPIF_TYPE_ANY, 254};
  g_short_records = true;
  auto a = peer();
  ASSERT_EQ(SNMPIF_GET(1, 0, m_reply, 0, &a, nullptr, t.data(), nullptr, 0), 0);
  ASSERT_EQ(m_udp.sent.size(), 1u);
  answer(m_udp.sent[0], 0, [](VarBind& vb, int) {
    const DWORD value[] = {1, 3, 6, 1, 4, 1, 0x1234};
    vb.emplace_value<ObjectId>(TAG_OBJECT_ID).set(value);
  });
  auto pkt = replies(SNMPIF_MSG_PKTRESPONSE);
  ASSERT_EQ(pkt.size(), 1u);
  ASSERT_EQ(pkt[0]->varbinds16.size(), 1u);
  const VARBIND_RECORD16& r = pkt[0]->varbinds16[0];
  // Unary plus makes a temporary, so EXPECT_EQ binds its reference to that and not to the record's
  // member, and a byte is printed as a number.
  EXPECT_EQ(+r.oid_length, 9);
  EXPECT_EQ(std::vector<BYTE>(r.oid, r.oid + 9), (std::vector<BYTE>{1, 3, 6, 1, 2, 1, 1, 2, 0}));
  EXPECT_EQ(+r.type, SNMPIF_TYPE_OID);
  EXPECT_EQ(+r.value_length, 7);
  EXPECT_EQ(std::vector<BYTE>(r.value, r.value + 7), (std::vector<BYTE>{1, 3, 6, 1, 4, 1, 0x34}))
      << "each sub-identifier cut to its low byte";
}

// A one-variable template under 1.3.6.1.4.1.52 in long-form words: with instance positions the
// suffix 4.1.1.2.5.1.1.0.1 has its last two sub-identifiers replaced by instance values 1 and 0.
std::vector<LONG> set_template(bool instances, LONG type, LONG size) {
  // Prefix length 7, the prefix, then one variable. A negative suffix length (-9) says that
  // instance positions follow the type and size: their number, 2, and the places counted from the
  // end, -1 and -2. The sub-identifier at such a place is the index of the value to put there, so
  // with values 5 and 9 the suffix 4.1.1.2.5.1.1.0.1 becomes 4.1.1.2.5.1.1.5.9.
  std::vector<LONG> w = {7, 1, 3, 6, 1, 4, 1, 52, 1};
  if (instances)
    w.insert(w.end(), {-9, 4, 1, 1, 2, 5, 1, 1, 0, 1, type, size, 2, -1, -2});
  else
    w.insert(w.end(), {5, 1, 1, 1, 3, 0, type, size});
  return w;
}

// The name of the one varbind of a sent request.
std::vector<DWORD> sent_name(const Datagram& g) {
  Message m;
  BerReader in(g.bytes);
  BerReader pdu_bytes;
  if (!m.decode(in, pdu_bytes)) return {};
  auto pdu = std::make_unique<Pdu>();
  // An empty name stands for a datagram that can't be decoded or doesn't hold exactly one varbind,
  // so it matches no expected name.
  if (!pdu->decode(pdu_bytes) || pdu->varbinds().count() != 1) return {};
  auto name = pdu->varbinds().at(0).name().subids();
  return {name.begin(), name.end()};
}

// A set value in the call's form: an OID as a count and sub-identifiers (bytes or 32-bit words).
std::vector<BYTE> oid_value(bool long_form, const std::vector<DWORD>& oid) {
  // 1.3.6.1.200 becomes the 6 bytes 5, 1, 3, 6, 1, 200 in the short form and 24 bytes in the long
  // one. The short form keeps only the low byte of a sub-identifier.
  std::vector<BYTE> v;
  auto put = [&](DWORD x) {
    if (long_form)
      v.insert(v.end(), {BYTE(x), BYTE(x >> 8), BYTE(x >> 16), BYTE(x >> 24)});
    else
      v.push_back(static_cast<BYTE>(x));
  };
  put(static_cast<DWORD>(oid.size()));
  for (DWORD x : oid) put(x);
  return v;
}

TEST_F(SnmpifTest, ASetValueReachesTheWireForEveryTemplateFormAndType) {
  // wire is the value in BER: tag, length, contents. Numbers go out in the fewest bytes, so 256 is
  // 1, 0. In the OID, 1.3 becomes 40 x 1 + 3 = 0x2B and 200 = 128 + 72 becomes 0x81, 0x48. The
  // string case with size 2 shows that the template's size does not cut a value being set, and
  // text loses its ending zero.
  struct Case {
    const char* what;
    LONG type, size;
    std::vector<BYTE> value_short, value_long;  // the caller's value in each form
    std::vector<BYTE> wire;                      // the value element sent
  } cases[] = {
      {"INTEGER", SNMPIF_TYPE_INTEGER, 4, {0x78, 0x56, 0x34, 0x12}, {0x78, 0x56, 0x34, 0x12}, {2, 4, 0x12, 0x34, 0x56, 0x78}},
      {"OCTET STRING", SNMPIF_TYPE_OCTETSTRING, 8, {3, 'a', 'b', 'c'}, {3, 'a', 'b', 'c'}, {4, 3, 'a', 'b', 'c'}},
      {"OCTET STRING longer than the field", SNMPIF_TYPE_OCTETSTRING, 2, {3, 'a', 'b', 'c'}, {3, 'a', 'b', 'c'},
       {4, 3, 'a', 'b', 'c'}},
      {"zero-ended text", SNMPIF_TYPE_TEXT, 8, {'h', 'i', 0}, {'h', 'i', 0}, {4, 2, 'h', 'i'}},
      {"OBJECT IDENTIFIER", SNMPIF_TYPE_OID, 8, oid_value(false, {1, 3, 6, 1, 200}), oid_value(true, {1, 3, 6, 1, 200}),
       {6, 5, 0x2B, 6, 1, 0x81, 0x48}},
      {"TimeTicks", SNMPIF_TYPE_TIMETICKS, 4, {100, 0, 0, 0}, {100, 0, 0, 0}, {0x43, 1, 100}},
      {"Counter", SNMPIF_TYPE_COUNTER, 4, {0, 1, 0, 0}, {0, 1, 0, 0}, {0x41, 2, 1, 0}},
      {"Gauge", SNMPIF_TYPE_GAUGE, 4, {7, 0, 0, 0}, {7, 0, 0, 0}, {0x42, 1, 7}},
      {"IpAddress", SNMPIF_TYPE_IPADDRESS, 4, {10, 0, 0, 9}, {10, 0, 0, 9}, {0x40, 4, 10, 0, 0, 9}},
  };
  // Instance values follow the form of the call: 32-bit words for the _32 calls, single bytes for
  // the others.
  const DWORD instances32[] = {5, 9};
  const BYTE instances8[] = {5, 9};
  for (const auto& c : cases) {
    for (bool long_form : {false, true}) {
      for (bool instances : {false, true}) {
        m_udp.sent.clear();
        auto t = set_template(instances, c.type, c.size);
        std::vector<int16_t> t16(t.begin(), t.end());
        auto a = peer();
        const std::string what = std::string(c.what) + (long_form ? " long" : " short") + (instances ? " instances" : "");
        WORD r = long_form ? SNMPIF_SET_32(1, 0, m_reply, 0, &a, "private", t.data(), c.value_long.data(),
                                           instances ? instances32 : nullptr, 0)
                           : SNMPIF_SET(1, 0, m_reply, 0, &a, "private", t16.data(), c.value_short.data(),
                                        instances ? instances8 : nullptr, 0);
        ASSERT_EQ(r, 0) << what;
        ASSERT_EQ(m_udp.sent.size(), 1u) << what;
        const auto& bytes = m_udp.sent[0].bytes;
        ASSERT_GE(bytes.size(), c.wire.size());
        // The value is the last element of the only varbind and so the end of the datagram, which
        // lets the test compare the tail without decoding the rest.
        EXPECT_EQ(std::vector<BYTE>(bytes.end() - c.wire.size(), bytes.end()), c.wire) << what;
        std::vector<DWORD> name = instances ? std::vector<DWORD>{1, 3, 6, 1, 4, 1, 52, 4, 1, 1, 2, 5, 1, 1, 5, 9}
                                            : std::vector<DWORD>{1, 3, 6, 1, 4, 1, 52, 1, 1, 1, 3, 0};
        EXPECT_EQ(sent_name(m_udp.sent[0]), name) << what;
        // Nobody answers these requests, so each would keep its slot and be resent later. This
        // drops it before the next combination.
        SNMPIF_DESTROY_WINDOW(m_reply);
      }
    }
  }
}

TEST_F(SnmpifTest, ASetValueThatCannotGoOutAsItsVariableIsRefused) {
  auto oid_of_length = [](int n) { return std::vector<DWORD>(static_cast<size_t>(n), 7); };
  // Size 64 leaves room for a count and 63 sub-identifiers, so it isn't the field that limits the
  // OIDs. 48 go out, 49 and 62 are refused with NETCORE's status, and 63 with SNMPIF's own. The
  // string is 252 bytes of 251: the first is the count, the others the 251 characters.
  struct Case {
    const char* what;
    LONG type, size;
    std::vector<BYTE> value_short, value_long;
    WORD status;
  } cases[] = {
      {"OID of 48", SNMPIF_TYPE_OID, 64, oid_value(false, oid_of_length(48)), oid_value(true, oid_of_length(48)), 0},
      {"OID of 49", SNMPIF_TYPE_OID, 64, oid_value(false, oid_of_length(49)), oid_value(true, oid_of_length(49)),
       NETCORE_ERR_TOO_LONG},
      {"OID of 62", SNMPIF_TYPE_OID, 64, oid_value(false, oid_of_length(62)), oid_value(true, oid_of_length(62)),
       NETCORE_ERR_TOO_LONG},
      {"OID of 63", SNMPIF_TYPE_OID, 64, oid_value(false, oid_of_length(63)), oid_value(true, oid_of_length(63)),
       SNMPIF_ERR_SET_OID_TOO_LONG},
      {"string of 251", SNMPIF_TYPE_OCTETSTRING, 8, std::vector<BYTE>(252, 251), std::vector<BYTE>(252, 251),
       SNMPIF_ERR_SET_TOO_LONG},
      {"INTEGER of an empty field", SNMPIF_TYPE_INTEGER, 0, {1, 0, 0, 0}, {1, 0, 0, 0}, SNMPIF_ERR_SET_NO_VALUE},
  };
  const DWORD instances32[] = {5, 9};
  const BYTE instances8[] = {5, 9};
  for (const auto& c : cases) {
    for (bool long_form : {false, true}) {
      m_udp.sent.clear();
      auto t = set_template(true, c.type, c.size);
      std::vector<int16_t> t16(t.begin(), t.end());
      auto a = peer();
      const std::string what = std::string(c.what) + (long_form ? " long" : " short");
      WORD r = long_form
                   ? SNMPIF_SET_32(1, 0, m_reply, 0, &a, "private", t.data(), c.value_long.data(), instances32, 0)
                   : SNMPIF_SET(1, 0, m_reply, 0, &a, "private", t16.data(), c.value_short.data(), instances8, 0);
      EXPECT_EQ(r, c.status) << what;
      // A refusal must come before the send, so a failing status goes with no datagram at all.
      EXPECT_EQ(m_udp.sent.size(), c.status ? 0u : 1u) << what;
      SNMPIF_DESTROY_WINDOW(m_reply);
    }
  }
}

TEST_F(SnmpifTest, CallsAreCheckedBeforeAnythingIsSent) {
  auto a = peer();
  auto t = inline_template(2);
  auto one = inline_template(1);
  // 32 characters, a length that is refused.
  std::string long_community(32, 'c');
  DWORD value = 1;
  EXPECT_EQ(SNMPIF_GET_32(1, 0, m_reply, 0, nullptr, nullptr, t.data(), nullptr, 0), SNMPIF_ERR_NULL_ADDRESS);
  EXPECT_EQ(SNMPIF_GET_32(1, 0, m_reply, 0, &a, long_community.c_str(), t.data(), nullptr, 0),
            SNMPIF_ERR_COMMUNITY_TOO_LONG);
  EXPECT_EQ(SNMPIF_GET_32(1, 0, m_reply, 0, &a, nullptr, nullptr, nullptr, 0), SNMPIF_ERR_TEMPLATE);
  // t has two variables, and a set takes one value for one variable.
  EXPECT_EQ(SNMPIF_SET_32(1, 0, m_reply, 0, &a, nullptr, t.data(), &value, nullptr, 0), SNMPIF_ERR_SET_MANY);
  EXPECT_EQ(SNMPIF_SET_32(1, 0, m_reply, 0, &a, nullptr, one.data(), nullptr, nullptr, 0), SNMPIF_ERR_SET_NO_VALUE);
  // Template 304 needs instance values, and the poll call has no argument to pass them.
  EXPECT_EQ(SNMPIF_POLL(1, 0, m_reply, 0, &a, nullptr, MAKEINTRESOURCE(304)), SNMPIF_ERR_INSTANCES);
  EXPECT_TRUE(m_udp.sent.empty());
  SNMPIF_SHUTDOWN_NOTIFY();
  EXPECT_EQ(SNMPIF_GET_32(1, 0, m_reply, 0, &a, nullptr, t.data(), nullptr, 0), SNMPIF_ERR_NOT_STARTED);
}

TEST_F(SnmpifTest, InstanceValuesAreReadNoFurtherThanTheTemplateNeeds) {
  // ASKLIST 2002: the last two sub-identifiers of each variable are instance values 1 and 0.
  auto values = std::make_unique<DWORD[]>(2);  // exactly what the template uses
  values[0] = 5;
  values[1] = 9;
  auto a = peer();
  ASSERT_EQ(SNMPIF_GET_32(1, 0, m_reply, 0, &a, nullptr, MAKEINTRESOURCE(2002), values.get(), 0), 0);
  ASSERT_EQ(m_udp.sent.size(), 1u);
  Message m;
  BerReader in(m_udp.sent[0].bytes);
  BerReader pdu_bytes;
  ASSERT_TRUE(m.decode(in, pdu_bytes));
  auto pdu = std::make_unique<Pdu>();
  ASSERT_TRUE(pdu->decode(pdu_bytes));
  auto name = pdu->varbinds().at(0).name().subids();
  ASSERT_GE(name.size(), 2u);
  // Index 1 goes to the last place and index 0 to the one before it, so the name ends in 5.9.
  EXPECT_EQ(name[name.size() - 1], 9u);
  EXPECT_EQ(name[name.size() - 2], 5u);
}

TEST_F(SnmpifTest, TrapsReachRegisteredWindowsAndTheUnclaimedOne) {
  HWND w1 = CreateWindow("TestReply", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
  HWND unclaimed = CreateWindow("TestReply", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
  EXPECT_EQ(SNMPIF_REGISTER_TRAP_WIN_32(w1), 0);
  // Registering again succeeds but takes no second entry; otherwise the single trap below would be
  // delivered twice.
  EXPECT_EQ(SNMPIF_REGISTER_TRAP_WIN_32(w1), 0);
  EXPECT_EQ(SNMPIF_REGISTER_UNUSED_TRAP_WIN_32(unclaimed), 0);
  // Only one window can have the unclaimed traps, and it keeps them for as long as it exists.
  EXPECT_EQ(SNMPIF_REGISTER_UNUSED_TRAP_WIN(w1), SNMPIF_ERR_TRAP_TABLE);
  NETCORE_TRAP_RECORD trap{};
  std::strcpy(trap.community, "traps");
  trap.generic_trap = 6;
  trap.specific_trap = 1;
  VARBIND_RECORD vb{};
  g_trap_answer[w1] = 0;
  ASSERT_EQ(_SNMPIF_TRAP_HANDLER(1, 1, &trap, &vb), 0);
  EXPECT_EQ(replies(SNMPIF_MSG_TRAP).size(), 1u);
  EXPECT_TRUE(replies(SNMPIF_MSG_UNUSEDTRAP).empty());
  g_trap_answer[w1] = 1;  // not handled: the unclaimed-trap window gets it as well
  ASSERT_EQ(_SNMPIF_TRAP_HANDLER(1, 1, &trap, &vb), 0);
  auto unused = replies(SNMPIF_MSG_UNUSEDTRAP);
  ASSERT_EQ(unused.size(), 1u);
  EXPECT_STREQ(unused[0]->trap.community, "traps");
  // The date is text whose first part has two digits, so the separator is at index 2.
  EXPECT_EQ(unused[0]->trap.date[2], '/');
  std::vector<HWND> more;
  for (int i = 0; i < 8; ++i) more.push_back(CreateWindow("TestReply", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr));
  int refused = 0;
  // Long and short registrations share one table. With w1 in it there is room for seven of these
  // eight windows.
  for (HWND w : more) refused += SNMPIF_REGISTER_TRAP_WIN(w) == SNMPIF_ERR_TRAP_TABLE;
  EXPECT_EQ(refused, 1) << "eight entries, one of them already taken";
  // Destroying the window is enough to free its place, without a call to unregister it.
  DestroyWindow(unclaimed);
  EXPECT_EQ(SNMPIF_REGISTER_UNUSED_TRAP_WIN(w1), 0);
}

TEST_F(SnmpifTest, APollSendsEveryPacketAndTheFirstAnswerEndsIt) {
  auto t = inline_template(3);
  std::vector<int16_t> t16(t.begin(), t.end());
  auto a = peer();
  // At one variable a packet a poll, like a get, numbers its packets in template order, which the
  // last sub-identifiers 1, 2 and 3 show.
  ASSERT_EQ(SNMPIF_POLL(4, 0, m_reply, 1, &a, nullptr, t16.data()), 0);
  ASSERT_EQ(m_udp.sent.size(), 3u) << "one packet for each variable";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(sent_name(m_udp.sent[i]).back(), static_cast<DWORD>(i + 1));
  // The second packet is answered first, so the test can't pass by luck of order. The two later
  // answers find no poll waiting.
  answer(m_udp.sent[1]);
  answer(m_udp.sent[0]);
  answer(m_udp.sent[2]);
  auto polls = replies(SNMPIF_MSG_POLLREPLY);
  ASSERT_EQ(polls.size(), 1u);
  EXPECT_EQ(polls[0]->wparam, 4);
}

// The ids ASKLIST's templates carry (its tables 200, 900 and 901 are no templates).
const WORD kAsklistTemplates[] = {100,  110,  111,  120,  121,  122,  130,  131,  300,  301,  302,  303,  304,  305,
                                  1100, 1110, 1120, 1130, 1140, 1160, 1170, 1180, 1190, 2000, 2001, 2002, 2003, 2004,
                                  2005, 2010, 2011, 2015, 2016, 2017, 2020, 2021, 2022, 2023};

// Edge cases that behave as they should, each from a fresh start of SNMPIF.
TEST_F(SnmpifTest, EdgeCasesOfTheRequestRoad) {
  // Each check is given the fixture and captures nothing. An ASSERT that fails inside one returns
  // from that lambda only, so the remaining cases still run.
  struct Case {
    const char* what;
    std::function<void(SnmpifTest&)> check;
  } cases[] = {
      {"250 outstanding requests: the 251st returns 20490",
       [](SnmpifTest& f) {
         auto a = f.peer();
         auto t = inline_template(1);
         for (int i = 0; i < SNMPIF_SLOTS; ++i)
           ASSERT_EQ(SNMPIF_GET_32(1, 0, f.m_reply, 0, &a, nullptr, t.data(), nullptr, 0), 0) << i;
         EXPECT_EQ(SNMPIF_GET_32(1, 0, f.m_reply, 0, &a, nullptr, t.data(), nullptr, 0), SNMPIF_ERR_NO_SLOT);
         // The call returns how many requests it dropped, here all 250, none of which was
         // answered.
         EXPECT_EQ(SNMPIF_DESTROY_WINDOW(f.m_reply), SNMPIF_SLOTS) << "the destroy-window count";
         EXPECT_EQ(SNMPIF_GET_32(1, 0, f.m_reply, 0, &a, nullptr, t.data(), nullptr, 0), 0) << "the slots are free";
       }},
      {"a set is first resent at 10 s even with BackgroundInterval 2",
       [](SnmpifTest& f) {
         WritePrivateProfileString("OpenView", "BackgroundInterval", "2", "C:\\OV\\OVWIN.INI");
         auto a = f.peer();
         auto t = inline_template(1);
         DWORD value = 1;
         ASSERT_EQ(SNMPIF_SET_32(1, 0, f.m_reply, 0, &a, "private", t.data(), &value, nullptr, 0), 0);
         f.advance_seconds(9);
         EXPECT_EQ(f.m_udp.sent.size(), 1u);
         f.advance_seconds(1);
         EXPECT_EQ(f.m_udp.sent.size(), 2u);
         ASSERT_EQ(SNMPIF_GET_32(1, 0, f.m_reply, 0, &a, nullptr, t.data(), nullptr, 0), 0);
         // The get starts at 10 seconds and is resent at 12, while the set's next turn comes
         // later. That makes two packets of each.
         f.advance_seconds(2);
         EXPECT_EQ(f.m_udp.sent.size(), 4u) << "a get is resent after 2 s";
       }},
      {"a route in IPPATHS wins over the caller's MAC",
       [](SnmpifTest& f) {
         ST_SNMPIF_ADDRS a = f.peer();
         const BYTE other[6] = {0x02, 9, 9, 9, 9, 9};
         std::memcpy(a.mac, other, 6);
         auto t = inline_template(1);
         ASSERT_EQ(SNMPIF_GET_32(1, 0, f.m_reply, 0, &a, nullptr, t.data(), nullptr, 0), 0);
         ASSERT_EQ(f.m_udp.sent.size(), 1u);
         EXPECT_EQ(0, std::memcmp(f.m_udp.sent[0].dst.mac, kPeerMac.data(), 6));
       }},
      {"a null and an empty community send the default one",
       [](SnmpifTest& f) {
         auto a = f.peer();
         auto t = inline_template(1);
         ASSERT_EQ(SNMPIF_GET_32(1, 0, f.m_reply, 0, &a, nullptr, t.data(), nullptr, 0), 0);
         ASSERT_EQ(SNMPIF_GET_32(1, 0, f.m_reply, 0, &a, "", t.data(), nullptr, 0), 0);
         ASSERT_EQ(f.m_udp.sent.size(), 2u);
         EXPECT_EQ(sent_community(f.m_udp.sent[0]), SNMPIF_DEFAULT_COMMUNITY);
         EXPECT_EQ(sent_community(f.m_udp.sent[1]), SNMPIF_DEFAULT_COMMUNITY);
       }},
      {"REQUEST_GET counts its locks; a 33rd template while 32 are locked gets nothing",
       [](SnmpifTest&) {
         // Each REQUEST_GET adds a lock, so after the second one template 100 needs two
         // REQUEST_FREE calls before its entry can be reused.
         const void* p = REQUEST_GET(0, 100);
         ASSERT_NE(p, nullptr);
         EXPECT_EQ(REQUEST_GET(0, 100), p) << "the same copy";
         // Starts at 1 because template 100, at index 0, already has an entry. These 31 fill the
         // cache of 32.
         for (int i = 1; i < SNMPIF_TEMPLATE_CACHE; ++i) ASSERT_NE(REQUEST_GET(0, kAsklistTemplates[i]), nullptr) << i;
         EXPECT_EQ(REQUEST_GET(0, kAsklistTemplates[SNMPIF_TEMPLATE_CACHE]), nullptr);
         REQUEST_FREE(0, 100);
         EXPECT_EQ(REQUEST_GET(0, kAsklistTemplates[SNMPIF_TEMPLATE_CACHE]), nullptr) << "100 is still locked once";
         REQUEST_FREE(0, 100);
         EXPECT_NE(REQUEST_GET(0, kAsklistTemplates[SNMPIF_TEMPLATE_CACHE]), nullptr) << "its entry is reused";
       }},
      {"a reply for a destroyed window releases the slot without a message",
       [](SnmpifTest& f) {
         HWND w = CreateWindow("TestReply", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
         auto a = f.peer();
         auto t = inline_template(1);
         ASSERT_EQ(SNMPIF_GET_32(1, 0, w, 0, &a, nullptr, t.data(), nullptr, 0), 0);
         // The window goes while the request is still waiting, so the answer finds its slot but no
         // one to tell.
         DestroyWindow(w);
         f.answer(f.m_udp.sent[0]);
         EXPECT_TRUE(g_replies.empty());
         f.advance_seconds(60);
         EXPECT_EQ(f.m_udp.sent.size(), 1u) << "nothing left to resend";
       }},
      {"request ids carry the slot, the packet number and the counter",
       [](SnmpifTest& f) {
         auto a = f.peer();
         auto t = inline_template(5);
         ASSERT_EQ(SNMPIF_GET_32(1, 0, f.m_reply, 2, &a, nullptr, t.data(), nullptr, 0), 0);
         ASSERT_EQ(f.m_udp.sent.size(), 3u);
         for (DWORD p = 1; p <= 3; ++p) {
           // The id has 8 bits of slot, 8 bits of packet number and 16 bits of counter: slot 1,
           // packet 2, counter 7 would be 0x01020007.
           const DWORD id = sent_request_id(f.m_udp.sent[p - 1]);
           EXPECT_EQ(id >> 24, 1u) << "slot 1";
           EXPECT_EQ((id >> 16) & 0xFF, p) << "packet " << p;
           EXPECT_EQ(id & 0xFFFF, sent_request_id(f.m_udp.sent[0]) & 0xFFFF) << "one counter for the request";
         }
       }},
      {"a template of no variables returns 20492",
       [](SnmpifTest& f) {
         auto a = f.peer();
         // A prefix of two sub-identifiers, 1.3, followed by a variable count of 0.
         const std::vector<DWORD> none = {2, 1, 3, 0};
         EXPECT_EQ(SNMPIF_GET_32(1, 0, f.m_reply, 0, &a, nullptr, none.data(), nullptr, 0), SNMPIF_ERR_NO_VARIABLES);
         EXPECT_TRUE(f.m_udp.sent.empty());
       }},
      {"a TTL ping of TTL 255 returns 20508",
       [](SnmpifTest& f) {
         auto a = f.peer();
         EXPECT_EQ(SNMPIF_TTL_PING(&a, 255, 0, 1000, f.m_reply, WM_USER + 600, 0), SNMPIF_ERR_TTL_255);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A restart gives each case empty slots and an unlocked template cache. The slot number 1 and
    // the cache counts above depend on it.
    SNMPIF_SHUTDOWN_NOTIFY();
    // One case lowers the interval to 2 and would otherwise speed up the resends of those after
    // it.
    WritePrivateProfileString("OpenView", "BackgroundInterval", "60", "C:\\OV\\OVWIN.INI");
    m_udp.sent.clear();
    g_replies.clear();
    ASSERT_EQ(SNMPIF_STARTUP_NOTIFY(m_host), 1);
    c.check(*this);
  }
}

TEST_F(SnmpifTest, StartUpFailuresShowTheirBoxAndEtherBaseNamesTheAdapter) {
  // Static because the lambdas below have no captures, yet must see the values each case sets.
  static WORD s_adapter;
  static DWORD s_ip;
  snmpif::LowerStack& l = snmpif::lower();
  l.ip_local_address = [] { return s_ip; };
  l.get_adapter_address = [](WORD id, BYTE* mac) -> int16_t {
    s_adapter = id;
    const BYTE m[6] = {2, 0, 0, 0, 0, 1};
    std::memcpy(mac, m, 6);
    return 0;
  };
  // ether_base is read as a hexadecimal number, in either case and with an optional h at the end:
  // 300h is 0x300. The box is its caption and text joined by a bar, and an empty one means that
  // start-up must succeed.
  struct {
    const char* what;
    DWORD ip;
    const char* ether_base;
    WORD adapter;
    const char* box;  // empty: it starts
  } cases[] = {
      {"no local IP", 0, "300", 0, "Terminal Application Error|Error initializing the SNMPIF DLL -- Bad IP address in WIN.INI."},
      {"ether_base 2e0", 0x0A000001, "2e0", 0x2E0, ""},
      {"ether_base 2E0", 0x0A000001, "2E0", 0x2E0, ""},
      {"ether_base 300h", 0x0A000001, "300h", 0x300, ""},
  };
  for (const auto& c : cases) {
    SNMPIF_SHUTDOWN_NOTIFY();
    win::msgbox_clear();
    s_ip = c.ip;
    // Set back to 0 so that an adapter number from an earlier case can't satisfy the check.
    s_adapter = 0;
    WritePrivateProfileString("OpenView", "ether_base", c.ether_base, "C:\\OV\\OVWIN.INI");
    const bool started = SNMPIF_STARTUP_NOTIFY(m_host) == 1;
    EXPECT_EQ(started, c.box[0] == 0) << c.what;
    const auto boxes = win::msgbox_records();
    ASSERT_EQ(boxes.size(), c.box[0] ? 1u : 0u) << c.what;
    if (c.box[0]) {
      EXPECT_EQ(boxes[0].caption + "|" + boxes[0].text, c.box) << c.what;
    } else {
      EXPECT_EQ(s_adapter, c.adapter) << c.what;
    }
  }
  // NETCORE refusing the init record.
  SNMPIF_SHUTDOWN_NOTIFY();
  win::msgbox_clear();
  // The last case left a good IP address and ether_base, so the refusal by NETCORE is the only
  // thing that can stop this start.
  l.netcore_init = [](NETCORE_INIT_RECORD*) -> WORD { return NETCORE_ERR_NO_MAC; };
  EXPECT_EQ(SNMPIF_STARTUP_NOTIFY(m_host), 0);
  ASSERT_EQ(win::msgbox_records().size(), 1u);
  EXPECT_EQ(win::msgbox_records()[0].text, "Error in the SNMPIF DLL initializing the NETCORE layer.");
  auto a = peer();
  auto t = inline_template(1);
  // A start that failed half-way must leave SNMPIF as if it had never been started.
  EXPECT_EQ(SNMPIF_GET_32(1, 0, m_reply, 0, &a, nullptr, t.data(), nullptr, 0), SNMPIF_ERR_NOT_STARTED);
}

TEST_F(SnmpifTest, UnansweredPollIsForgottenAfterOneInterval) {
  auto a = peer();
  ASSERT_EQ(SNMPIF_POLL(3, 0, m_reply, 0, &a, nullptr, MAKEINTRESOURCE(100)), 0);
  ASSERT_EQ(m_udp.sent.size(), 1u);
  // A poll is given one interval and is not sent again, unlike a get: the second poll's packet
  // below is sent[1], so nothing went out in between.
  advance_seconds(60);
  answer(m_udp.sent[0]);
  EXPECT_TRUE(replies(SNMPIF_MSG_POLLREPLY).empty());
  // The same id and window can be used again at once, and the answer must count for the new poll.
  ASSERT_EQ(SNMPIF_POLL(3, 0, m_reply, 0, &a, nullptr, MAKEINTRESOURCE(100)), 0);
  answer(m_udp.sent[1]);
  auto polls = replies(SNMPIF_MSG_POLLREPLY);
  ASSERT_EQ(polls.size(), 1u);
  EXPECT_EQ(polls[0]->wparam, 3);
}

}  // namespace
