// XFERAPP, the upload/download program: started by the platform with a command line, it registers
// with the platform window, adds its menu items for the device symbol types, keeps a device list of
// the map and answers the platform's messages in its hidden command window until it is shut down.
#include "xferapp.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "appenrol/appenrol.h"
#include "devlist.h"
#include "faultbox.h"
#include "netbytes.h"
#include "ovlib.h"
#include "queryfns.h"
#include "transfer.h"

namespace {

using namespace xferapp;

constexpr const char* SOURCE_FILE = "xferapp.cpp";
constexpr const char* LOG_SOURCE = "XFERAPP";
constexpr const char* DUPLICATE_SOURCE = "OVPEVA";
constexpr const char* BUILDING_LIST = "Building Device List";
constexpr WORD SYMBOLS[] = {SYMBOL_REPEATER, SYMBOL_TR_CHASSIS, SYMBOL_TR_REPEATER};
constexpr WORD COMMANDS[] = {XFERAPP_CMD_UPLOAD, XFERAPP_CMD_DOWNLOAD};
constexpr const char* COMMAND_TEXTS[] = {"UpLoad", "Download"};
// Whether each command's window is built; the platform grays the items of those that are not.
constexpr bool COMMAND_WINDOW_BUILT[] = {true, true};

struct Program {
  HINSTANCE instance = 0;
  HWND platform = 0;
  HWND comm = 0;
  HINSTANCE templates = 0;  // 0: the template library could not be loaded
  HGLOBAL devices = 0;
  WORD ini_value = 0;
};
Program g;

std::string platform_ini() {
  char ini[144];
  GetProfileString("OpenView", "ovinistring", "C:\\OV\\OVWIN.INI", ini, sizeof ini);
  return ini;
}

// A failed platform call: its text logged under the context and shown in a box.
void report_platform_error(int16_t code, const char* context, int line) {
  if (code == OV_OK) return;
  char text[160];
  OV_ERRORTEXT(code, text, sizeof text);
  OV_LOGEVENT(LOG_SOURCE, context, OV_SEVERITY_ERROR, text);
  char box[320];
  std::snprintf(box, sizeof box, "OVErrBox: %s [%s, line %d", context, SOURCE_FILE, line);
  MessageBox(0, box, text, MB_OK | MB_ICONHAND);
}
#define REPORT(code, context) report_platform_error((code), (context), __LINE__)

int16_t to_platform(UINT msg, LPARAM lp) {
  return static_cast<int16_t>(SendMessage(g.platform, msg, g.comm, lp));
}

// The map record of an object; a chassis of the old symbol type is read again under it.
std::optional<ovmap::Record> read_object(WORD db, WORD symbol, WORD object) {
  ovmap::Record r{};
  BYTE key[OV_KEY_SIZE];
  for (WORD s : {symbol, SYMBOL_TR_CHASSIS_OLD}) {
    if (OV_BUILDKEY(s, object, key) == OV_OK && OV_DBREAD(db, key, r.data()) == OV_OK) return r;
    if (symbol != SYMBOL_TR_CHASSIS) break;
  }
  return std::nullopt;
}

// The session's map for reading; a map set aside as damaged leaves a good (empty) one open.
int16_t open_map(WORD* db) {
  const int16_t code = OV_DBOPEN(nullptr, OV_MODE_READONLY, db);
  return code == OV_ERR_DAMAGED ? int16_t{OV_OK} : code;
}

std::optional<ovmap::Record> read_map_object(WORD symbol, WORD object) {
  WORD db = 0;
  if (open_map(&db) != OV_OK) return std::nullopt;
  auto r = read_object(db, symbol, object);
  OV_DBCLOSE(db);
  return r;
}

void destroy_device_list() {
  if (g.devices) keyed_list_destroy(g.devices);
  g.devices = 0;
}

void list_failure(int16_t code) {
  char text[64];
  std::snprintf(text, sizeof text, "Device list access failure %d.", code);
  MessageBox(0, text, BUILDING_LIST, MB_OK | MB_ICONHAND);
}

void report_duplicate(WORD db, const DeviceFields& device, WORD other, WORD other_symbol) {
  std::string other_name;
  if (auto r = read_object(db, other_symbol, other))
    other_name = ovmap::record_text(*r, ovmap::OFF_NAME, ovmap::NAME_FIELD);
  else
    OOPSBOX(g.instance, IDS_NO_DEVICE_NAME, IDS_BUILDING_LIST);
  char text[200];
  std::snprintf(text, sizeof text,
                "device: %s\ruses IP Address %d.%d.%d.%d.\rThis address is already used\r in this map for device: %s.",
                device.name.c_str(), static_cast<int>(device.ip >> 24 & 0xFF), static_cast<int>(device.ip >> 16 & 0xFF),
                static_cast<int>(device.ip >> 8 & 0xFF), static_cast<int>(device.ip & 0xFF), other_name.c_str());
  MessageBox(0, text, BUILDING_LIST, MB_OK | MB_ICONHAND);
  if (OV_LOGEVENT(DUPLICATE_SOURCE, BUILDING_LIST, OV_SEVERITY_ERROR, text) != OV_OK)
    OOPSBOX(g.instance, IDS_LOG_FAILED, IDS_BUILDING_LIST);
}

// The symbol type an entry of the list was added under.
WORD listed_symbol(WORD object) {
  DeviceEntry e{};
  for (int16_t c = keyed_list_first(g.devices, e.data(), nullptr, nullptr); c == KL_OK;
       c = keyed_list_next(g.devices, e.data(), nullptr, nullptr))
    if (read_device_entry(e).object_id == object) return read_device_entry(e).symbol;
  return 0;
}

bool listed(WORD symbol) {
  return symbol == SYMBOL_TR_CHASSIS || symbol == SYMBOL_TR_REPEATER || symbol == SYMBOL_REPEATER;
}

// Builds the device list anew from the devices of the map.
void rebuild_device_list() {
  destroy_device_list();
  g.devices = create_device_list();
  if (!g.devices) {
    OOPSBOX(g.instance, IDS_NO_LIST, IDS_BUILDING_LIST);
    return;
  }
  WORD db = 0;
  if (const int16_t opened = open_map(&db); opened != OV_OK) {
    REPORT(opened, BUILDING_LIST);
    return;
  }
  WORD object = OV_WALK_START, symbol = 0;
  while (OV_DBNEXT(db, &object, &symbol) == OV_OK) {
    if (symbol == SYMBOL_TR_CHASSIS_OLD) symbol = SYMBOL_TR_CHASSIS;
    if (!listed(symbol)) continue;
    DeviceFields f;
    f.object_id = object;
    f.symbol = symbol;
    f.ini_value = g.ini_value;
    if (auto r = read_object(db, symbol, object)) {
      const ovmap::ObjectFields o = ovmap::read_record(*r);
      f.name = o.name;
      f.mac = o.mac;
      f.ip = netbytes::be32(o.ip.data());
      f.valid = o.addresses_valid;
    }
    const AddResult added = add_device(g.devices, make_device_entry(f));
    if (added.outcome == AddOutcome::Duplicate) {
      report_duplicate(db, f, added.other, listed_symbol(added.other));
    } else if (added.outcome == AddOutcome::Failed) {
      list_failure(added.code);
      break;
    }
  }
  OV_DBCLOSE(db);
}

// The upload or download window of a map object, hidden until the device is identified; 0 when it
// cannot be made.
HWND create_transfer_window(WORD command, WORD object, WORD symbol, const ovmap::Record& record) {
  const bool up = command == XFERAPP_CMD_UPLOAD;
  XferCreate c;
  c.object = object;
  c.symbol = symbol;
  const std::string community = ovmap::record_text(record, ovmap::OFF_COMMUNITY, ovmap::COMMUNITY_FIELD);
  std::snprintf(c.community, sizeof c.community, "%s", community.c_str());
  return CreateWindow(up ? XFERAPP_UPLOAD_CLASS : XFERAPP_DOWNLOAD_CLASS, up ? "UPLOAD" : "DOWNLOAD",
                      WS_POPUP | WS_CAPTION | WS_DLGFRAME | WS_SYSMENU, 40, 40, 400, 320, g.comm, 0, g.instance, &c);
}

// The window classes of the upload and download windows; false when one cannot be registered.
bool register_transfer_classes() {
  const struct {
    const char* name;
    WNDPROC proc;
  } classes[] = {{XFERAPP_UPLOAD_CLASS, UPLOADPROCESSWNDPROC}, {XFERAPP_DOWNLOAD_CLASS, DOWNLOADPROCESSWNDPROC}};
  for (const auto& c : classes) {
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = c.proc;
    wc.cbWndExtra = XFER_WINDOW_BYTES;
    wc.hInstance = g.instance;
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = c.name;
    if (!RegisterClass(&wc)) return false;
  }
  return true;
}

void on_menu_command(WORD command) {
  BYTE selection[OV_SELECTION_SIZE] = {};
  const int16_t code = to_platform(OV_MSG_GETSELECTION, reinterpret_cast<LPARAM>(selection));
  if (code != OV_OK) {
    REPORT(code, "Getting the Selection...");
    return;
  }
  const WORD object = netbytes::le16(selection + OV_SEL_OFF_OBJECT);
  const WORD symbol = netbytes::le16(selection + OV_SEL_OFF_SYMBOL);
  const auto record = read_map_object(symbol, object);
  const WORD state = record ? ovmap::record_word(*record, ovmap::OFF_STATE) : 0;
  if (state < 1 || state > 3) {
    OOPSBOX(g.instance, IDS_NOT_ESTABLISHED, IDS_COMMWINDPROC);
    return;
  }
  const HWND w = create_transfer_window(command, object, symbol, *record);
  if (!w) {
    OOPSBOX(g.instance, IDS_NO_WINDOW, IDS_COMMWINDPROC);
    return;
  }
  SetSysModalWindow(w);
}

HGLOBAL describe() {
  const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, OV_DESCRIBE_SIZE);
  if (!h) return 0;
  if (char* p = static_cast<char*>(GlobalLock(h))) {
    std::snprintf(p, OV_DESCRIBE_SIZE - 1, "%s", XFERAPP_DESCRIPTION);
    GlobalUnlock(h);
  }
  return h;
}

