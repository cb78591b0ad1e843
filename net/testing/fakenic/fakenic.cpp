// A recording stand-in for NICDRV (same exports) that the tests of FRAMEBUF and DISPATCH load instead
// of a driver: the test hands it frames to indicate and programs its answers; it records every call.
#include <cstring>
#include <vector>

#include "nicdrv/nicdrv.h"
#include "fakenic.h"

namespace {
NIC_RECEIVE_INDICATION g_indication = nullptr;
NIC_TRANSMIT_CONFIRM g_confirm = nullptr;
std::vector<BYTE> g_current;
FakeNicRecord g_record;
WORD g_send_code = 0;
bool g_confirm_at_once = true;
}  // namespace

extern "C" {
int16_t _NICDRV_STARTUP_NOTIFY(HWND) { return 1; }
int16_t _NICDRV_SHUTDOWN_NOTIFY(void) {
  ++g_record.shutdowns;
  // Whether the layer above was shut down first: FRAMEBUF has no free block once its arena is gone.
  using FreeBlocks = WORD (*)(WORD*);
  const HMODULE framebuf = GetModuleHandle("FRAMEBUF");
  const auto free_blocks = framebuf ? reinterpret_cast<FreeBlocks>(GetProcAddress(framebuf, "_PKTQ_FREE_BLOCKS")) : nullptr;
  WORD largest = 0;
  g_record.framebuf_up_at_shutdown = free_blocks && free_blocks(&largest) > 0;
  return 1;
}
int16_t _NICDRVNOTIFY(NIC_RECEIVE_INDICATION indication, NIC_TRANSMIT_CONFIRM confirm) {
  g_indication = indication;
  g_confirm = confirm;
  return 0;
}
int16_t _GET_ADAPTER_ADDRESS(WORD id, BYTE* mac6) {
  g_record.last_adapter_id = id;
  const BYTE mac[6] = {0x02, 0, 0x4C, 0, 0, 1};
  std::memcpy(mac6, mac, 6);
  return 0;
}
int16_t _GET_ADAPTER_TYPE(int16_t) { return g_record.media; }
WORD _RESET_ADAPTER(WORD) {
  ++g_record.resets;
  return 0;
}
WORD _LOAD_TRANSMITTER(WORD, BYTE*, WORD) { return 0; }
WORD _START_TRANSMISSION(WORD) { return 0; }
WORD _DATA_REQUEST(WORD id, BYTE* frame, WORD length) {
  ++g_record.sends;
  g_record.last_adapter_id = id;
  if (g_send_code != 0) return g_send_code;
  g_record.last_sent.assign(frame, frame + length);
  if (g_confirm_at_once && g_confirm) g_confirm(id, 1);
  return 0;
}
WORD _RECEIVE_FRAME(WORD, BYTE* dst, WORD max, WORD* length, WORD* status) {
  ++g_record.receive_calls;
  g_record.last_receive_max = max;
  const WORD n = static_cast<WORD>(g_current.size() < max ? g_current.size() : max);
  if (dst && n) std::memcpy(dst, g_current.data(), n);
  if (length) *length = n;
  if (status) *status = 1;
  return n < g_current.size() ? 11 : 0;
}

void FAKENIC_INDICATE(const BYTE* frame, WORD length, WORD status) {
  g_current.assign(frame, frame + length);
  if (g_indication) g_indication(0x300, length, status);
}
void FAKENIC_CONFIRM(void) {
  if (g_confirm) g_confirm(0x300, 1);
}
void FAKENIC_PROGRAM(WORD send_code, int16_t confirm_at_once, int16_t media) {
  g_send_code = send_code;
  g_confirm_at_once = confirm_at_once != 0;
  g_record.media = media;
}
FakeNicRecord* FAKENIC_RECORD(void) { return &g_record; }
}

int LibMain(HINSTANCE, WORD, WORD, LPSTR) { return 1; }
int WEP(int) { return 1; }
