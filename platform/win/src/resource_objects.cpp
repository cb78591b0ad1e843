// The table of objects made from resources: menus, pictures (icons, cursors, bitmaps) and
// accelerator tables, with 16-bit handles from their own range.
#include "resource_objects.h"

#include <map>
#include <mutex>

namespace win::res {
void resources_forget_caches();        // resources.cpp
void resources_forget_handle(HANDLE h);  // resources.cpp: a cached LoadIcon/LoadCursor handle went

namespace {

// Handles of these objects come from 0x4000-0x7FFF; they are distinct from each other (so the kind
// of a handle is known) but may equal a window or memory handle, as in Windows.
constexpr HANDLE kFirst = 0x4000;
constexpr HANDLE kLast = 0x7FFF;

enum class Kind : uint8_t { Menu, Picture, Accel };

struct Slot {
  Kind kind = Kind::Menu;
  std::unique_ptr<Menu> menu;
  std::unique_ptr<Picture> picture;
  std::unique_ptr<std::vector<Accel>> accel;
};

struct Table {
  std::recursive_mutex mutex;
  std::map<HANDLE, Slot> slots;
  HANDLE next = kFirst;
};

Table& table() {
  static Table t;
  return t;
}

HANDLE allocate(Table& t) {
  for (int i = 0; i <= kLast - kFirst; ++i) {
    HANDLE h = t.next;
    t.next = h >= kLast ? kFirst : HANDLE(h + 1);
    if (!t.slots.count(h)) return h;
  }
  return 0;
}

uint16_t get16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

constexpr UINT kEnd = 0x0080;  // MF_END in a template

// Reads one level of a menu template at pos; returns the new menu or 0.
HMENU parse_level(const unsigned char* b, size_t size, size_t& pos, bool popup, int depth) {
  if (depth > 16) return 0;
  HMENU h = menu_create(popup);
  if (!h) return 0;
  for (;;) {
    if (pos + 2 > size) {
      menu_destroy(h);
      return 0;
    }
    UINT flags = get16(b + pos);
    pos += 2;
    MenuItem item;
    bool is_popup = (flags & MF_POPUP) != 0;
    if (!is_popup) {
      if (pos + 2 > size) {
        menu_destroy(h);
        return 0;
      }
      item.id = get16(b + pos);
      pos += 2;
    }
    size_t start = pos;
    while (pos < size && b[pos]) ++pos;
    if (pos >= size) {
      menu_destroy(h);
      return 0;
    }
    item.text.assign(reinterpret_cast<const char*>(b + start), pos - start);
    ++pos;
    item.flags = flags & ~kEnd;
    if (is_popup) {
      item.popup = parse_level(b, size, pos, true, depth + 1);
      if (!item.popup) {
        menu_destroy(h);
        return 0;
      }
    } else if (item.id == 0 && item.text.empty() && (flags & ~kEnd) == 0) {
      item.flags = MF_SEPARATOR;
    }
    menu_get(h)->items.push_back(std::move(item));
    if (flags & kEnd) break;
  }
  return h;
}

}  // namespace

HMENU menu_create(bool popup) {
  Table& t = table();
  std::lock_guard lk(t.mutex);
  HANDLE h = allocate(t);
  if (!h) return 0;
  Slot s;
  s.kind = Kind::Menu;
  s.menu = std::make_unique<Menu>();
  s.menu->handle = h;
  s.menu->popup = popup;
  t.slots[h] = std::move(s);
  return h;
}

Menu* menu_get(HMENU h) {
  Table& t = table();
  std::lock_guard lk(t.mutex);
  auto it = t.slots.find(h);
  return it != t.slots.end() && it->second.kind == Kind::Menu ? it->second.menu.get() : nullptr;
}

HMENU menu_from_template(const unsigned char* bytes, size_t size) {
  if (!bytes || size < 4) return 0;
  Table& t = table();
  std::lock_guard lk(t.mutex);
  size_t pos = 4 + get16(bytes + 2);  // version 0: the header's offset word (0) says where items start
  if (get16(bytes) != 0 || pos >= size) return 0;
  return parse_level(bytes, size, pos, false, 0);
}

bool menu_destroy(HMENU h) {
  Table& t = table();
  std::lock_guard lk(t.mutex);
  auto it = t.slots.find(h);
  if (it == t.slots.end() || it->second.kind != Kind::Menu) return false;
  std::unique_ptr<Menu> m = std::move(it->second.menu);
  t.slots.erase(it);
  for (const MenuItem& item : m->items)
    if (item.popup) menu_destroy(item.popup);
  return true;
}

HANDLE picture_create(Picture picture) {
  Table& t = table();
  std::lock_guard lk(t.mutex);
  HANDLE h = allocate(t);
  if (!h) return 0;
  Slot s;
  s.kind = Kind::Picture;
  s.picture = std::make_unique<Picture>(std::move(picture));
  t.slots[h] = std::move(s);
  return h;
}

const Picture* picture_get(HANDLE h) {
  Table& t = table();
  std::lock_guard lk(t.mutex);
  auto it = t.slots.find(h);
  return it != t.slots.end() && it->second.kind == Kind::Picture ? it->second.picture.get() : nullptr;
}

const Picture* icon_get(HICON h) {
  const Picture* p = picture_get(h);
  return p && p->kind == PictureKind::Icon ? p : nullptr;
}
const Picture* cursor_get(HCURSOR h) {
  const Picture* p = picture_get(h);
  return p && p->kind == PictureKind::Cursor ? p : nullptr;
}
const Picture* bitmap_get(HBITMAP h) {
  const Picture* p = picture_get(h);
  return p && p->kind == PictureKind::Bitmap ? p : nullptr;
}

bool picture_destroy(HANDLE h) {
  // The resource caches' lock comes before this table's (the loaders hold it while they create
  // objects), so they forget the handle first; they never hold a stock picture.
  resources_forget_handle(h);
  Table& t = table();
  std::lock_guard lk(t.mutex);
  auto it = t.slots.find(h);
  if (it == t.slots.end() || it->second.kind != Kind::Picture) return false;
  if (it->second.picture->stock) return true;
  t.slots.erase(it);
  return true;
}

HACCEL accel_create(std::vector<Accel> entries) {
  Table& t = table();
  std::lock_guard lk(t.mutex);
  HANDLE h = allocate(t);
  if (!h) return 0;
  Slot s;
  s.kind = Kind::Accel;
  s.accel = std::make_unique<std::vector<Accel>>(std::move(entries));
  t.slots[h] = std::move(s);
  return h;
}

const std::vector<Accel>* accel_get(HACCEL h) {
  Table& t = table();
  std::lock_guard lk(t.mutex);
  auto it = t.slots.find(h);
  return it != t.slots.end() && it->second.kind == Kind::Accel ? it->second.accel.get() : nullptr;
}

void resources_reset() {
  resources_forget_caches();  // before this table's lock, as in picture_destroy
  Table& t = table();
  std::lock_guard lk(t.mutex);
  for (auto it = t.slots.begin(); it != t.slots.end();) {
    if (it->second.kind == Kind::Picture && it->second.picture->stock)
      ++it;
    else
      it = t.slots.erase(it);
  }
}

}  // namespace win::res
