// Resources: FindResource and its sisters over the container tools/rc embeds in each module
// (platform/win/format/resformat.h), LoadString, and the objects made from resources (menus, icons, cursors,
// bitmaps, accelerator tables; resource_objects.h).
//
// - A name is an integer id (MAKEINTRESOURCE), "#123" (id 123) or a name matched without regard to
//   case; so is a type. The first of two resources with the same type and name is found.
// - A string name that no resource carries is looked up in the module's name tables (RT_NAMETABLE,
//   the Windows 3.0 way of naming an ordinal resource), which map it to an ordinal.
// - LoadResource copies the bytes into a moveable global block: LockResource is GlobalLock, and the
//   copy may be written (the suite patches a locked dictionary before writing it out). Each load is
//   its own block; FreeResource frees it (returns 0 on success, as Windows).
// - LoadIcon and LoadCursor give the same handle for the same resource; LoadBitmap a new bitmap each
//   time; LoadMenu a new menu each time (DestroyMenu frees it).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include <windows.h>

#include "kernel_internal.h"
#include "pixmap.h"
#include "resformat.h"
#include "resource_objects.h"

namespace win::res {
namespace {

struct Query {
  WORD id = 0;
  std::string name;
};

Query query_of(LPCSTR p) {
  Query q;
  if (IS_INTRESOURCE(p)) {
    q.id = LOWORD(p);
  } else {
    q.name = p;
    if (auto h = resformat::parse_hash_ordinal(q.name)) {
      q.id = *h;
      q.name.clear();
    }
  }
  return q;
}

struct Found {
  const unsigned char* blob = nullptr;
  size_t blob_size = 0;
  const unsigned char* data = nullptr;
  uint32_t size = 0;
};

bool parse_module(HINSTANCE inst, std::vector<resformat::EntryView>& entries, ResourceBlob& blob) {
  if (!inst) return false;
  auto b = module_resources(inst);
  if (!b) return false;
  blob = *b;
  return resformat::parse(blob.data, blob.size, entries);
}

// The ordinal a name table of the module gives to (type, name); 0 when none.
WORD name_table_lookup(const std::vector<resformat::EntryView>& entries, const Query& type, const std::string& name) {
  for (const auto& e : entries) {
    if (e.type_id != resformat::kRtNametable) continue;
    const unsigned char* p = e.data;
    size_t size = e.size, pos = 0;
    while (pos + 6 <= size) {
      WORD bytes = resformat::get16(p + pos);
      if (bytes == 0 || bytes < 7 || pos + bytes > size) break;
      WORD type_word = resformat::get16(p + pos + 2);
      WORD id_word = resformat::get16(p + pos + 4);
      const char* s = reinterpret_cast<const char*>(p + pos + 6);
      size_t room = bytes - 6;
      size_t tl = strnlen(s, room);
      if (tl >= room) break;
      const char* n = s + tl + 1;
      size_t nl = strnlen(n, room - tl - 1);
      if (nl >= room - tl - 1) break;
      bool type_ok;
      if (tl > 0)  // a named type
        type_ok = type.id == 0 && resformat::names_equal(std::string_view(s, tl), type.name);
      else
        type_ok = type.id != 0 && type.id == (type_word & 0x7FFF);
      if (type_ok && resformat::names_equal(std::string_view(n, nl), name)) return WORD(id_word & 0x7FFF);
      pos += bytes;
    }
  }
  return 0;
}

std::optional<size_t> find_entry(const std::vector<resformat::EntryView>& entries, const Query& type,
                                 const Query& name) {
  auto i = resformat::find(entries, type.id, type.name, name.id, name.name);
  if (!i && name.id == 0 && !name.name.empty()) {
    if (WORD id = name_table_lookup(entries, type, name.name)) i = resformat::find(entries, type.id, type.name, id, {});
  }
  return i;
}

// Bytes of a resource straight from the module (no copy); false when missing.
bool module_bytes(HINSTANCE inst, const Query& type, const Query& name, Found& out) {
  std::vector<resformat::EntryView> entries;
  ResourceBlob blob{};
  if (!parse_module(inst, entries, blob)) return false;
  auto i = find_entry(entries, type, name);
  if (!i) return false;
  out = Found{blob.data, blob.size, entries[*i].data, entries[*i].size};
  return true;
}

// ---- HRSRC table ---------------------------------------------------------------------------------

struct Rsrc {
  HINSTANCE instance;
  std::string module;
  const unsigned char* data;
  uint32_t size;
};

struct State {
  std::recursive_mutex mutex;
  std::vector<Rsrc> rsrc;  // HRSRC = index + kFirstRsrc
  std::map<std::tuple<HINSTANCE, const unsigned char*>, HRSRC> rsrc_index;
  // LoadIcon / LoadCursor: (instance, module, resource bytes) -> handle; stock by id.
  std::map<std::tuple<HINSTANCE, std::string, const unsigned char*>, HANDLE> pictures;
  std::map<std::tuple<HINSTANCE, std::string, const unsigned char*>, HACCEL> accels;
  std::map<WORD, HICON> stock_icons;
  std::map<WORD, HCURSOR> stock_cursors;
};

constexpr HRSRC kFirstRsrc = 0x0020;

State& state() {
  static State s;
  return s;
}

const Rsrc* rsrc_get(HRSRC h) {
  State& s = state();
  if (h < kFirstRsrc || size_t(h - kFirstRsrc) >= s.rsrc.size()) return nullptr;
  const Rsrc& r = s.rsrc[h - kFirstRsrc];
  // The module must still be there, with the same bytes.
  auto blob = module_resources(r.instance);
  if (!blob || !blob->data || r.data < blob->data || r.data + r.size > blob->data + blob->size) return nullptr;
  if (module_name(r.instance) != r.module) return nullptr;
  return &r;
}

// ---- Pictures --------------------------------------------------------------------------------------

Picture picture_from(const pixmap::Image& img, PictureKind kind, const unsigned char* dib, size_t dib_size) {
  Picture p;
  p.kind = kind;
  p.width = img.width;
  p.height = img.height;
  p.bits = img.bits;
  p.rgb = img.rgb;
  p.mask = img.mask;
  p.hot_x = img.hot_x;
  p.hot_y = img.hot_y;
  if (dib) p.dib.assign(dib, dib + dib_size);
  return p;
}

HANDLE stock_picture(WORD id, bool cursor) {
  State& s = state();
  auto& cache = cursor ? s.stock_cursors : s.stock_icons;
  auto it = cache.find(id);
  if (it != cache.end()) return it->second;
  const char* src = cursor ? stock_cursor_source(id) : stock_icon_source(id);
  if (!src) return 0;
  auto img = pixmap::parse_text(src, nullptr);
  if (!img) return 0;
  std::vector<uint8_t> dib;
  pixmap::Palette pal;
  pixmap::encode_icon_image(*img, dib, pal, nullptr);
  Picture p = picture_from(*img, cursor ? PictureKind::Cursor : PictureKind::Icon, dib.data(), dib.size());
  p.bits = pal.bits;
  p.stock = true;
  HANDLE h = picture_create(std::move(p));
  if (h) cache[id] = h;
  return h;
}

// LoadIcon / LoadCursor from a module: the group directory, its best image, the image decoded.
HANDLE load_group_picture(HINSTANCE inst, LPCSTR name, bool cursor) {
  Query q = query_of(name);
  if (!inst) return stock_picture(q.id, cursor);
  State& s = state();
  std::lock_guard lk(s.mutex);
  Found group;
  Query group_type{WORD(cursor ? resformat::kRtGroupCursor : resformat::kRtGroupIcon), {}};
  if (!module_bytes(inst, group_type, q, group)) return 0;
  auto key = std::make_tuple(inst, module_name(inst), group.data);
  if (auto it = s.pictures.find(key); it != s.pictures.end() && picture_get(it->second)) return it->second;
  const unsigned char* g = group.data;
  if (group.size < 6 || resformat::get16(g) != 0 || resformat::get16(g + 2) != (cursor ? 2 : 1)) return 0;
  WORD count = resformat::get16(g + 4);
  if (count == 0 || group.size < 6 + size_t(count) * 14) return 0;
  // The entry closest to the system size (32 x 32), deeper colours first on a tie.
  int best = -1, best_score = 0;
  for (int i = 0; i < count; ++i) {
    const unsigned char* e = g + 6 + i * 14;
    int w = cursor ? resformat::get16(e) : (e[0] ? e[0] : 256);
    int h = cursor ? resformat::get16(e + 2) / 2 : (e[1] ? e[1] : 256);
    int bits = resformat::get16(e + 6);  // wBitCount in both entry forms
    int score = std::abs(w - 32) * 1000 + std::abs(h - 32) * 1000 - bits;
    if (best < 0 || score < best_score) {
      best = i;
      best_score = score;
    }
  }
  WORD image_id = resformat::get16(g + 6 + best * 14 + 12);
  Found image;
  Query image_type{WORD(cursor ? resformat::kRtCursor : resformat::kRtIcon), {}};
  if (!module_bytes(inst, image_type, Query{image_id, {}}, image)) return 0;
  const unsigned char* dib = image.data;
  size_t dib_size = image.size;
  int hot_x = 0, hot_y = 0;
  if (cursor) {
    if (dib_size < 4) return 0;
    hot_x = resformat::get16(dib);
    hot_y = resformat::get16(dib + 2);
    dib += 4;
    dib_size -= 4;
  }
  auto img = pixmap::decode_dib(dib, dib_size, true);
  if (!img) return 0;
  Picture p = picture_from(*img, cursor ? PictureKind::Cursor : PictureKind::Icon, dib, dib_size);
  p.hot_x = hot_x;
  p.hot_y = hot_y;
  p.instance = inst;
  HANDLE h = picture_create(std::move(p));
  if (h) s.pictures[key] = h;
  return h;
}

}  // namespace

void resources_forget_caches() {
  State& s = state();
  std::lock_guard lk(s.mutex);
  s.pictures.clear();
  s.accels.clear();
  // HRSRC handles stay valid as long as their modules are (they are checked on use).
}

void resources_forget_handle(HANDLE h) {
  State& s = state();
  std::lock_guard lk(s.mutex);
  for (auto it = s.pictures.begin(); it != s.pictures.end();) it = it->second == h ? s.pictures.erase(it) : std::next(it);
}

}  // namespace win::res