// The start-up with the platform failed: it is told, and the failure is shown.
int start_failed() {
  to_platform(OV_MSG_INITCOMPLETE, OV_ERR_INIT);
  char text[160];
  OV_ERRORTEXT(OV_ERR_INIT, text, sizeof text);
  OV_LOGEVENT(LOG_SOURCE, "OVInitComplete", OV_SEVERITY_ERROR, text);
  MessageBox(0, text, "Note", MB_OK | MB_ICONINFORMATION);
  if (g.comm) DestroyWindow(g.comm);
  return 1;
}

// Registers with the platform; false when the start-up failed.
bool register_with_platform(LPSTR command_line) {
  char path[144];
  int unread = 0, instance_number = 0, platform = 0, cookie = 0;
  if (!command_line ||
      std::sscanf(command_line, "%143s %d %d %d %d", path, &unread, &instance_number, &platform, &cookie) != 5)
    return false;
  g.platform = static_cast<HWND>(platform);
  if (platform <= 0 || platform > 0xFFFF || !IsWindow(g.platform)) return false;
  char cls[32];
  std::snprintf(cls, sizeof cls, "%s%d", XFERAPP_COMM_CLASS_PREFIX, instance_number);
  WNDCLASS wc{};
  wc.lpfnWndProc = COMMWNDPROC;
  wc.hInstance = g.instance;
  wc.lpszClassName = cls;
  RegisterClass(&wc);
  g.comm = CreateWindow(cls, "XFERAPP", 0, 0, 0, 0, 0, 0, 0, g.instance, nullptr);
  if (!g.comm) return false;
  return to_platform(OV_MSG_REGISTERAPP, MAKELPARAM(g.instance, static_cast<WORD>(cookie))) == OV_OK;
}

