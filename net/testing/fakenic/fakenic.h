// The recording NICDRV stand-in of the stack's tests (see fakenic.cpp).
#pragma once

#include <vector>

#include <windows.h>

struct FakeNicRecord {
  int16_t media = 1;
  int resets = 0;
  int sends = 0;
  int receive_calls = 0;
  WORD last_receive_max = 0;
  WORD last_adapter_id = 0;  // of the last call that names one
  int shutdowns = 0;
  bool framebuf_up_at_shutdown = false;  // FRAMEBUF still held its arena when NICDRV was shut down
  std::vector<BYTE> last_sent;
};

extern "C" {
WIN_EXPORT void FAKENIC_INDICATE(const BYTE* frame, WORD length, WORD status);
WIN_EXPORT void FAKENIC_CONFIRM(void);
WIN_EXPORT void FAKENIC_PROGRAM(WORD send_code, int16_t confirm_at_once, int16_t media);
WIN_EXPORT FakeNicRecord* FAKENIC_RECORD(void);
}
