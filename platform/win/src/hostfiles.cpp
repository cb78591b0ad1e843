// Whole-file writes that a kill cannot tear: the data goes to a temporary file in the same directory,
// which then takes the file's place in one rename (or, for a file that must not exist yet, one link).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include "kernel_internal.h"

namespace win {

namespace {

// Directories below the root looked at for stale temporaries: the drives, their directories and
// those directories' own (C:\OV\DATA is three down).
constexpr int STALE_SCAN_DEPTH = 4;

std::string temporary_beside(const std::string& path) {
  static std::atomic<unsigned> serial{0};
  const size_t slash = path.find_last_of('/');
  const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  char tag[48];
  std::snprintf(tag, sizeof tag, ".%ld.%u.tmp", static_cast<long>(::getpid()), serial++);
  return dir + "." + name + tag;
}

// Writes data into a fresh temporary file beside path; returns its name, or "" on failure.
std::string write_temporary(const std::string& path, const std::string& data, mode_t mode) {
  const std::string temp = temporary_beside(path);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return {};
  size_t done = 0;
  bool ok = true;
  while (ok && done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) ok = false;
  if (!ok) {
    const int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    return {};
  }
  return temp;
}

// The process id in a temporary file's name made by temporary_beside (".NAME.PID.N.tmp"), or 0.
pid_t writer_of(const std::string& file) {
  constexpr std::string_view tail = ".tmp";
  if (file.size() < 8 || file[0] != '.' || !file.ends_with(tail)) return 0;
  const std::string body = file.substr(0, file.size() - tail.size());
  const size_t serial_dot = body.find_last_of('.');
  if (serial_dot == std::string::npos || serial_dot == 0) return 0;
  const size_t pid_dot = body.find_last_of('.', serial_dot - 1);
  if (pid_dot == std::string::npos || pid_dot == 0) return 0;  // no name before the id
  const std::string pid = body.substr(pid_dot + 1, serial_dot - pid_dot - 1);
  const std::string serial = body.substr(serial_dot + 1);
  auto digits = [](const std::string& t) {
    return !t.empty() && t.size() <= 10 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(pid) || !digits(serial)) return 0;
  const long id = std::stol(pid);
  return id > 0 && id <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(id) : 0;
}

}  // namespace

void remove_stale_temporaries(const std::string& root) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    // The root's drives and their directories; never through a link out of the root.
    if (it.depth() >= STALE_SCAN_DEPTH || it->is_symlink(ec)) it.disable_recursion_pending();
    if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
    const pid_t pid = writer_of(it->path().filename().string());
    // Only a writer that is gone: a live one (another session, a launcher laying out the root) may
    // be about to rename its file into place.
    if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH) ::unlink(it->path().c_str());
  }
}

bool write_file_replacing(const std::string& path, const std::string& data) {
  struct stat st{};
  mode_t mode = 0666;
  if (::stat(path.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR)) {  // a directory, or a read-only file
      errno = EACCES;
      return false;
    }
    mode = st.st_mode & 07777;
  }
  const std::string temp = write_temporary(path, data, mode);
  if (temp.empty()) return false;
  if (mode != 0666) ::chmod(temp.c_str(), mode);  // the old file's mode, whatever the umask
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    return false;
  }
  return true;
}

bool write_file_new(const std::string& path, const std::string& data) {
  struct stat st{};
  if (::stat(path.c_str(), &st) == 0) return true;
  const std::string temp = write_temporary(path, data, 0666);
  if (temp.empty()) return false;
  const bool linked = ::link(temp.c_str(), path.c_str()) == 0 || errno == EEXIST;
  const int saved = errno;
  ::unlink(temp.c_str());
  errno = saved;
  return linked;
}

}  // namespace win
