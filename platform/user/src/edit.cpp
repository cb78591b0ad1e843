// The "edit" class: single- and multi-line text entry with the ES_ styles, selection by keys and
// mouse, the caret, clipboard keys, undo, the limit and modify flag, password and read-only modes,
// the EM_ messages and EN_ notifications, and the text kept in a local heap for EM_GETHANDLE.
#include <algorithm>
#include <cstring>

#include "edit_model.h"
#include "internal.h"

namespace win::user {
namespace {

// Runs an edit control as a window procedure over an EditModel, which holds the text, selection
// and undo, while this state adds what is needed to show them. edit_proc finds the state by window
// and passes input to key_down, on_char or hit; text edits end in changed, which notifies the
// parent, and caret moves end in moved, which does not. Painting, hit testing and the caret all
// start from format_rect, so they must keep using the same offsets. The state lives from
// WM_NCCREATE to WM_NCDESTROY, and a notification can end it early, so it is looked up again after
// some calls.
struct EditState {
  EditModel model;
  HFONT font = 0;
  bool focus = false;
  bool tracking = false;
  int scroll_x = 0;   // pixels scrolled off at the left
  int top_line = 0;   // first line shown (multi-line)
  char password = 0;  // shown instead of each character
  bool has_rect = false;
  RECT rect{};        // formatting rectangle (EM_SETRECT)
  HLOCAL handle = 0;  // the text's local block, once EM_GETHANDLE asked for it
};

// A pointer from get is good only while the window's entry exists; fetch it again after anything
// that may destroy the window.
StateMap<EditState>& states() {
  static StateMap<EditState> s;
  return s;
}

DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
// The high bit means the key is down, which makes the returned short negative.
bool shift_down() { return GetKeyState(VK_SHIFT) < 0; }
bool control_down() { return GetKeyState(VK_CONTROL) < 0; }

// A rectangle set by message is returned as it is, with no margins. Otherwise it is worked out
// anew each time, so it follows the client size and the font with nothing to update.
RECT format_rect(HWND hwnd, const EditState& s) {
  if (s.has_rect) return s.rect;
  RECT rc;
  GetClientRect(hwnd, &rc);
  const FontMetrics fm = font_metrics(s.font);
  if (style_of(hwnd) & ES_MULTILINE) {
    InflateRect(&rc, -1, 0);
  } else {
    // One line, centred in the control as Windows 3.1 draws a bordered edit.
    rc.left += 2;
    rc.right -= 2;
    const int h = rc.bottom - rc.top;
    // A height of 20 with a 16-pixel font moves the text down by 2. A control lower than its font
    // keeps its text at the top rather than moving it above the edge.
    rc.top += std::max(0, (h - fm.height) / 2);
    rc.bottom = rc.top + fm.height;
  }
  return rc;
}

// One mask character stands for each real one, so an index into the shown text is also an index
// into the model.
std::string shown(const EditState& s, const std::string& text) {
  if (s.password) return std::string(text.size(), s.password);
  return text;
}

int line_height(const EditState& s) { return font_metrics(s.font).height; }

// Pixel x of character `pos` within its line, before scrolling.
int x_of(HWND hwnd, const EditState& s, size_t pos) {
  const EditModel& m = s.model;
  const size_t start = m.line_index(m.line_from_char(pos));
  // The masked form is measured, so a password caret follows the widths on the screen and not
  // those of the hidden text.
  const std::string line = shown(s, m.text().substr(start, pos - start));
  return text_width(s.font, line);
}

// Gives the extra x of a line for centred or right-aligned text. With 40 pixels to spare it is 20
// or 40.
int align_offset(HWND hwnd, const EditState& s, int line) {
  const DWORD st = style_of(hwnd);
  const UINT align = st & 3;
  if (align == ES_LEFT) return 0;
  const RECT r = format_rect(hwnd, s);
  const int w = text_width(s.font, shown(s, s.model.line(line)));
  const int room = r.right - r.left - w;
  // A line too wide for the rectangle starts at its left edge, and scroll_x does the rest.
  if (room <= 0) return 0;
  return align == ES_RIGHT ? room : room / 2;
}

POINT caret_point(HWND hwnd, const EditState& s) {
  const RECT r = format_rect(hwnd, s);
  const int line = s.model.line_from_char(s.model.caret());
  return POINT{r.left + x_of(hwnd, s, s.model.caret()) - s.scroll_x + align_offset(hwnd, s, line),
               r.top + (line - s.top_line) * line_height(s)};
}

// Scrolls so that the caret is shown.
void scroll_to_caret(HWND hwnd, EditState& s) {
  const RECT r = format_rect(hwnd, s);
  const int width = std::max(1, static_cast<int>(r.right - r.left));
  const int x = x_of(hwnd, s, s.model.caret());
  // Jumping by a third of the width saves scrolling at each character. With width 90, caret at 100
  // and no scroll yet, scroll_x becomes 40 and the caret shows at 60.
  if (x - s.scroll_x > width - 1) s.scroll_x = x - width + width / 3;
  // The same jump leftwards, stopped at 0 so that no gap opens before the text.
  if (x < s.scroll_x) s.scroll_x = std::max(0, x - width / 3);
  if (s.model.multiline()) {
    // At least one row is assumed, so a very low rectangle still shows the caret's line.
    const int rows = std::max(1, static_cast<int>((r.bottom - r.top) / std::max(1, line_height(s))));
    const int line = s.model.line_from_char(s.model.caret());
    if (line < s.top_line) s.top_line = line;
    if (line >= s.top_line + rows) s.top_line = line - rows + 1;
  }
}

void update_caret(HWND hwnd, EditState& s) {
  // There is one system caret, so an edit without the focus must not move it.
  if (!s.focus) return;
  POINT p = caret_point(hwnd, s);
  SetCaretPos(p.x, p.y);
}

// The local block of EM_GETHANDLE follows the text.
void sync_handle(HWND hwnd, EditState& s) {
  if (!s.handle) return;
  const std::string& t = s.model.text();
  // The block only grows; shorter text reuses it. Growing may give another handle, which replaces
  // the stored one. If growing fails, the block keeps its earlier text.
  if (LocalSize(s.handle) < t.size() + 1) {
    HLOCAL h = LocalReAlloc(s.handle, static_cast<UINT>(std::min<size_t>(t.size() + 1, 0xFFFF)), LMEM_MOVEABLE);
    if (!h) return;
    s.handle = h;
  }
  if (char* p = static_cast<char*>(LocalLock(s.handle))) {
    // Text that does not fit is cut, keeping one byte for the NUL.
    const size_t n = std::min<size_t>(t.size(), LocalSize(s.handle) - 1u);
    std::memcpy(p, t.data(), n);
    p[n] = 0;
    LocalUnlock(s.handle);
  }
}

// Call after each text change. The local block is updated first, so a parent that reads it during
// EN_UPDATE finds the new text, and EN_CHANGE comes last, once the repaint is queued. The caller
// must not use s afterwards without looking it up again.
void changed(HWND hwnd, EditState& s) {
  sync_handle(hwnd, s);
  scroll_to_caret(hwnd, s);
  notify_parent(hwnd, EN_UPDATE);
  InvalidateRect(hwnd, nullptr, TRUE);
  // The parent may have destroyed the window while handling EN_UPDATE, which would leave s
  // dangling.
  if (EditState* again = states().get(hwnd)) update_caret(hwnd, *again);
  notify_parent(hwnd, EN_CHANGE);
}

void moved(HWND hwnd, EditState& s) {
  scroll_to_caret(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
  update_caret(hwnd, s);
}

// Single-line edits without ES_AUTOHSCROLL take no more text than they can show.
bool fits(HWND hwnd, const EditState& s) {
  // Only answers the question; insert is the one that takes the text back out. Masked text is
  // measured as it is shown.
  const DWORD st = style_of(hwnd);
  if ((st & ES_MULTILINE) || (st & ES_AUTOHSCROLL)) return true;
  const RECT r = format_rect(hwnd, s);
  return text_width(s.font, shown(s, s.model.text())) <= r.right - r.left;
}

// The route for typed and pasted text. EM_REPLACESEL goes straight to the model, so the read-only,
// letter-case and width rules here do not apply to it.
void insert(HWND hwnd, EditState& s, const std::string& text) {
  if (style_of(hwnd) & ES_READONLY) {
    MessageBeep(0);
    return;
  }
  std::string t = text;
  const DWORD st = style_of(hwnd);
  for (char& c : t) {
    if (st & ES_UPPERCASE) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (st & ES_LOWERCASE) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  // The whole model is copied because the width is known only after the replacement; putting it
  // back restores text, selection and undo together.
  const EditModel before = s.model;
  bool truncated = false;
  const bool did = s.model.replace_selection(t, &truncated);
  if (did && !fits(hwnd, s)) {
    s.model = before;
    MessageBeep(0);
    notify_parent(hwnd, EN_MAXTEXT);
    return;
  }
  if (did) changed(hwnd, s);
  if (truncated) {
    // Text that went in partly is not beeped at; the beep is for input of which nothing was taken.
    if (!did) MessageBeep(0);
    // changed has already run the parent's code, so the window may be gone.
    if (states().get(hwnd)) notify_parent(hwnd, EN_MAXTEXT);
  }
}

void copy_selection(HWND hwnd, EditState& s) {
  // A password edit copies nothing, which keeps the hidden text off the clipboard.
  if (!s.model.has_selection() || s.password) return;
  const std::string t = s.model.selected_text();
  if (!OpenClipboard(hwnd)) return;
  EmptyClipboard();
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(t.size() + 1));
  if (char* p = h ? static_cast<char*>(GlobalLock(h)) : nullptr) {
    std::memcpy(p, t.c_str(), t.size() + 1);
    GlobalUnlock(h);
    // The clipboard owns the block from here on, so it is not freed.
    SetClipboardData(CF_TEXT, h);
  }
  CloseClipboard();
}

void paste(HWND hwnd, EditState& s) {
  if (!OpenClipboard(hwnd)) return;
  std::string t;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    if (const char* p = static_cast<const char*>(GlobalLock(h))) {
      // Bounded by the block's size, as another program may have left out the NUL.
      t.assign(p, strnlen(p, GlobalSize(h)));
      GlobalUnlock(h);
    }
  }
  // Closed before insert, which runs the parent's notification code; that code may want the
  // clipboard itself.
  CloseClipboard();
  if (!t.empty()) insert(hwnd, s, t);
}

void erase(HWND hwnd, EditState& s, bool back) {
  if (style_of(hwnd) & ES_READONLY) {
    MessageBeep(0);
    return;
  }
  // The model reports whether anything was removed, so a key with nothing to delete sends no
  // notifications.
  if (back ? s.model.erase_back() : s.model.erase_forward()) changed(hwnd, s);
}

// Character index under a client point.
size_t hit(HWND hwnd, const EditState& s, int x, int y) {
  const RECT r = format_rect(hwnd, s);
  const EditModel& m = s.model;
  int line = 0;
  if (m.multiline()) {
    // The line height is held to at least 1 to avoid dividing by zero.
    line = s.top_line + (y - r.top) / std::max(1, line_height(s));
    // A drag above or below the text picks its first or last line.
    line = std::clamp(line, 0, m.line_count() - 1);
  }
  const size_t start = m.line_index(line);
  const std::string text = shown(s, m.line(line));
  // Undoes the shifts that caret_point applies, giving pixels from the start of the line.
  const int px = x - r.left + s.scroll_x - align_offset(hwnd, s, line);
  size_t best = 0;
  int prev = 0;
  for (size_t i = 1; i <= text.size(); ++i) {
    const int w = text_width(s.font, text.substr(0, i));
    // The border between two positions is the middle of a character. With 8-pixel characters, 3
    // falls before the first and 5 after it. Past the end of the line, best stays at the text's
    // length.
    if (px < (prev + w) / 2) break;
    best = i;
    prev = w;
  }
  return start + best;
}

void paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  EditState* s = states().get(hwnd);
  // Even with no state, BeginPaint and EndPaint must both run, or WM_PAINT would keep coming back.
  if (dc && s) {
    const DWORD st = style_of(hwnd);
    HBRUSH bg = control_colors(hwnd, dc, CTLCOLOR_EDIT);
    // Read from the DC after control_colors has had its chance to set it. A disabled control uses
    // the grey system colour instead.
    const COLORREF text_color = IsWindowEnabled(hwnd) ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, bg);
    HFONT old = select_font(dc, s->font);
    const RECT r = format_rect(hwnd, *s);
    // Clipped sideways to the formatting rectangle, so scrolled text stays out of the margins, but
    // vertically to the client area.
    IntersectClipRect(dc, r.left, client.top, r.right, client.bottom);
    const EditModel& m = s->model;
    // Without the focus the selection is kept but not drawn, unless ES_NOHIDESEL asks for it.
    const bool show_sel = m.has_selection() && (s->focus || (st & ES_NOHIDESEL));
    const int lh = line_height(*s);
    const int lines = m.line_count();
    for (int line = s->top_line; line < lines; ++line) {
      const int y = r.top + (line - s->top_line) * lh;
      // Tests the top of the line, so a line that is partly visible at the bottom is still drawn.
      if (y >= client.bottom) break;
      const size_t start = m.line_index(line);
      const std::string text = shown(*s, m.line(line));
      const int x0 = r.left - s->scroll_x + align_offset(hwnd, *s, line);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, text_color);
      TextOut(dc, x0, y, text.c_str(), static_cast<int>(text.size()));
      if (show_sel) {
        // Cuts the selection down to this line. For selection 3 to 12 and a line of 4 characters
        // starting at 5, a is 0 and b is 4. A line outside the selection gets a equal to b and no
        // highlight.
        const size_t a = std::clamp(m.sel_start(), start, start + text.size()) - start;
        const size_t b = std::clamp(m.sel_end(), start, start + text.size()) - start;
        if (b > a) {
          // Both edges are measured from the start of the line, so the highlighted text lands on
          // the plain text already drawn there.
          const int xa = x0 + text_width(s->font, text.substr(0, a));
          const int xb = x0 + text_width(s->font, text.substr(0, b));
          RECT hl{xa, y, xb, y + lh};
          fill(dc, hl, GetSysColor(COLOR_HIGHLIGHT));
          SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
          TextOut(dc, xa, y, text.c_str() + a, static_cast<int>(b - a));
        }
      }
    }
    // The font must be out of the DC before EndPaint gives the DC back.
    SelectObject(dc, old);
  }
  EndPaint(hwnd, &ps);
}

