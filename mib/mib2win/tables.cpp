// The two windows that step through a table one row at a time: Address Translation (atTable, "Next"
// and "Restart") and IP Address Table (ipAddrTable, "Prev" and "Next", the rows seen kept in order).
#include <cstdio>
#include <vector>

#include "frame.h"
#include "groups.h"
#include "handylib.h"
#include "mib2win.h"
#include "snmpif.h"
#include "widgets.h"

namespace mib2win {
namespace {

// Offers a field's text for editing until the check accepts it or the user cancels; shown only.
void edit_shown(Window& w, int field, const char* prompt, int limit, bool mac) {
  // The buffer holds the longest limit used here, 18 characters, with its terminating zero.
  char buffer[24] = {};
  GetDlgItemText(w.hwnd, field, buffer, limit + 1);
  // A rejected text stays in the buffer, so the next prompt offers it again for correction.
  for (;;) {
    PROMPT_BOX_LIMIT(w.hwnd, static_cast<int16_t>(limit));
    if (PROMPT_BOX(w.hwnd, "Address Translation Group", prompt, buffer) != 1 || !IsWindow(w.hwnd)) return;
    char shown[32];
    if (mac) {
      BYTE m[6];
      if (ATOETHER(buffer, m)) {
        // The accepted value is written back in one fixed form, six pairs of lower-case hex digits
        // with dashes, whatever form was typed.
        std::snprintf(shown, sizeof shown, "%02x-%02x-%02x-%02x-%02x-%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
        w.set(field, shown);
        return;
      }
      MessageBox(0, "Invalid Ethernet Address", nullptr, MB_OK);
    } else {
      DWORD ip;
      if (ATOIP(buffer, &ip)) {
        std::snprintf(shown, sizeof shown, "%d.%d.%d.%d", static_cast<int>(ip >> 24), static_cast<int>(ip >> 16 & 0xFF),
                      static_cast<int>(ip >> 8 & 0xFF), static_cast<int>(ip & 0xFF));
        w.set(field, shown);
        return;
      }
      MessageBox(0, "Invalid IP Address", nullptr, MB_OK);
    }
  }
}

// Steps through atTable by get-next, one row for each press of "Next". The opening chain is 1064,
// 1063, 1001, then 1054 for the row and 1052 for its interface's name; next() sets the state and
// sends the matching request. m_index and m_addr hold the last row's instance, and zeros there
// mean the start of the table.
class AddressTranslation : public Window {
 public:
  static constexpr WORD IDLE = 1053;
  // State 1064 is above IDLE, so the first timer tick starts the chain.
  explicit AddressTranslation(HWND h) : Window(h) { state = 1064; }
  bool build() override {
    for (int id : {301, 302}) {
      HWND b = ICONBTN_CREATE(g_instance, hwnd, "poptext", static_cast<int16_t>(id), id == 301 ? 104 : 218, 88, 9, 16);
      if (!b) return false;
      ShowWindow(b, SW_HIDE);
    }
    return true;
  }
  void next(WORD id) {
    state = id;
    switch (id) {
      case 1054:
        send(id, Kind::GetNext, {m_index, 1, m_addr[0], m_addr[1], m_addr[2], m_addr[3]});
        break;
      case 1052: send(id, Kind::Get, {m_index}); break;
      default: send(id, Kind::Get, {1}); break;
    }
  }
  void restart_walk() {
    m_index = 0;
    std::fill(std::begin(m_addr), std::end(m_addr), 0);
  }
  void on_timer() override {
    // IDLE itself does not pass this test, so a window resting on a row is not polled. The tick
    // acts at the start and after the end of the table, where the state is 1054.
    if (state > IDLE && outstanding == 0) next(1064);
  }
  bool on_values(WORD id, const Reply& r) override {
    count_off();
    switch (id) {
      case 1064: next(1063); return true;
      case 1063:
        // The first pass goes on to the table; a later pass through 1064 and 1063 only returns to
        // rest. "Restart" clears the flag to walk again.
        if (!m_passed) {
          m_passed = true;
          next(1001);
        } else {
          state = IDLE;
        }
        return true;
      case 1001:
        m_count = r.i32(0);
        restart_walk();
        next(1054);
        return true;
      case 1054: {
        set(203, r.mac(4));
        set(204, r.ip(10));
        // The address starts at 10, behind the 4 bytes of the index and the 6 of the physical
        // address.
        for (int i = 0; i < 4; ++i) m_addr[i] = r.bytes(10)[i];
        const int32_t index = r.i32(0);
        // The walk goes on from the row's own index, valid or not, so it never asks for the same row again.
        m_index = static_cast<DWORD>(index);
        // Interface indexes are sparse (ifNumber counts them, it does not bound them): the agent's
        // answer for ifDescr decides whether the interface exists.
        if (index >= 1) {
          next(1052);
        } else {
          invalid_interface();
          next(1054);
        }
        return true;
      }
      case 1052:
        HELVTEXT_COLOR_SET(GetDlgItem(hwnd, 200), RGB(0, 0, 0));
        set(200, r.text(0, 45));
        state = IDLE;
        return true;
      default: ++outstanding; return false;
    }
  }
  void invalid_interface() {
    HELVTEXT_COLOR_SET(GetDlgItem(hwnd, 200), RGB(255, 0, 0));
    set(200, "INVALID INTERFACE");
  }
  void on_failure(WORD id, LPARAM code) override {
    if (id == 1052 && code == SNMP_NOSUCHNAME) {
      count_off();
      invalid_interface();
      // A row whose interface the agent does not know is passed over: the walk goes straight on to
      // the next row.
      next(1054);
      return;
    }
    enable(206, false);
    if (id == 1054 && (code == SNMP_NOSUCHNAME || code == DATA_TYPE_MISMATCH)) {
      // The table has ended. The position goes back to the start, but "Next" stays off until
      // "Restart" enables it.
      restart_walk();
      state = 1054;
      count_off();
    }
  }
  void on_no_response(WORD) override {
    failure_box(1003);
    enable(205, false);
    enable(206, false);
  }
  bool on_command(WORD id, WORD, HWND) override {
    switch (id) {
      case 206: if (!defer_while_busy(id)) next(1054); return true;
      case 205:
        m_passed = false;
        restart_walk();
        enable(206, true);
        next(1064);
        return true;
      // Only the displayed text changes; nothing is sent to the agent, and the walk's position is
      // kept in m_index and m_addr, not in the fields.
      case 301: edit_shown(*this, 203, "Physical Address:", 18, true); return true;
      case 302: edit_shown(*this, 204, "IP Address:", 16, false); return true;
      case 207: help(500); return true;
      case 208: DestroyWindow(hwnd); return true;
      default: return false;
    }
  }
  bool m_passed = false;
  int32_t m_count = 0;
  DWORD m_index = 0;
  DWORD m_addr[4] = {};
};

// Shows ipAddrTable row by row. The timer chain 1064, 1065 reads the row count once, makes room
// for that many rows and fetches the first; each fetch then runs 1051 for the row, 1052 for its
// interface's name and 1063 before the state rests. m_rows keeps the addresses seen, because each
// row is asked for with the address of the row before it.
class IpAddressTable : public Window {
 public:
  static constexpr WORD IDLE = 1066;
  explicit IpAddressTable(HWND h) : Window(h) { state = IDLE; }
  void on_timer() override {
    if (state > 1065 && outstanding == 0) {
      state = 1064;
      send(1064, Kind::Get);
    }
  }
  void fetch(int row) {
    m_fetching = row;
    state = 1051;
    const BYTE* a = m_rows[row - 1].addr;
    send(1051, Kind::GetNext, {a[0], a[1], a[2], a[3]});
  }
  bool on_values(WORD id, const Reply& r) override {
    count_off();
    switch (id) {
      case 1064: state = 1065; send(1065, Kind::Get); return true;
      case 1065:
        // Size 1 means that only the starting row exists. An agent that reports no addresses
        // leaves it so, and the count is read again on the next round.
        if (m_rows.size() == 1) {
          const int32_t n = r.i32(0);
          m_count = n > 0 ? n : 0;
          if (m_count > 0) {
            // One more than the count, because entry 0 is the start: 3 addresses give entries 0 to
            // 3.
            m_rows.resize(static_cast<size_t>(m_count) + 1);
            fetch(m_wanted);
            return true;
          }
        }
        state = IDLE;
        return true;
      case 1051: {
        Row& row = m_rows[m_fetching];
        row.if_index = r.u32(4);
        std::memcpy(row.addr, r.bytes(0), 4);
        row.fetched = true;
        set(202, r.ip(0));
        set(204, r.ip(8));
        number(206, r.u32(12));
        // ipAdEntReasmMaxSize comes with its type: an agent without the column answers the next object.
        const uint32_t type_and_length = r.u32(16);
        // The low word is the type and the high word the length, so only a four-byte integer
        // passes. Otherwise the field shows the "not available" text.
        if (level == 2 && (type_and_length & 0xFFFF) == SNMPIF_TYPE_INTEGER && type_and_length >> 16 == 4)
          number(208, r.u32(20));
        else set(208, text(998));
        number(209, static_cast<DWORD>(m_fetching));
        m_shown = m_fetching;
        enable(210, m_shown > 1);
        // m_count is the last row, so with 3 rows "Next" goes off at row 3.
        enable(211, m_shown < m_count);
        state = 1052;
        send(1052, Kind::Get, {row.if_index});
        return true;
      }
      case 1052: set(200, r.text(0, 45)); state = 1063; send(1063, Kind::Get, {1}); return true;
      case 1063: state = IDLE; return true;
      default: ++outstanding; return false;
    }
  }
  void on_failure(WORD id, LPARAM code) override {
    if (id == 1051) {
      // m_shown moves only when a row arrives, so after a failed fetch the buttons are set for the
      // row still on display.
      enable(211, m_shown < m_count);
      enable(210, m_shown > 1);
      box(996);
      return;
    }
    failure_box(1007);
  }
  bool on_command(WORD id, WORD, HWND) override {
    switch (id) {
      case 210:
        // Going back asks again, so the row is shown with the agent's present values.
        if (m_shown > 1 && m_rows[m_shown - 1].fetched) fetch(m_shown - 1);
        return true;
      case 211:
        if (m_shown < m_count) fetch(m_shown + 1);
        return true;
      case 212: help(502); return true;
      case 213: DestroyWindow(hwnd); return true;
      default: return false;
    }
  }
  struct Row {
    DWORD if_index = 0;
    BYTE addr[4] = {};
    bool fetched = false;
  };
  std::vector<Row> m_rows = std::vector<Row>(1, Row{0, {}, true});  // row 0: 0.0.0.0, before the first
  int m_count = 0, m_wanted = 1, m_fetching = 1, m_shown = 0;
};

const GroupSpec AT_SPEC{"addressTrn", 1402, 300, 0, 0, Rule::AlwaysMib1, {}};
const GroupSpec IPADDR_SPEC{"ipaddressTable", 1404, 300, 0, 0, Rule::A, {}};

}  // namespace

HWND address_translation_create(MIB2WIN_GROUP_ARGS) {
  return open_group_window(AT_SPEC, owner, x, y, level, community, ip4, make_window<AddressTranslation>);
}

}  // namespace mib2win

using namespace mib2win;
extern "C" {
WIN_EXPORT HWND IPADDRESSTABLECREATE(MIB2WIN_GROUP_ARGS) {
  return open_group_window(IPADDR_SPEC, owner, x, y, level, community, ip4, make_window<IpAddressTable>);
}
WIN_EXPORT LRESULT ADDRESSTRNWNDPROC(HWND h, UINT m, WPARAM w, LPARAM l) { return window_proc(h, m, w, l); }
WIN_EXPORT LRESULT IPADDRESSTABLEWNDPROC(HWND h, UINT m, WPARAM w, LPARAM l) { return window_proc(h, m, w, l); }
}
