// The Net To Media Table window: the agent's ipNetToMediaTable in a list, and the selected entry's
// physical address, IP address or mapping type changed with SETs.
#include <cstdio>
#include <vector>

#include "frame.h"
#include "handylib.h"
#include "mib2win.h"
#include "snmpif.h"
#include "texts.h"
#include "widgets.h"

namespace mib2win {
namespace {

class NetToMedia : public Window {
 public:
  static constexpr WORD IDLE = 1069;
  using Window::Window;
  struct Row {
    DWORD if_index = 0;
    BYTE mac[6] = {};
    BYTE ip[4] = {};
    int32_t type = 0;
    std::string descr;
  };
  bool build() override {
    if (level == 2) {
      HWND list = GetDlgItem(hwnd, 205);
      SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(HELVTEXT_GET_FONT()), 0);
      align_tabs(hwnd, 205, {202, 203, 204});
    }
    return true;
  }
  void start() override {
    send(1021, Kind::Get);
    walk_from(nullptr);
    state = 1068;
    SendMessage(hwnd, WM_TIMER, 0, 0);
  }
  void walk_from(const Row* previous) {
    if (previous) send(1070, Kind::GetNext, {previous->if_index ? previous->if_index : 1, previous->ip[0], previous->ip[1],
                                             previous->ip[2], previous->ip[3]});
    else send(1070, Kind::GetNext, {0, 0, 0, 0, 0});
  }
  void on_timer() override {
    if (state >= 1068 && outstanding == 0) {
      state = 1068;
      send(1068, Kind::Get);
    }
  }
  std::string line_of(const Row& r) const {
    char mac[HANDYLIB_ETHER_TEXT], line[160];
    ETHERTOA(r.mac, mac);
    std::snprintf(line, sizeof line, "%.15s\t%s\t%u.%u.%u.%u\t%s", r.descr.c_str(), mac, r.ip[0], r.ip[1], r.ip[2], r.ip[3],
                  text(ntm_type_text_id(r.type)).c_str());
    return line;
  }
  void add_line(const Row& r) {
    const LRESULT at = SendDlgItemMessage(hwnd, 205, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line_of(r).c_str()));
    if (at == LB_ERRSPACE)
      MessageBox(hwnd, "No Space Left in listbox to any more entries.", "ListBox Error", MB_OK | MB_SYSTEMMODAL);
    else if (at < 0)
      MessageBox(hwnd, "Listbox has occured error.", "ListBox Error", MB_OK | MB_SYSTEMMODAL);
  }
  // Lists the current row and asks for the next, unless the walk came back to the row before.
  void add_current() {
    if (!m_rows.empty() && std::memcmp(m_rows.back().ip, m_current.ip, 4) == 0 &&
        m_rows.back().if_index == m_current.if_index)
      return;
    m_rows.push_back(m_current);
    add_line(m_current);
    walk_from(&m_rows.back());
  }
  void refresh_line(int row) {
    HWND list = GetDlgItem(hwnd, 205);
    SendMessage(list, LB_DELETESTRING, row, 0);
    SendMessage(list, LB_INSERTSTRING, row, reinterpret_cast<LPARAM>(line_of(m_rows[row]).c_str()));
  }
  bool on_values(WORD id, const Reply& r) override {
    count_off();
    switch (id) {
      case 1021: m_if_count = r.i32(0); return true;
      case 1068: state = 1063; send(1063, Kind::Get, {1}); return true;
      case 1063: state = IDLE; return true;
      case 1070: {
        m_current = Row{};
        m_current.if_index = r.u32(0);
        std::memcpy(m_current.mac, r.bytes(4), 6);
        std::memcpy(m_current.ip, r.bytes(10), 4);
        m_current.type = r.i32(14);
        // The interface's own index, which may lie beyond ifNumber (indexes are sparse).
        const DWORD i = m_current.if_index;
        send(1067, Kind::Get, {i >= 1 ? i : 1});
        return true;
      }
      case 1067: {
        m_current.descr = r.text(0, 45);
        add_current();
        return true;
      }
      case 2051: case 2052: case 2053:
        MessageBox(hwnd, "Set for ipnettomedia table complete. ", "CHANGE ipNetToMedia  TABLE", MB_OK);
        if (m_pending >= 0 && m_pending < static_cast<int>(m_rows.size())) refresh_line(m_pending);
        set_answered();
        return true;
      default: ++outstanding; return false;
    }
  }
  void on_failure(WORD id, LPARAM code) override {
    if (id == 1067 && code == SNMP_NOSUCHNAME) {
      count_off();
      add_current();  // listed without an interface description
      return;
    }
    if (id == 1070 && (code == SNMP_NOSUCHNAME || code == DATA_TYPE_MISMATCH)) {
      count_off();
      return;
    }
    if (id == 1070) failure_box(1007);
  }
  void on_set_refused(WORD id, LPARAM code) override {
    if (code == SNMP_READONLY) MessageBox(hwnd, "DEVICE READ ONLY", "Device Set Error", MB_OK | MB_SYSTEMMODAL);
    else if (code == SNMP_NOSUCHNAME)
      MessageBox(hwnd, "NO SUCH NAME RESPONSE FROM DEVICE.", "Device Set Error", MB_OK | MB_SYSTEMMODAL);
    // The agent kept its value: the line shows it again.
    if (m_pending >= 0 && m_pending < static_cast<int>(m_rows.size()) && id >= 2051 && id <= 2053) {
      Row& row = m_rows[m_pending];
      if (id == 2051) std::memcpy(row.mac, m_before.mac, 6);
      else if (id == 2052) std::memcpy(row.ip, m_before.ip, 4);
      else row.type = m_before.type;
      refresh_line(m_pending);
    }
    if (id >= 2051 && id <= 2053) set_answered();
  }
  // One SET of the pending row answered; the row stops being pending when all are.
  void set_answered() {
    if (m_sets_out > 0) --m_sets_out;
    if (m_sets_out == 0) m_pending = -1;
  }
  void select() {
    const int sel = static_cast<int>(SendDlgItemMessage(hwnd, 205, LB_GETCURSEL, 0, 0));
    if (sel < 0 || sel >= static_cast<int>(m_rows.size())) return;
    m_selected = sel;
    const Row& r = m_rows[sel];
    char mac[HANDYLIB_ETHER_TEXT], ip[20];
    ETHERTOA(r.mac, mac);
    std::snprintf(ip, sizeof ip, "%u.%u.%u.%u", r.ip[0], r.ip[1], r.ip[2], r.ip[3]);
    set(208, mac);
    set(210, ip);
    SendDlgItemMessage(hwnd, 208, EM_SETMODIFY, 0, 0);
    SendDlgItemMessage(hwnd, 210, EM_SETMODIFY, 0, 0);
    for (int b = 211; b <= 214; ++b) CheckDlgButton(hwnd, b, b == 210 + r.type);
  }
  void apply() {
    if (m_selected < 0) return;
    if (!GetDlgItem(hwnd, title_id)) {
      MessageBox(hwnd, "Unable to Set device addresses of device as desired. ", nullptr, MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    Row& row = m_rows[m_selected];
    // A new "Set" on another row forgets the row before, whose answers then change nothing.
    if (m_pending != m_selected) m_sets_out = 0;
    if (m_sets_out == 0) m_before = row;
    int sent = 0;
    const DWORD k0 = row.if_index, k1 = row.ip[0], k2 = row.ip[1], k3 = row.ip[2], k4 = row.ip[3];
    if (SendDlgItemMessage(hwnd, 208, EM_GETMODIFY, 0, 0)) {
      BYTE mac[6];
      const std::string t = get(208).substr(0, 80);
      if (!ATOETHER(t.c_str(), mac)) {
        MessageBox(0, "Invalid ethernet addr., reenter value", nullptr, MB_OK);
        SetFocus(GetDlgItem(hwnd, 208));
      } else if (MessageBox(hwnd,
                            "Warning:  Changing the Physical Address(MAC Address) will change the ARP (Address Resolution "
                            "Protocol) Table. If you wish to do so, press 'OK'...",
                            "Change MAC Address?", MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK) {
        BYTE value[7] = {6};
        std::memcpy(value + 1, mac, 6);
        if (send(2051, Kind::Set, {k0, k1, k2, k3, k4}, value)) {
          ++sent;
          std::memcpy(row.mac, mac, 6);
        }
      }
    }
    if (SendDlgItemMessage(hwnd, 210, EM_GETMODIFY, 0, 0)) {
      DWORD ip;
      const std::string t = get(210);
      if (!ATOIP(t.c_str(), &ip)) {
        MessageBox(0, "Invalid Net Address, re-enter value", nullptr, MB_OK);
        SetFocus(GetDlgItem(hwnd, 210));
      } else if (MessageBox(hwnd,
                            "Warning:  Changing the Net Address(IP Address) will change the ARP (Address Resolution "
                            "Protocol) Table. If you wish to do so, press 'OK'...",
                            "Change Net Address?", MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK) {
        const BYTE net[4] = {static_cast<BYTE>(ip >> 24), static_cast<BYTE>(ip >> 16), static_cast<BYTE>(ip >> 8),
                             static_cast<BYTE>(ip)};
        if (send(2052, Kind::Set, {k0, k1, k2, k3, k4}, net)) {
          ++sent;
          std::memcpy(row.ip, net, 4);
        }
      }
    }
    if (m_type) {
      const DWORD type = static_cast<DWORD>(m_type);
      if (send(2053, Kind::Set, {k0, k1, k2, k3, k4}, &type)) {
        ++sent;
        row.type = m_type;
      }
      m_type = 0;
    }
    // The line shows what was set before the agent answers.
    if (sent) {
      m_sets_out += sent;
      m_pending = m_selected;
      refresh_line(m_selected);
    }
    SendDlgItemMessage(hwnd, 205, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    m_selected = -1;
  }
  bool on_command(WORD id, WORD code, HWND) override {
    switch (id) {
      case 205:
        if (code == LBN_SELCHANGE || code == LBN_DBLCLK) select();
        return true;
      case 211: case 212: case 213: case 214:
        if (m_selected < 0) return true;
        for (int b = 211; b <= 214; ++b) CheckDlgButton(hwnd, b, b == id);
        m_type = id - 210;
        return true;
      case 216: apply(); return true;
      case 217: help(553); return true;
      case 218: DestroyWindow(hwnd); return true;
      default: return false;
    }
  }
  std::vector<Row> m_rows;
  Row m_current;
  Row m_before;  // the pending row as the agent had it
  int m_sets_out = 0;  // its SETs not yet answered
  int32_t m_if_count = 0;
  int m_selected = -1, m_pending = -1, m_type = 0;
};

const GroupSpec SPEC{"NettoMedia", 1406, 300, 0, 0, Rule::A, {201, 202, 203, 204, 206}};

}  // namespace
}  // namespace mib2win

using namespace mib2win;
extern "C" {
WIN_EXPORT HWND IPNETTOMEDIACREATE(MIB2WIN_GROUP_ARGS) {
  return open_group_window(SPEC, owner, x, y, level, community, ip4, make_window<NetToMedia>);
}
WIN_EXPORT LRESULT IPNETTOMEDIAWNDPROC(HWND h, UINT m, WPARAM w, LPARAM l) { return window_proc(h, m, w, l); }
}
