// The endpoint viewer: what the endpoint collection program gathered about one PC, read from the
// endpoint database through VISTA and shown in the modal "END_DLG" with its three listings of
// configuration files. One open database serves the library's calls.
#include <array>
#include <cstring>
#include <string>

#include <endpoint/endpoint_db.h>
#include <vista/vista.h>

#include "dialogs.h"
#include "endpoint_show.h"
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

// KEYFIND makes the matching record the current one and RECREAD then copies it out, so the two
// must stay in this order. The buffer must hold a whole record of the field's type. A closed
// database counts as not found.
bool find_and_read(int32_t field, const char* key, BYTE* record) {
  if (!g_db.open) return false;
  if (KEYFIND(field, const_cast<char*>(key), g_db.task, VISTA_CURRENT_DATABASE) != S_OKAY) return false;
  return RECREAD(record, g_db.task, VISTA_CURRENT_DATABASE) == S_OKAY;
}

// The endpoint whose statistics the dialogs show (one at a time).
std::array<char, MAC_WIDTH> g_endpoint_key{};

// A closed database is passed on as a null task, so both lists show the "No Records Found" text.
void show_listing(HWND dlg, const endpoint_show::Listing& l) {
  endpoint_show::show_listing(win_module_instance, dlg,
                              {&l, g_endpoint_key.data(), g_db.open ? g_db.task : nullptr, g_db.line,
                               "No Records Found"});
}

void status_box(HWND dlg, LPCSTR text) { MessageBox(dlg, text, "Endpoint Status Message", MB_OK); }

BOOL endpoint_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      try {
        // The audit record is required: without it the dialog closes with result 0. A missing
        // location record is only reported, and the other groups are still filled.
        if (!find_and_read(AUDIT_KEY, g_endpoint_key.data(), g_db.audit)) {
          status_box(dlg, "Mib Record Not Found");
          EndDialog(dlg, 0);
          return TRUE;
        }
        if (find_and_read(LOCATION_KEY, g_endpoint_key.data(), g_db.location))
          endpoint_show::fill_location(dlg, g_db.location);
        else status_box(dlg, "Location Record Not Found For This Endpoint");
        endpoint_show::fill_audit(dlg, g_db.audit, "MS-DOS ");
      } catch (...) {
      }
      return TRUE;
    case WM_COMMAND:
      switch (wp) {
        case END_EXIT:
        case IDCANCEL: EndDialog(dlg, 1); return TRUE;
        // The indexes follow the order of the LISTINGS table: DOS, Windows, network. Reordering
        // that table would open the wrong listing here.
        case END_DOS_CONFIG: show_listing(dlg, endpoint_show::LISTINGS[0]); return TRUE;
        case END_WIN_CONFIG: show_listing(dlg, endpoint_show::LISTINGS[1]); return TRUE;
        case END_NET_CONFIG: show_listing(dlg, endpoint_show::LISTINGS[2]); return TRUE;
        default: return FALSE;
      }
    default:
      return FALSE;
  }
}

}  // namespace

extern "C" {

int16_t OPENENDPOINTDB(void) {
  // Opens are not counted: a second call succeeds at once, and a single CLOSEENDPOINTDB closes the
  // database for everyone.
  if (g_db.open) return 1;
  const auto db = read_database_name(GetPrivateProfileString, 127, 41);
  if (!db) return 0;
  const std::string database = db->joined();
  // Clears the task block and the record buffers left from an earlier session before VISTA gets
  // the task.
  g_db = EndpointDb{};
  if (OPENTASK(g_db.task) != S_OKAY) return 0;
  g_db.task_open = true;
  if (FIRSTOPEN(database.c_str(), "s", g_db.task) != S_OKAY) {
    // The task was opened already, so it must be closed again when the database does not open.
    CLOSETASK(g_db.task);
    g_db.task_open = false;
    return 0;
  }
  g_db.open = true;
  return 1;
}

int16_t CLOSEENDPOINTDB(void) {
  // The databases are closed before the task they were opened on. With the flags cleared
  // afterwards, a repeated call does nothing and still returns 1.
  if (g_db.task_open) {
    CLOSEALL(g_db.task);
    CLOSETASK(g_db.task);
  }
  g_db.task_open = false;
  g_db.open = false;
  return 1;
}

// The lookup reads the record too, so it overwrites the shared audit buffer.
int16_t DOESENDPOINTEXIST(LPCSTR key) {
  const auto k = key_buffer<MAC_WIDTH>(key);
  return find_and_read(AUDIT_KEY, k.data(), g_db.audit) ? 1 : 0;
}

int16_t DOESSERVEREXIST(LPCSTR key) {
  // KEYFIND is called directly here, since only the key matters and no record is read, so the
  // check in find_and_read has to be repeated.
  if (!g_db.open) return 0;
  auto k = key_buffer<SERVER_NAME_WIDTH>(key);
  return KEYFIND(SERVER_KEY, k.data(), g_db.task, VISTA_CURRENT_DATABASE) == S_OKAY ? 1 : 0;
}

int16_t GETENDPOINT(HWND owner, LPCSTR key) {
  // The key must be set before the dialog opens, because endpoint_proc and the listings take it
  // from this global. The result is 1 even when no record was found.
  g_endpoint_key = key_buffer<MAC_WIDTH>(key);
  DialogBox(win_module_instance, "END_DLG", owner, endpoint_proc);
  return 1;
}

}  // extern "C"
