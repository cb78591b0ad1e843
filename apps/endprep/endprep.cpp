// ENDPREP, the endpoint setup program: adds and removes the collection servers that the collection
// program visits and the endpoints' location records, each in a modal dialog opened from the menu
// of an otherwise empty main window. Records are added or removed, never changed in place.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include <windows.h>

#include <endpoint/endpoint_db.h>
#include <vista/vista.h>

#include "endprep_ids.h"

namespace {

using namespace endpoint;

const char CLASS_NAME[] = "ENDPREP";
constexpr size_t PATH_CHARS = 199;       // of QJDB_PATH
constexpr size_t NAME_CHARS = 39;        // of QJDB_NAME
// Of the name and MAC boxes, to find a record to remove: as many as the record stores, so that every
// stored name and MAC can be found again.
constexpr size_t SERVER_KEY_CHARS = SERVER_NAME_WIDTH - 1;
constexpr size_t LOCATION_KEY_CHARS = MAC_WIDTH - 1;

// The one task, with the database open on it while the program runs.
struct Database {
  uint8_t task[VISTA_TASK_BLOCK_SIZE] = {};
  bool started = false;
  std::array<uint8_t, LOCATION_SIZE> location{};
  std::array<uint8_t, SERVER_SIZE> server{};

  bool open() {
    started = OPENTASK(task) == vista::S_OKAY;
    if (!started) return false;
    const auto db = read_database_name(GetPrivateProfileString, PATH_CHARS, NAME_CHARS);
    return db && FIRSTOPEN(db->joined().c_str(), "s", task) == vista::S_OKAY;
  }
  void close() {
    if (!started) return;
    CLOSEALL(task);
    CLOSETASK(task);
    started = false;
  }
};
Database g_db;
HWND g_main = 0;

// An edit box and the record field it fills.
struct FieldBox {
  int id;
  size_t field;
};
constexpr FieldBox SERVER_BOXES[] = {
    {IDC_SERVER_NAME, SRV_NAME}, {IDC_SERVER_NODE, SRV_NODE}, {IDC_SERVER_OS, SRV_OS}, {IDC_SERVER_PATH, SRV_PATH}};
constexpr FieldBox LOCATION_BOXES[] = {
    {IDC_LOC_MAC, LOC_MAC},           {IDC_LOC_COUNTRY, LOC_COUNTRY},   {IDC_LOC_STATE, LOC_STATE},
    {IDC_LOC_COUNTY, LOC_COUNTY},     {IDC_LOC_CITY, LOC_CITY},         {IDC_LOC_ADDRESS, LOC_ADDRESS},
    {IDC_LOC_DEPARTMENT, LOC_DEPARTMENT}, {IDC_LOC_SYSTEMS, LOC_SYSTEMS}, {IDC_LOC_BUILDING, LOC_BUILDING},
    {IDC_LOC_FLOOR, LOC_FLOOR},       {IDC_LOC_MAILSTOP, LOC_MAILSTOP}, {IDC_LOC_FIRST, LOC_FIRST},
    {IDC_LOC_LAST, LOC_LAST},         {IDC_LOC_PHONE, LOC_PHONE},
};

// The text of a box, at most `chars` characters of it.
std::string box_text(HWND dlg, int id, size_t chars) {
  std::string text(chars + 1, '\0');
  text.resize(static_cast<size_t>(GetDlgItemText(dlg, id, text.data(), static_cast<int>(chars + 1))));
  return text;
}

// One record type a dialog maintains: its fields' boxes, its key, its list and its messages.
struct Setup {
  int type;
  const size_t* widths;
  const FieldBox* boxes;
  size_t box_count;
  uint8_t* buffer;
  size_t size;
  int32_t key;
  int key_box;
  size_t key_chars;
  int list;
  const char* none;           // the list's only line when there is no record
  const char* exists;         // the add's duplicate box and its caption
  const char* add_caption;
  const char* not_stored;     // the add's box when the database refused the record
  const char* not_found;      // the remove's box when the key finds nothing, and its caption
  const char* remove_caption;
  const char* not_removed;    // the remove's box when the database refused the deletion
  std::string (*line)(const uint8_t* record);
};

std::string server_line(const uint8_t* r) { return field_text(r, SERVER_WIDTHS, SRV_NAME); }
std::string location_line(const uint8_t* r) {
  return field_text(r, LOCATION_WIDTHS, LOC_MAC) + " " + field_text(r, LOCATION_WIDTHS, LOC_LAST);
}

const Setup SERVERS = {SERVER, SERVER_WIDTHS.data(), SERVER_BOXES, std::size(SERVER_BOXES), g_db.server.data(),
                       SERVER_SIZE, SERVER_KEY, IDC_SERVER_NAME, SERVER_KEY_CHARS, IDC_SERVER_LIST,
                       "No Servers Found", "This Server Already Exists", "Add Server Message",
                       "This Server Could Not Be Stored", "Server Not Found", "Delete Server Error",
                       "This Server Could Not Be Removed", server_line};
const Setup LOCATIONS = {LOCATION, LOCATION_WIDTHS.data(), LOCATION_BOXES, std::size(LOCATION_BOXES),
                         g_db.location.data(), LOCATION_SIZE, LOCATION_KEY, IDC_LOC_MAC, LOCATION_KEY_CHARS,
                         IDC_LOC_LIST, "No Endpoints Found", "This Endpoint Already Exists",
                         "Add Endpoint Message", "This Endpoint Could Not Be Stored", "Endpoint Not Found",
                         "Delete Endpoint Error", "This Endpoint Could Not Be Removed", location_line};

// Whether the list shows the no-record line, which the first added record replaces.
bool g_list_empty = false;

void add_line(HWND dlg, const Setup& s, const std::string& line) {
  HWND list = GetDlgItem(dlg, s.list);
  if (g_list_empty) SendMessage(list, LB_RESETCONTENT, 0, 0);
  g_list_empty = false;
  SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
}

// Every record of the type in record order, or the no-record line.
void fill_list(HWND dlg, const Setup& s) {
  HWND list = GetDlgItem(dlg, s.list);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  g_list_empty = false;
  int shown = 0;
  for (int st = RECFRST(s.type, g_db.task, VISTA_CURRENT_DATABASE); st == vista::S_OKAY;
       st = RECNEXT(g_db.task, VISTA_CURRENT_DATABASE)) {
    std::memset(s.buffer, 0, s.size);
    if (RECREAD(s.buffer, g_db.task, VISTA_CURRENT_DATABASE) != vista::S_OKAY) continue;
    add_line(dlg, s, s.line(s.buffer));
    ++shown;
  }
  if (shown == 0) {
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.none));
    g_list_empty = true;
  }
}

