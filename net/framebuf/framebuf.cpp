// FRAMEBUF's exports: the receive indication that filters frames from NICDRV into the arena (receive
// road, at interrupt level), the queue calls DISPATCH drains it with, and _SENDPACKET (send road),
// which waits a bounded time for the previous transmit confirm before it hands a frame to NICDRV.
#include "framebuf.h"

#include <cstring>

#include <win16/pc.h>

#include "arena.h"
#include "netbytes.h"
#include "nicdrv/nicdrv.h"

namespace {

constexpr WORD MEDIA_ETHERNET = 1;
constexpr DWORD TICKS_PER_DAY = 0x1800B0;
constexpr WORD SIGNATURE_OFFSET = 78;
constexpr WORD SIGNATURE_MIN_LENGTH = 133;
constexpr BYTE SIGNATURE[6] = {'M', 'o', 'r', 'v', 'a', 0};

framebuf::Arena g_arena;
HLOCAL g_arena_handle = 0;
WORD g_media = 0;
HWND g_owner = 0;
volatile DWORD g_send_stamp = 0;  // BIOS ticks of the unconfirmed send, 0 when none
WORD g_lost = 0;
DWORD g_drops[FRAMEBUF_DROP_KINDS] = {};

class InterruptsOff {
 public:
  InterruptsOff() : m_flags(pc_save_disable()) {}
  ~InterruptsOff() { pc_restore(m_flags); }
  InterruptsOff(const InterruptsOff&) = delete;
  InterruptsOff& operator=(const InterruptsOff&) = delete;

 private:
  WORD m_flags;
};

DWORD bios_ticks() {
  REGS in{}, out{};
  in.h.ah = 0;
  int86(0x1A, &in, &out);
  return static_cast<DWORD>(out.x.cx) << 16 | out.x.dx;
}

// Ticks from the stamp to now; a count that went back passed midnight.
DWORD ticks_since(DWORD stamp, DWORD now) { return now >= stamp ? now - stamp : now + TICKS_PER_DAY - stamp; }

// A frame left in the card's ring would be offered again until the ring overflows, so every frame
// that is not kept is still read out of the driver (into nothing).
void discard_from_driver(WORD adapter_id) {
  WORD length = 0, status = 0;
  (void)_RECEIVE_FRAME(adapter_id, nullptr, 0, &length, &status);
}

void drop(FramebufDrop why) { ++g_drops[why]; }

bool broadcast_wanted(const BYTE* frame, WORD length) {
  if (length >= SIGNATURE_MIN_LENGTH && std::memcmp(frame + SIGNATURE_OFFSET, SIGNATURE, sizeof SIGNATURE) == 0)
    return true;
  if (length < 14) return false;
  const WORD type = netbytes::be16(frame + 12);
  return type == 0x0800 || type == 0x0806 || type == 0x8035 || type <= 1500;
}

}  // namespace

