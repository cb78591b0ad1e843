// The small edit dialogs: the date and time editors with their arrow buttons, the ring-speed
// chooser and the one-field editor with a caller's check. The prompt box is promptbox.cpp.
#include <cstdio>
#include <cstring>
#include <string>

#include "handylib.h"
#include "internal.h"

namespace {

constexpr const char* EDITOR_PROPERTY = "WidgetsEditor";
constexpr const char* REPEAT_PROPERTY = "WidgetsRepeat";  // on an arrow once its timer repeats

int month_days(int month, int year) {
  static const int days[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 31;
  return month == 2 && year % 4 == 0 ? 29 : days[month];
}

// One editor of three two-digit fields: a date (month, day, year) or a time (hours, minutes, seconds).
struct Editor {
  bool is_date;
  int values[3];
  LPCSTR prompt;
  WORD field = EDITDT_FIRST;  // the field the arrows step
  WNDPROC old_up = nullptr, old_down = nullptr;
};

Editor* editor_of(HWND dlg) { return static_cast<Editor*>(GetPropPtr(dlg, EDITOR_PROPERTY)); }

int read_field(HWND dlg, WORD id) {
  char text[8] = {};
  GetDlgItemText(dlg, id, text, sizeof text);
  return ATOI_FAR(text);
}

void write_field(HWND dlg, WORD id, int v) {
  char text[8];
  std::snprintf(text, sizeof text, "%2.2d", v);
  SetDlgItemText(dlg, id, text);
}

void select_field(HWND dlg, WORD id) { SendDlgItemMessage(dlg, id, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF)); }

int wrap(int v, int lowest, int highest, bool up) {
  if (up) return v >= highest ? lowest : v + 1;
  return v <= lowest ? highest : v - 1;
}

void step_date(HWND dlg, WORD field, bool up) {
  int month = read_field(dlg, EDITDT_FIRST), day = read_field(dlg, EDITDT_SECOND), year = read_field(dlg, EDITDT_THIRD);
  if (field == EDITDT_FIRST) {
    month = wrap(month, 1, 12, up);
    write_field(dlg, EDITDT_FIRST, month);
    if (day > month_days(month, year)) SetDlgItemText(dlg, EDITDT_SECOND, "01");
  } else if (field == EDITDT_SECOND) {
    write_field(dlg, EDITDT_SECOND, wrap(day, 1, month_days(month, year), up));
  } else {
    year = wrap(year, 0, 99, up);
    write_field(dlg, EDITDT_THIRD, year);
    if (day > month_days(month, year)) SetDlgItemText(dlg, EDITDT_SECOND, "01");
  }
  select_field(dlg, field);
}

void step_time(HWND dlg, WORD field, bool up) {
  const int highest = field == EDITDT_FIRST ? 23 : 59;
  write_field(dlg, field, wrap(read_field(dlg, field), 0, highest, up));
  select_field(dlg, field);
}

void step(HWND arrow) {
  HWND dlg = GetParent(arrow);
  const Editor* e = editor_of(dlg);
  if (!e) return;
  const bool up = GetDlgCtrlID(arrow) == EDITDT_UP;
  if (e->is_date) step_date(dlg, e->field, up);
  else step_time(dlg, e->field, up);
}

WNDPROC old_proc(HWND arrow) {
  const Editor* e = editor_of(GetParent(arrow));
  if (!e) return DefWindowProc;
  return GetDlgCtrlID(arrow) == EDITDT_UP ? e->old_up : e->old_down;
}

bool pointer_inside(HWND hwnd) {
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(hwnd, &p);
  RECT r;
  GetClientRect(hwnd, &r);
  return PtInRect(&r, p) != 0;
}

// A field's check: digits only and within [lowest, highest].
bool field_ok(HWND dlg, WORD id, int lowest, int highest) {
  const int v = read_field(dlg, id);
  return CHECKDIGITS(dlg, static_cast<int16_t>(id)) && v >= lowest && v <= highest;
}

bool refuse(HWND dlg, WORD id, const char* text, const char* caption) {
  MessageBox(dlg, text, caption, MB_OK);
  SetFocus(GetDlgItem(dlg, id));
  SendDlgItemMessage(dlg, id, EM_SETSEL, 0, MAKELPARAM(0, 2));
  return false;
}

bool validate(HWND dlg, const Editor& e) {
  if (e.is_date) {
    const char* caption = "Edit Date";
    if (!field_ok(dlg, EDITDT_FIRST, 1, 12)) return refuse(dlg, EDITDT_FIRST, "Error in month field", caption);
    if (!field_ok(dlg, EDITDT_SECOND, 1, 31)) return refuse(dlg, EDITDT_SECOND, "Error in day field", caption);
    if (!field_ok(dlg, EDITDT_THIRD, 0, 99)) return refuse(dlg, EDITDT_THIRD, "Error in year field", caption);
    if (read_field(dlg, EDITDT_SECOND) > month_days(read_field(dlg, EDITDT_FIRST), read_field(dlg, EDITDT_THIRD)))
      return refuse(dlg, EDITDT_SECOND, "Error in day field", caption);
    return true;
  }
  const char* caption = "Edit Time";
  if (!field_ok(dlg, EDITDT_FIRST, 0, 23)) return refuse(dlg, EDITDT_FIRST, "Error in hour field", caption);
  if (!field_ok(dlg, EDITDT_SECOND, 0, 59)) return refuse(dlg, EDITDT_SECOND, "Error in minutes field", caption);
  if (!field_ok(dlg, EDITDT_THIRD, 0, 59)) return refuse(dlg, EDITDT_THIRD, "Error in seconds field", caption);
  return true;
}

BOOL editor_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      auto* e = reinterpret_cast<Editor*>(lp);
      SetPropPtr(dlg, EDITOR_PROPERTY, e);
      for (int i = 0; i < 3; ++i) write_field(dlg, static_cast<WORD>(EDITDT_FIRST + i), e->values[i]);
      if (e->prompt) SetDlgItemText(dlg, EDITDT_PROMPT, e->prompt);
      const HINSTANCE inst = static_cast<HINSTANCE>(GetWindowWord(dlg, GWW_HINSTANCE));
      HWND up = ICONBTN_CREATE(inst, dlg, "uparrow", EDITDT_UP, 130, 27, 19, 13);
      HWND down = ICONBTN_CREATE(inst, dlg, "dnarrow", EDITDT_DOWN, 130, 40, 19, 13);
      const WNDPROC arrows = e->is_date ? NEWARROWSDATEPROC : NEWARROWSPROC;
      if (up) e->old_up = SubclassWindow(up, arrows);
      if (down) e->old_down = SubclassWindow(down, arrows);
      return TRUE;
    }
    case WM_COMMAND: {
      Editor* e = editor_of(dlg);
      if (!e) return FALSE;
      if ((wp == EDITDT_FIRST || wp == EDITDT_SECOND || wp == EDITDT_THIRD) && HIWORD(lp) == EN_SETFOCUS) {
        e->field = wp;
        select_field(dlg, wp);
        return TRUE;
      }
      if (wp == IDOK || wp == EDITDT_OK2) {
        if (!validate(dlg, *e)) return TRUE;
        for (int i = 0; i < 3; ++i) e->values[i] = read_field(dlg, static_cast<WORD>(EDITDT_FIRST + i));
        EndDialog(dlg, 1);
        return TRUE;
      }
      if (wp == IDCANCEL || wp == EDITDT_CANCEL2) {
        EndDialog(dlg, 0);
        return TRUE;
      }
      return FALSE;
    }
    case WM_DESTROY:
      if (Editor* e = editor_of(dlg)) {
        if (HWND up = GetDlgItem(dlg, EDITDT_UP); up && e->old_up) SubclassWindow(up, e->old_up);
        if (HWND down = GetDlgItem(dlg, EDITDT_DOWN); down && e->old_down) SubclassWindow(down, e->old_down);
        RemovePropPtr(dlg, EDITOR_PROPERTY);
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// Reads "AA<sep>BB<sep>CC" (a missing part is 0), runs the editor and writes the fields back.
int16_t run_editor(HWND owner, LPSTR text, LPCSTR prompt, bool is_date) {
  if (!text) return 0;
  Editor e{is_date, {}, prompt};
  const char sep = is_date ? '/' : ':';
  const char* part = text;
  for (int i = 0; i < 3 && part; ++i) {
    e.values[i] = ATOI_FAR(part);
    part = std::strchr(part, sep);
    if (part) ++part;
  }
  const int result = DialogBoxParam(win_module_instance, is_date ? "EDITDATE" : "EDITTIME", owner,
                                    is_date ? EDITDATEDLGPROC : EDITTIMEDLGPROC, reinterpret_cast<LPARAM>(&e));
  if (result != 1) return 0;
  for (int i = 0; i < 3; ++i) {
    ITOA_FAR(static_cast<int16_t>(e.values[i]), text + 3 * i, 2);
    if (i < 2) text[3 * i + 2] = sep;
  }
  text[8] = 0;
  return 1;
}

struct RingSpeed {
  LONG speed;
};

struct EditOne {
  LPSTR buffer;
  int16_t size;
  EDITONE_CHECK check;
};

}  // namespace

