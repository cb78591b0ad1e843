// The endpoint viewer: what the endpoint collection program gathered about one PC, read from the
// endpoint database through VISTA and shown in the modal "END_DLG" with its three listings of
// configuration files. One open database serves the library's calls.
#include <array>
#include <cstring>
#include <string>

#include <endpoint/endpoint_db.h>
#include <vista/vista.h>

#include "dialogs.h"
#include "handylib.h"

namespace {

using namespace endpoint;
using vista::S_OKAY;

// The one database of the library: a VISTA task and whether its open succeeded.
struct EndpointDb {
  BYTE task[VISTA_TASK_BLOCK_SIZE] = {};
  bool task_open = false;
  bool open = false;
  BYTE audit[AUDIT_SIZE] = {};
  BYTE location[LOCATION_SIZE] = {};
  BYTE line[LINE_SIZE] = {};
};
EndpointDb g_db;

bool find_and_read(int32_t field, const char* key, BYTE* record) {
  if (!g_db.open) return false;
  if (KEYFIND(field, const_cast<char*>(key), g_db.task, VISTA_CURRENT_DATABASE) != S_OKAY) return false;
  return RECREAD(record, g_db.task, VISTA_CURRENT_DATABASE) == S_OKAY;
}

// The endpoint whose statistics the dialogs show (one at a time).
std::array<char, MAC_WIDTH> g_endpoint_key{};

void set_item(HWND dlg, int id, const std::string& text) { SetDlgItemText(dlg, id, text.c_str()); }

void fill_location(HWND dlg) {
  const BYTE* l = g_db.location;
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

void fill_audit(HWND dlg) {
  const BYTE* a = g_db.audit;
  auto au = [&](AuditField f) { return field_text(a, AUDIT_WIDTHS, f); };
  set_item(dlg, END_AUDIT_TIME, au(AUDIT_TIME));
  set_item(dlg, END_CPU_TYPE, au(CPU_TYPE));
  set_item(dlg, END_CPU_SPEED, au(CPU_SPEED) + " Mhz");
  set_item(dlg, END_CONV_MEMORY, au(CONV_MEMORY));
  set_item(dlg, END_EXT_MEMORY, au(EXT_MEMORY));
  set_item(dlg, END_OS, "MS-DOS " + au(OS_VERSION));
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
constexpr Listing kListings[] = {
    {"DOS_CONFIG_DLG", DOS_AUTOEXEC_LIST, line_key(AUTOEXEC_LINE), "Listing of 'AUTOEXEC.BAT'", DOS_CONFIG_LIST,
     line_key(CONFIG_LINE),
     "Listing of 'CONFIG.SYS'"},
    {"WIN_CONFIG_DLG", WIN_WININI_LIST, line_key(WININI_LINE), "Listing of 'WIN.INI'", WIN_SYSTEMINI_LIST,
     line_key(SYSTEMINI_LINE),
     "Listing of 'SYSTEM.INI'"},
    {"NET_CONFIG_DLG", NET_SHELLCFG_LIST, line_key(SHELLCFG_LINE), "Listing of 'SHELL.CFG'", NET_NETCFG_LIST,
     line_key(NETCFG_LINE),
     "Listing of 'NET.CFG'"},
};

// The lines of one file of the endpoint in stored order (the key keeps duplicates in insertion
// order); a line's end-of-line characters are not shown.
void fill_lines(HWND list, int32_t key_field) {
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  int added = 0;
  if (g_db.open &&
      KEYFIND(key_field, g_endpoint_key.data(), g_db.task, VISTA_CURRENT_DATABASE) == S_OKAY) {
    do {
      if (RECREAD(g_db.line, g_db.task, VISTA_CURRENT_DATABASE) != S_OKAY) break;
      const char* mac = reinterpret_cast<const char*>(g_db.line);
      if (strncmp(mac, g_endpoint_key.data(), MAC_WIDTH) != 0) break;
      const char* at = reinterpret_cast<const char*>(g_db.line + LINE_TEXT_OFFSET);
      std::string text(at, strnlen(at, LINE_WIDTHS[LINE_TEXT]));
      while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
      SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
      ++added;
    } while (KEYNEXT(key_field, g_db.task, VISTA_CURRENT_DATABASE) == S_OKAY);
  }
  if (added == 0) SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("No Records Found"));
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

BOOL config_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      const Listing* l = reinterpret_cast<const Listing*>(lp);
      SetDlgItemText(dlg, CONFIG_FIRST_LABEL, l->first_label);
      SetDlgItemText(dlg, CONFIG_SECOND_LABEL, l->second_label);
      try {
        fill_lines(GetDlgItem(dlg, l->first_list), l->first_key);
        fill_lines(GetDlgItem(dlg, l->second_list), l->second_key);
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

void show_listing(HWND dlg, const Listing& l) {
  DialogBoxParam(win_module_instance, l.dialog, dlg, config_proc, reinterpret_cast<LPARAM>(&l));
}

void status_box(HWND dlg, LPCSTR text) { MessageBox(dlg, text, "Endpoint Status Message", MB_OK); }

BOOL endpoint_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      try {
        if (!find_and_read(AUDIT_KEY, g_endpoint_key.data(), g_db.audit)) {
          status_box(dlg, "Mib Record Not Found");
          EndDialog(dlg, 0);
          return TRUE;
        }
        if (find_and_read(LOCATION_KEY, g_endpoint_key.data(), g_db.location)) fill_location(dlg);
        else status_box(dlg, "Location Record Not Found For This Endpoint");
        fill_audit(dlg);
      } catch (...) {
      }
      return TRUE;
    case WM_COMMAND:
      switch (wp) {
        case END_EXIT:
        case IDCANCEL: EndDialog(dlg, 1); return TRUE;
        case END_DOS_CONFIG: show_listing(dlg, kListings[0]); return TRUE;
        case END_WIN_CONFIG: show_listing(dlg, kListings[1]); return TRUE;
        case END_NET_CONFIG: show_listing(dlg, kListings[2]); return TRUE;
        default: return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace

extern "C" {

int16_t OPENENDPOINTDB(void) {
  if (g_db.open) return 1;
  const auto db = read_database_name(GetPrivateProfileString, 127, 41);
  if (!db) return 0;
  const std::string database = db->joined();
  g_db = EndpointDb{};
  if (OPENTASK(g_db.task) != S_OKAY) return 0;
  g_db.task_open = true;
  if (FIRSTOPEN(database.c_str(), "s", g_db.task) != S_OKAY) {
    CLOSETASK(g_db.task);
    g_db.task_open = false;
    return 0;
  }
  g_db.open = true;
  return 1;
}

int16_t CLOSEENDPOINTDB(void) {
  if (g_db.task_open) {
    CLOSEALL(g_db.task);
    CLOSETASK(g_db.task);
  }
  g_db.task_open = false;
  g_db.open = false;
  return 1;
}

int16_t DOESENDPOINTEXIST(LPCSTR key) {
  const auto k = key_buffer<MAC_WIDTH>(key);
  return find_and_read(AUDIT_KEY, k.data(), g_db.audit) ? 1 : 0;
}

int16_t DOESSERVEREXIST(LPCSTR key) {
  if (!g_db.open) return 0;
  auto k = key_buffer<SERVER_NAME_WIDTH>(key);
  return KEYFIND(SERVER_KEY, k.data(), g_db.task, VISTA_CURRENT_DATABASE) == S_OKAY ? 1 : 0;
}

int16_t GETENDPOINT(HWND owner, LPCSTR key) {
  g_endpoint_key = key_buffer<MAC_WIDTH>(key);
  DialogBox(win_module_instance, "END_DLG", owner, endpoint_proc);
  return 1;
}

}  // extern "C"
