// Times a get-next walk of snmpd's whole MIB with `bin/win SNMPQ walk` against `snmpwalk -v1 -On`,
// both over a bridge into the agent's network namespace and both timed from the start to the end of
// their process: cold (SNMPQ in a session of its own, started for the walk) and joined (to a session
// already running the communications host). The runs of each mode alternate with snmpwalk's; the
// medians and their ratio (time per object) are printed. Needs root; not run by ctest:
// `[SNMPQ_BENCH_WRAP=PROFILER] snmpq_walk_bench [RUNS] [ROOT-OID]`.
#include <iterator>

#include "bench_net.h"

using namespace snmpq_bench;

namespace {

struct Sample {
  std::vector<double> suite_s, net_s;
  size_t suite_objects = 0, net_objects = 0;
  std::vector<std::string> suite_oids, net_oids;  // of the last run
};

void report(const char* mode, const Sample& s) {
  const double a = median(s.suite_s), b = median(s.net_s);
  const double per_a = s.suite_objects ? a / s.suite_objects : 0, per_b = s.net_objects ? b / s.net_objects : 0;
  std::printf("%-7s SNMPQ    %6zu objects, median %.3f s of %zu runs, %6.0f/s\n", mode, s.suite_objects, a,
              s.suite_s.size(), per_a > 0 ? 1 / per_a : 0.0);
  std::printf("%-7s snmpwalk %6zu objects, median %.3f s of %zu runs, %6.0f/s\n", mode, s.net_objects, b,
              s.net_s.size(), per_b > 0 ? 1 / per_b : 0.0);
  std::printf("%-7s ratio SNMPQ / snmpwalk (time per object): %.2f   runs:", mode, per_b > 0 ? per_a / per_b : 0.0);
  for (size_t i = 0; i < s.suite_s.size() && i < s.net_s.size(); ++i) std::printf(" %.3f/%.3f", s.suite_s[i], s.net_s[i]);
  std::vector<std::string> a_oids = s.suite_oids, b_oids = s.net_oids, common;
  std::sort(a_oids.begin(), a_oids.end());
  std::sort(b_oids.begin(), b_oids.end());
  std::set_intersection(a_oids.begin(), a_oids.end(), b_oids.begin(), b_oids.end(), std::back_inserter(common));
  std::printf("\n%-7s OIDs in both listings of the last run: %zu\n", mode, common.size());
}

// One SNMPQ walk and one snmpwalk, in an order that alternates between runs.
void run_pair(int i, const std::string& suite, const std::string& net, Sample* s) {
  std::string out;
  auto one_suite = [&] {
    s->suite_s.push_back(timed(suite, &out));
    s->suite_oids = listing_oids(out);
    s->suite_objects = s->suite_oids.size();
  };
  auto one_net = [&] {
    s->net_s.push_back(timed(net, &out));
    s->net_oids = listing_oids(out);
    s->net_objects = s->net_oids.size();
  };
  if (i % 2) {
    one_net();
    one_suite();
  } else {
    one_suite();
    one_net();
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string root_oid = argc > 2 ? argv[2] : ".1";
  if (::geteuid() != 0) {
    std::fprintf(stderr, "snmpq_walk_bench needs root (network namespace, TAP device)\n");
    return 2;
  }
  AgentNet net("walk", 79);
  if (!net.up()) return 2;
  const std::string root = make_session_root(net, "02:00:4C:00:00:01");
  // SNMPQ_BENCH_WRAP, when set, goes before the suite's command (a profiler, say).
  const char* wrap = std::getenv("SNMPQ_BENCH_WRAP");
  const std::string suite = std::string(wrap ? wrap : "") + " " + SUITE_WIN_LAUNCHER + " --root " + root + " SNMPQ walk " + net.agent_ip() +
                            " public " + root_oid + " 2>/dev/null";
  const std::string reference =
      net.net_env() + "snmpwalk -v1 -On -c public " + net.agent_ip() + " " + root_oid + " 2>/dev/null";

  Sample cold, joined;
  for (int i = 0; i < runs; ++i) run_pair(i, suite, reference, &cold);
  {
    HostSession host(root);
    std::string out;
    timed(suite, &out);  // the host has its stack up and the agent's address resolved
    for (int i = 0; i < runs; ++i) run_pair(i, suite, reference, &joined);
  }
  report("cold", cold);
  report("joined", joined);
  return 0;
}