extern "C" {

BOOL EDITDATEDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) { return editor_proc(dlg, msg, wp, lp); }
BOOL EDITTIMEDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) { return editor_proc(dlg, msg, wp, lp); }

LRESULT NEWARROWSDATEPROC(HWND arrow, UINT msg, WPARAM wp, LPARAM lp) {
  const WNDPROC old = old_proc(arrow);
  switch (msg) {
    case WM_LBUTTONDOWN: {
      const LRESULT r = CallWindowProc(old, arrow, msg, wp, lp);
      step(arrow);
      RemoveProp(arrow, REPEAT_PROPERTY);
      MILLISECTIMER_CREATE(arrow, EDITDATE_ARROW_DELAY_MS);
      return r;
    }
    case WM_TIMER:
      if (wp != 0) break;
      if (!GetProp(arrow, REPEAT_PROPERTY)) {
        // The first expiry turns the start delay into the repeat.
        POLLTIMER_DESTROY(arrow);
        MILLISECTIMER_CREATE(arrow, EDITDATE_ARROW_REPEAT_MS);
        SetProp(arrow, REPEAT_PROPERTY, 1);
      }
      if (GetKeyState(VK_LBUTTON) < 0 && pointer_inside(arrow)) step(arrow);
      return 0;
    case WM_LBUTTONUP:
      POLLTIMER_DESTROY(arrow);
      RemoveProp(arrow, REPEAT_PROPERTY);
      return CallWindowProc(old, arrow, msg, wp, lp);
    default:
      break;
  }
  return CallWindowProc(old, arrow, msg, wp, lp);
}

