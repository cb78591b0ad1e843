// The stack from NICDRV to NETCORE started in a session on an in-process segment (or a TAP device),
// in the host's order, with helpers that build the frames a peer would send.
#pragma once

#include <cstring>
#include <vector>

#include "dispatch/dispatch.h"
#include "framebuf/framebuf.h"
#include "ippaths/ippaths.h"
#include "net_session.h"
#include "netbytes.h"
#include "netcore.h"
#include "nicdrv/nicdrv.h"
#include "wire/frame.h"

namespace stack_test {

using net_test::Build;

inline const wire::Mac SUITE_MAC = {0x02, 0x00, 0x4C, 0x00, 0x00, 0x01};
inline const wire::Ipv4 SUITE_IP = {10, 1, 0, 1};

// What the echo callback was told.
struct EchoReport {
  WORD status;
  // Ten bytes copied from the callback's pointer: the MAC address in the first six, the IPv4
  // address in the last four, the same layout the echo and UDP send calls take.
  std::vector<BYTE> node;
  DWORD context;
};
// Global because the callback is a plain function pointer with no object behind it. The Stack
// constructor empties it, so reports from an earlier test do not count in the next.
inline std::vector<EchoReport> g_echoes;
inline int echo_callback(WORD status, const BYTE* node, DWORD context) {
  g_echoes.push_back({status, std::vector<BYTE>(node, node + 10), context});
  return 0;
}
inline int no_response(WORD, WORD, NETCORE_REPLY_HEADER*, DEST_RECORD*, VARBIND_RECORD*) { return 0; }
inline int no_trap(WORD, WORD, NETCORE_TRAP_RECORD*, VARBIND_RECORD*) { return 0; }

class Stack {
 public:
  // Only loads the modules; start() brings them up. If the session did not start, m_loaded stays
  // false and start() fails at once.
  explicit Stack(Build build, const net_test::NicSetup& nic = {}, const char* ip = "10.1.0.1")
      : s(build, nic) {
    g_echoes.clear();
    if (!s.started()) return;
    // Written before load_stack, so the address is in the file whenever a module first reads it.
    // The default equals SUITE_IP, which the frame helpers use.
    WritePrivateProfileString("OpenView", "ip_address", ip, "C:\\OV\\OVWIN.INI");
    m_loaded = s.load_stack({"FRAMEBUF", "DISPATCH", "IPPATHS", "NETCORE"});
  }
  ~Stack() {
    if (m_up) shutdown();
  }

  // The host's start-up order; false at the first notification that fails.
  bool start() {
    if (!m_loaded) return false;
    if (!p<decltype(&_NICDRV_STARTUP_NOTIFY)>("NICDRV", "_NICDRV_STARTUP_NOTIFY")(0)) return false;
    if (!p<decltype(&_PKTQ_STARTUP_NOTIFY)>("FRAMEBUF", "_PKTQ_STARTUP_NOTIFY")(0)) return false;
    if (!p<decltype(&_DISPATCH_STARTUP_NOTIFY)>("DISPATCH", "_DISPATCH_STARTUP_NOTIFY")()) return false;
    if (!p<decltype(&IPPATHS_STARTUP_NOTIFY)>("IPPATHS", "IPPATHS_STARTUP_NOTIFY")(0)) return false;
    if (!p<decltype(&_NETCORE_STARTUP_NOTIFY)>("NETCORE", "_NETCORE_STARTUP_NOTIFY")(0)) return false;
    // Set only after all five notifications have succeeded, so the destructor runs the shut-down
    // sequence only for a complete start.
    m_up = true;
    return true;
  }
  // The reverse of the start-up order, so no layer loses the one beneath it while still up.
  // Clearing m_up keeps the destructor from repeating it when a test has already shut the stack
  // down.
  void shutdown() {
    p<decltype(&_NETCORE_SHUTDOWN_NOTIFY)>("NETCORE", "_NETCORE_SHUTDOWN_NOTIFY")();
    p<decltype(&IPPATHS_SHUTDOWN_NOTIFY)>("IPPATHS", "IPPATHS_SHUTDOWN_NOTIFY")();
    p<decltype(&_DISPATCH_SHUTDOWN_NOTIFY)>("DISPATCH", "_DISPATCH_SHUTDOWN_NOTIFY")();
    p<decltype(&_PKTQ_SHUTDOWN_NOTIFY)>("FRAMEBUF", "_PKTQ_SHUTDOWN_NOTIFY")();
    p<decltype(&_NICDRV_SHUTDOWN_NOTIFY)>("NICDRV", "_NICDRV_SHUTDOWN_NOTIFY")();
    m_up = false;
  }
  // Hands the echo callback to NETCORE the way SNMPIF does.
  WORD init_echo_callback() { return init_echo_callback_at("10.1.0.1"); }
  // Returns 1 if the text is not an IPv4 address, otherwise NETCORE's own result, where the tests
  // expect 0. The MAC handed over is SUITE_MAC whatever the address.
  WORD init_echo_callback_at(const char* ip) {
    NETCORE_INIT_RECORD r{no_response, no_trap, echo_callback, {}, {}};
    const auto parsed = wire::parse_ipv4(ip);
    if (!parsed) return 1;
    std::memcpy(r.ip, parsed->data(), 4);
    std::memcpy(r.mac, SUITE_MAC.data(), 6);
    return p<decltype(&_NETCORE_INIT)>("NETCORE", "_NETCORE_INIT")(&r);
  }