using namespace win::res;

extern "C" {

HRSRC FindResource(HINSTANCE hInstance, LPCSTR lpszName, LPCSTR lpszType) {
  if (!lpszName || !lpszType) return 0;
  Query name = query_of(lpszName), type = query_of(lpszType);
  if ((name.id == 0 && name.name.empty()) || (type.id == 0 && type.name.empty())) return 0;
  State& s = state();
  std::lock_guard lk(s.mutex);
  Found f;
  if (!module_bytes(hInstance, type, name, f)) return 0;
  auto key = std::make_tuple(hInstance, f.data);
  if (auto it = s.rsrc_index.find(key); it != s.rsrc_index.end()) {
    if (rsrc_get(it->second)) return it->second;
    // The module behind that instance changed: the old record is stale, make a new one.
    s.rsrc_index.erase(it);
  }
  if (s.rsrc.size() >= size_t(0xFFFF - kFirstRsrc)) return 0;
  s.rsrc.push_back(Rsrc{hInstance, win::module_name(hInstance), f.data, f.size});
  HRSRC h = HRSRC(kFirstRsrc + s.rsrc.size() - 1);
  s.rsrc_index[key] = h;
  return h;
}

HGLOBAL LoadResource(HINSTANCE hInstance, HRSRC hrsrc) {
  State& s = state();
  std::lock_guard lk(s.mutex);
  const Rsrc* r = rsrc_get(hrsrc);
  if (!r) return 0;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, r->size ? r->size : 1);
  if (!h) return 0;
  if (r->size) {
    void* p = GlobalLock(h);
    if (!p) {
      GlobalFree(h);
      return 0;
    }
    std::memcpy(p, r->data, r->size);
    GlobalUnlock(h);
  }
  return h;
}

