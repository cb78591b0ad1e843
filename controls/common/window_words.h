// A window's extra words and the bytes within them, read and written by offset.
#pragma once

#include <windows.h>

namespace controls_common {

class WindowWords {
 public:
  explicit WindowWords(HWND h) : m_h(h) {}
  WORD word(int at) const { return static_cast<WORD>(GetWindowWord(m_h, at)); }
  void set_word(int at, WORD v) const { SetWindowWord(m_h, at, v); }
  BYTE byte(int at) const {
    const WORD w = word(at & ~1);
    return static_cast<BYTE>(at & 1 ? w >> 8 : w & 0xFF);
  }
  void set_byte(int at, BYTE v) const {
    const WORD w = word(at & ~1);
    set_word(at & ~1, static_cast<WORD>(at & 1 ? (w & 0x00FF) | v << 8 : (w & 0xFF00) | v));
  }

 private:
  HWND m_h;
};

}  // namespace controls_common
