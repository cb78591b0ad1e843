// The TCP Group window (scalars, and tcpConnTable one connection at a time) and the UDP Group window
// (counters, and the listeners of udpTable in a list with its own scroll bar).
#include <algorithm>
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

// Shows the agent's TCP and UDP groups in two windows, each with its own chain of requests in
// which one reply sends the next. The TCP window polls its scalars (1056) and fetches a connection
// (1057) with the instance of the row before it, kept in m_rows. The UDP window first walks the
// whole listener table at level 2, and only then creates its timer and polls the counters. In
// both, on_values() takes each reply off the outstanding count, and the timer starts a round only
// when that count is zero.
class TcpGroup : public Window {
 public:
  static constexpr WORD IDLE = 1065;
  explicit TcpGroup(HWND h) : Window(h) { state = 1064; }
  struct Conn {
    int32_t state = 0;
    BYTE local_bytes[4] = {}, remote_bytes[4] = {};
    DWORD local[4] = {}, remote[4] = {};
    DWORD local_port = 0, remote_port = 0;
  };
  bool build() override {
    enable(238, false);
    enable(239, false);
    return true;
  }
  bool start_timer() override {
    // A missing timer costs only the polling: the user is told, and the window still opens.
    if (POLLTIMER_CREATE(hwnd) != 0) MessageBox(hwnd, "Could not Poll", nullptr, MB_OK | MB_ICONSTOP);
    return true;
  }
  void start() override { send(1064, Kind::Get); }
  void on_timer() override {
    if (state > 1064 && outstanding == 0) {
      state = 1056;
      send(1056, Kind::Get);
    }
  }
  // Row r (from 1) by get-next from the connection of row r - 1; the rows seen are kept, as many as
  // the agent has.
  void fetch(size_t row) {
    m_fetching = row;
    state = 1057;
    // Row 0 is all zeros, so row 1 is the first connection after 0.0.0.0.0.0.0.0.0.0. The ten
    // numbers are local address, local port, remote address, remote port.
    const Conn& k = m_rows[row - 1];
    send(1057, Kind::GetNext,
         {k.local[0], k.local[1], k.local[2], k.local[3], k.local_port, k.remote[0], k.remote[1], k.remote[2], k.remote[3],
          k.remote_port});
  }
  bool on_values(WORD id, const Reply& r) override {
    count_off();
    switch (id) {
      case 1064: state = 1063; send(1063, Kind::Get, {1}); return true;
      case 1063: state = IDLE; return true;
      case 1056: {
        set(201, text(rto_text_id(r.i32(0))));
        signed_number(203, r.i32(4));
        signed_number(205, r.i32(8));
        signed_number(207, r.i32(12));
        // Eight counters go to every second field: k = 0 reads offset 16 into 209, k = 7 reads
        // offset 44 into 223.
        for (int k = 0; k < 8; ++k) number(209 + 2 * k, r.u32(16 + 4 * k));
        if (level == 2) {
          number(225, r.u32(48));
          number(227, r.u32(52));
        } else {
          set(225, text(998));
          set(227, text(998));
        }
        // Offset 32 is the counter shown in 217 (k = 4). When it is not zero and no connection is
        // on display, "Next" is offered.
        if (r.u32(32) != 0 && m_shown == 0) enable(239, true);
        // While no connection has been stored, each round tries for the first one; later rounds
        // refresh only the scalars.
        if (m_rows.size() == 1) fetch(1);
        else state = IDLE;
        return true;
      }
      case 1057: {
        Conn c;
        c.state = r.i32(0);
        std::memcpy(c.local_bytes, r.bytes(4), 4);
        c.local_port = r.u32(8);
        std::memcpy(c.remote_bytes, r.bytes(12), 4);
        c.remote_port = r.u32(16);
        // The bytes serve the display; the same octets widened to DWORD serve as instance numbers
        // in fetch().
        for (int i = 0; i < 4; ++i) {
          c.local[i] = c.local_bytes[i];
          c.remote[i] = c.remote_bytes[i];
        }
        // Going forward adds one entry, and going back overwrites the entry with the agent's
        // present answer.
        if (m_fetching >= m_rows.size()) m_rows.resize(m_fetching + 1);
        m_rows[m_fetching] = c;
        m_shown = m_fetching;
        show(c);
        enable(238, m_shown >= 2);
        state = IDLE;
        return true;
      }
      default: ++outstanding; return false;
    }
  }
  void show(const Conn& c) {
    set(229, text(tcp_state_text_id(c.state)));
    IPADDR_DLGDISPLAY(c.local_bytes, hwnd, 231);
    number(233, c.local_port);
    IPADDR_DLGDISPLAY(c.remote_bytes, hwnd, 235);
    number(237, c.remote_port);
  }
  void on_failure(WORD id, LPARAM code) override {
    // Both codes mean that no connection follows the one asked from.
    if (id == 1057 && (code == SNMP_NOSUCHNAME || code == DATA_TYPE_MISMATCH)) {
      count_off();
      enable(239, false);
      // Not even a first connection: the state field is filled from an empty Conn and the
      // addresses and ports, which would read as zeros, are blanked.
      if (m_fetching <= 1) {
        m_shown = 0;
        show(Conn{});
        set(231, "");
        set(233, "");
        set(235, "");
        set(237, "");
      } else {
        // "Next" from row 4 asked for row 5; as it does not exist, row 4 stays the shown one.
        m_shown = m_fetching - 1;
      }
      state = IDLE;
      return;
    }
    failure_box(1007);
  }
  bool on_command(WORD id, WORD, HWND) override {
    switch (id) {
      case 238:
        if (defer_while_busy(id)) return true;
        if (m_shown > 1) {
          // The connection being left lies after the one fetched, so "Next" has a target again.
          enable(239, true);
          fetch(m_shown - 1);
        }
        return true;
      case 239:
        if (!defer_while_busy(id)) fetch(m_shown + 1);
        return true;
      case 240: help(505); return true;
      case 241: DestroyWindow(hwnd); return true;
      default: return false;
    }
  }
  void on_paint(HDC dc) override {
    HPEN pen = CreatePen(PS_DASH, 1, RGB(27, 12, 200));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveTo(dc, 220, 46);
    LineTo(dc, 442, 46);
    LineTo(dc, 442, 160);
    LineTo(dc, 220, 160);
    LineTo(dc, 220, 46);
    // The old pen goes back first, because a pen must not be deleted while it is selected into a
    // device context.
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  std::vector<Conn> m_rows = std::vector<Conn>(1);  // row 0: before the first connection
  size_t m_fetching = 1, m_shown = 0;
};

// The walk stops at this many listeners, however long the agent's table is.
constexpr int UDP_ROWS = 64;

// At level 2 start() walks udpTable with 5017, then 5015 or 5016 for each further row, collecting
// into m_rows. start_polling() ends the walk, fills the list and lets the timer run the counter
// chain 1012, 1014, 1063. The list box holds only the rows in view; on_scroll() moves m_first and
// list() fills it anew.
class UdpGroup : public Window {
 public:
  static constexpr WORD IDLE = 1015;
  explicit UdpGroup(HWND h) : Window(h) { state = IDLE; }
  bool build() override {
    HWND list = GetDlgItem(hwnd, 211);
    SendMessage(list, WM_SETFONT, reinterpret_cast<WPARAM>(HELVTEXT_GET_FONT()), 0);
    align_tabs(hwnd, 211, {210});
    RECT r;
    GetWindowRect(list, &r);
    POINT p{r.left, r.top};
    ScreenToClient(hwnd, &p);
    const int width = GetSystemMetrics(SM_CXVSCROLL) * 2 / 3;
    // The bar stands against the list's right edge, at two thirds of the system width. Other
    // levels have no listeners to scroll, so they get no bar.
    if (level == 2 && !CreateWindow("scrollbar", "", WS_CHILD | SBS_VERT, p.x + (r.right - r.left), p.y, width,
                                    r.bottom - r.top, hwnd, static_cast<HMENU>(212), g_instance, nullptr))
      return false;
    HDC dc = GetDC(list);
    // The list's font must be selected for the measurement, since a fresh device context carries
    // the system font.
    HGDIOBJ old = SelectObject(dc, HELVTEXT_GET_FONT());
    TEXTMETRIC tm{};
    const bool measured = GetTextMetrics(dc, &tm) && tm.tmHeight > 0;
    SelectObject(dc, old);
    ReleaseDC(list, dc);
    // A list 100 pixels high with 13-pixel text shows 7 rows. If the font cannot be measured, 5 is
    // taken.
    m_visible = measured ? (r.bottom - r.top) / tm.tmHeight : 5;
    if (m_visible < 1) m_visible = 1;
    return true;
  }
  // No timer yet: start_polling() creates it once the walk is over.
  bool start_timer() override { return true; }
  void start() override {
    if (level == 2) {
      m_walking = true;
      send(5017, Kind::GetNext);
    } else {
      start_polling();
    }
  }
  void start_polling() {
    m_walking = false;
    // The flag keeps a second call from creating a second timer.
    if (!m_timer) {
      m_timer = true;
      if (POLLTIMER_CREATE(hwnd) != 0) MessageBox(hwnd, "Could not Poll", nullptr, MB_OK | MB_ICONSTOP);
    }
    state = IDLE;
    list();
  }
  void on_timer() override {
    if (outstanding == 0 && state >= IDLE && !m_walking) {
      state = 1012;
      send(1012, Kind::Get, {1});
    }
  }
  bool on_values(WORD id, const Reply& r) override {
    count_off();
    switch (id) {
      case 1012: state = 1014; send(1014, Kind::Get); return true;
      case 1014:
        // The reply's order is not that of the field numbers: 201, 207, 205, 203.
        number(201, r.u32(0));
        number(207, r.u32(4));
        number(205, r.u32(8));
        number(203, r.u32(12));
        state = 1063;
        send(1063, Kind::Get, {1});
        return true;
      case 1063: state = IDLE; return true;
      case 5015: case 5016: case 5017: {
        Listener l;
        std::memcpy(l.addr, r.bytes(0), 4);
        l.port = r.u32(4);
        // An agent that answers with the same row again would keep the walk going in place, so a
        // repeat of the last row ends it.
        const bool repeat = !m_rows.empty() && std::memcmp(m_rows.back().addr, l.addr, 4) == 0 && m_rows.back().port == l.port;
        if (repeat || m_rows.size() >= UDP_ROWS) {
          start_polling();
          return true;
        }
        m_rows.push_back(l);
        // The port goes as one instance value, whatever its size.
        const WORD next = l.port < 256 ? 5015 : 5016;
        // If the request cannot be sent, no reply will carry the walk on, so it ends here with the
        // rows collected so far.
        if (!send(next, Kind::GetNext, {l.addr[0], l.addr[1], l.addr[2], l.addr[3], l.port})) start_polling();
        return true;
      }
      default: ++outstanding; return false;
    }
  }
  void on_failure(WORD id, LPARAM code) override {
    // The end of the table arrives as a failure, and other failures are treated alike: the rows
    // already collected are listed and polling begins.
    if (id >= 5015 && id <= 5017) {
      count_off();
      start_polling();
      return;
    }
    failure_box(1007);
  }
  void list() {
    HWND box = GetDlgItem(hwnd, 211);
    // Redrawing is off while the list is emptied and refilled, so the steps between are not seen.
    SendMessage(box, WM_SETREDRAW, FALSE, 0);
    SendMessage(box, LB_RESETCONTENT, 0, 0);
    const int n = static_cast<int>(m_rows.size());
    // Testing i < n also keeps the remainder below from dividing by zero when there are no
    // listeners.
    for (int i = 0; i < m_visible && i < n; ++i) {
      const Listener& l = m_rows[(m_first + i) % n];
      char addr[20], line[40];
      IPADDR_IPTOSZ(l.addr, addr);
      std::snprintf(line, sizeof line, "%s\t%u", addr, l.port);
      SendMessage(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    }
    SendMessage(box, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(box, nullptr, TRUE);
    if (HWND bar = GetDlgItem(hwnd, 212)) {
      SetScrollRange(bar, SB_CTL, 0, n > 0 ? n - 1 : 0, FALSE);
      SetScrollPos(bar, SB_CTL, m_first, TRUE);
    }
  }
  void on_scroll(UINT, WPARAM wp, LPARAM lp) override {
    const int n = static_cast<int>(m_rows.size());
    int f = m_first;
    switch (LOWORD(wp)) {
      case SB_LINEUP: --f; break;
      case SB_LINEDOWN: ++f; break;
      case SB_PAGEUP: f -= m_visible; break;
      case SB_PAGEDOWN: f += m_visible; break;
      // In 16-bit Windows the thumb's position comes in the low word of lParam.
      case SB_THUMBPOSITION: case SB_THUMBTRACK: f = static_cast<int16_t>(LOWORD(lp)); break;
      default: return;
    }
    // The last page stays full: 20 listeners with 7 in view stop at 13. With 3 listeners the inner
    // result is -4 at most, and the outer limit makes it 0.
    f = std::max(0, std::min(f, n - m_visible));
    if (f == m_first) return;
    m_first = f;
    list();
  }
  bool on_command(WORD id, WORD, HWND) override {
    if (id == 213) help(506);
    else if (id == 214) DestroyWindow(hwnd);
    else return false;
    return true;
  }
  struct Listener {
    BYTE addr[4];
    DWORD port;
  };
  std::vector<Listener> m_rows;
  int m_visible = 5, m_first = 0;
  bool m_walking = false, m_timer = false;
};

const GroupSpec TCP_SPEC{"tcpgroup", 1408, 300, 14, 1, Rule::B, {}};
const GroupSpec UDP_SPEC{"udpGroup", 1409, 215, 0, 0, Rule::B, {208}};

}  // namespace
}  // namespace mib2win

using namespace mib2win;
extern "C" {
WIN_EXPORT HWND TCPGROUPCREATE(MIB2WIN_GROUP_ARGS) {
  // The TCP window is opened under the parent of the given owner, or under none when there is no
  // owner.
  return open_group_window(TCP_SPEC, owner ? GetParent(owner) : 0, x, y, level, community, ip4, make_window<TcpGroup>);
}
WIN_EXPORT HWND UDPCREATE(MIB2WIN_GROUP_ARGS) {
  // Level 0 is taken as level 2, so such a caller also gets the listener walk.
  return open_group_window(UDP_SPEC, owner, x, y, level == 0 ? 2 : level, community, ip4, make_window<UdpGroup>);
}
WIN_EXPORT LRESULT TCPGROUPWNDPROC(HWND h, UINT m, WPARAM w, LPARAM l) { return window_proc(h, m, w, l); }
WIN_EXPORT LRESULT UDPWNDPROC(HWND h, UINT m, WPARAM w, LPARAM l) { return window_proc(h, m, w, l); }
}
