// A window that records the file service's status messages, for the tests of IMGFEED and of the
// servers that use it.
#pragma once

#include <vector>

#include <windows.h>

#include "imgfeed.h"

namespace imgfeed_test {

struct Status {
  HWND window;
  WORD code;
  LPARAM block;
};
inline std::vector<Status> g_status;

inline LRESULT CALLBACK status_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == IMGFEED_MSG_STATUS) {
    g_status.push_back({hwnd, static_cast<WORD>(wp), lp});
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

// A new watching window (its class is registered on first use in the session).
inline HWND status_window() {
  WNDCLASS wc{};
  wc.lpfnWndProc = status_proc;
  wc.lpszClassName = "FeedWatch";
  RegisterClass(&wc);
  return CreateWindow("FeedWatch", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr);
}

}  // namespace imgfeed_test
