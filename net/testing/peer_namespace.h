// Test support for peer tests: outside programs run to completion or in the background, and a network
// namespace the test makes (named with the pid, removed at the end) into which the session's TAP device
// is moved, so that traffic reaches only the namespace.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace net_test {

inline bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }
inline bool have(const char* program) { return run(std::string("command -v ") + program); }

inline std::string output_of(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// A TAP device name no concurrent run uses.
inline std::string tap_name(const char* prefix) {
  static int serial = 0;
  return prefix + std::to_string(::getpid() % 100000) + "x" + std::to_string(++serial);
}

class PeerNamespace {
 public:
  explicit PeerNamespace(const std::string& prefix)
      : m_name(prefix + std::to_string(::getpid()) + "_" + std::to_string(++s_serial)) {
    run("ip netns del " + m_name);
    m_made = run("ip netns add " + m_name) && run(exec("ip link set lo up"));
  }
  ~PeerNamespace() {
    if (m_made) run("ip netns del " + m_name);
  }
  PeerNamespace(const PeerNamespace&) = delete;
  PeerNamespace& operator=(const PeerNamespace&) = delete;

  bool made() const { return m_made; }
  const std::string& name() const { return m_name; }
  std::string exec(const std::string& command) const { return "ip netns exec " + m_name + " " + command; }
  // Moves a TAP device of the root namespace in and gives the Linux side its address (CIDR form).
  bool adopt(const std::string& device, const std::string& address) const {
    return run("ip link set " + device + " netns " + m_name) &&
           run(exec("ip addr add " + address + " dev " + device)) && run(exec("ip link set " + device + " up"));
  }
  // The station address of a device inside the namespace, as "02:00:..".
  std::string mac_of(const std::string& device) const {
    std::string mac = output_of(exec("cat /sys/class/net/" + device + "/address"));
    while (!mac.empty() && (mac.back() == '\n' || mac.back() == ' ')) mac.pop_back();
    return mac;
  }

 private:
  static inline int s_serial = 0;
  std::string m_name;
  bool m_made = false;
};

}  // namespace net_test
