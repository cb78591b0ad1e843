// The dialog-item calls (text, numbers, check boxes and radio groups of a dialog's controls) and
// DlgDirList/DlgDirSelect: directory listings of the session's DOS drives in list and combo boxes.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "internal.h"

namespace win::user {
namespace {

// Reaches a dialog's controls by id and turns each call into a message or a window-text call, and
// lists directories in list and combo boxes. For a listing, dir_list splits the path, makes its
// directory current and then sends only the pattern, so the directory change has to come first.
// list_dir writes directories and drives in bracketed forms, and entry_to_path turns those forms
// back into paths when dir_select reads the selection, so the two must agree on them. The current
// drive and directory are shared state that a listing leaves changed.
std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool has_wildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Splits "C:\DIR\*.TRE" into the directory to go to ("C:\DIR") and the pattern ("*.TRE"). A path
// naming a directory is that directory with "*.*".
void split_spec(const std::string& spec, std::string* dir, std::string* pattern) {
  // An empty spec lists everything in the current directory: "*.*" has no separator, so dir comes
  // out empty and go_to leaves things as they are.
  std::string s = spec.empty() ? "*.*" : spec;
  if (!has_wildcard(s)) {
    unsigned attr = 0;
    std::string d = s;
    // A bare "C:" stays as it is, because it means the directory that is already current on that
    // drive.
    if (d.size() == 2 && d[1] == ':') {
      *dir = d;
      *pattern = "*.*";
      return;
    }
    // The attribute query gets the name without its trailing separator. A lone "\" becomes empty
    // here, which the next test takes as the root.
    if (!d.empty() && (d.back() == '\\' || d.back() == '/')) d.pop_back();
    if (d.empty() || (_dos_getfileattr(d.c_str(), &attr) == 0 && (attr & _A_SUBDIR))) {
      *dir = d.empty() ? "\\" : d;
      *pattern = "*.*";
      return;
    }
  }
  // The colon counts as a cut too: "C:*.TRE" gives "C:" and "*.TRE".
  const size_t cut = s.find_last_of("\\/:");
  if (cut == std::string::npos) {
    dir->clear();
    *pattern = s;
    return;
  }
  *pattern = s.substr(cut + 1);
  *dir = s.substr(0, cut + 1);
  // The separator stays on "\" and "C:\", because without it "C:" would mean the drive's current
  // directory instead of its root.
  if (dir->size() > 1 && (dir->back() == '\\' || dir->back() == '/') && (*dir)[dir->size() - 2] != ':')
    dir->pop_back();
  if (pattern->empty()) *pattern = "*.*";
}

// Makes dir the current directory (and its drive the current drive). False when it does not exist.
bool go_to(const std::string& dir) {
  if (dir.empty()) return true;
  std::string d = dir;
  if (d.size() >= 2 && d[1] == ':') {
    // Drives count from 1, so "c:" gives 3.
    const int drive = std::toupper(static_cast<unsigned char>(d[0])) - 'A' + 1;
    if (drive < 1 || drive > 26) return false;
    char buf[OFS_MAXPATHNAME];
    // Only the success of the call matters: it tells whether the drive exists before anything is
    // changed.
    if (!_getdcwd(drive, buf, sizeof buf)) return false;
    // With a bare drive the directory on it is left alone. With a path the directory is set first
    // and the drive afterwards, because changing the directory of another drive does not switch to
    // it; if the directory fails, the current drive stays.
    if (d.size() == 2) return _chdrive(drive) == 0;
    if (_chdir(d.c_str()) != 0) return false;
    return _chdrive(drive) == 0;
  }
  return _chdir(d.c_str()) == 0;
}

std::string current_dir() {
  char buf[OFS_MAXPATHNAME] = {};
  return _getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

// Shared by the list box and combo box calls; combo only picks the message numbers. Either id may
// be zero to skip that control. By the time a missing list control returns FALSE, the directory
// has already changed and path already holds the bare pattern.
int dir_list(HWND dlg, char* path, int id_list, int id_static, UINT kinds, bool combo) {
  std::string dir, pattern;
  split_spec(path ? path : "*.*", &dir, &pattern);
  if (!go_to(dir)) return FALSE;
  if (path) std::strcpy(path, pattern.c_str());  // the pattern is never longer than the path it came from
  if (id_list) {
    HWND list = GetDlgItem(dlg, id_list);
    if (!list) return FALSE;
    SendMessage(list, combo ? CB_RESETCONTENT : LB_RESETCONTENT, 0, 0);
    SendMessage(list, combo ? CB_DIR : LB_DIR, static_cast<WPARAM>(kinds), reinterpret_cast<LPARAM>(pattern.c_str()));
  }
  // The directory is read back from the system, so the label shows the full resulting path even
  // when the caller gave a relative one.
  if (id_static) SetDlgItemText(dlg, id_static, lower(current_dir()).c_str());
  return TRUE;
}

// A listing entry back to a path: "[dir]" -> "dir\", "[-c-]" -> "c:"; a file stays. True for the
// directory and drive kinds.
bool entry_to_path(const std::string& entry, std::string* out) {
  // This test must precede the directory one, which "[-c-]" would also pass, giving "-c-\".
  if (entry.size() >= 5 && entry[0] == '[' && entry[1] == '-' && entry[entry.size() - 2] == '-' && entry.back() == ']') {
    *out = std::string(1, entry[2]) + ":";
    return true;
  }
  // The parent entry takes this route too: "[..]" becomes "..\".
  if (entry.size() >= 2 && entry.front() == '[' && entry.back() == ']') {
    *out = entry.substr(1, entry.size() - 2) + "\\";
    return true;
  }
  *out = entry;
  // A file without an extension is given with its dot, as Windows does.
  if (out->find('.') == std::string::npos) *out += ".";
  return false;
}

// TRUE means a directory or drive was selected. A selected file also fills path but returns FALSE,
// so FALSE alone does not mean that nothing was selected.
BOOL dir_select(HWND dlg, char* path, int size, int id, bool combo) {
  HWND list = GetDlgItem(dlg, id);
  if (!list || !path || size <= 0) return FALSE;
  const LRESULT i = SendMessage(list, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
  if (i < 0) return FALSE;
  const LRESULT n = SendMessage(list, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
  if (n < 0) return FALSE;
  // One byte more than the length, for the NUL the control writes; the resize below takes it off
  // again.
  std::string t(static_cast<size_t>(n) + 1, '\0');
  SendMessage(list, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t.data()));
  t.resize(static_cast<size_t>(n));
  std::string out;
  const bool is_dir = entry_to_path(t, &out);
  lstrcpyn(path, out.c_str(), size);
  return is_dir ? TRUE : FALSE;
}

}  // namespace

// Adds files, then directories, then drives, each entry sent with the add message the caller
// chose. Returns the index the control gave the last entry added, or LB_ERR when none was.
int list_dir(HWND list, UINT kinds, const char* pattern_in, UINT add) {
  const std::string pattern = pattern_in && *pattern_in ? pattern_in : "*.*";
  int last = LB_ERR;
  auto put = [&](const std::string& s) {
    const LRESULT r = SendMessage(list, add, 0, reinterpret_cast<LPARAM>(s.c_str()));
    // Only lack of space stops a pass. Another negative reply leaves last unchanged and the
    // listing goes on.
    if (r == LB_ERRSPACE || r == CB_ERRSPACE) return false;
    if (r >= 0) last = static_cast<int>(r);
    return true;
  };
  const bool exclusive = (kinds & DDL_EXCLUSIVE) != 0;
  // The DOS search leaves out hidden and system files unless their bits are in the search
  // attributes.
  const unsigned want = (kinds & DDL_HIDDEN ? _A_HIDDEN : 0) | (kinds & DDL_SYSTEM ? _A_SYSTEM : 0);
  DOS_FINDDATA f{};
  for (unsigned rc = _dos_findfirst(pattern.c_str(), want, &f); rc == 0; rc = _dos_findnext(&f)) {
    const BYTE a = f.attrib;
    bool take;
    // With DDL_EXCLUSIVE a file needs at least one of the requested attributes, so an archive-only
    // listing drops a file without that bit. Otherwise ordinary files are taken, and read-only
    // ones just when DDL_READONLY asks for them.
    if (exclusive)
      take = ((kinds & DDL_READONLY) && (a & _A_RDONLY)) || ((kinds & DDL_HIDDEN) && (a & _A_HIDDEN)) ||
             ((kinds & DDL_SYSTEM) && (a & _A_SYSTEM)) || ((kinds & DDL_ARCHIVE) && (a & _A_ARCH));
    else
      take = !(a & _A_RDONLY) || (kinds & DDL_READONLY);
    if (take && !put(lower(f.name))) break;
  }
  _dos_findclose(&f);
  if (kinds & DDL_DIRECTORY) {
    // Directories whatever the pattern, so that the list can be walked.
    std::string dirs = "*.*";
    const size_t cut = pattern.find_last_of("\\/:");
    // Only the pattern is replaced: "C:\DIR\*.TRE" searches "C:\DIR\*.*".
    if (cut != std::string::npos) dirs = pattern.substr(0, cut + 1) + "*.*";
    DOS_FINDDATA d{};
    for (unsigned rc = _dos_findfirst(dirs.c_str(), _A_SUBDIR | want, &d); rc == 0; rc = _dos_findnext(&d)) {
      // A search with _A_SUBDIR returns plain files as well, so they are filtered out here. ".."
      // is kept as the way up.
      if (!(d.attrib & _A_SUBDIR) || std::strcmp(d.name, ".") == 0) continue;
      if (!put("[" + lower(d.name) + "]")) break;
    }
    _dos_findclose(&d);
  }
  if (kinds & DDL_DRIVES) {
    for (int drive = 1; drive <= 26; ++drive) {
      char buf[OFS_MAXPATHNAME];
      // Drives without a current directory to report are taken as absent. Drive 3 is listed as
      // "[-c-]".
      if (!_getdcwd(drive, buf, sizeof buf)) continue;
      if (!put(std::string("[-") + static_cast<char>('a' + drive - 1) + "-]")) break;
    }
  }
  return last;
}

}  // namespace win::user

using namespace win::user;

extern "C" {

void SetDlgItemText(HWND dlg, int id, LPCSTR text) { SetWindowText(GetDlgItem(dlg, id), text ? text : ""); }

int GetDlgItemText(HWND dlg, int id, LPSTR buf, int size) {
  if (!buf || size <= 0) return 0;
  // Cleared before the lookup, so the caller has a valid empty string even when the control is
  // missing.
  buf[0] = 0;
  HWND h = GetDlgItem(dlg, id);
  return h ? GetWindowText(h, buf, size) : 0;
}

void SetDlgItemInt(HWND dlg, int id, UINT value, BOOL is_signed) {
  char buf[16];
  if (is_signed)
    wsprintf(buf, "%d", static_cast<int16_t>(value));
  else
    wsprintf(buf, "%u", value);
  SetDlgItemText(dlg, id, buf);
}

// Accepts blanks, an optional minus, digits and blanks, and nothing else. translated starts as
// FALSE so that each early return reports failure; without it a caller cannot tell a failed 0 from
// a real one.
UINT GetDlgItemInt(HWND dlg, int id, BOOL* translated, BOOL is_signed) {
  if (translated) *translated = FALSE;
  char buf[64] = {};
  GetDlgItemText(dlg, id, buf, sizeof buf);
  const char* p = buf;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = false;
  // An unsigned read leaves the minus in place, and the digit test below then refuses "-5".
  if (is_signed && *p == '-') {
    negative = true;
    ++p;
  }
  if (!std::isdigit(static_cast<unsigned char>(*p))) return 0;
  long value = 0;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    value = value * 10 + (*p - '0');
    // Tested after each digit, so value never exceeds 655359 and a long run of digits cannot
    // overflow it.
    if (value > 65535) return 0;
    ++p;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p) return 0;
  if (negative) value = -value;
  // The range is checked after negation, so "-32768" passes while "32768" is refused.
  if (is_signed && (value < -32768 || value > 32767)) return 0;
  if (translated) *translated = TRUE;
  return static_cast<UINT>(value);
}

void CheckDlgButton(HWND dlg, int id, UINT check) { SendDlgItemMessage(dlg, id, BM_SETCHECK, check, 0); }

void CheckRadioButton(HWND dlg, int first, int last, int check) {
  // Each id in the range gets the message, so no other control's id may lie between first and
  // last. A check outside the range clears the whole group.
  for (int id = first; id <= last; ++id) SendDlgItemMessage(dlg, id, BM_SETCHECK, id == check ? 1 : 0, 0);
}

UINT IsDlgButtonChecked(HWND dlg, int id) {
  HWND h = GetDlgItem(dlg, id);
  return h ? static_cast<UINT>(SendMessage(h, BM_GETCHECK, 0, 0)) : 0;
}

// A missing control gives 0, the same as a control that answers 0.
LRESULT SendDlgItemMessage(HWND dlg, int id, UINT msg, WPARAM wp, LPARAM lp) {
  HWND h = GetDlgItem(dlg, id);
  return h ? SendMessage(h, msg, wp, lp) : 0;
}

int DlgDirList(HWND dlg, LPSTR path, int id_list, int id_static, UINT kinds) {
  return dir_list(dlg, path, id_list, id_static, kinds, false);
}

int DlgDirListComboBox(HWND dlg, LPSTR path, int id_combo, int id_static, UINT kinds) {
  return dir_list(dlg, path, id_combo, id_static, kinds, true);
}

BOOL DlgDirSelectEx(HWND dlg, LPSTR path, int size, int id) { return dir_select(dlg, path, size, id, false); }

// The caller gives no size, so path must have room for OFS_MAXPATHNAME bytes.
BOOL DlgDirSelect(HWND dlg, LPSTR path, int id) { return dir_select(dlg, path, OFS_MAXPATHNAME, id, false); }

BOOL DlgDirSelectComboBox(HWND dlg, LPSTR path, int id) { return dir_select(dlg, path, OFS_MAXPATHNAME, id, true); }

}  // extern "C"
