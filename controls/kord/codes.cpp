// The status table, the percentage codes and their texts, and the choice of board and port menus.
#include <cstdio>

#include "internal.h"

namespace kord {

namespace {

constexpr COLORREF BLUE = RGB(0, 0, 255), GREEN = RGB(0, 255, 0), RED = RGB(255, 0, 0), YELLOW = RGB(255, 255, 0),
                   MAGENTA = RGB(255, 0, 255);

// Indexed by status code, so the order is fixed. An entry has either a text or an icon, and the
// colour is the cell's background.
const StatusShow k_status[KORD_STATUS_CODES] = {
    {"?", nullptr, BLUE},     {"ON", nullptr, GREEN},   {"OFF", nullptr, RED},   {"SEG", nullptr, YELLOW},
    {"NLK", nullptr, YELLOW}, {"INS", nullptr, GREEN},  {"ENB", nullptr, YELLOW}, {"BYP", nullptr, RED},
    {"LNK", nullptr, RED},    {nullptr, "RingInWIcon", RED}, {nullptr, "RingOutWIcon", RED},
    {nullptr, "RingInIcon", GREEN}, {nullptr, "RingOutIcon", GREEN}, {nullptr, "RingInWIcon", YELLOW},
    {nullptr, "RingOutWIcon", YELLOW}, {nullptr, "BridgePortIcon", GREEN}, {nullptr, "BridgePortIcon", MAGENTA},
    {nullptr, "BridgePortIcon", RED}, {"LNK", nullptr, GREEN}, {"NL", nullptr, YELLOW}, {"UPS", nullptr, GREEN},
    {"N/A", nullptr, BLUE},   {"DIS", nullptr, BLUE},   {"BLK", nullptr, GREEN}, {"LIS", nullptr, YELLOW},
    {"LRN", nullptr, YELLOW}, {"FWD", nullptr, GREEN},  {"BRK", nullptr, RED},   {"", nullptr, RED},
    {"", nullptr, RED},       {nullptr, "RingInIcon", GREEN}, {nullptr, "RingInIcon", BLUE},
    {nullptr, "RingInIcon", RED}, {nullptr, "RingInIcon", YELLOW}, {nullptr, "RingOutIcon", GREEN},
    {nullptr, "RingOutIcon", BLUE}, {nullptr, "RingOutIcon", RED}, {nullptr, "RingOutIcon", YELLOW},
    {nullptr, "BridgePortIcon", GREEN}, {nullptr, "BridgePortIcon", BLUE}, {"ACT", nullptr, GREEN},
    {"DIS", nullptr, BLUE},   {"SBY", nullptr, RED},    {"CON", nullptr, YELLOW}, {"", nullptr, GREEN},
    {"", nullptr, BLUE},      {"", nullptr, RED},       {"", nullptr, YELLOW},
};

const char* const k_port_types[] = {"N/A", "STA", "TRK"};
// Indexed by state; set_hxl_state treats index 5 differently from the rest.
const char* const k_hxl_icons[KORD_HXL_STATES] = {"",          "bypass",    "full_conn", "conn_left",  "conn_right",
                                                   "channel_a", "channel_b", "channel_c", "stand_alone"};

bool in(int v, int lo, int hi) { return v >= lo && v <= hi; }
bool third_party(int type) { return in(type, 1, 12) || type == 182; }

}  // namespace

bool status_known(int code) { return in(code, 0, KORD_STATUS_CODES - 1); }
// An unknown code shows as entry 0, the blue "?".
const StatusShow& status_show(int code) { return k_status[status_known(code) ? code : 0]; }

// Packs hundredths of a percent into one byte, finer for small values. 1234 gives 12 (whole
// percent), 250 gives 125 (100 plus tenths) and 37 gives 218 (200 plus steps of two hundredths).
// Values of 10000 and more stop at 100.
BYTE percent_code(WORD v) {
  if (v == 0) return 0;
  if (v < 100) return static_cast<BYTE>(200 + v / 2);
  if (v < 1000) return static_cast<BYTE>(100 + v / 10);
  if (v < 10000) return static_cast<BYTE>(v / 100);
  return 100;
}

// Reverses percent_code, with the precision already lost: 12 reads " 12%", 125 reads "2.5%" and
// 218 reads ".36%", though 37 went in. Codes from 250 up, which percent_code does not produce,
// read "---".
std::string percent_text(BYTE c) {
  char text[16];
  if (c <= 100) std::snprintf(text, sizeof text, "%3u%%", static_cast<unsigned>(c));
  else if (c < 200) std::snprintf(text, sizeof text, "%01u.%01u%%", (c - 100u) / 10, (c - 100u) % 10);
  else if (c < 250) std::snprintf(text, sizeof text, ".%02u%%", (c - 200u) * 2);
  else return "---";
  return text;
}

const char* port_type_text(int type) { return in(type, 0, 2) ? k_port_types[type] : ""; }
const char* hxl_icon_name(int state) { return in(state, 0, KORD_HXL_STATES - 1) ? k_hxl_icons[state] : ""; }

// The same sixteen types count at offsets 0, 256 and 512, plus 187 alone.
bool token_ring_type(int t) { return in(t, 48, 63) || in(t, 304, 319) || in(t, 560, 575) || t == 187; }

// Picks in three steps, a later one replacing the name from an earlier one: host kind and board
// type, then token ring, then the menu variant. The flag for no management is set in the first
// step and survives a change of name.
BoardMenu board_menu_name(int kind, int variant, int menu_variant, int type, int board, int ports, int ring_ports) {
  BoardMenu m{nullptr, false};
  switch (kind) {
    case 2:
      m.name = board != 1 && (in(type, 1, 12) || in(type, 48, 61)) ? "KRUMS3rdPartyBoardMenu" : "KRUMSBoardMenu";
      break;
    case 3: m.name = "OSKABoardMenu"; break;
    case 4: m.name = in(type, 1, 12) || type == 182 || type == 189 ? "KORD3rdPartyBoardMenu" : "KRUM3BoardMenu"; break;
    case 5:
      if (third_party(type)) m.name = "ZEPO_3rdPartyBoardMenu";
      else if (in(type, 32, 63)) {
        if (type == 34 || type == 35) m.name = "ZEPO_YRDA_BoardMenu";
        else {
          m.name = "ZEPO_NoMgmtMenu";
          m.really_no_management = type == 42 || type == 43;
        }
      } else if (type == 185) m.name = "bridge_status";
      else m.name = "ZEPO_BoardMenu";
      break;
    case 6: m.name = "YrdaBoardMenu"; break;
    default:
      m.name = variant == 1 ? "NEWKRUM2BoardMenu" : "KORDBoardMenu";
      if (board != 1 && (in(type, 1, 12) || type == 182 || type == 189)) m.name = "KORD3rdPartyBoardMenu";
      break;
  }
  // Kinds 2 and 5 keep their own menus for these types. Elsewhere ring ports decide first: 12
  // ports give TRRingBoardMenu and 2 give TRRingOnlyBoardMenu. Without ring ports, board 1 keeps
  // the menu of its kind.
  if (kind != 2 && kind != 5 && token_ring_type(type)) {
    if (ring_ports) m.name = ports > 2 ? "TRRingBoardMenu" : "TRRingOnlyBoardMenu";
    else if (board != 1) m.name = "TRBoardMenu";
  }
  if (menu_variant == 1) m.name = "TypeAndSpeedMenu";
  else if (menu_variant == 2) m.name = "TypeOnlyMenu";
  return m;
}

// The order of the tests matters, as the ones at the end replace what was chosen before. own marks
// the names that the last test may exchange for a PA menu; it stays false for bridge statuses,
// token ring types and third-party boards.
const char* port_menu_name(int kind, int type, int board, int port, int ports, int ring_ports, int status) {
  const char* name = nullptr;
  bool own = false;
  if (in(status, 15, 17)) name = "KORDBridgePortMenu";
  else if (token_ring_type(type)) {
    // With ring ports present, the last two ports count as the ring pair: 10 and 11 on a board of
    // 12.
    if (ring_ports && port >= ports - 2) name = "TRRingPortMenu";
    else name = status == 5 ? "TRPortMenu" : "TRPortNonInsMenu";
  } else {
    switch (kind) {
      case 2: name = "KRUMSPortMenu"; break;
      case 3: name = "OSKAPortMenu"; break;
      case 4:
        own = !third_party(type);
        name = own ? "KRUM3PortMenu" : "KRUM33rdPartyPortMenu";
        break;
      case 5:
        if (third_party(type)) name = "ZEPO_3rdPartyPortMenu";
        else if (type == 185) name = "ZEPO_BoardPortMenu";
        else {
          own = true;
          name = type == 34 || type == 35 ? "ZEPO_YRDA_PortMenu" : "ZEPO_PortMenu";
        }
        break;
      default:
        own = !third_party(type);
        name = own ? "KORDPortMenu" : "KORD3rdPartyPortMenu";
        break;
    }
  }
  if (in(status, 30, 37) || in(status, 40, 47)) name = "YrdaPortMenu";
  else if (in(status, 38, 39)) name = "YrdaEnableMenu";
  // Comes after the status tests, so ports 0 and 1 of board 1 get the PA menu even with a status
  // of 30 to 47.
  if (own && board == 1 && (port == 0 || port == 1)) name = kind == 1 ? "KORDPortMenuPA" : "KRUM3PortMenuPA";
  return name;
}

// Status 20 reads "UPS" in whichever mode, ahead of the mode's own value. An unknown mode gives an
// empty text.
std::string cell_text(int mode, const KORD_PORTREC& p, int ports) {
  if (ports <= 0) return "";
  if (p.status == 20) return "UPS";
  char text[16];
  switch (mode) {
    // Icon statuses have a null text, which must not reach the std::string constructor.
    case 0: return status_show(p.status).text ? status_show(p.status).text : "";
    case 1: return percent_text(p.usage);
    case 2: return percent_text(p.collisions);
    case 3: return percent_text(p.errors);
    case 4: return port_type_text(p.port_type);
    case 5: return percent_text(p.percent);
    case 6:
      if (p.status == 0) return "?";
      std::snprintf(text, sizeof text, "%2d", static_cast<int>(p.ler));
      return text;
    default: return "";
  }
}

}  // namespace kord