void* LockResource(HGLOBAL hglb) { return hglb ? GlobalLock(hglb) : nullptr; }

BOOL UnlockResource(HGLOBAL hglb) { return hglb ? GlobalUnlock(hglb) : FALSE; }

BOOL FreeResource(HGLOBAL hglbResource) {
  if (!hglbResource) return TRUE;
  return GlobalFree(hglbResource) == 0 ? FALSE : TRUE;
}

DWORD SizeofResource(HINSTANCE hInstance, HRSRC hrsrc) {
  State& s = state();
  std::lock_guard lk(s.mutex);
  const Rsrc* r = rsrc_get(hrsrc);
  return r ? r->size : 0;
}

int LoadString(HINSTANCE hInstance, UINT idResource, LPSTR lpszBuffer, int cbBuffer) {
  if (!lpszBuffer || cbBuffer <= 0) return 0;
  lpszBuffer[0] = 0;
  State& s = state();
  std::lock_guard lk(s.mutex);
  Found f;
  WORD block = WORD((idResource >> 4) + 1);
  if (!module_bytes(hInstance, Query{resformat::kRtString, {}}, Query{block, {}}, f)) return 0;
  size_t pos = 0;
  for (unsigned i = 0; i < (idResource & 15u); ++i) {
    if (pos >= f.size) return 0;
    pos += 1 + f.data[pos];
  }
  if (pos >= f.size) return 0;
  size_t len = f.data[pos];
  if (pos + 1 + len > f.size) len = f.size - pos - 1;
  if (len == 0) return 0;
  size_t n = std::min(len, size_t(cbBuffer - 1));
  std::memcpy(lpszBuffer, f.data + pos + 1, n);
  lpszBuffer[n] = 0;
  return int(n);
}

HMENU LoadMenu(HINSTANCE hinst, LPCSTR lpszMenuName) {
  if (!lpszMenuName) return 0;
  Query name = query_of(lpszMenuName);
  State& s = state();
  std::lock_guard lk(s.mutex);
  Found f;
  if (!module_bytes(hinst, Query{resformat::kRtMenu, {}}, name, f)) return 0;
  return menu_from_template(f.data, f.size);
}

