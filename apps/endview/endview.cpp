// ENDVIEW, the endpoint browser: lists every endpoint of the endpoint database and shows one
// endpoint's audit data, location and configuration-file listings in the endpoint statistics
// dialogs that HANDYLIB's viewer shows too. It only reads.
#include <array>
#include <cstring>
#include <string>

#include <windows.h>

#include <endpoint/endpoint_db.h>
#include <vista/vista.h>

#include "endpoint_show.h"
#include "endview_ids.h"

namespace {

using namespace endpoint;

const char CLASS_NAME[] = "ENDVIEW";
constexpr size_t PATH_CHARS = 127;  // of QJDB_PATH
constexpr size_t NAME_CHARS = 41;   // of QJDB_NAME
constexpr size_t MAC_CHARS = 17;    // of a list line, the endpoint's MAC

// A VISTA task with the database open shared on it.
struct Task {
  uint8_t block[VISTA_TASK_BLOCK_SIZE] = {};
  bool started = false;

  bool open(const std::string& database) {
    started = OPENTASK(block) == vista::S_OKAY;
    return started && FIRSTOPEN(database.c_str(), "s", block) == vista::S_OKAY;
  }
  void end() {
    if (!started) return;
    CLOSEALL(block);
    CLOSETASK(block);
    started = false;
  }
};

struct Browser {
  Task walk;    // fills the main list
  Task lookup;  // serves the dialogs
  std::array<uint8_t, AUDIT_SIZE> audit{};
  std::array<uint8_t, LOCATION_SIZE> location{};
  std::array<uint8_t, LINE_SIZE> line{};
  std::array<char, MAC_WIDTH> mac{};  // the chosen endpoint, as a key
  HINSTANCE instance = 0;
};
Browser g;

bool open_database() {
  const auto db = read_database_name(GetPrivateProfileString, PATH_CHARS, NAME_CHARS);
  if (!db || !g.walk.open(db->joined()) || !g.lookup.open(db->joined())) return false;
  OPTION71(8, g.walk.block);
  OPTION71(8, g.lookup.block);
  return true;
}

bool find_and_read(int32_t key, uint8_t* record) {
  return KEYFIND(key, g.mac.data(), g.lookup.block, VISTA_CURRENT_DATABASE) == vista::S_OKAY &&
         RECREAD(record, g.lookup.block, VISTA_CURRENT_DATABASE) == vista::S_OKAY;
}

// Every endpoint: its MAC, three blanks, its user name.
void fill_endpoints(HWND list) {
  for (int st = RECFRST(AUDIT, g.walk.block, VISTA_CURRENT_DATABASE); st == vista::S_OKAY;
       st = RECNEXT(g.walk.block, VISTA_CURRENT_DATABASE)) {
    g.audit.fill(0);
    if (RECREAD(g.audit.data(), g.walk.block, VISTA_CURRENT_DATABASE) != vista::S_OKAY) continue;
    const std::string line = field_text(g.audit.data(), AUDIT_WIDTHS, AUDIT_MAC) + "   " +
                             field_text(g.audit.data(), AUDIT_WIDTHS, USER_NAME);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
}

void show_listing(HWND dlg, const endpoint_show::Listing& l) {
  endpoint_show::show_listing(g.instance, dlg, {&l, g.mac.data(), g.lookup.block, g.line.data(), nullptr});
}

// The statistics of the chosen endpoint; it closes only through Exit.
BOOL statistics_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      g.audit.fill(0);
      if (!find_and_read(AUDIT_KEY, g.audit.data())) {
        MessageBox(dlg, g.mac.data(), "End Node Not Found", MB_OK);
        EndDialog(dlg, 0);
        return TRUE;
      }
      g.location.fill(0);
      if (find_and_read(LOCATION_KEY, g.location.data())) endpoint_show::fill_location(dlg, g.location.data());
      endpoint_show::fill_audit(dlg, g.audit.data(), "");
      SetDlgItemText(dlg, END_DISKETTES, "1");
      SetDlgItemText(dlg, END_FIXED_DRIVES, "1");
      return TRUE;
    case WM_COMMAND:
      switch (wp) {
        case END_EXIT: EndDialog(dlg, 1); return TRUE;
        case END_DOS_CONFIG: show_listing(dlg, endpoint_show::LISTINGS[0]); return TRUE;
        case END_WIN_CONFIG: show_listing(dlg, endpoint_show::LISTINGS[1]); return TRUE;
        case END_NET_CONFIG: show_listing(dlg, endpoint_show::LISTINGS[2]); return TRUE;
        case IDCANCEL: return TRUE;
        default: return FALSE;
      }
    default:
      return FALSE;
  }
}

// The chosen line's first 17 characters are the endpoint's MAC (none chosen: an empty one).
void select_endpoint(HWND hwnd) {
  HWND list = GetDlgItem(hwnd, IDC_ENDPOINTS);
  g.mac.fill(0);
  const LRESULT i = SendMessage(list, LB_GETCURSEL, 0, 0);
  if (i >= 0) {
    std::string line(static_cast<size_t>(SendMessage(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0)) + 1, '\0');
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(line.data()));
    std::memcpy(g.mac.data(), line.data(), std::min(MAC_CHARS, strlen(line.c_str())));
  }
  DialogBox(g.instance, "END_DLG", hwnd, statistics_proc);
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      HWND list = CreateWindow("listbox", "", WS_CHILD | WS_VISIBLE | LBS_SORT | LBS_NOTIFY | WS_BORDER | WS_VSCROLL,
                               10, 10, 275, 150, hwnd, static_cast<HMENU>(IDC_ENDPOINTS), g.instance, nullptr);
      CreateWindow("button", "Select Endnode", WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON, 90, 162, 120, 25, hwnd,
                   static_cast<HMENU>(IDC_SELECT), g.instance, nullptr);
      fill_endpoints(list);
      return 0;
    }
    case WM_COMMAND:
      if (wp == IDC_SELECT) select_endpoint(hwnd);
      else if (wp == IDM_BROWSER_EXIT) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      g.walk.end();
      g.lookup.end();
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wp, lp);
  }
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int show) {
  g.instance = instance;
  if (!previous) {
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, "ENDVIEW");
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszMenuName = "ENDVIEW";
    wc.lpszClassName = CLASS_NAME;
    if (!RegisterClass(&wc)) return 0;
  }
  if (!open_database()) {
    g.walk.end();
    g.lookup.end();
    MessageBox(0, "Cannot Database, Exiting...", "Endnode Browser", MB_OK);
    return 0;
  }
  HWND main = CreateWindow(CLASS_NAME, "Morvane Endnode Browser", WS_OVERLAPPEDWINDOW, 200, 200, 302, 245, 0, 0,
                           instance, nullptr);
  if (!main) {
    g.walk.end();
    g.lookup.end();
    return 0;
  }
  ShowWindow(main, show);
  UpdateWindow(main);
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}
