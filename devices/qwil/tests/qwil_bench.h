// QWIL's statistics window against snmpsim serving a recorded hub in a namespace, over the whole road
// (TAP, the stack, SNMPIF), on the MIB windows' bench. The window is opened by object id, as the map
// opens it: a window of the test answers the device titles for that object (the agent's address and
// community). Needs root and snmpsim.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include <win16/input.h>
#include <win16/user_script.h>

#include "hub_recording.h"
#include "mib_peer.h"
#include "qwil.h"
#include "slotview.h"
#include "widgets.h"

namespace qwil_test {

inline constexpr WORD HUB_OVID = 41;

class QwilSim : public mib_test::SnmpsimPeer {
 protected:

  void SetUp() override {
    MibPeer::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_GE(s->load("WIDGETS"), 32);
    ASSERT_GE(s->load("QWIL"), 32);
    WNDCLASS wc{};
    wc.lpfnWndProc = answer;
    wc.lpszClassName = "QwilTestObjects";
    RegisterClass(&wc);
    objects = CreateWindow("QwilTestObjects", "", WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
    s->proc<decltype(&DEVTITLE_REGISTER)>("WIDGETS", "DEVTITLE_REGISTER")(objects);
  }
  void TearDown() override {
    while (HWND w = FindWindow(QWIL_CLASS, nullptr)) DestroyWindow(w);
    if (objects) DestroyWindow(objects);
    win::menu_scripts_clear();
    MibPeer::TearDown();
  }

  // The map's answers for the hub's object: the agent's address and the recording's community.
  static LRESULT CALLBACK answer(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == DEVTITLE_ASK_ADDRESS && lp) {
      if (wp != HUB_OVID) return 1;
      DEVTITLE_ADDRS a{};
      const BYTE* ip = peer_agent::LINUX_IP4;
      a.ip = DWORD{ip[0]} << 24 | DWORD{ip[1]} << 16 | DWORD{ip[2]} << 8 | ip[3];
      std::memcpy(lp_bytes(lp), &a, sizeof a);
      return 0;
    }
    if (msg == DEVTITLE_ASK_COMMUNITY && lp) {
      if (wp != HUB_OVID) return 1;
      std::strcpy(reinterpret_cast<char*>(lp), COMMUNITY);
      return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
  }
  static BYTE* lp_bytes(LPARAM lp) { return reinterpret_cast<BYTE*>(lp); }

  bool serve(const Hub& h) { return sim.serve_recording(COMMUNITY, recording(h), "." + HUB + "36.0"); }
  HWND open_window(WORD ovid = HUB_OVID) {
    HWND w = s->proc<decltype(&QWILSTATISTICSCREATE)>("QWIL", "QWILSTATISTICSCREATE")(owner, ovid, 10, 10);
    if (w) ShowWindow(w, SW_SHOW);
    return w;
  }
  // Waits until a poll cycle ends (idle, nothing outstanding) after one was seen running.
  bool cycle_done(HWND w, DWORD ms = 30000) {
    if (!run_until([&] { return GetWindowWord(w, QWIL_WW_POLL) != QWIL_POLL_IDLE; }, ms)) return false;
    return run_until([&] { return GetWindowWord(w, QWIL_WW_POLL) == QWIL_POLL_IDLE && GetWindowWord(w, QWIL_WW_OUTSTANDING) == 0; },
                     ms);
  }
  static LRESULT pic(HWND w, int id, WORD code, LPARAM lp = 0) {
    HWND p = GetDlgItem(w, id);
    return p ? SendMessage(p, WM_COMMAND, code, lp) : -1;
  }
  // The labels of a picture's four ports.
  static std::vector<std::string> labels(HWND w, int id) {
    std::vector<std::string> out;
    for (WORD p = 1; p <= 4; ++p) {
      char t[8] = {};
      SLOTVIEW_PORTARG arg{};
      arg.port = p;
      arg.text = t;
      pic(w, id, SLOTVIEW_CMD_GETPORTLABEL, reinterpret_cast<LPARAM>(&arg));
      out.push_back(t);
    }
    return out;
  }
  static COLORREF colour(HWND w, int id, WORD port) { return static_cast<COLORREF>(pic(w, id, SLOTVIEW_CMD_GETPORTCOLOR, port)); }
  // Clicks a port cell of a picture with the pop-up menu answering `choice`.
  void click_port(HWND w, int id, int port, UINT choice) {
    win::menu_push_choice(choice);
    RECT r{};
    SLOTVIEW_PORTARG arg{};
    arg.port = static_cast<WORD>(port);
    arg.rect = &r;
    pic(w, id, SLOTVIEW_CMD_GETPORTRECT, reinterpret_cast<LPARAM>(&arg));
    win::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    run_until([] { return false; }, 50);
  }
  std::string sim_get(const std::string& oid) const { return sim.value(COMMUNITY, oid); }

  HWND objects = 0;
};

}  // namespace qwil_test
