// What every launcher of a session does, bin/win and bin/win-session alike: its command line, the
// session's socket, and joining the session that runs on a root (the request with the launcher's
// standard output and error, then the program's exit code).
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <win16/session.h>

namespace launcher {

inline void usage() {
  std::fprintf(stderr,
               "usage: win [--root DIR] [--screenshot FILE.png] PROGRAM [ARGS...]\n"
               "       win [--root DIR] --init [LAYOUT]\n"
               "Runs PROGRAM (a module of the suite, e.g. APPHOST) in the session of DIR; the default root is\n"
               "$SUITE_ROOT, else ~/.lansuite. --screenshot writes the screen once the program waits for\n"
               "input, then ends the session.\n");
}

// The session's socket is a file in the root: only the root's own user may use it (its mode, and a
// check of the peer's credentials), and launchers in other network namespaces reach it too. A root
// path too long for a socket address is reached through the root's descriptor.
struct SocketAddress {
  sockaddr_un addr{};
  socklen_t len = 0;
  int dir_fd = -1;  // held while the address uses it
  ~SocketAddress() {
    if (dir_fd >= 0) ::close(dir_fd);
  }
};

constexpr const char* kSocketName = ".session.sock";

inline bool socket_address(const std::string& root, SocketAddress* a) {
  std::string path = root + "/" + kSocketName;
  if (path.size() >= sizeof a->addr.sun_path) {
    a->dir_fd = ::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (a->dir_fd < 0) return false;
    path = "/proc/self/fd/" + std::to_string(a->dir_fd) + "/" + kSocketName;
  }
  a->addr.sun_family = AF_UNIX;
  std::memcpy(a->addr.sun_path, path.c_str(), path.size() + 1);
  a->len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
  return true;
}

inline bool write_all(int fd, const void* p, size_t n) {
  const char* c = static_cast<const char*>(p);
  while (n) {
    ssize_t w = ::write(fd, c, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    c += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

inline bool read_all(int fd, void* p, size_t n) {
  char* c = static_cast<char*>(p);
  while (n) {
    ssize_t r = ::read(fd, c, n);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    c += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

inline bool write_string(int fd, const std::string& s) {
  uint32_t n = static_cast<uint32_t>(s.size());
  return write_all(fd, &n, 4) && write_all(fd, s.data(), s.size());
}

inline bool read_string(int fd, std::string* s) {
  uint32_t n = 0;
  if (!read_all(fd, &n, 4) || n > 65536) return false;
  s->assign(n, '\0');
  return read_all(fd, s->data(), n);
}

// The request's first message: a tag byte carrying the launcher's standard output and error.
struct StdioMessage {
  explicit StdioMessage(char t) : tag(t) {
    header.msg_iov = &iov;
    header.msg_iovlen = 1;
    header.msg_control = control;
    header.msg_controllen = sizeof control;
  }
  StdioMessage(const StdioMessage&) = delete;
  StdioMessage& operator=(const StdioMessage&) = delete;
  char tag;
  iovec iov{&tag, 1};
  char control[CMSG_SPACE(2 * sizeof(int))] = {};
  msghdr header{};
};

// The session closed the connection before it took the request (it was ending): try again.
constexpr int kNotTaken = -1000;

// Sends the request with our stdout and stderr attached; returns the program's exit code, or
// kNotTaken.
inline int join_session(int sock, const std::string& program, const std::string& args) {
  StdioMessage sm('R');
  msghdr& m = sm.header;
  cmsghdr* c = CMSG_FIRSTHDR(&m);
  c->cmsg_level = SOL_SOCKET;
  c->cmsg_type = SCM_RIGHTS;
  c->cmsg_len = CMSG_LEN(2 * sizeof(int));
  int fds[2] = {1, 2};
  std::memcpy(CMSG_DATA(c), fds, sizeof fds);
  char ack = 0;
  if (sendmsg(sock, &m, 0) != 1 || !write_string(sock, program) || !write_string(sock, args) ||
      !read_all(sock, &ack, 1) || ack != 'A')
    return kNotTaken;
  int32_t code = 1;
  if (!read_all(sock, &code, 4)) {
    std::fprintf(stderr, "win: the session ended before %s did\n", program.c_str());
    return 1;
  }
  return code;
}

inline int try_connect(const std::string& root) {
  SocketAddress a;
  if (!socket_address(root, &a)) return -1;
  int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  if (::connect(s, reinterpret_cast<sockaddr*>(&a.addr), a.len) == 0) return s;
  ::close(s);
  return -1;
}

// The command line: [--root DIR] [--screenshot FILE] [--init] PROGRAM [ARGS...]. exit_code is -1 to go
// on, else what the launcher exits with (usage shown).
struct Command {
  std::string root;
  std::string shot;
  bool init_only = false;
  std::string layout;  // with --init: a layout of extra files to add (the demo LAN)
  std::string program;
  std::string args;
  int exit_code = -1;
};

inline Command parse_command(int argc, char** argv) {
  Command c;
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--root" && i + 1 < argc) {
      c.root = argv[++i];
    } else if (a == "--screenshot" && i + 1 < argc) {
      c.shot = argv[++i];
    } else if (a == "--init") {
      c.init_only = true;
      if (i + 1 < argc && argv[i + 1][0] != '-') c.layout = argv[++i];
    } else if (a == "--help" || a == "-h") {
      usage();
      c.exit_code = 0;
      return c;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      usage();
      c.exit_code = 2;
      return c;
    } else {
      break;
    }
  }
  if (c.root.empty()) c.root = win::default_session_root();
  if (c.init_only) return c;
  if (i >= argc) {
    usage();
    c.exit_code = 2;
    return c;
  }
  c.program = argv[i++];
  for (; i < argc; ++i) {
    if (!c.args.empty()) c.args += ' ';
    c.args += argv[i];
  }
  return c;
}

}  // namespace launcher
