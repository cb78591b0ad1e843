// QWIL's statistics window: the create entry the platform calls, the window procedure, the port menu
// and the SETs of the buttons and the menu.
#include <cstring>

#include "faultbox.h"
#include "handylib.h"
#include "mib2win.h"
#include "open_windows.h"
#include "slotview.h"
#include "snmpif.h"
#include "stats.h"
#include "widgets.h"

namespace qwil {

HINSTANCE g_instance = 0;

namespace {

constexpr LONG HELP_TOPIC = 3539;

controls_common::OpenWindows& windows() {
  static controls_common::OpenWindows open;
  return open;
}

void send_set(HWND h, WORD id, DWORD value, BYTE first, BYTE second) {
  BYTE addrs[10] = {};
  char community[64];
  const BYTE inst[2] = {first, second};
  WORD result = SNMPIF_ERR_NULL_ADDRESS;
  if (target(h, addrs, community))
    result = SNMPIF_SET(0, g_instance, h, 32, reinterpret_cast<const ST_SNMPIF_ADDRS*>(addrs), community, MAKEINTRESOURCE(id),
                        &value, inst, 0);
  if (result != 0) WOOPSBOX(g_instance, QWIL_ERR_SET, h);
}

void set_interface(HWND h, DWORD value) {
  const Words w(h);
  send_set(h, QWIL_T_IFADMIN, value, w.byte(QWIL_WB_IFCOUNT), 0);
  EnableWindow(GetDlgItem(h, QWIL_C_ENABLE), value != 1);
  EnableWindow(GetDlgItem(h, QWIL_C_DISABLE), value == 1);
}

void port_clicked(HWND h, int id, LPARAM lp) {
  const Words w(h);
  const auto port = static_cast<int16_t>(LOWORD(lp));
  if (port < 1 || port > QWIL_BOARD_PORTS) return;
  w.set_byte(QWIL_WB_SELBOARD, static_cast<BYTE>(id - QWIL_C_BOARD1 + 1));
  w.set_byte(QWIL_WB_SELPORT, static_cast<BYTE>(port));
  RECT r{};
  SLOTVIEW_PORTARG arg{};
  arg.port = static_cast<WORD>(port);
  arg.rect = &r;
  SendMessage(GetDlgItem(h, id), WM_COMMAND, SLOTVIEW_CMD_GETPORTRECT, reinterpret_cast<LPARAM>(&arg));
  POPMENU(g_instance, &r, h, "QWPortMenu");
}

void open_system_group(HWND h) {
  HWND w = SNMP_GRP_CREATE(g_instance, GetParent(h), DEVTITLE_OVID_GET(GetDlgItem(h, QWIL_C_TITLE)), 50, 50);
  if (w)
    ShowWindow(w, SW_SHOW);
  else
    WOOPSBOX(g_instance, QWIL_ERR_CREATE, h);
}

void command(HWND h, WORD id, LPARAM lp) {
  const Words w(h);
  switch (id) {
    case QWIL_C_ENABLE: set_interface(h, 1); return;
    case QWIL_C_DISABLE: set_interface(h, 2); return;
    case QWIL_C_BOARD1: case QWIL_C_BOARD2: port_clicked(h, id, lp); return;
    case QWIL_CMD_PORT_ENABLE: case QWIL_CMD_PORT_DISABLE:
      if (lp == 0 && w.byte(QWIL_WB_SELBOARD))
        send_set(h, QWIL_T_PORTADMIN, id, w.byte(QWIL_WB_SELBOARD), w.byte(QWIL_WB_SELPORT));
      return;
    case QWIL_C_HELP: HELP(h, HELP_TOPIC, QWIL_HELP_NAME); return;
    case QWIL_C_CANCEL: SendMessage(h, WM_CLOSE, 0, 0); return;
    case QWIL_C_SNMP_GROUP: open_system_group(h); return;
    default: return;
  }
}

void destroyed(HWND h) {
  const Words w(h);
  for (int c = QWIL_C_TITLE; c <= QWIL_C_SNMP_GROUP; ++c)
    if (HWND child = GetDlgItem(h, c)) DestroyWindow(child);
  // The pictures go before their library: children get WM_DESTROY after their parent.
  for (int c : {QWIL_C_BOARD1, QWIL_C_BOARD2})
    if (HWND pic = GetDlgItem(h, c)) DestroyWindow(pic);
  HELP_END(h, QWIL_HELP_NAME);
  POLLTIMER_DESTROY(h);
  SNMPIF_DESTROY_WINDOW(h);
  if (HINSTANCE lib = w.word(QWIL_WW_LIBRARY); lib >= 32) FreeLibrary(lib);
  w.set_word(QWIL_WW_LIBRARY, 0);
  windows().remove(h);
}

}  // namespace

void destroy_windows() {
  windows().destroy_all();
}

}  // namespace qwil

