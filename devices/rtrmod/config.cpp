// RTRMOD's configuration window: built from dialog template 100, filled by one request whose values
// a display table maps to the dialog's items, and written back on OK by an update table of SETs.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "captbar.h"
#include "faultbox.h"
#include "handylib.h"
#include "mib2win.h"
#include "open_windows.h"
#include "queryfns.h"
#include "rtrmod.h"
#include "widgets.h"

namespace rtrmod {

// LibMain sets it before the window class is registered; the form, the title strip, the request
// objects and the message boxes are made with it.
HINSTANCE g_instance = 0;

namespace {

// Each window has a request object of its own, so one fixed id serves them all.
constexpr int16_t REQUEST = 1;
constexpr int COMMUNITY_BYTES = 128;
// The same two constants fill the framing combo boxes, select an entry on display and are compared
// on OK; the exact matches in perform() and holds() depend on that.
constexpr const char* ETHERNET = "Ethernet";
constexpr const char* IEEE8023 = "802.3";

// WM_CREATE adds a window and WM_DESTROY removes it; those still listed when the library is
// unloaded are destroyed through destroy_windows().
controls_common::OpenWindows& windows() {
  static controls_common::OpenWindows open;
  return open;
}

// Null until make_query() has stored an object, and again once WM_DESTROY has cleared it.
QUERYFNS_HANDLE query_of(HWND h) { return reinterpret_cast<QUERYFNS_HANDLE>(GetWindowPtr(h, RTRMOD_WW_QUERY)); }

// ---- Display table ----
enum class Act { Text, Hex, Check, Combo, Show, SetText };
// One change to one dialog item, made when the reply equals `value`. A reply that no action names
// leaves the items as they were.
struct Action {
  LONG value;  // -1: any value
  Act act;
  int item;
  int arg;               // Check: 1 on, 0 off; Show: SW_SHOW or SW_HIDE
  const char* text = nullptr;
};
// `attr` is the id that start() registers the object under and that comes back with its value, so
// it has to be unique within display().
struct Row {
  WORD attr;
  const char* object;
  LONG instance;  // 0: none
  std::vector<Action> actions;
};

// The on/off and with-source-routing states of a protocol: 1 off, 2 on, 3 on with source routing.
std::vector<Action> bridged(int on, int sr) {
  // Each value sets both boxes, so nothing of an earlier state is left. bridged_rows uses the same
  // numbers: 2 checks `on` and clears `sr`, and boxes in that state are written back as 2.
  return {{1, Act::Check, on, 0}, {1, Act::Check, sr, 0}, {2, Act::Check, on, 1}, {2, Act::Check, sr, 0},
          {3, Act::Check, on, 1}, {3, Act::Check, sr, 1}};
}
// A protocol with a framing: 1 off, 2 to 5 on with 802.3 or Ethernet framing, without or with
// source routing.
std::vector<Action> framed(int on, int combo, int sr) {
  // Off also clears the framing: a Combo action without a text selects index -1, which is no
  // entry.
  std::vector<Action> a = {{1, Act::Check, on, 0}, {1, Act::Check, sr, 0}, {1, Act::Combo, combo, 0, nullptr}};
  // Odd values mean Ethernet, even ones 802.3, and 4 and up add source routing. So 5 checks `on`,
  // selects Ethernet and checks `sr`, while 2 selects 802.3 and clears `sr`. framed_rows has to
  // keep the same numbering.
  for (LONG v = 2; v <= 5; ++v) {
    a.push_back({v, Act::Check, on, 1});
    a.push_back({v, Act::Combo, combo, 0, v % 2 ? ETHERNET : IEEE8023});
    a.push_back({v, Act::Check, sr, v >= 4 ? 1 : 0});
  }
  return a;
}
// Turns the interface type of network k into the state of its four items: 1 hides them, 6 leaves
// out the ring number, 9 shows all. Another type matches no action. The visibility has a second
// use: ok() does not write a ring field that is hidden.
std::vector<Action> network(int k) {
  const int type = RTRMOD_C_TYPE + k, label = RTRMOD_C_NETWORK_LABEL + k, ring_label = RTRMOD_C_RING_LABEL + k,
            ring = RTRMOD_C_RING + k;
  std::vector<Action> a;
  if (k > 0) a.push_back({1, Act::SetText, type, 0, "Not Installed"});
  for (int id : {type, label, ring_label, ring}) a.push_back({1, Act::Show, id, SW_HIDE});
  a.push_back({6, Act::SetText, type, 0, "Ethernet"});
  for (int id : {type, label}) a.push_back({6, Act::Show, id, SW_SHOW});
  for (int id : {ring_label, ring}) a.push_back({6, Act::Show, id, SW_HIDE});
  a.push_back({9, Act::SetText, type, 0, "Token Ring"});
  for (int id : {type, label, ring_label, ring}) a.push_back({9, Act::Show, id, SW_SHOW});
  return a;
}

// Built on first use and shared by all windows. start() requests these objects and value() looks
// the replies up here, so a new numeric row needs no other code. A string row also needs its id in
// value(), as 30 has.
const std::vector<Row>& display() {
  static const std::vector<Row> rows = [] {
    std::vector<Row> r = {
        {30, "ccIsysConfig", 0, {{-1, Act::Text, RTRMOD_C_CONFIG, 0}}},
        {40, "ccIsysSRbridgeNum", 0, {{-1, Act::Hex, RTRMOD_C_BRIDGE, 0}}},
        {50, "ccIhetGeneric8023", 0, bridged(RTRMOD_C_GENERIC8023, RTRMOD_C_GENERIC8023_SR)},
        {60, "ccIhetGenericEth", 0, bridged(RTRMOD_C_GENERICETH, RTRMOD_C_GENERICETH_SR)},
        {70, "ccIhetOS2EE", 0, bridged(RTRMOD_C_OS2EE, RTRMOD_C_OS2EE_SR)},
        {80, "ccIhet3ComXNS", 0, {{1, Act::Check, RTRMOD_C_XNS, 0}, {2, Act::Check, RTRMOD_C_XNS, 1}}},
        {90, "ccIhet3ComNBP", 0, {{1, Act::Check, RTRMOD_C_NBP, 0}, {2, Act::Check, RTRMOD_C_NBP, 1}}},
        {100, "ccIhetVINES", 0, bridged(RTRMOD_C_VINES, RTRMOD_C_VINES_SR)},
        {110, "ccIhetTCPIP", 0, framed(RTRMOD_C_TCPIP, RTRMOD_C_TCPIP_FRAMING, RTRMOD_C_TCPIP_SR)},
        {120, "ccIhetNetware8023", 0, framed(RTRMOD_C_NETWARE, RTRMOD_C_NETWARE_FRAMING, RTRMOD_C_NETWARE_SR)},
    };
    // Instances count from 1, dialog items from 0: k = 2 gives attribute 150 for ifType of
    // interface 3 and, in the next loop, 190 for its ring number, shown in item RTRMOD_C_RING + 2.
    for (int k = 0; k < 4; ++k) r.push_back({static_cast<WORD>(130 + 10 * k), "ifType", k + 1, network(k)});
    for (int k = 0; k < 4; ++k)
      r.push_back({static_cast<WORD>(170 + 10 * k), "portSRringNumber", k + 1, {{-1, Act::Hex, RTRMOD_C_RING + k, 0}}});
    return r;
  }();
  return rows;
}

void perform(HWND h, const Action& a, LONG value, const std::string& text) {
  HWND item = GetDlgItem(h, a.item);
  switch (a.act) {
    case Act::Text: SetWindowText(item, text.c_str()); break;
    case Act::Hex: {
      char hex[16];
      // Unsigned, so 26 shows as "1A" and -1 as "FFFFFFFF".
      std::snprintf(hex, sizeof hex, "%lX", static_cast<unsigned long>(static_cast<DWORD>(value)));
      SetWindowText(item, hex);
      break;
    }
    case Act::Check: SendMessage(item, BM_SETCHECK, a.arg, 0); break;
    case Act::Combo:
      // A search from -1 covers the whole list. A text that is not found yields CB_ERR, also -1,
      // and so clears the selection.
      SendMessage(item, CB_SETCURSEL,
                  a.text ? static_cast<WPARAM>(SendMessage(item, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                           reinterpret_cast<LPARAM>(a.text)))
                         : static_cast<WPARAM>(-1),
                  0);
      break;
    case Act::Show: ShowWindow(item, a.arg); break;
    case Act::SetText: SetWindowText(item, a.text); break;
  }
}

// `v` points at raw bytes: for attribute 30 a WORD length and that many characters, for the others
// a LONG. memcpy reads them without relying on their alignment.
void value(HWND h, WORD attr, const void* v) {
  if (!v) return;
  for (const Row& r : display()) {
    if (r.attr != attr) continue;
    LONG n = 0;
    std::string text;
    if (attr == 30) {
      WORD length;
      std::memcpy(&length, v, 2);
      text.assign(static_cast<const char*>(v) + 2, length);
      // Cut at an embedded zero; without one, find() gives npos and substr() keeps the whole text.
      text = text.substr(0, text.find('\0'));
    } else {
      std::memcpy(&n, v, sizeof n);
    }
    // Several actions can match one value: 9 for a network sets the type's text and then shows
    // four items.
    for (const Action& a : r.actions)
      if (a.value == -1 || a.value == n) perform(h, a, n, text);
  }
}

// ---- Update table ----
struct Condition {
  int item;
  int checked;               // for a check box: 1 on, 0 off; -1: the item is a combo box or a field
  const char* text = nullptr;  // for a combo box: the text it must show
};
// One possible SET, sent when all its conditions hold; a row without conditions does not depend on
// any box. With hex_item 0, `value` is sent as it stands.
struct Update {
  const char* object;
  LONG instance;
  std::vector<Condition> conditions;
  LONG value;
  int hex_item = 0;  // the value is this field's text read as hexadecimal
};

// The rows for one object and instance exclude one another, so at most one of them is sent. A
// row's position is also the offset of its failure message: the 31 rows take RTRMOD_MSG_SET_FAIL +
// 0 to + 30, just the range the window procedure accepts, so another row needs that range widened.
std::vector<Update> updates() {
  std::vector<Update> u = {{"ccIsysSRbridgeNum", 0, {}, 0, RTRMOD_C_BRIDGE}};
  // The reverse of bridged(). With `on` clear the source-routing box is not looked at: the value
  // is 1 either way.
  auto bridged_rows = [&](const char* object, int on, int sr) {
    u.push_back({object, 0, {{on, 0}}, 1});
    u.push_back({object, 0, {{on, 1}, {sr, 0}}, 2});
    u.push_back({object, 0, {{on, 1}, {sr, 1}}, 3});
  };
  bridged_rows("ccIhetGeneric8023", RTRMOD_C_GENERIC8023, RTRMOD_C_GENERIC8023_SR);
  bridged_rows("ccIhetGenericEth", RTRMOD_C_GENERICETH, RTRMOD_C_GENERICETH_SR);
  bridged_rows("ccIhetOS2EE", RTRMOD_C_OS2EE, RTRMOD_C_OS2EE_SR);
  u.push_back({"ccIhet3ComXNS", 0, {{RTRMOD_C_XNS, 0}}, 1});
  u.push_back({"ccIhet3ComXNS", 0, {{RTRMOD_C_XNS, 1}}, 2});
  u.push_back({"ccIhet3ComNBP", 0, {{RTRMOD_C_NBP, 0}}, 1});
  u.push_back({"ccIhet3ComNBP", 0, {{RTRMOD_C_NBP, 1}}, 2});
  bridged_rows("ccIhetVINES", RTRMOD_C_VINES, RTRMOD_C_VINES_SR);
  // The reverse of framed(). If the protocol is on but no framing is selected, none of the five
  // rows holds and the object is not written.
  auto framed_rows = [&](const char* object, int on, int combo, int sr) {
    u.push_back({object, 0, {{on, 0}}, 1});
    u.push_back({object, 0, {{on, 1}, {combo, -1, IEEE8023}, {sr, 0}}, 2});
    u.push_back({object, 0, {{on, 1}, {combo, -1, ETHERNET}, {sr, 0}}, 3});
    u.push_back({object, 0, {{on, 1}, {combo, -1, IEEE8023}, {sr, 1}}, 4});
    u.push_back({object, 0, {{on, 1}, {combo, -1, ETHERNET}, {sr, 1}}, 5});
  };
  framed_rows("ccIhetNetware8023", RTRMOD_C_NETWARE, RTRMOD_C_NETWARE_FRAMING, RTRMOD_C_NETWARE_SR);
  framed_rows("ccIhetTCPIP", RTRMOD_C_TCPIP, RTRMOD_C_TCPIP_FRAMING, RTRMOD_C_TCPIP_SR);
  for (int k = 0; k < 4; ++k) u.push_back({"portSRringNumber", k + 1, {}, 0, RTRMOD_C_RING + k});
  return u;
}

std::string item_text(HWND h, int id) {
  char text[256] = {};
  GetDlgItemText(h, id, text, sizeof text);
  return text;
}

bool holds(HWND h, const Condition& c) {
  if (c.text) {
    HWND combo = GetDlgItem(h, c.item);
    const LRESULT sel = SendMessage(combo, CB_GETCURSEL, 0, 0);
    if (sel < 0) return false;
    char text[64] = {};
    SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(text));
    return std::strcmp(text, c.text) == 0;
  }
  // A check box can report more than 0 and 1, so any nonzero state counts as checked.
  return (IsDlgButtonChecked(h, c.item) != 0) == (c.checked == 1);
}

void enable_buttons(HWND h, bool on) {
  EnableWindow(GetDlgItem(h, RTRMOD_C_OK), on);
  EnableWindow(GetDlgItem(h, RTRMOD_C_CANCEL), on);
}

// Sends a SET for each row that fits the dialog as it stands. Nothing is compared with the values
// read earlier, so untouched options are written again too. The buttons go off first, which keeps
// OK from being pressed again before a reply message turns them back on.
void ok(HWND h) {
  QUERYFNS_HANDLE q = query_of(h);
  if (!q) return;
  enable_buttons(h, false);
  HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
  const std::vector<Update> rows = updates();
  for (size_t i = 0; i < rows.size(); ++i) {
    const Update& u = rows[i];
    bool all = true;
    for (const Condition& c : u.conditions) all = all && holds(h, c);
    if (!all) continue;
    LONG value = u.value;
    if (u.hex_item) {
      const std::string text = item_text(h, u.hex_item);
      // A network whose field is hidden or empty has no ring number to set.
      if (text.empty() || !IsWindowVisible(GetDlgItem(h, u.hex_item))) continue;
      // Digits of either case are read up to the first character that is not hexadecimal: "5a"
      // gives 90.
      value = static_cast<LONG>(std::strtoul(text.c_str(), nullptr, 16));
    }
    LONG inst[1] = {u.instance};
    // The pointer argument carries the number itself, not an address. Instance 0 goes out as a
    // count of 0 and a null list, as in start(). If the call fails, its box appears at once and
    // the loop goes on with the next row.
    if (!SET(q, h, const_cast<char*>(u.object), 0, reinterpret_cast<void*>(static_cast<intptr_t>(value)), u.instance ? 1 : 0,
             u.instance ? inst : nullptr, RTRMOD_MSG_SET_OK, static_cast<WORD>(RTRMOD_MSG_SET_FAIL + i), nullptr)) {
      char text[160];
      std::snprintf(text, sizeof text, "Set failed for OID '%s'. [Result: %d]", u.object, GETCOMMRESULT(q));
      MessageBox(h, text, "Set( ) Failure", MB_OK);
    }
  }
  SetCursor(old);
}

// Status 1 to 5 picks the string of the same number, as RTRMOD_TEXT_SET_ERROR is 0. Another status
// shows no box, but the buttons come back all the same.
void set_failed(HWND h, LPARAM status) {
  if (status >= 1 && status <= 5) WOOPSBOX(g_instance, static_cast<WORD>(RTRMOD_TEXT_SET_ERROR + status), h);
  enable_buttons(h, true);
}

void error(HWND h, LPARAM status) {
  WOOPSBOX(g_instance, status == -1 ? RTRMOD_ERR_ENDOFMIB : status == 0 ? RTRMOD_ERR_NORESPONSE : RTRMOD_ERR_NET, h);
}

void command(HWND h, WORD id) {
  switch (id) {
    case RTRMOD_C_OK: ok(h); return;
    // The default handling of WM_CLOSE destroys the window, so the releases in WM_DESTROY run on
    // Cancel too.
    case RTRMOD_C_CANCEL: SendMessage(h, WM_CLOSE, 0, 0); return;
    case RTRMOD_C_HELP: HELP(h, -1, RTRMOD_HELP_NAME); return;
    case RTRMOD_C_SYSTEM_GROUP:
      // Created with parent 0, the group window stays open when this one closes.
      if (HWND g = SNMP_GRP_CREATE(g_instance, 0, GetWindowWord(h, RTRMOD_WW_OVID), 20, 20)) ShowWindow(g, SW_SHOW);
      return;
    default: return;
  }
}

// The request object for the strip's device; false (after the box) when none can be made.
bool make_query(HWND h, WORD ovid) {
  ST_SNMPIF_ADDRS addrs{};
  // The addresses come from the title strip, which therefore has to exist before this function is
  // called.
  TITLEETHERIPGET(GetDlgItem(h, RTRMOD_C_TITLE), reinterpret_cast<BYTE*>(&addrs));
  char community[COMMUNITY_BYTES] = {};
  GET_CMTY_NAME(ovid, community);
  // Ends the string even if the name filled the buffer.
  community[COMMUNITY_BYTES - 1] = 0;
  if (!community[0]) std::strcpy(community, "public");
  QUERYFNS_HANDLE q = NEWQUERYOBJSTRUCT(g_instance, community, &addrs);
  // Stored before the test: on failure the window holds null, and the WM_DESTROY that follows has
  // nothing to delete.
  SetWindowPtr(h, RTRMOD_WW_QUERY, reinterpret_cast<LRESULT>(q));
  if (q) return true;
  WOOPSBOX(g_instance, RTRMOD_ERR_COMM, h);
  return false;
}

void start(HWND h) {
  QUERYFNS_HANDLE q = query_of(h);
  int16_t loaded = 0;
  if (!NEWREQUEST(q, h, REQUEST, &loaded, const_cast<char*>("RTRMOD_STATS"), -1, RTRMOD_MSG_DONE, RTRMOD_MSG_VALUE,
                  RTRMOD_MSG_TICK, RTRMOD_MSG_ERROR))
    return;
  if (!loaded)
    for (const Row& r : display()) {
      LONG inst[1] = {r.instance};
      if (!ADDATTRIBUTE(q, REQUEST, r.attr, const_cast<char*>(r.object), 1, 0, r.instance ? 1 : 0, r.instance ? inst : nullptr, 0,
                        0)) {
        // One rejected attribute drops the whole request. The window stays open unfilled, and its
        // request object lives on until WM_DESTROY.
        DELETEREQUEST(q, REQUEST);
        char text[160];
        std::snprintf(text, sizeof text, "Invalid Attribute Name '%s', or Id '%d'.", r.object, r.attr);
        MessageBox(h, text, "AddAttribute Error", MB_OK);
        return;
      }
    }
  STARTREQUEST(q, REQUEST, loaded ? nullptr : const_cast<char*>("RTRMOD_STATS"), 0);
}

}  // namespace

