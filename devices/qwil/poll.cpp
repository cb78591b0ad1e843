// QWIL's poll cycle: the number of boards once, then device, interface, identity, counters and the hub
// ports two at a time, one SNMPIF get after another.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "faultbox.h"
#include "handylib.h"
#include "netbytes.h"
#include "slotview.h"
#include "snmpif.h"
#include "stats.h"
#include "widgets.h"

namespace qwil {

PortLook port_look(int32_t admin, int32_t link) {
  if (admin == 1) return {"OFF", RGB(255, 0, 0)};
  if (link == 1) return {"LNK", RGB(255, 255, 0)};
  if (link == 2) return {"ON", RGB(0, 255, 0)};
  return {"?", RGB(0, 0, 255)};
}

std::string reply_text(const BYTE* p, size_t size, size_t limit) {
  const size_t n = strnlen(reinterpret_cast<const char*>(p), size);
  return std::string(reinterpret_cast<const char*>(p), n < limit ? n : limit);
}

std::string driver_text(std::string text) {
  int others = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if (!std::isalnum(static_cast<unsigned char>(text[i])) && ++others == 2) return text.substr(0, i);
  return text;
}

namespace {

constexpr size_t SHOWN_TEXT = 20;

bool is_poll(WORD id) { return (id >= QWIL_T_DEVICE && id <= QWIL_T_PORTS) || id == QWIL_T_BOARDS; }

void count_off(HWND h) {
  const Words w(h);
  if (const WORD out = w.word(QWIL_WW_OUTSTANDING)) w.set_word(QWIL_WW_OUTSTANDING, static_cast<WORD>(out - 1));
}

// A poll failure's box: one per run of failures, until a good reply re-arms it.
void poll_box(HWND h, WORD text) {
  const Words w(h);
  if (w.byte(QWIL_WB_ERROR)) return;
  w.set_byte(QWIL_WB_ERROR, 1);
  WOOPSBOX(g_instance, text, h);
}

int32_t i32(const BYTE* values, int at) { return static_cast<int32_t>(netbytes::le32(values + at)); }

void set_text(HWND h, int id, const std::string& text) { SetDlgItemText(h, id, text.c_str()); }

void set_counters(HWND h, const BYTE* values, const int (&ids)[11]) {
  for (int k = 0; k < 11; ++k) {
    if (!ids[k]) continue;
    char t[16];
    std::snprintf(t, sizeof t, "%lu", static_cast<unsigned long>(netbytes::le32(values + 4 * k)));
    SetDlgItemText(h, ids[k], t);
  }
}

void make_picture(HWND h, int id) {
  const DWORD shown = IsWindowVisible(h) ? WS_VISIBLE : 0;
  const int x = id == QWIL_C_BOARD1 ? 332 : 361;
  HWND pic = CreateWindow(SLOTVIEW_CLASS, "QwilBP", WS_CHILD | WS_BORDER | shown | SLOTVIEW_NOHEADER, x, 173, 10, 10, h,
                          static_cast<HMENU>(id), g_instance, nullptr);
  if (!pic) {
    WOOPSBOX(g_instance, QWIL_ERR_CREATE, h);
    return;
  }
  SendMessage(pic, WM_COMMAND, SLOTVIEW_CMD_SETVISIBLEPORTS, QWIL_BOARD_PORTS);
  SendMessage(pic, WM_COMMAND, SLOTVIEW_CMD_SETNUMPORTS, QWIL_BOARD_PORTS);
}

void take_boards(HWND h, const BYTE* values) {
  const Words w(h);
  const int32_t n = i32(values, 0);
  w.set_byte(QWIL_WB_BOARDS, static_cast<BYTE>(n < 0 ? 0 : n > 255 ? 255 : n));
  if (n != 0 && !GetDlgItem(h, QWIL_C_BOARD1)) make_picture(h, QWIL_C_BOARD1);
  if (n == 2 && !GetDlgItem(h, QWIL_C_BOARD2)) make_picture(h, QWIL_C_BOARD2);
}

void take_device(HWND h, const BYTE* values) {
  HWND title = GetDlgItem(h, QWIL_C_TITLE);
  DEVTITLE_NAME_SET(title, reply_text(values + device_reply::NAME, device_reply::NAME_SIZE, device_reply::NAME_SIZE).c_str());
  BYTE mac[6] = {};
  DEVTITLE_ETHER_GET(title, mac);
  if (ETHER_ISNULL(mac)) DEVTITLE_ETHER_SET(title, values + device_reply::MAC);
}

void show_interface_state(HWND h, int32_t state) {
  if (state != 1 && state != 2) return;
  EnableWindow(GetDlgItem(h, QWIL_C_ENABLE), state == 2);
  EnableWindow(GetDlgItem(h, QWIL_C_DISABLE), state == 1);
}

void take_identity(HWND h, const BYTE* v) {
  using namespace identity_reply;
  set_text(h, QWIL_C_USER, reply_text(v + USER, TEXT_SIZE, SHOWN_TEXT));
  set_text(h, QWIL_C_LOCATION, reply_text(v + LOCATION, TEXT_SIZE, SHOWN_TEXT));
  set_text(h, QWIL_C_APPLICATION, reply_text(v + APPLICATION, TEXT_SIZE, SHOWN_TEXT));
  set_text(h, QWIL_C_COMMENT, reply_text(v + COMMENT, TEXT_SIZE, SHOWN_TEXT));
  char t[40];
  std::snprintf(t, sizeof t, "Board %2d, Port %2d", static_cast<int>(v[BOARD]), static_cast<int>(v[PORT]));
  SetDlgItemText(h, QWIL_C_BOARDPORT, t);
  char mac[HANDYLIB_ETHER_TEXT] = {};
  ETHERTOA(v + MAC, mac);
  SetDlgItemText(h, QWIL_C_ETHER, mac);
  set_text(h, QWIL_C_DRIVER, driver_text(reply_text(v + DRIVER, TEXT_SIZE, SHOWN_TEXT)));
  std::snprintf(t, sizeof t, "%d", static_cast<int>(static_cast<int16_t>(i32(v, MEMORY))));
  SetDlgItemText(h, QWIL_C_MEMORY, t);
}

// Variables in template order: .13 to .23 and .24 to .33, .35.
constexpr int TRANSMIT_IDS[11] = {219, 221, 225, 223, 0, 237, 239, 227, 229, 231, 233};
constexpr int RECEIVE_IDS[11] = {242, 244, 248, 246, 250, 256, 258, 252, 254, 260, 0};

void take_ports(HWND h, const BYTE* v) {
  const Words w(h);
  HWND pic = GetDlgItem(h, 299 + i32(v, ports_reply::BOARD));
  const int port = w.byte(QWIL_WB_PORT);
  for (int k = 0; k < 2 && pic; ++k) {
    const PortLook look = port_look(i32(v, ports_reply::ADMIN + ports_reply::PORT_STEP * k),
                                    i32(v, ports_reply::LINK + ports_reply::PORT_STEP * k));
    char label[4] = {};
    std::snprintf(label, sizeof label, "%s", look.label);
    SLOTVIEW_PORTARG arg{};
    arg.port = static_cast<WORD>(port + k);
    arg.text = label;
    SendMessage(pic, WM_COMMAND, SLOTVIEW_CMD_SETPORTLABEL, reinterpret_cast<LPARAM>(&arg));
    arg.colour = look.colour;
    SendMessage(pic, WM_COMMAND, SLOTVIEW_CMD_SETPORTCOLOR, reinterpret_cast<LPARAM>(&arg));
  }
  const int board = w.byte(QWIL_WB_BOARD);
  const int boards = w.byte(QWIL_WB_BOARDS) < QWIL_MAX_BOARDS ? w.byte(QWIL_WB_BOARDS) : QWIL_MAX_BOARDS;
  if (port == 1) {
    w.set_byte(QWIL_WB_PORT, 3);
  } else if (board < boards) {
    w.set_byte(QWIL_WB_BOARD, static_cast<BYTE>(board + 1));
    w.set_byte(QWIL_WB_PORT, 1);
  } else {
    w.set_word(QWIL_WW_POLL, QWIL_POLL_IDLE);
  }
}

}  // namespace

bool target(HWND h, BYTE addrs[10], char community[64]) {
  HWND title = GetDlgItem(h, QWIL_C_TITLE);
  std::memset(community, 0, 64);
  if (!title) return false;
  DEVTITLE_ETHER_GET(title, addrs);
  netbytes::put_le32(addrs + 6, IP_SWAP_LONG(DEVTITLE_IP_GET(title)));
  GET_CMTY_NAME(DEVTITLE_OVID_GET(title), community);
  if (!community[0]) std::strcpy(community, SNMPIF_DEFAULT_COMMUNITY);
  return true;
}

void send_poll(HWND h) {
  const Words w(h);
  BYTE addrs[10] = {};
  char community[64];
  const WORD id = w.word(QWIL_WW_POLL);
  BYTE inst[3] = {};
  if (id == QWIL_T_IFOPER) {
    inst[0] = w.byte(QWIL_WB_IFCOUNT);
  } else if (id == QWIL_T_PORTS) {
    inst[0] = w.byte(QWIL_WB_BOARD);
    inst[1] = w.byte(QWIL_WB_PORT);
    inst[2] = static_cast<BYTE>(inst[1] + 1);
  }
  WORD result = SNMPIF_ERR_NULL_ADDRESS;
  if (target(h, addrs, community))
    result = SNMPIF_GET(0, g_instance, h, 32, reinterpret_cast<const ST_SNMPIF_ADDRS*>(addrs), community, MAKEINTRESOURCE(id),
                        inst, 0);
  if (result == 0) {
    w.set_word(QWIL_WW_OUTSTANDING, static_cast<WORD>(w.word(QWIL_WW_OUTSTANDING) + 1));
    return;
  }
  // A refused send ends the cycle, so a later tick starts the next one.
  if (id != QWIL_T_BOARDS) w.set_word(QWIL_WW_POLL, QWIL_POLL_IDLE);
  poll_box(h, QWIL_ERR_SEND);
}

void on_reply(HWND h, WORD id, const BYTE* values) {
  const Words w(h);
  if (!is_poll(id)) return;  // a SET's reply
  count_off(h);
  w.set_byte(QWIL_WB_ERROR, 0);
  // A late reply to a request of an earlier state (the first request is sent on every tick) ends here.
  if (id != w.word(QWIL_WW_POLL)) return;
  switch (id) {
    case QWIL_T_BOARDS: take_boards(h, values); w.set_word(QWIL_WW_POLL, QWIL_T_DEVICE); break;
    case QWIL_T_DEVICE: take_device(h, values); w.set_word(QWIL_WW_POLL, QWIL_T_IFNUMBER); break;
    case QWIL_T_IFNUMBER:
      w.set_byte(QWIL_WB_IFCOUNT, static_cast<BYTE>(i32(values, 0)));
      w.set_word(QWIL_WW_POLL, QWIL_T_IFOPER);
      break;
    case QWIL_T_IFOPER:
      w.set_word(QWIL_WW_IFSTATE, static_cast<WORD>(i32(values, 0)));
      show_interface_state(h, i32(values, 0));
      w.set_word(QWIL_WW_POLL, QWIL_T_IDENTITY);
      break;
    case QWIL_T_IDENTITY: take_identity(h, values); w.set_word(QWIL_WW_POLL, QWIL_T_TRANSMIT); break;
    case QWIL_T_TRANSMIT:
      set_counters(h, values, TRANSMIT_IDS);
      w.set_byte(QWIL_WB_BOARD, 1);
      w.set_byte(QWIL_WB_PORT, 1);
      w.set_word(QWIL_WW_POLL, QWIL_T_RECEIVE);
      break;
    case QWIL_T_RECEIVE: set_counters(h, values, RECEIVE_IDS); w.set_word(QWIL_WW_POLL, QWIL_T_PORTS); break;
    default: take_ports(h, values); break;
  }
  if (w.word(QWIL_WW_POLL) != QWIL_POLL_IDLE) send_poll(h);
}

void on_failure(HWND h, WORD id, WORD text) {
  const Words w(h);
  if (!is_poll(id)) {
    WOOPSBOX(g_instance, text, h);
    return;
  }
  count_off(h);
  // A late failure of a request of an earlier state (the first request is sent on every tick) shows
  // nothing: the poll has had a good reply since.
  if (id != w.word(QWIL_WW_POLL)) return;
  poll_box(h, text);
  // A lost poll request ends the cycle (the next tick starts another); the first request is sent again
  // on every tick anyway.
  if (id != QWIL_T_BOARDS) w.set_word(QWIL_WW_POLL, QWIL_POLL_IDLE);
}

}  // namespace qwil
