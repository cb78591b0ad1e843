// Window classes: global classes shared by every task and module, module-local classes, class extra
// bytes, and the 32-bit tokens that stand for window procedures where a LONG must carry one.
#include <algorithm>
#include <cstring>

#include "core.h"

namespace win {

namespace {

bool same_name(const std::string& a, const char* b) { return lstrcmpi(a.c_str(), b) == 0; }

std::string class_name_of(const char* name, std::string* atom_form) {
  if (IS_INTRESOURCE(name)) {
    const WORD atom = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
    for (auto& c : kernel().classes)
      if (c->atom == atom) return c->name;
    if (atom_form) *atom_form = "#" + std::to_string(atom);
    return {};
  }
  return name;
}

HMODULE module_of(HINSTANCE instance) {
  Module* m = find_module(instance);
  return m ? m->handle : instance;
}

// Procedure tokens: a LONG that names a window procedure (GetWindowLong(GWL_WNDPROC)).
std::vector<WNDPROC>& proc_tokens() {
  static std::vector<WNDPROC> v;
  return v;
}
constexpr LONG kProcTokenBase = 0x7F000000;

}  // namespace

LONG proc_to_long(WNDPROC proc) {
  if (!proc) return 0;
  auto& v = proc_tokens();
  auto it = std::find(v.begin(), v.end(), proc);
  if (it == v.end()) {
    v.push_back(proc);
    it = v.end() - 1;
  }
  return kProcTokenBase + static_cast<LONG>(it - v.begin());
}

WNDPROC proc_from_long(LONG value) {
  auto& v = proc_tokens();
  if (value < kProcTokenBase) return nullptr;
  const size_t index = static_cast<size_t>(value - kProcTokenBase);
  return index < v.size() ? v[index] : nullptr;
}

WindowClass* find_class(const char* name, HINSTANCE instance) {
  if (!name) return nullptr;
  std::string n = class_name_of(name, nullptr);
  if (n.empty()) return nullptr;
  auto& k = kernel();
  const HMODULE mod = module_of(instance);
  // The module's own (local) classes first, then global ones, then the platform's.
  for (auto& c : k.classes)
    if (!c->global && !c->system && c->module == mod && same_name(c->name, n.c_str())) return c.get();
  for (auto& c : k.classes)
    if (c->global && same_name(c->name, n.c_str())) return c.get();
  for (auto& c : k.classes)
    if (c->system && same_name(c->name, n.c_str())) return c.get();
  return nullptr;
}

void unregister_module_classes(HMODULE module) {
  auto& v = kernel().classes;
  v.erase(std::remove_if(v.begin(), v.end(),
                         [&](const std::unique_ptr<WindowClass>& c) {
                           if (c->module != module || c->system) return false;
                           for (auto& [h, w] : kernel().windows)
                             if (w->cls == c.get()) return false;  // still in use
                           return true;
                         }),
          v.end());
}

ATOM register_system_class(const WNDCLASS* wc) {
  ATOM atom = RegisterClass(wc);
  for (auto& c : kernel().classes)
    if (c->atom == atom) {
      c->system = true;
      c->global = false;
    }
  return atom;
}

}  // namespace win

using namespace win;

extern "C" {

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName) return 0;
  if (wc->cbClsExtra < 0 || wc->cbWndExtra < 0 || wc->cbClsExtra > 40 || wc->cbWndExtra > 1024) return 0;
  auto& k = kernel();
  const bool global = (wc->style & CS_GLOBALCLASS) != 0;
  const HMODULE mod = module_of(wc->hInstance);
  for (auto& c : k.classes) {
    if (!same_name(c->name, wc->lpszClassName)) continue;
    if (global && c->global) return 0;  // a global class of this name exists
    if (!global && !c->global && c->module == mod) return 0;
  }
  auto c = std::make_unique<WindowClass>();
  c->atom = k.next_atom++;
  c->name = wc->lpszClassName;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->cls_extra = wc->cbClsExtra;
  c->wnd_extra = wc->cbWndExtra;
  c->instance = wc->hInstance;
  c->module = mod;
  c->icon = wc->hIcon;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  if (wc->lpszMenuName) {
    if (IS_INTRESOURCE(wc->lpszMenuName)) {
      c->menu_is_id = true;
      c->menu_id = static_cast<WORD>(reinterpret_cast<uintptr_t>(wc->lpszMenuName));
    } else {
      c->menu_name = wc->lpszMenuName;
    }
  }
  c->extra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
  c->global = global;
  ATOM atom = c->atom;
  k.classes.push_back(std::move(c));
  return atom;
}

