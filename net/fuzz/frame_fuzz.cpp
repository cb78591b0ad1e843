// Fuzz target of the receive road: a frame as it arrives at the emulated adapter goes up through
// NICDRV, FRAMEBUF, DISPATCH and NETCORE's layers (Ethernet or IEEE 802.5, LLC and SNAP, ARP, RARP,
// IP, ICMP, UDP and the SNMP side), and a trap that decodes reaches SNMPIF's conversion into the
// records its trap windows get, in both forms. Whatever the stack answers goes back onto the segment.
// One session serves the whole run: an in-process segment, a hand-driven clock, the stack started
// in the host's order. FRAME_FUZZ_TOKEN_RING builds the token-ring variant (the packet-driver
// NICDRV on an 802.5 segment); otherwise the 3C503 card on Ethernet.
//
// The input is the frame after its destination address, which the target writes (the adapter's
// own, or broadcast when the first input byte is odd), so that frames are not lost to the adapter's
// address filter.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "road.h"
#include "snmpif/snmpif.h"

namespace {

using fuzz_road::kIp;
using fuzz_road::kMac;
using fuzz_road::proc;
using fuzz_road::read_bytes;

#ifdef FRAME_FUZZ_TOKEN_RING
constexpr bool kTokenRing = true;
#else
constexpr bool kTokenRing = false;
#endif

int echo_seen(WORD, const BYTE* node, DWORD) {
  read_bytes(node, 10);
  return 0;
}
int udp_seen(WORD, const BYTE* from, WORD, const BYTE* data, WORD length) {
  read_bytes(from, 10);
  read_bytes(data, length);
  return 0;
}

// A trap window reads every byte of what it is handed, as a program would.
LRESULT CALLBACK trap_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != SNMPIF_MSG_TRAP && msg != SNMPIF_MSG_UNUSEDTRAP) return DefWindowProc(hwnd, msg, wp, lp);
  const auto* m = reinterpret_cast<const TRAPMSG_RECORD*>(lp);
  const bool short_form = GetProp(hwnd, "short");
  const auto* community = static_cast<const char*>(m->trap);  // the first member of both forms
  read_bytes(community, std::strlen(community));
  read_bytes(m->trap, short_form ? sizeof(TRAP_RECORD16) : sizeof(TRAP_RECORD));
  read_bytes(m->varbinds, m->count * (short_form ? sizeof(VARBIND_RECORD16) : sizeof(VARBIND_RECORD)));
  return msg == SNMPIF_MSG_TRAP ? 1 : 0;  // not handled: the unused-trap window gets it too
}

struct Road : fuzz_road::Road {
  Road() : fuzz_road::Road("frame-fuzz", kTokenRing, {"SNMPIF"}, [] {}) {
    NETCORE_INIT_RECORD r{proc<NETCORE_RESPONSE_CALLBACK>("SNMPIF", "_SNMPIF_PACKET_HANDLER"),
                          proc<NETCORE_TRAP_CALLBACK>("SNMPIF", "_SNMPIF_TRAP_HANDLER"), echo_seen, {}, {}};
    std::memcpy(r.ip, kIp, 4);
    std::memcpy(r.mac, kMac, 6);
    if (proc<decltype(&_NETCORE_INIT)>("NETCORE", "_NETCORE_INIT")(&r) != 0) std::abort();
    proc<decltype(&_NETCORE_UDP_BIND)>("NETCORE", "_NETCORE_UDP_BIND")(5000, udp_seen);

    WNDCLASS wc{};
    wc.lpfnWndProc = trap_proc;
    wc.lpszClassName = "FuzzTraps";
    RegisterClass(&wc);
    HWND short_form = CreateWindow("FuzzTraps", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    HWND long_form = CreateWindow("FuzzTraps", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
    SetProp(short_form, "short", HANDLE(1));
    proc<decltype(&SNMPIF_REGISTER_TRAP_WIN)>("SNMPIF", "SNMPIF_REGISTER_TRAP_WIN")(short_form);
    proc<decltype(&SNMPIF_REGISTER_UNUSED_TRAP_WIN_32)>("SNMPIF", "SNMPIF_REGISTER_UNUSED_TRAP_WIN_32")(long_form);
  }
};

Road* g_road = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_road = new Road;  // lives as long as the process: the session is the fuzzer's whole run
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> frame;
  const bool broadcast = data[0] & 1;
  if (kTokenRing) {
    // Access control and frame control come from the input; then the destination.
    if (size < 3) return 0;
    frame = {data[1], data[2]};
    const BYTE all[6] = {0xC0, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
    frame.insert(frame.end(), broadcast ? all : kMac, (broadcast ? all : kMac) + 6);
    frame.insert(frame.end(), data + 3, data + size);
  } else {
    const BYTE all[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    frame.assign(broadcast ? all : kMac, (broadcast ? all : kMac) + 6);
    frame.insert(frame.end(), data + 1, data + size);
  }
  g_road->receive(frame);
  return 0;
}
