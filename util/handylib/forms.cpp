// Windows built from resources: a window form (the suite's RCDATA layout) becomes a popup or an MDI
// child with all its children, and a dialog template becomes an ordinary window with its controls,
// scaled from dialog units to pixels. Built with the display layers.
#include <cstdio>
#include <cstring>
#include <optional>

#include "forms_format.h"
#include "handylib.h"

namespace {

using handylib::forms::DialogForm;
using handylib::forms::WindowForm;

constexpr DWORD kPopupForm = WS_POPUP | WS_CAPTION | WS_SYSMENU;                        // 0x80C80000
constexpr DWORD kMdiForm = WS_CHILD | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;  // 0x50CA0000

// The name of the library the current call reads its form from: an 8.3 file name and the NUL.
char g_library_name[HANDYLIB_LIBNAME];

// A resource found, loaded and locked, released (and the library freed) when the call ends.
class LockedResource {
 public:
  // Each failed step returns early and leaves the later members at their zero defaults, so
  // release() undoes only what was done. Callers test data() to learn whether it worked.
  LockedResource(HINSTANCE module, LPCSTR name, LPCSTR type) {
    if (!module) return;
    m_found = FindResource(module, name, type);
    if (!m_found) return;
    m_handle = LoadResource(module, m_found);
    if (!m_handle) return;
    m_data = static_cast<const BYTE*>(LockResource(m_handle));
    m_size = SizeofResource(module, m_found);
  }
  ~LockedResource() { release(); }
  LockedResource(const LockedResource&) = delete;
  LockedResource& operator=(const LockedResource&) = delete;

  const BYTE* data() const { return m_data; }
  DWORD size() const { return m_data ? m_size : 0; }
  // May be called before the destructor; the cleared members make the second call do nothing.
  void release() {
    if (m_data) UnlockResource(m_handle);
    if (m_handle) FreeResource(m_handle);
    m_data = nullptr;
    m_handle = 0;
  }

 private:
  HRSRC m_found = 0;
  HGLOBAL m_handle = 0;
  const BYTE* m_data = nullptr;
  DWORD m_size = 0;
};

// Steps 1 and 2 of loading a form: the library named for the call, kept loaded until the call ends.
// A name that does not fit the name buffer is refused, as is one that does not load; the form is
// then taken from the caller's module.
class FormLibrary {
 public:
  explicit FormLibrary(LPCSTR name) {
    std::memset(g_library_name, 0, sizeof g_library_name);
    // A name as long as the buffer is refused as well, since the NUL would no longer fit.
    if (!name || std::strlen(name) >= sizeof g_library_name) return;
    std::strcpy(g_library_name, name);
    if (!g_library_name[0]) return;
    const HINSTANCE h = LoadLibrary(g_library_name);
    // In 16-bit Windows, LoadLibrary returns an error code below 32 on failure, so only larger
    // values are handles to keep and free.
    if (h >= 32) m_module = h;
  }
  ~FormLibrary() {
    if (m_module) FreeLibrary(m_module);
  }
  FormLibrary(const FormLibrary&) = delete;
  FormLibrary& operator=(const FormLibrary&) = delete;

  HINSTANCE module_or(HINSTANCE fallback) const { return m_module ? m_module : fallback; }

