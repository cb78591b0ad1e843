// OSKA's status poll cycle: the device, then each present board and its ports two at a time, one
// SNMPIF get after another; the replies set the board pictures' port states and collision shares.
#include <cstring>

#include "handylib.h"
#include "slotview.h"
#include "snmpif.h"
#include "status.h"

namespace oska {

void BoardRecord::set_name(const BYTE* text, size_t size) {
  size_t n = strnlen(reinterpret_cast<const char*>(text), size);
  if (n > OSKA_BOARD_NAME - 1) n = OSKA_BOARD_NAME - 1;
  std::memset(m_p, 0, OSKA_BOARD_NAME);
  std::memcpy(m_p, text, n);
}

uint16_t BoardRecord::count(int port, uint32_t packets, uint32_t collisions) {
  const uint32_t packet_delta = packets - this->packets(port);
  const uint32_t collision_delta = collisions - this->collisions(port);
  const uint16_t share = ETHER_PERDECAMILLE(packet_delta, collision_delta);
  netbytes::put_le32(m_p + PACKETS + 4 * (port - 1), packets);
  netbytes::put_le32(m_p + COLLISIONS + 4 * (port - 1), collisions);
  netbytes::put_le16(m_p + SHARES + 2 * (port - 1), share);
  return share;
}

WORD port_state(int32_t admin, int32_t link, int32_t segmented) {
  if (admin == 1) return SLOTVIEW_STATE_OFF;
  if (admin != 2) return SLOTVIEW_STATE_UNKNOWN;
  if (link == 1) return SLOTVIEW_STATE_NLK;
  if (segmented == 2) return SLOTVIEW_STATE_SEG;
  if (segmented == 1) return SLOTVIEW_STATE_ON;
  return SLOTVIEW_STATE_UNKNOWN;
}

int next_board(BYTE mask, int board) {
  for (int b = board + 1; b <= OSKA_SLOTS; ++b)
    if (mask & 1 << (b - 1)) return b;
  return 0;
}

void poll_instances(int board_index, int port, int picture_ports, BYTE out[3]) {
  out[0] = static_cast<BYTE>(board_index + 1);
  out[1] = static_cast<BYTE>(port);
  out[2] = static_cast<BYTE>(port == picture_ports ? port : port + 1);
}

namespace {

int32_t i32(const BYTE* values, int at) { return static_cast<int32_t>(netbytes::le32(values + at)); }

LRESULT to_picture(HWND pic, WORD code, LPARAM lp) { return pic ? SendMessage(pic, WM_COMMAND, code, lp) : 0; }

// The end of a board: on to the next present board, or the cycle is over.
void finish_board(HWND h) {
  const Words w(h);
  const int next = next_board(w.byte(OSKA_WB_MASK), w.byte(OSKA_WB_BOARD) + 1);
  if (next) {
    w.set_byte(OSKA_WB_BOARD, static_cast<BYTE>(next - 1));
    w.set_word(OSKA_WW_POLL, OSKA_T_NEXTBOARD);
  } else {
    w.set_byte(OSKA_WB_BOARD, 0);
    w.set_word(OSKA_WW_POLL, OSKA_POLL_IDLE);
  }
}

void take_board(HWND h, const BYTE* values) {
  const Words w(h);
  apply_mask(h, static_cast<BYTE>(i32(values, board_reply::MASK)));
  const int index = w.byte(OSKA_WB_BOARD);
  const int32_t ports = i32(values, board_reply::PORTS);
  with_board(h, index + 1, [&](BoardRecord r) { r.set_name(values + board_reply::NAME, OSKA_BOARD_NAME); });
  HWND pic = picture(h, index);
  to_picture(pic, SLOTVIEW_CMD_SETBOARDNUM, static_cast<WORD>(i32(values, board_reply::NUMBER)));
  // A board that reports no ports keeps its picture's ports until it reports some.
  if (pic && ports > 0 && ports < 100 && to_picture(pic, SLOTVIEW_CMD_GETNUMPORTS, 0) != ports)
    to_picture(pic, SLOTVIEW_CMD_SETNUMPORTS, static_cast<WORD>(ports));
  // A board the new mask leaves out has no picture to ask ports for.
  if (ports > 0 && pic) {
    w.set_byte(OSKA_WB_PORT, 1);
    w.set_word(OSKA_WW_POLL, OSKA_T_PORTS);
  } else {
    finish_board(h);
  }
}

void take_ports(HWND h, const BYTE* values) {
  const Words w(h);
  const int index = w.byte(OSKA_WB_BOARD);
  const int port = w.byte(OSKA_WB_PORT);
  HWND pic = picture(h, index);
  const int picture_ports = static_cast<int>(to_picture(pic, SLOTVIEW_CMD_GETNUMPORTS, 0));
  BYTE inst[3];
  poll_instances(index, port, picture_ports, inst);
  for (int k = 0; k < 2; ++k) {
    const int p = inst[1 + k];
    const WORD state = port_state(i32(values, ports_reply::ADMIN + 4 * k), i32(values, ports_reply::LINK + 4 * k),
                                  i32(values, ports_reply::SEGMENTED + 4 * k));
    if (pic && to_picture(pic, SLOTVIEW_CMD_GETPORTSTATE, p) != state)
      to_picture(pic, SLOTVIEW_CMD_SETPORTSTATE, MAKELPARAM(p, state));
    if (p > OSKA_COUNTED_PORTS || (k == 1 && inst[2] == inst[1])) continue;
    const uint32_t packets = netbytes::le32(values + ports_reply::PACKETS + 4 * k);
    const uint32_t collisions = netbytes::le32(values + ports_reply::COLLISIONS_A + 4 * k) +
                                netbytes::le32(values + ports_reply::COLLISIONS_B + 4 * k);
    uint16_t share = 0;
    with_board(h, index + 1, [&](BoardRecord r) { share = r.count(p, packets, collisions); });
    if (w.word(OSKA_WW_MODE) == OSKA_MODE_COLLISIONS) to_picture(pic, SLOTVIEW_CMD_SETPORTPERCENT, MAKELPARAM(p, share));
  }
  const int next = port + 2;
  w.set_byte(OSKA_WB_PORT, static_cast<BYTE>(next));
  if (i32(values, ports_reply::PORTS) < next) finish_board(h);
}

}  // namespace

void send_poll(HWND h) {
  const Words w(h);
  BYTE addrs[10] = {};
  char community[64];
  const int index = w.byte(OSKA_WB_BOARD);
  BYTE inst[3];
  poll_instances(index, w.byte(OSKA_WB_PORT), static_cast<int>(to_picture(picture(h, index), SLOTVIEW_CMD_GETNUMPORTS, 0)),
                 inst);
  const WORD id = w.word(OSKA_WW_POLL);
  WORD result = SNMPIF_ERR_NULL_ADDRESS;
  if (strip_target(GetDlgItem(h, OSKA_C_TITLE), addrs, community))
    result = SNMPIF_GET(0, g_instance, h, 32, reinterpret_cast<const ST_SNMPIF_ADDRS*>(addrs), community, MAKEINTRESOURCE(id),
                        inst, 0);
  if (result == 0) {
    w.set_word(OSKA_WW_OUTSTANDING, static_cast<WORD>(w.word(OSKA_WW_OUTSTANDING) + 1));
    return;
  }
  // A refused send ends the cycle, so the next tick tries again.
  w.set_word(OSKA_WW_POLL, OSKA_POLL_IDLE);
  box_once(h, OSKA_ERR_SEND);
}

void on_poll_reply(HWND h, WORD id, const BYTE* values) {
  const Words w(h);
  w.set_word(OSKA_WW_ERROR, 0);
  // The replies to SETs end here.
  if (id < OSKA_T_DEVICE || id > OSKA_T_PORTS) return;
  switch (id) {
    case OSKA_T_DEVICE: w.set_word(OSKA_WW_POLL, OSKA_T_BOARD); break;
    case OSKA_T_BOARD: take_board(h, values); break;
    case OSKA_T_NEXTBOARD: w.set_word(OSKA_WW_POLL, OSKA_T_BOARD); break;
    default: take_ports(h, values); break;
  }
  const WORD out = w.word(OSKA_WW_OUTSTANDING);
  if (out) w.set_word(OSKA_WW_OUTSTANDING, static_cast<WORD>(out - 1));
  if (w.word(OSKA_WW_POLL) != OSKA_POLL_IDLE) send_poll(h);
}

void on_poll_failure(HWND h, WORD id, bool silent) {
  const Words w(h);
  box_once(h, silent ? OSKA_ERR_NORESPONSE : OSKA_ERR_RECEIVE);
  // A failed SET leaves the poll cycle alone.
  if (id < OSKA_T_DEVICE || id > OSKA_T_PORTS) return;
  w.set_word(OSKA_WW_POLL, OSKA_POLL_IDLE);
  const WORD out = w.word(OSKA_WW_OUTSTANDING);
  if (out) w.set_word(OSKA_WW_OUTSTANDING, static_cast<WORD>(out - 1));
}

}  // namespace oska