using namespace qwil;

extern "C" {

WIN_EXPORT HWND QWILSTATISTICSCREATE(HWND parent, WORD ovid, int16_t x, int16_t y) {
  const HINSTANCE lib = LoadLibrary("SLOTVIEW.DLL");
  if (lib < 32) {
    MessageBox(parent, "LoadLibrary failed SLOTVIEW.DLL", "QWSTAT", MB_OK);
    return 0;
  }
  HWND h = CREATECHILDREN(parent, g_instance, x, y, QWIL_FORM, WS_POPUP | WS_CAPTION | WS_SYSMENU, QWIL_CLASS, "qwil.dll");
  if (!h) {
    FreeLibrary(lib);
    return 0;
  }
  Words(h).set_word(QWIL_WW_LIBRARY, lib);
  HWND title = GENTITLE_CREATE(g_instance, h, QWIL_C_TITLE, ovid, 85, 0);
  if (!title) {
    DestroyWindow(h);
    return 0;
  }
  DEVTITLE_NAMESIZE_SET(title, 32);
  if (POLLTIMER_CREATE(h) != 0) {
    WOOPSBOX(g_instance, QWIL_ERR_TIMER, h);
    DestroyWindow(h);
    return 0;
  }
  for (int c : {QWIL_C_TX_HEADER, QWIL_C_RX_HEADER, QWIL_C_PORTS_HEADER}) HELVTEXT_COLOR_SET(GetDlgItem(h, c), RGB(0, 0, 255));
  SendMessage(h, WM_TIMER, 0, 0);
  return IsWindow(h) ? h : 0;
}

WIN_EXPORT LRESULT QWILSTATISTICSWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  const Words w(h);
  const auto id = static_cast<WORD>(wp);
  switch (msg) {
    case WM_CREATE:
      w.set_word(QWIL_WW_POLL, QWIL_T_BOARDS);
      w.set_word(QWIL_WW_OUTSTANDING, 0);
      windows().add(h);
      return 0;
    case WM_TIMER:
      if (w.word(QWIL_WW_POLL) == QWIL_T_BOARDS) {
        send_poll(h);
      } else if (w.word(QWIL_WW_POLL) == QWIL_POLL_IDLE && w.word(QWIL_WW_OUTSTANDING) == 0) {
        w.set_word(QWIL_WW_POLL, QWIL_T_DEVICE);
        send_poll(h);
      }
      return 0;
    case SNMPIF_MSG_RECEIVEPKT: on_reply(h, id, reinterpret_cast<const BYTE*>(lp)); return 0;
    case SNMPIF_MSG_FAILURE: on_failure(h, id, QWIL_ERR_RECEIVE); return 0;
    case SNMPIF_MSG_NORESPONSE: on_failure(h, id, QWIL_ERR_NORESPONSE); return 0;
    case SNMPIF_MSG_SETFAILED: on_failure(h, id, QWIL_ERR_SET); return 0;
    case WM_COMMAND: command(h, id, lp); return 0;
    case WM_SHOWWINDOW:
      if (wp)
        for (int c = QWIL_C_TITLE; c <= QWIL_C_SNMP_GROUP; ++c)
          if (HWND child = GetDlgItem(h, c)) ShowWindow(child, SW_SHOWNA);
      break;
    case WM_DESTROY: destroyed(h); return 0;
    default: break;
  }
  return DefWindowProc(h, msg, wp, lp);
}

}  // extern "C"
