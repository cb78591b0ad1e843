// The launcher as a user runs it: laying out a fresh root, running a program in it, joining the
// session already running on a root, and refusing an unknown program; a joiner that is killed or
// whose output pipe closes, an idle connection, several first uses of one root at once, a kill in the
// middle of an INI write, SIGTERM, a read-only root, and joiners from another network namespace.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <memory>
#include <vector>

#include "test_support.h"

namespace win::test {
namespace {

struct Outcome {
  int status = -1;
  std::string out;
};

Outcome run(const std::string& args) {
  Outcome r;
  const std::string cmd = std::string(SUITE_BIN_DIR) + "/win " + args + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) r.out += buf;
  const int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

std::string line_with(const std::string& text, const std::string& key) {
  size_t at = text.find(key);
  if (at == std::string::npos) return {};
  size_t end = text.find('\n', at);
  return text.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// A launcher running in the background, its standard output (and error) read through a pipe.
class Background {
 public:
  // Runs `bin/win ARGS` through the shell (ARGS may hold a pipeline after it), or the command line
  // as it is when raw, with the test modules on the module path.
  explicit Background(const std::string& args, bool raw = false) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    const std::string cmd = "SUITE_MODULE_PATH=" + std::string(WIN16_TESTMODS) + " exec " +
                            (raw ? args : std::string(SUITE_BIN_DIR) + "/win " + args);
    m_pid = ::fork();
    if (m_pid == 0) {
      ::dup2(fds[1], 1);
      ::dup2(fds[1], 2);
      ::setpgid(0, 0);
      ::execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    m_out = fds[0];
  }
  ~Background() {
    if (m_pid > 0 && !m_reaped) {
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0) ::close(m_out);
  }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  pid_t pid() const { return m_pid; }
  const std::string& output() const { return m_text; }

  // Reads output until it holds `text` (true), or until the output ends or a minute passes (false).
  bool wait_for(const std::string& text) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (m_text.find(text) == std::string::npos) {
      if (m_out < 0 || std::chrono::steady_clock::now() > limit) return false;
      pollfd p{m_out, POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(m_out, buf, sizeof buf);
      if (n <= 0) {
        ::close(m_out);
        m_out = -1;
        continue;
      }
      m_text.append(buf, static_cast<size_t>(n));
    }
    return true;
  }

  // Waits for the launcher to exit (at most two minutes) and gives its wait status, or -1.
  int wait_exit() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < limit) {
      int st = 0;
      if (::waitpid(m_pid, &st, WNOHANG) == m_pid) {
        m_reaped = true;
        wait_for("\x01never");  // the rest of the output
        return st;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }

 private:
  pid_t m_pid = -1;
  int m_out = -1;
  bool m_reaped = false;
  std::string m_text;
};

int exit_code(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// Runs a joined launcher to its end and gives its exit code and output.
Outcome run_joined(const std::string& args) {
  Background b(args);
  Outcome r;
  r.status = exit_code(b.wait_exit());
  r.out = b.output();
  return r;
}

// The number of tasks of the session of root, as a joined program counts them (itself included).
int session_tasks(const std::string& root) {
  Outcome r = run_joined("--root " + root + " TESTTALK count");
  const std::string line = line_with(r.out, "tasks ");
  return line.empty() ? -1 : std::atoi(line.c_str() + 6);
}

bool is_root() { return ::geteuid() == 0; }

TEST(Launcher, InitLaysOutAWorkingRootAndKeepsEditedFiles) {
  TempDir dir;
  const std::string root = dir / "fresh";
  Outcome r = run("--root " + root + " --init");
  EXPECT_EQ(r.status, 0) << r.out;
  for (const char* f : {"c/windows/win.ini", "c/windows/qrx.ini", "c/ov/ovwin.ini", "machine.ini"})
    EXPECT_TRUE(exists(root + "/" + f)) << f;
  write_file(root + "/machine.ini", "[nic]\nkind=pktdrv\n");
  EXPECT_EQ(run("--root " + root + " --init").status, 0);
  EXPECT_EQ(read_file(root + "/machine.ini"), "[nic]\nkind=pktdrv\n");
}

TEST(Launcher, RunsAProgramInTheSessionOfTheRoot) {
  TempDir dir;
  const std::string root = dir / "root";
  Outcome r = run("--root " + root + " SESSINFO");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("windows directory: C:\\WINDOWS"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("platform ini: C:\\OV\\OVWIN.INI"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("kind=3c503"), std::string::npos) << r.out;
}

TEST(Launcher, UnknownProgramFailsWithTheLoadError) {
  TempDir dir;
  Outcome r = run("--root " + (dir / "root") + " NOSUCHPROGRAM");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("File not found"), std::string::npos) << r.out;
}

TEST(Launcher, SecondLauncherJoinsTheRunningSession) {
  TempDir dir;
  const std::string root = dir / "shared";
  ASSERT_EQ(run("--root " + root + " --init").status, 0);
  Outcome first;
  // The first program holds its session long enough for a loaded machine to start the second.
  std::thread holder([&] { first = run("--root " + root + " SESSINFO --hold 15000"); });
  // Wait until the first session listens on its socket.
  Outcome second;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!exists(root + "/.session.sock") && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  second = run("--root " + root + " SESSINFO");
  holder.join();
  ASSERT_EQ(first.status, 0) << first.out;
  ASSERT_EQ(second.status, 0) << second.out;
  const std::string p1 = line_with(first.out, "process:");
  EXPECT_FALSE(p1.empty());
  EXPECT_EQ(p1, line_with(second.out, "process:"));  // the same session process ran both
}

TEST(Launcher, ClosedPipeOrKilledJoinerEndsOnlyItsOwnProgram) {
  TempDir dir;
  const std::string root = dir / "root";
  Background session("--root " + root + " TESTTALK wait");
  ASSERT_TRUE(session.wait_for("waiting")) << session.output();
  ASSERT_EQ(session_tasks(root), 3);  // the session's own, the waiting program, the counter

  // A reader that stops after one line: the writer ends, the session goes on.
  Outcome piped = run_joined("--root " + root + " TESTTALK lines 1000000 | head -1");
  EXPECT_EQ(piped.out, "line 1\n");
  // A joiner killed while its program waits: that program ends.
  {
    Background joiner("--root " + root + " TESTTALK wait");
    ASSERT_TRUE(joiner.wait_for("waiting")) << joiner.output();
    ASSERT_EQ(session_tasks(root), 4);
    ::kill(joiner.pid(), SIGKILL);
    joiner.wait_exit();
  }
  int tasks = -1;
  for (int i = 0; i < 600 && tasks != 3; ++i) tasks = session_tasks(root);
  EXPECT_EQ(tasks, 3);
  EXPECT_EQ(::waitpid(session.pid(), nullptr, WNOHANG), 0);  // still running
  ::kill(session.pid(), SIGTERM);
  EXPECT_EQ(exit_code(session.wait_exit()), 0) << session.output();
}

TEST(Launcher, SessionOwnProgramWithAClosedPipeEndsTheSessionQuietly) {
  TempDir dir;
  Outcome r = run_joined("--root " + (dir / "root") + " TESTTALK lines 1000000 | head -1");
  EXPECT_EQ(r.out, "line 1\n");
}

TEST(Launcher, IdleConnectionBlocksNoJoiner) {
  TempDir dir;
  const std::string root = dir / "root";
  Background session("--root " + root + " TESTTALK wait");
  ASSERT_TRUE(session.wait_for("waiting")) << session.output();
  const int idle = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  const std::string path = root + "/.session.sock";
  ASSERT_LT(path.size(), sizeof a.sun_path);
  std::memcpy(a.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(::connect(idle, reinterpret_cast<sockaddr*>(&a), sizeof a), 0) << std::strerror(errno);
  struct stat st{};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 077, 0u);  // the root's own user only

  Outcome joined = run_joined("--root " + root + " SESSINFO");
  EXPECT_EQ(joined.status, 0) << joined.out;
  EXPECT_EQ(line_with(joined.out, "process:"), "process: " + std::to_string(session.pid()));
  ::close(idle);
  ::kill(session.pid(), SIGTERM);
  EXPECT_EQ(exit_code(session.wait_exit()), 0) << session.output();
}

TEST(Launcher, FourFirstUsesOfOneRootAllSucceed) {
  TempDir dir;
  const std::string root = dir / "fresh";
  std::vector<std::unique_ptr<Background>> runs;
  for (int i = 0; i < 4; ++i) runs.push_back(std::make_unique<Background>("--root " + root + " SESSINFO"));
  for (auto& b : runs) {
    EXPECT_EQ(exit_code(b->wait_exit()), 0) << b->output();
    EXPECT_NE(b->output().find("kind=3c503"), std::string::npos) << b->output();
  }
  EXPECT_EQ(run("--root " + root + " --init").status, 0);
}

// The INI file a killed writer leaves behind is one of the two versions it writes, whole.
void expect_whole_talk_ini(const std::string& root) {
  const std::string text = read_file(root + "/c/temp/talk.ini");
  const std::string a = "[talk]\r\nvalue=" + std::string(200000, 'a') + "\r\n";
  const std::string b = "[talk]\r\nvalue=" + std::string(150000, 'b') + "\r\n";
  EXPECT_TRUE(text == a || text == b) << "size " << text.size();
}

TEST(Launcher, KillDuringIniWritesLeavesAWholeFile) {
  TempDir dir;
  const std::string root = dir / "root";
  for (int round = 0; round < 12; ++round) {
    Background writer("--root " + root + " TESTTALK ini");
    ASSERT_TRUE(writer.wait_for("writing")) << writer.output();
    std::this_thread::sleep_for(std::chrono::microseconds(round * 1700));  // somewhere in a write
    ::kill(writer.pid(), SIGKILL);
    writer.wait_exit();
    expect_whole_talk_ini(root);
  }
}

TEST(Launcher, SigtermEndsTheSessionCleanly) {
  TempDir dir;
  const std::string root = dir / "root";
  Background session("--root " + root + " TESTTALK ini");
  ASSERT_TRUE(session.wait_for("writing")) << session.output();
  Background joiner("--root " + root + " TESTTALK wait");
  ASSERT_TRUE(joiner.wait_for("waiting")) << joiner.output();
  ::kill(session.pid(), SIGTERM);
  // Both programs were asked to end: the writer's code, and the waiter's quit.
  EXPECT_EQ(exit_code(session.wait_exit()), 3) << session.output();
  EXPECT_EQ(exit_code(joiner.wait_exit()), 0) << joiner.output();
  expect_whole_talk_ini(root);
  EXPECT_FALSE(exists(root + "/.session.sock"));
}

TEST(Launcher, ReadOnlyRootSaysSo) {
  if (!is_root()) GTEST_SKIP() << "a read-only mount needs root";
  TempDir dir;
  const std::string root = dir / "root";
  ASSERT_EQ(run("--root " + root + " --init").status, 0);
  const std::string cmd = "unshare -m sh -c 'mount --bind " + root + " " + root + " && mount -o remount,bind,ro " +
                          root + " " + root + " && SUITE_MODULE_PATH=" + WIN16_TESTMODS + " " + SUITE_BIN_DIR +
                          "/win --root " + root + " SESSINFO' 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  EXPECT_EQ(exit_code(::pclose(p)), 1) << out;
  EXPECT_NE(out.find("is read-only"), std::string::npos) << out;
}

TEST(Launcher, JoinersFromAnotherNetworkNamespaceReachTheSession) {
  if (!is_root()) GTEST_SKIP() << "a network namespace needs root";
  TempDir dir;
  const std::string root = dir / "root";
  Background session("--root " + root + " TESTTALK wait");
  ASSERT_TRUE(session.wait_for("waiting")) << session.output();
  Background far("unshare -n " + std::string(SUITE_BIN_DIR) + "/win --root " + root + " SESSINFO", true);
  EXPECT_EQ(exit_code(far.wait_exit()), 0) << far.output();
  EXPECT_EQ(line_with(far.output(), "process:"), "process: " + std::to_string(session.pid()));
  ::kill(session.pid(), SIGTERM);
  session.wait_exit();
}

TEST(Launcher, SecondCommunicationsHostSaysOneIsRunning) {
  TempDir dir;
  const std::string root = dir / "root";
  Background host("--root " + root + " APPHOST");
  for (int i = 0; i < 3000 && !exists(root + "/.session.sock"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(exists(root + "/.session.sock")) << host.output();
  Outcome second = run_joined("--root " + root + " APPHOST");
  EXPECT_EQ(second.status, 1) << second.out;
  EXPECT_NE(second.out.find("already running"), std::string::npos) << second.out;
  ::kill(host.pid(), SIGTERM);
  host.wait_exit();
}

}  // namespace
}  // namespace win::test
