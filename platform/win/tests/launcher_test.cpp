// The launcher as a user runs it: laying out a fresh root, running a program in it, joining the
// session already running on a root, and refusing an unknown program.
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <thread>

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
  std::thread holder([&] { first = run("--root " + root + " SESSINFO --hold 6000"); });
  // Wait until the first session answers on its socket.
  Outcome second;
  for (int i = 0; i < 50; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (exists(root + "/.session.lock")) break;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  second = run("--root " + root + " SESSINFO");
  holder.join();
  ASSERT_EQ(first.status, 0) << first.out;
  ASSERT_EQ(second.status, 0) << second.out;
  const std::string p1 = line_with(first.out, "process:");
  EXPECT_FALSE(p1.empty());
  EXPECT_EQ(p1, line_with(second.out, "process:"));  // the same session process ran both
}

}  // namespace
}  // namespace win::test
