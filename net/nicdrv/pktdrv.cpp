// NICDRV, packet-driver build: the same interface as the programmed-I/O build over a DOS packet driver
// at a software interrupt, reached from protected mode through DPMI. The bottom of both roads: sends go
// through send_pkt from a conventional-memory buffer; the driver's receiver upcall (a DPMI real-mode
// callback) fills the receive buffer and calls the receive indication.
#include <cstdio>
#include <cstring>

#include <win16/dpmi.h>
#include <win16/pc.h>

#include "nicdrv.h"
#include "settings.h"

namespace {

constexpr BYTE FIRST_SOFT_INT = 0x60;
constexpr BYTE LAST_SOFT_INT = 0x80;
constexpr WORD ETHER_SMALLEST = 60;
constexpr WORD ETHER_LARGEST = 1516;
constexpr WORD TR_PREFIX = 2;  // access control and frame control in front of every 802.5 frame
// Token ring has no minimum frame: the addresses and an LLC header at least.
constexpr WORD TR_SMALLEST = TR_PREFIX + 12 + 3;
constexpr BYTE TR_ACCESS_CONTROL = 0x10;
constexpr BYTE TR_FRAME_CONTROL = 0x40;
constexpr WORD BUFFER_SIZE = ETHER_LARGEST + TR_PREFIX;
constexpr WORD STACK_SIZE = 512;
constexpr BYTE CLASS_DIX = 1;

// Packet-driver functions.
enum : BYTE {
  F_DRIVER_INFO = 1,
  F_ACCESS_TYPE = 2,
  F_RELEASE_TYPE = 3,
  F_SEND_PKT = 4,
  F_GET_ADDRESS = 6,
  F_RESET_INTERFACE = 7,
  F_GET_PARAMETERS = 10,
  F_SET_RCV_MODE = 20,
  F_GET_RCV_MODE = 21,
};
constexpr WORD MODE_DIRECT = 2;

const char* const TEXT_BUFFERS = "Error allocating buffers for the NICDRV DLL.";
const char* const TEXT_REAL_MODE = "The NICDRV DLL is unable to run in Windows REAL mode.";
const char* const TEXT_NO_DPMI = "DPMI not available for use by the NICDRV DLL.";
const char* const TEXT_SELECTOR = "Selector use error in the NICDRV DLL startup.";
const char* const TEXT_NOT_AT_INT =
    "The NICDRV DLL can not find the packet driver at the software interrupt number requested in the "
    "\"QRX.INI\" file.";
const char* const TEXT_NOT_FOUND = "The NICDRV DLL can not find the packet driver.";
const char* const TEXT_CALLBACK = "Unable to set up the minimum functionality necessary to use the NICDRV DLL.";

struct DosBlock {
  WORD segment = 0;
  WORD selector = 0;
  BYTE* data = nullptr;
};

struct DriverState {
  bool started = false;
  bool media_known = false;
  bool token_ring = false;
  bool prefix_carried = false;
  BYTE soft_int = 0;
  WORD handle = 0;
  WORD adapter_id = 0;
  bool send_in_progress = false;
  bool receive_pending = false;
  WORD received_length = 0;  // as the driver delivered it, prefix included
  WORD loaded_length = 0;    // as the driver sends it, prefix included
  NIC_RECEIVE_INDICATION indication = nullptr;
  NIC_TRANSMIT_CONFIRM confirm = nullptr;
  DosBlock receive, transmit, stack, address;
  WORD probe_selector = 0;
  bool callback_allocated = false;
  WORD callback_segment = 0, callback_offset = 0;
  DPMI_RMCS callback_regs{};
  DPMI_RMCS call_regs{};
  HWND owner = 0;
};

DriverState g;

class InterruptsOff {
 public:
  InterruptsOff() : m_flags(pc_save_disable()) {}
  ~InterruptsOff() { pc_restore(m_flags); }
  InterruptsOff(const InterruptsOff&) = delete;
  InterruptsOff& operator=(const InterruptsOff&) = delete;

