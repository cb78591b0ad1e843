// Test support of the request engine against net-snmp's agent: a network namespace the test makes
// (and removes) with snmpd bound to its address, configured and keeping its state in a directory of
// the namespace's own, and the interfaces whose counters and states the requests read.
#pragma once

#include <sys/stat.h>

#include <chrono>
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
using net_test::NsProgram;
using net_test::output_of;
using net_test::run;

// Why the peer tests cannot run here, or empty.
inline std::string skip_reason() { return net_test::peer_skip_reason({"ip", "snmpd", "snmpget", "snmpset", "ping"}); }

inline std::string device_name() { return net_test::tap_name("qtap"); }

class AgentNamespace : public net_test::SnmpdNamespace {
 public:
  // `extra_conf`: lines added to snmpd's configuration (a `pass` of the test's own, say). Without
  // `fixed_system` the agent's sysName and sysLocation are not configured, so SETs may change them.
  explicit AgentNamespace(const std::string& extra_conf = "", bool fixed_system = true)
      : SnmpdNamespace("qopeer", LINUX_IP,
                       std::string("rocommunity public default\nrwcommunity private default\n") +
                           (fixed_system ? "sysName peerhost\nsysLocation lab\n" : "") + extra_conf) {}

  // Starts snmpd on the namespace's address; true when it answers. Its interface table is read
  // anew for every request (no cached counters), so each poll sees the traffic before it.
  bool start_agent() { return SnmpdNamespace::start_agent() && read_interfaces_anew(); }
  using SnmpdNamespace::snmpget;
  // The value part of snmpget's line for an OID ("STRING: \"x\"", "INTEGER: 1"), numeric OIDs, no MIB.
  std::string snmpget(const std::string& oid) const {
    std::string line = snmpget("public", oid);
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
