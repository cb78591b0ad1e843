// bin/win: joins the session running on the root with PROGRAM, handing over its terminal and exiting
// with the program's exit code. It carries none of the session's layers, so joining costs little;
// when no session answers (or for --init and --screenshot) it becomes bin/win-session, which starts
// one.
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <string>

#include "joining.h"

namespace {

// bin/win-session beside this program.
std::string session_launcher() {
  char self[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string("./win");
  dir = dir.substr(0, dir.find_last_of('/') + 1);
  return dir + "win-session";
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  const launcher::Command cmd = launcher::parse_command(argc, argv);
  if (cmd.exit_code >= 0) return cmd.exit_code;
  if (!cmd.init_only && cmd.shot.empty())
    if (int s = launcher::try_connect(cmd.root); s >= 0) {
      const int code = launcher::join_session(s, cmd.program, cmd.args);
      ::close(s);
      if (code != launcher::kNotTaken) return code;
    }
  const std::string next = session_launcher();
  ::execv(next.c_str(), argv);
  std::fprintf(stderr, "win: cannot run %s\n", next.c_str());
  return 1;
}
