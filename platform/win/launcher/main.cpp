// bin/win: runs a program module of the suite as a task of the session whose root is given. It joins
// the session already running on that root (handing over its terminal), or starts it in this process.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>
#include <win16/session.h>
#if __has_include(<win16/input.h>)
#include <win16/input.h>
#define WIN_HAVE_DISPLAY 1
#endif

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: win [--root DIR] [--screenshot FILE.png] PROGRAM [ARGS...]\n"
               "       win [--root DIR] --init [LAYOUT]\n"
               "Runs PROGRAM (a module of the suite, e.g. APPHOST) in the session of DIR; the default root is\n"
               "$SUITE_ROOT, else ~/.lansuite. --screenshot writes the screen once the program waits for\n"
               "input, then ends the session. --init lays out the root (and adds a layout, such as demo).\n");
}

// The session's socket is named after the root's real path, in the abstract namespace.
sockaddr_un session_address(const std::string& root, socklen_t* len) {
  std::error_code ec;
  std::string real = std::filesystem::weakly_canonical(root, ec).string();
  if (real.empty()) real = root;
  size_t h = std::hash<std::string>{}(real);
  char name[64];
  std::snprintf(name, sizeof name, "lansuite-session-%016zx", h);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  a.sun_path[0] = 0;
  std::memcpy(a.sun_path + 1, name, std::strlen(name));
  *len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + std::strlen(name));
  return a;
}

