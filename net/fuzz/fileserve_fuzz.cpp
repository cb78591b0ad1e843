// Fuzz target of NETCORE's TFTP and BootP servers with IMGFEED behind them: whole sequences of
// datagrams from a peer the stack knows (read requests, ACKs, ERRORs and anything else to port 69 or
// to the port of the last transfer; BootP requests to port 67), with the clock moving on between them
// so that retransmissions and their end run too. The session has an image directory, a download
// window that offers the peer one file, and a BootP entry for the peer. No answer may carry the
// platform INI's text: a run that serves it stops.
//
// The input is a list of records: a control byte, a length byte and that many payload bytes. The
// control byte picks the destination (port 69, the last transfer port, port 67), the peer's port and
// address, how far the clock moves, and whether the payload is taken as it is or shaped into a read
// request for one of the session's names, an ACK of a block, or a BootP request of the known station.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "imgfeed/imgfeed.h"
#include "netbytes.h"
#include "road.h"
#include "sim/station.h"
#include "wire/frame.h"

namespace {

using fuzz_road::proc;

const wire::Mac PEER_MAC = {0x02, 0x00, 0x00, 0x00, 0x00, 0x77};
const wire::Ipv4 PEER_IP = {10, 1, 0, 7};
const wire::Ipv4 OTHER_IP = {10, 1, 0, 8};
const wire::Ipv4 SUITE_IP = {10, 1, 0, 1};
const wire::Mac SUITE_MAC = {0x02, 0x00, 0x4C, 0x00, 0x00, 0x01};
const char* const NAMES[] = {"IMAGE.BIN", "C:\\FW\\REG.BIN", "EMPTY.BIN", "C:\\OV\\OVWIN.INI", "..\\WINDOWS\\QRX.INI",
                             "BOOT.BIN", "sub/../IMAGE.BIN", ""};
const DWORD ADVANCE_MS[] = {0, 10, 500, 3000};

void write(const std::string& path, size_t n) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::string bytes(n, 0);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>('a' + i % 26);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

struct Servers : fuzz_road::Road {
  Servers()
      : fuzz_road::Road("fileserve-fuzz", false, {"IMGFEED"}, [this] {
          write(root + "/c/images/image.bin", 1100);
          write(root + "/c/images/empty.bin", 0);
          write(root + "/c/images/boot.bin", 512);
          write(root + "/c/fw/reg.bin", 1024);
          WriteProfileString("OpenView", "TFTPDownload", "C:\\IMAGES");
          FILE* t = std::fopen((root + "/c/ov/data/route.tbl").c_str(), "ab");
          if (!t) std::abort();
          std::fputs("10.1.0.7 02-00-00-00-00-77 hub\n", t);
          std::fclose(t);
          WritePrivateProfileString("bootp", "hub", "C:\\IMAGES\\BOOT.BIN", "QRX.INI");
          WritePrivateProfileString("tftp", "TFTPRetryInterval", "1000", "QRX.INI");
        }) {
    peer = new sim::ScriptedStation(wire::named_segment(fuzz_road::kSegment), "peer", PEER_MAC, PEER_IP);
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "FuzzDownload";
    RegisterClass(&wc);
    const HWND w = CreateWindow("FuzzDownload", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    DWORD ip;
    std::memcpy(&ip, PEER_IP.data(), 4);
    if (proc<decltype(&FLSRV_REGISTER_CALLBACK)>("IMGFEED", "FLSRV_REGISTER_CALLBACK")(w, ip) != 0 ||
        proc<decltype(&FLSRV_OFFER_FILE)>("IMGFEED", "FLSRV_OFFER_FILE")(w, "C:\\FW\\REG.BIN") != 0)
      std::abort();
    // The stack knows the peer's station under both addresses it sends from.
    for (const wire::Ipv4& from : {PEER_IP, OTHER_IP}) {
      wire::Arp reply;
      reply.op = 2;
      reply.sender_mac = PEER_MAC;
      reply.sender_ip = from;
      reply.target_mac = SUITE_MAC;
      reply.target_ip = SUITE_IP;
      inject(wire::ethernet_frame(SUITE_MAC, PEER_MAC, wire::ETHERTYPE_ARP, wire::arp_payload(reply)), 0);
    }
  }
  void inject(wire::Frame frame, DWORD advance_ms) {
    if (frame.size() < 60) frame.resize(60, 0);
    peer->send(frame);
    run(advance_ms);
    look_at_answers();
  }
  // Notes the last transfer port; an answer that carries the platform INI stops the run.
  void look_at_answers() {
    for (const auto& f : peer->received()) {
      auto eth = wire::parse_ethernet(f);
      if (!eth || eth->type != wire::ETHERTYPE_IP || eth->payload.size() < 28 || eth->payload[9] != 17) continue;
      const uint8_t* ip = eth->payload.data();
      const WORD src_port = netbytes::be16(ip + 20);
      if (src_port != 69 && src_port != 67) transfer_port = src_port;
      const std::string_view text(reinterpret_cast<const char*>(ip + 28), eth->payload.size() - 28);
      if (text.find("ip_address") != std::string_view::npos) __builtin_trap();
    }
    peer->clear();
  }
  void datagram(const wire::Ipv4& from, WORD from_port, WORD to_port, const wire::Frame& payload, DWORD advance_ms) {
    wire::Frame u(8, 0);
    netbytes::put_be16(&u[0], from_port);
    netbytes::put_be16(&u[2], to_port);
    netbytes::put_be16(&u[4], static_cast<WORD>(8 + payload.size()));
    u.insert(u.end(), payload.begin(), payload.end());
    wire::Frame h(20, 0);
    h[0] = 0x45;
    netbytes::put_be16(&h[2], static_cast<WORD>(20 + u.size()));
    h[6] = 0x40;
    h[8] = 64;
    h[9] = 17;
    std::memcpy(&h[12], from.data(), 4);
    std::memcpy(&h[16], SUITE_IP.data(), 4);
    netbytes::put_be16(&h[10], netbytes::internet_checksum(h));
    h.insert(h.end(), u.begin(), u.end());
    inject(wire::ethernet_frame(SUITE_MAC, PEER_MAC, wire::ETHERTYPE_IP, h), advance_ms);
  }

  sim::ScriptedStation* peer = nullptr;
  WORD transfer_port = 0;
};

Servers* g_road = nullptr;

wire::Frame shaped(BYTE how, const uint8_t* p, size_t n, BYTE destination) {
  wire::Frame out(p, p + n);
  if (destination == 2) {  // BootP: a request of the known station, or the bytes as they are
    if (how == 0) return out;
    out.resize(300 + (how == 3 ? n % 64 : 0), 0);
    out[0] = 1;
    out[1] = 1;
    out[2] = 6;
    std::memcpy(&out[28], PEER_MAC.data(), 6);
    if (how == 2 && n > 0) std::memcpy(&out[24], OTHER_IP.data(), 4);  // through a relay
    return out;
  }
  switch (how) {
    case 1: {  // a read request for one of the session's names
      const std::string name = NAMES[(n ? p[0] : 0) % (sizeof NAMES / sizeof *NAMES)];
      wire::Frame r = {0, 1};
      r.insert(r.end(), name.begin(), name.end());
      r.push_back(0);
      for (char c : std::string("octet")) r.push_back(static_cast<BYTE>(c));
      r.push_back(0);
      return r;
    }
    case 2:  // an ACK of a block
      return {0, 4, static_cast<BYTE>(n > 1 ? p[1] & 3 : 0), static_cast<BYTE>(n ? p[0] & 7 : 1)};
    case 3:  // an ERROR
      return {0, 5, 0, static_cast<BYTE>(n ? p[0] & 7 : 0), 'x', 0};
    default:
      return out;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_road = new Servers;  // lives as long as the process: the session is the fuzzer's whole run
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (size_t at = 0; at + 2 <= size;) {
    const BYTE control = data[at];
    const size_t n = std::min<size_t>(data[at + 1], size - at - 2);
    const uint8_t* payload = data + at + 2;
    at += 2 + n;
    const BYTE destination = control % 3;  // 69, the last transfer port, 67
    const BYTE how = (control >> 2) & 3;
    const WORD peer_port = destination == 2 ? 68 : (control & 0x10 ? 3002 : 3001);
    const wire::Ipv4& from = control & 0x20 ? OTHER_IP : PEER_IP;
    const WORD to = destination == 0 ? 69 : destination == 1 ? g_road->transfer_port : 67;
    g_road->datagram(from, peer_port, to, shaped(how, payload, n, destination), ADVANCE_MS[control >> 6]);
  }
  // Every transfer the input left running ends before the next input: six sends, then the end.
  for (int i = 0; i < 8; ++i) g_road->run(1000);
  g_road->look_at_answers();
  return 0;
}
