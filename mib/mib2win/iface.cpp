// The Interface Group window: one ifTable row at a time, chosen with the scroll bar, and the
// interface's ifAdminStatus set from the "testing" menu. Rows are fetched in table order by get-next
// from the index of the row before, so sparse indexes and indexes of 256 and above are reached.
#include <cstdio>
#include <vector>

#include "frame.h"
#include "handylib.h"
#include "mib2win.h"
#include "snmpif.h"
#include "texts.h"

namespace mib2win {
namespace {

constexpr WORD IDLE = 1066;

class InterfaceGroup : public Window {
 public:
  using Window::Window;

  bool build() override {
    m_menu = MENULOAD(g_instance, "TESTING");
    return m_menu != 0;
  }
  void start() override {
    state = 1012;
    send(1012, Kind::Get, {1});
  }

  // Row p by get-next from the index of row p - 1 (0 before the first); rows whose predecessor is not
  // known yet are walked to from the last known one.
  void fetch(int row) {
    m_target = row;
    const int from = std::min<int>(row, static_cast<int>(m_keys.size()));
    m_fetching = from;
    state = 1053;
    send(1053, Kind::GetNext, {m_keys[from - 1]});
  }

  bool on_values(WORD id, const Reply& r) override {
    switch (id) {
      case 1012:
        m_uptime = r.u32(192);
        count_off();
        state = 1065;
        send(1065, Kind::Get, {1});
        return true;
      case 1065:
        m_count = r.i32(0);
        if (!m_started) {
          SetScrollRange(GetDlgItem(hwnd, 240), SB_CTL, 1, m_count > 0 ? m_count : 1, FALSE);
          SetScrollPos(GetDlgItem(hwnd, 240), SB_CTL, 1, TRUE);
          signed_number(239, m_count);
        }
        count_off();
        if (m_count < 1) {
          state = IDLE;
          return true;
        }
        m_started = true;
        fetch(m_row);
        return true;
      case 1053: {
        count_off();
        const DWORD index = r.u32(0);
        if (m_fetching >= static_cast<int>(m_keys.size())) m_keys.push_back(index);
        else m_keys[m_fetching] = index;
        if (m_fetching < m_target) {
          fetch(m_target);
          return true;
        }
        show(r);
        state = IDLE;
        return true;
      }
      case 1061: count_off(); state = IDLE; return true;
      default: return false;
    }
  }

  void show(const Reply& r) {
    number(237, r.u32(0));
    set(200, r.text(4, 45));
    set(204, text(iftype_text_id(r.i32(49))));
    char s[64];
    std::snprintf(s, sizeof s, "%d Bytes/IP Datagram (max)", r.i32(53));
    set(203, s);
    set(205, speed_text(r.u32(57)));
    set(202, r.mac(61));
    const DWORD last = r.u32(71);
    DWORD now = 0;
    GETSYSTIMESECS(&now);
    DATETIME dt{};
    SECSTODATETIME(now + last / 100 - m_uptime / 100, &dt);
    std::snprintf(s, sizeof s, "%2.2u/%2.2u/%2.2u  %2.2u:%2.2u", dt.month, dt.day, dt.year, dt.hour, dt.minute);
    set(235, s);
    number(218, r.u32(75));
    for (int k = 0; k < 5; ++k) number(208 + 2 * k, r.u32(79 + 4 * k));
    number(233, r.u32(99));
    for (int k = 0; k < 5; ++k) number(223 + 2 * k, r.u32(103 + 4 * k));
    set(220, level == 2 ? r.oid(123, 32) : text(998));
    for (WORD item : {503, 502, 501}) EnableMenuItem(m_menu, item, MF_BYCOMMAND | MF_ENABLED);
  }

  void on_timer() override {
    if (state == IDLE && outstanding == 0) {
      state = 1012;
      send(1012, Kind::Get, {1});
    }
  }

  void on_scroll(UINT, WPARAM wp, LPARAM lp) override {
    if (m_count < 1) return;
    const int p = scroll_target(wp, lp, m_row, m_count);
    if (p < 0 || p == m_row) return;
    m_row = p;
    SetScrollPos(GetDlgItem(hwnd, 240), SB_CTL, p, TRUE);
    fetch(p);
  }

  bool on_command(WORD id, WORD, HWND) override {
    switch (id) {
      case 236: {
        RECT r;
        GetWindowRect(GetDlgItem(hwnd, 236), &r);
        TrackPopupMenu(m_menu, TPM_LEFTBUTTON, r.left, r.bottom, 0, hwnd, nullptr);
        return true;
      }
      case 501: case 502: case 503: {
        if (id == 502 &&
            MessageBox(hwnd,
                       "Warning:  Selection of 'Disable' will disable this device. If you wish to do so, press 'OK'...",
                       "Admin. Status", MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDOK)
          return true;
        m_admin = id - 500;
        if (m_row < static_cast<int>(m_keys.size())) {
          state = 1061;
          send(1061, Kind::Set, {m_keys[m_row]}, &m_admin);
        }
        return true;
      }
      case 241: help(499); return true;
      case 242: DestroyWindow(hwnd); return true;
      default: return false;
    }
  }

  void on_destroy() override {
    if (m_menu) DestroyMenu(m_menu);
    Window::on_destroy();
  }

  HMENU m_menu = 0;
  DWORD m_uptime = 0;
  int m_count = 0, m_row = 1, m_target = 1, m_fetching = 1;
  bool m_started = false;
  DWORD m_admin = 0;
  std::vector<DWORD> m_keys{0};  // the ifIndex of each row fetched; 0 before the first
};

const GroupSpec SPEC{"ifgroup", 1401, 300, 0, 0, Rule::A, {206, 221}};

}  // namespace
}  // namespace mib2win

extern "C" WIN_EXPORT HWND INTERFACEGROUPCREATE(MIB2WIN_GROUP_ARGS) {
  using namespace mib2win;
  return open_group_window(SPEC, owner, x, y, level, community, ip4, make_window<InterfaceGroup>);
}
extern "C" WIN_EXPORT LRESULT INTERFACEGROUPWNDPROC(HWND h, UINT m, WPARAM w, LPARAM l) { return mib2win::window_proc(h, m, w, l); }
