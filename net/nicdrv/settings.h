// What both NICDRV builds share: the start-up boxes and the adapter settings of the platform INI.
#pragma once

#include <optional>
#include <string>

#include <windows.h>

namespace nicdrv {

inline constexpr const char* BOX_CAPTION = "Terminal Application Error";
inline constexpr const char* TEXT_START_FAILED = "Error in the NICDRV DLL initializing the adapter card.";
inline constexpr const char* TEXT_STOP_FAILED = "Unable to stop the adapter card in the NICDRV DLL.";

struct AdapterSettings {
  int channel = 1;    // read, not used
  int irq = 1;        // ether_level
  bool bnc = false;   // ether_trans "BNC": the on-card transceiver
  WORD base = 0x300;  // ether_base
};

// The platform INI named by WIN.INI [OpenView] ovinistring; nullopt when none is named.
std::optional<std::string> platform_ini();
std::optional<AdapterSettings> read_adapter_settings();
// Parses hexadecimal digits up to the first other character.
WORD parse_hex(const char* text);

void show_box(HWND owner, const char* text);

}  // namespace nicdrv
