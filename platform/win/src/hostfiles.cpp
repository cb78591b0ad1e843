// Whole-file writes that a kill cannot tear: the data goes to a temporary file in the same directory,
// which then takes the file's place in one rename (or, for a file that must not exist yet, one link).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <string>

#include "kernel_internal.h"

namespace win {

namespace {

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

}  // namespace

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