bool write_all(int fd, const void* p, size_t n) {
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

bool read_all(int fd, void* p, size_t n) {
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

bool write_string(int fd, const std::string& s) {
  uint32_t n = static_cast<uint32_t>(s.size());
  return write_all(fd, &n, 4) && write_all(fd, s.data(), s.size());
}

bool read_string(int fd, std::string* s) {
  uint32_t n = 0;
  if (!read_all(fd, &n, 4) || n > 65536) return false;
  s->assign(n, '\0');
  return read_all(fd, s->data(), n);
}

// Sends the request with our stdout and stderr attached; returns the program's exit code.
int join_session(int sock, const std::string& program, const std::string& args) {
  char tag = 'R';
  iovec iov{&tag, 1};
  char control[CMSG_SPACE(2 * sizeof(int))] = {};
  msghdr m{};
  m.msg_iov = &iov;
  m.msg_iovlen = 1;
  m.msg_control = control;
  m.msg_controllen = sizeof control;
  cmsghdr* c = CMSG_FIRSTHDR(&m);
  c->cmsg_level = SOL_SOCKET;
  c->cmsg_type = SCM_RIGHTS;
  c->cmsg_len = CMSG_LEN(2 * sizeof(int));
  int fds[2] = {1, 2};
  std::memcpy(CMSG_DATA(c), fds, sizeof fds);
  if (sendmsg(sock, &m, 0) != 1 || !write_string(sock, program) || !write_string(sock, args)) {
    std::fprintf(stderr, "win: the running session did not take the request\n");
    return 1;
  }
  int32_t code = 1;
  if (!read_all(sock, &code, 4)) {
    std::fprintf(stderr, "win: the session ended before %s did\n", program.c_str());
    return 1;
  }
  return code;
}

int try_connect(const std::string& root) {
  socklen_t len;
  sockaddr_un a = session_address(root, &len);
  int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  if (::connect(s, reinterpret_cast<sockaddr*>(&a), len) == 0) return s;
  ::close(s);
  return -1;
}

// Takes requests from launchers that join this session and starts their programs.
void serve_joiners(int listener, std::atomic<bool>* stop) {
  while (!*stop) {
    int c = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) {
      if (errno == EINTR) continue;
      return;
    }
    char tag = 0;
    iovec iov{&tag, 1};
    char control[CMSG_SPACE(2 * sizeof(int))] = {};
    msghdr m{};
    m.msg_iov = &iov;
    m.msg_iovlen = 1;
    m.msg_control = control;
    m.msg_controllen = sizeof control;
    int fds[2] = {-1, -1};
    if (recvmsg(c, &m, 0) == 1 && tag == 'R') {
      for (cmsghdr* h = CMSG_FIRSTHDR(&m); h; h = CMSG_NXTHDR(&m, h))
        if (h->cmsg_level == SOL_SOCKET && h->cmsg_type == SCM_RIGHTS && h->cmsg_len == CMSG_LEN(2 * sizeof(int)))
          std::memcpy(fds, CMSG_DATA(h), sizeof fds);
    }
    std::string program, args;
    if (fds[0] < 0 || !read_string(c, &program) || !read_string(c, &args)) {
      for (int fd : fds)
        if (fd >= 0) ::close(fd);
      ::close(c);
      continue;
    }
    win::session_post_external([c, fds, program, args] {
      FILE* out = fdopen(fds[0], "w");
      FILE* err = fdopen(fds[1], "w");
      if (out) setvbuf(out, nullptr, _IOLBF, 0);
      auto done = [c, out, err](int code) {
        if (out) std::fflush(out);
        if (err) std::fflush(err);
        int32_t v = code;
        write_all(c, &v, 4);
        ::close(c);
        if (out) std::fclose(out);
        if (err) std::fclose(err);
      };
      HINSTANCE h = win::session_start_program(program, args, SW_SHOWNORMAL, out, err, done);
      if (h < 32) {
        std::fprintf(err ? err : stderr, "win: cannot start %s: %s (%u)\n", program.c_str(),
                     win::load_error_text(h), h);
        done(1);
      }
    });
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string root;
  std::string shot;
  bool init_only = false;
  std::string layout;
  int i = 1;
  for (; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--root" && i + 1 < argc) {
      root = argv[++i];
    } else if (a == "--screenshot" && i + 1 < argc) {
      shot = argv[++i];
    } else if (a == "--init") {
      init_only = true;
      if (i + 1 < argc && argv[i + 1][0] != '-') layout = argv[++i];
    } else if (a == "--help" || a == "-h") {
      usage();
      return 0;
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      usage();
      return 2;
    } else {
      break;
    }
  }
  if (root.empty()) root = win::default_session_root();
  if (init_only) {
    if (!win::session_root_init(root)) {
      std::fprintf(stderr, "win: cannot lay out the session root %s\n", root.c_str());
      return 1;
    }
    if (!layout.empty() && !win::session_root_add_layout(root, layout)) {
      std::fprintf(stderr, "win: there is no layout %s to add to %s\n", layout.c_str(), root.c_str());
      return 1;
    }
    std::printf("%s\n", root.c_str());
    return 0;
  }
  if (i >= argc) {
    usage();
    return 2;
  }
  const std::string program = argv[i++];
  std::string args;
  for (; i < argc; ++i) {
    if (!args.empty()) args += ' ';
    args += argv[i];
  }
  if (!win::session_root_init(root)) {
    std::fprintf(stderr, "win: cannot lay out the session root %s\n", root.c_str());
    return 1;
  }

  // Join the running session, or become it. The lock settles two launchers starting at once.
  const std::string lock_path = root + "/.session.lock";
  int lock_fd = -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (int s = try_connect(root); s >= 0) {
      int code = join_session(s, program, args);
      ::close(s);
      return code;
    }
    lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock_fd >= 0 && ::flock(lock_fd, LOCK_EX | LOCK_NB) == 0) break;
    if (lock_fd >= 0) ::close(lock_fd);
    lock_fd = -1;
    usleep(50 * 1000);
  }
  if (lock_fd < 0) {
    std::fprintf(stderr, "win: the session of %s neither answers nor lets a new one start\n", root.c_str());
    return 1;
  }

  win::SessionOptions opts;
  opts.root = root;
  if (const char* d = std::getenv("SUITE_DEBUG_OUTPUT")) opts.debug_output = d;
  if (!win::session_start(opts)) {
    std::fprintf(stderr, "win: cannot start the session on %s\n", root.c_str());
    return 1;
  }

  socklen_t len;
  sockaddr_un addr = session_address(root, &len);
  int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  std::atomic<bool> stop{false};
  std::thread server;
  if (listener >= 0 && ::bind(listener, reinterpret_cast<sockaddr*>(&addr), len) == 0 && ::listen(listener, 16) == 0)
    server = std::thread(serve_joiners, listener, &stop);

  int exit_code = 1;
  bool finished = false;
  HINSTANCE h = win::session_start_program(program, args, SW_SHOWNORMAL, stdout, stderr, [&](int code) {
    exit_code = code;
    finished = true;
  });
  if (h < 32) {
    std::fprintf(stderr, "win: cannot start %s: %s (%u)\n", program.c_str(), win::load_error_text(h), h);
    exit_code = 1;
  } else {
    if (!shot.empty()) {
#ifdef WIN_HAVE_DISPLAY
      win::pump_messages();  // the program runs until it waits for input, its painting done
      if (!win::screenshot_png(shot)) {
        std::fprintf(stderr, "win: cannot write %s\n", shot.c_str());
        exit_code = 1;
      }
      win::session_query_end();
#else
      std::fprintf(stderr, "win: this build has no display layer for --screenshot\n");
#endif
    }
    // The launcher's own task keeps the session going until every program has ended.
    MSG msg;
    while (!finished || GetNumTasks() > 1) {
      if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
    }
  }
  stop = true;
  if (listener >= 0) {
    ::shutdown(listener, SHUT_RDWR);
    ::close(listener);
  }
  if (server.joinable()) server.join();
  win::session_end();
  std::fflush(stdout);
  return exit_code;
}