void add_menu_items() {
  int16_t codes = 0;
  for (WORD symbol : SYMBOLS)
    for (size_t i = 0; i < 2; ++i) {
      const HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, OV_MENU_BLOCK_SIZE);
      BYTE* p = h ? static_cast<BYTE*>(GlobalLock(h)) : nullptr;
      if (!p) {
        if (h) GlobalFree(h);
        codes |= OV_ERR_WRITE;
        continue;
      }
      netbytes::put_le16(p + OV_MENU_OFF_POSITION, static_cast<uint16_t>(OV_MENU_POSITION_APPS));
      netbytes::put_le16(p + OV_MENU_OFF_COMMAND, COMMANDS[i]);
      std::strcpy(reinterpret_cast<char*>(p + OV_MENU_OFF_TEXT), COMMAND_TEXTS[i]);
      netbytes::put_le16(p + OV_MENU_OFF_KIND, OV_MENU_KIND_OBJECT);
      netbytes::put_le16(p + OV_MENU_OFF_FLAGS, COMMAND_WINDOW_BUILT[i] ? 0 : OV_MENU_FLAG_GRAYED);
      GlobalUnlock(h);
      codes |= to_platform(OV_MSG_ADDMENUITEM, MAKELPARAM(symbol, h));
      GlobalFree(h);
    }
  REPORT(codes, "Error Adding Menu Items...");
}

}  // namespace

