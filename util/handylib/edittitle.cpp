// EDITTITLE, the one-line text prompt: the dialog "BPNAME" with a prompt and an edit field, whose
// text goes back to the caller only after OK and, when the caller gives one, its check accepts it.
#include <cstring>
#include <string>

#include "dialogs.h"
#include "handylib.h"

namespace {

// One prompt at a time, as the calls are never re-entered.
struct EditTitleState {
  LPSTR buffer = nullptr;
  LPCSTR prompt = nullptr;
  int16_t size = 0;
  EDITTITLE_CHECK check = nullptr;
};
EditTitleState g_edit_title;

void accept_or_stay(HWND dlg) {
  const EditTitleState& s = g_edit_title;
  const bool modified = SendDlgItemMessage(dlg, BPNAME_EDIT, EM_GETMODIFY, 0, 0) != 0;
  std::string text;
  if (modified) {
    text.resize(static_cast<size_t>(s.size));
    GetDlgItemText(dlg, BPNAME_EDIT, text.data(), s.size);
    text.resize(std::strlen(text.c_str()));
  } else {
    text = s.buffer;
  }
  // A rejected text stays in the field only; the caller's buffer is untouched until it is accepted.
  if (s.check && !s.check(text.c_str())) return;
  if (modified) {
    std::memcpy(s.buffer, text.c_str(), text.size());
    s.buffer[text.size()] = 0;
  }
  EndDialog(dlg, 1);
}

}  // namespace

extern "C" {

BOOL EDITTITLEPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      CENTERWINDOW(GetParent(dlg), dlg);
      SetDlgItemText(dlg, BPNAME_PROMPT, g_edit_title.prompt ? g_edit_title.prompt : "");
      SendDlgItemMessage(dlg, BPNAME_EDIT, EM_LIMITTEXT, static_cast<WPARAM>(g_edit_title.size - 1), 0);
      SetDlgItemText(dlg, BPNAME_EDIT, g_edit_title.buffer);
      return TRUE;
    case WM_COMMAND:
      if (wp == IDOK) {
        try {
          accept_or_stay(dlg);
        } catch (...) {
        }
        return TRUE;
      }
      if (wp == IDCANCEL) {
        EndDialog(dlg, 0);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

int16_t EDITTITLE(HWND owner, LPSTR buffer, LPCSTR prompt, int16_t size, EDITTITLE_CHECK check) {
  if (!buffer || size < 1) return 0;
  g_edit_title = EditTitleState{buffer, prompt, size, check};
  const int result = DialogBox(win_module_instance, "BPNAME", owner, EDITTITLEPROC);
  return result == 1 ? 1 : 0;
}

}  // extern "C"
