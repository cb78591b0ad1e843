// MORVAP's tests in a session: the stack with MORVAP started in the host's order, and a window that
// records what MORVAP sends it, with the frame accessors read while each message is handled.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "morvap.h"
#include "stack_fixture.h"

namespace morvap_test {

struct Delivered {
  HWND window;
  UINT message;
  WPARAM wparam;
  std::vector<BYTE> body;  // replies: the body as its length at offset 12 gives it
  int after_body = -1;     // replies: the byte after the body
  std::vector<BYTE> sender;  // traps: the sender record's station address, then its two words
  std::string text;          // traps
  std::vector<BYTE> source;  // NIOSOURCEADDRESS during the message
  BYTE version = 0, revision = 0;
  DWORD ip_source = 0;
  WORD packet_type = 0;
};
inline std::vector<Delivered> g_delivered;

inline LRESULT CALLBACK recorder_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg != MORVAP_MSG_REPLY && msg != MORVAP_MSG_TRAP) return DefWindowProc(hwnd, msg, wp, lp);
  Delivered d{hwnd, msg, wp, {}, {}, {}, {}};
  HMODULE m = GetModuleHandle("MORVAP");
  auto source = reinterpret_cast<decltype(&NIOSOURCEADDRESS)>(GetProcAddress(m, "NIOSOURCEADDRESS"));
  if (const BYTE* s = source()) d.source.assign(s, s + 6);
  d.version = reinterpret_cast<decltype(&NIOVERSION)>(GetProcAddress(m, "NIOVERSION"))();
  d.revision = reinterpret_cast<decltype(&NIOREVISION)>(GetProcAddress(m, "NIOREVISION"))();
  d.ip_source = reinterpret_cast<decltype(&NIOIPSOURCEADDRESS)>(GetProcAddress(m, "NIOIPSOURCEADDRESS"))();
  d.packet_type = reinterpret_cast<decltype(&NIOPACKETTYPE)>(GetProcAddress(m, "NIOPACKETTYPE"))();
  if (msg == MORVAP_MSG_REPLY) {
    const BYTE* body = reinterpret_cast<const BYTE*>(lp);
    d.body.assign(body, body + netbytes::le16(body + 12));
    d.after_body = body[d.body.size()];
  } else {
    const auto* info = reinterpret_cast<const MORVAP_TRAP_INFO*>(lp);
    const BYTE* s = reinterpret_cast<const BYTE*>(info->sender);
    d.sender.assign(s, s + 10);
    d.text = info->text;
  }
  g_delivered.push_back(std::move(d));
  return 0;
}

inline HWND recorder_window() {
  WNDCLASS wc{};
  wc.lpfnWndProc = recorder_proc;
  wc.lpszClassName = "MorvapRecorder";
  RegisterClass(&wc);
  return CreateWindow("MorvapRecorder", "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr);
}

inline const BYTE SUITE_MAC[6] = {0x02, 0x00, 0x4C, 0x00, 0x00, 0x01};

// The stack up to NETCORE with MORVAP, on the build the test names; start() runs the host's start-up
// order, MORVAP last.
class MorvapStack : public stack_test::Stack {
 public:
  explicit MorvapStack(net_test::Build build, const net_test::NicSetup& nic = {}, const char* ip = "10.1.0.1")
      : Stack(build, nic, ip) {
    g_delivered.clear();
    m_loaded = s.started() && s.load("MORVAP") >= 32;
  }
  ~MorvapStack() {
    if (m_up) p<decltype(&MORVAP_SHUTDOWN_NOTIFY)>("MORVAP", "MORVAP_SHUTDOWN_NOTIFY")(0);
  }
  bool start() {
    m_up = m_loaded && Stack::start() && p<decltype(&MORVAP_STARTUP_NOTIFY)>("MORVAP", "MORVAP_STARTUP_NOTIFY")(0);
    return m_up;
  }
  int16_t send(HWND reply, int16_t kind, const MORVAP_TARGET& target, int16_t command, const std::vector<BYTE>& data,
               int16_t flag = 0, WORD log = 0) {
    return p<decltype(&NIOLOGSENDPACKET)>("MORVAP", "NIOLOGSENDPACKET")(
        reply, kind, &target, command, flag, 0x11, 0x22, data.data(), static_cast<WORD>(data.size()), log);
  }

 private:
  bool m_loaded = false;
  bool m_up = false;
};

inline MORVAP_TARGET target(const BYTE (&station)[6], DWORD ip) {
  MORVAP_TARGET t{};
  std::memcpy(t.station, station, 6);
  t.ip = ip;
  return t;
}

}  // namespace morvap_test