 private:
  WORD m_flags;
};

WORD smallest() { return g.token_ring ? TR_SMALLEST : ETHER_SMALLEST; }
WORD largest() { return static_cast<WORD>(ETHER_LARGEST + (g.prefix_carried ? TR_PREFIX : 0)); }
WORD wire_prefix() { return g.prefix_carried ? TR_PREFIX : 0; }

bool dos_alloc(DosBlock& b, DWORD size) {
  const DWORD r = GlobalDosAlloc(size);
  if (r == 0) return false;
  b.segment = HIWORD(r);
  b.selector = LOWORD(r);
  b.data = static_cast<BYTE*>(SelectorPointer(b.selector, 0, size));
  return b.data != nullptr;
}

void dos_free(DosBlock& b) {
  if (b.selector) GlobalDosFree(b.selector);
  b = DosBlock{};
}

void free_resources() {
  dos_free(g.receive);
  dos_free(g.transmit);
  dos_free(g.stack);
  dos_free(g.address);
  if (g.probe_selector) {
    DPMI_REGS r{};
    r.ax = 0x0001;
    r.bx = g.probe_selector;
    DPMI_Int31(&r);
    g.probe_selector = 0;
  }
  if (g.callback_allocated) {
    DPMI_REGS r{};
    r.ax = 0x0304;
    r.cx = g.callback_segment;
    r.dx = g.callback_offset;
    DPMI_Int31(&r);
    g.callback_allocated = false;
  }
}

// Calls the packet driver: AH = function; the carry flag and DH carry its error. Interrupts are off
// for the call, as the driver's state is shared with its upcall.
bool driver_call(BYTE function, DPMI_RMCS& regs) {
  InterruptsOff off;
  regs.eax = (regs.eax & 0xFFFF00FFu) | static_cast<DWORD>(function) << 8;
  regs.ss = g.stack.segment;
  regs.sp = STACK_SIZE;
  regs.flags = 0;
  DPMI_REGS r{};
  r.ax = 0x0300;
  r.bx = g.soft_int;
  r.cx = 0;
  r.es_di = &regs;
  DPMI_Int31(&r);
  return !r.cflag && !(regs.flags & DPMI_FLAG_CARRY);
}

// "PKT DRVR" and a zero byte at offset 3 of the handler the real-mode vector points to.
bool driver_at(BYTE soft_int) {
  DPMI_REGS r{};
  r.ax = 0x0200;
  r.bx = soft_int;
  DPMI_Int31(&r);
  if (r.cflag) return false;
  const DWORD linear = (static_cast<DWORD>(r.cx) << 4) + r.dx;
  DPMI_REGS b{};
  b.ax = 0x0007;
  b.bx = g.probe_selector;
  b.cx = HIWORD(linear);
  b.dx = LOWORD(linear);
  DPMI_Int31(&b);
  if (b.cflag) return false;
  const BYTE* p = static_cast<const BYTE*>(SelectorPointer(g.probe_selector, 3, 9));
  return p && std::memcmp(p, "PKT DRVR\0", 9) == 0;
}

// The driver's receiver: called twice per frame, first for a buffer (AX = 0), then with the frame in it.
void receiver_upcall(BYTE* rm_stack, DPMI_RMCS* regs) {
  regs->ip = static_cast<WORD>(rm_stack[0] | rm_stack[1] << 8);
  regs->cs = static_cast<WORD>(rm_stack[2] | rm_stack[3] << 8);
  regs->sp = static_cast<WORD>(regs->sp + 4);
  const WORD ax = LOWORD(regs->eax);
  const WORD handle = LOWORD(regs->ebx);
  const WORD length = LOWORD(regs->ecx);
  if (ax == 0) {
    const bool wanted = g.started && g.indication && handle == g.handle && !g.receive_pending &&
                        length >= smallest() && length <= largest();
    if (wanted) {
      g.receive_pending = true;
      regs->es = g.receive.segment;
      regs->edi = 0;
    } else {
      regs->es = 0;
      regs->edi = 0;
    }
    return;
  }
  if (!g.receive_pending) return;
  g.received_length = length;
  if (g.indication) g.indication(g.adapter_id, static_cast<WORD>(length - wire_prefix()), NIC_RX_INTACT);
  // The frame is gone from the driver's point of view whether or not it was read: the next one is
  // taken in any case.
  g.receive_pending = false;
}

const char* start_driver() {
  if (!dos_alloc(g.receive, BUFFER_SIZE) || !dos_alloc(g.transmit, BUFFER_SIZE) || !dos_alloc(g.stack, STACK_SIZE) ||
      !dos_alloc(g.address, 16))
    return TEXT_BUFFERS;
  if (!(GetWinFlags() & (WF_STANDARD | WF_ENHANCED))) return TEXT_REAL_MODE;
  REGS in{}, out{};
  in.x.ax = 0x1686;
  int86(0x2F, &in, &out);
  if (out.x.ax != 0) return TEXT_NO_DPMI;
  {
    DPMI_REGS r{};
    r.ax = 0x0000;
    r.cx = 1;
    DPMI_Int31(&r);
    if (r.cflag) return TEXT_SELECTOR;
    g.probe_selector = r.ax;
    DPMI_REGS l{};
    l.ax = 0x0008;
    l.bx = g.probe_selector;
    l.cx = 0;
    l.dx = 12;
    DPMI_Int31(&l);
    if (l.cflag) return TEXT_SELECTOR;
  }
  char text[16] = {};
  GetPrivateProfileString("nicdrv", "PacketDriverSoftInt", "", text, sizeof text, "QRX.INI");
  const WORD asked = nicdrv::parse_hex(text);
  const bool named = asked >= FIRST_SOFT_INT && asked <= LAST_SOFT_INT;
  g.soft_int = 0;
  if (named) {
    if (driver_at(static_cast<BYTE>(asked))) g.soft_int = static_cast<BYTE>(asked);
  } else {
    for (WORD n = FIRST_SOFT_INT; n <= LAST_SOFT_INT && !g.soft_int; ++n)
      if (driver_at(static_cast<BYTE>(n))) g.soft_int = static_cast<BYTE>(n);
  }
  if (!g.soft_int) return named ? TEXT_NOT_AT_INT : TEXT_NOT_FOUND;
  {
    DPMI_REGS r{};
    r.ax = 0x0303;
    r.callback = receiver_upcall;
    r.es_di = &g.callback_regs;
    DPMI_Int31(&r);
    if (r.cflag) return TEXT_CALLBACK;
    g.callback_allocated = true;
    g.callback_segment = r.cx;
    g.callback_offset = r.dx;
  }
  DPMI_RMCS regs{};
  if (!driver_call(F_DRIVER_INFO, regs)) return nicdrv::TEXT_START_FAILED;
  const BYTE if_class = static_cast<BYTE>(regs.ecx >> 8);
  g.token_ring = if_class != CLASS_DIX;
  g.media_known = true;
  if (g.token_ring) {
    // 802.5 drivers hand over the access-control and frame-control bytes; get_parameters tells
    // nothing to the contrary, so they are always carried.
    DPMI_RMCS p{};
    (void)driver_call(F_GET_PARAMETERS, p);
    g.prefix_carried = true;
  }
  regs = DPMI_RMCS{};
  regs.eax = if_class;
  regs.ebx = 0xFFFF;
  regs.edx = 0;
  regs.ecx = 0;  // every packet type
  regs.es = g.callback_segment;
  regs.edi = g.callback_offset;
  if (!driver_call(F_ACCESS_TYPE, regs)) return nicdrv::TEXT_START_FAILED;
  g.handle = LOWORD(regs.eax);
  regs = DPMI_RMCS{};
  regs.ebx = g.handle;
  if (!driver_call(F_GET_RCV_MODE, regs)) return nicdrv::TEXT_START_FAILED;
  if (LOWORD(regs.eax) < MODE_DIRECT) {
    regs = DPMI_RMCS{};
    regs.ebx = g.handle;
    regs.ecx = MODE_DIRECT;
    if (!driver_call(F_SET_RCV_MODE, regs)) return nicdrv::TEXT_START_FAILED;
  }
  return nullptr;
}

WORD code(WORD op, WORD why) { return static_cast<WORD>(op | why); }

}  // namespace

