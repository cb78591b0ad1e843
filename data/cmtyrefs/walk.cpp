// The hidden window "VCN Hidden Window" and the chassis MIB walk it runs through its QUERYFNS request
// object: the component table row by row, each component's community (super-user, else read-write,
// else read-only), and for repeaters and unknown components the slot table and the slot's backplane
// connection, which give the component's VCN code.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "handylib.h"
#include "vcnstate.h"

namespace vcn {

namespace {

// Request ids on the walk's object, and the attribute ids their values come back with.
constexpr int16_t REQ_COMPONENTS = 1, REQ_BACKPLANE = 2, REQ_RW = 4, REQ_RO = 5, REQ_SU = 6, REQ_SLOTS = 7;
constexpr WORD ATTR_SLOT_COMP = 1, ATTR_SLOT = 2, ATTR_COMP = 3, ATTR_TYPE = 4, ATTR_HXL = 5, ATTR_RW = 6,
               ATTR_RO = 7, ATTR_SU = 8;
constexpr WORD TYPE_UNKNOWN = 1, TYPE_REPEATER = 2;

struct ComponentType {
  const char* name;
  WORD code;
};
// chCompType 1..15 and the VCN code each gives (1 and 2 walk the slot table after this code).
constexpr ComponentType COMPONENT_TYPES[16] = {
    {"unknown", 0},       {"cptUnknown", 20}, {"cptRepeater", 15},  {"cptMau", 11},
    {"cptBridge", 1},     {"cptRouter", 19},  {"cptRmon", 16},      {"cptAgent", 2},
    {"cptLim", 10},       {"cptHostSvcs", 8}, {"cptIngtZUZ", 9},    {"cptZOD", 7},
    {"cptVIZIrodariru", 13}, {"cptRmonHost", 18}, {"cptRmonCapture", 17}, {"cptMibMgr", 12},
};

VcnState& st() { return state(); }

// Starts a request once the request object has finished with the reply being handled.
bool start_later(int16_t req, bool get_next) {
  VcnState& s = st();
  const LPARAM tag = static_cast<LPARAM>(s.walk_serial) << 1 | (get_next ? 1 : 0);
  return PostMessage(s.wnd, WM_VCN_START_REQUEST, static_cast<WPARAM>(req), tag) != 0;
}

// Makes a request of one or two attributes on the walk's object the first time, else gives it the
// new instance; then starts it.
bool ask(int16_t req, WORD done, WORD error, std::initializer_list<std::pair<WORD, const char*>> attributes,
         WORD n, LONG* instance, bool get_next) {
  VcnState& s = st();
  if (!s.made.count(req)) {
    int16_t loaded = 0;
    if (!NEWREQUEST(s.query, s.wnd, req, &loaded, nullptr, 0, done, WM_VCN_VALUE, 0, error)) return false;
    s.made.insert(req);
    if (!loaded)
      for (const auto& [id, name] : attributes)
        if (!ADDATTRIBUTE(s.query, req, id, const_cast<char*>(name), 0, 0, n, instance, 0, 0)) return false;
  } else if (!SETREQUESTINSTANCE(s.query, req, n, instance, 0)) {
    return false;
  }
  return start_later(req, get_next);
}

// Takes the row the get-next request req has reached: false when it does not come after the walk's
// last row (an agent whose get-next repeats or goes back) or the walk has taken too many rows.
bool advanced(int16_t req, WORD attr, TableWalk* walk) {
  VcnState& s = st();
  WORD n = 0;
  LONG row[VCN_ROW_IDS] = {};
  if (!GETATTRIBUTEINSTANCE(s.query, req, attr, &n, row, VCN_ROW_IDS)) return false;
  // Sub-identifiers order as unsigned numbers.
  std::vector<DWORD> now(row, row + std::min<WORD>(n, VCN_ROW_IDS));
  if (!walk->last.empty() && !std::ranges::lexicographical_compare(walk->last, now)) return false;
  if (++walk->rows > VCN_MAX_ROWS) return false;
  walk->last = std::move(now);
  return true;
}

// The walk ends with 117 on an agent that does not walk forward.
void refuse_row(const char* table) {
  char text[80];
  std::snprintf(text, sizeof text, "%s: a row that does not follow the last one, or too many", table);
  trace(text, __LINE__, "vcnwnd");
  fail_walk(VCN_ERR_WALK);
}

void next_component() {
  VcnState& s = st();
  s.awaiting = Awaiting::ComponentRow;
  if (!start_later(REQ_COMPONENTS, true)) fail_walk(VCN_ERR_WALK);
}

void store_component() {
  VcnState& s = st();
  s.walking->m_VcnList.push_back(VcnComponent{s.comp_type, s.comp_id, s.connection, s.code, {}});
  std::memcpy(s.walking->m_VcnList.back().community, s.community, sizeof s.community);
  next_component();
}

// The community of the component's row, from one of its three columns.
void ask_community(int16_t req, WORD attr, const char* name, WORD error) {
  VcnState& s = st();
  WORD n = 0;
  LONG row[2] = {};
  s.awaiting = Awaiting::Community;
  s.community[0] = 0;
  if (!GETATTRIBUTEINSTANCE(s.query, REQ_COMPONENTS, ATTR_COMP, &n, row, 2) ||
      !ask(req, WM_VCN_CMTYDONE, error, {{attr, name}}, n, row, false))
    fail_walk(VCN_ERR_WALK);
}

void start_walk() {
  VcnState& s = st();
  CVcnChassis* c = s.walking;
  for (int16_t id : s.made) DELETEREQUEST(s.query, id);
  s.made.clear();
  ++s.walk_serial;
  s.awaiting = Awaiting::ComponentRow;
  s.components = {};
  LONG from[2] = {0, 0};
  if (!c || !SETADDRESS(s.query, static_cast<LONG>(c->ip), nullptr) || !SETCOMMUNITYNAME(s.query, c->community) ||
      !ask(REQ_COMPONENTS, WM_VCN1_COMPDONE, WM_VCN1_COMPERROR, {{ATTR_COMP, "chCompID"}, {ATTR_TYPE, "chCompType"}}, 2,
           from, true)) {
    trace("Can't find Address to Setup for Request", __LINE__, "vcnwnd");
    fail_walk(VCN_ERR_WALK);
  }
}

void on_value(WORD attr, LPARAM lp) {
  VcnState& s = st();
  const void* value = reinterpret_cast<const void*>(lp);
  if (!value) return;
  DWORD number = 0;
  std::memcpy(&number, value, sizeof number);
  switch (attr) {
    case ATTR_SLOT_COMP: s.slot_comp_id = static_cast<WORD>(number); break;
    case ATTR_SLOT: s.slot_id = static_cast<WORD>(number); break;
    case ATTR_COMP: s.comp_id = static_cast<WORD>(number); break;
    case ATTR_TYPE: s.comp_type = static_cast<WORD>(number); break;
    case ATTR_HXL: s.connection = static_cast<WORD>(number); break;
    case ATTR_RW:
    case ATTR_RO:
    case ATTR_SU: {
      char text[HANDYLIB_CONVERTDATA_OUT] = {};
      CONVERTDATA(1, value, text);
      const size_t n = strnlen(text, VCN_COMMUNITY);
      std::memcpy(s.community, text, n);
      s.community[n] = 0;
      break;
    }
    default: break;
  }
}

void on_community_found() {
  VcnState& s = st();
  if (s.comp_type < 1 || s.comp_type > 15) {
    char text[80];
    std::snprintf(text, sizeof text, "vcnFindVcnCompType () default REACHED::chCompType = %u", s.comp_type);
    trace(text, __LINE__, "vcnwnd");
    fail_walk(VCN_ERR_COMPONENT_TYPE);
    return;
  }
  trace(COMPONENT_TYPES[s.comp_type].name, __LINE__, "vcnwnd");
  s.code = COMPONENT_TYPES[s.comp_type].code;
  if (s.comp_type != TYPE_UNKNOWN && s.comp_type != TYPE_REPEATER) {
    store_component();
    return;
  }
  s.awaiting = Awaiting::SlotRow;
  s.slots = {};
  LONG from[2] = {0, 0};
  if (!ask(REQ_SLOTS, WM_VCN3_SLOTDONE, WM_VCN3_SLOTERROR, {{ATTR_SLOT, "chSlotID"}, {ATTR_SLOT_COMP, "chSlotCompID"}}, 2,
           from, true))
    fail_walk(VCN_ERR_WALK);
}

void on_slot_row() {
  VcnState& s = st();
  if (!advanced(REQ_SLOTS, ATTR_SLOT, &s.slots)) {
    refuse_row("chSlotTable");
    return;
  }
  if (s.slot_id == 0 || s.slot_comp_id != s.comp_id) {
    if (!start_later(REQ_SLOTS, true)) fail_walk(VCN_ERR_WALK);
    return;
  }
  WORD n = 0;
  LONG row[2] = {};
  s.awaiting = Awaiting::Backplane;
  if (!GETATTRIBUTEINSTANCE(s.query, REQ_SLOTS, ATTR_SLOT, &n, row, 2) ||
      !ask(REQ_BACKPLANE, WM_VCN_HXLDONE, WM_VCN_HXLERROR, {{ATTR_HXL, "hxlConnect"}}, n, row, false))
    fail_walk(VCN_ERR_WALK);
}

void on_backplane() {
  VcnState& s = st();
  const bool repeater = s.comp_type == TYPE_REPEATER;
  switch (s.connection) {
    case 1:
    case 5: s.code = repeater ? E_VCN_CHANNEL_B : E_VCN_CHANNEL_SA; break;
    case 3: s.code = E_VCN_CHANNEL_SA; break;
    case 2:
    case 6: s.code = repeater ? E_VCN_CHANNEL_C : E_VCN_CHANNEL_SA; break;
    default: {
      char text[64];
      std::snprintf(text, sizeof text, "Unexpected wHxlConnect = %u", s.connection);
      trace(text, __LINE__, "vcnwnd");
    }
  }
  store_component();
}

void on_no_backplane() {
  VcnState& s = st();
  if (s.comp_type == TYPE_UNKNOWN || s.comp_type == TYPE_REPEATER) {
    s.code = s.comp_type == TYPE_UNKNOWN ? E_VCN_NOMANAGEMENT : E_VCN_CHANNEL_A;
    store_component();
    return;
  }
  char text[64];
  std::snprintf(text, sizeof text, "wchCompType = %u", s.comp_type);
  trace(text, __LINE__, "vcnwnd");
  fail_walk(VCN_ERR_WALK);
}

void on_component_error(LPARAM lp) {
  VcnState& s = st();
  if (lp == -1) {
    complete_walk();
    return;
  }
  if (lp == 2) {
    trace("Describe Community Name is Invalid!", __LINE__, "vcnwnd");
    trace("Can't read chassis MIB.", __LINE__, "vcnwnd");
    fail_walk(VCN_ERR_DESCRIBE);
    return;
  }
  // Any other failure (no answer at all, among others): every code opens with the describe community.
  trace("WM_VCN1_COMPERROR:", __LINE__, "vcnwnd");
  for (WORD code = VCN_CODE_FIRST; code < VCN_CODE_LAST; ++code) {
    s.walking->m_VcnList.push_back(VcnComponent{TYPE_UNKNOWN, 0, 0, code, {}});
    std::memcpy(s.walking->m_VcnList.back().community, s.walking->community, sizeof s.walking->community);
  }
  complete_walk();
}

// The update's completion: every window of the old chassis moves to the new one.
void on_update() {
  VcnState& s = st();
  CVcnChassis* fresh = s.completed;
  if (!fresh) return;
  std::vector<VcnWindowEntry> moved;
  for (auto& w : s.windows)
    if (s.replaced && w.chassis == s.replaced) {
      w.chassis = fresh;
      ++fresh->refs;
      moved.push_back(w);
    }
  auto own = std::find_if(s.windows.begin(), s.windows.end(),
                          [&](const VcnWindowEntry& w) { return w.window == s.wnd && w.chassis == fresh; });
  if (own != s.windows.end()) {
    s.windows.erase(own);
    --fresh->refs;
  }
  remove_chassis(s.replaced);
  for (const VcnWindowEntry& w : moved) tell(w.window, w.complete, 1);
}

}  // namespace

void complete_walk() {
  VcnState& s = st();
  if (s.pending.empty()) return;
  const VcnNewEntry e = s.pending.front();
  s.awaiting = Awaiting::Nothing;
  // The chassis is complete before the caller hears of it: its completion handler may ask for
  // communities at once.
  s.completed = s.walking;
  s.walking = nullptr;
  tell(e.caller, e.complete, 1);  // an update's caller is the hidden window: WM_VCN_UPDATE_REFERENCE
  CVcnChassis* done = s.completed;
  s.completed = nullptr;
  if (done && done->refs <= 0) remove_chassis(done);
  finish_entry();
}

void fail_walk(int16_t code) {
  VcnState& s = st();
  if (s.pending.empty()) return;
  const VcnNewEntry e = s.pending.front();
  s.awaiting = Awaiting::Nothing;
  CVcnChassis* dropped = s.walking;
  s.walking = nullptr;
  // The caller's windows: an update's keep the old chassis; a new reference's window has none.
  std::vector<VcnWindowEntry> told;
  if (e.caller == s.wnd) {
    for (const auto& w : s.windows)
      if (s.replaced && w.chassis == s.replaced) told.push_back(w);
  } else {
    told.push_back(VcnWindowEntry{e.caller, e.complete, e.error, nullptr});
  }
  remove_chassis(dropped);
  for (const VcnWindowEntry& w : told) tell(w.window, w.error, static_cast<WPARAM>(code));
  finish_entry();
}

bool hidden_window(DWORD ip, const char* community) {
  VcnState& s = st();
  s.wnd = CreateWindow("VcnHidden", "VCN Hidden Window", WS_POPUP, 0, 0, 0, 0, 0, 0, s.instance, nullptr);
  ST_SNMPIF_ADDRS target{};
  std::memcpy(target.ip, &ip, 4);
  s.query = s.wnd ? NEWQUERYOBJSTRUCT(s.instance, const_cast<char*>(community), &target) : nullptr;
  if (!s.wnd || !s.query) {
    trace("Error Creating Hidden Window", __LINE__, "vcnmain");
    if (s.wnd) DestroyWindow(s.wnd);
    s.wnd = 0;
    return false;
  }
  SetWindowPtr(s.wnd, 0, reinterpret_cast<LRESULT>(s.query));
  SetWindowPtr(s.wnd, 4, reinterpret_cast<LRESULT>(&gCVcn));
  return true;
}

LRESULT CALLBACK hidden_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  VcnState& s = st();
  if (hwnd != s.wnd) return DefWindowProc(hwnd, msg, wp, lp);
  switch (msg) {
    case CMTYREFS_MSG_STARTWALK: start_walk(); return 0;
    case WM_VCN_REFERENCE_COMPLETE:
      if (const auto* e = reinterpret_cast<const VcnNewEntry*>(lp)) tell(e->caller, e->complete, 1);
      finish_entry();
      return 0;
    case WM_VCN_SERVE_NEXT: serve_queue(); return 0;
    case WM_VCN_UPDATE_REFERENCE: on_update(); return 0;
    case WM_VCN_START_REQUEST:
      // Only for the walk that asked, while it runs.
      if (s.awaiting != Awaiting::Nothing && (lp >> 1) == static_cast<LPARAM>(s.walk_serial) &&
          !STARTREQUEST(s.query, static_cast<int16_t>(wp), nullptr, static_cast<int16_t>(lp & 1)))
        fail_walk(VCN_ERR_WALK);
      return 0;
    case WM_VCN_VALUE: on_value(wp & 0x0f, lp); return 0;
    case WM_VCN1_COMPDONE:
      if (s.awaiting == Awaiting::ComponentRow && s.walking) {
        const auto& known = s.walking->m_VcnList;
        if (!advanced(REQ_COMPONENTS, ATTR_COMP, &s.components) ||
            std::ranges::any_of(known, [&](const VcnComponent& c) { return c.id == s.comp_id; })) {
          refuse_row("chCompTable");
          return 0;
        }
        s.connection = 0;
        ask_community(REQ_SU, ATTR_SU, "chCompSUCommStr", WM_VCN_SUERROR);
      }
      return 0;
    case WM_VCN1_COMPERROR:
      if (s.awaiting == Awaiting::ComponentRow) on_component_error(lp);
      return 0;
    case WM_VCN_SUERROR:
      if (s.awaiting == Awaiting::Community) ask_community(REQ_RW, ATTR_RW, "chCompRWCommStr", WM_VCN_RWERROR);
      return 0;
    case WM_VCN_RWERROR:
      if (s.awaiting == Awaiting::Community) ask_community(REQ_RO, ATTR_RO, "chCompROCommStr", WM_VCN_ROERROR);
      return 0;
    case WM_VCN_ROERROR:
      if (s.awaiting == Awaiting::Community) {
        trace("No Valid Community Names found!!!", __LINE__, "vcnwnd");
        fail_walk(VCN_ERR_DESCRIBE);
      }
      return 0;
    case WM_VCN_CMTYDONE:
      if (s.awaiting == Awaiting::Community) on_community_found();
      return 0;
    case WM_VCN3_SLOTDONE:
      if (s.awaiting == Awaiting::SlotRow) on_slot_row();
      return 0;
    case WM_VCN3_SLOTERROR:
      if (s.awaiting != Awaiting::SlotRow) return 0;
      if (lp == -1) {
        s.code = E_VCN_CHANNEL_A;
        store_component();
      } else {
        trace("WM_VCN3_SLOTERROR:", __LINE__, "vcnwnd");
        fail_walk(VCN_ERR_WALK);
      }
      return 0;
    case WM_VCN_HXLDONE:
      if (s.awaiting == Awaiting::Backplane) on_backplane();
      return 0;
    case WM_VCN_HXLERROR:
      if (s.awaiting == Awaiting::Backplane) on_no_backplane();
      return 0;
    case WM_DESTROY: {
      if (s.query) DELETEQUERYOBJ(s.query);
      s.query = nullptr;
      s.made.clear();
      // A walk the window took with it ends for its caller.
      if (s.busy && s.walking) fail_walk(VCN_ERR_WALK);
      s.wnd = 0;
      return 0;
    }
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

}  // namespace vcn
