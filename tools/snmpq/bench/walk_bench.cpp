// Times a get-next walk of snmpd's whole MIB: `bin/win SNMPQ walk` over a TAP device into a network
// namespace, against `snmpwalk -v1` in that namespace, and prints both times, their ratio and how far
// the two listings agree. Needs root; not run by ctest: `snmpq_walk_bench [ROOT-OID]`.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char* const LINUX_IP = "10.79.0.1";
const char* const SUITE_IP = "10.79.0.2";
const char* const NS = "snmpqbench";
const char* const DEVICE = "sqbench0";

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::vector<std::string> oids(const std::string& listing) {
  std::vector<std::string> out;
  std::istringstream in(listing);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] == '.') out.push_back(line.substr(0, line.find(' ')));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string root_oid = argc > 1 ? argv[1] : ".1";
  if (::geteuid() != 0) {
    std::fprintf(stderr, "snmpq_walk_bench needs root (network namespace, TAP device)\n");
    return 2;
  }
  char pattern[] = "/tmp/snmpq-bench-XXXXXX";
  const std::string dir = ::mkdtemp(pattern);
  const std::string env = "env SNMP_PERSISTENT_DIR=" + dir + " MIBS= ";
  const std::string in_ns = std::string("ip netns exec ") + NS + " ";
  run(std::string("ip netns del ") + NS);
  if (!run(std::string("ip netns add ") + NS) || !run(in_ns + "ip link set lo up")) return 2;

  // The agent's whole MIB, also the routes keyed by IPv6 addresses (names over 48 sub-identifiers).
  write_file(dir + "/snmpd.conf", "rocommunity public default\n");
  const pid_t agent = ::fork();
  if (agent == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    const std::string conf = dir + "/snmpd.conf", persistent = "SNMP_PERSISTENT_DIR=" + dir;
    ::execlp("ip", "ip", "netns", "exec", NS, "env", persistent.c_str(), "snmpd", "-f", "-C", "-c", conf.c_str(), "-Lo",
             "udp:0.0.0.0:161", nullptr);
    ::_exit(127);
  }
  for (int i = 0; i < 100 && !run(in_ns + env + "snmpget -v1 -c public -t 0.2 -r 0 127.0.0.1 .1.3.6.1.2.1.1.5.0"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

  // A session root whose adapter is the TAP device.
  const std::string root = dir + "/root";
  std::filesystem::create_directories(root);
  run(std::string(SUITE_WIN_LAUNCHER) + " --root " + root + " --init");
  std::string ini = read_file(root + "/c/ov/ovwin.ini");
  for (auto [key, value] : {std::pair{"ip_address=", SUITE_IP}, std::pair{"BackgroundInterval=", "2"}})
    for (size_t at = ini.find(key); at != std::string::npos; at = ini.find(key, at + 1))
      ini.replace(at, ini.find('\r', at) - at, std::string(key) + value);
  write_file(root + "/c/ov/ovwin.ini", ini);
  write_file(root + "/machine.ini", std::string("[nic]\nkind=3c503\nmac=02:00:4C:00:00:01\nbase=0x300\nirq=3\nint=0x60\n"
                                                "wire=tap:") + DEVICE + "\n");

  int pipe_fd[2];
  if (::pipe(pipe_fd) != 0) return 2;
  const pid_t walker = ::fork();
  if (walker == 0) {
    ::dup2(pipe_fd[1], 1);
    ::close(pipe_fd[0]);
    ::execl(SUITE_WIN_LAUNCHER, SUITE_WIN_LAUNCHER, "--root", root.c_str(), "SNMPQ", "walk", LINUX_IP, "public",
            root_oid.c_str(), nullptr);
    ::_exit(127);
  }
  ::close(pipe_fd[1]);
  ::fcntl(pipe_fd[0], F_SETFL, O_NONBLOCK);
  std::string suite;
  bool adopted = false;
  Clock::time_point first{}, last{};
  for (;;) {
    char buf[65536];
    const ssize_t n = ::read(pipe_fd[0], buf, sizeof buf);
    if (n > 0) {
      if (suite.empty()) first = Clock::now();
      suite.append(buf, static_cast<size_t>(n));
      last = Clock::now();
      continue;
    }
    if (n == 0) break;
    if (!adopted && run(std::string("ip link show ") + DEVICE))
      adopted = run(std::string("ip link set ") + DEVICE + " netns " + NS) &&
                run(in_ns + "ip addr add " + LINUX_IP + "/24 dev " + DEVICE) && run(in_ns + "ip link set " + DEVICE + " up");
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  int status = 0;
  ::waitpid(walker, &status, 0);

  // snmpwalk walks the same agent over the namespace's loopback; the device went with the session, so
  // a dummy device with its address stands in for it in the agent's tables.
  run(in_ns + "ip link add " + DEVICE + " type dummy");
  run(in_ns + "ip addr add " + LINUX_IP + "/24 dev " + DEVICE);
  run(in_ns + "ip link set " + DEVICE + " up");
  const auto net_start = Clock::now();
  std::string reference;
  if (FILE* p = ::popen((in_ns + env + "snmpwalk -v1 -On -c public 127.0.0.1 " + root_oid).c_str(), "r")) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) reference.append(buf, n);
    ::pclose(p);
  }
  const double net_s = std::chrono::duration<double>(Clock::now() - net_start).count();
  const double suite_s = std::chrono::duration<double>(last - first).count();

  ::kill(agent, SIGTERM);
  ::waitpid(agent, nullptr, 0);
  run(std::string("ip netns del ") + NS);
  std::filesystem::remove_all(dir);

  auto a = oids(suite), b = oids(reference);
  const size_t suite_count = a.size(), net_count = b.size();
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  std::vector<std::string> common;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
  const size_t same = common.size();
  std::printf("SNMPQ walk exit %d: %zu objects in %.3f s (from its first line to its last), %.0f per second\n",
              WIFEXITED(status) ? WEXITSTATUS(status) : -1, suite_count, suite_s,
              suite_s > 0 ? suite_count / suite_s : 0.0);
  std::printf("snmpwalk -v1:   %zu objects in %.3f s, %.0f per second\n", net_count, net_s,
              net_s > 0 ? net_count / net_s : 0.0);
  std::printf("ratio SNMPQ / snmpwalk (time per object): %.1f\n",
              (suite_count == 0 || net_count == 0 || net_s <= 0) ? 0.0
                                                                 : (suite_s / suite_count) / (net_s / net_count));
  std::printf("OIDs in both listings: %zu (the agent's tables follow the devices and neighbours of each run)\n", same);
  return 0;
}
