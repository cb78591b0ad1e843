// NICDRV, the adapter driver at the bottom of both roads: frames leave through _DATA_REQUEST and
// arrive through the receive indication. Two builds export this one interface: the programmed-I/O
// build drives a 3C503 card, the packet-driver build a DOS packet driver through DPMI.
#pragma once

#include <windows.h>

// Media types of _GET_ADAPTER_TYPE.
enum : int16_t { NIC_MEDIA_NONE = 0, NIC_MEDIA_ETHERNET = 1, NIC_MEDIA_TOKEN_RING = 3 };

// Codes of the programmed-I/O build.
enum : WORD {
  NIC_OK = 0,
  NIC_UNKNOWN_ADAPTER = 1,
  NIC_NO_IO_BASE = 2,
  NIC_BAD_IRQ = 3,
  NIC_FRAME_TOO_LONG = 4,
  NIC_NOT_OPEN = 5,
  NIC_FRAME_TOO_SHORT = 6,
  NIC_TRANSMITTER_BUSY = 7,
  NIC_CONTROLLER_STOPPED = 8,
  NIC_NOTHING_LOADED = 9,
  NIC_RING_POINTERS_BAD = 10,
  NIC_FRAME_TRUNCATED = 11,
  NIC_NO_PLATFORM_INI = 12,
};

// Codes of the packet-driver build: the operation in the high byte, the reason in the low byte.
enum : WORD {
  PD_OP_RESET = 0x1100,
  PD_OP_SHUTDOWN = 0x1200,
  PD_OP_LOAD = 0x2100,
  PD_OP_SEND = 0x2200,
  PD_OP_RECEIVE = 0x3000,
  PD_WHY_NOT_STARTED = 0x41,
  PD_WHY_REFUSED = 0x80,
  PD_WHY_SEND_IN_PROGRESS = 0x20,
  PD_WHY_NOTHING = 0x30,
  PD_WHY_LENGTH = 0x13,
};

// Receive status bits handed to the indication and returned by _RECEIVE_FRAME.
enum : WORD { NIC_RX_INTACT = 0x01, NIC_RX_TRUNCATED = 0x04 };
// Transmit status of the packet-driver build's confirm.
enum : WORD { NIC_TX_SENT = 1, NIC_TX_FAILED = 4 };

constexpr WORD NIC_MAX_FRAME = 1518;
constexpr WORD NIC_MIN_FRAME = 64;

// The callbacks the driver calls at interrupt level (or from the packet driver's upcall).
using NIC_RECEIVE_INDICATION = void (*)(WORD adapter_id, WORD length, WORD status);
using NIC_TRANSMIT_CONFIRM = WORD (*)(WORD adapter_id, WORD status);

extern "C" {
WIN_EXPORT int16_t _NICDRV_STARTUP_NOTIFY(HWND owner);
WIN_EXPORT int16_t _NICDRV_SHUTDOWN_NOTIFY(void);
WIN_EXPORT int16_t _NICDRVNOTIFY(NIC_RECEIVE_INDICATION indication, NIC_TRANSMIT_CONFIRM confirm);
WIN_EXPORT int16_t _GET_ADAPTER_ADDRESS(WORD adapter_id, BYTE* mac6);
WIN_EXPORT int16_t _GET_ADAPTER_TYPE(int16_t ignored);
WIN_EXPORT WORD _RESET_ADAPTER(WORD adapter_id);
WIN_EXPORT WORD _LOAD_TRANSMITTER(WORD adapter_id, BYTE* frame, WORD length);
WIN_EXPORT WORD _START_TRANSMISSION(WORD adapter_id);
WIN_EXPORT WORD _DATA_REQUEST(WORD adapter_id, BYTE* frame, WORD length);
WIN_EXPORT WORD _RECEIVE_FRAME(WORD adapter_id, BYTE* dst, WORD max, WORD* length, WORD* status);
}
