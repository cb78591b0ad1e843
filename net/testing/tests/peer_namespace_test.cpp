// The peer tests' namespaces against the real programs: a namespace with snmpd leaves nothing behind
// (namespace, directory, agent), its agent answers only inside it, and a program run in a namespace
// is ended with the children it started. Needs root.
#include "peer_namespace.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

using net_test::output_of;
using net_test::run;

// A process id written to `path` by a program, once it is there; 0 when it never came.
pid_t pid_in(const std::string& path) {
  for (int i = 0; i < 1200; ++i) {
    std::ifstream in(path);
    long pid = 0;
    if (in >> pid && pid > 0) return static_cast<pid_t>(pid);
    ::usleep(50000);
  }
  return 0;
}

// A process that has ended but is not reaped yet counts as ended.
bool alive(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t paren = line.rfind(')');
  return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] != 'Z';
}

class PeerNamespaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::string why = net_test::peer_skip_reason({"ip", "snmpd", "snmpget"}); !why.empty())
      GTEST_SKIP() << why;
  }
};

TEST_F(PeerNamespaceTest, AnAgentsNamespaceAnswersInsideAndLeavesNothingBehind) {
  std::string name, dir;
  pid_t agent = 0;
  const std::string sys_name = "nstest" + std::to_string(::getpid());
  {
    net_test::SnmpdNamespace ns("nstest", "10.77.0.1", "rocommunity public default\nsysName " + sys_name + "\n");
    ASSERT_TRUE(ns.made());
    name = ns.name();
    EXPECT_NE(name.find(std::to_string(::getpid())), std::string::npos) << name;
    EXPECT_NE(output_of("ip netns list").find(name), std::string::npos);
    ASSERT_TRUE(ns.start_agent("127.0.0.1", "127.0.0.1"));
    EXPECT_EQ(ns.snmpget("public", ".1.3.6.1.2.1.1.5.0"), ".1.3.6.1.2.1.1.5.0 = STRING: \"" + sys_name + "\"\n");
    // The agent is not reached from the machine's own loopback.
    EXPECT_EQ(output_of("snmpget -v1 -c public -t 0.5 -r 0 127.0.0.1 .1.3.6.1.2.1.1.5.0 2>&1").find(sys_name),
              std::string::npos);
    dir = ns.dir();
    EXPECT_EQ(output_of(ns.exec("sh -c 'echo $SNMP_PERSISTENT_DIR'")), dir + "\n");
    EXPECT_NE(dir.find(name), std::string::npos) << dir;
    EXPECT_TRUE(std::filesystem::exists(dir + "/snmpd.conf"));
    agent = pid_in(dir + "/snmpd.pid");
    ASSERT_GT(agent, 0);
    EXPECT_TRUE(alive(agent));
  }
  EXPECT_FALSE(alive(agent)) << "snmpd ended with its namespace";
  EXPECT_EQ(output_of("ip netns list").find(name), std::string::npos) << name;
  EXPECT_FALSE(std::filesystem::exists(dir)) << dir;
}

TEST_F(PeerNamespaceTest, AnAgentThatCannotStartIsReportedAsNotAnswering) {
  // snmpd cannot bind an address the namespace does not have, and ends at once.
  net_test::SnmpdNamespace ns("nstest", "10.77.0.1", "rocommunity public default\n");
  ASSERT_TRUE(ns.made());
  EXPECT_FALSE(ns.start_agent());
}

TEST_F(PeerNamespaceTest, AProgramIsEndedWithTheChildrenItStarted) {
  net_test::PeerNamespace ns("nstest");
  ASSERT_TRUE(ns.made());
  char pattern[] = "/tmp/nstest-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const std::string file = std::string(pattern) + "/child";
  pid_t child = 0;
  {
    net_test::NsProgram program(ns, "sh -c 'sleep 300 & echo $! >" + file + "; wait'");
    child = pid_in(file);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(alive(child));
  }
  // The shell's child belongs to the program's process group.
  for (int i = 0; i < 1200 && alive(child); ++i) ::usleep(50000);
  EXPECT_FALSE(alive(child));
  std::filesystem::remove_all(pattern);
}

}  // namespace
