// bin/win-session: runs a program module of the suite as a task of the session whose root is given. It
// joins the session already running on that root (handing over its terminal), or starts it in this
// process. bin/win (front.cpp) comes here when no session answers.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/types.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <poll.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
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

#include "joining.h"
#if __has_include(<win16/input.h>)
#include <win16/input.h>
#define WIN_HAVE_DISPLAY 1
#endif

namespace {

using namespace launcher;

// Output to a launcher's terminal. Once the reader has gone (a closed pipe, a killed joiner) the output
// is dropped and the program writing it is ended, as a broken pipe ends a program; nothing else of the
// session notices.
struct Terminal {
  int fd = -1;
  bool owned = false;  // closed with the stream
  bool broken = false;
};

ssize_t terminal_write(void* cookie, const char* data, size_t size) {
  auto* t = static_cast<Terminal*>(cookie);
  size_t done = 0;
  while (!t->broken && done < size) {
    const ssize_t n = ::write(t->fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      t->broken = true;
      win::task_kill(GetCurrentTask());
      break;
    }
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(size);
}

int terminal_close(void* cookie) {
  auto* t = static_cast<Terminal*>(cookie);
  if (t->owned) ::close(t->fd);
  delete t;
  return 0;
}

FILE* terminal_stream(int fd, bool owned) {
  if (fd < 0) return nullptr;
  auto* t = new Terminal{fd, owned};
  cookie_io_functions_t io{};
  io.write = terminal_write;
  io.close = terminal_close;
  FILE* f = fopencookie(t, "w", io);
  if (!f) {
    if (owned) ::close(fd);
    delete t;
    return nullptr;
  }
  setvbuf(f, nullptr, _IOLBF, 0);
  return f;
}

// Launchers that joined and whose programs have not ended yet (the session waits for them).
std::atomic<int> g_joiners{0};

struct JoinerCount {
  ~JoinerCount() { --g_joiners; }
};

// One joining launcher: its connection, and whether its program has ended.
struct Joiner {
  int sock = -1;
  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
};

constexpr int kRequestTimeoutSeconds = 10;

// Reads one launcher's request, runs its program in the session, and ends the program when the
// launcher goes away first. Runs on a thread of its own, so a slow or idle connection blocks nobody.
void serve_joiner(int c) {
  JoinerCount counted;  // counted by the accepting thread
  auto j = std::make_shared<Joiner>();
  j->sock = c;
  ucred peer{};
  socklen_t peer_len = sizeof peer;
  if (::getsockopt(c, SOL_SOCKET, SO_PEERCRED, &peer, &peer_len) != 0 || peer.uid != ::geteuid()) {
    ::close(c);
    return;
  }
  timeval limit{kRequestTimeoutSeconds, 0};
  ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  StdioMessage sm(0);
  msghdr& m = sm.header;
  int fds[2] = {-1, -1};
  if (recvmsg(c, &m, MSG_CMSG_CLOEXEC) == 1 && sm.tag == 'R') {
    for (cmsghdr* h = CMSG_FIRSTHDR(&m); h; h = CMSG_NXTHDR(&m, h))
      if (h->cmsg_level == SOL_SOCKET && h->cmsg_type == SCM_RIGHTS && h->cmsg_len == CMSG_LEN(2 * sizeof(int)))
        std::memcpy(fds, CMSG_DATA(h), sizeof fds);
  }
  std::string program, args;
  const char ack = 'A';
  if (fds[0] < 0 || fds[1] < 0 || !read_string(c, &program) || !read_string(c, &args) || !write_all(c, &ack, 1)) {
    for (int fd : fds)
      if (fd >= 0) ::close(fd);
    ::close(c);
    return;
  }
  auto task = std::make_shared<std::atomic<HTASK>>(0);
  win::session_post_external([j, fds, program, args, task] {
    FILE* out = terminal_stream(fds[0], true);
    FILE* err = terminal_stream(fds[1], true);
    auto done = [j, out, err](int code) {
      if (out) std::fclose(out);
      if (err) std::fclose(err);
      int32_t v = code;
      write_all(j->sock, &v, 4);
      std::lock_guard lk(j->mutex);
      j->done = true;
      j->cv.notify_all();
      ::shutdown(j->sock, SHUT_RD);  // wakes the connection's thread
    };
    HINSTANCE h = win::session_start_program(program, args, SW_SHOWNORMAL, out, err, done);
    if (h < 32) {
      if (err) std::fprintf(err, "win: cannot start %s: %s (%u)\n", program.c_str(), win::load_error_text(h), h);
      done(1);
      return;
    }
    *task = win::instance_task(h);
  });
  // Wait for the program's end, or for the launcher to go away first (it closed the connection).
  for (;;) {
    {
      std::lock_guard lk(j->mutex);
      if (j->done) break;
    }
    pollfd p{c, POLLRDHUP, 0};
    const int r = ::poll(&p, 1, -1);
    if (r < 0 && errno == EINTR) continue;
    {
      std::lock_guard lk(j->mutex);
      if (j->done) break;
    }
    if (r > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR))) {
      win::session_post_external([task] {
        if (HTASK t = task->load()) win::task_kill(t);
      });
      std::unique_lock lk(j->mutex);
      j->cv.wait(lk, [&] { return j->done; });
      break;
    }
  }
  ::close(c);
}

// Takes connections from launchers that join this session.
void serve_joiners(int listener) {
  for (;;) {
    int c = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    ++g_joiners;
    std::thread(serve_joiner, c).detach();
  }
}

