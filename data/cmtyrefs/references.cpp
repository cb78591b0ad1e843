// CMTYREFS' reference calls: the queue of pending references served one walk at a time, the chassis
// shared by every window of one device and community, the look-up of a component's community, and
// the library's start and end.
#include <cstdio>
#include <cstring>

#include "handylib.h"
#include "vcnstate.h"

CVCN gCVcn;

namespace vcn {

VcnState& state() { return *gCVcn.m_state; }

void trace(const char* text, int line, const char* source) { DEBUGBOX(text, "CMTYREFS", static_cast<int16_t>(line), source); }

void tell(HWND window, WORD message, WPARAM wparam) {
  if (!IsWindow(window)) {
    char text[64];
    std::snprintf(text, sizeof text, "Invalid Window::: wParam = %u, lParam = %lu", static_cast<unsigned>(wparam), 0ul);
    trace(text, __LINE__, "vcnwnd");
    return;
  }
  SendMessage(window, message, wparam, 0);
}

void remove_chassis(CVcnChassis* c) {
  VcnState& s = state();
  if (!c) return;
  if (s.replaced == c) s.replaced = nullptr;
  s.windows.remove_if([c](const VcnWindowEntry& w) { return w.chassis == c; });
  s.chassis.remove_if([c](const std::unique_ptr<CVcnChassis>& p) { return p.get() == c; });
}

void serve_queue() {
  VcnState& s = state();
  if (s.busy) {
    trace("In Community Name Request", __LINE__, "vcnmain");
    return;
  }
  if (s.pending.empty() || !IsWindow(s.wnd)) return;
  s.busy = true;
  const VcnNewEntry& e = s.pending.front();
  CVcnChassis* found = nullptr;
  for (auto& c : s.chassis)
    if (c->ip == e.ip && std::strcmp(c->community, e.community) == 0 && c.get() != s.walking) found = c.get();
  if (e.caller == s.wnd) {
    trace("Attempting to Update VCN CVcnChassis", __LINE__, "vcnmain");
    trace("Found use of gVcnWnd Window!!!", __LINE__, "vcnmain");
    s.replaced = found;
    found = nullptr;
  }
  CVcnChassis* chassis = found;
  if (found) {
    ++found->refs;
  } else {
    auto made = std::make_unique<CVcnChassis>();
    made->ip = e.ip;
    std::memcpy(made->community, e.community, sizeof made->community);
    made->refs = 1;
    chassis = made.get();
    s.chassis.push_back(std::move(made));
  }
  s.windows.push_back(VcnWindowEntry{e.caller, e.complete, e.error, chassis});
  if (found) {
    SendMessage(s.wnd, WM_VCN_REFERENCE_COMPLETE, 0, reinterpret_cast<LPARAM>(&e));
    return;
  }
  s.walking = chassis;
  SendMessage(s.wnd, CMTYREFS_MSG_STARTWALK, static_cast<WPARAM>(s.chassis.size() - 1), 0);
}

void finish_entry() {
  VcnState& s = state();
  s.busy = false;
  s.awaiting = Awaiting::Nothing;
  // A chassis every window let go of while it was walked goes now.
  if (s.walking && s.walking->refs <= 0) remove_chassis(s.walking);
  s.walking = nullptr;
  s.replaced = nullptr;
  if (!s.pending.empty()) s.pending.pop_front();
  if (IsWindow(s.wnd)) PostMessage(s.wnd, WM_VCN_SERVE_NEXT, 0, 0);
}

}  // namespace vcn

using namespace vcn;

namespace {

// A chassis is handed out once its walk is over.
bool complete(const CVcnChassis* c) {
  VcnState& s = state();
  return c && c != s.walking;
}

VcnWindowEntry* entry_of(HWND window) {
  for (auto& w : state().windows)
    if (w.window == window) return &w;
  return nullptr;
}

}  // namespace

// ---- CVCN ------------------------------------------------------------------------------------------