HMENU LoadMenuIndirect(const void* lpmt) {
  // No size is given: the template is read up to its last MF_END (bounded at 64 KB, a segment).
  return menu_from_template(static_cast<const unsigned char*>(lpmt), 0x10000);
}

HICON LoadIcon(HINSTANCE hinst, LPCSTR lpszIcon) {
  if (!lpszIcon) return 0;
  return load_group_picture(hinst, lpszIcon, false);
}

HCURSOR LoadCursor(HINSTANCE hinst, LPCSTR lpszCursor) {
  if (!lpszCursor) return 0;
  return load_group_picture(hinst, lpszCursor, true);
}

HBITMAP LoadBitmap(HINSTANCE hinst, LPCSTR lpszBitmap) {
  if (!lpszBitmap || !hinst) return 0;  // no stock (OBM_) bitmaps
  State& s = state();
  std::lock_guard lk(s.mutex);
  Found f;
  if (!module_bytes(hinst, Query{resformat::kRtBitmap, {}}, query_of(lpszBitmap), f)) return 0;
  auto img = pixmap::decode_dib(f.data, f.size, false);
  if (!img) return 0;
  Picture p = picture_from(*img, PictureKind::Bitmap, f.data, f.size);
  p.instance = hinst;
  return picture_create(std::move(p));
}

HACCEL LoadAccelerators(HINSTANCE hinst, LPCSTR lpszTableName) {
  if (!lpszTableName) return 0;
  State& s = state();
  std::lock_guard lk(s.mutex);
  Found f;
  if (!module_bytes(hinst, Query{resformat::kRtAccelerator, {}}, query_of(lpszTableName), f)) return 0;
  auto key = std::make_tuple(hinst, win::module_name(hinst), f.data);
  if (auto it = s.accels.find(key); it != s.accels.end() && accel_get(it->second)) return it->second;
  std::vector<Accel> table;
  for (size_t pos = 0; pos + 5 <= f.size; pos += 5) {
    BYTE flags = f.data[pos];
    table.push_back(Accel{BYTE(flags & 0x7F), resformat::get16(f.data + pos + 1), resformat::get16(f.data + pos + 3)});
    if (flags & 0x80) break;
  }
  if (table.empty()) return 0;
  HACCEL h = accel_create(std::move(table));
  if (h) s.accels[key] = h;
  return h;
}

BOOL DestroyMenu(HMENU hmenu) { return menu_destroy(hmenu) ? TRUE : FALSE; }

HMENU GetSubMenu(HMENU hmenu, int nPos) {
  Menu* m = menu_get(hmenu);
  if (!m || nPos < 0 || size_t(nPos) >= m->items.size()) return 0;
  return m->items[size_t(nPos)].popup;
}

int GetMenuItemCount(HMENU hmenu) {
  Menu* m = menu_get(hmenu);
  return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU hmenu, int nPos) {
  Menu* m = menu_get(hmenu);
  if (!m || nPos < 0 || size_t(nPos) >= m->items.size()) return UINT(-1);
  const MenuItem& it = m->items[size_t(nPos)];
  return it.popup ? UINT(-1) : it.id;
}

namespace {

// The item named by (id, flags): by position in this menu, or by command in it and its sub-menus.
const MenuItem* find_item(HMENU hmenu, UINT id, UINT flags, int depth = 0) {
  Menu* m = menu_get(hmenu);
  if (!m || depth > 16) return nullptr;
  if (flags & MF_BYPOSITION) return id < m->items.size() ? &m->items[id] : nullptr;
  for (const MenuItem& it : m->items) {
    if (!it.popup && !(it.flags & MF_SEPARATOR) && it.id == id) return &it;
    if (it.popup)
      if (const MenuItem* sub = find_item(it.popup, id, flags, depth + 1)) return sub;
  }
  return nullptr;
}

}  // namespace

int GetMenuString(HMENU hmenu, UINT idItem, LPSTR lpsz, int cbMax, UINT fuFlags) {
  const MenuItem* it = find_item(hmenu, idItem, fuFlags);
  if (lpsz && cbMax > 0) lpsz[0] = 0;
  if (!it) return 0;
  if (!lpsz || cbMax <= 0) return int(it->text.size());
  size_t n = std::min(it->text.size(), size_t(cbMax - 1));
  std::memcpy(lpsz, it->text.data(), n);
  lpsz[n] = 0;
  return int(n);
}

UINT GetMenuState(HMENU hmenu, UINT idItem, UINT fuFlags) {
  const MenuItem* it = find_item(hmenu, idItem, fuFlags);
  if (!it) return UINT(-1);
  if (it->popup) {
    Menu* sub = menu_get(it->popup);
    UINT count = sub ? UINT(sub->items.size()) : 0;
    return UINT((count << 8) | (it->flags & 0xFF) | MF_POPUP);
  }
  return UINT(it->flags);
}

}  // extern "C"
