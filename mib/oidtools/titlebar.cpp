// The agent bar ("MibTitleWindowClass"): the agent's address with a remembered history, a traffic
// light that says whether the agent answers sysDescr on the shared poll timer, and the community.
#include <cstring>
#include <string>
#include <vector>

#include "handylib.h"
#include "snmpif.h"
#include "text.h"

using oidtools::copy_bounded;

namespace {

// Runs the agent bar: a window with a combo box for the address, a status light and text, and an
// edit for the community. MIBTITLECREATE makes the window and hooks it to the poll timer; the
// window's BarState carries what the handlers share. A new address or community ends in
// change_target, which raises the request id and polls at once. After that the timer repeats the
// poll, and reply turns answers and failures into the status shown and the messages to the parent.
// Replies with an older request id are dropped, so the id has to change before a new target is
// polled.
constexpr int BAR_CX = 380, BAR_CY = 26;
constexpr int MAX_HISTORY = 10;
constexpr int MAX_COMMUNITY = 31;  // what the request interface carries

constexpr char INI_FILE[] = "OidBrows.ini";
constexpr char HISTORY_SECTION[] = "MibToolIPList";
constexpr char DEFAULT_IP[] = "1.1.1.1";
constexpr char DEFAULT_COMMUNITY[] = "public";
// The numbers index the texts in show_status and, less one, the lights.
enum Status { NO_CONTACT = 1, CALLING = 2, CONTACT = 3 };

// sysDescr.0 as zero-ended text of up to 80 characters (short-form inline template).
const int16_t POLL_TEMPLATE[] = {6, 1, 3, 6, 1, 2, 1, 1, 3, 1, 1, 0, 15, 80};

// One per bar window: WM_CREATE makes it, WM_DESTROY deletes it, and state_of gives null outside
// that span.
struct BarState {
  int status = NO_CONTACT;
  WORD request = 100;
  // retried marks that the one extra poll after a failure has been used; only a new community
  // gives it back. While trying_default is set, polls go out with the default community.
  bool history_loaded = false, history_changed = false, retried = false, trying_default = false;
  // outstanding keeps the timer from sending a second request before the first is settled; polling
  // holds the timer back until poll has run once for a target.
  bool outstanding = false, polling = false;
  bool has_target = false;  // an address was given or chosen; before, the placeholder is never polled
  char ip[16] = {};
  char community[64] = {};
  HWND combo = 0, status_text = 0, community_edit = 0, combo_edit = 0;
  WNDPROC combo_edit_proc = nullptr, community_proc = nullptr;
  bool edit_changed = false;
  HBITMAP lights[3]{};
};

BarState* state_of(HWND hwnd) { return reinterpret_cast<BarState*>(GetWindowPtr(hwnd, 0)); }
void show_status(HWND hwnd, BarState* s, int status) {
  s->status = status;
  static const char* const texts[] = {"", "Contact?", "Calling...", "Contact"};
  SetWindowText(s->status_text, texts[status]);
  RECT light{124, 5, 140, 21};
  InvalidateRect(hwnd, &light, FALSE);
}

void poll(HWND hwnd, BarState* s) {
  DWORD host = 0;
  if (!s->has_target || !ATOIP(s->ip, &host)) return;
  ST_SNMPIF_ADDRS addrs{};
  // The top byte goes first: a host of 0x0A000005 fills in 10, 0, 0, 5.
  for (int i = 0; i < 4; ++i) addrs.ip[i] = static_cast<BYTE>(host >> (24 - 8 * i));
  const char* community = s->trying_default ? DEFAULT_COMMUNITY : s->community;
  // Set even if the request is refused, so that the timer tries again. outstanding is set only
  // once a request is accepted, or the timer would wait for a reply that never comes.
  s->polling = true;
  if (SNMPIF_GET(s->request, win_module_instance, hwnd, 1, &addrs, community, POLL_TEMPLATE, nullptr, 0) == 0)
    s->outstanding = true;
}

// A new target (address or community): new request id, yellow light, poll at once.
void change_target(HWND hwnd, BarState* s, bool community_changed) {
  // reply is reached just for the current id, so raising it here shuts out late answers from the
  // old target.
  ++s->request;
  s->outstanding = false;
  if (community_changed) s->retried = false;
  s->trying_default = false;
  if (!s->has_target) return;
  show_status(hwnd, s, CALLING);
  UpdateWindow(hwnd);
  poll(hwnd, s);
}

bool in_list(BarState* s, const char* ip) {
  return SendMessage(s->combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(ip)) >= 0;
}

void add_to_list(BarState* s, const char* ip) {
  if (in_list(s, ip)) return;
  SendMessage(s->combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ip));
  if (SendMessage(s->combo, CB_GETCOUNT, 0, 0) > MAX_HISTORY) SendMessage(s->combo, CB_DELETESTRING, 0, 0);
}