BOOL UnregisterClass(LPCSTR name, HINSTANCE instance) {
  auto& k = kernel();
  WindowClass* c = find_class(name, instance);
  if (!c || c->system) return FALSE;
  if (c->module != module_of(instance)) return FALSE;
  for (auto& [h, w] : k.windows)
    if (w->cls == c) return FALSE;
  k.classes.erase(std::remove_if(k.classes.begin(), k.classes.end(),
                                 [&](const std::unique_ptr<WindowClass>& p) { return p.get() == c; }),
                  k.classes.end());
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR name, WNDCLASS* wc) {
  WindowClass* c = find_class(name, instance);
  if (!c || !wc) return FALSE;
  wc->style = static_cast<UINT>(c->style);
  wc->lpfnWndProc = c->proc;
  wc->cbClsExtra = c->cls_extra;
  wc->cbWndExtra = c->wnd_extra;
  wc->hInstance = c->instance;
  wc->hIcon = c->icon;
  wc->hCursor = c->cursor;
  wc->hbrBackground = c->background;
  wc->lpszMenuName = c->menu_is_id ? MAKEINTRESOURCE(c->menu_id)
                                   : (c->menu_name.empty() ? nullptr : c->menu_name.c_str());
  wc->lpszClassName = c->name.c_str();
  return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
  Window* w = find_window(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  lstrcpyn(buffer, w->cls->name.c_str(), size);
  return lstrlen(buffer);
}

WORD GetClassWord(HWND hwnd, int offset) {
  Window* w = find_window(hwnd);
  if (!w) return 0;
  WindowClass* c = w->cls;
  switch (offset) {
    case GCW_HBRBACKGROUND: return c->background;
    case GCW_HCURSOR: return c->cursor;
    case GCW_HICON: return c->icon;
    case GCW_HMODULE: return c->module;
    case GCW_CBWNDEXTRA: return static_cast<WORD>(c->wnd_extra);
    case GCW_CBCLSEXTRA: return static_cast<WORD>(c->cls_extra);
    case GCW_STYLE: return static_cast<WORD>(c->style);
    case GCW_ATOM: return c->atom;
    default: break;
  }
  if (offset < 0 || offset + 2 > c->cls_extra) return 0;
  return static_cast<WORD>(c->extra[offset] | (c->extra[offset + 1] << 8));
}

WORD SetClassWord(HWND hwnd, int offset, WORD value) {
  Window* w = find_window(hwnd);
  if (!w) return 0;
  WindowClass* c = w->cls;
  WORD old = GetClassWord(hwnd, offset);
  switch (offset) {
    case GCW_HBRBACKGROUND: c->background = value; return old;
    case GCW_HCURSOR: c->cursor = value; return old;
    case GCW_HICON: c->icon = value; return old;
    case GCW_STYLE: c->style = value; return old;
    default: break;
  }
  if (offset < 0 || offset + 2 > c->cls_extra) return 0;
  c->extra[offset] = static_cast<BYTE>(value & 0xFF);
  c->extra[offset + 1] = static_cast<BYTE>(value >> 8);
  return old;
}

LONG GetClassLong(HWND hwnd, int offset) {
  Window* w = find_window(hwnd);
  if (!w) return 0;
  WindowClass* c = w->cls;
  if (offset == GCL_WNDPROC) return proc_to_long(c->proc);
  if (offset < 0 || offset + 4 > c->cls_extra) return 0;
  DWORD v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | c->extra[offset + i];
  return static_cast<LONG>(v);
}

LONG SetClassLong(HWND hwnd, int offset, LONG value) {
  Window* w = find_window(hwnd);
  if (!w) return 0;
  WindowClass* c = w->cls;
  LONG old = GetClassLong(hwnd, offset);
  if (offset == GCL_WNDPROC) {
    if (WNDPROC p = proc_from_long(value)) c->proc = p;
    return old;
  }
  if (offset < 0 || offset + 4 > c->cls_extra) return 0;
  for (int i = 0; i < 4; ++i) c->extra[offset + i] = static_cast<BYTE>((static_cast<DWORD>(value) >> (8 * i)) & 0xFF);
  return old;
}

LRESULT GetClassPtr(HWND hwnd, int offset) {
  Window* w = find_window(hwnd);
  if (!w) return 0;
  if (offset == GCL_WNDPROC) return reinterpret_cast<LRESULT>(w->cls->proc);
  if (offset == GCL_MENUNAME)
    return w->cls->menu_is_id ? static_cast<LRESULT>(w->cls->menu_id)
                              : reinterpret_cast<LRESULT>(w->cls->menu_name.c_str());
  return GetClassLong(hwnd, offset);
}

}  // extern "C"
