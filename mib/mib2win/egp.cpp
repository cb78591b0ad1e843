// The EGP Group window (counters and the neighbour list) and its neighbour detail window (level 100:
// one neighbour with every column, and its event trigger).
#include <algorithm>
#include <cstdio>

#include "frame.h"
#include "handylib.h"
#include "mib2win.h"
#include "snmpif.h"
#include "texts.h"
#include "title.h"
#include "widgets.h"

namespace mib2win {
namespace {

constexpr int FIRST_HEADING = 216, LAST_HEADING = 229;

class EgpGroup : public Window {
 public:
  static constexpr WORD IDLE = 1065;
  explicit EgpGroup(HWND h) : Window(h) { state = IDLE; }
  bool detail() const { return level == LEVEL_DETAIL; }

  // The widest text a column shows: its heading, a dotted address, a state or mode name, or a number
  // of five digits (longer numbers are shown whole).
  static std::vector<std::string> samples(int id, const std::string& heading) {
    std::vector<std::string> out{heading};
    if (id == FIRST_HEADING) out.push_back("255.255.255.255");
    else if (id == 217) for (WORD t = 1000; t <= 1005; ++t) out.push_back(text(t));
    else if (id == LAST_HEADING) for (WORD t : {1006, 1007}) out.push_back(text(t));
    else out.push_back("00000");
    return out;
  }
  // Columns from the headings the form holds, in heading order, each as wide as its widest text.
  bool build() override {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, HELVTEXT_GET_FONT());
    const int top = detail() ? 8 : 136, left = 4;
    int x = left;
    std::vector<int> ids;
    for (int id = FIRST_HEADING; id <= LAST_HEADING; ++id) {
      HWND h = GetDlgItem(hwnd, id);
      if (!h) continue;
      int w = 0;
      for (const std::string& t : samples(id, get(id)))
        w = std::max<int>(w, LOWORD(GetTextExtent(dc, t.c_str(), static_cast<int>(t.size()))) + 8);
      MoveWindow(h, x, top, w, 16, FALSE);
      m_columns.push_back({id, x - left, w});
      ids.push_back(id);
      x += w;
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    const int list_w = x - left, rows = detail() ? 2 : 5;
    MoveWindow(GetDlgItem(hwnd, 215), left, top + 16, list_w + 4, rows * 15 + 4, FALSE);
    SendDlgItemMessage(hwnd, 215, WM_SETFONT, reinterpret_cast<WPARAM>(HELVTEXT_GET_FONT()), 0);
    align_tabs(hwnd, 215, std::vector<int>(ids.begin() + (ids.empty() ? 0 : 1), ids.end()));
    int width = std::max(list_w + 12, 228), bottom = top + 16 + rows * 15 + 8;
    if (detail()) {
      MoveWindow(GetDlgItem(hwnd, 242), left, bottom + 4, 100, 16, FALSE);
      MoveWindow(GetDlgItem(hwnd, 241), left + 104, bottom, 56, 21, FALSE);
      MoveWindow(GetDlgItem(hwnd, 202), width - 64, bottom, 56, 21, FALSE);
    } else {
      MoveWindow(GetDlgItem(hwnd, 201), 4, bottom, 56, 21, FALSE);
      MoveWindow(GetDlgItem(hwnd, 203), 64, bottom, 56, 21, FALSE);
      MoveWindow(GetDlgItem(hwnd, 202), 124, bottom, 56, 21, FALSE);
    }
    bottom += 21 + 6;
    RECT wr{0, 0, width, bottom};
    AdjustWindowRect(&wr, GetWindowLong(hwnd, GWL_STYLE), FALSE);
    SetWindowPos(hwnd, 0, 0, 0, wr.right - wr.left, wr.bottom - wr.top, SWP_NOMOVE | SWP_NOZORDER);
    return true;
  }
  bool start_timer() override { return detail() || POLLTIMER_CREATE(hwnd) == 0; }
  void start() override {
    if (detail()) {
      send(1059, Kind::Get, {m_address[0], m_address[1], m_address[2], m_address[3]});
      return;
    }
    walk({0, 0, 0, 0});
    SendMessage(hwnd, WM_TIMER, 0, 0);
  }
  void walk(std::array<DWORD, 4> a) { send(1059, Kind::GetNext, {a[0], a[1], a[2], a[3]}); }
  void on_timer() override {
    if (!detail() && state > 1064 && outstanding == 0) {
      state = 1064;
      send(1064, Kind::Get);
    }
  }
  // The longest start of a text that fits a column (its width less the 8 pixels of margin).
  static std::string cut_to(HDC dc, const std::string& text, int width) {
    size_t n = text.size();
    while (n > 0 && LOWORD(GetTextExtent(dc, text.c_str(), static_cast<int>(n))) > width - 8) --n;
    return text.substr(0, n);
  }
  std::string line_of(const Reply& r) const {
    std::string line;
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, HELVTEXT_GET_FONT());
    for (const Column& c : m_columns) {
      std::string field;
      char n[16];
      auto num = [&](size_t at) {
        std::snprintf(n, sizeof n, "%u", r.u32(at));
        return std::string(n);
      };
      switch (c.id) {
        case 216: field = r.ip(4); break;
        case 217: field = text(egp_state_text_id(r.i32(0))); break;
        case 218: field = num(16); break;
        case 219: field = num(24); break;
        case 220: field = num(8); break;
        case 221: field = num(12); break;
        case 222: field = num(20); break;
        case 223: field = num(28); break;
        case 224: field = num(32); break;
        case 225: field = num(36); break;
        case 226: field = num(40); break;
        case 227: field = num(44); break;
        case 228: field = num(48); break;
        case 229: field = text(r.i32(52) == 2 ? 1007 : 1006); break;
        default: break;
      }
      if (!line.empty()) line += '\t';
      // Texts are cut to the column; numbers are shown whole.
      const bool number = c.id != FIRST_HEADING && c.id != 217 && c.id != LAST_HEADING;
      line += number ? field : cut_to(dc, field, c.width);
    }
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return line.substr(0, 300);
  }
  bool on_values(WORD id, const Reply& r) override {
    count_off();
    switch (id) {
      case 1064: state = 1063; send(1063, Kind::Get, {1}); return true;
      case 1063: state = 1058; send(1058, Kind::Get); return true;
      case 1058:
        for (int k = 0; k < 4; ++k) number(205 + 2 * k, r.u32(4 * k));
        if (level == 2) number(213, r.u32(16));
        else set(213, text(998));
        state = IDLE;
        return true;
      case 1059: {
        HWND list = GetDlgItem(hwnd, 215);
        if (detail()) {
          SendMessage(list, LB_RESETCONTENT, 0, 0);
          SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line_of(r).c_str()));
          m_trigger = r.u32(56);
          set(241, text(m_trigger == 1 ? 1008 : 1009));
          return true;
        }
        SendMessage(list, WM_SETREDRAW, FALSE, 0);
        const LRESULT at = SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line_of(r).c_str()));
        SendMessage(list, WM_SETREDRAW, TRUE, 0);
        InvalidateRect(list, nullptr, TRUE);
        if (at >= 0) walk({r.bytes(4)[0], r.bytes(4)[1], r.bytes(4)[2], r.bytes(4)[3]});
        return true;
      }
      case 3000: return true;
      default: ++outstanding; return false;
    }
  }
  void on_failure(WORD id, LPARAM code) override {
    if (id == 1059 && !detail() && (code == SNMP_NOSUCHNAME || code == DATA_TYPE_MISMATCH)) {
      count_off();  // the end of the neighbour table
      return;
    }
    box(1007);
  }
  void open_detail() {
    HWND list = GetDlgItem(hwnd, 215);
    const LRESULT sel = SendMessage(list, LB_GETCURSEL, 0, 0);
    if (sel < 0) {
      MessageBox(hwnd, text(1012).c_str(), nullptr, MB_OK);
      return;
    }
    char line[320] = {};
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(line));
    const std::string first = std::string(line).substr(0, std::string(line).find('\t'));
    DWORD ip = 0;
    if (!ATOIP(first.c_str(), &ip)) return;
    const BYTE a[4] = {static_cast<BYTE>(ip >> 24), static_cast<BYTE>(ip >> 16), static_cast<BYTE>(ip >> 8),
                       static_cast<BYTE>(ip)};
    char community[64] = {};
    BYTE addrs[10] = {};
    TITLEGETADDRS_of(addrs, community);
    s_detail_address = {a[0], a[1], a[2], a[3]};
    const POINT p = NEWWINDOWPOSITION();
    HWND w = EGPGROUPCREATE(hwnd, static_cast<int16_t>(p.x), static_cast<int16_t>(p.y), LEVEL_DETAIL, community, addrs + 6);
    if (w) ShowWindow(w, SW_SHOW);
  }
  void TITLEGETADDRS_of(BYTE* addrs, char* community) const;
  bool on_command(WORD id, WORD code, HWND) override {
    switch (id) {
      case 201: help(507); return true;
      case 202: DestroyWindow(hwnd); return true;
      case 203: if (level == 2) open_detail(); return true;
      case 215: if (code == LBN_DBLCLK && level == 2) open_detail(); return true;
      case 241:
        if (!detail()) return false;
        if (MessageBox(hwnd, text(1010).c_str(), text(1011).c_str(), MB_OKCANCEL) == IDOK) {
          const DWORD value = 3 - (m_trigger == 1 ? 1 : 2);
          if (send(3000, Kind::Set, {m_address[0], m_address[1], m_address[2], m_address[3]}, &value)) {
            m_trigger = value;
            set(241, text(value == 1 ? 1008 : 1009));
          }
        }
        return true;
      default: return false;
    }
  }
  struct Column {
    int id, x, width;
  };
  std::vector<Column> m_columns;
  std::array<DWORD, 4> m_address = s_detail_address;
  DWORD m_trigger = 2;
  static inline std::array<DWORD, 4> s_detail_address{};
};

void EgpGroup::TITLEGETADDRS_of(BYTE* addrs, char* community) const {
  HWND strip = GetDlgItem(hwnd, title_id);
  if (!strip) return;
  TITLEGETADDRS(strip, addrs);
  TITLEGETCMNTYNAME(strip, community);
}

const GroupSpec SPEC{"egpgroup", 1410, 200, 1, 1, Rule::B, {}};
const GroupSpec DETAIL_SPEC{"egpgroup", 1413, 200, 1, -44, Rule::B, {}};

}  // namespace
}  // namespace mib2win

using namespace mib2win;
extern "C" {
WIN_EXPORT HWND EGPGROUPCREATE(MIB2WIN_GROUP_ARGS) {
  return open_group_window(level == LEVEL_DETAIL ? DETAIL_SPEC : SPEC, owner, x, y, level, community, ip4,
                           make_window<EgpGroup>);
}
WIN_EXPORT LRESULT EGPGROUPWNDPROC(HWND h, UINT m, WPARAM w, LPARAM l) { return window_proc(h, m, w, l); }
}
