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
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#define FUZZ_SUPPORT_SESSION
#include "fuzz_support.h"

#include "dispatch/dispatch.h"
#include "framebuf/framebuf.h"
#include "ippaths/ippaths.h"
#include "netcore/netcore.h"
#include "nicdrv/nicdrv.h"
#include "pc/session_glue.h"
#include "snmpif/snmpif.h"
#include "wire/segment.h"

namespace {

#ifdef FRAME_FUZZ_TOKEN_RING
constexpr bool kTokenRing = true;
#else
constexpr bool kTokenRing = false;
#endif
const BYTE kMac[6] = {0x02, 0x00, 0x4C, 0x00, 0x00, 0x01};
const BYTE kIp[4] = {10, 1, 0, 1};
const char kSegment[] = "fuzzwire";

template <typename F>
F proc(const char* module, const char* name) {
  HMODULE h = GetModuleHandle(module);
  F f = h ? reinterpret_cast<F>(GetProcAddress(h, name)) : nullptr;
  if (!f) std::abort();
  return f;
}

// What the receivers read, kept so that the reads stay.
unsigned g_read = 0;
void read_bytes(const void* p, size_t n) {
  for (size_t i = 0; i < n; ++i) g_read += static_cast<const BYTE*>(p)[i];
}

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

struct Road {
  Road() {
    root = fuzz_support::scratch_directory("frame-fuzz");
    if (!win::session_root_init(root)) std::abort();
    std::ofstream(root + "/machine.ini") << "[nic]\nkind=" << (kTokenRing ? "pktdrv" : "3c503")
                                         << "\nmac=02:00:4C:00:00:01\nbase=0x300\nirq=3\nint=0x60\nclass="
                                         << (kTokenRing ? 3 : 1) << "\nwire=segment:" << kSegment << "\n";
    if (kTokenRing) wire::named_segment(kSegment, wire::Medium::TokenRing);
    fuzz_support::start_session(root, kTokenRing ? std::string(FUZZ_PKTDRV_DIR) + ":" + FUZZ_BIN_DIR
                                                 : std::string(FUZZ_BIN_DIR));
    WritePrivateProfileString("OpenView", "ip_address", "10.1.0.1", "C:\\OV\\OVWIN.INI");
    for (const char* m : {"NICDRV", "FRAMEBUF", "DISPATCH", "IPPATHS", "NETCORE", "SNMPIF"})
      if (LoadLibrary(m) < 32) std::abort();
    if (!proc<decltype(&_NICDRV_STARTUP_NOTIFY)>("NICDRV", "_NICDRV_STARTUP_NOTIFY")(0) ||
        !proc<decltype(&_PKTQ_STARTUP_NOTIFY)>("FRAMEBUF", "_PKTQ_STARTUP_NOTIFY")(0) ||
        !proc<decltype(&_DISPATCH_STARTUP_NOTIFY)>("DISPATCH", "_DISPATCH_STARTUP_NOTIFY")() ||
        !proc<decltype(&IPPATHS_STARTUP_NOTIFY)>("IPPATHS", "IPPATHS_STARTUP_NOTIFY")(0) ||
        !proc<decltype(&_NETCORE_STARTUP_NOTIFY)>("NETCORE", "_NETCORE_STARTUP_NOTIFY")(0))
      std::abort();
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

    queued = proc<decltype(&_RECEIVEPACKETSQUEUED)>("FRAMEBUF", "_RECEIVEPACKETSQUEUED");
    deliver = proc<decltype(&PD_DELIVER_PACKET)>("DISPATCH", "PD_DELIVER_PACKET");
    time_outs = proc<decltype(&_NETCORE_CHECK_TIME_OUTS)>("NETCORE", "_NETCORE_CHECK_TIME_OUTS");
  }

  // The frame reaches the adapter; the host's periodic calls hand it up and answer it; the clock
  // moves on so that the stack's timers run too.
  void receive(const std::vector<uint8_t>& frame) {
    wire::named_segment(kSegment, kTokenRing ? wire::Medium::TokenRing : wire::Medium::Ethernet).inject(frame);
    for (int pass = 0; pass < 3; ++pass) {
      pc::session_pc_poll();
      for (int i = 0; i < 32 && queued() > 0; ++i) deliver();
      time_outs();
    }
    win::clock_advance(10);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&m);
  }

  std::string root;
  decltype(&_RECEIVEPACKETSQUEUED) queued = nullptr;
  decltype(&PD_DELIVER_PACKET) deliver = nullptr;
  decltype(&_NETCORE_CHECK_TIME_OUTS) time_outs = nullptr;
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