void warn(HWND dlg, const char* text, const char* caption) {
  MessageBox(dlg, text, caption, MB_OK | MB_ICONEXCLAMATION);
}

// The boxes as a new record. A duplicate key is refused by the database and leaves the stored
// record as it was; a refused record keeps the boxes so that nothing typed is lost.
bool add(HWND dlg, const Setup& s) {
  std::memset(s.buffer, 0, s.size);
  for (size_t i = 0; i < s.box_count; ++i) {
    const FieldBox& b = s.boxes[i];
    const size_t width = s.widths[b.field];
    uint8_t* at = s.buffer;
    for (size_t f = 0; f < b.field; ++f) at += s.widths[f];
    const std::string text = box_text(dlg, b.id, width - 1);
    std::memcpy(at, text.data(), text.size());
  }
  const int status = FILLNEW(s.type, s.buffer, g_db.task, VISTA_CURRENT_DATABASE);
  if (status == vista::S_DUPLICATE) {
    warn(dlg, s.exists, s.add_caption);
  } else if (status != vista::S_OKAY) {
    warn(dlg, s.not_stored, s.add_caption);
    return false;
  } else {
    add_line(dlg, s, s.line(s.buffer));
  }
  return true;
}

// Removes the record whose key is the key box's first characters; the list keeps its lines.
void remove(HWND dlg, const Setup& s, size_t key_width) {
  const std::string typed = box_text(dlg, s.key_box, s.key_chars);
  std::array<char, 64> key{};
  std::memcpy(key.data(), typed.data(), std::min(typed.size(), key_width - 1));
  if (KEYFIND(s.key, key.data(), g_db.task, VISTA_CURRENT_DATABASE) != vista::S_OKAY)
    MessageBox(dlg, s.not_found, s.remove_caption, MB_OK);
  else if (D_DELETE(g_db.task, VISTA_CURRENT_DATABASE) != vista::S_OKAY)
    warn(dlg, s.not_removed, s.remove_caption);
  SetDlgItemText(dlg, s.key_box, "");
}

