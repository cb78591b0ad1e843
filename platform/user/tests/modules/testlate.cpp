// A library that needs the user layer: its export calls a common-dialog function.
#include <windows.h>
#include <commdlg.h>

extern "C" WIN_EXPORT int TESTLATE_TITLE(LPCSTR path, LPSTR title, UINT size) { return GetFileTitle(path, title, size); }
