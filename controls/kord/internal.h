// What the parts of KORD share: the tables of status codes, percentages and menu names (pure, so the
// tests reach them through the control's behaviour and the tables stay in one place), the flash table,
// and the editor's working record.
#pragma once

#include <string>

#include "kord.h"

namespace kord {

// How a status code shows: a text, or an icon name (text null), and the cell colour.
struct StatusShow {
  const char* text;
  const char* icon;
  COLORREF colour;
};
// Codes 0..47; others have no entry (the control refuses them).
const StatusShow& status_show(int code);
bool status_known(int code);

BYTE percent_code(WORD value);
std::string percent_text(BYTE code);
const char* port_type_text(int type);  // 0..2
const char* hxl_icon_name(int state);  // 0..8

bool token_ring_type(int type);

struct BoardMenu {
  const char* name;
  bool really_no_management;  // host kind 5, types 42 and 43: a debug box first
};
BoardMenu board_menu_name(int host_kind, int variant, int menu_variant, int type, int board, int ports, int ring_ports);
const char* port_menu_name(int host_kind, int type, int board, int port, int ports, int ring_ports, int status);

// The text a cell shows for a port in a display mode (empty for modes without text).
std::string cell_text(int mode, const KORD_PORTREC& p, int ports);

// Flash table: joined once per flashing port, left once per port turned off, and left whole at WM_DESTROY.
void flash_join(HWND hwnd);
void flash_leave(HWND hwnd);
void flash_forget(HWND hwnd);
bool flash_timer_running();

bool register_board_class(HINSTANCE inst);
void reset_flash();

// The library's own instance (the backplane state icons of states 5 to 8).
extern HINSTANCE g_instance;

}  // namespace kord
