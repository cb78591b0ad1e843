// FRAMEBUF, the receive queue and frame arena between the adapter driver and the protocol libraries,
// and the one path by which frames are sent. On the receive road it filters every frame from the
// driver's indication into a 16 KB arena; DISPATCH takes them from there. On the send road
// _SENDPACKET guards against a transmitter that never confirms.
#pragma once

#include <windows.h>

constexpr WORD FRAMEBUF_ARENA_SIZE = 0x4000;
constexpr WORD FRAMEBUF_BLOCK_HEADER = 6;
constexpr WORD FRAMEBUF_FRAME_HEADER = 10;
constexpr WORD FRAMEBUF_MAX_FRAME = 1518;
constexpr WORD FRAMEBUF_DELIVER_PER_CALL = 10;
constexpr DWORD FRAMEBUF_CONFIRM_TICKS = 13;  // BIOS ticks a send waits for the previous confirm

// _RELEASE_PACKET codes.
enum : int16_t { ARENA_OK = 0, ARENA_NONE = 1, ARENA_FOREIGN_POINTER = 3, ARENA_MARKS_WRONG = 4 };

// Why received frames were not queued; read with _PKTQ_DROP_COUNT.
enum FramebufDrop : WORD {
  FRAMEBUF_DROP_TOO_LONG = 0,
  FRAMEBUF_DROP_BAD_STATUS = 1,
  FRAMEBUF_DROP_ARENA_FULL = 2,
  FRAMEBUF_DROP_COPY_FAILED = 3,
  FRAMEBUF_DROP_BROADCAST_FILTERED = 4,
  FRAMEBUF_DROP_KINDS = 5,
};

extern "C" {
WIN_EXPORT int16_t _PKTQ_STARTUP_NOTIFY(HWND owner);
WIN_EXPORT int16_t _PKTQ_SHUTDOWN_NOTIFY(void);
WIN_EXPORT void _DATA_INDICATION(WORD adapter_id, WORD length, WORD status);
WIN_EXPORT WORD _DATA_CONFIRM(WORD adapter_id, WORD status);
WIN_EXPORT WORD _SENDPACKET(WORD adapter_id, BYTE* frame, WORD length);
WIN_EXPORT BYTE* _GET_BUFFER(WORD length);
WIN_EXPORT BYTE* _DEQUEUE_PACKET(void);
WIN_EXPORT int16_t _RELEASE_PACKET(BYTE* data);
WIN_EXPORT WORD _PACKET_SIZE(BYTE* data);
WIN_EXPORT WORD _RECEIVEQUEUESIZE(void);
WIN_EXPORT WORD _RECEIVEPACKETSQUEUED(void);
WIN_EXPORT WORD _GETPACKETSLOST(void);
// Frames dropped for one reason (FramebufDrop) since the start-up.
WIN_EXPORT DWORD _PKTQ_DROP_COUNT(WORD reason);
// The arena's free blocks: count, and the size of the largest (headers included).
WIN_EXPORT WORD _PKTQ_FREE_BLOCKS(WORD* largest);
}
