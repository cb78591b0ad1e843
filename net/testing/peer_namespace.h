// Test support for peer tests: outside programs run to completion or in the background, a network
// namespace the test makes (named with the pid, removed at the end) into which the session's TAP device
// is moved, so that traffic reaches only the namespace, and such a namespace running net-snmp's agent.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <system_error>
#include <thread>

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

// Why a peer test that makes namespaces and TAP devices and runs `programs` cannot run here, or empty.
inline std::string peer_skip_reason(std::initializer_list<const char*> programs) {
  if (::geteuid() != 0) return "needs root: the test makes network namespaces and TAP devices";
  for (const char* p : programs)
    if (!have(p)) return std::string("needs ") + p + " (scripts/setup.sh installs it)";
  return {};
}

// A device name no concurrent run uses.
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
  // The interface's index in the namespace; 0 when unknown.
  long ifindex(const std::string& device) const {
    return std::strtol(output_of(exec("cat /sys/class/net/" + device + "/ifindex")).c_str(), nullptr, 10);
  }

 private:
  static inline int s_serial = 0;
  std::string m_name;
  bool m_made = false;
};

// A program run in a namespace (the command line `ns.exec` gives), in a process group of its own with
// its output dropped; the group is ended with the object or by stop().
class NsProgram {
 public:
  NsProgram() = default;
  template <typename Ns>
  NsProgram(const Ns& ns, const std::string& command) {
    start(ns, command);
  }
  ~NsProgram() { stop(); }
  NsProgram(const NsProgram&) = delete;
  NsProgram& operator=(const NsProgram&) = delete;

  template <typename Ns>
  void start(const Ns& ns, const std::string& command) {
    stop();
    const std::string line = "exec " + ns.exec(command) + " >/dev/null 2>&1";
    m_pid = ::fork();
    if (m_pid == 0) {
      ::setpgid(0, 0);
      ::execl("/bin/sh", "sh", "-c", line.c_str(), nullptr);
      ::_exit(127);
    }
    ::setpgid(m_pid, m_pid);
  }
  // False once the program has ended by itself (it is then reaped).
  bool running() {
    if (m_pid <= 0) return false;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) != m_pid) return true;
    m_pid = 0;
    return false;
  }
  void stop() {
    if (m_pid <= 0) return;
    ::kill(-m_pid, SIGTERM);
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = 0;
  }

 private:
  pid_t m_pid = 0;
};

// A namespace with net-snmp's agent. snmpd is configured, and keeps its state, in a directory named
// after the namespace (removed with it); net-snmp's tools run in the namespace keep theirs there too
// and load no MIB files, so OIDs and values print in numeric form.
class SnmpdNamespace {
 public:
  // `linux_ip`: the address the namespace's side of an adopted device gets (a /24).
  SnmpdNamespace(const std::string& prefix, const std::string& linux_ip, const std::string& config)
      : m_ns(prefix), m_ip(linux_ip), m_host(linux_ip) {
    const char* base = std::getenv("TMPDIR");
    m_dir = std::string(base && *base ? base : "/tmp") + "/" + m_ns.name();
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
    std::filesystem::create_directories(m_dir, ec);
    configure(config);
  }
  ~SnmpdNamespace() {
    stop_agent();
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }
  SnmpdNamespace(const SnmpdNamespace&) = delete;
  SnmpdNamespace& operator=(const SnmpdNamespace&) = delete;

  bool made() const { return m_ns.made(); }
  const std::string& name() const { return m_ns.name(); }
  const std::string& linux_ip() const { return m_ip; }
  const std::string& dir() const { return m_dir; }
  // A program run in the namespace, net-snmp's keeping its state in the namespace's directory.
  std::string exec(const std::string& command) const {
    return m_ns.exec("env SNMP_PERSISTENT_DIR=" + m_dir + " MIBS= " + command);
  }
  // Moves a TAP device of the root namespace in and gives the Linux side its address.
  bool adopt(const std::string& device) const { return m_ns.adopt(device, m_ip + "/24"); }
  // A veth pair inside the namespace: `up` administratively up, its peer left down.
  bool add_veth(const std::string& up, const std::string& peer) const {
    return run(exec("ip link add " + up + " type veth peer name " + peer)) && run(exec("ip link set " + up + " up"));
  }
  // The interface's index, as the agent's ifTable numbers it; 0 when unknown.
  long ifindex(const std::string& device) const { return m_ns.ifindex(device); }

  // Replaces the agent's configuration (before start_agent).
  void configure(const std::string& text) const { std::ofstream(m_dir + "/snmpd.conf", std::ios::binary) << text; }
  // Starts snmpd on `address` (the namespace's address once that exists, or "0.0.0.0" for every address
  // it will have); true once it answers at `probe`. Empty: the namespace's address.
  bool start_agent(const std::string& address = {}, const std::string& probe = {}) {
    m_host = probe.empty() ? m_ip : probe;
    m_agent.start(m_ns, "env SNMP_PERSISTENT_DIR=" + m_dir + " snmpd -f -C -c " + m_dir + "/snmpd.conf -Lo -p " +
                            m_dir + "/snmpd.pid udp:" + (address.empty() ? m_ip : address) + ":161");
    // A generous bound: on a loaded machine snmpd may take long to load its modules.
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         std::chrono::steady_clock::now() < end && m_agent.running();) {
      if (run(exec("snmpget -v1 -c public -t 0.5 -r 0 " + m_host + " .1.3.6.1.2.1.1.5.0"))) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // Makes the running agent read its interface table anew for every request (its cache timeout for
  // ifTable 0, through its own cache table), so that each request sees the traffic before it. Needs
  // the write community "private".
  bool read_interfaces_anew() const {
    return run(exec("snmpset -v2c -c private " + m_host + " .1.3.6.1.4.1.8072.1.5.3.1.2.1.3.6.1.2.1.2.2 i 0"));
  }
  void stop_agent() { m_agent.stop(); }

  // The agent's answer for an OID, as snmpget prints it (numeric OIDs, no MIB), its error included.
  std::string snmpget(const std::string& community, const std::string& oid) const {
    return output_of(exec("snmpget -v1 -t 5 -On -c " + community + " " + m_host + " " + oid + " 2>&1"));
  }
  // snmpwalk's listing of a subtree, with its output `options` ("-Ox", say) after -On.
  std::string snmpwalk(const std::string& community, const std::string& oid, const std::string& options = {}) const {
    return output_of(exec("snmpwalk -v1 -t 5 -On " + options + (options.empty() ? "" : " ") + "-c " + community + " " +
                          m_host + " " + oid));
  }

 private:
  PeerNamespace m_ns;
  std::string m_dir, m_ip, m_host;
  NsProgram m_agent;  // ended before the namespace goes
};

}  // namespace net_test
