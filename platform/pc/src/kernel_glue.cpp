// Stand-in PC: the thin glue between the session's PC and the Windows stand-in kernel. It builds the
// PC from <session root>/machine.ini (win::machine_setting) on first use (the first port access, GlobalDosAlloc, GetWinFlags
// ...), takes its time from the session clock, answers the serial ports from machine.ini [comm], and
// asks the kernel to poll the PC through session_post_external, which is safe from the TAP reader
// thread and wakes the kernel's idle wait; the session's end hook takes the PC down.
#include <atomic>
#include <cstring>
#include <optional>
#include <string>

#include "pc/comm_ports.h"
#include "pc/pc_session.h"
#include "pc/session_glue.h"
#include "win16/kernel.h"
#include "win16/session.h"

namespace pc {

namespace {

std::unique_ptr<SessionPc> g_pc;
std::atomic<bool> g_poll_posted{false};
bool g_failed = false;
// From the session's end hook to the next start: programs still ending (a driver's shutdown touching
// the card) find no PC, and none is built to outlive the session on its wire.
bool g_closed = false;
std::string g_error;

std::optional<std::string> ini(const char* section, const std::string& key) {
  static const char MISSING[] = "\x01";
  std::string value = win::machine_setting(section, key.c_str(), MISSING);
  if (value == MISSING) return std::nullopt;
  return value;
}

void request_poll() {
  if (g_poll_posted.exchange(true)) return;
  win::session_post_external([] {
    g_poll_posted = false;
    if (g_pc) g_pc->poll();
  });
}

Machine* provide() {
  if (g_pc) return &g_pc->machine();
  if (g_failed || g_closed || !win::session_active()) return nullptr;
  const NicSettingsRead read = read_nic_settings([](const std::string& key) { return ini("nic", key); });
  for (const auto& line : read.problems) OutputDebugString(("machine.ini: " + line + "\r\n").c_str());
  MachineClock clock{[] { return static_cast<uint32_t>(win::clock_now()); }, [] { return win::clock_wall_ms(); }};
  g_pc = SessionPc::create(read.settings, clock, request_poll, &g_error);
  if (!g_pc) {
    g_failed = true;
    OutputDebugString(("The emulated PC did not start: " + g_error + "\r\n").c_str());
    return nullptr;
  }
  return &g_pc->machine();
}

// Serial ports follow machine.ini [comm] whether or not the card has been touched.
void use_session_comm_settings() {
  comm_set_settings([](int n) { return ini("comm", "COM" + std::to_string(n)).value_or("pty"); });
}

// The PC is built on first use and ends with the session.
const bool g_registered = (set_machine_provider(&provide),
                           win::session_add_hooks(
                               [] {
                                 g_closed = false;
                                 use_session_comm_settings();
                               },
                               [] {
                                 session_pc_stop();
                                 g_closed = true;
                               }),
                           true);

}  // namespace

SessionPc* session_pc() {
  (void)g_registered;
  return current_machine() ? g_pc.get() : nullptr;
}

const std::string& session_pc_error() { return g_error; }

void session_pc_poll() {
  if (g_pc) g_pc->poll();
}

void session_pc_stop() {
  comm_reset();
  if (g_pc && current_machine() == &g_pc->machine()) set_current_machine(nullptr);
  g_pc.reset();
  g_failed = false;
  g_error.clear();
}

}  // namespace pc
