// A long session: one launcher runs the communications host while N more (1,000 by default) join it one after
// another and run SESSINFO, as a user's shell would. Prints, every tenth of the run, the session
// process's address space and resident memory, and the mean time of a launch over that tenth, so a
// session that grows (task records, thread stacks) or slows down (a scheduler looking at every task
// that ever ran) shows as a rising column.
//
// Usage: win16_launch_bench [LAUNCHES]
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string kWin = std::string(SUITE_BIN_DIR) + "/win";

pid_t spawn(const std::string& root, const char* program, const char* arg1, const char* arg2, bool quiet) {
  std::fflush(stdout);  // or the child writes our buffered lines again
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (quiet) {
      std::freopen("/dev/null", "w", stdout);
      std::freopen("/dev/null", "w", stderr);
    }
    ::execl(kWin.c_str(), "win", "--root", root.c_str(), program, arg1, arg2, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

// A field of /proc/PID/status in kB ("VmSize", "VmRSS"), or -1.
long status_kb(pid_t pid, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field + ":", 0) == 0) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int launches = argc > 1 ? std::atoi(argv[1]) : 1000;
  char pattern[] = "/tmp/win16-launch-bench-XXXXXX";
  if (!::mkdtemp(pattern)) return 1;
  const std::string root = std::string(pattern) + "/root";
  const pid_t session = spawn(root, "APPHOST", nullptr, nullptr, true);  // runs until it is ended
  // The session is up once its socket is there.
  for (int i = 0; i < 6000 && !std::filesystem::exists(root + "/.session.sock"); ++i) ::usleep(10000);
  if (!std::filesystem::exists(root + "/.session.sock")) {
    std::fprintf(stderr, "the session did not start\n");
    return 1;
  }
  std::printf("%8s %12s %12s %14s\n", "launches", "VmSize kB", "VmRSS kB", "ms per launch");
  std::printf("%8d %12ld %12ld %14s\n", 0, status_kb(session, "VmSize"), status_kb(session, "VmRSS"), "-");
  const int step = launches >= 10 ? launches / 10 : 1;
  auto since = std::chrono::steady_clock::now();
  int failures = 0;
  for (int n = 1; n <= launches; ++n) {
    int st = 0;
    const pid_t joiner = spawn(root, "SESSINFO", nullptr, nullptr, true);
    ::waitpid(joiner, &st, 0);
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) ++failures;
    if (n % step == 0 || n == launches) {
      const auto now = std::chrono::steady_clock::now();
      const double ms = std::chrono::duration<double, std::milli>(now - since).count() / (n % step ? n % step : step);
      std::printf("%8d %12ld %12ld %14.2f\n", n, status_kb(session, "VmSize"), status_kb(session, "VmRSS"), ms);
      std::fflush(stdout);
      since = now;
    }
  }
  ::kill(session, SIGTERM);
  ::waitpid(session, nullptr, 0);
  std::filesystem::remove_all(pattern);
  std::printf("failed launches: %d\n", failures);
  return failures ? 1 : 0;
}
