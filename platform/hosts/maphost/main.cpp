// MAPHOST, the management platform's map program (stand-in). It starts what the suite's modules rely
// on before any of them runs (the error-box server, the registration that starts the communications
// host, the request databases in its own task), keeps the map, answers the title controls, and opens
// devices through the modules MAPHOST.INI registers. At its end it stops the databases and
// unregisters.
#include <cstring>
#include <vector>

#include "app.h"
#include "maphost.h"
#include "ovlib.h"

namespace maphost {

namespace {

std::string platform_ini() {
  char ini[144];
  GetProfileString("OpenView", "ovinistring", "C:\\OV\\OVWIN.INI", ini, sizeof ini);
  return ini;
}

// MAPHOST.INI lives beside the platform INI.
std::string maphost_ini() {
  std::string p = platform_ini();
  const size_t slash = p.find_last_of("\\:");
  return (slash == std::string::npos ? std::string() : p.substr(0, slash + 1)) + "MAPHOST.INI";
}

template <typename F>
F proc(HINSTANCE h, const char* name) {
  return h ? reinterpret_cast<F>(GetProcAddress(h, name)) : nullptr;
}

HINSTANCE load(const char* name) {
  const HINSTANCE h = LoadLibrary(name);
  return h >= 32 ? h : 0;
}

void open_map() {
  App& a = app();
  const int16_t code = OV_DBOPEN(nullptr, OV_MODE_READWRITE, &a.db);
  if (code == OV_OK) return;
  char text[160];
  OV_ERRORTEXT(code, text, sizeof text);
  if (code == OV_ERR_DAMAGED) {
    MessageBox(0, (std::string(text) + " The damaged file is kept beside the map with the ending .damaged.").c_str(),
               "MAPHOST", MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  a.db = 0;
  MessageBox(0, (std::string(text) + " The map stays empty.").c_str(), "MAPHOST", MB_OK | MB_ICONEXCLAMATION);
}

void start_suite() {
  App& a = app();
  a.faultbox = load("FAULTBOX");  // starts the error-box server
  a.appenrol = load("APPENROL");
  if (auto reg = proc<int16_t (*)()>(a.appenrol, "COMM_REGISTER_APPLICATION")) a.registered = reg() == 1;
  if (a.appenrol && !a.registered)
    MessageBox(0, "The communications host did not start: devices cannot be reached.", "MAPHOST",
               MB_OK | MB_ICONEXCLAMATION);
  a.queryfns = load("QUERYFNS");
  if (auto start = proc<void (*)()>(a.queryfns, "STARTDB")) {
    start();
    a.databases = true;
  }
  a.snmpif = load("SNMPIF");
}

void stop_suite() {
  App& a = app();
  if (a.databases)
    if (auto stop = proc<void (*)()>(a.queryfns, "STOPDB")) stop();
  a.databases = false;
  if (a.registered)
    if (auto unreg = proc<int16_t (*)()>(a.appenrol, "COMM_UNREGISTER_APPLICATION")) unreg();
  a.registered = false;
  for (HINSTANCE* h : {&a.captbar, &a.widgets, &a.snmpif, &a.queryfns, &a.appenrol, &a.faultbox}) {
    if (*h) FreeLibrary(*h);
    *h = 0;
  }
}

}  // namespace

}  // namespace maphost

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command_line, int show) {
  using namespace maphost;
  if (previous) {
    // One map per session: the running one comes to the front (from its icon), with its windows.
    if (HWND running = FindWindow(MAPHOST_CLASS, nullptr)) ShowWindow(running, IsIconic(running) ? SW_RESTORE : SW_SHOW);
    return 0;
  }
  app_reset();
  App& a = app();
  a.instance = instance;
  a.ini = maphost_ini();
  a.registry = read_registry(a.ini);
  a.ping_seconds = GetPrivateProfileInt("Status", "PingSeconds", 30, a.ini.c_str());
  if (a.ping_seconds > 3600) a.ping_seconds = 3600;
  open_map();
  if (!a.registry.problems.empty()) {
    std::string text = a.ini + " has lines that were left out:";
    for (const auto& p : a.registry.problems) text += "\n" + p;
    MessageBox(0, text.c_str(), "MAPHOST", MB_OK | MB_ICONEXCLAMATION);
  }
  start_suite();
  if (!register_map_classes(instance) || !register_title_class(instance) || !register_platform_class(instance) ||
      !create_map_window(show) || !create_title_window() || !create_platform_window()) {
    MessageBox(0, "The map window cannot be created.", "MAPHOST", MB_OK | MB_ICONSTOP);
    stop_suite();
    return 1;
  }
  register_with_title_modules();
  start_events();
  add_applications_menu(a.main);
  start_applications();
  // "/open NAME" opens that object as soon as the map is up.
  const std::string args = command_line ? command_line : "";
  if (args.rfind("/open ", 0) == 0) {
    const std::string name = args.substr(6);
    for (size_t i = 0; i < a.objects.size(); ++i)
      if (ovmap::read_record(a.objects[i].record).name == name) {
        a.selected = static_cast<int>(i);
        SendMessage(a.list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        open_selected(false);
      }
  }
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  stop_applications();
  stop_events();
  // Windows the modules opened without an owner go before their modules do.
  std::vector<HWND> left;
  EnumTaskWindows(GetCurrentTask(), [](HWND w, LPARAM l) -> BOOL {
    reinterpret_cast<std::vector<HWND>*>(l)->push_back(w);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&left));
  for (HWND w : left)
    if (IsWindow(w)) DestroyWindow(w);
  a.modules.release();
  stop_suite();
  if (a.db) OV_DBCLOSE(a.db);
  app_reset();
  return static_cast<int>(msg.wParam);
}
