// What the SNMPQ benchmarks share: snmpd in a network namespace behind a veth pair, bridged with the
// suite's TAP device and an address of the host, so SNMPQ and net-snmp's tools reach the same agent
// over the same kind of path; a session root whose adapter is the TAP device; timing of whole
// processes. Needs root.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace snmpq_bench {

using Clock = std::chrono::steady_clock;

inline bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

inline std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Runs a command to its end; returns the seconds from start to end and fills *output.
inline double timed(const std::string& command, std::string* output) {
  const auto start = Clock::now();
  output->clear();
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) output->append(buf, n);
    ::pclose(p);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The numeric OIDs of a listing, one per line that starts with '.'.
inline std::vector<std::string> listing_oids(const std::string& listing) {
  std::vector<std::string> out;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] == '.') out.push_back(line.substr(0, line.find(' ')));
  return out;
}

inline double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The agent's namespace and the bridge; `tag` keeps the names of two benchmarks apart, `net` is the
// third octet of 10.79.N.0/24 (agent .1, suite .2, host .3).
class AgentNet {
 public:
  AgentNet(const std::string& tag, int net)
      : ns_("snmpq" + tag), tap_("sq" + tag + "0"), bridge_("sq" + tag + "br"), veth_("sq" + tag + "v"),
        prefix_("10.79." + std::to_string(net) + ".") {}
  ~AgentNet() { down(); }

  std::string agent_ip() const { return prefix_ + "1"; }
  std::string suite_ip() const { return prefix_ + "2"; }
  const std::string& tap() const { return tap_; }
  const std::string& dir() const { return dir_; }
  // net-snmp's tools without MIB files and with their state in the benchmark's directory.
  std::string net_env() const { return "env SNMP_PERSISTENT_DIR=" + dir_ + " MIBS= "; }

  // Builds the network and starts snmpd with its whole MIB; false (after saying why) on failure.
  bool up() {
    char pattern[] = "/tmp/snmpq-bench-XXXXXX";
    dir_ = ::mkdtemp(pattern);
    remove_links();
    const std::string in_ns = "ip netns exec " + ns_ + " ";
    const std::string steps[] = {
        "ip netns add " + ns_,
        in_ns + "ip link set lo up",
        "ip tuntap add dev " + tap_ + " mode tap",
        "ip link add " + veth_ + "0 type veth peer name " + veth_ + "1",
        "ip link set " + veth_ + "1 netns " + ns_,
        in_ns + "ip addr add " + agent_ip() + "/24 dev " + veth_ + "1",
        in_ns + "ip link set " + veth_ + "1 up",
        "ip link add " + bridge_ + " type bridge",
        "ip link set " + tap_ + " master " + bridge_,
        "ip link set " + veth_ + "0 master " + bridge_,
        "ip addr add " + prefix_ + "3/24 dev " + bridge_,
        "ip link set " + tap_ + " up",
        "ip link set " + veth_ + "0 up",
        "ip link set " + bridge_ + " up",
    };
    for (const std::string& step : steps)
      if (!run(step)) {
        std::fprintf(stderr, "setup failed: %s\n", step.c_str());
        return false;
      }
    put(dir_ + "/snmpd.conf", "rocommunity public default\n");
    agent_ = ::fork();
    if (agent_ == 0) {
      std::freopen("/dev/null", "w", stdout);
      std::freopen("/dev/null", "w", stderr);
      const std::string conf = dir_ + "/snmpd.conf", persistent = "SNMP_PERSISTENT_DIR=" + dir_;
      ::execlp("ip", "ip", "netns", "exec", ns_.c_str(), "env", persistent.c_str(), "snmpd", "-f", "-C", "-c",
               conf.c_str(), "-Lo", "udp:0.0.0.0:161", nullptr);
      ::_exit(127);
    }
    const std::string probe = net_env() + "snmpget -v1 -c public -t 0.2 -r 0 " + agent_ip() + " .1.3.6.1.2.1.1.5.0";
    for (int i = 0; i < 200; ++i) {
      if (run(probe)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::fprintf(stderr, "snmpd did not answer\n");
    return false;
  }

  void down() {
    if (agent_ > 0) {
      ::kill(agent_, SIGTERM);
      ::waitpid(agent_, nullptr, 0);
      agent_ = 0;
    }
    remove_links();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
    dir_.clear();
  }

 private:
  void remove_links() {
    run("ip netns del " + ns_);
    run("ip link del " + bridge_);
    run("ip link del " + tap_);
    run("ip link del " + veth_ + "0");
  }

  std::string ns_, tap_, bridge_, veth_, prefix_, dir_;
  pid_t agent_ = 0;
};

// A session root under the benchmark's directory whose adapter is the net's TAP device.
inline std::string make_session_root(const AgentNet& net, const char* mac) {
  const std::string root = net.dir() + "/root";
  run(std::string(SUITE_WIN_LAUNCHER) + " --root " + root + " --init");
  std::string ini = slurp(root + "/c/ov/ovwin.ini");
  for (size_t at = ini.find("ip_address="); at != std::string::npos; at = ini.find("ip_address=", at + 1))
    ini.replace(at, ini.find('\r', at) - at, "ip_address=" + net.suite_ip());
  put(root + "/c/ov/ovwin.ini", ini);
  put(root + "/machine.ini", std::string("[nic]\nkind=3c503\nmac=") + mac +
                                 "\nbase=0x300\nirq=3\nint=0x60\nwire=tap:" + net.tap() + "\n");
  return root;
}

// A session running the communications host, as a user runs the suite; ended by the destructor.
class HostSession {
 public:
  explicit HostSession(const std::string& root) {
    std::filesystem::remove(root + "/.session.sock");
    pid_ = ::fork();
    if (pid_ == 0) {
      std::freopen("/dev/null", "w", stdout);
      std::freopen("/dev/null", "w", stderr);
      ::execl(SUITE_WIN_LAUNCHER, SUITE_WIN_LAUNCHER, "--root", root.c_str(), "APPHOST", nullptr);
      ::_exit(127);
    }
    for (int i = 0; i < 3000 && !std::filesystem::exists(root + "/.session.sock"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~HostSession() {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  HostSession(const HostSession&) = delete;
  HostSession& operator=(const HostSession&) = delete;

 private:
  pid_t pid_ = 0;
};

}  // namespace snmpq_bench