LRESULT NEWARROWSPROC(HWND arrow, UINT msg, WPARAM wp, LPARAM lp) {
  const WNDPROC old = old_proc(arrow);
  switch (msg) {
    case WM_LBUTTONDOWN: {
      const LRESULT r = CallWindowProc(old, arrow, msg, wp, lp);
      step(arrow);
      return r;
    }
    case WM_MOUSEMOVE:
      // Leaving a pressed arrow releases it.
      if (GetCapture() == arrow && !pointer_inside(arrow)) return CallWindowProc(old, arrow, WM_LBUTTONUP, 0, lp);
      break;
    default:
      break;
  }
  return CallWindowProc(old, arrow, msg, wp, lp);
}

int16_t EDITDATE(int16_t, HWND owner, LPSTR date, LPCSTR prompt) { return run_editor(owner, date, prompt, true); }
int16_t EDITTIME(int16_t, HWND owner, LPSTR time, LPCSTR prompt) { return run_editor(owner, time, prompt, false); }

int16_t CHECKDIGITS(HWND dlg, int16_t item) {
  char text[8] = {};
  GetDlgItemText(dlg, item, text, sizeof text);
  for (const char* p = text; *p; ++p)
    if (*p < '0' || *p > '9') return 0;
  return 1;
}

BOOL RINGSPEEDDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      auto* r = reinterpret_cast<RingSpeed*>(lp);
      SetPropPtr(dlg, EDITOR_PROPERTY, r);
      CheckRadioButton(dlg, RINGSPEED_4, RINGSPEED_16, r->speed == 4 ? RINGSPEED_4 : RINGSPEED_16);
      return TRUE;
    }
    case WM_COMMAND:
      switch (wp) {
        case RINGSPEED_4:
        case RINGSPEED_16:
          CheckRadioButton(dlg, RINGSPEED_4, RINGSPEED_16, wp);
          return TRUE;
        case IDOK:
        case RINGSPEED_OK:
          if (auto* r = static_cast<RingSpeed*>(GetPropPtr(dlg, EDITOR_PROPERTY)))
            r->speed = IsDlgButtonChecked(dlg, RINGSPEED_4) ? 4 : 16;
          RemovePropPtr(dlg, EDITOR_PROPERTY);
          EndDialog(dlg, 1);
          return TRUE;
        case IDCANCEL:
        case RINGSPEED_CANCEL:
          RemovePropPtr(dlg, EDITOR_PROPERTY);
          EndDialog(dlg, 0);
          return TRUE;
        default:
          return TRUE;  // "Help" does nothing
      }
    default:
      return FALSE;
  }
}