  // Frames on the wire reach the PC; the host's periodic calls run.
  void pump(int rounds = 4) {
    // More than one round, because an exchange takes several steps: an ARP request goes out in
    // one, its answer comes in and the waiting datagram leaves in a later one.
    for (int i = 0; i < rounds; ++i) {
      s.poll();
      while (p<decltype(&_RECEIVEPACKETSQUEUED)>("FRAMEBUF", "_RECEIVEPACKETSQUEUED")() > 0)
        p<decltype(&PD_DELIVER_PACKET)>("DISPATCH", "PD_DELIVER_PACKET")();
      // Runs after the queue is drained, so a reply that has already arrived is handled before its
      // time-out is looked at.
      p<decltype(&_NETCORE_CHECK_TIME_OUTS)>("NETCORE", "_NETCORE_CHECK_TIME_OUTS")();
    }
  }
  // The clock jumps by the whole amount before anything runs; timers that fall due in between are
  // seen together, at the new time.
  void advance(DWORD ms) {
    win::clock_advance(ms);
    pump();
  }
  DWORD drops(WORD why) { return p<decltype(&_NETCORE_DROP_COUNT)>("NETCORE", "_NETCORE_DROP_COUNT")(why); }

  template <typename F>
  F p(const char* module, const char* name) {
    return s.proc<F>(module, name);
  }

  net_test::StackSession s;

 private:
  bool m_loaded = false;
  bool m_up = false;
};

// ---- Frames a peer sends ---------------------------------------------------------------------------

// A station's ARP reply to the suite: the suite learns its address.
inline wire::Arp arp_reply_to_suite(const wire::Mac& mac, const wire::Ipv4& ip) {
  wire::Arp reply;
  reply.op = 2;
  reply.sender_mac = mac;
  reply.sender_ip = ip;
  reply.target_mac = SUITE_MAC;
  reply.target_ip = SUITE_IP;
  return reply;
}

inline wire::Frame ipv4(const wire::Ipv4& src, const wire::Ipv4& dst, BYTE protocol, const wire::Frame& payload,
                        WORD fragment = 0x4000, BYTE version_ihl = 0x45) {
  wire::Frame h(20, 0);
  h[0] = version_ihl;
  // Taken from the real payload, so a 16-byte ICMP message gives 36. Passing 0x46 as version_ihl
  // alters that byte alone: the header built here stays 20 bytes.
  netbytes::put_be16(&h[2], static_cast<WORD>(20 + payload.size()));
  netbytes::put_be16(&h[4], 0x1234);
  netbytes::put_be16(&h[6], fragment);
  h[8] = 64;
  h[9] = protocol;
  std::copy(src.begin(), src.end(), h.begin() + 12);
  std::copy(dst.begin(), dst.end(), h.begin() + 16);
  // Computed last, with its own field still zero; a sum over the finished header then gives 0.
  netbytes::put_be16(&h[10], netbytes::internet_checksum(h));
  h.insert(h.end(), payload.begin(), payload.end());
  return h;
}

inline wire::Frame icmp_echo(BYTE type, WORD id, WORD seq, size_t data) {
  wire::Frame m(8 + data, 0);
  m[0] = type;
  netbytes::put_be16(&m[4], id);
  netbytes::put_be16(&m[6], seq);
  for (size_t i = 0; i < data; ++i) m[8 + i] = static_cast<BYTE>(i);
  netbytes::put_be16(&m[2], netbytes::internet_checksum(m));
  return m;
}

// length_delta makes the length field lie: three payload bytes with +1 state 12 where 11 are
// carried. The checksum stays 0, which in UDP over IPv4 means none was computed.
inline wire::Frame udp(WORD src_port, WORD dst_port, const wire::Frame& payload, int length_delta = 0) {
  wire::Frame u(8, 0);
  netbytes::put_be16(&u[0], src_port);
  netbytes::put_be16(&u[2], dst_port);
  netbytes::put_be16(&u[4], static_cast<WORD>(8 + payload.size() + length_delta));
  u.insert(u.end(), payload.begin(), payload.end());
  return u;
}

// 60 bytes is the Ethernet minimum without the frame check sequence; longer frames pass unchanged.
inline wire::Frame padded(wire::Frame f) {
  if (f.size() < 60) f.resize(60, 0);
  return f;
}

// The IPv4 datagram an Ethernet frame carries, if any.
inline std::optional<wire::Frame> ip_in(const wire::Frame& frame) {
  auto eth = wire::parse_ethernet(frame);
  if (!eth || eth->type != wire::ETHERTYPE_IP || eth->payload.size() < 20) return std::nullopt;
  const WORD total = netbytes::be16(&eth->payload[2]);
  if (total > eth->payload.size()) return std::nullopt;
  // Cut at the datagram's own total length, so Ethernet padding never shows up as payload in a
  // comparison.
  return wire::Frame(eth->payload.begin(), eth->payload.begin() + total);
}

}  // namespace stack_test
