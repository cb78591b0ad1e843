// What the parts of WIDGETS share inside the module: the registration of each class, the overlay
// font of the icon buttons, the bar graph's text metrics, and small helpers of the controls.
#pragma once

#include <string>
#include <vector>

#include "widgets.h"

namespace widgets {

// Each part registers its own classes; false when a registration failed.
bool register_text_classes();     // "helvtext", "shadow"
bool register_iconbtn_classes();  // "iconbtn", "iconbtnsolid"
bool register_devtitle_class();
bool register_bargraph_class();
bool register_linegraph_class();
bool register_piegraph_class();
// Library-wide state back to its loaded form (a new session loads the library afresh).
void reset_devtitle_registry();

// The overlay text of an icon button's code: "*", "?", a letter or a number.
std::string overlay_text(WORD code);

// Bar graph arithmetic: the 1-2-5 range of a value; the value and range as the text shows them
// (thousands "K", millions "M"); the filled length of the band.
DWORD nice_range(DWORD v);
struct ScaledValue {
  DWORD value;
  DWORD range;
  char suffix;  // 0, 'K' or 'M'
};
ScaledValue scale_value(DWORD value, DWORD range);
int filled_length(DWORD value, DWORD range, bool non_zero, int band_width);

// The whole percentage a pie slice shows of the sum of all slices.
int pie_percent(const std::vector<DWORD>& values, size_t slice);

// A new "Helv" font (height 10, variable pitch, Swiss).
HFONT create_helv();

// A window's text, at most `chars` characters.
std::string window_text(HWND hwnd, int chars);

// Inverts a window's client area.
void invert_client(HWND hwnd);

// The push of a shadow box or icon button: the left button down captures the mouse, inverts the
// client area when `invert` and sets the pressed flag (the window word at `pressed`); its release
// while the control holds the capture tells the parent (WM_COMMAND with the id, lParam the window),
// updates, inverts back when `invert` and clears the flag. The release counts wherever it happens.
void press_down(HWND hwnd, int pressed, bool invert);
void press_up(HWND hwnd, int pressed, bool invert);

// One of the library's global classes: arrow cursor, the class's own DC when `class_dc`.
struct ClassSpec {
  LPCSTR name;
  WNDPROC proc;
  int wnd_extra;
  HBRUSH background;
  bool class_dc = false;
  int cls_extra = 0;
  HICON icon = 0;
};
bool register_widget_class(const ClassSpec& spec);

// A movable global block locked for the life of the object.
template <typename T>
class LockedBlock {
 public:
  explicit LockedBlock(HGLOBAL h) : m_h(h), m_p(h ? static_cast<T*>(GlobalLock(h)) : nullptr) {}
  ~LockedBlock() {
    if (m_p) GlobalUnlock(m_h);
  }
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;
  T* operator->() const { return m_p; }
  T& operator*() const { return *m_p; }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  HGLOBAL m_h;
  T* m_p;
};

// A COLORREF in two window words at `offset` (low word first).
COLORREF get_colour(HWND hwnd, int offset);
void set_colour(HWND hwnd, int offset, COLORREF colour);

}  // namespace widgets
