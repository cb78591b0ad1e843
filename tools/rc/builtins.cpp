// What every resource script sees before its own text: the compiler's own names (resource types are
// numbers here, where C sees pointers), then the platform's windows.h, whose #defines give the styles,
// ids, menu flags and virtual keys.
#include <sstream>

#include "rc.h"

namespace rc {

const char* const kPrelude = R"(
#define RC_INVOKED 1
#define WINVER 0x030A
#define IDC_STATIC (-1)
#include <windows.h>
#undef RT_CURSOR
#undef RT_BITMAP
#undef RT_ICON
#undef RT_MENU
#undef RT_DIALOG
#undef RT_STRING
#undef RT_FONTDIR
#undef RT_FONT
#undef RT_ACCELERATOR
#undef RT_RCDATA
#undef RT_GROUP_CURSOR
#undef RT_GROUP_ICON
#define RT_CURSOR 1
#define RT_BITMAP 2
#define RT_ICON 3
#define RT_MENU 4
#define RT_DIALOG 5
#define RT_STRING 6
#define RT_FONTDIR 7
#define RT_FONT 8
#define RT_ACCELERATOR 9
#define RT_RCDATA 10
#define RT_GROUP_CURSOR 12
#define RT_GROUP_ICON 14
#define RT_NAMETABLE 15
)";

std::vector<std::string> default_platform_include_dirs() {
  std::vector<std::string> dirs;
  std::stringstream list(RC_PLATFORM_INCLUDE_DIRS);
  std::string d;
  while (std::getline(list, d, '|'))
    if (!d.empty()) dirs.push_back(d);
  return dirs;
}

}  // namespace rc