// SIGTERM and SIGINT end the session cleanly: the launcher's loop stops, and the session's end asks
// every task to end before the process exits.
std::atomic<int> g_stop_signal{0};

void watch_signals(sigset_t set) {
  int sig = 0;
  if (sigwait(&set, &sig) != 0) return;
  g_stop_signal = sig;
  win::session_post_external([] {});  // wakes the session's idle wait
}

void stop_listening(int* listener, std::thread* server) {
  if (*listener >= 0) {
    ::shutdown(*listener, SHUT_RDWR);
    ::close(*listener);
    *listener = -1;
  }
  if (server->joinable()) server->join();
}

bool read_only_error(int e) { return e == EROFS || e == EACCES || e == EPERM; }

// Lays out (or checks) the root, saying why when it cannot.
bool lay_out(const std::string& root) {
  errno = 0;
  if (win::session_root_init(root)) return true;
  const int e = errno;
  if (read_only_error(e))
    std::fprintf(stderr, "win: the session root %s is read-only (%s)\n", root.c_str(), std::strerror(e));
  else
    std::fprintf(stderr, "win: cannot lay out the session root %s%s%s\n", root.c_str(), e ? ": " : "",
                 e ? std::strerror(e) : "");
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);  // a reader that goes away is an error on that write, nothing more
  const launcher::Command cmd = launcher::parse_command(argc, argv);
  if (cmd.exit_code >= 0) return cmd.exit_code;
  const std::string& root = cmd.root;
  const std::string& shot = cmd.shot;
  const std::string& program = cmd.program;
  const std::string& args = cmd.args;
  if (cmd.init_only) {
    if (!lay_out(root)) return 1;
    if (!cmd.layout.empty() && !win::session_root_add_layout(root, cmd.layout)) {
      std::fprintf(stderr, "win: there is no layout %s to add to %s\n", cmd.layout.c_str(), root.c_str());
      return 1;
    }
    std::printf("%s\n", root.c_str());
    return 0;
  }
  if (!lay_out(root)) return 1;

  // Join the running session, or become it. The lock settles two launchers starting at once.
  const std::string lock_path = root + "/.session.lock";
  int lock_fd = -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    if (int s = try_connect(root); s >= 0) {
      int code = join_session(s, program, args);
      ::close(s);
      if (code != kNotTaken) return code;
      usleep(20 * 1000);
      continue;
    }
    lock_fd = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock_fd < 0 && read_only_error(errno)) {
      std::fprintf(stderr, "win: the session root %s is read-only (%s)\n", root.c_str(), std::strerror(errno));
      return 1;
    }
    if (lock_fd >= 0 && ::flock(lock_fd, LOCK_EX | LOCK_NB) == 0) break;
    if (lock_fd >= 0) ::close(lock_fd);
    lock_fd = -1;
    usleep(50 * 1000);
  }
  if (lock_fd < 0) {
    std::fprintf(stderr, "win: the session of %s neither answers nor lets a new one start\n", root.c_str());
    return 1;
  }

  // From here the signals that end the session are taken by a thread of their own.
  sigset_t stop_set;
  sigemptyset(&stop_set);
  sigaddset(&stop_set, SIGTERM);
  sigaddset(&stop_set, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_set, nullptr);
  std::thread(watch_signals, stop_set).detach();

  win::SessionOptions opts;
  opts.root = root;
  if (const char* d = std::getenv("SUITE_DEBUG_OUTPUT")) opts.debug_output = d;
  if (!win::session_start(opts)) {
    std::fprintf(stderr, "win: cannot start the session on %s\n", root.c_str());
    return 1;
  }

  // The lock is ours: a socket file left by a session that died is stale.
  SocketAddress addr;
  const std::string socket_path = root + "/" + kSocketName;
  ::unlink(socket_path.c_str());
  int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  std::thread server;
  if (listener >= 0 && socket_address(root, &addr) &&
      ::bind(listener, reinterpret_cast<sockaddr*>(&addr.addr), addr.len) == 0) {
    ::chmod(socket_path.c_str(), 0600);
    if (::listen(listener, 64) == 0) server = std::thread(serve_joiners, listener);
  }
  if (!server.joinable())
    std::fprintf(stderr, "win: other launchers cannot join this session (%s)\n", std::strerror(errno));

  int exit_code = 1;
  bool finished = false;
  FILE* out = terminal_stream(1, false);
  FILE* err = terminal_stream(2, false);
  HINSTANCE h = win::session_start_program(program, args, SW_SHOWNORMAL, out, err, [&](int code) {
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
    // The launcher's own task keeps the session going until every program has ended (those of the
    // launchers that joined included), or a signal ends the session. Once nothing runs, no more
    // launchers are taken; those taken just before still run.
    auto keep_going = [&] { return (!finished || GetNumTasks() > 1 || g_joiners > 0) && !g_stop_signal; };
    for (;;) {
      MSG msg;
      while (keep_going()) {
        if (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
          if (msg.message == WM_QUIT) continue;
          TranslateMessage(&msg);
          DispatchMessage(&msg);
        }
      }
      if (g_stop_signal || listener < 0) break;
      stop_listening(&listener, &server);
    }
  }
  stop_listening(&listener, &server);
  ::unlink(socket_path.c_str());
  win::session_end();  // asks every task to end; their files are written as they go
  if (out) std::fclose(out);
  if (err) std::fclose(err);
  std::fflush(stdout);
  if (g_stop_signal && !finished) return 128 + g_stop_signal;
  return exit_code;
}
