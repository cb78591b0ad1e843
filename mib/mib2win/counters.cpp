// The counter windows: IP Group (with the time to live set), ICMP Group and SNMP Group (with the
// authentication-failure trap switch, laid out from its texts).
#include <algorithm>

#include "frame.h"
#include "groups.h"
#include "handylib.h"
#include "mib2win.h"
#include "snmpif.h"
#include "texts.h"
#include "widgets.h"

namespace mib2win {
namespace {

class IpGroup : public Window {
 public:
  static constexpr WORD IDLE = 1065;
  explicit IpGroup(HWND h) : Window(h) { state = IDLE; }
  bool build() override {
    HWND b = ICONBTN_CREATE(g_instance, hwnd, "poptext", 301, 346, 220, 9, 16);
    if (b) ShowWindow(b, SW_HIDE);
    return b != 0;
  }
  void on_timer() override {
    if (state >= IDLE && outstanding == 0) next(1064);
  }
  void next(WORD id) {
    state = id;
    send(id, id == 1060 ? Kind::Set : Kind::Get, {1}, &m_ttl);
  }
  bool on_values(WORD id, const Reply& r) override {
    switch (id) {
      case 1064: count_off(); next(1063); return true;
      case 1063: count_off(); next(1055); return true;
      case 1055: {
        set(200, forwarding_text(r.i32(0)));
        signed_number(240, r.i32(4));
        const int children[] = {203, 205, 207, 209, 211, 213, 215, 218, 220, 222, 238, 232, 234, 236, 225, 227, 229};
        for (int k = 0; k < 17; ++k) number(children[k], r.u32(8 + 4 * k));
        count_off();
        state = IDLE;
        return true;
      }
      case 1060: signed_number(240, static_cast<int32_t>(m_ttl)); count_off(); state = IDLE; return true;
      default: return false;
    }
  }
  bool on_command(WORD id, WORD, HWND) override {
    if (id == 241) help(501);
    else if (id == 242) DestroyWindow(hwnd);
    else if (id == 301) ask_ttl();
    else return false;
    return true;
  }
  void ask_ttl() {
    char buffer[8] = {};
    GetDlgItemText(hwnd, 240, buffer, 7);
    for (;;) {
      PROMPT_BOX_LIMIT(hwnd, 6);
      if (PROMPT_BOX(hwnd, "IP Group", "Time To Live:", buffer) != 1 || !IsWindow(hwnd)) return;
      const int v = ttl_of(buffer);
      if (v > 0) {
        m_ttl = static_cast<DWORD>(v);
        next(1060);
        return;
      }
      MessageBox(0, "Must be integer between 0 - 255!!!", nullptr, MB_OK);
    }
  }
  DWORD m_ttl = 0;
};

class IcmpGroup : public Window {
 public:
  static constexpr WORD IDLE = 1051;
  explicit IcmpGroup(HWND h) : Window(h) { state = IDLE; }
  void on_timer() override {
    if (state >= IDLE && outstanding == 0) next(1049);
  }
  void next(WORD id) {
    state = id;
    send(id, Kind::Get, {1});
  }
  bool on_values(WORD id, const Reply& r) override {
    switch (id) {
      case 1049: count_off(); next(1050); return true;
      case 1050:
        number(205, r.u32(0));
        number(206, r.u32(13 * 4));
        for (int k = 0; k < 12; ++k) {
          number(208 + 3 * k, r.u32(4 * (1 + k)));
          number(209 + 3 * k, r.u32(4 * (14 + k)));
        }
        count_off();
        next(1063);
        return true;
      case 1063: count_off(); state = IDLE; return true;
      default: return false;
    }
  }
  void on_set_refused(WORD, LPARAM) override {}
  bool on_command(WORD id, WORD, HWND) override {
    if (id == 243) help(504);
    else if (id == 244) DestroyWindow(hwnd);
    else return false;
    return true;
  }
};

// The SNMP group's children by value: the 27 counters, then the trap state.
constexpr int SNMP_CHILDREN[27] = {203, 204, 206, 209, 212, 215, 218, 221, 224, 227, 230, 233, 236, 239,
                                   242, 245, 248, 251, 219, 222, 225, 231, 240, 243, 246, 249, 252};

class SnmpGroup : public Window {
 public:
  using Window::Window;
  bool build() override {
    layout();
    return true;
  }
  void layout() {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, HELVTEXT_GET_FONT());
    auto width = [&](const std::string& s) {
      return static_cast<int>(LOWORD(GetTextExtent(dc, s.c_str(), static_cast<int>(s.size()))));
    };
    int label_w = 0;
    for (int id = 202; id <= 250; id += 3) label_w = std::max(label_w, width(get(id)));
    const int num_w = std::max({width("55555"), width(get(200)), width(get(201))}) + 8;
    // The trap button is as wide as its longer text in the font it draws with (its own, else the
    // system font).
    const HGDIOBJ button_font = static_cast<HGDIOBJ>(SendDlgItemMessage(hwnd, 254, WM_GETFONT, 0, 0));
    SelectObject(dc, button_font ? button_font : GetStockObject(SYSTEM_FONT));
    const int button_w = std::max(width(text(1200)), width(text(1201))) + 8;
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    const int top = 48, row = 15, x1 = 6 + label_w + 8, x2 = x1 + num_w + 4;
    auto place = [&](int id, int x, int y, int cx, int cy) { MoveWindow(GetDlgItem(hwnd, id), x, y, cx, cy, FALSE); };
    place(200, x1, top, num_w, 16);
    place(201, x2, top, num_w, 16);
    int y = top + 18;
    for (int id = 202; id <= 250; id += 3, y += row) {
      place(id, 6, y, label_w + 4, 16);
      place(id + 1, x1, y, num_w, 16);
      place(id + 2, x2, y, num_w, 16);
    }
    const int width_all = std::max(x2 + num_w + 8, 208 + 8 + 8);
    place(253, 6, y + 6, width_all - 12, 16);
    place(254, (width_all - button_w) / 2, y + 26, button_w, 21);
    const int height = y + 26 + 21 + 8 + 21 + 21 + 8;
    RECT wr{0, 0, width_all, height};
    AdjustWindowRect(&wr, GetWindowLong(hwnd, GWL_STYLE), FALSE);
    SetWindowPos(hwnd, 0, 0, 0, wr.right - wr.left, wr.bottom - wr.top, SWP_NOMOVE | SWP_NOZORDER);
    place(255, 0, 0, 56, 21);
    place(256, 0, 0, 56, 21);
    WNDRECT_MOVEHC(hwnd, 255, 256, 4);
    RECT strip;
    HWND title = GetDlgItem(hwnd, 257);
    GetWindowRect(title, &strip);
    MoveWindow(title, (width_all - (strip.right - strip.left)) / 2, 4, strip.right - strip.left, strip.bottom - strip.top, FALSE);
  }
  void on_timer() override {
    if (outstanding == 0 && m_next == 0) {
      m_next = 1012;
      run();
    }
  }
  // Sends the chain's requests one after another without waiting for replies.
  void run() {
    while (m_next != 0) {
      const WORD id = m_next;
      m_next = id == 1012 ? 2001 : 0;
      if (id == 2000) {
        const DWORD value = 3 - m_traps;
        if (send(2000, Kind::Set, {}, &value)) show_traps(value);
      } else {
        send(id, Kind::Get, {1});
      }
    }
  }
  void show_traps(DWORD v) {
    m_traps = v == 1 ? 1 : 2;
    set(254, text(m_traps == 1 ? 1200 : 1201));
  }
  bool on_values(WORD id, const Reply& r) override {
    if (id == 2001) {
      for (int k = 0; k < 27; ++k)
        if (GetDlgItem(hwnd, SNMP_CHILDREN[k])) number(SNMP_CHILDREN[k], r.u32(4 * k));
      show_traps(r.u32(27 * 4));
    }
    count_off();
    return true;
  }
  void on_failure(WORD, LPARAM) override {
    box(1007);
    count_off();
  }
  void on_set_refused(WORD, LPARAM) override {
    box(1006);
    count_off();
  }
  void on_no_response(WORD) override {
    box(1003);
    count_off();
  }
  bool on_command(WORD id, WORD, HWND) override {
    if (id == 255) help(582);
    else if (id == 256) DestroyWindow(hwnd);
    else if (id == 254) {
      if (MessageBox(hwnd, text(1202).c_str(), text(1203).c_str(), MB_OKCANCEL) == IDOK) {
        m_next = 2000;
        run();
      }
    } else return false;
    return true;
  }
  WORD m_next = 0;
  DWORD m_traps = 2;
};

const GroupSpec IP_SPEC{"ipgroup", 1403, 300, 3, 1, Rule::A, {201, 216, 223, 230}};
const GroupSpec ICMP_SPEC{"ICMPGroup", 1407, 245, 0, 0, Rule::A, {200}};
const GroupSpec SNMP_SPEC{"SNMP screen", 1412, 257, 0, 4, Rule::B, {}};

}  // namespace

HWND snmp_group_create(MIB2WIN_GROUP_ARGS) {
  if (level != 2) return 0;
  return open_group_window(SNMP_SPEC, owner, x, y, level, community, ip4, make_window<SnmpGroup>);
}

}  // namespace mib2win

using namespace mib2win;
extern "C" {
WIN_EXPORT HWND IPGROUPCREATE(MIB2WIN_GROUP_ARGS) {
  return open_group_window(IP_SPEC, owner, x, y, level, community, ip4, make_window<IpGroup>);
}
WIN_EXPORT HWND ICMPGROUPCREATE(MIB2WIN_GROUP_ARGS) {
  return open_group_window(ICMP_SPEC, owner, x, y, level, community, ip4, make_window<IcmpGroup>);
}
WIN_EXPORT LRESULT IPGROUPWNDPROC(HWND h, UINT m, WPARAM w, LPARAM l) { return window_proc(h, m, w, l); }
WIN_EXPORT LRESULT ICMPGROUPWNDPROC(HWND h, UINT m, WPARAM w, LPARAM l) { return window_proc(h, m, w, l); }
WIN_EXPORT LRESULT SNMPWNDPROC(HWND h, UINT m, WPARAM w, LPARAM l) { return window_proc(h, m, w, l); }
}
