// HANDYLIB's helpers that draw or track on the display: popup menus built from menu resources, the
// dialog-unit factor of a font and the text-extent debug line. Built with the display layers.
#include <cstdio>
#include <cstring>

#include "handylib.h"

namespace {

// A reader of a menu resource that never passes its end.
class MenuBytes {
 public:
  MenuBytes(const BYTE* data, DWORD size) : m_data(data), m_size(size) {}
  // Reads a 16-bit value stored low byte first, so the bytes 0x34 0x12 give 0x1234. On false
  // neither the position nor out has changed.
  bool word(WORD& out) {
    if (m_pos + 2 > m_size) return false;
    out = static_cast<WORD>(m_data[m_pos] | m_data[m_pos + 1] << 8);
    m_pos += 2;
    return true;
  }
  // Hands out a pointer into the resource itself, not a copy, so the text is good only while the
  // resource stays locked. A string with no NUL before the end of the data is refused.
  bool text(const char*& out) {
    const DWORD start = m_pos;
    while (m_pos < m_size && m_data[m_pos]) ++m_pos;
    if (m_pos >= m_size) return false;
    out = reinterpret_cast<const char*>(m_data + start);
    ++m_pos;
    return true;
  }
  bool skip(DWORD n) {
    if (m_pos + n > m_size) return false;
    m_pos += n;
    return true;
  }

 private:
  const BYTE* m_data;
  DWORD m_size;
  DWORD m_pos = 0;
};

// Appends the items of one menu level; pop-up entries are left out and their items taken flat.
bool read_items(MenuBytes& in, HMENU menu, int depth) {
  for (;;) {
    WORD flags = 0;
    if (!in.word(flags)) return false;
    // A pop-up entry has no id word; its text follows the flags at once and then come its own
    // items, which the recursive call appends to the same menu.
    if (flags & MF_POPUP) {
      const char* text = nullptr;
      if (!in.text(text) || depth > 8 || !read_items(in, menu, depth + 1)) return false;
    } else {
      WORD id = 0;
      const char* text = nullptr;
      if (!in.word(id) || !in.text(text)) return false;
      if (!*text && id == 0) {
        AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
      } else {
        // MF_END only marks the last entry of a level in the resource, so it is masked out before
        // the flags reach AppendMenu.
        AppendMenu(menu, static_cast<UINT>(flags & ~MF_END), id, text);
      }
    }
    // For a pop-up entry this is tested after its nested items are read, as the flag belongs to
    // the entry's own level.
    if (flags & MF_END) return true;
  }
}

}  // namespace

extern "C" {

// The caller owns the returned menu and must destroy it; 0 means that there is none.
HMENU MENULOAD(HINSTANCE module, LPCSTR name) {
  HRSRC found = FindResource(module, name, RT_MENU);
  if (!found) return 0;
  HGLOBAL res = LoadResource(module, found);
  if (!res) return 0;
  const BYTE* data = static_cast<const BYTE*>(LockResource(res));
  const DWORD size = SizeofResource(module, found);
  HMENU menu = 0;
  if (data) {
    menu = CreatePopupMenu();
    MenuBytes in(data, size);
    // The four header bytes are skipped first. When the data breaks off midway, the items read so
    // far are kept, and the menu is given up only if it is still empty.
    if (menu && (!in.skip(4) || !read_items(in, menu, 0)) && GetMenuItemCount(menu) <= 0) {
      DestroyMenu(menu);
      menu = 0;
    }
    UnlockResource(res);
  }
  FreeResource(res);
  return menu;
}

// Returns 1 when there is no menu or rectangle, and 0 once the menu was tracked, whether or not an
// item was chosen. The choice reaches the owner as WM_COMMAND.
int16_t POPMENU(HINSTANCE module, const RECT* screen_rect, HWND owner, LPCSTR name) {
  HMENU menu = MENULOAD(module, name);
  if (!menu || !screen_rect) {
    if (menu) DestroyMenu(menu);
    return 1;
  }
  TrackPopupMenu(menu, TPM_LEFTBUTTON, screen_rect->left, screen_rect->bottom, 0, owner, nullptr);
  DestroyMenu(menu);
  return 0;
}

int16_t POPDOWNMENU(HINSTANCE module, HWND under, HWND owner, LPCSTR name) {
  RECT r;
  GetWindowRect(under, &r);
  return POPMENU(module, &r, owner, name);
}

LRESULT POPDOWNMENUWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(hwnd, msg, wp, lp); }

double DLGITEM_X_DU_CNV(HWND hwnd, HFONT font) {
  const double base_x = LOWORD(GetDialogBaseUnits());
  if (base_x <= 0) return 0.0;
  // Four horizontal dialog units make one base width, so a base of 8 pixels gives 0.5 units per
  // pixel.
  double factor = 4.0 / base_x;
  HDC dc = GetDC(hwnd);
  if (!dc) return factor;
  TEXTMETRIC system_tm{}, font_tm{};
  HGDIOBJ old = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  GetTextMetrics(dc, &system_tm);
  // With a null font the system font stays selected, both measurements agree and the factor is
  // left unscaled.
  if (font) SelectObject(dc, font);
  GetTextMetrics(dc, &font_tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  if (font_tm.tmAveCharWidth > 0 && system_tm.tmAveCharWidth != font_tm.tmAveCharWidth)
    factor *= 0.957 * (static_cast<double>(system_tm.tmAveCharWidth) / font_tm.tmAveCharWidth);
  return factor;
}

void DBG_PEXTENT(HWND hwnd, HFONT font, LPCSTR text) {
  HDC dc = GetDC(hwnd);
  if (!dc) {
    OutputDebugString("DBG_pextent() -- GetDC() failed");
    return;
  }
  HGDIOBJ old = font ? SelectObject(dc, font) : 0;
  const int length = text ? lstrlen(text) : 0;
  const DWORD extent = GetTextExtent(dc, text ? text : "", length);
  if (font) SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  OutputDebugString("Text extent of [");
  if (text) OutputDebugString(text);
  OutputDebugString("] is ");
  DBG_PINT(LOWORD(extent), 1);
}

}  // extern "C"
