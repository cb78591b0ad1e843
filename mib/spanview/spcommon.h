// What both bridge windows share: locked blocks of window words and the community sizes.
#pragma once

#include <windows.h>

namespace spanview {

inline constexpr int SPANVIEW_COMMUNITY = 32;  // the longest community CMTYREFS hands out, without the NUL

// A locked movable block of a window word, unlocked when it goes.
template <typename T>
class Locked {
 public:
  Locked(HWND h, int word) : m_h(static_cast<HGLOBAL>(GetWindowWord(h, word))) {
    m_p = m_h ? static_cast<T*>(GlobalLock(m_h)) : nullptr;
  }
  ~Locked() {
    if (m_p) GlobalUnlock(m_h);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  T* get() const { return m_p; }

 private:
  HGLOBAL m_h;
  T* m_p = nullptr;
};

}  // namespace spanview
