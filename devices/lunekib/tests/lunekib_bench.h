// LUNEKIB's status window against snmpsim serving a recorded bridge board in a namespace, over the
// whole road (TAP, the stack, SNMPIF), on the MIB windows' bench; the platform's side is an answering
// window that knows the board's object id. Helpers read the window's fields and words and what
// snmpget reads from the agent. Needs root and snmpsim.
#pragma once

#include <string>
#include <vector>

#include <win16/input.h>
#include <win16/session.h>
#include <win16/user_script.h>

#include "answering.h"
#include "bridge_recording.h"
#include "lunekib.h"
#include "mib_peer.h"

namespace lunekib_test {

inline constexpr WORD OVID = 31;

class LunekibSim : public mib_test::SnmpsimPeer {
 protected:

  void SetUp() override {
    MibPeer::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_GE(s->load("LUNEKIB"), 32);
    widgets_test::register_answering_class();
    answering = widgets_test::answering_window({0, {{0, 0, 0, 0, 0, 0}, 0x0A4F0001}, COMMUNITY});
    s->proc<decltype(&DEVTITLE_REGISTER)>("WIDGETS", "DEVTITLE_REGISTER")(answering);
    win::interaction_records_clear();
  }
  void TearDown() override {
    while (HWND w = FindWindow(LUNEKIB_STATUS_CLASS, nullptr)) DestroyWindow(w);
    if (answering) DestroyWindow(answering);
    win::menu_scripts_clear();
    win::dialog_scripts_clear();
    MibPeer::TearDown();
  }

  // snmpsim serving the bridge; true once it answers.
  bool serve(const Bridge& b) { return sim.serve_recording(COMMUNITY, recording(b), "." + MORVA + "1.6.4.1.21.0"); }
  // The status window of the object, shown (0 when the entry refused).
  HWND open_status(WORD ovid = OVID) {
    HWND w = s->proc<decltype(&LUNEKIBSTATUSCREATE)>("LUNEKIB", "LUNEKIBSTATUSCREATE")(owner, 0, 10, 10, ovid);
    if (w) ShowWindow(w, SW_SHOW);
    return w;
  }
  static WORD poll(HWND w) { return static_cast<WORD>(GetWindowWord(w, LUNEKIB_WW_POLL)); }
  static WORD outstanding(HWND w) { return static_cast<WORD>(GetWindowWord(w, LUNEKIB_WW_OUTSTANDING)); }
  // Waits until a poll cycle ends (idle, nothing outstanding) after one was seen running.
  bool cycle_done(HWND w, DWORD ms = 30000) {
    if (!run_until([&] { return outstanding(w) != 0; }, ms)) return false;
    return run_until([&] { return poll(w) == LUNEKIB_T_IDLE && outstanding(w) == 0; }, ms);
  }
  COLORREF colour(HWND w, int id) const {
    return s->proc<decltype(&HELVTEXT_COLOR_GET)>("WIDGETS", "HELVTEXT_COLOR_GET")(GetDlgItem(w, id));
  }
  static std::string title_field(HWND w, int id) { return field(GetDlgItem(w, LUNEKIB_C_TITLE), id); }
  // Drops a box's menu, answering `choice`.
  void menu(HWND w, int box, UINT choice) {
    win::menu_push_choice(choice);
    win::click_client(GetDlgItem(w, box), 20, 8);
    run_until([] { return false; }, 50);
  }
  void click(HWND w, int id) {
    win::click_client(GetDlgItem(w, id), 4, 8);
    run_until([] { return false; }, 50);
  }
  // The help topics a press of the window's Help button asks for with the device title's type set to `type`.
  std::vector<DWORD> help_topics(HWND w, HWND title, int help, const char* type) const {
    s->proc<decltype(&DEVTITLE_TYPE_SET)>("WIDGETS", "DEVTITLE_TYPE_SET")(title, type);
    win::interaction_records_clear();
    SendMessage(w, WM_COMMAND, help, 0);
    std::vector<DWORD> topics;
    for (const auto& r : win::help_records())
      if (r.command == HELP_CONTEXT) topics.push_back(r.data);
    return topics;
  }
  std::string sim_get(const std::string& oid) const { return sim.value(COMMUNITY, MORVA + oid); }

  HWND answering = 0;
};

}  // namespace lunekib_test
