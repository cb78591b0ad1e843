// MORVAP's exports: the request road down to FRAMEBUF _SENDPACKET, the DISPATCH handler that hands
// replies and traps to their windows during PD_DELIVER_PACKET, the accessors of the frame being
// delivered, and the settings (adapter id, local IP) read from the platform INI.
#include "morvap.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "dispatch/dispatch.h"
#include "frame.h"
#include "framebuf/framebuf.h"
#include "ippaths/ippaths.h"
#include "netbytes.h"
#include "nicdrv/nicdrv.h"

namespace {

const char BOX_CAPTION[] = "Terminal Application Error";
const char SEND_CAPTION[] = "NIOLogSendPacket";

// A window that sent a request, with its task: a handle that comes round again for another task's
// window is not the requester.
struct Requester {
  HWND window = 0;
  HTASK task = 0;
  DWORD order = 0;  // the oldest is given up when the table is full
};
constexpr int REQUESTERS = 64;

struct State {
  HINSTANCE instance = 0;
  Requester requesters[REQUESTERS] = {};
  DWORD next_order = 0;
  HWND trap_window = 0;
  const BYTE* frame = nullptr;  // the frame being delivered
  WORD frame_length = 0;
  BYTE station[6] = {};
  WORD adapter_id = 0;
  DWORD local_ip = 0;
  char trap_text[morvap::TRAP_TEXT_MAX + 1] = {};
  HINSTANCE faultbox = 0;
};
State g;

bool platform_string(const char* key, const char* def, char* out, int size) {
  char ini[260] = {};
  GetProfileString("OpenView", "ovinistring", "", ini, sizeof ini);
  if (!ini[0]) {
    std::snprintf(out, size, "%s", def);
    return false;
  }
  GetPrivateProfileString("OpenView", key, def, out, size, ini);
  return true;
}

// Four decimal numbers of at most 255, each pair separated by one character; 0 when the text is not that.
DWORD parse_ip(const char* text) {
  DWORD ip = 0;
  const char* p = text;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (!*p || std::isdigit(static_cast<unsigned char>(*p))) return 0;
      ++p;
    }
    int digits = 0, value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)) && digits < 4) {
      value = value * 10 + (*p++ - '0');
      ++digits;
    }
    if (digits == 0 || value > 255) return 0;
    ip = ip << 8 | static_cast<DWORD>(value);
  }
  return *p == 0 ? ip : 0;
}

// The error box of FAULTBOX, loaded when the first box is due so that the stack does not start the
// error-box server for nothing.
int16_t fault_box(const char* text) {
  if (!g.faultbox) {
    const HINSTANCE h = LoadLibrary("FAULTBOX");
    g.faultbox = h >= 32 ? h : 0;
  }
  using FaultSrv = LRESULT (*)(LPCSTR, LPCSTR);
  const auto show = g.faultbox ? reinterpret_cast<FaultSrv>(GetProcAddress(g.faultbox, "FAULTSRV")) : nullptr;
  if (!show) return MORVAP_REFUSED;
  return static_cast<int16_t>(show(text, SEND_CAPTION));
}

void system_box(HWND owner, const char* text) {
  MessageBox(owner, text, BOX_CAPTION, MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
}

bool same_station(const BYTE* a, const BYTE* b) { return std::memcmp(a, b, 6) == 0; }

bool alive(const Requester& r) { return r.window && IsWindow(r.window) && GetWindowTask(r.window) == r.task; }

// Remembers a window that put itself into a request; windows that have gone are forgotten first.
void remember_requester(HWND window) {
  if (!window || !IsWindow(window)) return;
  Requester* slot = nullptr;
  for (auto& r : g.requesters) {
    if (r.window && !alive(r)) r = Requester{};
    if (r.window == window) return;
  }
  for (auto& r : g.requesters)
    if (!slot && !r.window) slot = &r;
  if (!slot) {
    slot = &g.requesters[0];
    for (auto& r : g.requesters)
      if (r.order < slot->order) slot = &r;
  }
  *slot = Requester{window, GetWindowTask(window), g.next_order++};
}

bool is_requester(HWND window) {
  for (auto& r : g.requesters) {
    if (!r.window || r.window != window) continue;
    if (alive(r)) return true;
    r = Requester{};
  }
  return false;
}

void deliver(const morvap::Received& r, std::span<const BYTE> frame) {
  if (r.delivery == morvap::Delivery::Trap) {
    if (!g.trap_window || !IsWindow(g.trap_window)) return;
    MORVAP_TRAP_SENDER sender{};
    std::memcpy(sender.station, frame.data() + 6, 6);
    morvap::trap_text(frame, g.trap_text);
    MORVAP_TRAP_INFO info{&sender, g.trap_text};
    SendMessage(g.trap_window, MORVAP_MSG_TRAP, 0, reinterpret_cast<LPARAM>(&info));
  } else if (r.delivery == morvap::Delivery::Reply) {
    const HWND window = static_cast<HWND>(r.reply_window);
    if (!is_requester(window) || !same_station(frame.data(), NIOADAPTERADDRESS())) return;
    // The window gets a zero-ended copy of the body: the frame is not its to write, and what it reads
    // as text ends inside the copy.
    BYTE body[morvap::MAX_BODY + 1] = {};
    std::memcpy(body, frame.data() + morvap::BODY_OFFSET, r.body_length);
    SendMessage(window, MORVAP_MSG_REPLY, r.type, reinterpret_cast<LPARAM>(body));
  }
}

}  // namespace

