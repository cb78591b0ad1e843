// The windows a module has open, so that the module's exit destroys those still open while their
// window procedure exists.
#pragma once

#include <set>

#include <windows.h>

namespace controls_common {

class OpenWindows {
 public:
  void add(HWND h) { m_open.insert(h); }
  void remove(HWND h) { m_open.erase(h); }
  bool has(HWND h) const { return m_open.count(h) != 0; }
  void destroy_all() {
    const std::set<HWND> open = m_open;
    for (HWND h : open)
      if (IsWindow(h)) DestroyWindow(h);
    m_open.clear();
  }

 private:
  std::set<HWND> m_open;
};

}  // namespace controls_common
