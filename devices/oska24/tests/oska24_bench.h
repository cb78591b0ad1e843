// OSKA24's windows against snmpsim serving a recorded repeater in a namespace, over the whole road
// (TAP, the stack, SNMPIF, the request objects, CMTYREFS), on the MIB windows' bench: the status
// window of a model, a box's pop-up menu, the texts and boxes shown and what snmpget reads from the
// agent. Needs root and snmpsim.
#pragma once

#include <string>
#include <vector>

#include <win16/input.h>
#include <win16/user_script.h>

#include "mib_peer.h"
#include "oska24.h"
#include "picture_steps.h"
#include "repeater24_recording.h"

namespace oska24_test {

class Oska24Bench : public mib_test::SnmpsimPeer {
 protected:
  void SetUp() override {
    MibPeer::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    WritePrivateProfileString("OpenView", "BackgroundInterval", "2", "C:\\OV\\OVWIN.INI");
    ASSERT_GE(s->load("CMTYREFS"), 32);
    ASSERT_GE(s->load("OSKA24"), 32);
  }
  // A fixture that opens windows of its own destroys them first, then calls this.
  void TearDown() override {
    while (HWND w = FindWindow(OSKA24_STATUS_CLASS, nullptr)) DestroyWindow(w);
    win::menu_scripts_clear();
    win::dialog_scripts_clear();
    MibPeer::TearDown();
  }
  bool serve(const Repeater& r) { return sim.serve_recording(COMMUNITY, recording(r), "." + MORVA + "1.2.1.1.2.0"); }
  // The status window of `model` on the agent, shown (0 when the entry refused).
  HWND create(WORD model, const char* community = COMMUNITY) {
    static const DWORD ip = *reinterpret_cast<const DWORD*>(peer_agent::LINUX_IP4);
    HWND w = s->proc<decltype(&OSKA24_22_STATUS_CREATE)>("OSKA24", "OSKA24_22_STATUS_CREATE")(0, owner, 10, 10, model, &ip,
                                                                                            community);
    if (w) ShowWindow(w, SW_SHOW);
    return w;
  }
  // Drops the menu of a box (the device box, the mode label), answering `choice`.
  void box_menu(HWND w, int id, UINT choice) {
    controls_test::drop_menu(GetDlgItem(w, id), 8, 8, choice);
    run_until([] { return false; }, 50);
  }
  static std::string text(HWND w, int id) {
    char t[64] = {};
    GetWindowText(GetDlgItem(w, id), t, sizeof t);
    return t;
  }
  std::string sim_get(const std::string& oid) const { return sim.value(COMMUNITY, MORVA + oid); }
};

}  // namespace oska24_test
