// The endpoint viewer: what the endpoint collection program gathered about one PC, read from the
// endpoint database through VISTA and shown in the modal "END_DLG" with its three listings of
// configuration files. One open database serves the library's calls.
#include <array>
#include <cstring>
#include <string>

#include <vista/vista.h>

#include "dialogs.h"
#include "handylib.h"

namespace {

using vista::S_OKAY;

// Key fields and record sizes of the endpoint database.
constexpr int32_t kAuditKey = 6022;
constexpr int32_t kLocationKey = 7000;
constexpr int32_t kServerKey = 8000;
constexpr size_t kAuditSize = 818;
constexpr size_t kLocationSize = 337;
constexpr size_t kLineSize = 278;
constexpr size_t kMacWidth = 36;
constexpr size_t kServerNameWidth = 40;
constexpr size_t kLineTextOffset = kMacWidth + 2;  // after the MAC and the 16-bit sequence number
constexpr size_t kLineTextWidth = 240;

// Widths of the text fields of a record, in field order; a field's offset is the sum before it.
constexpr std::array<size_t, 23> kAuditWidths = {40, 30, 32, 30, 20, 20, 20, 50, 140, 20, 20, 40,
                                                 10, 5,  5,  5,  5,  140, 40, 40, 40, 30, 36};
constexpr std::array<size_t, 14> kLocationWidths = {36, 36, 20, 20, 20, 35, 35, 35, 35, 10, 15, 10, 10, 20};

enum AuditField {
  AUDIT_TIME = 0, CPU_TYPE = 1, CPU_SPEED = 2, CONV_MEMORY = 4, EXT_MEMORY = 5, OS_VERSION = 6, BIOS = 7,
  TEXT_MODE = 9, VIDEO_CARD = 10, MONITOR = 11, VIDEO_MEMORY = 12, SERIAL_PORTS = 13, PRINTER_PORTS = 14,
  NET_OS = 18, SERVER_NAME = 19, TRANSPORT = 20, USER_NAME = 21, AUDIT_MAC = 22,
};
enum LocationField {
  LOC_ADDRESS = 5, LOC_CITY = 4, LOC_STATE = 2, LOC_DEPARTMENT = 6, LOC_SYSTEMS = 7, LOC_BUILDING = 8,
  LOC_FLOOR = 9, LOC_MAILSTOP = 10, LOC_FIRST = 11, LOC_LAST = 12, LOC_PHONE = 13,
};

template <size_t N>
std::string field_text(const BYTE* record, const std::array<size_t, N>& widths, size_t field) {
  size_t offset = 0;
  for (size_t i = 0; i < field; ++i) offset += widths[i];
  const char* at = reinterpret_cast<const char*>(record + offset);
  return std::string(at, strnlen(at, widths[field]));
}

// The one database of the library: a VISTA task and whether its open succeeded.
struct EndpointDb {
  BYTE task[VISTA_TASK_BLOCK_SIZE] = {};
  bool task_open = false;
  bool open = false;
  BYTE audit[kAuditSize] = {};
  BYTE location[kLocationSize] = {};
  BYTE line[kLineSize] = {};
};
EndpointDb g_db;

// A key value in a buffer of the key field's width, cut to fit and zero-filled.
template <size_t W>
std::array<char, W> key_buffer(LPCSTR key) {
  std::array<char, W> k{};
  if (key) std::strncpy(k.data(), key, W - 1);
  return k;
}

bool find_and_read(int32_t field, const char* key, BYTE* record) {
  if (!g_db.open) return false;
  if (KEYFIND(field, const_cast<char*>(key), g_db.task, VISTA_CURRENT_DATABASE) != S_OKAY) return false;
  return RECREAD(record, g_db.task, VISTA_CURRENT_DATABASE) == S_OKAY;
}

// The endpoint whose statistics the dialogs show (one at a time).
std::array<char, kMacWidth> g_endpoint_key{};

void set_item(HWND dlg, int id, const std::string& text) { SetDlgItemText(dlg, id, text.c_str()); }

void fill_location(HWND dlg) {
  const BYTE* l = g_db.location;
  auto loc = [&](LocationField f) { return field_text(l, kLocationWidths, f); };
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
  auto au = [&](AuditField f) { return field_text(a, kAuditWidths, f); };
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
    {"DOS_CONFIG_DLG", DOS_AUTOEXEC_LIST, 0, "Listing of 'AUTOEXEC.BAT'", DOS_CONFIG_LIST, 1000,
     "Listing of 'CONFIG.SYS'"},
    {"WIN_CONFIG_DLG", WIN_WININI_LIST, 2000, "Listing of 'WIN.INI'", WIN_SYSTEMINI_LIST, 3000,
     "Listing of 'SYSTEM.INI'"},
    {"NET_CONFIG_DLG", NET_SHELLCFG_LIST, 4000, "Listing of 'SHELL.CFG'", NET_NETCFG_LIST, 5000,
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
      if (strncmp(mac, g_endpoint_key.data(), kMacWidth) != 0) break;
      const char* at = reinterpret_cast<const char*>(g_db.line + kLineTextOffset);
      std::string text(at, strnlen(at, kLineTextWidth));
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
        if (!find_and_read(kAuditKey, g_endpoint_key.data(), g_db.audit)) {
          status_box(dlg, "Mib Record Not Found");
          EndDialog(dlg, 0);
          return TRUE;
        }
        if (find_and_read(kLocationKey, g_endpoint_key.data(), g_db.location)) fill_location(dlg);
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
  char path[129] = {};
  char name[43] = {};
  GetPrivateProfileString("QuorvelDatabaseSection", "QJDB_PATH", "", path, sizeof path, "endkeep.ini");
  GetPrivateProfileString("QuorvelDatabaseSection", "QJDB_NAME", "", name, sizeof name, "endkeep.ini");
  if (!name[0]) return 0;
  const std::string database = std::string(path) + name;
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
  const auto k = key_buffer<kMacWidth>(key);
  return find_and_read(kAuditKey, k.data(), g_db.audit) ? 1 : 0;
}

int16_t DOESSERVEREXIST(LPCSTR key) {
  if (!g_db.open) return 0;
  auto k = key_buffer<kServerNameWidth>(key);
  return KEYFIND(kServerKey, k.data(), g_db.task, VISTA_CURRENT_DATABASE) == S_OKAY ? 1 : 0;
}

int16_t GETENDPOINT(HWND owner, LPCSTR key) {
  g_endpoint_key = key_buffer<kMacWidth>(key);
  DialogBox(win_module_instance, "END_DLG", owner, endpoint_proc);
  return 1;
}

}  // extern "C"
