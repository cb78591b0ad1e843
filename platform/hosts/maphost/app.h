// MAPHOST: the program's state, shared by its parts (the map window and its views, the object dialog,
// the device-title answers, traps, alerts and status pings, and the start-up in main.cpp).
#pragma once

#include <windows.h>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "mapstore.h"
#include "opening.h"
#include "registry.h"

namespace maphost {

// An application the platform started: its registration, symbol types and menu items.
struct AppMenuItem {
  WORD symbol = 0;
  WORD command = 0;
  std::string text;
  bool grayed = false;  // the application has no window for it yet
};
struct RunningApp {
  std::string program;
  WORD cookie = 0;  // handed on its command line; its registration must bring it back
  HWND window = 0;  // its command window, once registered
  WORD instance = 0;
  bool ready = false, ended = false;
  std::vector<WORD> symbols;
  std::vector<AppMenuItem> items;
};
inline constexpr size_t APP_ITEMS_MAX = 100;
// Status pings waiting for their answer at once (the stack's timers are shared by all its users).
inline constexpr size_t PINGS_IN_FLIGHT_MAX = 24;

struct App {
  HINSTANCE instance = 0;
  HWND main = 0, list = 0, icons = 0, events_label = 0, events = 0, titles = 0;
  std::string ini;  // DOS path of MAPHOST.INI
  Registry registry;
  WORD db = 0;      // 0: no map could be opened
  std::vector<ovmap::MapObject> objects;  // in id order
  int selected = -1;
  bool icon_view = false;
  ModuleCache modules;
  int cascade = 0;
  // Libraries of the suite, reached by name when they are built.
  HINSTANCE appenrol = 0, queryfns = 0, snmpif = 0, faultbox = 0, widgets = 0, captbar = 0;
  bool registered = false, databases = false, trap_window = false;
  FARPROC alert_entry = nullptr;
  // Status pings: the round's objects, how many were sent, when it started and how long it lasts.
  UINT ping_seconds = 0;
  std::vector<WORD> ping_round;
  size_t ping_round_sent = 0;
  DWORD ping_round_start = 0, ping_round_ms = 0;
  UINT ping_tick_ms = 0;
  bool ping_first_round = true;
  std::map<WORD, DWORD> pings_in_flight;  // object id -> when its ping left
  std::vector<std::string> event_lines;
  HWND platform = 0;  // the window applications send their messages to
  std::vector<RunningApp> apps;
  HMENU apps_menu = 0;
  std::vector<UINT> apps_menu_ids;  // the items it shows now
  std::string apps_map_seen;        // the objects as the applications last heard of them
};

App& app();
// A fresh state for the next run of the program in this process.
void app_reset();

// ---- The map (mapwindow.cpp) ----
bool register_map_classes(HINSTANCE instance);
HWND create_map_window(int show);
void reload_map();  // reads every object again and redraws the views
const ovmap::MapObject* object_by_id(WORD id);
// Writes one object's record to the map and redraws; false (after a box) when the map refuses.
bool save_object(WORD id, WORD symbol, const ovmap::Record& record);
void open_selected(bool mib2);
void show_box(const std::string& text, UINT icon = MB_ICONEXCLAMATION);
std::string symbol_label(WORD symbol);
std::string ip_text(const std::array<uint8_t, 4>& ip);
std::string mac_text(const std::array<uint8_t, 6>& mac);
std::optional<std::array<uint8_t, 4>> parse_ip(const std::string& text);
std::optional<std::array<uint8_t, 6>> parse_mac(const std::string& text);

// ---- The object dialog (objectdlg.cpp): add (id 0) or edit; true when the map changed ----
bool edit_object_dialog(const ovmap::MapObject* existing);

// ---- Device-title answers (titles.cpp) ----
bool register_title_class(HINSTANCE instance);
HWND create_title_window();
void register_with_title_modules();

// ---- Traps, alerts and status (events.cpp) ----
void start_events();
void stop_events();
LRESULT on_unclaimed_trap(LPARAM lp);
void on_ping_result(WPARAM code, LPARAM lp);
void on_ping_timer();
void add_event_line(const std::string& line);

// ---- Applications (apps.cpp) ----
bool register_platform_class(HINSTANCE instance);
HWND create_platform_window();
void start_applications();
void stop_applications();
void map_changed();  // the applications rebuild their views of the map
void add_applications_menu(HWND main);  // the menu bar's "Applications"
void fill_applications_menu();
bool run_application_item(UINT id);  // false: not an application item

}  // namespace maphost
