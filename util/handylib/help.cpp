// Help for every window of the suite through the Windows help program, and the start-up guards that
// keep the MIB tools from running beside each other.
#include <cstdio>
#include <cstring>
#include <string>

#include "handylib.h"
#include "settings.h"

namespace {

// Windows whose help may be showing, shared by all tasks, with the file each one opened.
struct HelpEntry {
  HWND hwnd;
  char file[HANDYLIB_PATH];
};
HelpEntry g_help[HANDYLIB_HELP_WINDOWS] = {};

// Without a help directory there is no help file to open: help fails, as it would on the PC.
bool help_file(LPCSTR name, char (&out)[HANDYLIB_PATH]) {
  const std::string dir = handylib::platform_setting("HelpDir", "", HANDYLIB_PATH - 1);
  if (dir.empty()) return false;
  return MAKE_FILENAME(out, dir.c_str(), name, "hlp") != 0;
}

}  // namespace

extern "C" {

int16_t HELP(HWND hwnd, LONG topic, LPCSTR name) {
  char file[HANDYLIB_PATH];
  if (!help_file(name, file)) return 0;
  BOOL ok;
  if (topic == -1) {
    ok = WinHelp(hwnd, file, HELP_INDEX, 0);
  } else {
    ok = WinHelp(hwnd, file, HELP_CONTEXT, static_cast<DWORD>(topic));
    if (ok) WinHelp(hwnd, file, HELP_SETINDEX, 0xFFFF);
  }
  if (!ok) return 0;
  for (HelpEntry& e : g_help)
    if (!e.hwnd) {
      e.hwnd = hwnd;
      std::memcpy(e.file, file, sizeof file);
      break;
    }
  return 1;
}

// Help is told to quit for the very file that HELP opened for the window.
int16_t HELP_END(HWND hwnd, LPCSTR) {
  if (!hwnd) return 0;
  for (HelpEntry& e : g_help) {
    if (e.hwnd != hwnd) continue;
    e.hwnd = 0;
    return static_cast<int16_t>(WinHelp(hwnd, e.file, HELP_QUIT, 0) ? 1 : 0);
  }
  return 0;
}

int16_t NOHELP(HWND hwnd) {
  if (!IsWindow(hwnd)) return static_cast<int16_t>(MessageBox(hwnd, "Help not implemented.", nullptr, MB_OK | MB_ICONINFORMATION));
  char title[81];
  GetWindowText(hwnd, title, sizeof title);
  char text[128];
  std::snprintf(text, sizeof text, "Help for %.128s not implemented.", title);
  return static_cast<int16_t>(MessageBox(hwnd, text, title, MB_OK | MB_ICONINFORMATION));
}

int16_t BSTARTNONIMPORTER(void) {
  if (!FindWindow("Mib Importer", nullptr)) return 1;
  MessageBox(0, "Please shut down Mib Importer", "Error", MB_OK);
  return 0;
}

int16_t BSTARTIMPORTER(void) {
  const bool map = FindWindow("topology", nullptr) != 0;
  const bool tree = FindWindow("morvaneoidbrows", nullptr) != 0;
  if (!map && !tree) return 1;
  const char* text = map && tree ? "Please shut down Remote Quorvel\n and Mib Tree"
                     : map       ? "Please shut down Remote Quorvel"
                                 : "Please shut down Mib Tree";
  MessageBox(0, text, "Error", MB_OK);
  return 0;
}

}  // extern "C"
