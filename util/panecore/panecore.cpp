// PANECORE's class: binds a window to its object through a window property, passes the window's
// messages to the object's virtual procedure, and writes the object's debug output to its sinks.
#include "panecore.h"

#include <cstring>

#include "../common/libstart.h"

namespace {

// The object's whole address is kept as the pointer property THIS_LO (addresses are wider than the
// two 16-bit properties of the original); THIS_HI is only ever removed.
constexpr const char* kThisLo = "THIS_LO";
constexpr const char* kThisHi = "THIS_HI";

HBRUSH white_brush() {
#if __has_include("win16/gdi.h")
  return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
#else
  return 0;
#endif
}

}  // namespace

PANECORE::PANECORE(HINSTANCE instance)
    : m_debug{}, m_iconic_lock(0), m_instance(instance), m_hwnd(0), m_x(0), m_y(0), m_width(0), m_height(0) {
  WNDCLASS wc{};
  if (!GetClassInfo(m_instance, CLASS_NAME, &wc)) {
    wc = WNDCLASS{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = EVENTPROC;
    wc.cbWndExtra = 4;
    wc.hInstance = m_instance;
    wc.hIcon = LoadIcon(m_instance, MAKEINTRESOURCE(32512));
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = white_brush();
    wc.lpszClassName = CLASS_NAME;
    if (!RegisterClass(&wc)) return;
  }
  CreateWindow(CLASS_NAME, CLASS_NAME, 0, 0, 0, 0, 0, 0, 0, m_instance, this);
  if (m_hwnd) SETDEBUG(DEBUG_NONE);
}

// A window still bound to this object (a derived class that did not unbind it) is let go, so that
// its later messages, WM_DESTROY among them, reach no deleted object.
PANECORE::~PANECORE() {
  if (m_hwnd && IsWindow(m_hwnd) && GetPropPtr(m_hwnd, kThisLo) == this) REMOVETHISPROP(m_hwnd);
  UnregisterClass(CLASS_NAME, m_instance);
}

LRESULT PANECORE::WNDPROC(UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(m_hwnd, msg, wp, lp); }

void PANECORE::REMOVETHISPROP(HWND hwnd) {
  if (!IsWindow(hwnd)) return;
  RemovePropPtr(hwnd, kThisLo);
  RemoveProp(hwnd, kThisLo);
  RemoveProp(hwnd, kThisHi);
}

LRESULT PANECORE::EVENTPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  auto* self = static_cast<PANECORE*>(GetPropPtr(hwnd, kThisLo));
  if (msg == WM_DESTROY) {
    const LRESULT r = self ? self->WNDPROC(msg, wp, lp) : 0;
    REMOVETHISPROP(hwnd);
    return r;
  }
  if (!self) {
    if (msg == WM_CREATE && lp) {
      self = static_cast<PANECORE*>(reinterpret_cast<CREATESTRUCT*>(lp)->lpCreateParams);
      if (self) {
        self->m_hwnd = hwnd;
        SetPropPtr(hwnd, kThisLo, self);
        return self->WNDPROC(msg, wp, lp);
      }
    }
    return DefWindowProc(hwnd, msg, wp, lp);
  }
  if (msg == WM_QUERYOPEN && self->m_iconic_lock) return 0;
  return self->WNDPROC(msg, wp, lp);
}

void PANECORE::SETDEBUG(DEBUGOUTPUTTYPES type) {
  m_debug.clipboard_owner = m_hwnd;
  m_debug.enabled = 1;
  switch (type) {
    case DEBUG_NONE:
      m_debug.enabled = 0;
      m_debug.clipboard_on = 0;
      m_debug.debugger_on = 0;
      if (m_debug.file_on && m_debug.file_handle) _lclose(m_debug.file_handle);
      m_debug.file_handle = 0;
      m_debug.file_on = 0;
      break;
    case DEBUG_DEBUGGER: m_debug.debugger_on = 1; break;
    case DEBUG_CLIPBOARD: {
      m_debug.clipboard_on = 1;
      HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, CLIPBOARD_TEXT);
      if (!block) break;
      if (char* p = static_cast<char*>(GlobalLock(block))) {
        p[0] = 0;
        GlobalUnlock(block);
      }
      if (!OpenClipboard(m_hwnd)) {
        GlobalFree(block);
        break;
      }
      EmptyClipboard();
      SetClipboardData(CF_TEXT, block);
      CloseClipboard();
      break;
    }
    case DEBUG_FILE: m_debug.file_on = 1; break;
    default: break;
  }
}

