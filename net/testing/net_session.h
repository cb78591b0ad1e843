// Test support of the communications stack: a session with a hand-driven clock in a temporary root,
// its emulated PC on an in-process segment of the test's own (or a TAP device), the NICDRV build the
// test names, typed access to the stack's exports, and a scripted station beside the PC.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>
#include <win16/session.h>

#include "test_support.h"

#include "pc/session_glue.h"
#include "wire/segment.h"

namespace net_test {

// Which NICDRV the session loads: the two builds, or the tests' recording stand-in (FakeNic).
enum class Build { Card3c503, PacketDriver, FakeNic };
inline const char* build_name(Build b) { return b == Build::PacketDriver ? "pktdrv" : "3c503"; }
inline std::string build_label(const ::testing::TestParamInfo<Build>& info) {
  return info.param == Build::Card3c503 ? "Card3c503" : "PacketDriver";
}

// Temporary directories and host files come from the platform's shared test support.
using win::test::TempDir;
inline void write_host_file(const std::string& path, const std::string& bytes) { win::test::write_file(path, bytes); }
inline std::string read_host_file(const std::string& path) { return win::test::read_file(path); }
// Everything written to a temporary file (a program's standard output or error); closes it.
inline std::string read_and_close(FILE* f) {
  std::string text;
  std::fflush(f);
  std::rewind(f);
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return text;
}

// What the session's machine.ini [nic] says, beyond the build.
struct NicSetup {
  std::string mac = "02:00:4C:00:00:01";
  std::string wire;        // empty: a segment named after the test
  int if_class = 1;        // packet driver: 1 Ethernet, 3 token ring
  std::string soft_int = "0x60";
};

// One session per test. Start-up of the stack is up to the test: it may change settings first.
class StackSession {
 public:
  StackSession(Build build, const NicSetup& nic = {}) : m_build(build) {
    static int serial = 0;
    m_segment = "nettest" + std::to_string(::getpid()) + "_" + std::to_string(++serial);
    win::session_root_init(m_root.path());
    std::string wire = nic.wire.empty() ? "segment:" + m_segment : nic.wire;
    write_host_file(m_root.path() + "/machine.ini",
                    "[nic]\nkind=" + std::string(build_name(build)) + "\nmac=" + nic.mac +
                        "\nbase=0x300\nirq=3\nint=" + nic.soft_int + "\nclass=" + std::to_string(nic.if_class) +
                        "\nwire=" + wire + "\n");
    if (nic.if_class == 3 && nic.wire.empty()) wire::named_segment(m_segment, wire::Medium::TokenRing);
    win::SessionOptions o;
    o.root = m_root.path();
    o.clock = win::ClockMode::Manual;
    // The packet-driver build of NICDRV lives in its own directory under the same module name.
    o.module_path = build == Build::PacketDriver ? std::string(NET_PKTDRV_DIR) + ":" + SUITE_BIN_DIR
                    : build == Build::FakeNic    ? std::string(NET_FAKENIC_DIR) + ":" + SUITE_BIN_DIR
                                                 : std::string(SUITE_BIN_DIR);
    o.debug_output = "none";
    m_started = win::session_start(o);
  }
  ~StackSession() {
    for (auto it = m_loaded.rbegin(); it != m_loaded.rend(); ++it) FreeLibrary(*it);
    if (m_started) win::session_end();
    wire::clear_named_segments();
  }
  StackSession(const StackSession&) = delete;
  StackSession& operator=(const StackSession&) = delete;

  bool started() const { return m_started; }
  Build build() const { return m_build; }
  const std::string& root() const { return m_root.path(); }
  std::string host(const std::string& rel) const { return m_root.path() + "/" + rel; }
  const std::string& segment_name() const { return m_segment; }
  wire::Segment& segment(wire::Medium medium = wire::Medium::Ethernet) { return wire::named_segment(m_segment, medium); }

  HINSTANCE load(const char* name) {
    HINSTANCE h = LoadLibrary(name);
    if (h >= 32) m_loaded.push_back(h);
    return h;
  }
  // Loads NICDRV first, so that every module linked against it binds to the build the test chose.
  bool load_stack(std::initializer_list<const char*> modules) {
    if (load("NICDRV") < 32) return false;
    for (const char* m : modules)
      if (load(m) < 32) return false;
    return true;
  }

  template <typename F>
  F proc(const char* module, const char* name) {
    HMODULE h = GetModuleHandle(module);
    return h ? reinterpret_cast<F>(GetProcAddress(h, name)) : nullptr;
  }

  // Lets frames on the wire reach the PC (and its interrupts in).
  void poll(int rounds = 3) {
    for (int i = 0; i < rounds; ++i) pc::session_pc_poll();
  }
  void advance(DWORD ms) {
    win::clock_advance(ms);
    poll();
  }

 private:
  Build m_build;
  TempDir m_root;
  std::string m_segment;
  bool m_started = false;
  std::vector<HINSTANCE> m_loaded;
};

// The message boxes shown so far, as "caption|text" lines.
inline std::vector<std::string> boxes() {
  std::vector<std::string> out;
  for (const auto& r : win::msgbox_records()) out.push_back(r.caption + "|" + r.text);
  return out;
}

}  // namespace net_test