CVCN::CVCN() : m_state(new VcnState) {}

CVCN::~CVCN() {
  delete m_state;
  m_state = nullptr;
}

int16_t CVCN::VCNNEWREFERENCE(HWND caller, DWORD ip, LPSTR community, WORD complete_msg, WORD error_msg) {
  VcnState& s = *m_state;
  if (!IsWindow(s.wnd) && !hidden_window(ip, community && *community ? community : SNMPIF_DEFAULT_COMMUNITY))
    return VCN_ERR_WINDOW;
  // Communities longer than 31 characters are refused: the request objects and SNMPIF would refuse
  // them on every request.
  if (!IsWindow(caller) || !community || std::strlen(community) > static_cast<size_t>(VCN_COMMUNITY_MAX) ||
      complete_msg <= WM_USER || error_msg <= WM_USER)
    return VCN_ERR_INPUT;
  VcnNewEntry e{};
  // An empty community means the default one, in CMTYREFS' own copy (the caller's text stays).
  std::strcpy(e.community, *community ? community : SNMPIF_DEFAULT_COMMUNITY);
  e.ip = ip;
  e.caller = caller;
  e.complete = complete_msg;
  e.error = error_msg;
  s.pending.push_back(e);
  serve_queue();
  return IsWindow(s.wnd) ? VCN_OK : VCN_ERR_WINDOW;
}

int16_t CVCN::VCNDUMMYREFERENCE(HWND caller, DWORD ip, LPSTR community, WORD complete_msg) {
  return VCNNEWREFERENCE(caller, ip, community, complete_msg, CMTYREFS_MSG_DUMMYERROR);
}

int16_t CVCN::VCNNEWWNDREFERENCE(HWND window, HWND existing) {
  int16_t result = VCN_OK;
  const VcnWindowEntry* e = nullptr;
  if (!IsWindow(window) || !IsWindow(existing)) result = VCN_ERR_WINDOW;
  else if (!(e = entry_of(existing))) result = VCN_ERR_NO_WINDOW;
  else if (!e->chassis) result = VCN_ERR_NO_CHASSIS;
  if (result != VCN_OK) {
    char text[64];
    std::snprintf(text, sizeof text, "VcnNewWndReference ERROR = (%d)", result);
    trace(text, __LINE__, "cmtyrefs");
    return result;
  }
  const VcnWindowEntry copy{window, e->complete, e->error, e->chassis};
  m_state->windows.push_back(copy);
  ++copy.chassis->refs;
  return VCN_OK;
}

int16_t CVCN::VCNGETCMTYNAME(HWND caller, WORD code, LPSTR out) {
  if (!IsWindow(caller)) return VCN_ERR_WINDOW;
  if (code < VCN_CODE_FIRST || code > VCN_CODE_LAST) return VCN_ERR_COMPONENT_RANGE;
  if (!out) return VCN_ERR_NULL;
  out[0] = 0;
  const VcnWindowEntry* e = entry_of(caller);
  if (!e) return VCN_ERR_NO_WINDOW;
  // A chassis whose walk is still running has nothing to hand out yet.
  if (!complete(e->chassis)) return VCN_ERR_NO_CHASSIS;
  for (const VcnComponent& c : e->chassis->m_VcnList) {
    if (c.code != code) continue;
    std::strcpy(out, c.community);
    return VCN_OK;
  }
  return VCN_ERR_NO_COMPONENT;
}

int16_t CVCN::VCNDELETEREFERENCE(HWND caller) {
  if (!IsWindow(caller)) return VCN_ERR_WINDOW;
  VcnState& s = *m_state;
  auto it = s.windows.begin();
  while (it != s.windows.end() && it->window != caller) ++it;
  if (it == s.windows.end()) return VCN_ERR_NO_WINDOW;
  CVcnChassis* c = it->chassis;
  s.windows.erase(it);
  if (!c) return VCN_ERR_NO_CHASSIS;
  // A chassis being walked is dropped when its walk ends.
  if (--c->refs <= 0 && c != s.walking) remove_chassis(c);
  return VCN_OK;
}

