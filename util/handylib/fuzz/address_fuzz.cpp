// Fuzz target of HANDYLIB's address readers: any text is read or refused by ATOIP, ATOETHER and
// ISETHER without reading past its end; what is read prints back (IPTOA, ETHERTOA) to text
// that reads as the same address.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "../handylib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The readers take NUL-terminated text: everything after a NUL in the input is out of their reach.
  const std::string text(reinterpret_cast<const char*>(data), size);

  DWORD ip = 0;
  if (ATOIP(text.c_str(), &ip)) {
    char printed[16];
    DWORD again = ~ip;
    if (!ATOIP(IPTOA(ip, printed), &again) || again != ip) __builtin_trap();
    if (!ISIP(text.c_str())) __builtin_trap();
  }

  BYTE mac[6];
  if (const int16_t used = ATOETHER(text.c_str(), mac)) {
    if (used < 0 || static_cast<size_t>(used) > std::strlen(text.c_str())) __builtin_trap();
    char printed[18];
    ETHERTOA(mac, printed);
    BYTE again[6];
    if (!ATOETHER(printed, again) || std::memcmp(again, mac, 6) != 0) __builtin_trap();
  }
  (void)ISETHER(text.c_str());
  return 0;
}