// The text is set as well, so an address missing from the list still shows. CB_SETCURSEL sends no
// CBN_SELCHANGE, so the selection starts no second change of target.
void select_ip(BarState* s, const char* ip) {
  const LRESULT at = SendMessage(s->combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(ip));
  if (at >= 0) SendMessage(s->combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  SetWindowText(s->combo_edit ? s->combo_edit : s->combo, ip);
}

// The combo's edit was confirmed (Enter or losing the focus after a change).
void confirm_ip(HWND hwnd, BarState* s) {
  s->edit_changed = false;
  char text[32] = {};
  GetWindowText(s->combo_edit ? s->combo_edit : s->combo, text, sizeof text);
  if (!ISIP(text)) {
    SetWindowText(s->combo_edit ? s->combo_edit : s->combo, s->ip);
    return;
  }
  if (s->has_target && std::strcmp(text, s->ip) == 0) return;
  s->has_target = true;
  add_to_list(s, text);
  copy_bounded(s->ip, sizeof s->ip, text);
  s->history_changed = true;
  // The parent gets a pointer into the state and has to copy the text if it wants to keep it.
  SendMessage(GetParent(hwnd), MIBTITLE_NEW_IP, 0, reinterpret_cast<LPARAM>(s->ip));
  change_target(hwnd, s, false);
}

bool community_fits(HWND owner, const char* text) {
  if (std::strlen(text) <= static_cast<size_t>(MAX_COMMUNITY)) return true;
  MessageBox(owner, "The community name is longer than 31 characters.", "Agent Community", MB_OK | MB_ICONEXCLAMATION);
  return false;
}

void confirm_community(HWND hwnd, BarState* s) {
  char text[64] = {};
  GetWindowText(s->community_edit, text, sizeof text);
  // Losing the focus after Enter comes through here again and ends at this test, so the parent is
  // told once.
  if (std::strcmp(text, s->community) == 0) return;
  if (!community_fits(hwnd, text)) {
    SetWindowText(s->community_edit, s->community);
    return;
  }
  std::strcpy(s->community, text);
  SendMessage(GetParent(hwnd), MIBTITLE_NEW_COMMUNITY, 0, reinterpret_cast<LPARAM>(s->community));
  change_target(hwnd, s, true);
}

void load_history(BarState* s) {
  s->history_loaded = true;
  std::vector<char> keys(2048);
  const int n = GetPrivateProfileString(HISTORY_SECTION, nullptr, "", keys.data(), static_cast<int>(keys.size()), INI_FILE);
  std::vector<std::string> ips;
  for (const char* k = keys.data(); k < keys.data() + n && *k; k += std::strlen(k) + 1) ips.emplace_back(k);
  if (ips.empty()) ips.emplace_back(DEFAULT_IP);
  int added = 0;
  for (const std::string& ip : ips) {
    // Leaves a place for the current address, which the bar listed when it was created: nine and
    // one make ten.
    if (added >= MAX_HISTORY - 1) break;
    if (!ISIP(ip.c_str()) || ip == s->ip || in_list(s, ip.c_str())) continue;
    SendMessage(s->combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ip.c_str()));
    ++added;
  }
}

void save_history(BarState* s) {
  // A null key deletes the whole section, so addresses no longer listed do not stay behind as
  // keys.
  WritePrivateProfileString(HISTORY_SECTION, nullptr, nullptr, INI_FILE);
  const int n = static_cast<int>(SendMessage(s->combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < n && i < MAX_HISTORY; ++i) {
    char ip[32] = {};
    SendMessage(s->combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(ip));
    if (ISIP(ip)) WritePrivateProfileString(HISTORY_SECTION, ip, "", INI_FILE);
  }
}

void reply(HWND hwnd, BarState* s, UINT msg, LPARAM lp) {
  s->outstanding = false;
  if (msg == SNMPIF_MSG_RECEIVEPKT) {
    if (s->trying_default) {
      // The default community answered: the bar now shows, and the browser now uses, that one.
      s->trying_default = false;
      std::strcpy(s->community, DEFAULT_COMMUNITY);
      SetWindowText(s->community_edit, s->community);
      SendMessage(GetParent(hwnd), MIBTITLE_NEW_COMMUNITY, 0, reinterpret_cast<LPARAM>(s->community));
    }
    const bool was = s->status == CONTACT;
    show_status(hwnd, s, CONTACT);
    if (!was) SendMessage(GetParent(hwnd), MIBTITLE_AGENT, 1, lp);
    return;
  }
  if (!s->retried) {
    s->retried = true;
    // If the community is the default already, the retry just repeats the same request.
    s->trying_default = std::strcmp(s->community, DEFAULT_COMMUNITY) != 0;
    // With a new id, a late answer to the first request is not taken for one to the default
    // community.
    ++s->request;
    poll(hwnd, s);
    return;
  }
  s->trying_default = false;
  const bool was = s->status == NO_CONTACT;
  show_status(hwnd, s, NO_CONTACT);
  if (!was) SendMessage(GetParent(hwnd), MIBTITLE_AGENT, 0, reinterpret_cast<LPARAM>(""));
}

// The pointers need to last only through CreateWindow, during which WM_CREATE copies the texts.
struct CreateParams {
  const char* ip;
  const char* community;
};

}  // namespace

