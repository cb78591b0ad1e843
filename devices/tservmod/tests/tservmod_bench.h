// The terminal server opened from the platform's map: MAPHOST.INI as shipped registers TSERVMOD for
// the terminal-server symbol, and opening such an object calls GOVAKIB_STATUS_CREATE with the
// object's id; the windows read snmpsim's recorded board over TAP with the object's community.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <win16/input.h>
#include <win16/user_script.h>

#include "maphost_peer.h"
#include "menu_probe.h"
#include "slotview.h"
#include "sim/records/termserver.h"
#include "tservmod.h"

namespace maphost_test {

inline constexpr const char* COMMUNITY = "ports";
using sim::records::termserver::Board;
using sim::records::termserver::recording;

inline constexpr WORD SYMBOL_TERMINAL_SERVER = 9113;

class MapHostTserv : public MapHostPeerBench {
 protected:
  explicit MapHostTserv(Board board = full_board(), std::array<uint8_t, 4> ip = {10, 79, 0, 1})
      : MapHostPeerBench(shipped_maphost_ini(),
                         {{1, SYMBOL_TERMINAL_SERVER, "termsrv7", ip, {2, 0, 0x4C, 0, 0xA1, 7}, COMMUNITY}}),
        m_board(std::move(board)) {}
  std::string skip_why() const override { return peer_agent::snmpsim_skip_reason(); }
  bool start_peer() override {
    return sim.adopt(device) && sim.serve_recording(COMMUNITY, recording(m_board), ".1.3.6.1.2.1.1.5.0");
  }
  static Board full_board() {
    Board b;
    for (int p = 1; p <= GOVAKIB_PORTS; ++p) b.status[p] = 1;
    return b;
  }

  HWND open() {
    double_click_row(1);
    return FindWindow(GOVAKIB_STATUS_CLASS, nullptr);
  }
  static HWND picture(HWND w) { return GetDlgItem(w, GOVAKIB_C_PORTS); }
  static std::string label(HWND w, int port) {
    char text[8] = {};
    SLOTVIEW_PORTARG a{};
    a.port = static_cast<WORD>(port);
    a.text = text;
    SendMessage(picture(w), WM_COMMAND, SLOTVIEW_CMD_GETPORTLABEL, reinterpret_cast<LPARAM>(&a));
    return text;
  }
  static COLORREF colour(HWND w, int port) {
    return static_cast<COLORREF>(SendMessage(picture(w), WM_COMMAND, SLOTVIEW_CMD_GETPORTCOLOR, port));
  }
  // The states of the items in the menu a click on the port picture (port 0: the board) drops.
  controls_test::MenuStates menu_after_click(HWND w, int port, std::vector<UINT> ids) {
    controls_test::MenuStates states;
    controls_test::probe_next_menu(states, std::move(ids));
    SendMessage(w, WM_COMMAND, GOVAKIB_C_PORTS, port);
    run_real([&] { return states.shown; }, 200);
    return states;
  }
  // Waits until the menu check has enabled `item` of the port menu (probed on port 1); the check
  // may take long on a busy machine, so the bound is the bench's generous default.
  bool port_item_enabled(HWND w, UINT item) {
    return run_real([&] { return !menu_after_click(w, 1, {item}).active.empty(); });
  }

  // Opens `item` of the port menu for `port` (0: of the module menu) once the menu check has
  // enabled it, and returns the window of class `cls` it made.
  HWND open_item(HWND status, int port, UINT item, const char* cls) {
    const bool enabled = run_real([&] { return !menu_after_click(status, port, {item}).active.empty(); });
    if (!enabled) return 0;
    SendMessage(status, WM_COMMAND, item, 0);
    return FindWindow(cls, nullptr);
  }
  static std::string field(HWND w, int id) {
    char text[256] = {};
    GetDlgItemText(w, id, text, sizeof text);
    return text;
  }
  std::string served(const std::string& oid) const { return sim.value(COMMUNITY, oid); }
  static void shot(HWND w, const std::string& name) {
    const std::string dir = std::string(TSERVMOD_SCREENSHOT_DIR);
    std::filesystem::create_directories(dir);
    win::screen_refresh();
    EXPECT_TRUE(win::screenshot_png(dir + "/" + name + ".png", w));
  }
  std::string last_box() { return boxes().empty() ? "no box" : boxes().back(); }

  peer_agent::ProgramAgent sim;

 private:
  Board m_board;
};

}  // namespace maphost_test
