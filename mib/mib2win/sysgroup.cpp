// The System Group window: probes the agent's groups one request after another (1001 to 1013), shows
// sysObjectID, sysUpTime, sysContact, sysName, sysLocation and sysServices, sets the three texts, and
// opens the group windows of its "Other Groups" menu.
#include <algorithm>
#include <cstring>

#include "frame.h"
#include "groups.h"
#include "handylib.h"
#include "mib2win.h"
#include "snmpif.h"
#include "texts.h"
#include "title.h"
#include "widgets.h"

namespace mib2win {
namespace {

// Runs as one state machine: step() sends the request named by state and moves state on by one,
// and the reply or an accepted failure calls step() again. The probes 1001 to 1011 enable menu
// items or set m_flags, 1012 and 1013 fill the fields and settle the level, and after that
// on_timer() repeats 1012 and 1013. edit() enters the same machine at 1017 to 1019 to send one
// text. The title strip must exist before the first step(), which otherwise sends nothing.
constexpr WORD IDLE = 1014;
constexpr int TEXT_CHARS = 45;
constexpr DWORD IPADENTADDR[10] = {1, 3, 6, 1, 2, 1, 4, 20, 1, 1};
constexpr DWORD ATIFINDEX[10] = {1, 3, 6, 1, 2, 1, 3, 1, 1, 1};
constexpr DWORD IPROUTEDEST[10] = {1, 3, 6, 1, 2, 1, 4, 21, 1, 1};

enum Child : int {
  C_OBJECTID = 1, C_OBJECTID_LABEL = 2, C_UPTIME = 3, C_UPTIME_LABEL = 4, C_CANCEL = 5, C_HELP = 6, C_TITLE = 7,
  C_CONTACT_LABEL = 8, C_CONTACT = 9, C_CONTACT_EDIT = 10, C_NAME_LABEL = 11, C_NAME = 12, C_NAME_EDIT = 13,
  C_LOCATION_LABEL = 14, C_LOCATION = 15, C_LOCATION_EDIT = 16, C_SERVICES_LABEL = 17, C_SERVICES = 18, C_GROUPS = 0,
};

// How far the buttons go down to clear the Services field (at 144, its 16 pixels of text over its
// scroll bar) from where the form had them (172).
int lower() { return std::max(0, 144 + 16 + GetSystemMetrics(SM_CYHSCROLL) + 1 - 172); }

// A get-next answers with whatever object comes next, so an answer alone does not prove that the
// table has rows. The reply starts with the identifier's length, then its parts, four bytes each.
// An agent with no address rows may answer from 1.3.6.1.2.1.4.21, which differs from IPADENTADDR
// at i = 7 (21 against 20).
bool prefix_is(const Reply& r, const DWORD (&prefix)[10]) {
  if (r.u32(0) < 10) return false;
  for (int i = 0; i < 10; ++i)
    if (r.u32(4 + 4 * i) != prefix[i]) return false;
  return true;
}

class SystemGroup : public Window {
 public:
  using Window::Window;