 private:
  HINSTANCE m_module = 0;
};

// The resource is released on return while the form is still in use, so the form has to hold its
// own copies of the texts. An id of 0, a missing resource or one that does not parse gives no
// form.
std::optional<WindowForm> load_form(HINSTANCE module, WORD form_id, FormLibrary& library) {
  if (form_id == 0) return std::nullopt;
  LockedResource res(library.module_or(module), MAKEINTRESOURCE(form_id), RT_RCDATA);
  if (!res.data()) return std::nullopt;
  return handylib::forms::parse_window_form(res.data(), res.size());
}

// Creates the controls in form order and stops at the first failure. Those already made stay, and
// the caller has to get rid of the window together with them. Positions and sizes are used as
// stored, without the dialog-unit scaling of create_res_form.
bool create_children(HWND window, const WindowForm& form, HINSTANCE instance, DWORD added_style) {
  for (const auto& c : form.children) {
    // For a child window the menu argument of CreateWindow carries the control id.
    const HWND child = CreateWindow(c.class_name.c_str(), c.text.empty() ? nullptr : c.text.c_str(),
                                    c.style | added_style, c.x, c.y, c.cx, c.cy, window,
                                    static_cast<HMENU>(c.id), instance, nullptr);
    if (!child) return false;
  }
  return true;
}

// With a null caption MessageBox shows its default error title.
void form_failure_box(LPCSTR text) { MessageBox(GetFocus(), text, nullptr, MB_OK | MB_ICONSTOP); }

// Dialog units to pixels, in unsigned 16 bits.
struct Units {
  DWORD x;
  DWORD y;
  // Adding half the divisor rounds to the nearest pixel: 5 units at a base width of 7 give (35 +
  // 2) / 4 = 9, where plain division would give 8. The product is formed in 32 bits and only the
  // result is cut to 16.
  WORD to_x(WORD v) const { return static_cast<WORD>((v * x + 2) / 4); }
  WORD to_y(WORD v) const { return static_cast<WORD>((v * y + 4) / 8); }
};

// The template's bold font and the base units it gives, measured in a scratch window of the class.
HFONT make_template_font(const DialogForm& t, LPCSTR cls, HINSTANCE instance, Units& units) {
  static const char kSample[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  constexpr int kSampleLength = sizeof kSample - 1;
  // The scratch window has no size and is never shown. If it cannot be created, GetDC(0) gives the
  // screen's context and the measuring still works.
  const HWND scratch = CreateWindow(cls, "", WS_POPUP, 0, 0, 0, 0, 0, 0, instance, nullptr);
  const HDC dc = GetDC(scratch);
  HFONT font = 0;
  if (dc) {
    // Points to pixels, negative so that CreateFont takes it as the character height without
    // internal leading. 8 points at 96 pixels per inch give -(96 * 8 / 72) = -10.
    const int height = -(GetDeviceCaps(dc, LOGPIXELSY) * t.point_size / 72);
    font = CreateFont(height, 0, 0, 0, 700, 0, 0, 0, 0, 4, 0, 2, 4, t.face.c_str());
    if (font) {
      const HGDIOBJ old = SelectObject(dc, font);
      const DWORD extent = GetTextExtent(dc, kSample, kSampleLength);
      // The font must be out of the context before the context is released, as the font lives on
      // and is returned to the caller.
      SelectObject(dc, old);
      // The average width over the 62 sample characters, rounded down: an extent of 434 gives 7.
      // If the font cannot be created, the units keep the values that the caller put in.
      units.x = LOWORD(extent) / kSampleLength;
      units.y = HIWORD(extent);
    }
    ReleaseDC(scratch, dc);
  }
  if (scratch) DestroyWindow(scratch);
  return font;
}

HWND create_res_form(LPCSTR template_name, LPCSTR cls, HINSTANCE module, HWND parent, HINSTANCE instance,
                     void* param, HFONT* font_out) {
  LockedResource res(module, template_name, RT_DIALOG);
  if (!res.data()) return 0;
  const std::optional<DialogForm> t = handylib::forms::parse_dialog_template(res.data(), res.size());
  if (!t) return 0;

  // The class named in the template wins; the caller's class is only used when the template has
  // none.
  const std::string window_class = t->class_name.empty() ? std::string(cls ? cls : "") : t->class_name;
  HMENU menu = 0;
  if (t->menu_is_ordinal) menu = LoadMenu(module, MAKEINTRESOURCE(t->menu_ordinal));
  else if (!t->menu_name.empty()) menu = LoadMenu(module, t->menu_name.c_str());

  const DWORD base = GetDialogBaseUnits();
  // These are the system font's units; make_template_font replaces them when the template's font
  // is used, so it must run before any conversion below.
  Units units{LOWORD(base), HIWORD(base)};
  HFONT font = 0;
  // The font passes to the caller through font_out. Without that pointer nobody could delete it,
  // so the template's font is not made and the system units apply.
  if (font_out && (t->style & handylib::forms::TEMPLATE_SETFONT))
    font = make_template_font(*t, window_class.c_str(), instance, units);

  RECT r{static_cast<int16_t>(units.to_x(t->x)), static_cast<int16_t>(units.to_y(t->y)), 0, 0};
  r.right = r.left + units.to_x(t->cx);
  r.bottom = r.top + units.to_y(t->cy);
  // The template gives the client area, while CreateWindow wants the outer rectangle. This adds
  // the frame, the caption and, if there is a menu, one menu line.
  AdjustWindowRect(&r, t->style, menu != 0);
  const HWND window = CreateWindow(window_class.c_str(), t->caption.c_str(), t->style, r.left, r.top,
                                   r.right - r.left, r.bottom - r.top, parent, menu, instance, param);
  if (!window) {
    // A menu belongs to the window only once the window exists, so it has to be destroyed here;
    // later DestroyWindow takes it along.
    if (menu) DestroyMenu(menu);
    if (font) DeleteObject(font);
    return 0;
  }
  for (const auto& item : t->items) {
    const std::string item_class = handylib::forms::item_class(item);
    const HWND child =
        CreateWindow(item_class.c_str(), item.text.c_str(), item.style, static_cast<int16_t>(units.to_x(item.x)),
                     static_cast<int16_t>(units.to_y(item.y)), static_cast<int16_t>(units.to_x(item.cx)),
                     static_cast<int16_t>(units.to_y(item.cy)), window, static_cast<HMENU>(item.id), instance, nullptr);
    if (!child) {
      // Released ahead of the message box, so the resource is not held while the user reads it.
      // The item's texts are still usable, as they live in the parsed template.
      res.release();
      if (font) DeleteObject(font);
      DestroyWindow(window);
      char text[320];
      // The limits of 120 characters keep both names visible: with the fixed words the message
      // stays under the 320 bytes.
      std::snprintf(text, sizeof text, "Could not create control:\nClass:   '%.120s'\nCaption: '%.120s'",
                    item_class.c_str(), item.text.c_str());
      MessageBox(parent, text, "CreateResForm", MB_OK);
      return 0;
    }
    // WM_SETFONT does not hand over ownership, so the font has to outlive the controls.
    if (font) SendMessage(child, WM_SETFONT, font, FALSE);
  }
  // Written only on success, and 0 when no font was made. The caller deletes the font after the
  // window is gone.
  if (font_out) *font_out = font;
  return window;
}

}  // namespace

extern "C" {

HWND CREATECHILDREN(HWND parent, HINSTANCE instance, int16_t x, int16_t y, WORD form_id, DWORD style, LPCSTR cls,
                    LPCSTR library) {
  try {
    // Declared ahead of the form so that a named library stays loaded until the call returns.
    FormLibrary lib(library);
    const std::optional<WindowForm> form = load_form(instance, form_id, lib);
    if (!form) return 0;
    // The popup styles are added to the caller's, never taken away. x and y come from the caller;
    // the size and the caption come from the form.
    const HWND window = CreateWindow(cls, form->caption.c_str(), style | kPopupForm, x, y, form->width,
                                     form->height, parent, 0, instance, nullptr);
    if (!window) {
      form_failure_box("Cannot Create Window");
      return 0;
    }
    if (!create_children(window, *form, instance, 0)) {
      form_failure_box("Cannot Create Child Windows");
      // Destroying the window also destroys the controls created before the failure.
      DestroyWindow(window);
      return 0;
    }
    return window;
  } catch (...) {
    // An exception, such as one from a failed allocation, must not cross the C interface, so it
    // becomes the ordinary 0 result.
    return 0;
  }
}

HWND CREATEMDICHILDREN(HWND client, HINSTANCE instance, int16_t x, int16_t y, WORD form_id, DWORD style, LPCSTR cls,
                       LPCSTR library) {
  try {
    FormLibrary lib(library);
    const std::optional<WindowForm> form = load_form(instance, form_id, lib);
    if (!form) return 0;
    // The MDI client creates the child from this structure during the SendMessage call, so a local
    // variable lives long enough.
    MDICREATESTRUCT mc{cls, form->caption.c_str(), instance, x, y, form->width, form->height,
                       static_cast<LONG>(style | kMdiForm), 0};
    // The new child's handle is in the low word of the reply to WM_MDICREATE.
    const HWND window =
        static_cast<HWND>(LOWORD(SendMessage(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mc))));
    if (!window) {
      form_failure_box("Cannot Create Window");
      return 0;
    }
    // Makes every control visible whatever its stored style says; the popup form passes 0 and
    // leaves that to the form.
    if (!create_children(window, *form, instance, WS_VISIBLE)) {
      form_failure_box("Cannot Create Child Windows");
      SendMessage(window, WM_CLOSE, 0, 0);
      return 0;
    }
    return window;
  } catch (...) {
    return 0;
  }
}

// The caller owns the returned window and the font in font_out. The param value reaches the window
// procedure as lpCreateParams during creation.
HWND CREATERESFORM(LPCSTR template_name, LPCSTR cls, HINSTANCE module, HWND parent, HINSTANCE instance, void* param,
                   HFONT* font_out) {
  try {
    return create_res_form(template_name, cls, module, parent, instance, param, font_out);
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