// Keys that move the caret leave the switch by break and reach moved. Those that edit the text
// return instead, because erase and paste report their own changes.
void key_down(HWND hwnd, EditState& s, WPARAM vk) {
  EditModel& m = s.model;
  const bool ext = shift_down();
  const size_t caret = m.caret();
  const int line = m.line_from_char(caret);
  switch (vk) {
    case VK_LEFT:
      // Without Shift, a selection collapses to its near edge and the caret goes no further.
      // Otherwise a line break counts as one step, so the caret never stops between "\r" and "\n".
      if (!ext && m.has_selection()) m.move_caret(m.sel_start(), false);
      else if (control_down()) m.move_caret(m.word_left(caret), ext);
      else if (caret > 0) m.move_caret(caret >= 2 && m.text().compare(caret - 2, 2, "\r\n") == 0 ? caret - 2 : caret - 1, ext);
      break;
    case VK_RIGHT:
      if (!ext && m.has_selection()) m.move_caret(m.sel_end(), false);
      else if (control_down()) m.move_caret(m.word_right(caret), ext);
      else if (caret < m.size()) m.move_caret(m.text().compare(caret, 2, "\r\n") == 0 ? caret + 2 : caret + 1, ext);
      break;
    case VK_HOME:
      m.move_caret(control_down() ? 0 : m.line_index(line), ext);
      break;
    case VK_END:
      m.move_caret(control_down() ? m.size() : m.line_index(line) + m.line_length_at(caret), ext);
      break;
    case VK_UP:
    case VK_DOWN: {
      if (!m.multiline()) {
        // A single-line edit treats Up and Down as Left and Right. The inner call has already done
        // the scrolling, hence the return.
        key_down(hwnd, s, vk == VK_UP ? VK_LEFT : VK_RIGHT);
        return;
      }
      const int target = line + (vk == VK_UP ? -1 : 1);
      // Nothing moves past the first or last line, but the break still brings the caret back into
      // view.
      if (target < 0 || target >= m.line_count()) break;
      const size_t col = caret - m.line_index(line);
      const size_t start = m.line_index(target);
      // The column is counted in characters, not pixels, and is cut to the target line: column 12
      // on a line of 5 lands at 5. It is not remembered, so a further step starts from 5.
      m.move_caret(start + std::min(col, m.line_length_at(start)), ext);
      break;
    }
    case VK_DELETE:
      // Shift+Delete is the older key for Cut, as Ctrl+Insert and Shift+Insert below are for Copy
      // and Paste.
      if (ext) {
        copy_selection(hwnd, s);
        erase(hwnd, s, false);
      } else {
        erase(hwnd, s, false);
      }
      return;
    case VK_INSERT:
      if (control_down()) copy_selection(hwnd, s);
      else if (ext) paste(hwnd, s);
      return;
    default:
      return;
  }
  moved(hwnd, s);
}

