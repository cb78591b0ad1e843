// Fuzz target of the resource readers: any bytes read as a module's resource container, as a menu
// template and as a dialog template are taken or refused without reading past their end. A container
// that reads writes back to one that reads the same; a dialog template that reads writes back to
// bytes that read and write the same again; every menu made is destroyed.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "dialog_template.h"
#include "resformat.h"
#include "resource_objects.h"

namespace {

void container(const unsigned char* data, size_t size) {
  std::vector<resformat::EntryView> views;
  if (!resformat::parse(data, size, views)) return;
  std::vector<resformat::Entry> entries;
  for (const auto& v : views) {
    if (v.data < data || v.data + v.size > data + size) __builtin_trap();
    resformat::Entry e;
    e.type = v.type_id ? resformat::ResId::ordinal(v.type_id) : resformat::ResId::named(std::string(v.type_name));
    e.name = v.name_id ? resformat::ResId::ordinal(v.name_id) : resformat::ResId::named(std::string(v.name));
    e.flags = v.flags;
    e.data.assign(v.data, v.data + v.size);
    entries.push_back(std::move(e));
  }
  std::vector<unsigned char> written;
  std::vector<resformat::EntryView> again;
  if (!resformat::write(entries, written) || !resformat::parse(written.data(), written.size(), again) ||
      again.size() != views.size())
    __builtin_trap();
  for (size_t i = 0; i < views.size(); ++i) {
    const auto &a = views[i], &b = again[i];
    if (a.type_id != b.type_id || a.name_id != b.name_id || a.flags != b.flags || a.type_name != b.type_name ||
        a.name != b.name || a.size != b.size || !std::equal(a.data, a.data + a.size, b.data))
      __builtin_trap();
    // The templates inside a container go to their readers as the loaders hand them over.
    if (a.type_id == resformat::kRtMenu)
      if (HMENU m = win::res::menu_from_template(a.data, a.size)) win::res::menu_destroy(m);
    if (a.type_id == resformat::kRtDialog) (void)win::user::parse_dialog_template(a.data, a.size);
  }
}

void dialog(const unsigned char* data, size_t size) {
  const auto t = win::user::parse_dialog_template(data, size);
  if (!t) return;
  const std::vector<BYTE> once = win::user::build_dialog_template(*t);
  const auto back = win::user::parse_dialog_template(once.data(), once.size());
  if (!back || win::user::build_dialog_template(*back) != once) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  container(data, size);
  if (HMENU m = win::res::menu_from_template(data, size)) win::res::menu_destroy(m);
  dialog(data, size);
  return 0;
}