extern "C" {

int16_t MORVAP_STARTUP_NOTIFY(HWND owner) {
  if (_PD_REGISTER(PD_SELECT_MANAGEMENT, NIORELIEVEQUEUE) != PD_REGISTERED) {
    system_box(owner, "Error setting up DISPATCH communications in the MORVAP DLL.");
    return 0;
  }
  return 1;
}

int16_t MORVAP_SHUTDOWN_NOTIFY(HWND owner) {
  if (_PD_UNREGISTER(PD_SELECT_MANAGEMENT, NIORELIEVEQUEUE) != 0) {
    system_box(owner, "Error in the MORVAP DLL unregistering from the DISPATCH DLL.");
    return 0;
  }
  return 1;
}

int16_t NIOLOGSENDPACKET(HWND reply, int16_t kind, const MORVAP_TARGET* target, int16_t command, int16_t flag,
                         int16_t param1, int16_t param2, const BYTE* data, WORD length, WORD log) {
  const WORD k = static_cast<WORD>(kind);
  if (k >= morvap::KINDS) return fault_box("bDevice is not nNIO_BRIDGE or nNIO_KORD.");
  if (!target || (length > 0 && !data) || length > morvap::data_limit(k)) return MORVAP_REFUSED;

  const HLOCAL handle = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, morvap::BUFFER_BYTES);
  BYTE* buffer = handle ? static_cast<BYTE*>(LocalLock(handle)) : nullptr;
  if (!buffer) {
    if (handle) LocalFree(handle);
    return fault_box("Local Memory is used up.");
  }

  morvap::Request r;
  r.kind = k;
  r.command = static_cast<BYTE>(command);
  r.flag = flag != 0;
  r.param1 = static_cast<BYTE>(param1);
  r.param2 = static_cast<BYTE>(param2);
  r.data = {data, length};
  r.log = log;
  r.reply_window = reply;
  std::memcpy(r.source.data(), NIOADAPTERADDRESS(), 6);
  std::memcpy(r.destination.data(), target->station, 6);
  BYTE next_hop[6] = {};
  if (target->ip != 0 && !IS_LOCAL_IP(target->ip) && GET_GATE_ADDRESS(target->ip, next_hop) == 1) {
    r.routed = true;
    std::memcpy(r.destination.data(), next_hop, 6);
    r.local_ip = NIOREADIP();
    r.target_ip = target->ip;
  }
  const WORD frame_length = morvap::build(r, buffer);
  remember_requester(reply);
  const WORD sent = _SENDPACKET(NIOETHERBASE(), buffer, frame_length);

  const bool unlocked = !LocalUnlock(handle);
  const bool freed = LocalFree(handle) == 0;
  if (!unlocked) return fault_box("Can't unlock local memory.");
  if (!freed) return fault_box("Can't free local memory.");
  return static_cast<int16_t>(sent);
}

int16_t NIOSENDPACKET(HWND reply, int16_t kind, const MORVAP_TARGET* target, int16_t command, int16_t flag,
                      int16_t param1, int16_t param2, const BYTE* data, WORD length) {
  return NIOLOGSENDPACKET(reply, kind, target, command, flag, param1, param2, data, length, 0);
}

int NIORELIEVEQUEUE(WORD length, BYTE* frame) {
  const std::span<const BYTE> bytes(frame, frame ? length : 0);
  const morvap::Received received = morvap::classify(bytes);
  if (received.delivery == morvap::Delivery::Ignored) return 1;
  // The accessors read below offset 129, which an accepted frame always holds.
  g.frame = frame;
  g.frame_length = length;
  deliver(received, bytes);
  g.frame = nullptr;
  g.frame_length = 0;
  return 1;
}

HWND MORVAP_REGISTER_TRAP_WIN(HWND window) {
  g.trap_window = window;
  return window;
}

void MORVAP_UNREGISTER_TRAP_WIN(void) { g.trap_window = 0; }

const BYTE* NIOSOURCEADDRESS(void) { return g.frame ? g.frame + 6 : nullptr; }
BYTE NIOVERSION(void) { return g.frame ? g.frame[morvap::VERSION_OFFSET] : 0; }
BYTE NIOREVISION(void) { return g.frame ? g.frame[morvap::REVISION_OFFSET] : 0; }
DWORD NIOIPSOURCEADDRESS(void) { return g.frame ? netbytes::be32(g.frame + 26) : 0; }
WORD NIOPACKETTYPE(void) { return g.frame ? netbytes::le16(g.frame + 12) : 0; }

WORD NIOETHERBASE(void) {
  if (g.adapter_id != 0) return g.adapter_id;
  char text[32] = {};
  platform_string("ether_base", "300", text, sizeof text);
  g.adapter_id = static_cast<WORD>(std::strtoul(text, nullptr, 16));
  return g.adapter_id;
}

DWORD NIOREADIP(void) {
  if (g.local_ip != 0) return g.local_ip;
  char text[17] = {};
  platform_string("ip_address", "0.0.0.0", text, sizeof text);
  g.local_ip = parse_ip(text);
  return g.local_ip;
}

const BYTE* NIOADAPTERADDRESS(void) {
  _GET_ADAPTER_ADDRESS(NIOETHERBASE(), g.station);
  return g.station;
}

}  // extern "C"

int LibMain(HINSTANCE instance, WORD, WORD, LPSTR) {
  g = State{};
  g.instance = instance;
  return 1;
}

int WEP(int) {
  if (g.faultbox) FreeLibrary(g.faultbox);
  g.faultbox = 0;
  return 1;
}
