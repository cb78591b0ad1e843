// What both bridge windows share: locked blocks of window words and the community sizes.
#pragma once

#include <windows.h>

#include "queryfns.h"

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

// A request object for the device of the title strip, with the community; nullptr when none.
QUERYFNS_HANDLE query_from_title(HWND title, char* community);
// "Can't Create Window" under the caption, with the community error's text when there is one; the
// window, when given, is destroyed.
void creation_failed(HWND h, const char* caption, int16_t community_error);
// Lets go of the window's community reference; a refusal goes to a debug box.
void release_reference(HWND h, const char* file);
// A 32-bit number value of the request objects.
DWORD number_of(const void* v);

}  // namespace spanview
