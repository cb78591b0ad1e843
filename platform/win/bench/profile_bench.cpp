// Reading profile keys in a session: a key of the platform INI (a file that has been still a while:
// one stat, then the kept parse), a key of a file rewritten by hand just before each read (read and
// parsed again), and the stack's counter pattern (read a number, write it back one higher).
#include <fcntl.h>
#include <sys/stat.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <windows.h>
#include <win16/session.h>

namespace {

struct Session {
  Session() {
    char pattern[] = "/tmp/win16-profile-bench-XXXXXX";
    root = ::mkdtemp(pattern);
    win::SessionOptions o;
    o.root = root;
    o.debug_output = "none";
    win::session_start(o);
    // As a platform INI last edited long ago.
    const std::string ini = root + "/c/ov/ovwin.ini";
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, ini.c_str(), old, 0);
  }
  ~Session() {
    win::session_end();
    std::system(("rm -rf " + root).c_str());
  }
  std::string root;
};

void SettledKey(benchmark::State& state) {
  Session s;
  char buf[64];
  for (auto _ : state) {
    GetPrivateProfileString("OpenView", "ip_address", "", buf, sizeof buf, "C:\\OV\\OVWIN.INI");
    benchmark::DoNotOptimize(buf);
  }
}
BENCHMARK(SettledKey);

void KeyOfAFileJustEdited(benchmark::State& state) {
  Session s;
  const std::string ini = s.root + "/c/ov/ovwin.ini";
  std::string text;
  {
    std::ifstream in(ini, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  char buf[64];
  for (auto _ : state) {
    state.PauseTiming();
    std::ofstream(ini, std::ios::binary | std::ios::trunc) << text;
    state.ResumeTiming();
    GetPrivateProfileString("OpenView", "ip_address", "", buf, sizeof buf, "C:\\OV\\OVWIN.INI");
    benchmark::DoNotOptimize(buf);
  }
}
BENCHMARK(KeyOfAFileJustEdited);

void CounterReadAndWrittenBack(benchmark::State& state) {
  Session s;
  for (auto _ : state) {
    const UINT n = GetPrivateProfileInt("IP", "Bench", 0, "QRX.INI");
    WritePrivateProfileString("IP", "Bench", std::to_string(n + 1).c_str(), "QRX.INI");
  }
}
BENCHMARK(CounterReadAndWrittenBack);

}  // namespace

BENCHMARK_MAIN();