namespace xferapp {
HINSTANCE program_instance() { return g.instance; }
HINSTANCE template_library() { return g.templates; }
}  // namespace xferapp

extern "C" LRESULT COMMWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case OV_MSG_MENUCOMMAND:
      if (wp != XFERAPP_CMD_UPLOAD && wp != XFERAPP_CMD_DOWNLOAD) return OV_DEFWINDOWPROC(hwnd, msg, wp, lp);
      on_menu_command(wp);
      return 0;
    case OV_MSG_DESCRIBE:
      return describe();
    case OV_MSG_REBUILD:
      rebuild_device_list();
      return 0;
    case OV_MSG_QUERY:
      return 1;
    case OV_MSG_SHUTDOWN:
      destroy_device_list();
      if (g.templates) FreeLibrary(g.templates);
      g.templates = 0;
      to_platform(OV_MSG_UNREGISTERAPP, 0);
      return 0;
    case WM_DESTROY:
      FAULTSRV_CLOSE();
      PostQuitMessage(0);
      return 0;
    default:
      return OV_DEFWINDOWPROC(hwnd, msg, wp, lp);
  }
}

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int) {
  g = Program{};
  g.instance = instance;
  COMM_REGISTER_APPLICATION();
  STARTDB();
  if (!previous) {
    FAULTSRV_INIT(0);
    if (!register_transfer_classes()) {
      OOPSBOX(g.instance, IDS_CHILD_INIT, IDS_CHILD_INIT_CAPTION);
      STOPDB();
      COMM_UNREGISTER_APPLICATION();
      return 0;
    }
  }
  g.ini_value = static_cast<WORD>(GetPrivateProfileInt("OpenView", "BackgroundInterval", 1, platform_ini().c_str()));
  int code = 0;
  if (!register_with_platform(command_line)) {
    code = start_failed();
  } else {
    const HINSTANCE templates = LoadLibrary(XFERAPP_TEMPLATES);
    g.templates = templates < 32 ? 0 : templates;
    for (WORD symbol : SYMBOLS) REPORT(to_platform(OV_MSG_REGSYMBOLTYPE, MAKELPARAM(0, symbol)), "Error Registering Symbol...");
    add_menu_items();
    REPORT(to_platform(OV_MSG_INITCOMPLETE, 0), "After OVInitComplete...");
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    code = static_cast<int>(m.wParam);
  }
  destroy_device_list();
  if (g.templates) FreeLibrary(g.templates);
  UnregisterClass(XFERAPP_UPLOAD_CLASS, instance);
  UnregisterClass(XFERAPP_DOWNLOAD_CLASS, instance);
  STOPDB();
  COMM_UNREGISTER_APPLICATION();
  g = Program{};
  return code;
}
