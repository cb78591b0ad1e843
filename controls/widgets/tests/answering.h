// Answering windows of the tests' own: each knows one device's addresses and community for an object
// id (or refuses the question), and records every question and notice it gets.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "widgets.h"

namespace widgets_test {

struct Answer {
  LRESULT reply = 0;  // to DEVTITLE_ASK_ADDRESS: 0 knows the object
  DEVTITLE_ADDRS addrs{};
  const char* community = nullptr;  // nullptr leaves the buffer as it is
};

struct Heard {
  HWND window;
  UINT msg;
  WPARAM ovid;
  DWORD ip;  // DEVTITLE_TELL_IP's address
};

inline std::map<HWND, Answer>& answers() {
  static std::map<HWND, Answer> m;
  return m;
}
inline std::vector<Heard>& heard() {
  static std::vector<Heard> v;
  return v;
}
inline std::vector<HWND> heard_by(UINT msg) {
  std::vector<HWND> out;
  for (const Heard& h : heard())
    if (h.msg == msg) out.push_back(h.window);
  return out;
}

inline LRESULT CALLBACK answering_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg < DEVTITLE_ASK_ADDRESS || (msg > DEVTITLE_TELL_IP && msg != DEVTITLE_TELL_IPCHANGED))
    return DefWindowProc(hwnd, msg, wp, lp);
  const Answer& a = answers()[hwnd];
  DWORD ip = 0;
  if (msg == DEVTITLE_TELL_IP) std::memcpy(&ip, reinterpret_cast<const void*>(lp), 4);
  heard().push_back({hwnd, msg, wp, ip});
  if (msg == DEVTITLE_ASK_ADDRESS) {
    if (a.reply == 0) *reinterpret_cast<DEVTITLE_ADDRS*>(lp) = a.addrs;
    return a.reply;
  }
  if (msg == DEVTITLE_ASK_COMMUNITY && a.community) std::strcpy(reinterpret_cast<char*>(lp), a.community);
  return 0;
}

inline void register_answering_class() {
  answers().clear();
  heard().clear();
  WNDCLASS wc{};
  wc.lpfnWndProc = answering_proc;
  wc.lpszClassName = "TestAnswering";
  RegisterClass(&wc);
}

inline HWND answering_window(const Answer& a) {
  HWND h = CreateWindow("TestAnswering", "", 0, 0, 0, 10, 10, 0, 0, 0, nullptr);
  answers()[h] = a;
  return h;
}

inline DEVTITLE_ADDRS addrs(BYTE m0, BYTE m5, DWORD ip) { return DEVTITLE_ADDRS{{0x00, 0x00, 0xa2, 0x01, m0, m5}, ip}; }

}  // namespace widgets_test