  bool build() override {
    // The formula in lower() comes to the scroll bar's height less 11: a bar of 17 pixels moves
    // the buttons down by 6, one of 11 or less leaves them in place.
    const int kBar = GetSystemMetrics(SM_CYHSCROLL), kLower = lower();
    struct Spec {
      int id;
      const char* cls;
      const char* text;
      int x, y, cx, cy;
      DWORD style;
    };
    // Labels start at x 5 and the rows are 18 pixels apart, from 54 to 144. The style column is
    // added to WS_CHILD; the children start hidden and on_show() reveals them.
    const Spec specs[] = {
        {C_OBJECTID_LABEL, "helvtext", "Object ID:  ", 5, 54, 65, 16, 0},
        {C_OBJECTID, "helvtext", "", 75, 54, 140, 16, 2},
        {C_UPTIME_LABEL, "helvtext", "Uptime:  ", 5, 72, 65, 16, 0},
        {C_UPTIME, "helvtext", "", 75, 72, 140, 16, 2},
        {C_CONTACT_LABEL, "helvtext", "Contact:  ", 5, 90, 65, 16, 0},
        {C_CONTACT, "helvtext", "", 75, 90, 131, 16, WS_BORDER},
        {C_NAME_LABEL, "helvtext", "Name:  ", 5, 108, 65, 16, 0},
        {C_NAME, "helvtext", "", 75, 108, 131, 16, WS_BORDER},
        {C_LOCATION_LABEL, "helvtext", "Location:  ", 5, 126, 65, 16, 0},
        {C_LOCATION, "helvtext", "", 75, 126, 131, 16, WS_BORDER},
        {C_SERVICES_LABEL, "helvtext", "Services:  ", 5, 144, 45, 16, 0},
        // The text's 16 pixels above the field's scroll bar, the buttons below them.
        {C_SERVICES, "helvtext", "", 51, 144, 164, 16 + kBar, WS_BORDER | WS_HSCROLL | 0x80},
        {C_HELP, "button", "Help", 163, 172 + kLower, 55, 20, BS_PUSHBUTTON},
        {C_CANCEL, "button", "Cancel", 163, 193 + kLower, 55, 20, BS_PUSHBUTTON},
    };
    if (!SHADOW_CREATE(g_instance, hwnd, "Other Groups", C_GROUPS, 28, 182, 110, 20)) return false;
    ShowWindow(GetDlgItem(hwnd, C_GROUPS), SW_HIDE);
    for (const Spec& s : specs)
      if (!CreateWindow(s.cls, s.text, WS_CHILD | s.style, s.x, s.y, s.cx, s.cy, hwnd, static_cast<HMENU>(s.id), g_instance,
                        nullptr))
        return false;
    // Each edit button sits at the right end of its field, on the same row: 90, 108 or 126.
    for (int id : {C_CONTACT_EDIT, C_NAME_EDIT, C_LOCATION_EDIT}) {
      HWND b = ICONBTN_CREATE(g_instance, hwnd, "poptext", static_cast<int16_t>(id), 206,
                              static_cast<int16_t>(id == C_CONTACT_EDIT ? 90 : id == C_NAME_EDIT ? 108 : 126), 9, 16);
      if (!b) return false;
      ShowWindow(b, SW_HIDE);
    }
    return true;
  }

  void step() {
    const WORD s = state;
    // The other values, 1014 and 1015 among them, are resting states in which step() sends
    // nothing.
    if (!(s <= 1013 || (s >= 1016 && s <= 1019) || s == 1053)) return;
    // State moves on before the send, so the reply finds it already naming the next request. After
    // 1013 it is 1014, which is IDLE, and the chain ends.
    state = static_cast<WORD>(s + 1);
    if (!GetDlgItem(hwnd, C_TITLE)) return;
    switch (s) {
      case 1003: case 1008: case 1009: case 1010: send(s, Kind::GetNext); break;
      case 1012: send(s, Kind::Get, {1, 0, 0, 0, 0, 0}); break;
      // Templates 1017, 1018 and 1019 take texts 0, 1 and 2 of m_pending.
      case 1017: case 1018: case 1019: send(s, Kind::Set, {}, m_pending[s - 1017]); break;
      default: send(s, Kind::Get); break;
    }
  }

  void enable_item(WORD item) const { EnableMenuItem(m_menu, item, MF_BYCOMMAND | MF_ENABLED); }

  bool on_values(WORD id, const Reply& r) override {
    switch (id) {
      case 1001: enable_item(MIB2WIN_CMD_INTERFACE); break;
      case 1002: enable_item(MIB2WIN_CMD_IP); break;
      case 1004: enable_item(MIB2WIN_CMD_ICMP); break;
      case 1005: enable_item(MIB2WIN_CMD_TCP); break;
      case 1006: enable_item(MIB2WIN_CMD_UDP); break;
      case 1007: enable_item(MIB2WIN_CMD_EGP); break;
      case 1003: if (prefix_is(r, IPADENTADDR)) enable_item(MIB2WIN_CMD_IPADDR); break;
      case 1008: if (prefix_is(r, ATIFINDEX)) enable_item(MIB2WIN_CMD_AT); break;
      case 1009: if (prefix_is(r, IPROUTEDEST)) enable_item(MIB2WIN_CMD_ROUTE); break;
      // These two answers are only noted; their menu items wait for 1013 to show that the agent is
      // at level 2.
      case 1010: m_flags |= 1; break;
      case 1011: m_flags |= 2; break;
      case 1012:
        set(C_OBJECTID, r.oid(0, 47));
        set(C_UPTIME, uptime_text(r.u32(192)));
        // State is set outright because edit() may have moved it while 1012 was on its way.
        state = 1013;
        count_off();
        step();
        return true;
      // An answer here means that the agent has sysContact, sysName, sysLocation and sysServices,
      // which MIB-II added to the group. The level is also kept in window word 8.
      case 1013: {
        level = 2;
        SetWindowWord(hwnd, 8, 2);
        if (m_flags & 1) enable_item(MIB2WIN_CMD_NETTOMEDIA);
        if (m_flags & 2) enable_item(MIB2WIN_CMD_SNMP);
        set(C_CONTACT, r.text(0, 44));
        set(C_NAME, r.text(45, 44));
        set(C_LOCATION, r.text(90, 44));
        // Each of the three texts takes 45 bytes of the reply, at 0, 45 and 90, so the services
        // number follows at 135. Texts 990 to 996 name the seven layers.
        std::string layers[7];
        for (int i = 0; i < 7; ++i) layers[i] = text(static_cast<WORD>(990 + i));
        set(C_SERVICES, services_text(r.u32(135) & 0xFFFF, layers));
        break;
      }
      // The agent has taken the SET, so the field shows the pending text without being read again.
      case 1017: case 1018: case 1019:
        set(id == 1017 ? C_CONTACT : id == 1018 ? C_NAME : C_LOCATION, m_pending[id - 1017]);
        state = IDLE;
        break;
      case 1053: break;
      default: return false;
    }
    count_off();
    // Only the opening chain goes on from here: after 1013 or a SET the state is 1014, and the
    // next request comes from the timer or the user.
    if (state <= 1013 || state == 1053) step();
    return true;
  }

