// Times single gets of snmpd's sysName.0: a cold `bin/win SNMPQ get` (its own session, started for
// the request) and GETS `SNMPQ get`s joined to a session already running the communications host,
// against one and GETS `snmpget -v1` to the same agent over the same bridge. (The walks, cold and
// joined, are snmpq_walk_bench's.) Needs root; not run by ctest: `snmpq_get_bench [GETS]`.
#include "bench_net.h"

using namespace snmpq_bench;

namespace {

const char* const OID = ".1.3.6.1.2.1.1.5.0";

double seconds_of(const std::string& command, int times, int* failures) {
  const auto start = Clock::now();
  for (int i = 0; i < times; ++i)
    if (!run(command)) ++*failures;
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const int gets = argc > 1 ? std::atoi(argv[1]) : 200;
  if (::geteuid() != 0) {
    std::fprintf(stderr, "snmpq_get_bench needs root (network namespace, TAP device)\n");
    return 2;
  }
  AgentNet net("get", 78);
  if (!net.up()) return 2;
  const std::string snmpget = net.net_env() + "snmpget -v1 -c public " + net.agent_ip() + " " + OID;
  const std::string root = make_session_root(net, "02:00:4C:00:00:02");
  const std::string suite_get =
      std::string(SUITE_WIN_LAUNCHER) + " --root " + root + " SNMPQ get " + net.agent_ip() + " public " + OID;

  int failures = 0;
  const double cold_suite = seconds_of(suite_get, 1, &failures);
  const double cold_net = seconds_of(snmpget, 1, &failures);
  double joined_suite = 0, joined_net = 0;
  {
    HostSession host(root);
    run(suite_get);  // the host has the stack up and the agent's address resolved
    joined_suite = seconds_of(suite_get, gets, &failures);
    joined_net = seconds_of(snmpget, gets, &failures);
  }
  std::printf("cold get:   SNMPQ %.1f ms, snmpget %.1f ms\n", cold_suite * 1000, cold_net * 1000);
  std::printf("%d joined gets: SNMPQ %.3f s, snmpget %.3f s, ratio %.2f\n", gets, joined_suite, joined_net,
              joined_net > 0 ? joined_suite / joined_net : 0.0);
  std::printf("failed requests: %d\n", failures);
  return failures ? 1 : 0;
}
