// Test support of the request engine against net-snmp's agent: a network namespace the test makes
// (and removes) with snmpd bound to its address, configured and keeping its state in a directory of
// the test's own, and the interfaces whose counters and states the requests read.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "net_session.h"
#include "peer_namespace.h"
#include "peer_watch.h"

namespace peer_agent {

inline const char* const LINUX_IP = "10.79.0.1";
inline const char* const SUITE_IP = "10.79.0.2";
inline const BYTE LINUX_IP4[4] = {10, 79, 0, 1};

using net_test::have;
using net_test::output_of;
using net_test::run;

// Why the peer tests cannot run here, or empty.
inline std::string skip_reason() {
  if (::geteuid() != 0) return "needs root: the test makes network namespaces and TAP devices";
  for (const char* p : {"ip", "snmpd", "snmpget", "snmpset", "ping"})
    if (!have(p)) return std::string("needs ") + p + " (scripts/setup.sh installs it)";
  return {};
}

inline std::string device_name() { return net_test::tap_name("qtap"); }

class AgentNamespace {
 public:
  // `extra_conf`: lines added to snmpd's configuration (a `pass` of the test's own, say). Without
  // `fixed_system` the agent's sysName and sysLocation are not configured, so SETs may change them.
  explicit AgentNamespace(const std::string& extra_conf = "", bool fixed_system = true)
      : m_ns("qopeer") {
    net_test::write_host_file(m_dir.path() + "/snmpd.conf",
                              std::string("rocommunity public default\nrwcommunity private default\n") +
                                  (fixed_system ? "sysName peerhost\nsysLocation lab\n" : "") + extra_conf);
  }
  ~AgentNamespace() { stop_agent(); }
  AgentNamespace(const AgentNamespace&) = delete;
  AgentNamespace& operator=(const AgentNamespace&) = delete;

  bool made() const { return m_ns.made(); }
  // A program run in the namespace; net-snmp's tools keep their state in the test's directory.
  std::string exec(const std::string& command) const {
    return m_ns.exec("env SNMP_PERSISTENT_DIR=" + m_dir.path() + " MIBS= " + command);
  }
  // Moves a TAP device of the root namespace in and gives the Linux side its address.
  bool adopt(const std::string& device) const {
    return m_ns.adopt(device, std::string(LINUX_IP) + "/24");
  }
  // A veth pair inside the namespace: `up` administratively up, its peer left down.
  bool add_veth(const std::string& up, const std::string& peer) const {
    return run(exec("ip link add " + up + " type veth peer name " + peer)) && run(exec("ip link set " + up + " up"));
  }
  // The interface's index, as the agent's ifTable numbers it; 0 when unknown.
  long ifindex(const std::string& device) const {
    return std::strtol(output_of(exec("cat /sys/class/net/" + device + "/ifindex")).c_str(), nullptr, 10);
  }