  void on_failure(WORD id, LPARAM code) override {
    bool accepted = false;
    // A probe refused with "no such name" only means that the group is absent: its menu item stays
    // as it was and the chain goes on.
    if (code == SNMP_NOSUCHNAME && id >= 1001 && id <= 1011) accepted = true;
    else if (code == SNMP_NOSUCHNAME && id == 1013) {
      // Without the MIB-II objects the agent counts as level 1 and the four fields show the "not
      // available" text. State is 1014 by now, so no further step follows.
      level = 1;
      SetWindowWord(hwnd, 8, 1);
      const std::string na = text(998);
      for (int c : {C_CONTACT, C_NAME, C_LOCATION, C_SERVICES}) set(c, na);
      accepted = true;
    } else if (code == DATA_TYPE_MISMATCH && (id == 1003 || id == 1008 || id == 1009 || id == 1010)) accepted = true;
    else if (code == SNMP_GENERROR && id == 1011) accepted = true;
    if (!accepted) {
      box(1007);
      return;
    }
    if (state <= 1013) step();
    count_off();
  }

  void on_set_refused(WORD id, LPARAM code) override {
    if (code == SNMP_READONLY) MessageBox(hwnd, "DEVICE READ ONLY", "Device Set Error", MB_OK | MB_ICONEXCLAMATION);
    else if (code == SNMP_NOSUCHNAME)
      MessageBox(hwnd, "NO SUCH NAME RESPONSE FROM DEVICE.", "Device Set Error", MB_OK | MB_ICONEXCLAMATION);
  }

  void on_timer() override {
    // Any state above 1013 counts as resting, including the 1018 to 1020 left behind by a SET that
    // was refused.
    if (state > 1013 && outstanding == 0) {
      state = 1012;
      step();
    }
  }

  bool on_command(WORD id, WORD code, HWND) override {
    if (code != 0) return false;
    switch (id) {
      case C_GROUPS: {
        RECT r;
        GetWindowRect(GetDlgItem(hwnd, C_GROUPS), &r);
        TrackPopupMenu(m_menu, TPM_LEFTBUTTON, r.left, r.bottom, 0, hwnd, nullptr);
        return true;
      }
      case C_CANCEL: DestroyWindow(hwnd); return true;
      case C_HELP: help(498); return true;
      case C_CONTACT_EDIT: case C_NAME_EDIT: case C_LOCATION_EDIT: edit(id); return true;
      default: break;
    }
    if (id >= 700 && id <= 711) {
      open_group(id);
      return true;
    }
    return false;
  }

  // The pending text is this window's own: two windows editing at once do not share it.
  void edit(WORD button) {
    // At level 1 the fields hold only the "not available" text, which must not be offered for
    // editing.
    if (level != 2) return;
    static const struct {
      int field;
      const char *caption, *prompt;
    } kinds[] = {{C_CONTACT, "Contact", "Contact Person:"},
                 {C_NAME, "Name", "Node's Domain Name:"},
                 {C_LOCATION, "Location", "Node's Physical Location:"}};
    const int k = button == C_CONTACT_EDIT ? 0 : button == C_NAME_EDIT ? 1 : 2;
    char* buffer = m_pending[k];
    // Clearing all 46 bytes leaves nothing of a longer earlier text behind the new one.
    std::memset(buffer, 0, TEXT_CHARS + 1);
    GetDlgItemText(hwnd, kinds[k].field, buffer, TEXT_CHARS + 1);
    PROMPT_BOX_LIMIT(hwnd, TEXT_CHARS);
    if (PROMPT_BOX(hwnd, kinds[k].caption, kinds[k].prompt, buffer) != 1 || !IsWindow(hwnd)) return;
    // k = 1, the name, gives state 1018, and step() then sends m_pending[1].
    state = static_cast<WORD>(1017 + k);
    step();
  }

