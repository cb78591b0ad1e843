// Times single gets of snmpd's sysName.0: a cold `bin/win SNMPQ get` (its own session, started for
// the request) and 200 `SNMPQ get`s joined to a session already running the communications host,
// against one and 200 `snmpget -v1` to the same agent; then a joined walk of the host resources
// subtree against `snmpwalk -v1 -On`, both timed from start to end. The suite's TAP device and a veth pair into the
// agent's network namespace are bridged before anything runs, so both tools start from the same
// network. Needs root; not run by ctest: `snmpq_get_bench [GETS]`.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const char* const AGENT_IP = "10.79.2.1";
const char* const SUITE_IP = "10.79.2.2";
const char* const HOST_IP = "10.79.2.3";
const char* const NS = "snmpqgetbench";
const char* const TAP = "sqget0";
const char* const BRIDGE = "sqgetbr0";
const char* const OID = ".1.3.6.1.2.1.1.5.0";

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Runs a command, counting the lines of its output that start with '.' (one object each).
double seconds_counting(const std::string& command, size_t* objects) {
  const auto start = Clock::now();
  *objects = 0;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char line[4096];
    while (std::fgets(line, sizeof line, p))
      if (line[0] == '.') ++*objects;
    ::pclose(p);
  }
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double seconds_of(const std::string& command, int times, int* failures) {
  const auto start = Clock::now();
  for (int i = 0; i < times; ++i)
    if (!run(command)) ++*failures;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void tear_down() {
  run(std::string("ip netns del ") + NS);
  run(std::string("ip link del ") + BRIDGE);
  run(std::string("ip link del ") + TAP);
  run("ip link del sqgetv0");
}

}  // namespace

int main(int argc, char** argv) {
  const int gets = argc > 1 ? std::atoi(argv[1]) : 200;
  if (::geteuid() != 0) {
    std::fprintf(stderr, "snmpq_get_bench needs root (network namespace, TAP device)\n");
    return 2;
  }
  char pattern[] = "/tmp/snmpq-get-bench-XXXXXX";
  const std::string dir = ::mkdtemp(pattern);
  const std::string in_ns = std::string("ip netns exec ") + NS + " ";
  tear_down();
  const std::string setup[] = {
      std::string("ip netns add ") + NS,
      in_ns + "ip link set lo up",
      std::string("ip tuntap add dev ") + TAP + " mode tap",
      std::string("ip link add sqgetv0 type veth peer name sqgetv1"),
      std::string("ip link set sqgetv1 netns ") + NS,
      in_ns + "ip addr add " + AGENT_IP + "/24 dev sqgetv1",
      in_ns + "ip link set sqgetv1 up",
      std::string("ip link add ") + BRIDGE + " type bridge",
      std::string("ip link set ") + TAP + " master " + BRIDGE,
      std::string("ip link set sqgetv0 master ") + BRIDGE,
      std::string("ip addr add ") + HOST_IP + "/24 dev " + BRIDGE,
      std::string("ip link set ") + TAP + " up",
      std::string("ip link set sqgetv0 up"),
      std::string("ip link set ") + BRIDGE + " up",
  };
  for (const std::string& step : setup)
    if (!run(step)) {
      std::fprintf(stderr, "setup failed: %s\n", step.c_str());
      tear_down();
      return 2;
    }

  put(dir + "/snmpd.conf", "rocommunity public default\n");
  const pid_t agent = ::fork();
  if (agent == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    const std::string conf = dir + "/snmpd.conf", persistent = "SNMP_PERSISTENT_DIR=" + dir;
    ::execlp("ip", "ip", "netns", "exec", NS, "env", persistent.c_str(), "snmpd", "-f", "-C", "-c", conf.c_str(), "-Lo",
             "udp:0.0.0.0:161", nullptr);
    ::_exit(127);
  }
  const std::string snmpget = "env SNMP_PERSISTENT_DIR=" + dir + " MIBS= snmpget -v1 -c public " + AGENT_IP + " " + OID;
  for (int i = 0; i < 100 && !run(snmpget); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));

  // A session root whose adapter is the TAP device.
  const std::string root = dir + "/root";
  const std::string win = std::string(SUITE_WIN_LAUNCHER) + " --root " + root;
  run(win + " --init");
  std::string ini = slurp(root + "/c/ov/ovwin.ini");
  for (size_t at = ini.find("ip_address="); at != std::string::npos; at = ini.find("ip_address=", at + 1))
    ini.replace(at, ini.find('\r', at) - at, std::string("ip_address=") + SUITE_IP);
  put(root + "/c/ov/ovwin.ini", ini);
  put(root + "/machine.ini", std::string("[nic]\nkind=3c503\nmac=02:00:4C:00:00:02\nbase=0x300\nirq=3\nint=0x60\n"
                                         "wire=tap:") + TAP + "\n");
  const std::string suite_get = win + " SNMPQ get " + AGENT_IP + " public " + OID;

  int failures = 0;
  const double cold_suite = seconds_of(suite_get, 1, &failures);
  const double cold_net = seconds_of(snmpget, 1, &failures);

  // Joined: a session running the communications host, as a user runs the suite.
  const pid_t host = ::fork();
  if (host == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen("/dev/null", "w", stderr);
    ::execl(SUITE_WIN_LAUNCHER, SUITE_WIN_LAUNCHER, "--root", root.c_str(), "APPHOST", nullptr);
    ::_exit(127);
  }
  for (int i = 0; i < 600 && !std::filesystem::exists(root + "/.session.sock"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  run(suite_get);  // the host has the stack up and the agent's address resolved
  const double joined_suite = seconds_of(suite_get, gets, &failures);
  const double joined_net = seconds_of(snmpget, gets, &failures);
  const char* subtree = ".1.3.6.1.2.1.25";
  size_t suite_objects = 0, net_objects = 0;
  const double walk_suite =
      seconds_counting(win + " SNMPQ walk " + AGENT_IP + " public " + subtree + " 2>/dev/null", &suite_objects);
  const double walk_net = seconds_counting(
      "env SNMP_PERSISTENT_DIR=" + dir + " MIBS= snmpwalk -v1 -On -c public " + AGENT_IP + " " + subtree, &net_objects);
  ::kill(host, SIGTERM);
  ::waitpid(host, nullptr, 0);
  ::kill(agent, SIGTERM);
  ::waitpid(agent, nullptr, 0);
  tear_down();
  std::filesystem::remove_all(dir);

  std::printf("cold get:   SNMPQ %.1f ms, snmpget %.1f ms\n", cold_suite * 1000, cold_net * 1000);
  std::printf("%d joined gets: SNMPQ %.3f s, snmpget %.3f s, ratio %.2f\n", gets, joined_suite, joined_net,
              joined_net > 0 ? joined_suite / joined_net : 0.0);
  std::printf("joined walk of %s: SNMPQ %zu objects in %.3f s (%.0f/s), snmpwalk %zu in %.3f s (%.0f/s), ratio %.2f\n",
              subtree, suite_objects, walk_suite, walk_suite > 0 ? suite_objects / walk_suite : 0.0, net_objects, walk_net,
              walk_net > 0 ? net_objects / walk_net : 0.0,
              suite_objects && net_objects ? (walk_suite / suite_objects) / (walk_net / net_objects) : 0.0);
  std::printf("failed requests: %d\n", failures);
  return failures ? 1 : 0;
}
