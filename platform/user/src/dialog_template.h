// Windows 3.x dialog templates (as tools/rc writes them) read into plain structures, for DialogBox,
// CreateDialog and the layer's own built-in dialogs (message boxes, common dialogs).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <windows.h>
#include <win16/ui.h>

namespace win::user {

// A name that is either an ordinal or a string (menu, class, control text).
struct NameOrId {
  WORD id = 0;  // non-zero: an ordinal
  std::string name;
  bool empty() const { return id == 0 && name.empty(); }
};

struct DialogItem {
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  WORD id = 0;
  DWORD style = 0;
  std::string class_name;  // "button", "edit", ... for the ordinal classes 0x80-0x85
  NameOrId text;
  std::vector<BYTE> extra;  // creation data
};

struct DialogTemplate {
  DWORD style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  NameOrId menu;
  NameOrId class_name;  // empty: the dialog class
  std::string caption;
  int point_size = 0;   // with DS_SETFONT
  std::string face;
  std::vector<DialogItem> items;
};

// Reads a template; nullopt when it is malformed or shorter than it says.
std::optional<DialogTemplate> parse_dialog_template(const unsigned char* bytes, size_t size);

// Writes a template in the same layout (the layer builds its own dialogs this way).
std::vector<BYTE> build_dialog_template(const DialogTemplate& t);

// Class name of a template class byte 0x80-0x85; empty for any other byte.
const char* ordinal_class_name(BYTE ordinal);

}  // namespace win::user
