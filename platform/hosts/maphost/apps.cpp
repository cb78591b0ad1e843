// MAPHOST (stand-in for the management platform): the applications it starts with a command line and
// drives by window messages. Its hidden platform window takes their registrations, symbol types, menu
// items and questions; the map window's Applications menu offers their items for the selected object.
#include <cstdio>
#include <cstring>
#include <random>

#include "app.h"
#include "maphost.h"
#include "maphost_ids.h"
#include "netbytes.h"
#include "ovlib.h"

namespace maphost {

namespace {

constexpr WORD SYMBOL_TR_CHASSIS = 8985, SYMBOL_TR_CHASSIS_OLD = 1056;

// What happens to the applications goes to the platform's event log.
void log_application(const std::string& text, int16_t severity = OV_SEVERITY_INFO) {
  OV_LOGEVENT("MAPHOST", "Applications", severity, text.c_str());
}

WORD menu_symbol(WORD symbol) { return symbol == SYMBOL_TR_CHASSIS_OLD ? SYMBOL_TR_CHASSIS : symbol; }

RunningApp* app_of(HWND window) {
  if (!window) return nullptr;
  for (RunningApp& r : app().apps)
    if (r.window == window) return &r;
  return nullptr;
}

std::string platform_text(int16_t code) {
  char text[160];
  OV_ERRORTEXT(code, text, sizeof text);
  return text;
}

int16_t on_register(HWND window, LPARAM lp) {
  if (!IsWindow(window) || app_of(window)) return OV_ERR_INIT;
  for (RunningApp& r : app().apps)
    if (!r.window && !r.ended && r.cookie == HIWORD(lp)) {
      r.window = window;
      r.instance = LOWORD(lp);
      return OV_OK;
    }
  return OV_ERR_INIT;  // not an application this platform started
}

int16_t on_add_menu_item(RunningApp& r, LPARAM lp) {
  const HGLOBAL h = HIWORD(lp);
  if (!h || GlobalSize(h) < OV_MENU_BLOCK_SIZE) return OV_ERR_RECORD;
  const BYTE* p = static_cast<const BYTE*>(GlobalLock(h));
  if (!p) return OV_ERR_RECORD;
  const char* text = reinterpret_cast<const char*>(p + OV_MENU_OFF_TEXT);
  const size_t length = strnlen(text, OV_MENU_TEXT_FIELD);
  AppMenuItem item{LOWORD(lp), netbytes::le16(p + OV_MENU_OFF_COMMAND), std::string(text, length),
                   (netbytes::le16(p + OV_MENU_OFF_FLAGS) & OV_MENU_FLAG_GRAYED) != 0};
  GlobalUnlock(h);
  if (length == 0 || length == OV_MENU_TEXT_FIELD) return OV_ERR_RECORD;
  if (r.items.size() >= APP_ITEMS_MAX) return OV_ERR_FULL;
  r.items.push_back(item);
  return OV_OK;
}

int16_t on_selection(LPARAM lp) {
  App& a = app();
  if (a.selected < 0 || a.selected >= static_cast<int>(a.objects.size()) || !lp) return OV_ERR_NOSELECTION;
  const ovmap::MapObject& o = a.objects[static_cast<size_t>(a.selected)];
  BYTE* sel = reinterpret_cast<BYTE*>(lp);
  netbytes::put_le16(sel + OV_SEL_OFF_OBJECT, o.id);
  netbytes::put_le16(sel + OV_SEL_OFF_SYMBOL, o.symbol);
  return OV_OK;
}

// An application has completed its start-up: its description goes to the events, and it builds its
// view of the map.
void on_ready(size_t index) {
  App& a = app();
  if (index >= a.apps.size() || !IsWindow(a.apps[index].window)) return;
  RunningApp& r = a.apps[index];
  std::string description = r.program;
  if (const HGLOBAL d = static_cast<HGLOBAL>(SendMessage(r.window, OV_MSG_DESCRIBE, 0, 0))) {
    if (const char* p = static_cast<const char*>(GlobalLock(d))) {
      description = std::string(p, strnlen(p, GlobalSize(d)));
      GlobalUnlock(d);
    }
    GlobalFree(d);
  }
  log_application(r.program + " started: " + description);
  SendMessage(r.window, OV_MSG_REBUILD, 0, 0);
}

LRESULT CALLBACK platform_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  App& a = app();
  const HWND sender = static_cast<HWND>(wp);
  switch (msg) {
    case OV_MSG_REGISTERAPP: return on_register(sender, lp);
    case MAPHOST_MSG_APP_READY: on_ready(wp); return 0;
    case MAPHOST_MSG_MAP_CHANGED:
      for (const RunningApp& r : a.apps)
        if (r.ready && IsWindow(r.window)) SendMessage(r.window, OV_MSG_REBUILD, 0, 0);
      return 0;
    case OV_MSG_INITCOMPLETE:
    case OV_MSG_UNREGISTERAPP:
    case OV_MSG_GETSELECTION:
    case OV_MSG_REGSYMBOLTYPE:
    case OV_MSG_ADDMENUITEM: break;
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
  RunningApp* r = app_of(sender);
  if (!r) return OV_ERR_NOTREGISTERED;
  switch (msg) {
    case OV_MSG_INITCOMPLETE:
      if (lp != 0) {
        log_application(r->program + " could not start: " + platform_text(static_cast<int16_t>(lp)), OV_SEVERITY_WARNING);
        r->window = 0;
        r->ended = true;
        return 0;
      }
      r->ready = true;
      PostMessage(hwnd, MAPHOST_MSG_APP_READY, static_cast<WPARAM>(r - a.apps.data()), 0);
      return 0;
    case OV_MSG_UNREGISTERAPP:
      log_application(r->program + " ended.");
      *r = RunningApp{r->program, r->cookie};
      r->ended = true;
      return 0;
    case OV_MSG_GETSELECTION: return on_selection(lp);
    case OV_MSG_REGSYMBOLTYPE: r->symbols.push_back(HIWORD(lp)); return 0;
    default: return on_add_menu_item(*r, lp);
  }
}

}  // namespace

bool register_platform_class(HINSTANCE instance) {
  WNDCLASS wc{};
  wc.lpfnWndProc = platform_proc;
  wc.hInstance = instance;
  wc.lpszClassName = MAPHOST_PLATFORM_CLASS;
  return RegisterClass(&wc) != 0;
}

HWND create_platform_window() {
  App& a = app();
  a.platform = CreateWindow(MAPHOST_PLATFORM_CLASS, "", 0, 0, 0, 0, 0, 0, 0, a.instance, nullptr);
  return a.platform;
}

void start_applications() {
  App& a = app();
  std::random_device random;
  for (const std::string& program : a.registry.programs) {
    RunningApp r{program, static_cast<WORD>(random() % 0xFFFF + 1)};
    const int number = static_cast<int>(a.apps.size()) + 1;
    char command[200];
    std::snprintf(command, sizeof command, "%s %s 0 %d %d %d", program.c_str(), program.c_str(), number,
                  static_cast<int>(a.platform), r.cookie);
    a.apps.push_back(r);
    const UINT started = WinExec(command, SW_SHOWNORMAL);
    if (started < 32) {
      a.apps.back().ended = true;
      log_application(program + " could not be started (error " + std::to_string(started) + ").", OV_SEVERITY_WARNING);
    }
  }
}

void stop_applications() {
  App& a = app();
  for (RunningApp& r : a.apps) {
    if (!IsWindow(r.window)) continue;
    const HWND w = r.window;
    SendMessage(w, OV_MSG_QUERY, 0, 0);
    SendMessage(w, OV_MSG_SHUTDOWN, 0, 0);
    if (IsWindow(w)) SendMessage(w, WM_CLOSE, 0, 0);  // the platform destroys the window
  }
  a.apps.clear();
}

void map_changed() {
  App& a = app();
  // The applications' views hold the objects' names, kinds and addresses, not their states.
  std::string devices;
  for (const ovmap::MapObject& o : a.objects) {
    ovmap::Record r = o.record;
    ovmap::put_record_word(r, ovmap::OFF_STATE, 0);
    devices += std::to_string(o.id) + ":" + std::to_string(o.symbol) + ":";
    devices.append(reinterpret_cast<const char*>(r.data()), r.size());
  }
  if (devices == a.apps_map_seen) return;
  a.apps_map_seen = devices;
  if (a.platform) PostMessage(a.platform, MAPHOST_MSG_MAP_CHANGED, 0, 0);
}

void add_applications_menu(HWND main) {
  App& a = app();
  a.apps_menu = CreatePopupMenu();
  if (a.apps_menu && AppendMenu(GetMenu(main), MF_POPUP, a.apps_menu, "&Applications")) DrawMenuBar(main);
}

// The items of the applications for the selected object's symbol type.
void fill_applications_menu() {
  App& a = app();
  for (UINT id : a.apps_menu_ids) DeleteMenu(a.apps_menu, id, MF_BYCOMMAND);
  a.apps_menu_ids.clear();
  if (a.selected >= 0 && a.selected < static_cast<int>(a.objects.size())) {
    const WORD symbol = menu_symbol(a.objects[static_cast<size_t>(a.selected)].symbol);
    for (size_t i = 0; i < a.apps.size(); ++i)
      for (size_t k = 0; k < a.apps[i].items.size(); ++k)
        if (a.apps[i].ready && a.apps[i].items[k].symbol == symbol) {
          const UINT id = static_cast<UINT>(IDM_APP_FIRST + i * APP_ITEMS_MAX + k);
          const AppMenuItem& item = a.apps[i].items[k];
          AppendMenu(a.apps_menu, MF_STRING | (item.grayed ? MF_GRAYED : 0), id, item.text.c_str());
          a.apps_menu_ids.push_back(id);
        }
  }
  if (a.apps_menu_ids.empty()) {
    AppendMenu(a.apps_menu, MF_STRING | MF_GRAYED, IDM_APPS_NONE, "No application items for this object");
    a.apps_menu_ids.push_back(IDM_APPS_NONE);
  }
}

bool run_application_item(UINT id) {
  App& a = app();
  if (id < IDM_APP_FIRST || id >= IDM_APP_FIRST + APP_ITEMS_MAX * a.apps.size()) return false;
  const size_t i = (id - IDM_APP_FIRST) / APP_ITEMS_MAX, k = (id - IDM_APP_FIRST) % APP_ITEMS_MAX;
  const RunningApp& r = a.apps[i];
  if (!r.ready || k >= r.items.size() || a.selected < 0 || a.selected >= static_cast<int>(a.objects.size()))
    return true;
  // Only an item of the selected object's symbol type reaches the application.
  if (r.items[k].symbol != menu_symbol(a.objects[static_cast<size_t>(a.selected)].symbol)) return true;
  if (IsWindow(r.window)) SendMessage(r.window, OV_MSG_MENUCOMMAND, r.items[k].command, 0);
  return true;
}

}  // namespace maphost
