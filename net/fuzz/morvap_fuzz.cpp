// Fuzz target of MORVAP's delivery to windows: a management frame arrives at the adapter and goes
// through FRAMEBUF and DISPATCH to MORVAP, with live windows in the session: two readers, a list box
// and an edit control that have sent requests, the trap window, and a bystander that never sent one
// (a reply reaching it stops the run). The readers read what they get as text and through the frame
// accessors; one requester goes away and a new one comes now and then.
//
// The input is the frame after its destination address (this adapter's). Its first byte picks the
// window the frame names at body offset 37 and whether a requester is replaced first; the target puts
// the management signature at offset 78 when the frame reaches it, so that DISPATCH selects it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <win16/controls.h>

#include "morvap/morvap.h"
#include "netbytes.h"
#include "road.h"

namespace {

using fuzz_road::kMac;
using fuzz_road::proc;
using fuzz_road::read_bytes;

LRESULT CALLBACK reader_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == MORVAP_MSG_REPLY) {
    const auto* body = reinterpret_cast<const char*>(lp);
    read_bytes(body, std::strlen(body));
    read_bytes(body, netbytes::le16(reinterpret_cast<const BYTE*>(body) + 12));
    if (const BYTE* s = proc<decltype(&NIOSOURCEADDRESS)>("MORVAP", "NIOSOURCEADDRESS")()) read_bytes(s, 6);
    return 0;
  }
  if (msg == MORVAP_MSG_TRAP) {
    const auto* info = reinterpret_cast<const MORVAP_TRAP_INFO*>(lp);
    read_bytes(info->sender, sizeof *info->sender);
    read_bytes(info->text, std::strlen(info->text));
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

LRESULT CALLBACK bystander_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == MORVAP_MSG_REPLY) __builtin_trap();  // it never sent a request
  return DefWindowProc(hwnd, msg, wp, lp);
}

HWND make(const char* cls, HWND parent = 0) {
  return CreateWindow(cls, "", parent ? WS_CHILD : 0, 0, 0, 100, 100, parent, 0, 0, nullptr);
}

struct Delivery : fuzz_road::Road {
  Delivery() : fuzz_road::Road("morvap-fuzz", false, {"MORVAP"}, [] {}) {
    if (!proc<decltype(&MORVAP_STARTUP_NOTIFY)>("MORVAP", "MORVAP_STARTUP_NOTIFY")(0)) std::abort();
    WNDCLASS wc{};
    wc.lpfnWndProc = reader_proc;
    wc.lpszClassName = "FuzzReader";
    RegisterClass(&wc);
    wc.lpfnWndProc = bystander_proc;
    wc.lpszClassName = "FuzzBystander";
    RegisterClass(&wc);
    readers[0] = make("FuzzReader");
    readers[1] = make("FuzzReader");
    list = make("LISTBOX", readers[0]);
    edit = make("EDIT", readers[0]);
    bystander = make("FuzzBystander");
    if (!readers[0] || !readers[1] || !list || !edit || !bystander) std::abort();
    proc<decltype(&MORVAP_REGISTER_TRAP_WIN)>("MORVAP", "MORVAP_REGISTER_TRAP_WIN")(readers[0]);
    for (HWND w : {readers[0], readers[1], list, edit}) request(w);
  }
  void request(HWND w) {
    MORVAP_TARGET t{};
    std::memcpy(t.station, "\x02\x00\x1D\x00\x00\x07", 6);
    const BYTE data[4] = {1, 2, 3, 4};
    proc<decltype(&NIOLOGSENDPACKET)>("MORVAP", "NIOLOGSENDPACKET")(w, MORVAP_KIND_0, &t, 16, 0, 0, 0, data, 4, 0);
  }
  // The window a frame names: a requester, the bystander, one that has gone, or any handle.
  WORD named(BYTE pick, WORD any) {
    switch (pick % 7) {
      case 0: return static_cast<WORD>(readers[0]);
      case 1: return static_cast<WORD>(readers[1]);
      case 2: return static_cast<WORD>(list);
      case 3: return static_cast<WORD>(edit);
      case 4: return static_cast<WORD>(bystander);
      case 5: return gone;
      default: return any;
    }
  }
  void replace_requester() {
    gone = static_cast<WORD>(readers[1]);
    DestroyWindow(readers[1]);
    readers[1] = make("FuzzReader");
    if (!readers[1]) std::abort();
    request(readers[1]);
  }

  HWND readers[2] = {};
  HWND list = 0, edit = 0, bystander = 0;
  WORD gone = 0;
  unsigned inputs = 0;
};

Delivery* g_road = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_road = new Delivery;  // lives as long as the process: the session is the fuzzer's whole run
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const BYTE pick = data[0];
  if (pick & 0x80) g_road->replace_requester();
  std::vector<uint8_t> frame(kMac, kMac + 6);
  frame.insert(frame.end(), data + 1, data + size);
  if (frame.size() >= 84) std::memcpy(&frame[78], "Morva", 6);
  if (frame.size() >= 90 + 39) {
    const WORD any = static_cast<WORD>(frame[90 + 37] | frame[90 + 38] << 8);
    netbytes::put_le16(&frame[90 + 37], g_road->named(pick >> 3, any));
  }
  g_road->receive(frame);
  if (++g_road->inputs % 256 == 0) SendMessage(g_road->list, LB_RESETCONTENT, 0, 0);
  return 0;
}
