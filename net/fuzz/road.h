// The receive road of the fuzz targets: one session for the whole run (an in-process segment, a
// hand-driven clock) with the stack started in the host's order, NETCORE last or, with MORVAP, MORVAP
// after it. Ethernet with the 3C503 card, or token ring with the packet-driver NICDRV.
// FUZZ_BIN_DIR and FUZZ_PKTDRV_DIR come from the build.
#pragma once

#include <cstdlib>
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
#include "wire/segment.h"

namespace fuzz_road {

inline const BYTE kMac[6] = {0x02, 0x00, 0x4C, 0x00, 0x00, 0x01};
inline const BYTE kIp[4] = {10, 1, 0, 1};
constexpr char kSegment[] = "fuzzwire";

template <typename F>
F proc(const char* module, const char* name) {
  HMODULE h = GetModuleHandle(module);
  F f = h ? reinterpret_cast<F>(GetProcAddress(h, name)) : nullptr;
  if (!f) std::abort();
  return f;
}

// What the receivers read, kept so that the reads stay.
inline unsigned g_read = 0;
inline void read_bytes(const void* p, size_t n) {
  for (size_t i = 0; i < n; ++i) g_read += static_cast<const BYTE*>(p)[i];
}

struct Road {
  // setup runs once the session has started and before the modules load (files, settings).
  template <typename Setup>
  Road(const char* name, bool token_ring, const std::vector<const char*>& extra_modules, Setup setup)
      : token_ring(token_ring) {
    root = fuzz_support::scratch_directory(name);
    if (!win::session_root_init(root)) std::abort();
    std::ofstream(root + "/machine.ini") << "[nic]\nkind=" << (token_ring ? "pktdrv" : "3c503")
                                         << "\nmac=02:00:4C:00:00:01\nbase=0x300\nirq=3\nint=0x60\nclass="
                                         << (token_ring ? 3 : 1) << "\nwire=segment:" << kSegment << "\n";
    if (token_ring) wire::named_segment(kSegment, wire::Medium::TokenRing);
    fuzz_support::start_session(root, token_ring ? std::string(FUZZ_PKTDRV_DIR) + ":" + FUZZ_BIN_DIR
                                                 : std::string(FUZZ_BIN_DIR));
    WritePrivateProfileString("OpenView", "ip_address", "10.1.0.1", "C:\\OV\\OVWIN.INI");
    setup();
    for (const char* m : {"NICDRV", "FRAMEBUF", "DISPATCH", "IPPATHS", "NETCORE"})
      if (LoadLibrary(m) < 32) std::abort();
    for (const char* m : extra_modules)
      if (LoadLibrary(m) < 32) std::abort();
    if (!proc<decltype(&_NICDRV_STARTUP_NOTIFY)>("NICDRV", "_NICDRV_STARTUP_NOTIFY")(0) ||
        !proc<decltype(&_PKTQ_STARTUP_NOTIFY)>("FRAMEBUF", "_PKTQ_STARTUP_NOTIFY")(0) ||
        !proc<decltype(&_DISPATCH_STARTUP_NOTIFY)>("DISPATCH", "_DISPATCH_STARTUP_NOTIFY")() ||
        !proc<decltype(&IPPATHS_STARTUP_NOTIFY)>("IPPATHS", "IPPATHS_STARTUP_NOTIFY")(0) ||
        !proc<decltype(&_NETCORE_STARTUP_NOTIFY)>("NETCORE", "_NETCORE_STARTUP_NOTIFY")(0))
      std::abort();
    queued = proc<decltype(&_RECEIVEPACKETSQUEUED)>("FRAMEBUF", "_RECEIVEPACKETSQUEUED");
    deliver = proc<decltype(&PD_DELIVER_PACKET)>("DISPATCH", "PD_DELIVER_PACKET");
    time_outs = proc<decltype(&_NETCORE_CHECK_TIME_OUTS)>("NETCORE", "_NETCORE_CHECK_TIME_OUTS");
  }

  // The frame reaches the adapter; the host's periodic calls hand it up and answer it; the clock
  // moves on by advance_ms so that the stack's timers run too.
  void receive(const std::vector<uint8_t>& frame, DWORD advance_ms = 10) {
    wire::named_segment(kSegment, token_ring ? wire::Medium::TokenRing : wire::Medium::Ethernet).inject(frame);
    run(advance_ms);
  }
  void run(DWORD advance_ms) {
    for (int pass = 0; pass < 3; ++pass) {
      pc::session_pc_poll();
      for (int i = 0; i < 32 && queued() > 0; ++i) deliver();
      time_outs();
    }
    win::clock_advance(advance_ms);
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE | PM_NOYIELD)) DispatchMessage(&m);
  }

  bool token_ring;
  std::string root;
  decltype(&_RECEIVEPACKETSQUEUED) queued = nullptr;
  decltype(&PD_DELIVER_PACKET) deliver = nullptr;
  decltype(&_NETCORE_CHECK_TIME_OUTS) time_outs = nullptr;
};

}  // namespace fuzz_road