void destroy_windows() { windows().destroy_all(); }

}  // namespace rtrmod

using namespace rtrmod;

extern "C" {

// The order matters: the combo boxes need their entries before a reply selects one, make_query()
// reads the strip, and start() needs the request object. A failure after the form exists destroys
// it, and WM_DESTROY releases what was stored so far.
WIN_EXPORT HWND RTRMODSTATUSCREATE(HINSTANCE inst, HWND parent, WORD ovid) {
  HFONT font = 0;
  HWND h = CREATERESFORM(MAKEINTRESOURCE(RTRMOD_TEMPLATE), RTRMOD_CLASS, g_instance, parent, inst, nullptr, &font);
  if (!h) return 0;
  SetWindowWord(h, RTRMOD_WW_FONT, font);
  for (int combo : {RTRMOD_C_TCPIP_FRAMING, RTRMOD_C_NETWARE_FRAMING})
    for (const char* text : {IEEE8023, ETHERNET}) SendDlgItemMessage(h, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  HWND strip = TITLECREATE(g_instance, h, RTRMOD_C_TITLE, ovid, 4, 10, 0, nullptr, 0, nullptr, CAPTBAR_KIND_DEVICE);
  if (!strip) {
    DestroyWindow(h);
    return 0;
  }
  ShowWindow(strip, SW_SHOW);
  if (!make_query(h, ovid)) {
    DestroyWindow(h);
    return 0;
  }
  SetWindowWord(h, RTRMOD_WW_REQUEST, REQUEST);
  SetWindowWord(h, RTRMOD_WW_OVID, ovid);
  start(h);
  return h;
}

WIN_EXPORT LRESULT RTRMODSTATUSWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // There is one message number per update row; which row failed is not used, as the status alone
  // picks the text.
  if (msg >= RTRMOD_MSG_SET_FAIL && msg <= RTRMOD_MSG_SET_FAIL + 30) {
    set_failed(h, lp);
    return 0;
  }
  switch (msg) {
    case WM_CREATE: windows().add(h); break;
    case RTRMOD_MSG_VALUE: value(h, static_cast<WORD>(wp), reinterpret_cast<const void*>(lp)); return 0;
    case RTRMOD_MSG_ERROR: error(h, lp); return 0;
    case RTRMOD_MSG_SET_OK: enable_buttons(h, true); return 0;
    case RTRMOD_MSG_SET_NOTICE: return 0;  // the failure message that follows tells the user
    case RTRMOD_MSG_DONE: case RTRMOD_MSG_TICK: return 0;
    case WM_COMMAND: command(h, static_cast<WORD>(wp)); return 0;
    case WM_ACTIVATE:
      // Remembers the focused child for WM_SETFOCUS, which gives the focus back if that child
      // still exists.
      if (wp == WA_INACTIVE) SetWindowWord(h, RTRMOD_WW_FOCUS, GetFocus());
      break;
    case WM_SETFOCUS:
      if (HWND f = GetWindowWord(h, RTRMOD_WW_FOCUS); f && IsWindow(f)) {
        SetFocus(f);
        return 0;
      }
      break;
    case WM_DESTROY:
      // The pointer is cleared after the delete, so query_of() gives null to anything handled
      // later.
      if (QUERYFNS_HANDLE q = query_of(h)) DELETEQUERYOBJ(q);
      SetWindowPtr(h, RTRMOD_WW_QUERY, 0);
      if (HFONT font = GetWindowWord(h, RTRMOD_WW_FONT)) DeleteObject(font);
      HELP_END(h, RTRMOD_HELP_NAME);
      windows().remove(h);
      break;
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

}  // extern "C"
