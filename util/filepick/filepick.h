// FILEPICK: the suite's own modal dialogs for choosing a file to open and a name to save under, and
// the path splitter. Callers that load the library by name take "utlPickFile", "utlSaveAs" and
// "split" (names match without case).
#pragma once

#include <windows.h>

// Every output of the library, a path or a part of one, fits this many bytes with its NUL; a path
// that would not is refused.
constexpr int FILEPICK_PATH = 128;
constexpr int FILEPICK_EXT = 4;  // SPLIT's extension: 3 characters and the NUL

extern "C" {

WIN_EXPORT int16_t UTLPICKFILE(HWND owner, LPCSTR request, LPSTR out);
WIN_EXPORT int16_t UTLSAVEAS(HWND owner, LPCSTR request, LPSTR out);
WIN_EXPORT int16_t SPLIT(LPCSTR path, LPSTR dir, LPSTR name, LPSTR ext);
WIN_EXPORT BOOL FILEPICKPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);
WIN_EXPORT BOOL DLGSAVEASPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

}  // extern "C"
