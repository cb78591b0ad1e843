// Test support of the SNMP road: a reply window procedure that records every SNMPIF reply, trap and
// ping result it is sent (with copies of what the message points at), and inline templates.
#pragma once

#include <cstring>
#include <map>
#include <vector>

#include <windows.h>

#include "snmpif.h"

namespace road_test {

// What a reply or trap window was told, copied while the message lasted.
struct Reply {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  std::vector<BYTE> result;  // 1227: the first bytes of the result record
  WORD first_variable = 0;   // 1232
  std::vector<VARBIND_RECORD> varbinds;
  TRAP_RECORD trap{};
  TRAP_RECORD16 trap16{};
  std::vector<BYTE> node;  // ping: MAC and IP
  DWORD user_data = 0;
};
inline std::vector<Reply> g_replies;
inline size_t g_result_bytes = 0;  // how much of a result record 1227 copies
inline bool g_short_records = false;  // the request used a call without _32: 307-byte varbind records
inline std::map<HWND, LRESULT> g_trap_answer;  // what a trap window returns (default 0)
inline constexpr UINT PING_MESSAGE = WM_USER + 600;

inline LRESULT CALLBACK reply_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if ((msg < SNMPIF_MSG_FAILURE || msg > SNMPIF_MSG_PKTRESPONSE) && msg != PING_MESSAGE)
    return DefWindowProc(hwnd, msg, wp, lp);
  Reply r{hwnd, msg, wp, lp};
  if (msg == SNMPIF_MSG_RECEIVEPKT) {
    const BYTE* p = reinterpret_cast<const BYTE*>(lp);
    r.result.assign(p, p + g_result_bytes);
  } else if (msg == SNMPIF_MSG_PKTRESPONSE) {
    auto* p = reinterpret_cast<const PKTRESPONSE_RECORD*>(lp);
    r.first_variable = p->first_variable;
    // Long-form records are kept; short-form ones (307 bytes each) are not read as long ones.
    if (!g_short_records) {
      auto* v = static_cast<const VARBIND_RECORD*>(p->varbinds);
      r.varbinds.assign(v, v + p->count);
    }
  } else if (msg == SNMPIF_MSG_TRAP || msg == SNMPIF_MSG_UNUSEDTRAP) {
    auto* t = reinterpret_cast<const TRAPMSG_RECORD*>(lp);
    if (GetProp(hwnd, "short")) {
      std::memcpy(&r.trap16, t->trap, sizeof r.trap16);
    } else {
      std::memcpy(&r.trap, t->trap, sizeof r.trap);
      auto* v = static_cast<const VARBIND_RECORD*>(t->varbinds);
      r.varbinds.assign(v, v + t->count);
    }
  } else if (msg == PING_MESSAGE) {
    auto* p = reinterpret_cast<const PINGREPLY_RECORD*>(lp);
    r.node.assign(p->address, p->address + 10);
    r.user_data = p->user_data;
  }
  g_replies.push_back(r);
  if (msg == SNMPIF_MSG_TRAP) return g_trap_answer.count(hwnd) ? g_trap_answer[hwnd] : 0;
  return msg == PING_MESSAGE ? 1 : 0;
}

// A long-form inline template: the prefix, then (suffix, type, size) for each variable.
struct TemplateVariable {
  std::vector<DWORD> suffix;
  LONG type;
  LONG size;
};
inline std::vector<LONG> inline_template(const std::vector<DWORD>& prefix, const std::vector<TemplateVariable>& vars) {
  std::vector<LONG> t = {static_cast<LONG>(prefix.size())};
  t.insert(t.end(), prefix.begin(), prefix.end());
  t.push_back(static_cast<LONG>(vars.size()));
  for (const auto& v : vars) {
    t.push_back(static_cast<LONG>(v.suffix.size()));
    t.insert(t.end(), v.suffix.begin(), v.suffix.end());
    t.push_back(v.type);
    t.push_back(v.size);
  }
  return t;
}

// Registers the recording window class once per session and makes a window of it.
inline HWND reply_window() {
  WNDCLASS wc{};
  wc.lpfnWndProc = reply_proc;
  wc.lpszClassName = "RoadReply";
  RegisterClass(&wc);
  return CreateWindow("RoadReply", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
}

inline std::vector<const Reply*> replies(UINT message, HWND to = 0) {
  std::vector<const Reply*> out;
  for (const auto& r : g_replies)
    if (r.message == message && (!to || r.window == to)) out.push_back(&r);
  return out;
}

// A request has ended: its result, a failure, or no response.
inline bool finished() {
  for (UINT m : {SNMPIF_MSG_RECEIVEPKT, SNMPIF_MSG_FAILURE, SNMPIF_MSG_SETFAILED, SNMPIF_MSG_NORESPONSE})
    if (!replies(m).empty()) return true;
  return false;
}

inline void clear_replies() {
  g_short_records = false;
  g_replies.clear();
  g_trap_answer.clear();
  g_result_bytes = 0;
}

}  // namespace road_test
