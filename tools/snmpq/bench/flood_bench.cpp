// Times `bin/win SNMPQ walk` of snmpd, joined to a session running the communications host, quiet and
// during a flood of IP datagrams of a protocol nothing is bound to (253), sent from the agent's network
// namespace to the suite at a fixed rate for a fixed time by a raw socket of this program. Prints the
// medians of both, their ratio (the goal: at most 2), the datagrams sent and what the stack counted
// of them in QRX.INI [ICMP_Unreachable] Protocol once the session has ended. Traffic stays in the
// namespace and its bridge. Needs root; not run by ctest:
// `snmpq_flood_bench [SECONDS [RATE [ROOT-OID]]]` (default 60 s, 5000 a second, .1.3.6.1.2.1.2).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <ctime>

#include "bench_net.h"

using namespace snmpq_bench;

namespace {

constexpr int UNBOUND_PROTOCOL = 253;

// The flood itself, run inside the namespace: RATE datagrams a second for SECONDS, in bursts every
// millisecond on absolute deadlines; prints the count sent.
int flood(const char* to, int rate, int seconds) {
  const int s = ::socket(AF_INET, SOCK_RAW, UNBOUND_PROTOCOL);
  if (s < 0) return 1;
  sockaddr_in dst{};
  dst.sin_family = AF_INET;
  if (::inet_pton(AF_INET, to, &dst.sin_addr) != 1) return 1;
  const char payload[32] = "flood";
  const long total = static_cast<long>(rate) * seconds;
  long sent = 0;
  timespec next{};
  ::clock_gettime(CLOCK_MONOTONIC, &next);
  for (long tick = 0; sent < total; ++tick) {
    const long due = std::min(total, (tick + 1) * rate / 1000);
    for (; sent < due; ++sent)
      ::sendto(s, payload, sizeof payload, 0, reinterpret_cast<sockaddr*>(&dst), sizeof dst);
    next.tv_nsec += 1000000;
    if (next.tv_nsec >= 1000000000) {
      next.tv_nsec -= 1000000000;
      ++next.tv_sec;
    }
    ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
  }
  std::printf("%ld\n", sent);
  return 0;
}

long counted_unbound(const std::string& root) {
  const std::string ini = slurp(root + "/c/windows/qrx.ini");
  const size_t section = ini.find("[ICMP_Unreachable]");
  const size_t at = section == std::string::npos ? section : ini.find("Protocol=", section);
  return at == std::string::npos ? 0 : std::atol(ini.c_str() + at + 9);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "--flood") return flood(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
  const int rate = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5000;
  const std::string root_oid = argc > 3 ? argv[3] : ".1.3.6.1.2.1.2";
  if (::geteuid() != 0) {
    std::fprintf(stderr, "snmpq_flood_bench needs root (network namespace, TAP device)\n");
    return 2;
  }
  const std::string tag = "fld";
  AgentNet net(tag, 78);
  if (!net.up()) return 2;
  const std::string root = make_session_root(net, "02:00:4C:00:00:01");
  const std::string walk = std::string(SUITE_WIN_LAUNCHER) + " --root " + root + " SNMPQ walk " + net.agent_ip() +
                           " public " + root_oid + " 2>/dev/null";
  std::vector<double> quiet, flooded;
  size_t objects_quiet = 0, objects_flooded = 0;
  long sent = 0;
  {
    HostSession host(root);
    std::string out;
    timed(walk, &out);  // the host has its stack up and the agent's address resolved
    for (int i = 0; i < 5; ++i) {
      quiet.push_back(timed(walk, &out));
      objects_quiet = listing_oids(out).size();
    }
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    const std::string flood_command = "ip netns exec snmpq" + tag + " " + self + " --flood " + net.suite_ip() + " " +
                                      std::to_string(rate) + " " + std::to_string(seconds);
    FILE* flooder = ::popen(flood_command.c_str(), "r");
    if (!flooder) return 2;
    const auto end = Clock::now() + std::chrono::seconds(seconds) - std::chrono::milliseconds(500);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    while (Clock::now() < end || flooded.empty()) {
      flooded.push_back(timed(walk, &out));
      objects_flooded = listing_oids(out).size();
    }
    char line[64] = {};
    if (std::fgets(line, sizeof line, flooder)) sent = std::atol(line);
    ::pclose(flooder);
  }  // the session ends cleanly: its counters reach QRX.INI
  const double q = median(quiet), f = median(flooded);
  std::printf("quiet   walk of %s: %zu objects, median %.3f s of %zu walks\n", root_oid.c_str(), objects_quiet, q,
              quiet.size());
  std::printf("flooded walk of %s: %zu objects, median %.3f s of %zu walks (%d datagrams/s of protocol %d, %d s)\n",
              root_oid.c_str(), objects_flooded, f, flooded.size(), rate, UNBOUND_PROTOCOL, seconds);
  std::sort(flooded.begin(), flooded.end());
  std::printf("ratio flooded / quiet: %.2f (goal: at most 2); flooded walks: fastest %.3f s, 90%% within %.3f s, "
              "slowest %.3f s\n",
              q > 0 ? f / q : 0.0, flooded.front(), flooded[flooded.size() * 9 / 10], flooded.back());
  std::printf("datagrams sent %ld, counted by the stack in QRX.INI %ld\n", sent, counted_unbound(root));
  return 0;
}
