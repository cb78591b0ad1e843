// Readers of window forms and dialog templates. Every field goes through one bounded reader that
// fails, and stays failed, at the first read past the end; nothing is ever cast onto the bytes.
#include "forms_format.h"

namespace handylib::forms {
namespace {

class LeReader {
 public:
  LeReader(const uint8_t* data, size_t size) : m_data(data), m_size(data ? size : 0) {}

  bool ok() const { return m_ok; }

  uint8_t u8() {
    if (!need(1)) return 0;
    return m_data[m_pos++];
  }
  uint16_t u16() {
    if (!need(2)) return 0;
    const uint16_t v = static_cast<uint16_t>(m_data[m_pos] | m_data[m_pos + 1] << 8);
    m_pos += 2;
    return v;
  }
  uint32_t u32() {
    const uint32_t lo = u16();
    const uint32_t hi = u16();
    return lo | hi << 16;
  }
  // A NUL-terminated string; fails when the NUL is missing.
  std::string text() {
    if (!m_ok) return {};
    size_t end = m_pos;
    while (end < m_size && m_data[end] != 0) ++end;
    if (end >= m_size) {
      m_ok = false;
      return {};
    }
    std::string s(reinterpret_cast<const char*>(m_data + m_pos), end - m_pos);
    m_pos = end + 1;
    return s;
  }
  uint8_t peek() const { return m_ok && m_pos < m_size ? m_data[m_pos] : 0; }
  void skip(size_t n) {
    if (need(n)) m_pos += n;
  }

 private:
  bool need(size_t n) {
    if (!m_ok || m_size - m_pos < n) m_ok = false;
    return m_ok;
  }

  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
  bool m_ok = true;
};

// A name field of a template: 0xFF and an ordinal, or a string.
struct NameField {
  bool is_ordinal = false;
  uint16_t ordinal = 0;
  std::string name;
};

NameField read_name(LeReader& in) {
  NameField n;
  if (in.peek() == 0xFF) {
    in.u8();
    n.is_ordinal = true;
    n.ordinal = in.u16();
  } else {
    n.name = in.text();
  }
  return n;
}

}  // namespace

std::optional<WindowForm> parse_window_form(const uint8_t* data, size_t size) {
  LeReader in(data, size);
  WindowForm form;
  form.width = static_cast<int16_t>(in.u16());
  form.height = static_cast<int16_t>(in.u16());
  form.caption = in.text();
  const uint16_t count = in.u16();
  if (!in.ok()) return std::nullopt;
  for (uint16_t i = 0; i < count; ++i) {
    FormChild c;
    c.class_name = in.text();
    c.text = in.text();
    c.style = in.u32();
    c.x = static_cast<int16_t>(in.u16());
    c.y = static_cast<int16_t>(in.u16());
    c.cx = static_cast<int16_t>(in.u16());
    c.cy = static_cast<int16_t>(in.u16());
    c.id = in.u16();
    if (!in.ok()) return std::nullopt;
    form.children.push_back(std::move(c));
  }
  return form;
}

std::optional<DialogForm> parse_dialog_template(const uint8_t* data, size_t size) {
  LeReader in(data, size);
  DialogForm t;
  t.style = in.u32();
  const uint8_t count = in.u8();
  t.x = in.u16();
  t.y = in.u16();
  t.cx = in.u16();
  t.cy = in.u16();
  const NameField menu = read_name(in);
  t.menu_is_ordinal = menu.is_ordinal;
  t.menu_ordinal = menu.ordinal;
  t.menu_name = menu.name;
  const NameField cls = read_name(in);  // an ordinal class names no class of ours
  t.class_name = cls.name;
  t.caption = in.text();
  if (t.style & TEMPLATE_SETFONT) {
    t.point_size = in.u16();
    t.face = in.text();
  }
  if (!in.ok()) return std::nullopt;
  for (int i = 0; i < count; ++i) {
    TemplateItem item;
    item.x = in.u16();
    item.y = in.u16();
    item.cx = in.u16();
    item.cy = in.u16();
    item.id = in.u16();
    item.style = in.u32();
    if (in.peek() & 0x80) {
      item.class_byte = in.u8();
    } else {
      item.class_name = in.text();
    }
    item.text = read_name(in).name;
    in.skip(in.u8());  // creation data: a count and that many bytes
    if (!in.ok()) return std::nullopt;
    t.items.push_back(std::move(item));
  }
  return t;
}

std::string item_class(const TemplateItem& item) {
  switch (item.class_byte) {
    case 0: return item.class_name;
    case TEMPLATE_BUTTON: return "button";
    case TEMPLATE_EDIT: return "edit";
    case TEMPLATE_STATIC:
      return static_cast<int16_t>(item.id) > HELVTEXT_ID_FLOOR ? "helvtext" : "static";
    case TEMPLATE_LISTBOX: return "listbox";
    case TEMPLATE_SCROLLBAR: return "scrollbar";
    case TEMPLATE_COMBOBOX: return "combobox";
    default: return {};  // an unknown class byte: no class, so the item fails to be made
  }
}

}  // namespace handylib::forms