int16_t CVCN::VCNUPDATEREFERENCE(HWND caller) {
  VcnState& s = *m_state;
  if (!IsWindow(caller)) return VCN_ERR_WINDOW;
  const VcnWindowEntry* e = entry_of(caller);
  if (!e) return VCN_ERR_NO_WINDOW;
  if (!complete(e->chassis)) return VCN_ERR_NO_CHASSIS;
  if (!IsWindow(s.wnd) && !hidden_window(e->chassis->ip, e->chassis->community)) return VCN_ERR_WINDOW;
  VcnNewEntry update{};
  std::memcpy(update.community, e->chassis->community, sizeof update.community);
  update.ip = e->chassis->ip;
  update.caller = s.wnd;
  update.complete = WM_VCN_UPDATE_REFERENCE;
  update.error = e->error;
  s.pending.push_back(update);
  serve_queue();
  return VCN_OK;
}

int16_t CVCN::VCNTRANSLATEERROR(int16_t code, LPSTR buffer, int16_t length) {
  if (!buffer || length <= 0) return VCN_ERR_NULL;
  const bool known = code >= VCN_ERR_OVERFLOW && code <= VCN_ERR_WALK;
  LoadString(m_state->instance, static_cast<UINT>(known ? code : VCN_ERR_CODE_RANGE), buffer, length);
  return known ? VCN_OK : VCN_ERR_CODE_RANGE;
}

// ---- The plain functions ---------------------------------------------------------------------------

extern "C" {

int16_t VCNNEWREFERENCE(HWND caller, DWORD ip, LPSTR community, WORD complete_msg, WORD error_msg) {
  return gCVcn.VCNNEWREFERENCE(caller, ip, community, complete_msg, error_msg);
}
int16_t VCNDUMMYREFERENCE(HWND caller, DWORD ip, LPSTR community, WORD complete_msg) {
  return gCVcn.VCNDUMMYREFERENCE(caller, ip, community, complete_msg);
}
int16_t VCNNEWWNDREFERENCE(HWND window, HWND existing) { return gCVcn.VCNNEWWNDREFERENCE(window, existing); }
int16_t VCNGETCMTYNAME(HWND caller, WORD code, LPSTR out) { return gCVcn.VCNGETCMTYNAME(caller, code, out); }
int16_t VCNDELETEREFERENCE(HWND caller) { return gCVcn.VCNDELETEREFERENCE(caller); }
int16_t VCNUPDATEREFERENCE(HWND caller) { return gCVcn.VCNUPDATEREFERENCE(caller); }
int16_t VCNTRANSLATEERROR(int16_t code, LPSTR buffer, int16_t length) {
  return gCVcn.VCNTRANSLATEERROR(code, buffer, length);
}

int LibMain(HINSTANCE instance, WORD, WORD heap_size, LPSTR) {
  if (heap_size == 0) {
    trace(" LibMain if (wHeapSize == 0) FAILED!!!!!", __LINE__, "cmtyrefs");
    return 0;
  }
  state() = VcnState{};
  state().instance = instance;
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS;
  wc.lpfnWndProc = hidden_proc;
  wc.cbWndExtra = 8;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = "VcnHidden";
  if (!RegisterClass(&wc)) {
    trace("LibMain gCVcn.vcnHiddenInit () Register FAILED!!!!!", __LINE__, "cmtyrefs");
    return 0;
  }
  return 1;
}

int WEP(int) {
  VcnState& s = state();
  if (IsWindow(s.wnd)) DestroyWindow(s.wnd);
  s.pending.clear();
  s.windows.clear();
  s.chassis.clear();
  UnregisterClass("VcnHidden", s.instance);
  return 1;
}

}  // extern "C"