  // Starts snmpd on the namespace's address; true when it answers. Its interface table is read
  // anew for every request (no cached counters), so each poll sees the traffic before it.
  bool start_agent() {
    m_agent = ::fork();
    if (m_agent == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 1);
      ::dup2(null, 2);
      const std::string conf = m_dir.path() + "/snmpd.conf", pid = m_dir.path() + "/snmpd.pid",
                        persistent = "SNMP_PERSISTENT_DIR=" + m_dir.path(), listen = std::string("udp:") + LINUX_IP + ":161";
      ::execlp("ip", "ip", "netns", "exec", m_ns.name().c_str(), "env", persistent.c_str(), "snmpd", "-f", "-C", "-c",
               conf.c_str(), "-Lo", "-p", pid.c_str(), listen.c_str(), nullptr);
      ::_exit(127);
    }
    for (const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
         std::chrono::steady_clock::now() < end;) {
      if (run(exec(std::string("snmpget -v1 -c public -t 0.5 -r 0 ") + LINUX_IP + " .1.3.6.1.2.1.1.5.0")))
        return run(exec(std::string("snmpset -v2c -c private ") + LINUX_IP +
                        " .1.3.6.1.4.1.8072.1.5.3.1.2.1.3.6.1.2.1.2.2 i 0"));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void stop_agent() {
    if (m_agent <= 0) return;
    ::kill(m_agent, SIGTERM);
    int status = 0;
    ::waitpid(m_agent, &status, 0);
    m_agent = 0;
  }
  // The value part of snmpget's line for an OID ("STRING: \"x\"", "INTEGER: 1"), numeric OIDs, no MIB.
  std::string snmpget(const std::string& oid) const {
    std::string line = output_of(exec(std::string("snmpget -v1 -t 5 -On -c public ") + LINUX_IP + " " + oid + " 2>&1"));
    const size_t at = line.find(" = ");
    if (at == std::string::npos) return line;
    line = line.substr(at + 3);
    while (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
  }
  // snmpget's value without its type and quotes ("STRING: \"x\"" gives x, "INTEGER: 5" gives 5).
  std::string snmpget_value(const std::string& oid) const {
    std::string v = snmpget(oid);
    const size_t colon = v.find(": ");
    if (colon != std::string::npos) v = v.substr(colon + 2);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
  }

 private:
  net_test::PeerNamespace m_ns;
  net_test::TempDir m_dir;
  pid_t m_agent = 0;
};

// A program run in a namespace, in a process group of its own (its output dropped), ended with
// the object or by stop().
class NsProgram {
 public:
  NsProgram() = default;
  NsProgram(const AgentNamespace& ns, const std::string& command) { start(ns, command); }
  ~NsProgram() { stop(); }
  NsProgram(const NsProgram&) = delete;
  NsProgram& operator=(const NsProgram&) = delete;

  void start(const AgentNamespace& ns, const std::string& command) {
    const std::string line = "exec " + ns.exec(command) + " >/dev/null 2>&1";
    m_pid = ::fork();
    if (m_pid == 0) {
      ::setpgid(0, 0);
      ::execl("/bin/sh", "sh", "-c", line.c_str(), nullptr);
      ::_exit(127);
    }
    ::setpgid(m_pid, m_pid);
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

// A namespace whose agent is a program of the test's (snmpsim, or snmpd with a configuration of the
// test's), run in a process group of its own. Its scratch directory has data/ (snmpsim's recordings,
// named after their communities) and cache/, readable and writable by the unprivileged user snmpsim
// drops to.
class ProgramAgent {
 public:
  ProgramAgent() {
    ::chmod(m_dir.path().c_str(), 0755);
    std::filesystem::create_directories(m_dir.path() + "/data");
    std::filesystem::create_directories(m_dir.path() + "/cache");
    ::chmod((m_dir.path() + "/cache").c_str(), 0777);
  }
  ~ProgramAgent() { stop(); }
  ProgramAgent(const ProgramAgent&) = delete;
  ProgramAgent& operator=(const ProgramAgent&) = delete;

  bool made() const { return m_ns.made(); }
  bool adopt(const std::string& device) const { return m_ns.adopt(device); }
  std::string exec(const std::string& command) const { return m_ns.exec(command); }
  const std::string& dir() const { return m_dir.path(); }

  // snmpsim serving the recordings in dir()/data; true once it answers `community` for `probe`.
  bool start_snmpsim(const std::string& community, const std::string& probe = ".1.3.6.1.2.1.1.5.0") {
    return start("snmpsimd --data-dir=" + dir() + "/data --cache-dir=" + dir() + "/cache --agent-udpv4-endpoint=" +
                     LINUX_IP + ":161 --process-user=nobody --process-group=nogroup --logging-method=null",
                 community, probe);
  }
  // snmpsim serving `recording` (snmprec text) under `community`; true once it answers for `probe`.
  bool serve_recording(const std::string& community, const std::string& recording, const std::string& probe) {
    const std::string file = dir() + "/data/" + community + ".snmprec";
    net_test::write_host_file(file, recording);
    ::chmod(file.c_str(), 0644);
    return start_snmpsim(community, probe);
  }
  // Runs `command` in the namespace; true once the agent answers `community` for `probe` (snmpsim
  // indexes its data first: it is allowed a while).
  bool start(const std::string& command, const std::string& community, const std::string& probe = ".1.3.6.1.2.1.1.5.0") {
    m_agent.start(m_ns, command);
    for (int i = 0; i < 400; ++i) {
      if (run(m_ns.exec("snmpget -v1 -c " + community + " -t 0.2 -r 0 " + LINUX_IP + " " + probe)))
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  void stop() { m_agent.stop(); }

  // The value snmpget reads for `oid` (dotted, no leading dot), without the quotes of a string.
  std::string value(const std::string& community, const std::string& oid) const {
    std::string v = output_of(exec("snmpget -v1 -On -Oqv -c " + community + " " + LINUX_IP + " ." + oid));
    while (!v.empty() && (v.back() == '\n' || v.back() == ' ')) v.pop_back();
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    return v;
  }
  // snmpset of `oid` with net-snmp's "type value" text; true when the agent took it.
  bool set(const std::string& community, const std::string& oid, const std::string& type_value) const {
    return run(exec("snmpset -v1 -c " + community + " " + LINUX_IP + " ." + oid + " " + type_value));
  }

 private:
  AgentNamespace m_ns;
  net_test::TempDir m_dir;
  NsProgram m_agent;
};

// Why the snmpsim peer tests cannot run here, or empty.
inline std::string snmpsim_skip_reason() {
  if (std::string why = skip_reason(); !why.empty()) return why;
  if (!have("snmpsimd")) return "needs snmpsimd (scripts/setup.sh installs snmpsim)";
  return {};
}

}  // namespace peer_agent
