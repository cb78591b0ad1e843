// OSKA's status window against snmpsim serving a recorded repeater in a namespace, over the whole
// road (TAP, the stack, SNMPIF), on the MIB windows' bench; helpers that read the board pictures,
// the window's words and what snmpget reads from the agent. Needs root and snmpsim.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <win16/input.h>
#include <win16/user_script.h>

#include "oska.h"
#include "mib_peer.h"
#include "repeater_recording.h"
#include "slotview.h"

namespace oska_test {

class OskaSim : public mib_test::SnmpsimPeer {
 protected:

  void SetUp() override {
    MibPeer::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_GE(s->load("OSKA"), 32);
  }
  void TearDown() override {
    while (HWND w = FindWindow(OSKA_STATUS_CLASS, nullptr)) DestroyWindow(w);
    win::menu_scripts_clear();
    win::dialog_scripts_clear();
    MibPeer::TearDown();
  }

  // snmpsim serving the repeater; true once it answers.
  bool serve(const Repeater& r) { return sim.serve_recording(COMMUNITY, recording(r), "." + MORVA + "1.1.1.2.0"); }
  // The status window of the agent, shown (0 when the entry refused).
  HWND open_status() {
    static const DWORD ip = *reinterpret_cast<const DWORD*>(peer_agent::LINUX_IP4);
    HWND w = s->proc<decltype(&OSKASTATUS_CREATE)>("OSKA", "OSKASTATUS_CREATE")(0, owner, 10, 10, &ip, COMMUNITY);
    if (w) ShowWindow(w, SW_SHOW);
    return w;
  }
  // Waits until a poll cycle ends (the window idle, nothing outstanding) after at least one was seen
  // running.
  bool cycle_done(HWND w, DWORD ms = 30000) {
    if (!run_until([&] { return GetWindowWord(w, OSKA_WW_POLL) != OSKA_POLL_IDLE; }, ms)) return false;
    return run_until([&] { return GetWindowWord(w, OSKA_WW_POLL) == OSKA_POLL_IDLE && GetWindowWord(w, OSKA_WW_OUTSTANDING) == 0; },
                     ms);
  }
  // snmpsim serving `r`, then the status window of the agent after its first whole poll cycle; 0,
  // with the step that failed recorded as a failure, when any step fails.
  HWND status_after_cycle(const Repeater& r) {
    if (!serve(r)) {
      ADD_FAILURE() << "snmpsim does not serve the repeater";
      return 0;
    }
    HWND w = open_status();
    if (!w) {
      ADD_FAILURE() << "no status window";
      return 0;
    }
    if (!cycle_done(w)) {
      ADD_FAILURE() << "no whole poll cycle";
      return 0;
    }
    return w;
  }
  static LRESULT pic(HWND w, int board_index, WORD code, LPARAM lp = 0) {
    HWND p = GetDlgItem(w, board_index);
    return p ? SendMessage(p, WM_COMMAND, code, lp) : -1;
  }
  static std::vector<int> states(HWND w, int board_index) {
    std::vector<int> out;
    const auto n = pic(w, board_index, SLOTVIEW_CMD_GETNUMPORTS);
    for (LRESULT p = 1; p <= n; ++p) out.push_back(static_cast<int>(pic(w, board_index, SLOTVIEW_CMD_GETPORTSTATE, p)));
    return out;
  }
  // The name kept in the window's board table for board `board` (1-based).
  static std::string board_name(HWND w, int board) {
    const HGLOBAL table = GetWindowWord(w, OSKA_WW_BOARDS);
    const char* p = static_cast<const char*>(GlobalLock(table));
    std::string name = p ? std::string(p + OSKA_BOARD_RECORD * (board - 1)) : "";
    GlobalUnlock(table);
    return name;
  }
  // Clicks a cell of a board's picture (port 0: the board cell) with the pop-up menu answering
  // `choice` (-1: a menu script pushed before answers).
  void click_cell(HWND w, int board_index, int port, int choice) {
    if (choice >= 0) win::menu_push_choice(static_cast<UINT>(choice));
    HWND p = GetDlgItem(w, board_index);
    if (port > 0) {
      RECT r{};
      SLOTVIEW_PORTARG arg{};
      arg.port = static_cast<WORD>(port);
      arg.rect = &r;
      pic(w, board_index, SLOTVIEW_CMD_GETPORTRECT, reinterpret_cast<LPARAM>(&arg));
      win::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    } else {
      RECT c{};
      GetClientRect(p, &c);
      win::click_client(p, 6, c.bottom / 2);
    }
    run_until([] { return false; }, 50);
  }
  // A port cell's label as the picture shows it.
  static std::string label(HWND w, int board_index, int port) {
    char t[8] = {};
    SLOTVIEW_PORTARG arg{};
    arg.port = static_cast<WORD>(port);
    arg.text = t;
    pic(w, board_index, SLOTVIEW_CMD_GETPORTLABEL, reinterpret_cast<LPARAM>(&arg));
    return t;
  }
  // The collision share (hundredths of a percent) kept in the window's board table.
  static int kept_share(HWND w, int board, int port) {
    const HGLOBAL table = GetWindowWord(w, OSKA_WW_BOARDS);
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(table));
    const int at = OSKA_BOARD_RECORD * (board - 1) + OSKA_BOARD_NAME + 8 * OSKA_COUNTED_PORTS + 2 * (port - 1);
    const int v = p ? p[at] | p[at + 1] << 8 : -1;
    GlobalUnlock(table);
    return v;
  }
  // Drops the device menu of the "Whole OSKA" box, answering `choice`.
  void device_menu(HWND w, UINT choice) {
    win::menu_push_choice(choice);
    win::click_client(GetDlgItem(w, OSKA_C_WHOLE), 20, 8);
    run_until([] { return false; }, 50);
  }
  // A main board of three ports and a board of one, with board counters.
  static Repeater two_boards() {
    Repeater r;
    r.boards[0] = {true, 1, "Main ports", 1, 700, 6, 4, {{2, 2, 1, 100, 1, 1}, {2, 2, 1, 200, 2, 2}, {2, 2, 1, 300, 3, 3}}};
    r.boards[1] = {true, 2, "AUI", 1, 50, 0, 0, {{2, 2, 1, 50, 0, 0}}};
    return r;
  }
  // Brings the status window up and picks `command` from the device menu (board_index -1) or from a cell's menu, and returns the
  // window of `window_class` it opened.
  HWND open_from(HWND status, const char* window_class, int board_index, int port, UINT command) {
    // A window closed before hands activation to the owner, which then lies over the status window.
    SetActiveWindow(status);
    if (board_index < 0)
      device_menu(status, command);
    else
      click_cell(status, board_index, port, static_cast<int>(command));
    return FindWindow(window_class, nullptr);
  }
  std::string sim_get(const std::string& oid) const { return sim.value(COMMUNITY, MORVA + oid); }
  bool sim_set(const std::string& oid, const std::string& type_value) const { return sim.set(COMMUNITY, MORVA + oid, type_value); }

  static std::string text(HWND w, int id) { return field(w, id); }
  // Where child `id` of window `w` stands in its client area.
  static RECT child_rect(HWND w, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(w, id), &r);
    MapWindowPoints(0, w, reinterpret_cast<POINT*>(&r), 2);
    return r;
  }
};

}  // namespace oska_test
