// What the peer tests share: shell commands, a network namespace each test makes (named with the pid,
// removed at the end) that adopts a TAP device of the root namespace and gives the Linux side its
// address, and TAP device names of the test's own.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace peer_test {

inline const char* const LINUX_IP = "10.77.0.1";
inline const char* const SUITE = "10.77.0.2";

inline bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }
inline bool have(const char* program) { return run(std::string("command -v ") + program); }

class Namespace {
 public:
  Namespace() : m_name("netpeer" + std::to_string(::getpid()) + "_" + std::to_string(++s_serial)) {
    run("ip netns del " + m_name);
    m_made = run("ip netns add " + m_name);
  }
  ~Namespace() {
    if (m_made) run("ip netns del " + m_name);
  }
  Namespace(const Namespace&) = delete;
  Namespace& operator=(const Namespace&) = delete;
  bool made() const { return m_made; }
  std::string exec(const std::string& command) const { return "ip netns exec " + m_name + " " + command; }
  // Moves a TAP device of the root namespace in and gives the Linux side its address (and, when
  // given, its station address).
  bool adopt(const std::string& device, const std::string& mac = "") const {
    return run("ip link set " + device + " netns " + m_name) && run(exec("ip link set lo up")) &&
           (mac.empty() || run(exec("ip link set dev " + device + " address " + mac))) &&
           run(exec("ip addr add " + std::string(LINUX_IP) + "/24 dev " + device)) &&
           run(exec("ip link set " + device + " up"));
  }

 private:
  static inline int s_serial = 0;
  std::string m_name;
  bool m_made = false;
};

inline std::string device_name() {
  static int serial = 0;
  return "ntap" + std::to_string(::getpid() % 100000) + "x" + std::to_string(++serial);
}

}  // namespace peer_test
