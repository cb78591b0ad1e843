// The prompt box: PROMPT_BOX fills a movable block with caption, prompt and text, runs this module's
// "PROMPT" dialog on it and copies the edited text back on OK. Compiled into WIDGETS and into PROMPT.
#include "prompt.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Copies at most bytes - 1 characters and always ends dst with a zero, so bytes must be at least
// 1. A null src gives an empty string; with bytes 4, "abcdef" becomes "abc".
void copy_cut(char* dst, LPCSTR src, size_t bytes) {
  const size_t n = src ? strnlen(src, bytes - 1) : 0;
  if (n) std::memcpy(dst, src, n);
  dst[n] = 0;
}

void lock_failed(HWND owner) { MessageBox(owner, "Global Lock Failed in Prompt_box", "Fatal Error", MB_OK); }

}  // namespace

extern "C" {

BOOL PROMPTBOXDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      const HGLOBAL h = static_cast<HGLOBAL>(lp);
      if (!h) {
        EndDialog(dlg, 0);
        return TRUE;
      }
      // The handle arrives in lp with WM_INITDIALOG alone, so the property keeps it for
      // WM_COMMAND.
      SetProp(dlg, PROMPT_DATA_PROPERTY, h);
      auto* data = static_cast<PROMPTBOX_DATA*>(GlobalLock(h));
      if (!data) {
        MessageBox(dlg, "Fatal Error Global lock", "Prompt Dialog Box", MB_OK);
        RemoveProp(dlg, PROMPT_DATA_PROPERTY);
        EndDialog(dlg, 0);
        return TRUE;
      }
      SetWindowText(dlg, data->caption);
      SetDlgItemText(dlg, PROMPT_ID_PROMPT, data->prompt);
      // EM_LIMITTEXT restrains typing, not text set by the program, so a longer initial text still
      // shows whole; PROMPT_BOX cuts the result to the limit again.
      SendDlgItemMessage(dlg, PROMPT_ID_EDIT, EM_LIMITTEXT, data->limit, 0);
      SetDlgItemText(dlg, PROMPT_ID_EDIT, data->text);
      GlobalUnlock(h);
      return TRUE;
    }
    case WM_COMMAND: {
      if (wp != IDOK && wp != IDCANCEL) return FALSE;
      // OK and Cancel both take the property off before the window goes. The block itself stays
      // allocated, because PROMPT_BOX still reads and frees it.
      const HGLOBAL h = RemoveProp(dlg, PROMPT_DATA_PROPERTY);
      int result = 0;
      if (wp == IDOK) {
        if (auto* data = static_cast<PROMPTBOX_DATA*>(GlobalLock(h))) {
          GetDlgItemText(dlg, PROMPT_ID_EDIT, data->text, PROMPT_TEXT_BYTES);
          GlobalUnlock(h);
          result = 1;
        } else {
          MessageBox(dlg, "Fatal Error Global lock", "Prompt Dialog Box", MB_OK);
        }
      }
      EndDialog(dlg, result);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Leaves the limit on the owner window for the next PROMPT_BOX with that owner. A limit of 0
// counts as none and gives the default.
void PROMPT_BOX_LIMIT(HWND owner, int16_t limit) { SetProp(owner, PROMPT_LIMIT_PROPERTY, static_cast<HANDLE>(limit)); }

int16_t PROMPT_BOX(HWND owner, LPCSTR caption, LPCSTR prompt, LPSTR text) {
  const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(PROMPTBOX_DATA));
  if (!h) return 0;
  // Removing the property makes the limit good for one box only, and it is used up even if the
  // lock below fails.
  const WORD owner_limit = static_cast<WORD>(RemoveProp(owner, PROMPT_LIMIT_PROPERTY));
  const WORD limit = owner_limit ? owner_limit : PROMPT_DEFAULT_LIMIT;
  auto* data = static_cast<PROMPTBOX_DATA*>(GlobalLock(h));
  if (!data) {
    lock_failed(owner);
    GlobalFree(h);
    return 0;
  }
  copy_cut(data->caption, caption, sizeof data->caption);
  copy_cut(data->prompt, prompt, sizeof data->prompt);
  copy_cut(data->text, text, sizeof data->text);
  data->limit = limit;
  // The dialog procedure takes its own locks on the block, so none is held while the dialog runs.
  GlobalUnlock(h);

  const int result = DialogBoxParam(win_module_instance, "PROMPT", owner, PROMPTBOXDLGPROC, static_cast<LPARAM>(h));
  if (result == 1) {
    data = static_cast<PROMPTBOX_DATA*>(GlobalLock(h));
    if (!data) {
      // The dialog ended with OK but the text cannot be handed back: not a success.
      lock_failed(owner);
      GlobalFree(h);
      return 0;
    }
    // The caller's buffer holds the limit and one byte more.
    const size_t n = std::min<size_t>(strnlen(data->text, sizeof data->text - 1), limit);
    // With limit 6, "community" gives n = 6 and comes back as "commun". A null text skips the
    // copy, yet OK still returns 1.
    if (text) {
      std::memcpy(text, data->text, n);
      text[n] = 0;
    }
    GlobalUnlock(h);
  }
  GlobalFree(h);
  // Cancel, and a dialog that could not be created (-1), both come back as 0.
  return result == 1 ? 1 : 0;
}

int16_t PROMPT_BOX_RESOURCE(HWND owner, int16_t caption_id, int16_t prompt_id, LPSTR text) {
  char caption[PROMPT_TEXT_BYTES] = {}, prompt[PROMPT_TEXT_BYTES] = {};
  for (auto [id, buffer] : {std::pair{caption_id, caption}, std::pair{prompt_id, prompt}}) {
    // LoadString returns the length, so an empty string is refused like a missing one, before any
    // dialog opens.
    if (LoadString(win_module_instance, static_cast<WORD>(id), buffer, PROMPT_TEXT_BYTES) > 0) continue;
    char message[64];
    // Going through WORD keeps a negative id in 16 bits: -1 prints as 65535.
    std::snprintf(message, sizeof message, "Unable to Load String Resource [%u]", static_cast<unsigned>(static_cast<WORD>(id)));
    MessageBox(owner, message, "Prompt", MB_OK);
    return 0;
  }
  return PROMPT_BOX(owner, caption, prompt, text);
}

}  // extern "C"