// Ctrl with a letter arrives as that letter's place in the alphabet, so Ctrl+C is 0x03.
void on_char(HWND hwnd, EditState& s, WPARAM ch) {
  const DWORD st = style_of(hwnd);
  switch (ch) {
    case 0x08: erase(hwnd, s, true); return;
    case 0x03: copy_selection(hwnd, s); return;                  // Ctrl+C
    case 0x16: paste(hwnd, s); return;                           // Ctrl+V
    case 0x18: copy_selection(hwnd, s); erase(hwnd, s, false); return;  // Ctrl+X
    case 0x1A:                                                    // Ctrl+Z
      if (!(st & ES_READONLY) && s.model.undo()) changed(hwnd, s);
      return;
    case '\r':
    case '\n':
      // A line break is stored as the pair "\r\n", which key_down relies on to step over it.
      // Single-line edits ignore Enter.
      if (st & ES_MULTILINE) insert(hwnd, s, "\r\n");
      return;
    case '\t':
      if (st & ES_MULTILINE) insert(hwnd, s, "\t");
      return;
    default:
      // Other control characters, such as Escape at 0x1B, are not text.
      if (ch < 0x20 || ch > 0xFF) return;
      insert(hwnd, s, std::string(1, static_cast<char>(ch)));
      return;
  }
}