int16_t EDITRINGSPEED(HINSTANCE inst, HWND owner, LONG* speed) {
  if (!speed) return 0;
  RingSpeed r{*speed};
  const int result = DialogBoxParam(inst, "RINGSPEED", owner, RINGSPEEDDLGPROC, reinterpret_cast<LPARAM>(&r));
  if (result != 0 && result != -1) *speed = r.speed;
  return static_cast<int16_t>(result);
}

BOOL EDITONEDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      auto* e = reinterpret_cast<EditOne*>(lp);
      SetPropPtr(dlg, EDITOR_PROPERTY, e);
      SendDlgItemMessage(dlg, EDITONE_EDIT, EM_LIMITTEXT, static_cast<WPARAM>(e->size - 1), 0);
      SetDlgItemText(dlg, EDITONE_EDIT, e->buffer);
      return TRUE;
    }
    case WM_COMMAND: {
      auto* e = static_cast<EditOne*>(GetPropPtr(dlg, EDITOR_PROPERTY));
      if (!e) return FALSE;
      if (wp == IDOK) {
        std::string text(static_cast<size_t>(e->size), '\0');
        GetDlgItemText(dlg, EDITONE_EDIT, text.data(), e->size);
        text.resize(std::strlen(text.c_str()));
        // A refused text stays in the field; the caller's buffer takes only an accepted one.
        if (e->check && !e->check(text.c_str())) return TRUE;
        std::memcpy(e->buffer, text.c_str(), text.size() + 1);
        RemovePropPtr(dlg, EDITOR_PROPERTY);
        EndDialog(dlg, 1);
        return TRUE;
      }
      if (wp == IDCANCEL) {
        RemovePropPtr(dlg, EDITOR_PROPERTY);
        EndDialog(dlg, 0);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

int16_t EDITONE(HINSTANCE inst, LPCSTR dialog, HWND owner, LPSTR buffer, int16_t size, EDITONE_CHECK check) {
  if (!buffer || size < 1) return 0;
  HINSTANCE from = inst && FindResource(inst, dialog, RT_DIALOG) ? inst : win_module_instance;
  if (!FindResource(from, dialog, RT_DIALOG)) return 0;
  EditOne e{buffer, size, check};
  return DialogBoxParam(from, dialog, owner, EDITONEDLGPROC, reinterpret_cast<LPARAM>(&e)) == 1 ? 1 : 0;
}

}  // extern "C"