void PANECORE::SETDEBUGFILE(char* file_name) {
  if (m_debug.file_handle) {
    _lclose(m_debug.file_handle);
    m_debug.file_handle = 0;
  }
  if (!file_name || !*file_name) return;
  // A name too long for the record is refused rather than cut to another file's name.
  if (strnlen(file_name, FILE_NAME) >= FILE_NAME) return;
  std::strcpy(m_debug.file_name, file_name);
}

void PANECORE::append_to_clipboard(const char* text) {
  char piece[CLIPBOARD_PIECE + 1];
  const size_t n = strnlen(text, CLIPBOARD_PIECE);
  std::memcpy(piece, text, n);
  piece[n] = 0;
  if (!OpenClipboard(m_debug.clipboard_owner)) return;
  HGLOBAL block = GetClipboardData(CF_TEXT);
  if (char* p = block ? static_cast<char*>(GlobalLock(block)) : nullptr) {
    // Another program may have put a smaller block there: never write past it.
    const DWORD size = GlobalSize(block);
    const DWORD limit = size < CLIPBOARD_TEXT ? size : CLIPBOARD_TEXT;
    const size_t used = strnlen(p, limit);
    if (used < limit && used + n < limit) std::memcpy(p + used, piece, n + 1);
    GlobalUnlock(block);
  }
  CloseClipboard();
}

void PANECORE::append_to_file(const char* text) {
  if (m_debug.file_handle || !m_debug.file_name[0]) return;
  DOS_FINDDATA found{};
  const bool exists = _dos_findfirst(m_debug.file_name, _A_NORMAL, &found) == 0;
  _dos_findclose(&found);
  HFILE f = exists ? _lopen(m_debug.file_name, OF_READWRITE) : _lcreat(m_debug.file_name, 0);
  if (f == HFILE_ERROR) return;
  _llseek(f, 0, 2);
  _lwrite(f, text, static_cast<UINT>(strnlen(text, 0xFFFF)));
  _lclose(f);
}

void PANECORE::OUTPUTDEBUGSTRING(char* text) {
  if (!m_debug.enabled || !text) return;
  if (m_debug.clipboard_on) append_to_clipboard(text);
  if (m_debug.debugger_on) OutputDebugString(text);
  if (m_debug.file_on) append_to_file(text);
}

int PANECORE::ICON(unsigned short id) {
  HICON icon = LoadIcon(m_instance, MAKEINTRESOURCE(id));
  if (!icon) return 0;
  SetClassWord(m_hwnd, GCW_HICON, icon);
  return 1;
}

int PANECORE::ICON(char* name) {
  HICON icon = name ? LoadIcon(m_instance, name) : 0;
  if (!icon) return 0;
  SetClassWord(m_hwnd, GCW_HICON, icon);
  return 1;
}

void PANECORE::TITLE(char* text) { SetWindowText(m_hwnd, text); }

void PANECORE::SIZE(short width, short height) {
  m_width = width;
  m_height = height;
  MoveWindow(m_hwnd, m_x, m_y, m_width, m_height, TRUE);
}

void PANECORE::MOVE(short x, short y) {
  m_x = x;
  m_y = y;
  MoveWindow(m_hwnd, m_x, m_y, m_width, m_height, TRUE);
}

void PANECORE::STYLE(DWORD style) { SetWindowLong(m_hwnd, GWL_STYLE, static_cast<LONG>(style)); }

void PANECORE::HIDE() {
  ShowWindow(m_hwnd, SW_HIDE);
  UpdateWindow(m_hwnd);
}

void PANECORE::SHOW() {
  ShowWindow(m_hwnd, SW_SHOWNORMAL);
  UpdateWindow(m_hwnd);
}

void PANECORE::ICONIC(int lock) {
  m_iconic_lock = static_cast<int16_t>(lock ? 1 : 0);
  ShowWindow(m_hwnd, SW_MINIMIZE);
  UpdateWindow(m_hwnd);
}

int LibMain(HINSTANCE, WORD, WORD heap_size, LPSTR) { return util_common::library_may_start(heap_size, "PANECORE"); }
