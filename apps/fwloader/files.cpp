// FWLOADER's file choice: the image directory in the list, the list's selections and double clicks,
// and the typed name resolved to the file that the download starts with.
#include <cstring>

#include "loader.h"

namespace fwloader {

namespace {

constexpr UINT kKinds = DDL_READWRITE | DDL_READONLY | DDL_DIRECTORY | DDL_DRIVES;
constexpr char kAll[] = "*.*";

bool exists(const std::string& path) {
  OFSTRUCT of{};
  return !path.empty() && OpenFile(path.c_str(), &of, OF_EXIST) != HFILE_ERROR;
}

std::string item_text(HWND h, int id) {
  char text[FW_NAME_LIMIT + 1] = {};
  GetDlgItemText(h, id, text, sizeof text);
  return text;
}

// Lists `spec` (a directory, a pattern or both) into the list and the current directory; the
// pattern it leaves is in `spec` afterwards.
bool list(HWND h, std::string& spec) {
  char buf[OFS_MAXPATHNAME + 1] = {};
  lstrcpyn(buf, spec.c_str(), sizeof buf);
  if (!DlgDirList(h, buf, FW_C_FILES, FW_C_DIRECTORY, kKinds)) return false;
  spec = buf;
  return true;
}

// A pattern, or a directory (listed as its "*.*"), refreshes the list.
bool lists(HWND h, const std::string& typed) {
  if (typed.empty()) return false;
  std::string spec = typed.find_first_of("*?") != std::string::npos ? typed : join_path(typed, kAll);
  return list(h, spec);
}

// The list's selection: the name, "*.*" added to a directory or drive; true for those.
bool selected(HWND h, std::string& out) {
  char buf[OFS_MAXPATHNAME] = {};
  const bool dir = DlgDirSelect(h, buf, FW_C_FILES);
  out = buf;
  if (dir) out += kAll;
  return dir;
}

size_t name_start(const std::string& path) {
  const size_t at = path.find_last_of("\\:");
  return at == std::string::npos ? 0 : at + 1;
}

// The path sent to the device must fit its object whole: a cut path would name another file.
bool fits_device(const std::string& path) { return path.size() < FW_PATH_FIELD; }

}  // namespace

std::string join_path(const std::string& directory, const std::string& name) {
  if (directory.empty() || directory.back() == '\\' || directory.back() == ':') return directory + name;
  return directory + "\\" + name;
}

std::string pattern_after_listing(const std::string& typed) {
  const std::string name = typed.substr(name_start(typed));
  const size_t dot = name.rfind('.');
  if (name == ".." || dot == std::string::npos || name.size() - dot - 1 > 4) return kAll;
  return name;
}

bool list_image_directory(HWND h) {
  char dir[256] = {};
  const int n = GetProfileString("OpenView", "TFTPDownload", "c:\\", dir, sizeof dir);
  if (n >= 255) return false;
  std::string spec = join_path(dir, kAll);
  if (!list(h, spec)) return false;
  SetDlgItemText(h, FW_C_NAME, spec.c_str());
  return true;
}

void on_list(HWND h, WORD notification) {
  std::string name;
  if (notification == LBN_SELCHANGE) {
    selected(h, name);
    SetDlgItemText(h, FW_C_NAME, name.c_str());
  } else if (notification == LBN_DBLCLK) {
    if (selected(h, name)) {
      if (list(h, name)) SetDlgItemText(h, FW_C_NAME, kAll);
    } else {
      SetDlgItemText(h, FW_C_NAME, name.c_str());
      download(h);
    }
  }
}

void download(HWND h) {
  const std::string typed = item_text(h, FW_C_NAME);
  std::string path = join_path(item_text(h, FW_C_DIRECTORY), typed);
  if (!exists(path)) {
    if (lists(h, typed)) {
      SetDlgItemText(h, FW_C_NAME, pattern_after_listing(typed).c_str());
      return;
    }
    if (typed.empty() || !exists(typed)) {
      MessageBeep(0);
      return;
    }
    OFSTRUCT of{};
    OpenFile(typed.c_str(), &of, OF_PARSE);
    path = of.szPathName;
    const size_t at = name_start(path);
    SetDlgItemText(h, FW_C_DIRECTORY, path.substr(0, at > 3 ? at - 1 : at).c_str());
    SetDlgItemText(h, FW_C_NAME, path.substr(at).c_str());
  }
  if (!fits_device(path)) {
    text_box(FW_TXT_PATH_TOO_LONG);
    return;
  }
  if (!register_addresses(h, path)) {
    unregister(h);
    text_box(FW_TXT_NOT_REGISTERED);
    return;
  }
  begin_transfer_view(h);
  start_chain(h, path);
}

}  // namespace fwloader
