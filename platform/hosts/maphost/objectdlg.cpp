// MAPHOST: the object dialog, for adding an object to the map or changing one. What the user types is
// checked before anything is written: a name, a registered symbol type, a dotted IPv4 address, a MAC
// address of six hexadecimal pairs (or nothing) and a community of at most 32 characters. A new object
// starts with the first symbol type whose module is installed; an object's type can be changed.
#include <cstring>

#include "app.h"
#include "maphost.h"
#include "maphost_ids.h"
#include "ovlib.h"

namespace maphost {

namespace {

struct Editing {
  const ovmap::MapObject* existing = nullptr;
  ovmap::ObjectFields fields;
  WORD symbol = 0;
};

std::string item_text(HWND dlg, int id) {
  char buf[80] = {};
  GetDlgItemText(dlg, id, buf, sizeof buf);
  return buf;
}

// The first symbol type whose module and entry are there (what opening such an object finds; the
// module stays loaded, as after an open), else the first.
int installed_choice(App& a) {
  int n = 0;
  for (const auto& [symbol, t] : a.registry.symbols) {
    OpenResult r = OpenResult::Shown;
    if (a.modules.find(t.open, &r)) return n;
    ++n;
  }
  return 0;
}

void init_dialog(HWND dlg, Editing* e) {
  App& a = app();
  SendDlgItemMessage(dlg, IDC_OBJ_NAME, EM_LIMITTEXT, ovmap::NAME_FIELD, 0);
  SendDlgItemMessage(dlg, IDC_OBJ_COMMUNITY, EM_LIMITTEXT, MAPHOST_COMMUNITY_MAX, 0);
  int chosen = e->existing ? -1 : installed_choice(a), n = 0;
  for (const auto& [symbol, t] : a.registry.symbols) {
    const std::string text = std::to_string(symbol) + " " + t.label;
    SendDlgItemMessage(dlg, IDC_OBJ_SYMBOL, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendDlgItemMessage(dlg, IDC_OBJ_SYMBOL, CB_SETITEMDATA, static_cast<WPARAM>(n), symbol);
    if (e->existing && symbol == e->existing->symbol) chosen = n;
    ++n;
  }
  // An object of a type no longer registered shows none: the user chooses one.
  SendDlgItemMessage(dlg, IDC_OBJ_SYMBOL, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
  if (e->existing) {
    const auto f = ovmap::read_record(e->existing->record);
    SetDlgItemText(dlg, IDC_OBJ_NAME, f.name.c_str());
    SetDlgItemText(dlg, IDC_OBJ_IP, f.addresses_valid ? ip_text(f.ip).c_str() : "");
    SetDlgItemText(dlg, IDC_OBJ_MAC, f.addresses_valid ? mac_text(f.mac).c_str() : "");
    SetDlgItemText(dlg, IDC_OBJ_COMMUNITY, f.community.substr(0, MAPHOST_COMMUNITY_MAX).c_str());
    SetWindowText(dlg, "Edit Map Object");
  } else {
    SetDlgItemText(dlg, IDC_OBJ_COMMUNITY, "public");
    SetWindowText(dlg, "Add Map Object");
  }
}

// The fields as typed, or the id of the first one that does not hold (after its box).
bool take_fields(HWND dlg, Editing* e) {
  auto refuse = [dlg](int id, const char* text) {
    MessageBox(dlg, text, "Map Object", MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dlg, id));
    return false;
  };
  const std::string name = item_text(dlg, IDC_OBJ_NAME);
  if (name.empty()) return refuse(IDC_OBJ_NAME, "The object needs a name.");
  const LRESULT sel = SendDlgItemMessage(dlg, IDC_OBJ_SYMBOL, CB_GETCURSEL, 0, 0);
  if (sel < 0) return refuse(IDC_OBJ_SYMBOL, "Choose the object's symbol type.");
  const auto ip = parse_ip(item_text(dlg, IDC_OBJ_IP));
  if (!ip) return refuse(IDC_OBJ_IP, "The IP address must be four numbers from 0 to 255, such as 192.168.1.10.");
  const std::string mac_typed = item_text(dlg, IDC_OBJ_MAC);
  const auto mac = mac_typed.empty() ? std::optional<std::array<uint8_t, 6>>(std::array<uint8_t, 6>{})
                                     : parse_mac(mac_typed);
  if (!mac) return refuse(IDC_OBJ_MAC, "The MAC address must be six hexadecimal pairs, such as 02-00-4C-00-01-0A.");
  const std::string community = item_text(dlg, IDC_OBJ_COMMUNITY);
  if (community.size() > MAPHOST_COMMUNITY_MAX) return refuse(IDC_OBJ_COMMUNITY, "The community is too long.");
  e->symbol = static_cast<WORD>(SendDlgItemMessage(dlg, IDC_OBJ_SYMBOL, CB_GETITEMDATA, static_cast<WPARAM>(sel), 0));
  if (e->existing) e->fields = ovmap::read_record(e->existing->record);
  e->fields.name = name;
  e->fields.ip = *ip;
  e->fields.mac = *mac;
  e->fields.community = community;
  e->fields.addresses_valid = true;
  return true;
}

BOOL CALLBACK object_dlg_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  auto* e = reinterpret_cast<Editing*>(GetPropPtr(dlg, "MapObject"));
  switch (msg) {
    case WM_INITDIALOG:
      SetPropPtr(dlg, "MapObject", reinterpret_cast<void*>(lp));
      init_dialog(dlg, reinterpret_cast<Editing*>(lp));
      return TRUE;
    case WM_COMMAND:
      if (wp == IDOK && e && take_fields(dlg, e)) EndDialog(dlg, IDOK);
      if (wp == IDCANCEL) EndDialog(dlg, IDCANCEL);
      return TRUE;
    case WM_DESTROY: RemovePropPtr(dlg, "MapObject"); return FALSE;
  }
  return FALSE;
}

}  // namespace

bool edit_object_dialog(const ovmap::MapObject* existing) {
  App& a = app();
  if (!a.db) {
    show_box("There is no map to change.");
    return false;
  }
  if (a.registry.symbols.empty()) {
    show_box("No symbol types are registered in " + a.ini + ".");
    return false;
  }
  Editing e;
  e.existing = existing;
  const ovmap::MapObject before = existing ? *existing : ovmap::MapObject{};
  if (existing) e.existing = &before;  // the list may be read again while the dialog runs
  if (DialogBoxParam(a.instance, MAKEINTRESOURCE(IDD_OBJECT), a.main, object_dlg_proc, reinterpret_cast<LPARAM>(&e)) !=
      IDOK)
    return false;
  WORD id = before.id;
  if (!existing) {
    if (const int16_t code = OV_DBNEWID(a.db, &id); code != OV_OK) {
      char text[128];
      OV_ERRORTEXT(code, text, sizeof text);
      show_box(text);
      return false;
    }
  }
  if (existing && e.symbol != before.symbol) {
    // The symbol type is part of the object's key: the object goes under its new key, and back under
    // the old one when that cannot be written.
    BYTE key[OV_KEY_SIZE];
    OV_BUILDKEY(before.symbol, id, key);
    if (const int16_t code = OV_DBDELETE(a.db, key); code != OV_OK) {
      char text[128];
      OV_ERRORTEXT(code, text, sizeof text);
      show_box(text);
      return false;
    }
    if (!save_object(id, e.symbol, ovmap::make_record(e.fields))) {
      save_object(id, before.symbol, before.record);
      return false;
    }
  } else if (!save_object(id, e.symbol, ovmap::make_record(e.fields))) {
    return false;
  }
  for (size_t i = 0; i < a.objects.size(); ++i)
    if (a.objects[i].id == id) {
      a.selected = static_cast<int>(i);
      SendMessage(a.list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
    }
  return true;
}

}  // namespace maphost
