// The IP Routing Table window: one route at a time with "Prev" and "Next" (the destinations seen kept
// in order, so any route is fetched again from the one before), and the shown route's fields written
// back with one SET each.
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

// Walks the agent's route table by get-next and shows one route. fetch() sends 1020 with the key
// before the wanted route, route() stores the key that comes back and fills the fields, and
// on_failure() handles the end of the table. m_keys, m_fetching and m_shown hold the position, and
// a key must be stored before the route after it can be asked for. Beside this, on_timer() runs
// the poll chain 1022, 1063, idle, and write() sends the changed fields under the shown route's
// key.
class IpRoute : public Window {
 public:
  static constexpr WORD IDLE = 1064;
  using Window::Window;
  bool build() override {
    enable(234, false);
    enable(235, false);
    return true;
  }
  void start() override {
    send(1021, Kind::Get);
    fetch(1);
    state = 1022;
    SendMessage(hwnd, WM_TIMER, 0, 0);
  }
  void fetch(size_t route) {
    m_fetching = route;
    m_paging = true;
    const BYTE* k = m_keys[route - 1].data();
    send(1020, Kind::GetNext, {k[0], k[1], k[2], k[3]});
  }
  void on_timer() override {
    // A new round starts only when no request is outstanding, so two rounds do not overlap.
    if (state >= 1022 && outstanding == 0) {
      state = 1022;
      send(1022, Kind::Get);
    }
  }
  bool on_values(WORD id, const Reply& r) override {
    // The reply is taken off the count first; the default branch puts it back for an id that is
    // not handled here.
    count_off();
    switch (id) {
      case 1021:
        m_if_count = r.i32(0);
        signed_number(217, m_if_count);
        SetScrollRange(GetDlgItem(hwnd, 214), SB_CTL, 1, m_if_count > 0 ? m_if_count : 1, TRUE);
        return true;
      case 1022: state = 1063; send(1063, Kind::Get, {1}); return true;
      case 1063: state = IDLE; return true;
      case 1020: route(r); return true;
      case 1052:
        HELVTEXT_COLOR_SET(GetDlgItem(hwnd, 213), RGB(0, 0, 0));
        set(213, r.text(0, 45));
        return true;
      default:
        // These are the answers to the SETs of write().
        if (id >= 1024 && id <= 1034) {
          m_changed = false;
          return true;
        }
        ++outstanding;
        return false;
    }
  }
  void route(const Reply& r) {
    std::array<BYTE, 4> dest;
    std::memcpy(dest.data(), r.bytes(0), 4);
    // Going forward grows the list by one: with keys 0 to 2 stored, route 3 makes the size 4.
    // Going back overwrites an entry with what the agent answers now.
    if (m_fetching >= m_keys.size()) m_keys.resize(m_fetching + 1);
    m_keys[m_fetching] = dest;
    m_paging = false;
    // After the first route is shown, route 2 is fetched only to learn whether "Next" has
    // somewhere to go. Its key is stored above, but m_shown stays 1.
    if (m_look_ahead && m_fetching == 2) {
      // The first route stays shown; a second one exists.
      m_look_ahead = false;
      enable(235, true);
      return;
    }
    m_changed = false;
    m_shown = m_fetching;
    set(201, r.ip(0));
    const std::string na = text(998);
    // These values come in a form that may hold something other than an integer; then the "not
    // available" text is shown. In the reply such a value takes 254 bytes, as between 12, 266 and
    // 520.
    auto any_number = [&](int child, size_t at) {
      int32_t v;
      if (r.any_int(at, v)) signed_number(child, v);
      else set(child, na);
    };
    signed_number(220, r.i32(8));
    any_number(222, 12);
    any_number(224, 266);
    any_number(226, 520);
    set(203, r.ip(774));
    for (int b = 230; b <= 233; ++b) CheckDlgButton(hwnd, b, 0);
    if (const WORD b = route_type_button(r.i32(778))) CheckDlgButton(hwnd, b, 1);
    set(209, text(route_proto_text_id(r.i32(782))));
    any_number(205, 786);
    std::string t;
    if (level == 2) {
      set(207, r.any_ip(1040, t) ? t : na);
      any_number(228, 1294);
      set(211, r.any_oid(1548, t) ? t : na);
    } else {
      for (int c : {207, 228, 211}) set(c, na);
    }
    // Filling the fields must not count as editing: the flags are cleared last, so that modified()
    // reports only what the user typed.
    for (int c = 200; c <= 238; ++c) SendDlgItemMessage(hwnd, c, EM_SETMODIFY, 0, 0);
    // Interface indexes are sparse: the agent's answer for ifDescr decides whether the interface exists.
    const int32_t ifindex = r.i32(4);
    m_route_if = ifindex;
    signed_number(215, ifindex);
    // The scroll bar covers 1 to m_if_count only. With 3 interfaces and a route on interface 10 it
    // stands at 1, while m_route_if keeps 10.
    SetScrollPos(GetDlgItem(hwnd, 214), SB_CTL, ifindex >= 1 && ifindex <= m_if_count ? ifindex : 1, TRUE);
    if (ifindex < 1) invalid_interface();
    else send(1052, Kind::Get, {static_cast<DWORD>(ifindex)});
    enable(234, m_shown >= 2);
    // While the look-ahead is pending "Next" stays off; the second route's arrival turns it on.
    enable(235, !m_look_ahead && m_next_known);
    if (m_look_ahead && m_shown == 1) fetch(2);
  }
  bool paging_busy() const override { return m_paging; }
  void invalid_interface() {
    HELVTEXT_COLOR_SET(GetDlgItem(hwnd, 213), RGB(255, 0, 0));
    set(213, "INVALID INTERFACE");
  }
  void on_failure(WORD id, LPARAM code) override {
    if (id == 1052 && code == SNMP_NOSUCHNAME) {
      count_off();
      invalid_interface();
      return;
    }
    // Both codes mean that no route follows. The shown route stays, and "Next" stays off until
    // "Prev" is used.
    if (id == 1020 && (code == SNMP_NOSUCHNAME || code == DATA_TYPE_MISMATCH)) {
      count_off();
      m_paging = false;
      m_look_ahead = false;
      enable(235, false);
      enable(234, m_shown >= 2);
      m_next_known = false;
      return;
    }
    if (id == 1020) {
      enable(234, false);
      enable(235, false);
      enable(236, false);
    }
    failure_box(1007);
  }
  void on_set_refused(WORD, LPARAM code) override {
    if (code == SNMP_READONLY) MessageBox(hwnd, "DEVICE READ ONLY", "Device Set Error", MB_OK | MB_SYSTEMMODAL);
    else box(1006);
  }
  void on_no_response(WORD) override {
    enable(234, false);
    enable(235, false);
    enable(236, false);
  }
  void on_scroll(UINT, WPARAM wp, LPARAM lp) override {
    if (m_if_count == 1) return;
    HWND bar = GetDlgItem(hwnd, 214);
    const int p = scroll_target(wp, lp, GetScrollPos(bar, SB_CTL), m_if_count);
    if (p < 0) return;
    // The scroll bar has no edit flag, so the choice is recorded here for the "Set Device"
    // question.
    m_changed = true;
    m_route_if = p;
    signed_number(215, p);
    SetScrollPos(bar, SB_CTL, p, TRUE);
    send(1052, Kind::Get, {static_cast<DWORD>(p)});
  }
  bool modified(int id) const { return SendDlgItemMessage(hwnd, id, EM_GETMODIFY, 0, 0) != 0; }
  // The shown route's changes, one SET each; a field that does not parse is left out with its box.
  void write() {
    const std::array<BYTE, 4> key = m_keys[m_shown];
    // The key's four bytes become four instance numbers. The list's array lives as long as inst
    // itself, so both lambdas can use it.
    const std::initializer_list<DWORD> inst = {key[0], key[1], key[2], key[3]};
    auto address = [&](int field, WORD tmpl) {
      if (!modified(field)) return;
      DWORD ip;
      const std::string t = get(field);
      if (!ATOIP(t.c_str(), &ip)) {
        MessageBox(0, ("Invalid IP Address " + t).c_str(), nullptr, MB_OK);
        SetFocus(GetDlgItem(hwnd, field));
        return;
      }
      const BYTE net[4] = {static_cast<BYTE>(ip >> 24), static_cast<BYTE>(ip >> 16), static_cast<BYTE>(ip >> 8),
                           static_cast<BYTE>(ip)};
      send(tmpl, Kind::Set, inst, net);
    };
    auto signed_value = [&](int field, WORD tmpl, const char* what) {
      if (!modified(field)) return;
      int16_t ok = 0;
      const LONG v = GETDLGITEMLONG(hwnd, static_cast<int16_t>(field), &ok, 1);
      if (!ok) {
        MessageBox(0, what, nullptr, MB_OK);
        SetFocus(GetDlgItem(hwnd, field));
        return;
      }
      send(tmpl, Kind::Set, inst, &v);
    };
    address(201, 1024);
    address(203, 1030);
    signed_value(205, 1032, "INVALID ROUTE AGE");
    // At other levels fields 207 and 228 hold only the "not available" text, so they are not sent.
    if (level == 2) address(207, 1033);
    // The interface shown: the route's own (which the scroll bar cannot show beyond ifNumber, indexes
    // being sparse) or the one chosen with the scroll bar.
    const DWORD ifindex = static_cast<DWORD>(m_route_if);
    send(1025, Kind::Set, inst, &ifindex);
    static const char* const metrics[] = {"INVALID ROUTE METRIC 1", "INVALID ROUTE METRIC 2", "INVALID ROUTE METRIC 3",
                                          "INVALID ROUTE METRIC 4", "INVALID ROUTE METRIC 5"};
    // Fields 220, 222, 224 and 226 pair with templates 1026 to 1029.
    for (int k = 0; k < 4; ++k) signed_value(220 + 2 * k, static_cast<WORD>(1026 + k), metrics[k]);
    if (level == 2) signed_value(228, 1034, metrics[4]);
    // Button 230 gives type 1 and button 233 gives type 4. With no button checked type stays 0 and
    // nothing is sent.
    DWORD type = 0;
    for (int b = 230; b <= 233; ++b)
      if (IsDlgButtonChecked(hwnd, b)) type = static_cast<DWORD>(b - 229);
    if (type) send(1031, Kind::Set, inst, &type);
  }
  bool on_command(WORD id, WORD, HWND) override {
    switch (id) {
      case 234:
        if (defer_while_busy(id)) return true;
        // The route being left lies after the one fetched, so "Next" is certain to have a target.
        enable(235, true);
        m_next_known = true;
        if (m_shown >= 2) fetch(m_shown - 1);
        enable(234, m_shown - 1 >= 2);
        return true;
      case 235:
        if (defer_while_busy(id)) return true;
        // Both buttons stay off until route() or on_failure() knows the new position.
        enable(234, false);
        enable(235, false);
        fetch(m_shown + 1);
        return true;
      case 236: {
        bool any = m_changed;
        // Typed fields carry their own flag; m_changed stands for the type buttons and the scroll
        // bar. The loop ends at the first field found modified.
        for (int c = 200; c <= 238 && !any; ++c) any = modified(c);
        if (any && MessageBox(hwnd, "Set Device with Changes?", "Set Device", MB_YESNO | MB_ICONQUESTION) == IDYES) write();
        m_changed = false;
        return true;
      }
      case 230: case 231: case 232: case 233:
        m_changed = true;
        // Checks the clicked button and clears the other three, which keeps the choice exclusive.
        for (int b = 230; b <= 233; ++b) CheckDlgButton(hwnd, b, b == id);
        return true;
      case 237: help(503); return true;
      case 238: DestroyWindow(hwnd); return true;
      default: return false;
    }
  }
  void on_paint(HDC dc) override {
    // With the null brush Rectangle draws only the frame and leaves the inside as it was.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 2, 207, 208, 253);
    Rectangle(dc, 225, 18, 359, 142);
    Rectangle(dc, 212, 161, 372, 205);
  }
  std::vector<std::array<BYTE, 4>> m_keys = std::vector<std::array<BYTE, 4>>(1);  // key 0: 0.0.0.0
  size_t m_fetching = 1, m_shown = 0;
  int32_t m_if_count = 0, m_route_if = 0;  // ifNumber; the interface shown in 215
  bool m_paging = false, m_look_ahead = true, m_changed = false, m_next_known = true;
};

const GroupSpec SPEC{"ipRoutGroup", 1405, 239, 2, 1, Rule::A, {208, 210, 212, 218, 229}};

}  // namespace
}  // namespace mib2win

using namespace mib2win;
extern "C" {
WIN_EXPORT HWND IPROUTCREATE(MIB2WIN_GROUP_ARGS) {
  return open_group_window(SPEC, owner, x, y, level, community, ip4, make_window<IpRoute>);
}
WIN_EXPORT LRESULT IPROUTWNDPROC(HWND h, UINT m, WPARAM w, LPARAM l) { return window_proc(h, m, w, l); }
}
