// Stand-in wire: the Linux TAP backend (see tap.h).
#include "wire/tap.h"

#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "win16/session.h"

namespace wire {

namespace {

std::string errno_text(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

int attach_tap(const std::string& device, std::string* error) {
  if (device.empty() || device.size() >= IFNAMSIZ) {
    if (error) *error = "bad TAP device name '" + device + "'";
    return -1;
  }
  const int fd = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = errno_text("open /dev/net/tun");
    return -1;
  }
  ifreq ifr{};
  ifr.ifr_flags = IFF_TAP | IFF_NO_PI;
  std::strncpy(ifr.ifr_name, device.c_str(), IFNAMSIZ - 1);
  if (::ioctl(fd, TUNSETIFF, &ifr) < 0) {
    if (error) *error = errno_text(("TUNSETIFF " + device).c_str());
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::unique_ptr<TapPort> TapPort::open(const std::string& device, std::string* error) {
  const int fd = attach_tap(device, error);
  if (fd < 0) return nullptr;
  return adopt(fd, device, error);
}

std::unique_ptr<TapPort> TapPort::adopt(int fd, const std::string& device, std::string* error) {
  if (fd < 0) {
    if (error) *error = "no descriptor";
    return nullptr;
  }
  auto port = std::unique_ptr<TapPort>(new TapPort(fd, device));
  if (win::session_active()) {
    // The session's idle wait sleeps on the device and reads it on the baton holder's thread.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    port->m_watch = win::session_watch_fd(fd, [p = port.get()] { p->read_ready(); });
    return port;
  }
  if (!port->start_reader()) {
    if (error) *error = errno_text("eventfd");
    return nullptr;
  }
  return port;
}

bool TapPort::start_reader() {
  m_stop_fd = ::eventfd(0, EFD_CLOEXEC);
  if (m_stop_fd < 0) return false;
  m_thread = std::thread([this] { reader(); });
  return true;
}

TapPort::TapPort(int fd, std::string device) : m_fd(fd), m_device(std::move(device)), m_buffer(65536) {}

TapPort::~TapPort() {
  if (m_watch) win::session_unwatch_fd(m_watch);
  if (m_thread.joinable()) {
    const uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(m_stop_fd, &one, sizeof one);
    m_thread.join();
  }
  ::close(m_fd);
  if (m_stop_fd >= 0) ::close(m_stop_fd);
}

bool TapPort::queue(size_t n) {
  if (n < ETHERNET_HEADER) return false;
  Frame frame(m_buffer.begin(), m_buffer.begin() + static_cast<ptrdiff_t>(n));
  // The Linux side does not pad; a real segment's sender would have.
  if (frame.size() < ETHERNET_MIN_FRAME) frame.resize(ETHERNET_MIN_FRAME, 0);
  Monitor monitor;
  Frame seen;
  {
    std::lock_guard lock(m_mutex);
    if (m_queue.size() >= QUEUE_LIMIT) {
      ++m_dropped;
      return false;
    }
    if (m_monitor) {
      monitor = m_monitor;
      seen = frame;
    }
    // Counted before it can be drained, so that whoever drains it sees it counted.
    ++m_received;
    m_queue.push_back(std::move(frame));
  }
  if (monitor) monitor(false, seen);
  return true;
}

void TapPort::wake() {
  std::function<void()> wake;
  {
    std::lock_guard lock(m_mutex);
    wake = m_wake;
  }
  if (wake) wake();
}

void TapPort::reader() {
  for (;;) {
    pollfd fds[2] = {{m_fd, POLLIN, 0}, {m_stop_fd, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents) return;
    if (!(fds[0].revents & POLLIN)) {
      if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return;
      continue;
    }
    const ssize_t n = ::read(m_fd, m_buffer.data(), m_buffer.size());
    if (n < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return;
    }
    if (queue(static_cast<size_t>(n))) wake();
  }
}

void TapPort::read_ready() {
  if (read_device(1)) wake();
}

bool TapPort::read_device(size_t max) {
  bool queued = false;
  for (size_t i = 0; i < max; ++i) {
    const ssize_t n = ::read(m_fd, m_buffer.data(), m_buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN) {
        // The device is gone: stop watching it rather than wake the session for nothing.
        win::session_unwatch_fd(m_watch);
        m_watch = 0;
      }
      break;
    }
    queued = queue(static_cast<size_t>(n)) || queued;
  }
  return queued;
}

bool TapPort::send(std::span<const uint8_t> frame) {
  Monitor monitor;
  {
    std::lock_guard lock(m_mutex);
    monitor = m_monitor;
  }
  // Seen before the write, so that an answer can never be seen before its request.
  if (monitor) monitor(true, frame);
  const ssize_t n = ::write(m_fd, frame.data(), frame.size());
  if (m_watch) win::session_expect_input();
  return n == static_cast<ssize_t>(frame.size());
}

size_t TapPort::drain(const std::function<void(std::span<const uint8_t>)>& to, size_t max) {
  // A poll of the card between the session's looks (a test driving the card by hand) takes what the
  // device holds as well.
  if (m_watch && queued() == 0) read_device(READ_BATCH);
  size_t handed = 0;
  while (handed < max) {
    Frame frame;
    {
      std::lock_guard lock(m_mutex);
      if (m_queue.empty()) break;
      frame = std::move(m_queue.front());
      m_queue.pop_front();
    }
    to(frame);
    ++handed;
  }
  return handed;
}

size_t TapPort::queued() const {
  std::lock_guard lock(m_mutex);
  return m_queue.size();
}

void TapPort::set_wake(std::function<void()> wake) {
  std::lock_guard lock(m_mutex);
  m_wake = std::move(wake);
}

void TapPort::set_monitor(Monitor monitor) {
  {
    std::lock_guard lock(m_mutex);
    m_monitor = std::move(monitor);
    if (!m_monitor || !m_watch) return;
  }
  // A monitor sees frames as they come, even while the session's thread is blocked (a test waiting
  // for an answer): a reader thread reads the device from now on.
  win::session_unwatch_fd(m_watch);
  m_watch = 0;
  start_reader();
}

int open_tap_in_namespace(const std::string& netns, const std::string& device, std::string* error) {
  int result = -1;
  std::string reason;
  // setns changes only the calling thread's namespace: do it on a thread that ends afterwards.
  std::thread helper([&] {
    const std::string path = "/var/run/netns/" + netns;
    const int ns = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (ns < 0) {
      reason = errno_text(("open " + path).c_str());
      return;
    }
    if (::setns(ns, CLONE_NEWNET) < 0) {
      reason = errno_text("setns");
      ::close(ns);
      return;
    }
    ::close(ns);
    result = attach_tap(device, &reason);
  });
  helper.join();
  if (result < 0 && error) *error = reason;
  return result;
}

}  // namespace wire
