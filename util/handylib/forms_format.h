// The byte layouts HANDYLIB builds windows from: the suite's window forms (RCDATA resources) and
// Windows 3.x dialog templates, read into plain structures by a bounded little-endian reader. Pure
// code without the window system, so the readers can be fuzzed on their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace handylib::forms {

// One child of a window form: class, text (empty: created without text), style, rectangle, id.
struct FormChild {
  std::string class_name;
  std::string text;
  uint32_t style = 0;
  int16_t x = 0, y = 0, cx = 0, cy = 0;
  uint16_t id = 0;
};

// A window form: the window's size in pixels, its caption and its children in creation order.
struct WindowForm {
  int16_t width = 0, height = 0;
  std::string caption;
  std::vector<FormChild> children;
};

// Reads a form; nullopt when a field or a child record runs past the end. Bytes after the last
// record (resource padding) are ignored.
std::optional<WindowForm> parse_window_form(const uint8_t* data, size_t size);

// The control classes a template names by a byte.
enum : uint8_t {
  TEMPLATE_BUTTON = 0x80,
  TEMPLATE_EDIT = 0x81,
  TEMPLATE_STATIC = 0x82,
  TEMPLATE_LISTBOX = 0x83,
  TEMPLATE_SCROLLBAR = 0x84,
  TEMPLATE_COMBOBOX = 0x85,
};

// Static items with an id above this become "helvtext" controls.
constexpr int16_t HELVTEXT_ID_FLOOR = 2000;

struct TemplateItem {
  uint16_t x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  uint16_t id = 0;
  uint32_t style = 0;
  uint8_t class_byte = 0;  // non-zero: one of the TEMPLATE_ classes
  std::string class_name;  // the class written out, when class_byte is 0
  std::string text;        // an ordinal text (an icon's number) reads as empty
};

struct DialogForm {
  uint32_t style = 0;
  uint16_t x = 0, y = 0, cx = 0, cy = 0;
  bool menu_is_ordinal = false;
  uint16_t menu_ordinal = 0;
  std::string menu_name;   // empty and not an ordinal: no menu
  std::string class_name;  // empty: the caller's class
  std::string caption;
  uint16_t point_size = 0;  // with DS_SETFONT
  std::string face;
  std::vector<TemplateItem> items;
};

constexpr uint32_t TEMPLATE_SETFONT = 0x40;  // DS_SETFONT

// Reads a dialog template; nullopt when it ends before the header, the font or an item is complete.
std::optional<DialogForm> parse_dialog_template(const uint8_t* data, size_t size);

// The class an item is created with: the classes named by a byte, "helvtext" for a static item
// whose (signed) id is above 2000, else the name as written.
std::string item_class(const TemplateItem& item);

}  // namespace handylib::forms