// Centres a dialog over the main window's client area, kept whole on the screen (a dialog larger
// than a small main window would otherwise open partly off it).
void centre_over_main(HWND dlg) {
  RECT client, box;
  GetClientRect(g_main, &client);
  POINT origin{0, 0};
  ClientToScreen(g_main, &origin);
  GetWindowRect(dlg, &box);
  const int w = box.right - box.left, h = box.bottom - box.top;
  const int x = std::clamp(origin.x + (client.right - w) / 2, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - w));
  const int y = std::clamp(origin.y + (client.bottom - h) / 2, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - h));
  SetWindowPos(dlg, 0, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void clear_boxes(HWND dlg, const Setup& s) {
  for (size_t i = 0; i < s.box_count; ++i) SetDlgItemText(dlg, s.boxes[i].id, "");
}

BOOL server_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_INITDIALOG: {
      centre_over_main(dlg);
      HWND os = GetDlgItem(dlg, IDC_SERVER_OS);
      for (const char* name :
           {"Novell NetWare", "Microsoft LanManager", "Generic NetBIOS", "MS-NET", "DOS Lan Requestor"})
        SendMessage(os, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
      fill_list(dlg, SERVERS);
      return TRUE;
    }
    case WM_COMMAND:
      switch (wp) {
        case IDC_SETUP_ADD:
          if (add(dlg, SERVERS))
            for (int id : {IDC_SERVER_NAME, IDC_SERVER_PATH, IDC_SERVER_NODE}) SetDlgItemText(dlg, id, "");
          return TRUE;
        case IDC_SETUP_REMOVE: remove(dlg, SERVERS, SERVER_NAME_WIDTH); return TRUE;
        case IDC_SERVER_LIST:
          if (HIWORD(lp) == LBN_DBLCLK) {
            HWND list = GetDlgItem(dlg, IDC_SERVER_LIST);
            const LRESULT i = SendMessage(list, LB_GETCURSEL, 0, 0);
            char name[SERVER_NAME_WIDTH + 1] = {};
            if (i >= 0 && SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0) < LRESULT(sizeof name)) {
              SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
              SetDlgItemText(dlg, IDC_SERVER_NAME, name);
            }
          }
          return TRUE;
        case IDC_SERVER_OK:
        case IDC_SETUP_OK:
        case IDC_SETUP_CANCEL:
        case IDCANCEL: EndDialog(dlg, static_cast<int>(wp)); return TRUE;
        default: return FALSE;
      }
    default:
      return FALSE;
  }
}

BOOL location_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      centre_over_main(dlg);
      fill_list(dlg, LOCATIONS);
      return TRUE;
    case WM_COMMAND:
      switch (wp) {
        case IDC_SETUP_ADD:
          if (add(dlg, LOCATIONS)) clear_boxes(dlg, LOCATIONS);
          return TRUE;
        case IDC_SETUP_REMOVE: remove(dlg, LOCATIONS, MAC_WIDTH); return TRUE;
        case IDC_LOC_CLEAR: clear_boxes(dlg, LOCATIONS); return TRUE;
        case IDC_SETUP_OK:
        case IDC_SETUP_CANCEL:
        case IDCANCEL: EndDialog(dlg, static_cast<int>(wp)); return TRUE;
        default: return FALSE;
      }
    default:
      return FALSE;
  }
}

HINSTANCE g_instance = 0;

LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND:
      switch (wp) {
        case IDM_LOCATIONS: DialogBox(g_instance, "USER_DLG", hwnd, location_proc); return 0;
        case IDM_SERVERS: DialogBox(g_instance, "SERVER_DLG", hwnd, server_proc); return 0;
        case IDM_EXIT: DestroyWindow(hwnd); return 0;
        default: break;
      }
      break;
    case WM_DESTROY:
      g_db.close();
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int show) {
  g_instance = instance;
  if (!previous) {
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_BYTEALIGNWINDOW;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, "ENDPREP");
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszMenuName = "ENDPREP";
    wc.lpszClassName = CLASS_NAME;
    if (!RegisterClass(&wc)) {
      MessageBox(0, "Error Registering Class", nullptr, MB_OK | MB_ICONEXCLAMATION);
      return 0;
    }
  }
  g_db = Database{};
  if (!g_db.open()) {
    g_db.close();
    MessageBox(0, "Cannot Open Endpoint Database, Check 'endkeep.ini'", "Setup Error", MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  OPTION71(8, g_db.task);
  g_main = CreateWindow(CLASS_NAME, "Morvane Endpoint Management", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, instance, nullptr);
  if (!g_main) {
    g_db.close();
    char text[64] = {};
    LoadString(instance, IDS_CREATE_FAILED, text, sizeof text);
    MessageBox(0, text, nullptr, MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  ShowWindow(g_main, show);
  UpdateWindow(g_main);
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}