extern "C" {

int16_t _NICDRV_STARTUP_NOTIFY(HWND owner) {
  if (g.started) return 1;
  g.owner = owner;
  char base[16] = {};
  if (const auto ini = nicdrv::platform_ini())
    GetPrivateProfileString("OpenView", "ether_base", "300", base, sizeof base, ini->c_str());
  g.adapter_id = nicdrv::parse_hex(base[0] ? base : "300");
  if (const char* failure = start_driver()) {
    if (g.handle) {
      DPMI_RMCS regs{};
      regs.ebx = g.handle;
      (void)driver_call(F_RELEASE_TYPE, regs);
      g.handle = 0;
    }
    free_resources();
    nicdrv::show_box(owner, failure);
    return 0;
  }
  g.started = true;
  g.receive_pending = false;
  g.send_in_progress = false;
  return 1;
}

int16_t _NICDRV_SHUTDOWN_NOTIFY(void) {
  if (!g.started) {
    nicdrv::show_box(g.owner, nicdrv::TEXT_STOP_FAILED);
    return 0;
  }
  DPMI_RMCS regs{};
  regs.ebx = g.handle;
  if (!driver_call(F_RELEASE_TYPE, regs)) {
    nicdrv::show_box(g.owner, nicdrv::TEXT_STOP_FAILED);
    return 0;
  }
  {
    InterruptsOff off;
    g.started = false;
    g.handle = 0;
    g.indication = nullptr;
    g.confirm = nullptr;
  }
  free_resources();
  return 1;
}

int16_t _NICDRVNOTIFY(NIC_RECEIVE_INDICATION indication, NIC_TRANSMIT_CONFIRM confirm) {
  InterruptsOff off;
  g.indication = indication;
  g.confirm = confirm;
  return 0;
}

int16_t _GET_ADAPTER_ADDRESS(WORD, BYTE* mac6) {
  if (!g.started || !mac6) return 1;
  DPMI_RMCS regs{};
  regs.ebx = g.handle;
  regs.ecx = 6;
  regs.es = g.address.segment;
  regs.edi = 0;
  if (!driver_call(F_GET_ADDRESS, regs)) return 1;
  std::memcpy(mac6, g.address.data, 6);
  return 0;
}

int16_t _GET_ADAPTER_TYPE(int16_t) {
  if (!g.media_known) return NIC_MEDIA_NONE;
  return g.token_ring ? NIC_MEDIA_TOKEN_RING : NIC_MEDIA_ETHERNET;
}

WORD _RESET_ADAPTER(WORD) {
  if (!g.started) return code(PD_OP_RESET, PD_WHY_NOT_STARTED);
  DPMI_RMCS regs{};
  regs.ebx = g.handle;
  if (!driver_call(F_RESET_INTERFACE, regs)) return code(PD_OP_RESET, PD_WHY_REFUSED);
  InterruptsOff off;
  g.receive_pending = false;
  return 0;
}

WORD _LOAD_TRANSMITTER(WORD, BYTE* frame, WORD length) {
  if (!g.started) return code(PD_OP_LOAD, PD_WHY_NOT_STARTED);
  if (g.send_in_progress) return code(PD_OP_LOAD, PD_WHY_SEND_IN_PROGRESS);
  if (length == 0 || !frame) return code(PD_OP_LOAD, PD_WHY_NOTHING);
  if (length < ETHER_SMALLEST || length > ETHER_LARGEST) return code(PD_OP_LOAD, PD_WHY_LENGTH);
  InterruptsOff off;
  BYTE* to = g.transmit.data;
  if (g.prefix_carried) {
    to[0] = TR_ACCESS_CONTROL;
    to[1] = TR_FRAME_CONTROL;
  }
  std::memcpy(to + wire_prefix(), frame, length);
  g.loaded_length = static_cast<WORD>(length + wire_prefix());
  return 0;
}

WORD _START_TRANSMISSION(WORD) {
  if (!g.started) return code(PD_OP_SEND, PD_WHY_NOT_STARTED);
  if (g.send_in_progress) return code(PD_OP_SEND, PD_WHY_SEND_IN_PROGRESS);
  if (g.loaded_length == 0) return code(PD_OP_SEND, PD_WHY_NOTHING);
  g.send_in_progress = true;
  DPMI_RMCS regs{};
  regs.ecx = g.loaded_length;
  regs.ds = g.transmit.segment;
  regs.esi = 0;
  const bool sent = driver_call(F_SEND_PKT, regs);
  g.loaded_length = 0;
  g.send_in_progress = false;
  if (g.confirm) g.confirm(g.adapter_id, sent ? NIC_TX_SENT : NIC_TX_FAILED);
  return sent ? 0 : code(PD_OP_SEND, PD_WHY_REFUSED);
}

WORD _DATA_REQUEST(WORD adapter_id, BYTE* frame, WORD length) {
  if (const WORD c = _LOAD_TRANSMITTER(adapter_id, frame, length)) return c;
  return _START_TRANSMISSION(adapter_id);
}

WORD _RECEIVE_FRAME(WORD, BYTE* dst, WORD max, WORD* length, WORD* status) {
  if (!g.started) return code(PD_OP_RECEIVE, PD_WHY_NOT_STARTED);
  const WORD frame = g.received_length > wire_prefix() ? static_cast<WORD>(g.received_length - wire_prefix()) : 0;
  const bool truncated = frame > max;
  const WORD copy = truncated ? max : frame;
  if (copy > 0 && dst) std::memcpy(dst, g.receive.data + wire_prefix(), copy);
  if (length) *length = copy;
  if (status) *status = NIC_RX_INTACT;
  return truncated ? code(PD_OP_RECEIVE, PD_WHY_LENGTH) : 0;
}

}  // extern "C"

int LibMain(HINSTANCE, WORD, WORD, LPSTR) { return 1; }

int WEP(int) { return 1; }