extern "C" {

LRESULT IPADDRESSWINDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The edit sits in the combo and the combo in the bar, hence two steps up.
  const HWND bar = GetParent(GetParent(hwnd));
  BarState* s = state_of(bar);
  if (!s) return DefWindowProc(hwnd, msg, wp, lp);
  if (msg == WM_CHAR && wp == VK_RETURN) {
    confirm_ip(bar, s);
    return 0;
  }
  return CallWindowProc(s->combo_edit_proc, hwnd, msg, wp, lp);
}

LRESULT COMMUNEWINDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  const HWND bar = GetParent(hwnd);
  BarState* s = state_of(bar);
  if (!s) return DefWindowProc(hwnd, msg, wp, lp);
  if (msg == WM_CHAR && wp == VK_RETURN) {
    confirm_community(bar, s);
    return 0;
  }
  if (msg == WM_KILLFOCUS) {
    const LRESULT r = CallWindowProc(s->community_proc, hwnd, msg, wp, lp);
    confirm_community(bar, s);
    return r;
  }
  return CallWindowProc(s->community_proc, hwnd, msg, wp, lp);
}

LRESULT MIBTITLEWINDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  BarState* s = state_of(hwnd);
  switch (msg) {
    case WM_CREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lp);
      const auto* p = static_cast<const CreateParams*>(cs->lpCreateParams);
      s = new BarState;
      SetWindowPtr(hwnd, 0, reinterpret_cast<LRESULT>(s));
      // The state starts zeroed and one byte less than the field is copied, so the text stays
      // zero-ended even when cut.
      std::strncpy(s->ip, p && p->ip && *p->ip ? p->ip : DEFAULT_IP, sizeof s->ip - 1);
      s->has_target = p && p->ip && *p->ip;
      std::strncpy(s->community, p && p->community && *p->community ? p->community : DEFAULT_COMMUNITY,
                   sizeof s->community - 1);
      static const char* const lights[] = {"RedLight", "YellowLight", "GreenLight"};
      for (int i = 0; i < 3; ++i) s->lights[i] = LoadBitmap(win_module_instance, lights[i]);
      s->combo = CreateWindow("combobox", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | WS_VSCROLL, 0, 1,
                              120, 160, hwnd, static_cast<HMENU>(MIBTITLE_COMBO), cs->hInstance, nullptr);
      if (!s->combo) return -1;
      s->status_text = CreateWindow("static", "", WS_CHILD | WS_VISIBLE, 144, 5, 90, 16, hwnd,
                                    static_cast<HMENU>(MIBTITLE_STATUS), cs->hInstance, nullptr);
      s->community_edit = CreateWindow("edit", s->community, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                                       240, 1, 138, 24, hwnd, static_cast<HMENU>(MIBTITLE_COMMUNITY),
                                       cs->hInstance, nullptr);
      if (!s->status_text || !s->community_edit) return -1;
      SendMessage(s->combo, CB_LIMITTEXT, 15, 0);
      SendMessage(s->community_edit, EM_LIMITTEXT, 63, 0);
      s->community_proc = SubclassWindow(s->community_edit, COMMUNEWINDPROC);
      // Where the combo has no such child, combo_edit stays null and the text calls use the combo
      // itself.
      if ((s->combo_edit = GetDlgItem(s->combo, COMBO_EDIT_ID)))
        s->combo_edit_proc = SubclassWindow(s->combo_edit, IPADDRESSWINDPROC);
      // Listed first, because select_ip selects only what it finds in the list.
      add_to_list(s, s->ip);
      select_ip(s, s->ip);
      show_status(hwnd, s, NO_CONTACT);
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      if (s && s->lights[s->status - 1]) {
        HDC mem = CreateCompatibleDC(hdc);
        HGDIOBJ old = SelectObject(mem, s->lights[s->status - 1]);
        BitBlt(hdc, 124, 5, 16, 16, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_TIMER:
      if (s && s->polling && !s->outstanding) poll(hwnd, s);
      return 0;
    case WM_COMMAND:
      if (!s || wp != MIBTITLE_COMBO) break;
      switch (static_cast<int16_t>(HIWORD(lp))) {
        case CBN_SELCHANGE: {
          // At this point the edit does not show the new choice yet, so the text comes from the
          // list.
          const LRESULT at = SendMessage(s->combo, CB_GETCURSEL, 0, 0);
          char ip[32] = {};
          if (at < 0 || SendMessage(s->combo, CB_GETLBTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(ip)) <= 0 ||
              !ISIP(ip))
            break;
          s->edit_changed = false;
          s->has_target = true;
          copy_bounded(s->ip, sizeof s->ip, ip);
          SendMessage(GetParent(hwnd), MIBTITLE_NEW_IP, 0, reinterpret_cast<LPARAM>(s->ip));
          change_target(hwnd, s, false);
          break;
        }
        case CBN_EDITCHANGE: s->edit_changed = true; break;
        case CBN_KILLFOCUS:
          if (s->edit_changed) confirm_ip(hwnd, s);
          break;
        case CBN_DROPDOWN:
          if (!s->history_loaded) load_history(s);
          break;
        default: break;
      }
      return 0;
    case WM_MOVE:
    case WM_SIZE:
      // The dropped list is a window of its own and would not move along with the bar.
      if (s) SendMessage(s->combo, CB_SHOWDROPDOWN, FALSE, 0);
      break;
    case SNMPIF_MSG_RECEIVEPKT:
    case SNMPIF_MSG_FAILURE:
    case SNMPIF_MSG_NORESPONSE:
      if (s && wp == s->request) reply(hwnd, s, msg, lp);
      return 0;
    case WM_DESTROY:
      if (s) {
        // The timer and the request interface let go of the window before its state is deleted.
        // save_history can still read the combo, since child windows are destroyed after their
        // parent's WM_DESTROY.
        POLLTIMER_DESTROY(hwnd);
        SNMPIF_DESTROY_WINDOW(hwnd);
        if (s->history_changed) save_history(s);
        for (HBITMAP b : s->lights)
          if (b) DeleteObject(b);
        // The children's last messages find null here and go to DefWindowProc instead of reaching
        // the deleted state.
        SetWindowPtr(hwnd, 0, 0);
        delete s;
      }
      return 0;
    default: break;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

HWND MIBTITLECREATE(HWND parent, int id, int x, int y, LPCSTR ip, LPCSTR community) {
  if (community && !community_fits(parent, community)) community = nullptr;
  CreateParams p{ip, community};
  HWND hwnd = CreateWindow(OIDTOOLS_TITLE_CLASS, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, x, y, BAR_CX, BAR_CY,
                           parent, static_cast<HMENU>(id),
                           parent ? GetWindowWord(parent, GWW_HINSTANCE) : 0, &p);
  if (!hwnd) return 0;
  if (POLLTIMER_CREATE(hwnd) != 0) {
    DestroyWindow(hwnd);
    return 0;
  }
  if (ip && *ip) {
    BarState* s = state_of(hwnd);
    show_status(hwnd, s, CALLING);
    poll(hwnd, s);
  }
  return hwnd;
}

BOOL MIBTITLEIPGET(HWND bar, LPSTR out) {
  BarState* s = state_of(bar);
  if (!s || !out) return FALSE;
  std::strcpy(out, s->ip);
  return TRUE;
}

// Unlike a typed address, this one is not reported to the parent.
BOOL MIBTITLEIPSET(HWND bar, LPCSTR ip) {
  BarState* s = state_of(bar);
  if (!s || !ip || !ISIP(ip)) return FALSE;
  std::strncpy(s->ip, ip, sizeof s->ip - 1);
  s->has_target = true;
  add_to_list(s, s->ip);
  select_ip(s, s->ip);
  change_target(bar, s, false);
  return TRUE;
}

// Gives what the edit shows, confirmed or not; out needs 64 bytes.
BOOL MIBTITLECOMMUNEGET(HWND bar, LPSTR out) {
  BarState* s = state_of(bar);
  if (!s || !out) return FALSE;
  GetWindowText(s->community_edit, out, 64);
  return TRUE;
}

BOOL MIBTITLECOMMUNESET(HWND bar, LPCSTR community) {
  BarState* s = state_of(bar);
  if (!s || !community || !community_fits(GetParent(bar), community)) return FALSE;
  std::strncpy(s->community, community, sizeof s->community - 1);
  s->community[sizeof s->community - 1] = 0;
  SetWindowText(s->community_edit, s->community);
  change_target(bar, s, true);
  return TRUE;
}

}  // extern "C"
