// The one-line prompt box: a caption, a prompt and an edit field whose text goes back to the caller
// on OK. Built into WIDGETS and alone as the library PROMPT; each module shows its own "PROMPT" dialog.
#pragma once

#include <windows.h>

#include "prompt_ids.h"

inline constexpr int PROMPT_TEXT_BYTES = 80;    // caption, prompt and text fields, with the NUL
inline constexpr int PROMPT_DEFAULT_LIMIT = 80; // edit limit when the owner set none
inline constexpr const char* PROMPT_LIMIT_PROPERTY = "prompt_limit";
inline constexpr const char* PROMPT_DATA_PROPERTY = "PromptProperty";

// The block handed to the dialog (242 bytes, a movable global block).
struct PROMPTBOX_DATA {
  char caption[PROMPT_TEXT_BYTES];
  char prompt[PROMPT_TEXT_BYTES];
  char text[PROMPT_TEXT_BYTES];
  WORD limit;
};
static_assert(sizeof(PROMPTBOX_DATA) == 242);

extern "C" {
WIN_EXPORT int16_t PROMPT_BOX(HWND owner, LPCSTR caption, LPCSTR prompt, LPSTR text);
WIN_EXPORT void PROMPT_BOX_LIMIT(HWND owner, int16_t limit);
WIN_EXPORT int16_t PROMPT_BOX_RESOURCE(HWND owner, int16_t caption_id, int16_t prompt_id, LPSTR text);
WIN_EXPORT BOOL PROMPTBOXDLGPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
}
