// Reading and writing Windows 3.x dialog templates: the header, the optional font, and the items.
// Every field is read through the bounded reader; a template that ends early is refused.
#include "dialog_template.h"

#include "le_reader.h"

namespace win::user {
namespace {

// Converts between the packed bytes of a dialog and a DialogTemplate. The parser and the builder
// visit the fields in the same order, so a change to one needs the matching change in the other.
// Menu, class and control text go through read_name and put_name, which share the 0xFF escape;
// control classes use ordinal_class_name in both directions. The parser tests the reader after the
// header and within each item, and returns nothing rather than a partial template.
constexpr DWORD kSetFont = 0x40;  // DS_SETFONT

NameOrId read_name(LeReader& r) {
  NameOrId n;
  if (r.peek() == 0xFF) {
    r.u8();
    n.id = r.u16();
  } else {
    n.name = r.cstr();
  }
  return n;
}

void put16(std::vector<BYTE>& v, unsigned x) {
  v.push_back(BYTE(x & 0xFF));
  v.push_back(BYTE((x >> 8) & 0xFF));
}
void put32(std::vector<BYTE>& v, DWORD x) {
  put16(v, x & 0xFFFF);
  put16(v, x >> 16);
}
void put_str(std::vector<BYTE>& v, const std::string& s) {
  v.insert(v.end(), s.begin(), s.end());
  v.push_back(0);
}
// Id 5 is written as FF 05 00. An id of zero means the string form, so an empty name becomes a
// single NUL.
void put_name(std::vector<BYTE>& v, const NameOrId& n) {
  if (n.id) {
    v.push_back(0xFF);
    put16(v, n.id);
  } else {
    put_str(v, n.name);
  }
}

}  // namespace

// The empty result doubles as the refusal signal in parse_dialog_template, and
// build_dialog_template searches the same 0x80-0x85 range, so a new class must be added in both
// places.
const char* ordinal_class_name(BYTE ordinal) {
  switch (ordinal) {
    case 0x80: return "button";
    case 0x81: return "edit";
    case 0x82: return "static";
    case 0x83: return "listbox";
    case 0x84: return "scrollbar";
    case 0x85: return "combobox";
    default: return "";
  }
}

std::optional<DialogTemplate> parse_dialog_template(const unsigned char* bytes, size_t size) {
  LeReader r(bytes, size);
  DialogTemplate t;
  t.style = r.u32();
  const int count = r.u8();
  // The cast keeps the sign: 0xFFFF becomes -1, not 65535.
  t.x = int16_t(r.u16());
  t.y = int16_t(r.u16());
  t.cx = int16_t(r.u16());
  t.cy = int16_t(r.u16());
  t.menu = read_name(r);
  t.class_name = read_name(r);
  t.caption = r.cstr();
  // These two fields are in the bytes only when the bit is set; reading them regardless would eat
  // into the first item.
  if (t.style & kSetFont) {
    t.point_size = r.u16();
    t.face = r.cstr();
  }
  if (!r.ok()) return std::nullopt;
  for (int i = 0; i < count; ++i) {
    DialogItem item;
    item.x = int16_t(r.u16());
    item.y = int16_t(r.u16());
    item.cx = int16_t(r.u16());
    item.cy = int16_t(r.u16());
    item.id = r.u16();
    item.style = r.u32();
    // A set high bit means a one-byte class; anything else starts a string.
    if (r.peek() & 0x80) {
      item.class_name = ordinal_class_name(r.u8());
      if (item.class_name.empty()) return std::nullopt;
    } else {
      item.class_name = r.cstr();
    }
    item.text = read_name(r);
    const size_t extra = r.u8();
    // The copy below reads from bytes directly, past the reader's own bounds check, so the length
    // must be proved here first.
    if (!r.ok() || r.left() < extra) return std::nullopt;
    const size_t at = r.pos();
    item.extra.assign(bytes + at, bytes + at + extra);
    r.skip(extra);
    if (!r.ok()) return std::nullopt;
    t.items.push_back(std::move(item));
  }
  return t;
}

std::vector<BYTE> build_dialog_template(const DialogTemplate& t) {
  std::vector<BYTE> v;
  DWORD style = t.style;
  // A face name forces the flag on, since the parser looks for the font fields only when it is
  // set.
  if (!t.face.empty()) style |= kSetFont;
  put32(v, style);
  // The count is one byte. With 300 items it says 255, and the loop below stops after writing 255,
  // so the two agree.
  v.push_back(BYTE(t.items.size() > 255 ? 255 : t.items.size()));
  put16(v, WORD(t.x));
  put16(v, WORD(t.y));
  put16(v, WORD(t.cx));
  put16(v, WORD(t.cy));
  put_name(v, t.menu);
  put_name(v, t.class_name);
  put_str(v, t.caption);
  if (style & kSetFont) {
    put16(v, WORD(t.point_size));
    put_str(v, t.face);
  }
  size_t n = 0;
  for (const DialogItem& item : t.items) {
    if (++n > 255) break;
    put16(v, WORD(item.x));
    put16(v, WORD(item.y));
    put16(v, WORD(item.cx));
    put16(v, WORD(item.cy));
    put16(v, item.id);
    put32(v, item.style);
    // Zero means no match, as the real ordinals start at 0x80. The comparison ignores case, so
    // "Button" also becomes 0x80.
    BYTE ordinal = 0;
    for (BYTE b = 0x80; b <= 0x85; ++b)
      if (lstrcmpi(item.class_name.c_str(), ordinal_class_name(b)) == 0) ordinal = b;
    if (ordinal)
      v.push_back(ordinal);
    else
      put_str(v, item.class_name);
    put_name(v, item.text);
    v.push_back(BYTE(item.extra.size() > 255 ? 255 : item.extra.size()));
    v.insert(v.end(), item.extra.begin(), item.extra.begin() + std::min<size_t>(item.extra.size(), 255));
  }
  return v;
}

}  // namespace win::user
