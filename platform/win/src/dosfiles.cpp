// DOS file services of the Windows stand-in: OpenFile and the _l* file handles, the Windows, system
// and temporary directories, and the DOS services the suite reached through INT 21h and its C runtime
// (find-first, attributes, drives and directories, free space, text-mode C files). Every path goes
// through the DOS path layer (paths.cpp); results and error codes are DOS's.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <dirent.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <windows.h>
#include <win16/session.h>

#include "paths.h"

namespace {

namespace paths = win::paths;
using paths::DosPath;
using paths::Resolved;

// ---- Attributes ---------------------------------------------------------------------------------
// Read-only is the owner's write permission; hidden, system and archive live in an extended
// attribute where the host file system keeps one (without it a file reads as archive, as DOS shows
// files that were written).
constexpr const char* kAttrName = "user.dos.attrib";

// Directories are not reported read-only, whatever their permissions. For files only the owner's
// write bit counts.
bool is_read_only(const struct stat& st) { return !S_ISDIR(st.st_mode) && (st.st_mode & S_IWUSR) == 0; }

unsigned host_attributes(const std::string& host, const struct stat& st) {
  unsigned attrib = 0;
  if (S_ISDIR(st.st_mode)) attrib |= _A_SUBDIR;
  if (is_read_only(st)) attrib |= _A_RDONLY;
  unsigned char stored = 0;
  // Only a stored value of exactly one byte is used. A stored 0 therefore means a file without the
  // archive bit, while a missing value means archive.
  if (::getxattr(host.c_str(), kAttrName, &stored, 1) == 1) {
    attrib |= stored & (_A_HIDDEN | _A_SYSTEM | _A_ARCH);
  } else if (!S_ISDIR(st.st_mode)) {
    attrib |= _A_ARCH;
  }
  return attrib;
}

// The read-only bit is masked out here because it lives in the file's permissions, which
// set_read_only handles.
void store_attributes(const std::string& host, unsigned attrib) {
  const unsigned char stored = static_cast<unsigned char>(attrib & (_A_HIDDEN | _A_SYSTEM | _A_ARCH));
  ::setxattr(host.c_str(), kAttrName, &stored, 1, 0);  // a file system without them keeps only R
}

bool set_read_only(const std::string& host, bool on) {
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return false;
  mode_t mode = st.st_mode & 07777;
  // Setting takes write permission from everyone, clearing gives it back to the owner alone: 0666
  // becomes 0444 and then 0644.
  mode = on ? (mode & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
  return ::chmod(host.c_str(), mode) == 0;
}

// Packs local time the DOS way: years since 1980, month and day in one word, hours, minutes and
// half seconds in the other. 15 March 1994, 14:30:20 gives date 0x1C6F and time 0x73CA. An odd
// second is rounded down.
void dos_date_time(time_t t, WORD* date, WORD* time) {
  struct tm tm {};
  ::localtime_r(&t, &tm);
  // tm_year counts from 1900, so 80 is 1980, the first year a DOS date can hold. Earlier times are
  // raised to that limit.
  if (tm.tm_year < 80) {
    *date = (1 << 5) | 1;  // 1 January 1980
    *time = 0;
    return;
  }
  *date = static_cast<WORD>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  *time = static_cast<WORD>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

// ---- File handles ------------------------------------------------------------------------------
struct OpenHandle {
  int fd = -1;
  // Device and inode identify the file itself, so two different paths to one file still meet in
  // the sharing check.
  dev_t dev = 0;
  ino_t ino = 0;
  int access = 0;  // OF_READ, OF_WRITE, OF_READWRITE
  int share = 0;   // OF_SHARE_*
};

constexpr int kFirstHandle = 5;  // 0..4 are DOS's standard handles
// Numbers 5 to 254 allow 250 files to be open at once.
constexpr int kLastHandle = 254;

// Maps DOS handle numbers to host descriptors. The mutex guards the map, not the reading and
// writing done on a descriptor afterwards.
struct HandleTable {
  std::mutex mutex;
  std::map<int, OpenHandle> open;
};

HandleTable& handles() {
  static HandleTable t;
  return t;
}

// The access modes are values and not bits, OF_READ being 0, so they must be compared for
// equality.
bool reads(int access) { return access == OF_READ || access == OF_READWRITE; }
bool writes(int access) { return access == OF_WRITE || access == OF_READWRITE; }

// Checks both directions: what the earlier open denies against the new access, and what the new
// open denies against the earlier access. After a read-only open with OF_SHARE_DENY_WRITE, another
// reader that denies nothing gets in and a writer does not.
bool share_conflict(const OpenHandle& old, int access, int share) {
  if (old.share == OF_SHARE_EXCLUSIVE || share == OF_SHARE_EXCLUSIVE) return true;
  if (old.share == OF_SHARE_DENY_WRITE && writes(access)) return true;
  if (old.share == OF_SHARE_DENY_READ && reads(access)) return true;
  if (share == OF_SHARE_DENY_WRITE && writes(old.access)) return true;
  if (share == OF_SHARE_DENY_READ && reads(old.access)) return true;
  return false;  // compatibility mode is taken as deny-none
}

// Opens (or with create, creates or truncates) the host file of a resolved path. Returns the DOS
// handle, or HFILE_ERROR with *error set.
HFILE open_handle(const Resolved& r, int access, int share, bool create, unsigned* error) {
  if ((access & 3) == 3) {
    *error = 12;  // invalid access code
    return HFILE_ERROR;
  }
  const auto& h = r.host;
  // A missing directory and a missing file have different DOS codes, so the parent is tested
  // first. With create, a missing file passes as long as its directory exists.
  if (!h.exists) {
    if (!h.parent_exists) {
      *error = paths::kErrPathNotFound;
      return HFILE_ERROR;
    }
    if (!create) {
      *error = paths::kErrFileNotFound;
      return HFILE_ERROR;
    }
  }
  struct stat st {};
  if (h.exists) {
    if (::stat(h.host.c_str(), &st) != 0 || S_ISDIR(st.st_mode) || r.dos.is_root()) {
      *error = paths::kErrAccessDenied;
      return HFILE_ERROR;
    }
    // Create counts as writing here because it would truncate the existing file.
    if ((create || writes(access)) && is_read_only(st)) {
      *error = paths::kErrAccessDenied;
      return HFILE_ERROR;
    }
  }
  // Set before the sharing check, so that the check and the table entry both see the real access.
  if (create) access = OF_READWRITE;  // DOS's create always opens for reading and writing
  // Held from the sharing check until the entry is stored. Otherwise two threads could both pass
  // the check or pick the same number.
  std::lock_guard lock(handles().mutex);
  auto& table = handles().open;
  if (h.exists) {
    for (const auto& [num, open] : table)
      if (open.dev == st.st_dev && open.ino == st.st_ino && share_conflict(open, access, share)) {
        *error = paths::kErrSharingViolation;
        return HFILE_ERROR;
      }
  }
  // Takes the lowest free number, so a closed handle's number is soon used again.
  int number = kFirstHandle;
  while (number <= kLastHandle && table.count(number)) ++number;
  if (number > kLastHandle) {
    *error = paths::kErrTooManyOpen;
    return HFILE_ERROR;
  }
  int flags = O_CLOEXEC;
  flags |= access == OF_READ ? O_RDONLY : access == OF_WRITE ? O_WRONLY : O_RDWR;
  if (create) flags |= O_CREAT | O_TRUNC;
  // Comes after the sharing check, so that O_TRUNC cannot empty a file that another handle
  // protects.
  const int fd = ::open(h.host.c_str(), flags, 0666);
  if (fd < 0) {
    *error = errno == ENOENT ? paths::kErrPathNotFound : paths::kErrAccessDenied;
    return HFILE_ERROR;
  }
  // Asked of the new descriptor because a file just created had no device and inode to read
  // earlier.
  struct stat now {};
  ::fstat(fd, &now);
  table[number] = OpenHandle{fd, now.st_dev, now.st_ino, access, share};
  *error = 0;
  return number;
}

// Gives -1 for a handle that is not in the table. The lock is released on return, before the
// caller uses the descriptor.
int handle_fd(HFILE hf) {
  std::lock_guard lock(handles().mutex);
  auto it = handles().open.find(hf);
  return it == handles().open.end() ? -1 : it->second.fd;
}

bool close_handle(HFILE hf) {
  int fd;
  {
    std::lock_guard lock(handles().mutex);
    auto it = handles().open.find(hf);
    if (it == handles().open.end()) return false;
    fd = it->second.fd;
    // The entry is removed under the lock and the descriptor closed after it. The DOS number is
    // free again even if the host's close reports an error.
    handles().open.erase(it);
  }
  return ::close(fd) == 0;
}

bool is_bare_name(const char* name) { return std::strpbrk(name, "\\/:") == nullptr; }

// Cuts the text to fit and terminates it. A null buffer or size 0 is left alone.
void copy_out(const std::string& s, char* buffer, size_t size) {
  if (!buffer || size == 0) return;
  const size_t n = std::min(s.size(), size - 1);
  std::memcpy(buffer, s.data(), n);
  buffer[n] = '\0';
}

// ---- Temporary files ---------------------------------------------------------------------------
// The temporary directory: the TEMP setting when it holds a DOS path of an existing directory,
// else C:\TEMP.
DosPath temp_directory() {
  // A host-style value such as /tmp lacks the drive letter and colon and is passed over. A DOS
  // path that is not an existing directory is passed over too.
  if (const char* env = std::getenv("TEMP"); env && std::isalpha(static_cast<unsigned char>(env[0])) &&
                                             env[1] == ':') {
    if (auto r = paths::resolve(env); r && r->host.is_directory) return r->dos;
  }
  return *paths::parse(paths::kTempDirectory);
}

// ---- Find-first --------------------------------------------------------------------------------
struct FoundEntry {
  std::string name;
  BYTE attrib;
  // Time stands before date here, and the brace initialisers in _dos_findfirst rely on that order.
  WORD time;
  WORD date;
  DWORD size;
};

// Holds the complete result, gathered by _dos_findfirst, so files created or deleted between calls
// do not disturb the walk. It belongs to the find->search pointer.
struct Search {
  std::vector<FoundEntry> entries;
  size_t next = 0;
};

void fill_find(DOS_FINDDATA* find, const FoundEntry& e) {
  find->attrib = e.attrib;
  find->wr_time = e.time;
  find->wr_date = e.date;
  find->size = e.size;
  copy_out(e.name, find->name, sizeof find->name);
}

// Hands out the next entry; frees the search after the last one, so that programs written for DOS
// (which never close a search) leak nothing when they read to the end.
unsigned next_entry(DOS_FINDDATA* find) {
  auto* s = static_cast<Search*>(find->search);
  if (!s) return paths::kErrNoMoreFiles;
  if (s->next >= s->entries.size()) {
    delete s;
    find->search = nullptr;
    return paths::kErrNoMoreFiles;
  }
  fill_find(find, s->entries[s->next++]);
  // Freed together with the last entry, not one call later. With three entries, the third call
  // returns 0 and clears the pointer, and the fourth finds it null and reports no more files.
  if (s->next >= s->entries.size()) {
    delete s;
    find->search = nullptr;
  }
  return 0;
}

// ---- C-runtime files ---------------------------------------------------------------------------
int dos_errno(unsigned error) {
  // The C runtime has fewer codes than DOS: the three kinds of "not there" become ENOENT, and
  // whatever is not listed becomes EACCES.
  switch (error) {
    case paths::kErrFileNotFound:
    case paths::kErrPathNotFound:
    case paths::kErrInvalidDrive:
      return ENOENT;
    case paths::kErrTooManyOpen:
      return EMFILE;
    case paths::kErrNotSameDevice:
      return EXDEV;
    default:
      return EACCES;
  }
}

// Sets errno and gives -1, so a caller can fail in one return statement.
int fail(int err) {
  errno = err;
  return -1;
}

}  // namespace

// Wraps a host stream that does no translation itself. Line ends and Ctrl-Z are handled in
// text_getc and text_write, and _dos_fclose frees the wrapper.
struct DOSFILE {
  FILE* fp = nullptr;
  bool text = true;
  bool ctrl_z = false;  // a text read met Ctrl-Z, DOS's end of file
};

namespace {

int text_getc(DOSFILE* f) {
  // The mark stays until _dos_fseek clears it, so bytes behind a Ctrl-Z are not read by simply
  // calling again.
  if (f->ctrl_z) return EOF;
  int c = std::fgetc(f->fp);
  if (!f->text) return c;
  if (c == 0x1A) {
    f->ctrl_z = true;
    return EOF;
  }
  // CR LF becomes one newline, while a CR before anything else is kept and the byte after it is
  // pushed back. "a\r\nb" reads as a, newline, b, and "a\rb" reads as a, CR, b.
  if (c == '\r') {
    const int next = std::fgetc(f->fp);
    if (next == '\n') return '\n';
    if (next != EOF) std::ungetc(next, f->fp);
  }
  return c;
}

bool text_write(DOSFILE* f, const char* data, size_t n) {
  if (!f->text) return std::fwrite(data, 1, n, f->fp) == n;
  // Writes the stretches between newlines in one piece each and puts CR LF for every newline:
  // "ab\ncd" goes out as "ab", "\r\n", "cd". start marks the first byte not yet written.
  size_t start = 0;
  for (size_t i = 0; i < n; ++i) {
    if (data[i] != '\n') continue;
    if (i > start && std::fwrite(data + start, 1, i - start, f->fp) != i - start) return false;
    if (std::fwrite("\r\n", 1, 2, f->fp) != 2) return false;
    start = i + 1;
  }
  // n equals start when the text is empty or ends in a newline, and then nothing is left to write.
  return n == start || std::fwrite(data + start, 1, n - start, f->fp) == n - start;
}

}  // namespace

extern "C" {

// ---- OpenFile and the _l* handles ----------------------------------------------------------------
HFILE OpenFile(LPCSTR lpszFileName, OFSTRUCT* lpOpenBuff, UINT fuMode) {
  // Takes the place of a missing OFSTRUCT, so the code below can fill in its fields without
  // testing for null.
  OFSTRUCT scratch {};
  OFSTRUCT* of = lpOpenBuff ? lpOpenBuff : &scratch;
  // For OF_REOPEN the name comes from the structure itself. It is copied into a string because
  // szPathName is overwritten further down.
  std::string name = (fuMode & OF_REOPEN) ? std::string(of->szPathName) : std::string(lpszFileName ? lpszFileName : "");
  of->cBytes = sizeof(OFSTRUCT);
  of->fFixedDisk = 1;
  of->nErrCode = 0;
  unsigned error = 0;
  auto resolved = paths::resolve(name.c_str(), &error);
  const bool creating = (fuMode & OF_CREATE) != 0;
  if (resolved && !resolved->host.exists && !creating && !(fuMode & (OF_PARSE | OF_DELETE)) &&
      is_bare_name(name.c_str())) {
    // A bare name is looked for in the current, the Windows and the system directory.
    for (const char* dir : {paths::kWindowsDirectory, paths::kSystemDirectory}) {
      const std::string candidate = std::string(dir) + "\\" + name;
      unsigned e2 = 0;
      // The first result is replaced only by a file that exists. If neither directory has it, the
      // error and the path reported are those of the name as first resolved.
      if (auto r = paths::resolve(candidate.c_str(), &e2); r && r->host.exists) {
        resolved = r;
        break;
      }
    }
  }
  if (!resolved) {
    // A path the parser refuses still parses into OFSTRUCT where it can.
    of->nErrCode = static_cast<UINT>(error);
    if (auto dos = paths::parse(name.c_str())) copy_out(dos->text(), of->szPathName, sizeof of->szPathName);
    return HFILE_ERROR;
  }
  copy_out(resolved->dos.text(), of->szPathName, sizeof of->szPathName);
  // Parsing ends here, with the full path filled in and no file opened.
  if (fuMode & OF_PARSE) return 0;
  const auto& host = resolved->host;
  struct stat st {};
  if (host.exists && ::stat(host.host.c_str(), &st) == 0) {
    WORD date, time;
    dos_date_time(st.st_mtime, &date, &time);
    // The date goes in first and then the time, each low byte first: date 0x1C6F is stored as
    // 0x6F, 0x1C.
    of->reserved[0] = LOBYTE(date);
    of->reserved[1] = HIBYTE(date);
    of->reserved[2] = LOBYTE(time);
    of->reserved[3] = HIBYTE(time);
  }
  if (fuMode & OF_DELETE) {
    if (!host.exists) {
      of->nErrCode = host.parent_exists ? paths::kErrFileNotFound : paths::kErrPathNotFound;
      return HFILE_ERROR;
    }
    // The read-only test is needed because the host's unlink looks at the directory's permissions,
    // not the file's, and would remove such a file.
    if (host.is_directory || is_read_only(st) || ::unlink(host.host.c_str()) != 0) {
      of->nErrCode = paths::kErrAccessDenied;
      return HFILE_ERROR;
    }
    return TRUE;
  }
  // The low two bits are the access and 0x70 covers the sharing mode: OF_READWRITE with
  // OF_SHARE_DENY_WRITE is 0x22, which splits into 2 and 0x20.
  const HFILE hf = open_handle(*resolved, fuMode & 3, fuMode & 0x70, creating, &error);
  if (hf == HFILE_ERROR) {
    of->nErrCode = static_cast<UINT>(error);
    return HFILE_ERROR;
  }
  if (creating) {
    // Read again because the earlier values are missing for a new file and out of date for a
    // truncated one.
    if (::stat(host.host.c_str(), &st) == 0) {
      WORD date, time;
      dos_date_time(st.st_mtime, &date, &time);
      of->reserved[0] = LOBYTE(date);
      of->reserved[1] = HIBYTE(date);
      of->reserved[2] = LOBYTE(time);
      of->reserved[3] = HIBYTE(time);
    }
    // A new file now exists under its lower-case name: the DOS path stays the same.
  }
  // The number returned then belongs to a closed handle. It only tells the caller that the file
  // could be opened.
  if (fuMode & OF_EXIST) close_handle(hf);  // open, then close: an existence test
  return hf;
}

// Opens existing files only, and unlike OpenFile does not try the Windows and system directories.
HFILE _lopen(LPCSTR lpszFileName, int fnOpenMode) {
  unsigned error = 0;
  auto r = paths::resolve(lpszFileName, &error);
  if (!r) return HFILE_ERROR;
  return open_handle(*r, fnOpenMode & 3, fnOpenMode & 0x70, false, &error);
}

HFILE _lcreat(LPCSTR lpszFileName, int fnAttribute) {
  unsigned error = 0;
  auto r = paths::resolve(lpszFileName, &error);
  if (!r) return HFILE_ERROR;
  const HFILE hf = open_handle(*r, OF_READWRITE, OF_SHARE_COMPAT, true, &error);
  if (hf == HFILE_ERROR) return hf;
  // Stored before the write permission is taken away, because Linux asks for write permission on a
  // file to set a user attribute. With neither bit given nothing is stored, and a file without a
  // stored value reads as archive anyway.
  if (fnAttribute & (_A_HIDDEN | _A_SYSTEM)) store_attributes(r->host.host, static_cast<unsigned>(fnAttribute) | _A_ARCH);
  if (fnAttribute & _A_RDONLY) set_read_only(r->host.host, true);  // the handle itself may still write
  return hf;
}

LONG _hread(HFILE hf, void* hpvBuffer, LONG cbBuffer) {
  const int fd = handle_fd(hf);
  if (fd < 0 || cbBuffer < 0 || (!hpvBuffer && cbBuffer > 0)) return HFILE_ERROR;
  LONG done = 0;
  // The host may deliver less than asked, so this repeats until the buffer is full or the file
  // ends. A count below cbBuffer therefore means end of file: with 30 bytes left, a read of 100
  // returns 30.
  while (done < cbBuffer) {
    const ssize_t n = ::read(fd, static_cast<char*>(hpvBuffer) + done, static_cast<size_t>(cbBuffer - done));
    if (n < 0) {
      // A signal interrupted the call before any data moved, so it is simply repeated.
      if (errno == EINTR) continue;
      return HFILE_ERROR;
    }
    if (n == 0) break;
    done += static_cast<LONG>(n);
  }
  return done;
}

LONG _hwrite(HFILE hf, const void* hpvBuffer, LONG cbBuffer) {
  const int fd = handle_fd(hf);
  if (fd < 0 || cbBuffer < 0 || (!hpvBuffer && cbBuffer > 0)) return HFILE_ERROR;
  if (cbBuffer == 0) {
    // A write of no bytes cuts the file at the current position, as DOS does.
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    return (at >= 0 && ::ftruncate(fd, at) == 0) ? 0 : HFILE_ERROR;
  }
  LONG done = 0;
  // Continues after a partial write. An error returns HFILE_ERROR even when earlier rounds have
  // already written some bytes.
  while (done < cbBuffer) {
    const ssize_t n = ::write(fd, static_cast<const char*>(hpvBuffer) + done, static_cast<size_t>(cbBuffer - done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return HFILE_ERROR;
    }
    if (n == 0) break;
    done += static_cast<LONG>(n);
  }
  return done;
}

// The result is unsigned, so a failure has to be recognised by comparing with HFILE_ERROR cast to
// UINT, not by a test for a negative value.
UINT _lread(HFILE hf, void* hpvBuffer, UINT cbBuffer) {
  return static_cast<UINT>(_hread(hf, hpvBuffer, cbBuffer));
}

UINT _lwrite(HFILE hf, const void* hpvBuffer, UINT cbBuffer) {
  return static_cast<UINT>(_hwrite(hf, hpvBuffer, cbBuffer));
}

LONG _llseek(HFILE hf, LONG lOffset, int nOrigin) {
  const int fd = handle_fd(hf);
  if (fd < 0 || nOrigin < 0 || nOrigin > 2) return HFILE_ERROR;
  // Origins 0, 1 and 2 are start, current position and end. They are translated explicitly, not
  // passed through as host constants.
  const int whence = nOrigin == 0 ? SEEK_SET : nOrigin == 1 ? SEEK_CUR : SEEK_END;
  const off_t at = ::lseek(fd, lOffset, whence);
  if (at < 0 || at > 0x7FFFFFFF) return HFILE_ERROR;
  return static_cast<LONG>(at);
}

HFILE _lclose(HFILE hf) { return close_handle(hf) ? 0 : HFILE_ERROR; }

// ---- Windows, system and temporary directories -------------------------------------------------
static UINT copy_directory(const char* dir, LPSTR buffer, UINT size) {
  const UINT len = static_cast<UINT>(std::strlen(dir));
  // Nothing is written when the buffer is too small. A directory of 10 characters needs 11 bytes:
  // size 10 returns 11, and size 11 returns 10 with the text copied. A result of at least size
  // thus means failure.
  if (!buffer || size < len + 1) return len + 1;  // the size the buffer needs
  std::memcpy(buffer, dir, len + 1);
  return len;
}

UINT GetWindowsDirectory(LPSTR lpszSysPath, UINT cbSysPath) {
  return copy_directory(paths::kWindowsDirectory, lpszSysPath, cbSysPath);
}

UINT GetSystemDirectory(LPSTR lpszSysPath, UINT cbSysPath) {
  return copy_directory(paths::kSystemDirectory, lpszSysPath, cbSysPath);
}

// The argument has no influence: the answer is the drive letter of the temporary directory.
BYTE GetTempDrive(char) { return static_cast<BYTE>(temp_directory().drive); }

int GetTempFileName(BYTE bDriveLetter, LPCSTR lpszPrefixString, UINT uUnique, LPSTR lpszTempFileName) {
  DosPath dir = temp_directory();
  if (bDriveLetter & TF_FORCEDRIVE) {
    // The force flag is the top bit of the byte, so the mask leaves the letter. If it names the
    // drive of the temporary directory, that directory is kept.
    const char letter = static_cast<char>(std::toupper(bDriveLetter & 0x7F));
    if (letter != dir.drive) {
      dir = DosPath{};
      dir.drive = letter;  // the root of the drive asked for
    }
  }
  std::string prefix = paths::upper(lpszPrefixString ? lpszPrefixString : "");
  // The tilde, three prefix letters and four hex digits fill the eight characters of a DOS name:
  // prefix "wrd" and number 0x1A give ~WRD001A.TMP.
  if (prefix.size() > 3) prefix.resize(3);
  auto name_for = [&](UINT number) {
    char tail[16];
    std::snprintf(tail, sizeof tail, "%04X.TMP", static_cast<unsigned>(number));
    std::string text = dir.text();
    if (text.back() != '\\') text += '\\';
    return text + "~" + prefix + tail;
  };
  // With a number given, only the name is built. No file is created, and an existing one is not
  // noticed.
  if (uUnique != 0) {
    copy_out(name_for(uUnique), lpszTempFileName, 144);
    return uUnique;
  }
  static std::mutex mutex;
  // Time and process id vary the starting point, so that separate runs are less likely to try the
  // same names.
  static UINT counter = static_cast<UINT>((std::time(nullptr) ^ ::getpid()) & 0xFFFF);
  std::lock_guard lock(mutex);
  for (int tries = 0; tries < 0x10000; ++tries) {
    counter = static_cast<UINT>(counter + 1);
    // 0 is the failure result, so it cannot be handed out as a number.
    if (counter == 0) continue;
    const std::string dos = name_for(counter);
    auto r = paths::resolve(dos.c_str());
    if (!r || !r->host.parent_exists) return 0;
    // O_EXCL tests for the name and creates the file in one step, so no other process can claim it
    // in between. A taken name leads to the next number, any other error ends the search.
    const int fd = ::open(r->host.host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return 0;
    }
    ::close(fd);
    copy_out(dos, lpszTempFileName, 144);
    return counter;
  }
  return 0;
}

// ---- Find-first and find-next -------------------------------------------------------------------
unsigned _dos_findfirst(const char* pattern, unsigned attrib, DOS_FINDDATA* find) {
  if (!find) return paths::kErrFileNotFound;
  // Cleared first, so that after a failed call _dos_findnext and _dos_findclose meet null and not
  // a stray pointer.
  find->search = nullptr;
  unsigned error = 0;
  auto dos = paths::parse(pattern, &error, true);
  if (!dos) return error;
  if (dos->is_root()) return paths::kErrFileNotFound;
  // The last part of the path is the pattern, and what stands before it is the directory to read.
  const std::string wanted = dos->name();
  const DosPath dir = dos->parent();
  auto host = paths::to_host(dir, &error);
  if (!host || !host->is_directory) return paths::kErrPathNotFound;
  // Holds only when the label is the sole thing asked for. Combined with other bits, the request
  // goes on to list files.
  if (attrib == _A_VOLID) return paths::kErrNoMoreFiles;  // drives carry no volume label
  // The drive's directory with its own links resolved, for comparison with the resolved targets of
  // links below.
  const std::string real_drive = [&] {
    char buf[PATH_MAX];
    return ::realpath(paths::drive_directory(dir.drive).c_str(), buf) ? std::string(buf) : std::string();
  }();
  // Keyed by DOS name, so each name appears once and the entries come out sorted, whatever order
  // the host lists them in.
  std::map<std::string, std::pair<std::string, FoundEntry>> found;  // DOS name -> host name, entry
  DIR* d = ::opendir(host->host.c_str());
  if (!d) return paths::kErrPathNotFound;
  while (dirent* e = ::readdir(d)) {
    const std::string hname = e->d_name;
    if (!paths::is_dos_name(hname)) continue;
    const std::string name = paths::upper(hname);
    if (!paths::match_pattern(wanted, name)) continue;
    const std::string full = host->host + "/" + hname;
    struct stat st;
    // lstat shows a link as a link, so that its target can be checked before it is followed.
    if (::lstat(full.c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      char buf[PATH_MAX];
      if (!::realpath(full.c_str(), buf)) continue;
      const std::string target = buf;
      // A link counts only if it leads to the drive's directory or below it. The added slash
      // matters: with a drive at /srv/c, a target /srv/cd/x must not pass as being inside.
      if (target != real_drive && target.compare(0, real_drive.size() + 1, real_drive + "/") != 0) continue;
      if (::stat(full.c_str(), &st) != 0) continue;
    }
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) continue;
    const unsigned a = host_attributes(full, st);
    // Each of these bits on the entry must be in the request, so a hidden directory needs both
    // _A_HIDDEN and _A_SUBDIR. Read-only and archive do not hide an entry.
    if ((a & (_A_HIDDEN | _A_SYSTEM | _A_SUBDIR)) & ~attrib) continue;  // shown only when asked for
    FoundEntry entry{name, static_cast<BYTE>(a), 0, 0,
                     S_ISDIR(st.st_mode) ? 0u : static_cast<DWORD>(std::min<off_t>(st.st_size, 0xFFFFFFFF))};
    dos_date_time(st.st_mtime, &entry.date, &entry.time);
    // Two host names of one DOS name: the lower-case one is the one DOS paths reach.
    auto it = found.find(name);
    // When neither host name is all lower case, the one that sorts first wins, so the choice does
    // not depend on the order of readdir.
    if (it == found.end() || hname == paths::lower(hname) ||
        (it->second.first != paths::lower(it->second.first) && hname < it->second.first))
      found[name] = {hname, entry};
  }
  ::closedir(d);
  auto* search = new Search;
  // A DOS root directory has no dot entries. Elsewhere they lead the list if directories are
  // wanted and the pattern matches, both with the searched directory's own time.
  if (!dir.is_root() && (attrib & _A_SUBDIR)) {
    struct stat st;
    WORD date = 0, time = 0;
    if (::stat(host->host.c_str(), &st) == 0) dos_date_time(st.st_mtime, &date, &time);
    for (const char* dots : {".", ".."})
      if (paths::match_pattern(wanted, dots)) search->entries.push_back({dots, _A_SUBDIR, time, date, 0});
  }
  for (auto& [name, pair] : found) search->entries.push_back(pair.second);
  if (search->entries.empty()) {
    delete search;
    return paths::kErrFileNotFound;
  }
  find->search = search;
  // Delivers the first match in the same call. If it is the sole match, the search is already
  // freed on return.
  return next_entry(find);
}

unsigned _dos_findnext(DOS_FINDDATA* find) { return find ? next_entry(find) : paths::kErrNoMoreFiles; }

void _dos_findclose(DOS_FINDDATA* find) {
  if (!find) return;
  delete static_cast<Search*>(find->search);
  // Cleared after the delete, so closing twice, or closing a search that has run out, does
  // nothing.
  find->search = nullptr;
}

// ---- Attributes --------------------------------------------------------------------------------
unsigned _dos_getfileattr(const char* path, unsigned* attrib) {
  unsigned error = 0;
  auto r = paths::resolve(path, &error);
  if (!r) return error;
  if (!r->host.exists) return r->host.parent_exists ? paths::kErrFileNotFound : paths::kErrPathNotFound;
  struct stat st;
  if (::stat(r->host.host.c_str(), &st) != 0) return paths::kErrFileNotFound;
  if (attrib) *attrib = host_attributes(r->host.host, st);
  return 0;
}

unsigned _dos_setfileattr(const char* path, unsigned attrib) {
  unsigned error = 0;
  auto r = paths::resolve(path, &error);
  if (!r) return error;
  if (!r->host.exists) return r->host.parent_exists ? paths::kErrFileNotFound : paths::kErrPathNotFound;
  // Refused whether the caller tries to set the directory or label bit or the path names an
  // existing directory.
  if ((attrib & (_A_SUBDIR | _A_VOLID)) || r->host.is_directory) return paths::kErrAccessDenied;
  if (!set_read_only(r->host.host, (attrib & _A_RDONLY) != 0)) return paths::kErrAccessDenied;
  store_attributes(r->host.host, attrib);
  return 0;
}

// ---- Drives ------------------------------------------------------------------------------------
void _dos_getdrive(unsigned* drive) {
  // Drives are numbered from 1, so C: is 3.
  if (drive) *drive = static_cast<unsigned>(paths::current_drive() - 'A' + 1);
}

void _dos_setdrive(unsigned drive, unsigned* count) {
  // A number outside 1 to 26 changes nothing and reports no error. The count is given either way.
  if (drive >= 1 && drive <= 26) paths::set_current_drive(static_cast<char>('A' + drive - 1));
  if (count) *count = 26;  // LASTDRIVE=Z
}

unsigned _dos_getdiskfree(unsigned drive, diskfree_t* df) {
  // Cleared before the checks, so a failed call leaves zeros in the structure.
  if (df) *df = diskfree_t{};
  // 0 stands for the current drive. A letter computed from a number above 26 is not used, because
  // the range test below comes first.
  const char letter = drive == 0 ? paths::current_drive() : static_cast<char>('A' + drive - 1);
  if (drive > 26 || !paths::drive_exists(letter) || !df) return paths::kErrInvalidDrive;
  struct statvfs vfs;
  std::string where = paths::drive_directory(letter);
  if (::statvfs(where.c_str(), &vfs) != 0) {
    where = win::session_root();
    if (::statvfs(where.c_str(), &vfs) != 0) return paths::kErrInvalidDrive;
  }
  // Shown as a FAT16 disk of 32 KB clusters: at most 65524 clusters (about 2 GB), so that the product
  // the suite computes stays within 32 bits.
  constexpr unsigned long long kCluster = 64ull * 512ull;
  constexpr unsigned long long kMaxClusters = 65524;
  // Host blocks are converted to bytes and then to clusters: 262144 blocks of 4096 bytes are 1 GB,
  // or 32768 clusters. A larger disk stops at 65524 clusters, 2147090432 bytes, just under 2 to
  // the power of 31.
  const unsigned long long total = std::min<unsigned long long>(
      static_cast<unsigned long long>(vfs.f_blocks) * vfs.f_frsize / kCluster, kMaxClusters);
  // Limited by the total just computed, so a big disk does not show more free space than its size.
  const unsigned long long avail = std::min<unsigned long long>(
      static_cast<unsigned long long>(vfs.f_bavail) * vfs.f_frsize / kCluster, total);
  df->total_clusters = static_cast<unsigned>(total);
  df->avail_clusters = static_cast<unsigned>(avail);
  df->sectors_per_cluster = 64;
  df->bytes_per_sector = 512;
  return 0;
}

int _getdrive(void) { return paths::current_drive() - 'A' + 1; }

int _chdrive(int drive) {
  if (drive < 1 || drive > 26) return -1;
  return paths::set_current_drive(static_cast<char>('A' + drive - 1)) ? 0 : -1;
}

// ---- Directories -------------------------------------------------------------------------------
static char* give_path(const std::string& text, char* buffer, int maxlen) {
  // A null buffer asks for one from malloc, at least maxlen bytes and larger if the text needs it,
  // which the caller must free.
  if (!buffer) {
    const size_t size = std::max(static_cast<size_t>(maxlen > 0 ? maxlen : 0), text.size() + 1);
    buffer = static_cast<char*>(std::malloc(size));
    if (!buffer) {
      errno = ENOMEM;
      return nullptr;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
  }
  // The terminator counts: "C:\TEMP" has 7 characters and needs maxlen 8, and 7 gives ERANGE with
  // nothing copied.
  if (maxlen <= 0 || text.size() + 1 > static_cast<size_t>(maxlen)) {
    errno = ERANGE;
    return nullptr;
  }
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return buffer;
}

char* _getcwd(char* buffer, int maxlen) {
  return give_path(paths::current_directory(paths::current_drive()).text(), buffer, maxlen);
}

char* _getdcwd(int drive, char* buffer, int maxlen) {
  const char letter = drive == 0 ? paths::current_drive() : static_cast<char>('A' + drive - 1);
  // The range is tested before the letter is used, so a letter computed from a bad number is never
  // looked up.
  if (drive < 0 || drive > 26 || !paths::drive_exists(letter)) {
    errno = EACCES;
    return nullptr;
  }
  return give_path(paths::current_directory(letter).text(), buffer, maxlen);
}

int _chdir(const char* path) {
  unsigned error = 0;
  auto r = paths::resolve(path, &error);
  // A path that names a file gives ENOENT, just like a missing one.
  if (!r || !r->host.is_directory) return fail(ENOENT);
  paths::set_current_directory(r->dos);  // the directory of that drive; the current drive stays
  return 0;
}

int _mkdir(const char* path) {
  unsigned error = 0;
  auto r = paths::resolve(path, &error);
  if (!r) return fail(dos_errno(error));
  // An existing file of that name blocks the new directory as much as an existing directory does.
  if (r->dos.is_root() || r->host.exists) return fail(EACCES);
  if (!r->host.parent_exists) return fail(ENOENT);
  return ::mkdir(r->host.host.c_str(), 0777) == 0 ? 0 : fail(EACCES);
}

int _rmdir(const char* path) {
  unsigned error = 0;
  auto r = paths::resolve(path, &error);
  if (!r) return fail(dos_errno(error));
  if (!r->host.exists || !r->host.is_directory) return fail(ENOENT);
  if (r->dos.is_root()) return fail(EACCES);
  // DOS refuses to remove a current directory.
  const DosPath cur = paths::current_directory(r->dos.drive);
  // Refuses the current directory and the ones above it: with C:\DOCS\OLD current, C:\DOCS cannot
  // go but C:\DOCS\NEW can. The length test must come first, as std::equal would otherwise read
  // past the end of the shorter path.
  if (cur.parts.size() >= r->dos.parts.size() &&
      std::equal(r->dos.parts.begin(), r->dos.parts.end(), cur.parts.begin()))
    return fail(EACCES);
  return ::rmdir(r->host.host.c_str()) == 0 ? 0 : fail(EACCES);
}

int _unlink(const char* path) {
  unsigned error = 0;
  auto r = paths::resolve(path, &error);
  if (!r) return fail(dos_errno(error));
  if (!r->host.exists) return fail(ENOENT);
  struct stat st;
  // The host would delete a read-only file, so the DOS rule is applied here.
  if (r->host.is_directory || ::stat(r->host.host.c_str(), &st) != 0 || is_read_only(st)) return fail(EACCES);
  return ::unlink(r->host.host.c_str()) == 0 ? 0 : fail(EACCES);
}

int _rename(const char* oldname, const char* newname) {
  unsigned error = 0;
  auto from = paths::resolve(oldname, &error);
  if (!from) return fail(dos_errno(error));
  auto to = paths::resolve(newname, &error);
  if (!to) return fail(dos_errno(error));
  if (from->dos.drive != to->dos.drive) return fail(EXDEV);
  if (!from->host.exists || from->dos.is_root()) return fail(ENOENT);
  // The host's rename would silently replace an existing target, so it is refused beforehand. A
  // new name that resolves to the same host file succeeds without doing anything.
  if (to->host.exists) {
    if (to->host.host == from->host.host) return 0;  // the same DOS name
    return fail(EACCES);
  }
  if (!to->host.parent_exists) return fail(ENOENT);
  return ::rename(from->host.host.c_str(), to->host.host.c_str()) == 0 ? 0 : fail(EACCES);
}

int _access(const char* path, int mode) {
  unsigned error = 0;
  auto r = paths::resolve(path, &error);
  if (!r || !r->host.exists) return fail(ENOENT);
  struct stat st;
  if (::stat(r->host.host.c_str(), &st) != 0) return fail(ENOENT);
  // Bit 2 asks for write access. Without it the call tests only that the path exists.
  if ((mode & 2) && is_read_only(st)) return fail(EACCES);
  return 0;
}

// ---- C-runtime files on DOS paths ----------------------------------------------------------------
DOSFILE* _dos_fopen(const char* path, const char* mode) {
  if (!mode || !*mode) {
    errno = EINVAL;
    return nullptr;
  }
  const char kind = mode[0];
  if (kind != 'r' && kind != 'w' && kind != 'a') {
    errno = EINVAL;
    return nullptr;
  }
  const bool plus = std::strchr(mode, '+') != nullptr;
  const bool binary = std::strchr(mode, 'b') != nullptr;
  unsigned error = 0;
  auto r = paths::resolve(path, &error);
  if (!r) {
    errno = dos_errno(error);
    return nullptr;
  }
  if (r->host.is_directory || r->dos.is_root()) {
    errno = EACCES;
    return nullptr;
  }
  // Reading needs the file itself, while writing and appending need only its directory.
  if (!r->host.exists && (kind == 'r' || !r->host.parent_exists)) {
    errno = ENOENT;
    return nullptr;
  }
  struct stat st;
  // Plain reading of a read-only file is allowed. The other modes, "r+" included, are refused.
  if (r->host.exists && (kind != 'r' || plus) && ::stat(r->host.host.c_str(), &st) == 0 && is_read_only(st)) {
    errno = EACCES;
    return nullptr;
  }
  // The mode is rebuilt for the host: "rb+" becomes "r+e". The b is dropped because Linux streams
  // do not translate and the choice is kept in DOSFILE, and e closes the descriptor on exec.
  std::string host_mode(1, kind);
  if (plus) host_mode += '+';
  host_mode += 'e';
  FILE* fp = std::fopen(r->host.host.c_str(), host_mode.c_str());
  if (!fp) return nullptr;
  auto* f = new DOSFILE;
  f->fp = fp;
  f->text = !binary;
  return f;
}

int _dos_fclose(DOSFILE* f) {
  if (!f) return EOF;
  // Buffered data is written out here, so a failed write may first show up in this result. The
  // DOSFILE is gone in either case.
  const int rc = std::fclose(f->fp);
  delete f;
  return rc == 0 ? 0 : EOF;
}

char* _dos_fgets(char* buf, int n, DOSFILE* f) {
  if (!f || !buf || n <= 0) return nullptr;
  int i = 0;
  // Counts characters after translation, so a CR LF takes one place. The newline is kept in the
  // buffer, as with fgets.
  while (i < n - 1) {
    const int c = text_getc(f);
    if (c == EOF) break;
    buf[i++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buf[i] = '\0';
  // Null means that nothing was read, and the buffer then holds an empty string.
  return i == 0 ? nullptr : buf;
}

int _dos_fputs(const char* s, DOSFILE* f) {
  if (!f || !s) return EOF;
  return text_write(f, s, std::strlen(s)) ? 0 : EOF;
}

int _dos_fprintf(DOSFILE* f, const char* fmt, ...) {
  if (!f || !fmt) return -1;
  va_list args;
  va_start(args, fmt);
  va_list copy;
  // The text is formatted twice, first to measure and then to write. The measuring pass uses up
  // its argument list, so it gets a copy.
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n < 0) {
    va_end(args);
    return -1;
  }
  // One byte more than the text, for the terminator that vsnprintf writes. The resize below
  // removes it again so that it does not reach the file.
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), fmt, args);
  va_end(args);
  text.resize(static_cast<size_t>(n));
  // Returns the length before newlines are expanded: "a\n" returns 2 although a text file receives
  // 3 bytes.
  return text_write(f, text.data(), text.size()) ? n : -1;
}

size_t _dos_fread(void* buf, size_t size, size_t count, DOSFILE* f) {
  if (!f || !buf || size == 0 || count == 0) return 0;
  if (!f->text) return std::fread(buf, size, count, f->fp);
  const size_t want = size * count;
  size_t got = 0;
  auto* out = static_cast<char*>(buf);
  while (got < want) {
    const int c = text_getc(f);
    if (c == EOF) break;
    out[got++] = static_cast<char>(c);
  }
  // Only whole items count: 10 characters read with size 4 return 2, though all 10 are in the
  // buffer.
  return got / size;
}

size_t _dos_fwrite(const void* buf, size_t size, size_t count, DOSFILE* f) {
  if (!f || !buf || size == 0 || count == 0) return 0;
  if (!f->text) return std::fwrite(buf, size, count, f->fp);
  // In text mode the result is all or nothing, because the bytes written no longer correspond to
  // items once newlines are expanded.
  return text_write(f, static_cast<const char*>(buf), size * count) ? count : 0;
}

// A Ctrl-Z counts as the end even though the host stream has not reached its own.
int _dos_feof(DOSFILE* f) { return f && (f->ctrl_z || std::feof(f->fp)) ? 1 : 0; }

int _dos_fseek(DOSFILE* f, long offset, int origin) {
  if (!f) return -1;
  // Moving away lifts the Ctrl-Z mark, so text reading can go on. Offsets count bytes in the file,
  // where a line end takes two.
  f->ctrl_z = false;
  return std::fseek(f->fp, offset, origin) == 0 ? 0 : -1;
}

long _dos_ftell(DOSFILE* f) { return f ? std::ftell(f->fp) : -1L; }

}  // extern "C"