extern "C" {

int16_t _PKTQ_STARTUP_NOTIFY(HWND owner) {
  g_owner = owner;
  if (!g_arena.attached()) {
    g_arena_handle = LocalAlloc(LMEM_FIXED, FRAMEBUF_ARENA_SIZE);
    BYTE* bytes = g_arena_handle ? static_cast<BYTE*>(LocalLock(g_arena_handle)) : nullptr;
    if (!bytes) {
      if (g_arena_handle) LocalFree(g_arena_handle);
      g_arena_handle = 0;
      MessageBox(owner, "Error initializing the FRAMEBUF DLL.", "Terminal Application Error",
                 MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
      return 0;
    }
    InterruptsOff off;
    g_arena.attach(bytes, FRAMEBUF_ARENA_SIZE);
  }
  g_send_stamp = 0;
  g_lost = 0;
  std::memset(g_drops, 0, sizeof g_drops);
  _NICDRVNOTIFY(_DATA_INDICATION, _DATA_CONFIRM);
  g_media = static_cast<WORD>(_GET_ADAPTER_TYPE(0));
  return 1;
}

int16_t _PKTQ_SHUTDOWN_NOTIFY(void) {
  {
    InterruptsOff off;
    g_arena.detach();
  }
  if (g_arena_handle) {
    LocalUnlock(g_arena_handle);
    LocalFree(g_arena_handle);
    g_arena_handle = 0;
  }
  return 1;
}

void _DATA_INDICATION(WORD adapter_id, WORD length, WORD status) {
  if (length > FRAMEBUF_MAX_FRAME) {
    drop(FRAMEBUF_DROP_TOO_LONG);
    return discard_from_driver(adapter_id);
  }
  if (!(status & NIC_RX_INTACT)) {
    drop(FRAMEBUF_DROP_BAD_STATUS);
    return discard_from_driver(adapter_id);
  }
  BYTE* data = _GET_BUFFER(length);
  if (!data) {
    drop(FRAMEBUF_DROP_ARENA_FULL);
    ++g_lost;
    return discard_from_driver(adapter_id);
  }
  WORD got = 0, got_status = 0;
  if (_RECEIVE_FRAME(adapter_id, data, length, &got, &got_status) != 0 || got != length) {
    drop(FRAMEBUF_DROP_COPY_FAILED);
    ++g_lost;
    _RELEASE_PACKET(data);
    return;
  }
  if (g_media == MEDIA_ETHERNET && length > 0 && data[0] == 0xFF && !broadcast_wanted(data, length)) {
    drop(FRAMEBUF_DROP_BROADCAST_FILTERED);
    _RELEASE_PACKET(data);
  }
}

WORD _DATA_CONFIRM(WORD, WORD) {
  g_send_stamp = 0;
  return 0;
}

WORD _SENDPACKET(WORD adapter_id, BYTE* frame, WORD length) {
  if (g_send_stamp != 0) {
    // Wait for the confirm of the previous send, at most 13 ticks. The machine runs meanwhile (the
    // card finishes its transmit, its interrupt brings the confirm) with the caller's interrupt flag.
    const DWORD stamp = g_send_stamp;
    while (g_send_stamp != 0 && ticks_since(stamp, bios_ticks()) < FRAMEBUF_CONFIRM_TICKS) pc_idle();
    if (g_send_stamp != 0) (void)_RESET_ADAPTER(adapter_id);
  }
  const DWORD now = bios_ticks();
  g_send_stamp = now == 0 ? 1 : now;
  const WORD code = _DATA_REQUEST(adapter_id, frame, length);
  // A refused frame never gets a confirm: nothing is outstanding.
  if (code != 0) g_send_stamp = 0;
  return code;
}

BYTE* _GET_BUFFER(WORD length) {
  InterruptsOff off;
  return g_arena.append_frame(length);
}

BYTE* _DEQUEUE_PACKET(void) {
  InterruptsOff off;
  return g_arena.dequeue();
}

int16_t _RELEASE_PACKET(BYTE* data) {
  InterruptsOff off;
  return g_arena.release_frame(data);
}

WORD _PACKET_SIZE(BYTE* data) {
  InterruptsOff off;
  return g_arena.frame_length(data);
}

WORD _RECEIVEQUEUESIZE(void) { return FRAMEBUF_DELIVER_PER_CALL; }

WORD _RECEIVEPACKETSQUEUED(void) {
  InterruptsOff off;
  return g_arena.queued_from_head();
}

WORD _GETPACKETSLOST(void) { return g_lost; }

DWORD _PKTQ_DROP_COUNT(WORD reason) { return reason < FRAMEBUF_DROP_KINDS ? g_drops[reason] : 0; }

WORD _PKTQ_FREE_BLOCKS(WORD* largest) {
  InterruptsOff off;
  return g_arena.free_blocks(largest);
}

}  // extern "C"

int LibMain(HINSTANCE, WORD, WORD heap, LPSTR) {
  if (heap == 0) {
    MessageBox(0, "Internal Error -- no local heap.", "framebuf", MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
    return 0;
  }
  UnlockData(0);
  return 1;
}

int WEP(int) { return 1; }
