// Filling the endpoint statistics dialog ("END_DLG") and its configuration-file listings from the
// endpoint database's records: what HANDYLIB's endpoint viewer and the endpoint browser show alike.
// The dialogs are in endpoint_dialogs.rc, their ids in dialogs.h.
#pragma once

#include <cstring>
#include <string>

#include <windows.h>

#include <endpoint/endpoint_db.h>
#include <vista/vista.h>

#include "dialogs.h"

namespace endpoint_show {

using namespace endpoint;

inline void set_item(HWND dlg, int id, const std::string& text) { SetDlgItemText(dlg, id, text.c_str()); }

// The Location group from a location record.
inline void fill_location(HWND dlg, const uint8_t* l) {
  auto loc = [&](LocationField f) { return field_text(l, LOCATION_WIDTHS, f); };
  set_item(dlg, END_LOC_NAME, loc(LOC_FIRST) + " " + loc(LOC_LAST));
  set_item(dlg, END_LOC_ADDRESS, loc(LOC_ADDRESS));
  set_item(dlg, END_LOC_CITY, loc(LOC_CITY));
  set_item(dlg, END_LOC_STATE, loc(LOC_STATE));
  set_item(dlg, END_LOC_BUILDING, loc(LOC_BUILDING));
  set_item(dlg, END_LOC_FLOOR, loc(LOC_FLOOR));
  set_item(dlg, END_LOC_DEPARTMENT, loc(LOC_DEPARTMENT));
  set_item(dlg, END_LOC_SYSTEMS, loc(LOC_SYSTEMS));
  set_item(dlg, END_LOC_MAILSTOP, loc(LOC_MAILSTOP));
  set_item(dlg, END_LOC_PHONE, loc(LOC_PHONE));
}

// The General, Video and Network groups from an audit record; the operating system shown after
// os_prefix.
inline void fill_audit(HWND dlg, const uint8_t* a, const char* os_prefix) {
  auto au = [&](AuditField f) { return field_text(a, AUDIT_WIDTHS, f); };
  set_item(dlg, END_AUDIT_TIME, au(AUDIT_TIME));
  set_item(dlg, END_CPU_TYPE, au(CPU_TYPE));
  set_item(dlg, END_CPU_SPEED, au(CPU_SPEED) + " Mhz");
  set_item(dlg, END_CONV_MEMORY, au(CONV_MEMORY));
  set_item(dlg, END_EXT_MEMORY, au(EXT_MEMORY));
  set_item(dlg, END_OS, os_prefix + au(OS_VERSION));
  set_item(dlg, END_BIOS, au(BIOS));
  set_item(dlg, END_SERIAL_PORTS, au(SERIAL_PORTS));
  set_item(dlg, END_PRINTER_PORTS, au(PRINTER_PORTS));
  set_item(dlg, END_VIDEO_CARD, au(VIDEO_CARD));
  set_item(dlg, END_MONITOR, au(MONITOR));
  set_item(dlg, END_TEXT_MODE, au(TEXT_MODE));
  set_item(dlg, END_VIDEO_MEMORY, au(VIDEO_MEMORY));
  set_item(dlg, END_NET_OS, au(NET_OS));
  set_item(dlg, END_MAC, au(AUDIT_MAC));
  set_item(dlg, END_TRANSPORT, au(TRANSPORT));
  set_item(dlg, END_SERVER, au(SERVER_NAME));
  set_item(dlg, END_USER, au(USER_NAME));
}

// One configuration-file listing: the dialog, and for each of its two lists the record's key field.
struct Listing {
  const char* dialog;
  int first_list;
  int32_t first_key;
  const char* first_label;
  int second_list;
  int32_t second_key;
  const char* second_label;
};
inline constexpr Listing LISTINGS[] = {
    {"DOS_CONFIG_DLG", DOS_AUTOEXEC_LIST, line_key(AUTOEXEC_LINE), "Listing of 'AUTOEXEC.BAT'", DOS_CONFIG_LIST,
     line_key(CONFIG_LINE), "Listing of 'CONFIG.SYS'"},
    {"WIN_CONFIG_DLG", WIN_WININI_LIST, line_key(WININI_LINE), "Listing of 'WIN.INI'", WIN_SYSTEMINI_LIST,
     line_key(SYSTEMINI_LINE), "Listing of 'SYSTEM.INI'"},
    {"NET_CONFIG_DLG", NET_SHELLCFG_LIST, line_key(SHELLCFG_LINE), "Listing of 'SHELL.CFG'", NET_NETCFG_LIST,
     line_key(NETCFG_LINE), "Listing of 'NET.CFG'"},
};

// The lines of one file of the endpoint, read on the task (none: no database) into the line buffer, in stored order (the
// key keeps duplicates in insertion order), without their end-of-line characters. Without any line
// the list shows `none`, or nothing when none is null. Redraw is off while the list fills.
inline void fill_lines(HWND list, int32_t key_field, const char* mac_key, void* task, uint8_t* line,
                       const char* none) {
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  int added = 0;
  if (task && KEYFIND(key_field, const_cast<char*>(mac_key), task, VISTA_CURRENT_DATABASE) == vista::S_OKAY) {
    do {
      if (RECREAD(line, task, VISTA_CURRENT_DATABASE) != vista::S_OKAY) break;
      if (strncmp(reinterpret_cast<const char*>(line), mac_key, MAC_WIDTH) != 0) break;
      std::string text = field_text(line, LINE_WIDTHS, LINE_TEXT);
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
      ++added;
    } while (KEYNEXT(key_field, task, VISTA_CURRENT_DATABASE) == vista::S_OKAY);
  }
  if (added == 0 && none) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none));
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

// What a listing dialog shows: which listing, of which endpoint (its key), read on which task (none:
// no database) into which line buffer, and the text of a list without lines (null: none).
struct ListingRequest {
  const Listing* listing;
  const char* mac_key;
  void* task;
  uint8_t* line;
  const char* none;
};

// The listing dialog: its labels and both lists; "Return" and Cancel close it.
inline BOOL listing_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      const auto& r = *reinterpret_cast<const ListingRequest*>(lp);
      SetDlgItemText(dlg, CONFIG_FIRST_LABEL, r.listing->first_label);
      SetDlgItemText(dlg, CONFIG_SECOND_LABEL, r.listing->second_label);
      try {
        fill_lines(GetDlgItem(dlg, r.listing->first_list), r.listing->first_key, r.mac_key, r.task, r.line, r.none);
        fill_lines(GetDlgItem(dlg, r.listing->second_list), r.listing->second_key, r.mac_key, r.task, r.line,
                   r.none);
      } catch (...) {
      }
      return TRUE;
    }
    case WM_COMMAND:
      if (wp == CONFIG_RETURN || wp == IDCANCEL) {
        EndDialog(dlg, 1);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// Shows a listing dialog of the module's resources, owned by the statistics dialog.
inline void show_listing(HINSTANCE module, HWND owner, const ListingRequest& request) {
  DialogBoxParam(module, request.listing->dialog, owner, listing_proc, reinterpret_cast<LPARAM>(&request));
}

}  // namespace endpoint_show
