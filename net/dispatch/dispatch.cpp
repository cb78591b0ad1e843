// DISPATCH: the receive road's hand-over from FRAMEBUF's queue to the protocol libraries (NETCORE for
// every frame, MORVAP for the maker's management frames). Runs only inside PD_DELIVER_PACKET.
#include "dispatch.h"

#include <cstring>

#include "framebuf/framebuf.h"
#include "netbytes.h"

namespace {

// Keeps a fixed table of selector and handler pairs and passes queued frames to the entries that
// match. Registration fills the table, and PD_DELIVER_PACKET drains FRAMEBUF's queue against it,
// so a frame may reach several handlers or none before it is released.
struct PdEntry {
  WORD in_use = 0;
  int16_t selector = 0;
  PD_HANDLER handler = nullptr;
};

PdEntry g_entries[DISPATCH_ENTRIES];

constexpr BYTE SIGNATURE[6] = {'M', 'o', 'r', 'v', 'a', 0};

bool matches(int16_t selector, const BYTE* frame, WORD length) {
  if (selector == PD_SELECT_ALL) return true;
  if (selector == PD_SELECT_MANAGEMENT)
    return length >= PD_MANAGEMENT_MIN_LENGTH &&
           std::memcmp(frame + PD_SIGNATURE_OFFSET, SIGNATURE, sizeof SIGNATURE) == 0;
  // Bytes 08 00 read little-endian give 0x0008, the form selectors are registered in. The length
  // test comes first, so a short frame is never read at offset 12.
  return length >= 14 && static_cast<int16_t>(netbytes::le16(frame + 12)) == selector;
}

}  // namespace

extern "C" {

int16_t _DISPATCH_STARTUP_NOTIFY(void) { return 1; }
int16_t _DISPATCH_SHUTDOWN_NOTIFY(void) { return 1; }

int16_t _PD_REGISTER(int16_t selector, PD_HANDLER handler) {
  // Duplicates are sought before a free slot, so repeating a registration succeeds even when the
  // table is full.
  for (const auto& e : g_entries)
    if (e.in_use && e.selector == selector && e.handler == handler) return PD_REGISTERED;
  for (auto& e : g_entries) {
    if (e.in_use) continue;
    e = PdEntry{1, selector, handler};
    return PD_REGISTERED;
  }
  return PD_TABLE_FULL;
}

int16_t _PD_UNREGISTER(int16_t selector, PD_HANDLER handler) {
  for (auto& e : g_entries)
    if (e.in_use && e.selector == selector && e.handler == handler) e = PdEntry{};
  return 0;
}

int PD_DELIVER_PACKET(void) {
  int last = 0;
  // Taken once, so frames queued by a handler do not lengthen this call.
  const WORD n = _RECEIVEQUEUESIZE();
  for (WORD i = 0; i < n; ++i) {
    BYTE* frame = _DEQUEUE_PACKET();
    if (!frame) break;
    const WORD length = _PACKET_SIZE(frame);
    for (const auto& e : g_entries)
      if (e.in_use && e.handler && matches(e.selector, frame, length)) last = e.handler(length, frame);
    _RELEASE_PACKET(frame);
  }
  return last;
}

}  // extern "C"

int LibMain(HINSTANCE, WORD, WORD, LPSTR) {
  for (auto& e : g_entries) e = PdEntry{};
  return 1;
}

int WEP(int) { return 1; }
