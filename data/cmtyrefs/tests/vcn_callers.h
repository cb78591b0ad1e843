// Test support of the community references: caller windows that record the completion and error
// messages they are sent, and the exports as a module's callers reach them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <windows.h>

#include "chassis_expect.h"
#include "cmtyrefs.h"

namespace vcn_test {

inline constexpr WORD MSG_COMPLETE = WM_USER + 900, MSG_ERROR = WM_USER + 901;

struct Note {
  HWND window;
  UINT msg;
  WPARAM wp;
  DWORD at;               // GetTickCount when it arrived
  std::string chassis;    // the chassis agent's community, as the window read it while it was told
};
inline std::vector<Note> g_notes;
inline decltype(&VCNGETCMTYNAME) g_getname = nullptr;

inline LRESULT CALLBACK caller_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == MSG_COMPLETE || msg == MSG_ERROR || msg == CMTYREFS_MSG_DUMMYERROR) {
    // As the device modules do on completion: read a community at once.
    char out[VCN_COMMUNITY + 1] = {};
    const int16_t r = g_getname ? g_getname(hwnd, E_VCN_CHASSIS, out) : 0;
    g_notes.push_back({hwnd, msg, wp, GetTickCount(), r == VCN_OK ? out : "(" + std::to_string(r) + ")"});
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

inline std::vector<Note> notes_of(HWND w) {
  std::vector<Note> out;
  for (const Note& n : g_notes)
    if (n.window == w) out.push_back(n);
  return out;
}

// CMTYREFS' exports, bound from the loaded module.
struct VcnCalls {
  decltype(&VCNNEWREFERENCE) newref = nullptr;
  decltype(&VCNGETCMTYNAME) getname = nullptr;
  decltype(&VCNNEWWNDREFERENCE) share = nullptr;
  decltype(&VCNUPDATEREFERENCE) update = nullptr;
  decltype(&VCNDELETEREFERENCE) drop = nullptr;
  decltype(&VCNDUMMYREFERENCE) dummy = nullptr;

  bool bind() {
    HMODULE m = GetModuleHandle("CMTYREFS");
    if (!m) return false;
    newref = reinterpret_cast<decltype(newref)>(GetProcAddress(m, "VCNNEWREFERENCE"));
    getname = reinterpret_cast<decltype(getname)>(GetProcAddress(m, "VCNGETCMTYNAME"));
    share = reinterpret_cast<decltype(share)>(GetProcAddress(m, "VCNNEWWNDREFERENCE"));
    update = reinterpret_cast<decltype(update)>(GetProcAddress(m, "VCNUPDATEREFERENCE"));
    drop = reinterpret_cast<decltype(drop)>(GetProcAddress(m, "VCNDELETEREFERENCE"));
    dummy = reinterpret_cast<decltype(dummy)>(GetProcAddress(m, "VCNDUMMYREFERENCE"));
    WNDCLASS wc{};
    wc.lpfnWndProc = caller_proc;
    wc.lpszClassName = "VcnTestCaller";
    RegisterClass(&wc);
    g_notes.clear();
    g_getname = getname;
    return newref && getname && share && update && drop && dummy;
  }
  static HWND caller() { return CreateWindow("VcnTestCaller", "", 0, 0, 0, 10, 10, 0, 0, 0, nullptr); }
  // A reference for the device at the four address bytes, in wire order.
  int16_t reference(HWND w, const BYTE* ip4, const char* community) const {
    DWORD ip;
    std::memcpy(&ip, ip4, 4);
    return newref(w, ip, const_cast<char*>(community), MSG_COMPLETE, MSG_ERROR);
  }
  // The community of a code, or the result code in parentheses.
  std::string community_of(HWND w, WORD code) const {
    char out[VCN_COMMUNITY + 1] = "junk";
    const int16_t r = getname(w, code, out);
    return r == VCN_OK ? out : "(" + std::to_string(r) + ")";
  }
  void expect_chassis(HWND w, const char* why) const {
    for (WORD code = VCN_CODE_FIRST; code <= VCN_CODE_LAST; ++code) {
      auto it = CHASSIS_COMMUNITIES.find(code);
      EXPECT_EQ(community_of(w, code), it == CHASSIS_COMMUNITIES.end() ? "(109)" : it->second)
          << why << ": code " << code;
    }
  }
};

}  // namespace vcn_test