LRESULT CALLBACK edit_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  EditState* s = states().get(hwnd);
  // Some messages, such as WM_GETMINMAXINFO, reach a window before WM_NCCREATE. From here on s is
  // valid in each case but WM_NCCREATE.
  if (!s && msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lp);
      EditState& st = states().make(hwnd);
      const DWORD style = cs ? static_cast<DWORD>(cs->style) : 0;
      st.model = EditModel((style & ES_MULTILINE) != 0);
      if (style & ES_PASSWORD) st.password = '*';
      // The name may be a resource ordinal in place of a pointer, which must not be read as a
      // string.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) st.model.set_text(cs->lpszName);
      return DefWindowProc(hwnd, msg, wp, lp);
    }
    case WM_NCDESTROY:
      // The state holds the only record of the block here, so the block is freed before the state
      // goes.
      if (s->handle) LocalFree(s->handle);
      states().erase(hwnd);
      return DefWindowProc(hwnd, msg, wp, lp);
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      const MSG* m = reinterpret_cast<const MSG*>(lp);
      // Enter is claimed only by a multi-line edit with ES_WANTRETURN; otherwise the dialog can
      // use it for its default button.
      if ((style_of(hwnd) & ES_MULTILINE) && m && m->message == WM_KEYDOWN && m->wParam == VK_RETURN &&
          (style_of(hwnd) & ES_WANTRETURN))
        code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_ERASEBKGND:
      // Claims the erase as done, because paint fills the client area itself; erasing here too
      // would flicker.
      return 1;
    case WM_PAINT:
      paint(hwnd);
      return 0;
    case WM_SETFONT:
      s->font = static_cast<HFONT>(wp);
      // The caret is as tall as the font, so it has to be made again for the new one.
      if (s->focus) {
        DestroyCaret();
        CreateCaret(hwnd, 0, 1, line_height(*s));
        ShowCaret(hwnd);
        update_caret(hwnd, *s);
      }
      if (LOWORD(lp)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return s->font;
    case WM_SETTEXT:
      s->model.set_text(lp ? reinterpret_cast<const char*>(lp) : "");
      s->scroll_x = 0;
      s->top_line = 0;
      DefWindowProc(hwnd, msg, wp, lp);
      // The state is fetched afresh after the default procedure has run, and skipped if it is
      // gone.
      if ((s = states().get(hwnd))) changed(hwnd, *s);
      return TRUE;
    case WM_GETTEXT: {
      auto* buf = reinterpret_cast<char*>(lp);
      if (!buf || wp == 0) return 0;
      const std::string& t = s->model.text();
      // wp counts the NUL, so a buffer of 10 takes at most 9 characters.
      const size_t n = std::min<size_t>(t.size(), wp - 1u);
      std::memcpy(buf, t.data(), n);
      buf[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(s->model.size());
    case WM_SETFOCUS:
      // Set before update_caret, which does nothing for an edit without the focus.
      s->focus = true;
      CreateCaret(hwnd, 0, 1, line_height(*s));
      update_caret(hwnd, *s);
      ShowCaret(hwnd);
      InvalidateRect(hwnd, nullptr, TRUE);
      notify_parent(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focus = false;
      // Ends a drag, so later mouse moves do not go on selecting.
      s->tracking = false;
      DestroyCaret();
      InvalidateRect(hwnd, nullptr, TRUE);
      notify_parent(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SIZE:
      if (!s->has_rect) s->scroll_x = 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_CHAR:
      on_char(hwnd, *s, wp);
      return 0;
    case WM_KEYDOWN:
      key_down(hwnd, *s, wp);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // Moving the focus runs other windows' code, and that can destroy this one.
      if (!(s = states().get(hwnd))) return 0;
      // The signed casts matter during a drag, when captured points left of or above the window
      // are negative.
      const size_t at = hit(hwnd, *s, static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp)));
      if (msg == WM_LBUTTONDBLCLK) {
        // The search to the left starts one past the click, so a click on a word's first letter
        // finds that word and not the one before it.
        s->model.set_sel(s->model.word_left(std::min(at + 1, s->model.size())), s->model.word_right(at));
      } else {
        s->model.move_caret(at, (wp & MK_SHIFT) != 0);
        s->tracking = true;
        // Keeps the mouse messages coming when the drag leaves the control.
        SetCapture(hwnd);
      }
      moved(hwnd, *s);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->tracking) {
        s->model.move_caret(hit(hwnd, *s, static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp))), true);
        moved(hwnd, *s);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->tracking) {
        s->tracking = false;
        // The capture may have passed to another window, whose hold must not be released here.
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CUT:
      copy_selection(hwnd, *s);
      erase(hwnd, *s, false);
      return 0;
    case WM_COPY:
      copy_selection(hwnd, *s);
      return 0;
    case WM_PASTE:
      paste(hwnd, *s);
      return 0;
    case WM_CLEAR:
      if (s->model.has_selection()) erase(hwnd, *s, false);
      return 0;
    case WM_UNDO:
    case EM_UNDO:
      if (style_of(hwnd) & ES_READONLY) return FALSE;
      if (!s->model.undo()) return FALSE;
      changed(hwnd, *s);
      return TRUE;
    case EM_CANUNDO:
      return s->model.can_undo() ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER:
      s->model.empty_undo();
      return 0;
    case EM_GETSEL:
      return MAKELRESULT(s->model.sel_start(), s->model.sel_end());
    case EM_SETSEL: {
      const WORD a = LOWORD(lp), b = HIWORD(lp);
      // A start of -1 drops the selection and leaves the caret. An end of -1 means the end of the
      // text, so 0 and -1 select it all.
      if (a == 0xFFFF) {
        s->model.move_caret(s->model.caret(), false);
      } else {
        const size_t end = b == 0xFFFF ? s->model.size() : b;
        // Puts the ends in order: 8 and 3 select 3 to 8.
        s->model.set_sel(std::min<size_t>(a, end), std::max<size_t>(a, end));
      }
      moved(hwnd, *s);
      return TRUE;
    }
    case EM_REPLACESEL:
      if (lp) {
        bool truncated = false;
        if (s->model.replace_selection(reinterpret_cast<const char*>(lp), &truncated)) changed(hwnd, *s);
        if (truncated) notify_parent(hwnd, EN_MAXTEXT);
      }
      return 0;
    case EM_LIMITTEXT:
      s->model.set_limit(wp);
      return 0;
    case EM_GETMODIFY:
      return s->model.modified() ? TRUE : FALSE;
    case EM_SETMODIFY:
      s->model.set_modified(wp != 0);
      return 0;
    case EM_GETLINECOUNT:
      return s->model.line_count();
    case EM_LINEINDEX: {
      // A line of -1 asks for the line holding the caret.
      const int line = static_cast<int16_t>(wp) == -1 ? s->model.line_from_char(s->model.caret()) : wp;
      const size_t i = s->model.line_index(line);
      return i == std::string::npos ? -1 : static_cast<LRESULT>(i);
    }
    case EM_LINELENGTH: {
      if (static_cast<int16_t>(wp) == -1) {
        // The unselected characters of the lines the selection touches.
        const EditModel& m = s->model;
        // With 3 to 7 selected on a line of 10 characters, the answer is 3 before plus 3 after, so
        // 6.
        const size_t a = m.line_index(m.line_from_char(m.sel_start()));
        const size_t e = m.line_index(m.line_from_char(m.sel_end())) + m.line_length_at(m.sel_end());
        return static_cast<LRESULT>((m.sel_start() - a) + (e - m.sel_end()));
      }
      return static_cast<LRESULT>(s->model.line_length_at(wp));
    }
    case EM_LINEFROMCHAR:
      return s->model.line_from_char(static_cast<int16_t>(wp) == -1 ? s->model.caret() : wp);
    case EM_GETLINE: {
      // The buffer's first word says its size; the line is copied without a NUL.
      auto* buf = reinterpret_cast<BYTE*>(lp);
      if (!buf) return 0;
      // The size has to be read before the copy, which overwrites those two bytes.
      const size_t room = static_cast<size_t>(buf[0] | (buf[1] << 8));
      // A single-line edit ignores the line number asked for.
      const int line = s->model.multiline() ? wp : 0;
      if (s->model.line_index(line) == std::string::npos) return 0;
      const std::string t = s->model.line(line);
      const size_t n = std::min(room, t.size());
      std::memcpy(buf, t.data(), n);
      return static_cast<LRESULT>(n);
    }
    case EM_GETFIRSTVISIBLELINE:
      return s->top_line;
    case EM_LINESCROLL: {
      const int dy = static_cast<int16_t>(LOWORD(lp));
      const int dx = static_cast<int16_t>(HIWORD(lp));
      // Lines scroll by dy but never past the last one, so one line of text stays in view.
      s->top_line = std::clamp(s->top_line + dy, 0, std::max(0, s->model.line_count() - 1));
      // dx counts characters of average width: 3 at 7 pixels each moves by 21.
      s->scroll_x = std::max(0, s->scroll_x + dx * font_metrics(s->font).ave_width);
      InvalidateRect(hwnd, nullptr, TRUE);
      update_caret(hwnd, *s);
      return TRUE;
    }
    case EM_GETRECT:
      if (lp) *reinterpret_cast<RECT*>(lp) = format_rect(hwnd, *s);
      return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
      if (lp) {
        s->rect = *reinterpret_cast<const RECT*>(lp);
        // Nothing in the control clears this again, so from now on the rectangle no longer follows
        // the window's size.
        s->has_rect = true;
      }
      // EM_SETRECTNP differs only in leaving out the repaint.
      if (msg == EM_SETRECT) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case EM_SETPASSWORDCHAR:
      if (style_of(hwnd) & ES_MULTILINE) return FALSE;
      // A character of 0 shows the real text again.
      s->password = static_cast<char>(wp);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case EM_GETPASSWORDCHAR:
      return static_cast<BYTE>(s->password);
    case EM_SETREADONLY: {
      DWORD st = style_of(hwnd);
      st = wp ? (st | ES_READONLY) : (st & ~static_cast<DWORD>(ES_READONLY));
      // The style bit is the only record of read-only mode and is read at each edit, so the change
      // takes effect at once.
      SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(st));
      return TRUE;
    }
    case EM_GETHANDLE: {
      if (!s->handle) {
        const HINSTANCE heap = static_cast<HINSTANCE>(GetWindowWord(hwnd, GWW_HINSTANCE));
        // The block is made on the first request, in the heap of the window's instance so that the
        // program can lock the handle itself. If that fails, heap 0 is tried. From then on changed
        // keeps the block in step with the text.
        s->handle = LocalAllocIn(heap, LMEM_MOVEABLE | LMEM_ZEROINIT,
                                 static_cast<UINT>(std::min<size_t>(s->model.size() + 1, 0xFFFF)));
        if (!s->handle) s->handle = LocalAllocIn(0, LMEM_MOVEABLE | LMEM_ZEROINIT,
                                                 static_cast<UINT>(std::min<size_t>(s->model.size() + 1, 0xFFFF)));
        sync_handle(hwnd, *s);
      }
      return s->handle;
    }
    case EM_SETHANDLE: {
      const HLOCAL h = static_cast<HLOCAL>(wp);
      std::string t;
      if (const char* p = h ? static_cast<const char*>(LocalLock(h)) : nullptr) {
        t.assign(p, strnlen(p, LocalSize(h)));
        LocalUnlock(h);
      }
      // The new text has been copied out by now. Passing the block already held keeps it instead
      // of freeing it.
      if (s->handle && s->handle != h) LocalFree(s->handle);
      // The control now owns this block and frees it with the window. A zero handle leaves an
      // empty text and no block.
      s->handle = h;
      // Goes around changed, so the parent gets neither EN_UPDATE nor EN_CHANGE for this.
      s->model.set_text(t);
      s->top_line = 0;
      s->scroll_x = 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      update_caret(hwnd, *s);
      return 0;
    }
    case EM_FMTLINES:
      return wp ? TRUE : FALSE;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

void register_edit_class() {
  WNDCLASS wc{};
  // Without CS_DBLCLKS no double-click message would arrive, and selecting a word would not work.
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = edit_proc;
  wc.cbWndExtra = 6;
  wc.hCursor = LoadCursor(0, IDC_IBEAM);
  wc.lpszClassName = "edit";
  register_system_class(&wc);
}

// Any edit window still alive after this has no state, so edit_proc hands its messages to the
// default procedure.
void reset_edits() { states().clear(); }

}  // namespace win::user