  void open_group(WORD item) {
    HWND strip = GetDlgItem(hwnd, C_TITLE);
    BYTE addrs[10] = {};
    char community[64] = {};
    if (strip) {
      TITLEGETADDRS(strip, addrs);
      TITLEGETCMNTYNAME(strip, community);
    }
    const POINT p = NEWWINDOWPOSITION();
    // The new window gets this window's owner, not this window, so it stays open when this one is
    // closed. The agent's IP address is the last four of the ten bytes, from offset 6.
    HWND w = open_group_entry(item, GetWindow(hwnd, GW_OWNER), static_cast<int16_t>(p.x), static_cast<int16_t>(p.y), level,
                              community, addrs + 6);
    if (w) ShowWindow(w, SW_SHOW);
    else box(1001);
  }

  void on_show() override { show_children(); }

  void on_destroy() override {
    // The menu is not attached to the window, so Windows does not free it with the window.
    if (m_menu) DestroyMenu(m_menu);
    m_menu = 0;
    Window::on_destroy();
  }

  HMENU m_menu = 0;
  WORD m_flags = 0;
  char m_pending[3][TEXT_CHARS + 1] = {};
};

}  // namespace
}  // namespace mib2win

using namespace mib2win;

extern "C" {

WIN_EXPORT HWND SNMP_GRP_CREATE_IP(HINSTANCE, HWND parent, int16_t x, int16_t y, LPCSTR community, const BYTE* ip4) {
  // CreateWindow runs WM_CREATE, which attaches the SystemGroup object that window_of() then
  // finds. The height grows by the same lower() that moves the buttons.
  HWND h = CreateWindow("snmpgrpstatus", "System Group", WS_POPUPWINDOW | WS_DLGFRAME, x, y, 224, 238 + lower(), parent, 0, g_instance,
                        nullptr);
  if (!h) return 0;
  auto* w = static_cast<SystemGroup*>(window_of(h));
  if (!w) {
    DestroyWindow(h);
    return 0;
  }
  w->title_id = 7;
  // The strip comes before the first step(), which looks for it. From here on each failure
  // destroys the window, and its children go with it.
  if (!TITLECREATENOLOC(g_instance, h, 0, 0, 0, 7, ip4, nullptr, community, "sysDescr")) {
    DestroyWindow(h);
    return 0;
  }
  if (!w->build()) {
    w->box(1002);
    DestroyWindow(h);
    return 0;
  }
  if (POLLTIMER_CREATE(h) != 0) {
    w->box(1004);
    DestroyWindow(h);
    return 0;
  }
  // WM_CREATE left the state at rest; 1001 starts the probes now that the title, fields and timer
  // are in place.
  w->state = 1001;
  w->step();
  return h;
}

WIN_EXPORT HWND SNMP_GRP_CREATE(HINSTANCE caller, HWND parent, WORD ovid, int16_t x, int16_t y) {
  DWORD ip = 0;
  DEVTITLE_GET_IP(ovid, &ip);
  // The address is swapped so that its bytes lie in memory in the order ip4 needs.
  ip = IP_SWAP_LONG(ip);
  char community[128] = {};
  GET_CMTY_NAME(ovid, community);
  BYTE ip4[4];
  std::memcpy(ip4, &ip, 4);
  return SNMP_GRP_CREATE_IP(caller, parent, x, y, community, ip4);
}

WIN_EXPORT LRESULT SNMPGRPWINDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CREATE) {
    auto w = std::make_unique<SystemGroup>(h);
    w->state = 1014;
    HINSTANCE lib = LoadLibrary(LIB_MIB2);
    if (lib == 0) MessageBox(h, "Unable to load resource Library", "Load Library Error", MB_OK | MB_ICONEXCLAMATION);
    // In 16-bit Windows a LoadLibrary result below 32 is an error code, not a handle. It is not
    // stored, and the window then has no menu.
    if (lib < 32) {
      w->box(1005);
    } else {
      w->library = lib;
      w->m_menu = MENULOAD(g_instance, "OTHERGROUPMENUII");
      SetWindowWord(h, 4, w->m_menu);
    }
    // Ownership passes to the window here, so w must not be used after this line.
    attach(h, std::move(w));
    return 0;
  }
  if (msg == 1176) return 0;
  return window_proc(h, msg, wp, lp);
}

}  // extern "C"
