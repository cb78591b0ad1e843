// OSKA24's rules without windows: where a port's cell is, the request and attribute ids of a port,
// the display modes (their labels and the slots and counters of the percentage requests) and the
// port state codes.
#pragma once

#include <cstdint>

#include "oska24.h"

namespace oska24 {

inline constexpr int PORTS = 26;

struct Cell {
  WORD control;  // OSKA24_C_ROW1 .. OSKA24_C_NUXA2
  int index;     // 1 to 12
};

inline constexpr Cell cell_of(int port) {
  if (port == 25) return {OSKA24_C_NUXA1, 1};
  if (port == 26) return {OSKA24_C_NUXA2, 1};
  return {static_cast<WORD>(port > 12 ? OSKA24_C_ROW2 : OSKA24_C_ROW1), (port - 1) % 12 + 1};
}

// The port a click on cell `index` of a control reports.
inline constexpr int port_of(WORD control, int index) {
  switch (control) {
    case OSKA24_C_ROW2: return index + 12;
    case OSKA24_C_NUXA1: return index + 24;
    case OSKA24_C_NUXA2: return index + 25;
    default: return index;
  }
}

// A port's request and attribute ids are base + k.
inline constexpr int port_base(int port) { return 1000 + 60 * port; }
inline constexpr int port_of_id(int id) { return (id - 1000) / 60; }
inline constexpr int slot_of_id(int id) { return (id - 1000) % 60; }

inline constexpr int STATE_REQUEST = 27, SEG_ATTR = 1, ADMIN_ATTR = 2, LINK_ATTR = 3, STATE_ATTR = 4, BYTES_ATTR = 5,
                     LOAD_ATTR = 6, PACKETS_ATTR = 8;

// A display mode: its command, label, and for percentage modes the request slot k, the counter and
// its attribute slot d and the share's attribute slot c.
struct Mode {
  WORD command;
  const char* label;
  int k;
  const char* counter;
  int d, c;
};

inline constexpr Mode MODES[] = {
    {700, "Errors", 6, "rptrPortPktStatsErrors", 10, 31},
    {701, "Collisions", 7, "rptrPortPktStatsColls", 11, 32},
    {704, "OOW", 12, "rptrPortPktStatsOOW", 16, 33},
    {706, "Alignment", 8, "rptrPortPktStatsAlign", 12, 34},
    {707, "CRC", 9, "rptrPortPktStatsCRC", 13, 35},
    {708, "Runts", 10, "rptrPortFrameSzRunt", 14, 36},
    {705, "Giants", 11, "rptrPortFrameSzGiant", 15, 37},
    {709, "OSI", 14, "rptrPortProtocolOSI", 18, 38},
    {710, "Novell", 17, "rptrPortProtocolNovell", 21, 39},
    {711, "Banyan", 19, "rptrPortProtocolBanyan", 23, 40},
    {712, "DECNet", 15, "rptrPortProtocolDECNet", 19, 41},
    {713, "XNS", 16, "rptrPortProtocolXNS", 20, 42},
    {714, "IP", 13, "rptrPortProtocolIP", 17, 43},
    {715, "Morva", 20, "rptrPortProtocolMorva", 24, 44},
    {716, "AppleTalk", 18, "rptrPortProtocolAppletalk", 22, 45},
    {717, "Other", 21, "rptrPortProtocolOther", 25, 46},
    {718, "64-127", 22, "rptrPortFrameSz64To127", 26, 47},
    {719, "128-255", 23, "rptrPortFrameSz128To255", 27, 48},
    {720, "256-511", 24, "rptrPortFrameSz256To511", 28, 49},
    {721, "512-1023", 25, "rptrPortFrameSz512To1023", 29, 50},
    {722, "1024-1518", 26, "rptrPortFrameSz1024To1518", 30, 51},
    {OSKA24_MODE_LOAD, "Load", 1, "rptrPortPktStatsBytes", BYTES_ATTR, LOAD_ATTR},
    {OSKA24_MODE_ADMINLINK, "Admin/Link", 2, nullptr, 0, 0},
    {OSKA24_MODE_ADMIN, "Admin", 3, nullptr, 0, 0},
    {OSKA24_MODE_LINK, "Link", 4, nullptr, 0, 0},
};

// The mode of a command; nullptr for a command that is no display mode.
inline constexpr const Mode* mode_of(int command) {
  for (const Mode& m : MODES)
    if (m.command == command) return &m;
  return nullptr;
}

inline constexpr bool is_state_mode(int command) { return command >= OSKA24_MODE_ADMINLINK && command <= OSKA24_MODE_LINK; }

// The mode a value of slot k of a port request is shown in; 0 when none.
inline constexpr int mode_showing(int k) {
  if (k == ADMIN_ATTR) return OSKA24_MODE_ADMIN;
  if (k == LINK_ATTR) return OSKA24_MODE_LINK;
  if (k == STATE_ATTR) return OSKA24_MODE_ADMINLINK;
  for (const Mode& m : MODES)
    if (m.counter && m.c == k) return m.command;
  return 0;
}

// SLOTVIEW state codes of an administrative (1 off, 2 on) or a link (1 none, 2 link) state.
inline constexpr int admin_code(long v) { return v == 1 ? 3 : v == 2 ? 2 : 6; }
inline constexpr int link_code(long v) { return v == 1 ? 9 : v == 2 ? 2 : 6; }

// The model name shown in titles.
inline constexpr const char* model_name(WORD model) { return model == OSKA24_MODEL_22 ? "OSKA-22" : "OSKA-24"; }
inline constexpr bool has_second_row(WORD model) { return model == OSKA24_MODEL_24; }

}  // namespace oska24
