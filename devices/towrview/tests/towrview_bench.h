// The stack status window against snmpsim serving a recorded stack in a namespace, over the whole road
// (TAP, the stack, SNMPIF, the request objects, CMTYREFS), on the MIB windows' bench; helpers that read
// the port controls, the window's bytes and what snmpget reads from the agent. Needs root and snmpsim.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <win16/input.h>
#include <win16/user_script.h>

#include "hubrules.h"
#include "mib_peer.h"
#include "slotview.h"
#include "stack_recording.h"

namespace towrview_test {

// A byte of the status window's words.
inline BYTE byte_of(HWND w, int at) {
  const WORD v = static_cast<WORD>(GetWindowWord(w, at & ~1));
  return static_cast<BYTE>(at & 1 ? v >> 8 : v & 0xFF);
}

class TowrSim : public mib_test::SnmpsimPeer {
 protected:
  void SetUp() override {
    MibPeer::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    WritePrivateProfileString("OpenView", "BackgroundInterval", "2", "C:\\OV\\OVWIN.INI");
    ASSERT_GE(s->load("CMTYREFS"), 32);
    ASSERT_GE(s->load("TOWRVIEW"), 32);
  }
  void TearDown() override {
    while (HWND w = FindWindow(MARU_STATUS_CLASS, nullptr)) DestroyWindow(w);
    win::menu_scripts_clear();
    win::dialog_scripts_clear();
    MibPeer::TearDown();
  }
  bool serve(const Stack& st) { return sim.serve_recording(COMMUNITY, recording(st), "." + MORVA + "1.2.1.1.4.0"); }
  // The status window of the agent as the entry returns it (hidden), or 0.
  HWND create(const char* community = COMMUNITY) {
    static const DWORD ip = *reinterpret_cast<const DWORD*>(peer_agent::LINUX_IP4);
    return s->proc<decltype(&MARUSTATUSCREATE)>("TOWRVIEW", "MARUSTATUSCREATE")(0, owner, 0, 10, 10, &ip, community);
  }
  // Until the walk has shown the window and every port of the stack has its state.
  bool walked(HWND w, const Stack& st, DWORD ms = 60000) {
    return run_until(
        [&] {
          if (!IsWindowVisible(w) || !byte_of(w, MARU_WB_WALKED)) return false;
          for (size_t k = 1; k <= st.hubs.size(); ++k)
            for (size_t p = 1; p <= st.hubs[k - 1].ports.size(); ++p)
              if (state(w, static_cast<int>(k), static_cast<int>(p), static_cast<int>(st.hubs[k - 1].ports.size())) == 0)
                return false;
          return true;
        },
        ms);
  }
  // Serves the stack and opens its window; the window once walked, else 0.
  HWND opened(const Stack& st) {
    if (!serve(st)) return 0;
    HWND w = create();
    return w && walked(w, st) ? w : 0;
  }
  static LRESULT cell(HWND w, int hub, int port, int ports, WORD code) {
    const towrview::Cell c = towrview::cell_of(hub, port, ports);
    HWND ctl = GetDlgItem(w, c.control);
    return ctl ? SendMessage(ctl, WM_COMMAND, code, c.index) : -1;
  }
  static int state(HWND w, int hub, int port, int ports) {
    return static_cast<int>(cell(w, hub, port, ports, SLOTVIEW_CMD_GETPORTSTATE));
  }
  static std::vector<int> states(HWND w, int hub, int ports) {
    std::vector<int> out;
    for (int p = 1; p <= ports; ++p) out.push_back(state(w, hub, p, ports));
    return out;
  }
  static int percent(HWND w, int hub, int port, int ports) {
    return static_cast<int>(cell(w, hub, port, ports, SLOTVIEW_CMD_GETPORTPERCENT));
  }
  // The control's top, in the window's client coordinates.
  static int top_of(HWND w, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(w, id), &r);
    POINT p{r.left, r.top};
    ScreenToClient(w, &p);
    return p.y;
  }
  // Clicks cell `index` of port control `id` with the pop-up menu answering `choice`.
  void click_cell(HWND w, int id, int index, UINT choice) {
    win::menu_push_choice(choice);
    RECT r{};
    SLOTVIEW_PORTARG arg{};
    arg.port = static_cast<WORD>(index);
    arg.rect = &r;
    SendMessage(GetDlgItem(w, id), WM_COMMAND, SLOTVIEW_CMD_GETPORTRECT, reinterpret_cast<LPARAM>(&arg));
    win::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    run_until([] { return false; }, 50);
  }
  // Drops the menu of a label (the stack, the mode, a hub number), answering `choice`.
  void label_menu(HWND w, int id, UINT choice) {
    win::menu_push_choice(choice);
    win::click_client(GetDlgItem(w, id), 8, 8);
    run_until([] { return false; }, 50);
  }
  std::string sim_get(const std::string& oid) const { return sim.value(COMMUNITY, MORVA + oid); }
  bool sim_set(const std::string& oid, const std::string& type_value) const { return sim.set(COMMUNITY, MORVA + oid, type_value); }
};

}  // namespace towrview_test
