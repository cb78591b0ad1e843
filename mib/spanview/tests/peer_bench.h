// The bridge windows against snmpsim serving a recorded bridge (writecache on the writable objects) in
// a network namespace the test makes, on the recorded-agent bench, with a CMTYREFS reference of a
// caller window. Needs root.
#pragma once

#include <cstring>
#include <string>

#include "bridge_recording.h"
#include "cmtyrefs.h"
#include "recorded_bench.h"

namespace spanview_test {

using namespace peer_agent;

inline constexpr const char* COMMUNITY = "bridge";

// snmpsim in an agent namespace, serving a recorded bridge under COMMUNITY.
class BridgeAgent : public RecordedAgent {
 public:
  BridgeAgent() : RecordedAgent(COMMUNITY) {}
  bool start(const Bridge& b) { return serve(recording(b, COMMUNITY)); }
};

inline LRESULT CALLBACK caller_proc(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProc(h, msg, wp, lp); }

class BridgeBench : public RecordedBench {
 protected:
  BridgeBench() : RecordedBench({"CMTYREFS", "SPANVIEW"}) {}
  ProgramAgent& peer() override { return agent; }
  void SetUp() override {
    RecordedBench::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    WNDCLASS wc{};
    wc.lpfnWndProc = caller_proc;
    wc.lpszClassName = "BridgeCaller";
    RegisterClass(&wc);
  }
  void before_stop() override {
    if (caller && IsWindow(caller)) {
      s->proc<decltype(&VCNDELETEREFERENCE)>("CMTYREFS", "VCNDELETEREFERENCE")(caller);
      DestroyWindow(caller);
    }
  }

  // Starts the agent, makes the caller window and its reference; true once the reference is complete.
  bool serve(const Bridge& b) {
    if (!agent.start(b)) return false;
    caller = CreateWindow("BridgeCaller", "Device", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, 0, 0, 0, nullptr);
    DWORD ip;
    std::memcpy(&ip, LINUX_IP4, 4);
    char community[16] = "bridge";
    if (s->proc<decltype(&VCNNEWREFERENCE)>("CMTYREFS", "VCNNEWREFERENCE")(caller, ip, community, 1624, 1624) != VCN_OK)
      return false;
    auto getname = s->proc<decltype(&VCNGETCMTYNAME)>("CMTYREFS", "VCNGETCMTYNAME");
    return run_until(
        [&] {
          char out[40] = {};
          return getname(caller, 1, out) == VCN_OK;
        },
        60000);
  }

  // Types into an edit as the user would, replacing its text.
  static void retype(HWND w, int id, const std::string& t) { SetDlgItemText(w, id, t.c_str()); }

  BridgeAgent agent;
  HWND caller = 0;
};

}  // namespace spanview_test
