// FILEPICK's dialogs and path splitter. A dialog is handed its default path pattern, and hands
// back its answer, through local blocks kept as properties of the owner window; a property still
// present means that a dialog for that owner is open.
#include <cctype>
#include <cstring>
#include <string>

#include "../common/libstart.h"
#include "dialogs.h"
#include "filepick.h"

namespace {

// The hand-over properties of one kind of dialog, and the caption of its start-up errors.
struct DialogKind {
  const char* dialog;
  const char* input;
  const char* output;
  const char* start_caption;
  DLGPROC proc;
};

// Bounded copy into a caller's buffer of FILEPICK_PATH bytes.
void copy_out(LPSTR out, const std::string& text) {
  if (!out) return;
  const size_t n = text.size() < FILEPICK_PATH ? text.size() : FILEPICK_PATH - 1;
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

void error_box(HWND owner, LPCSTR text, LPCSTR caption) { MessageBox(owner, text, caption, MB_OK); }

// A new local block holding the text, or 0 after the box that says why.
HLOCAL text_block(HWND owner, const std::string& text, LPCSTR lock_caption, LPCSTR lock_text) {
  const HLOCAL h = LocalAlloc(LHND, static_cast<UINT>(text.size() + 1));
  if (!h) {
    error_box(owner, "Out of Memory (Local Heap)", "Error");
    return 0;
  }
  char* p = static_cast<char*>(LocalLock(h));
  if (!p) {
    error_box(owner, lock_text, lock_caption);
    LocalFree(h);
    return 0;
  }
  std::memcpy(p, text.c_str(), text.size() + 1);
  LocalUnlock(h);
  return h;
}

std::string block_text(HLOCAL h) {
  const char* p = h ? static_cast<const char*>(LocalLock(h)) : nullptr;
  if (!p) return {};
  std::string s(p, strnlen(p, LocalSize(h)));
  LocalUnlock(h);
  return s;
}

void free_property(HWND owner, LPCSTR name) {
  if (const HLOCAL h = static_cast<HLOCAL>(RemoveProp(owner, name))) LocalFree(h);
}

int16_t run_dialog(const DialogKind& kind, HWND owner, LPCSTR request, LPSTR out) {
  copy_out(out, {});
  if (GetProp(owner, kind.input)) {
    MessageBeep(7);
    return 0;
  }
  const HLOCAL input = text_block(owner, request ? request : "", kind.start_caption, "local lock failed");
  if (!input) return 0;
  if (!SetProp(owner, kind.input, input)) {
    MessageBeep(7);
    LocalFree(input);
    return 0;
  }
  if (DialogBoxParam(win_module_instance, kind.dialog, owner, kind.proc, owner) == -1) {
    MessageBeep(7);
    error_box(owner, "DialogBox failed", "Error dlgstart");
  }
  const HLOCAL output = static_cast<HLOCAL>(GetProp(owner, kind.output));
  const std::string answer = block_text(output);
  free_property(owner, kind.output);
  free_property(owner, kind.input);
  if (answer.size() >= FILEPICK_PATH) return 0;
  copy_out(out, answer);
  return answer.empty() ? 0 : 1;
}

// The dialog's owner, whose properties carry the hand-over blocks.
HWND owner_of(HWND dlg) { return static_cast<HWND>(GetWindowLong(dlg, DWL_USER)); }

// The default path pattern handed to the dialog, read from the owner's input block.
bool get_path(HWND dlg, LPCSTR input, std::string& request) {
  const HLOCAL work = LocalAlloc(LHND, FILEPICK_PATH);
  if (!work) {
    error_box(dlg, "Local Heap full", "get_path");
    return false;
  }
  char* p = static_cast<char*>(LocalLock(work));
  if (!p) {
    error_box(dlg, "Local Lock Failed", "Fatal Error (get_path)");
    LocalFree(work);
    return false;
  }
  const HLOCAL h = static_cast<HLOCAL>(GetProp(owner_of(dlg), input));
  const bool found = h != 0;
  if (found) {
    std::strncpy(p, block_text(h).c_str(), FILEPICK_PATH - 1);
    request = p;
  } else {
    error_box(dlg, "get path null error", "get_path");
  }
  LocalUnlock(work);
  LocalFree(work);
  return found;
}

std::string current_directory() {
  char cwd[FILEPICK_PATH] = {};
  if (!_getcwd(cwd, sizeof cwd)) return {};
  return cwd;
}

bool has_wildcard_or_directory(const std::string& s) { return s.find_first_of("*?\\") != std::string::npos; }

// Lists what the path pattern names: files in the file list (when the dialog has one), then the
// directories and drives; the current directory becomes the pattern's and shows in 1003.
// Returns the name pattern, or false when the directory does not exist.
bool list_pattern(HWND dlg, const std::string& request, int files_id, int dirs_id, std::string& pattern) {
  char buf[FILEPICK_PATH] = {};
  std::strncpy(buf, request.empty() ? "*.*" : request.c_str(), sizeof buf - 1);
  if (files_id) {
    if (!DlgDirList(dlg, buf, files_id, FP_DIRECTORY, 0)) return false;
  } else {
    if (!DlgDirList(dlg, buf, dirs_id, FP_DIRECTORY, DDL_DIRECTORY | DDL_DRIVES | DDL_EXCLUSIVE)) return false;
  }
  pattern = buf;
  if (files_id) {
    char all[] = "*.*";
    DlgDirList(dlg, all, dirs_id, FP_DIRECTORY, DDL_DIRECTORY | DDL_DRIVES | DDL_EXCLUSIVE);
  }
  return true;
}

// The edit shows the name or pattern with its name part selected.
void show_name(HWND dlg, const std::string& name) {
  SetDlgItemText(dlg, FP_NAME, name.c_str());
  size_t part = name.find('.');
  if (part == std::string::npos || part > 9) part = name.size() < 9 ? name.size() : 9;
  SendDlgItemMessage(dlg, FP_NAME, EM_SETSEL, 0, MAKELPARAM(0, part));
  SetFocus(GetDlgItem(dlg, FP_NAME));
}

// State of one open dialog: the name pattern the lists were made with.
struct PickState {
  std::string pattern;
};

PickState* state_of(HWND dlg) { return static_cast<PickState*>(GetPropPtr(dlg, "filepick_state")); }

void start_dialog(HWND dlg, LPARAM owner, LPCSTR input, int files_id, int dirs_id) {
  SetWindowLong(dlg, DWL_USER, static_cast<LONG>(owner));
  auto* st = new PickState;
  SetPropPtr(dlg, "filepick_state", st);
  std::string request;
  if (!get_path(dlg, input, request)) request.clear();
  // A path pattern without a name part lists everything in its directory.
  char dir[FILEPICK_PATH] = {}, name[FILEPICK_PATH] = {}, ext[FILEPICK_EXT] = {};
  if (!SPLIT(request.c_str(), dir, name, ext)) request.clear();
  if (!name[0] && !ext[0]) request += "*.*";
  if (!list_pattern(dlg, request, files_id, dirs_id, st->pattern)) {
    std::string fallback = "*.*";
    list_pattern(dlg, fallback, files_id, dirs_id, st->pattern);
  }
  show_name(dlg, st->pattern);
}

void end_dialog(HWND dlg) {
  delete static_cast<PickState*>(RemovePropPtr(dlg, "filepick_state"));
}

// A double click in the directory list: into that directory or drive, keeping the pattern.
void change_directory(HWND dlg, int files_id, int dirs_id) {
  char chosen[FILEPICK_PATH] = {};
  if (!DlgDirSelect(dlg, chosen, dirs_id)) return;
  PickState* st = state_of(dlg);
  if (!st) return;
  std::string pattern;
  if (list_pattern(dlg, chosen + st->pattern, files_id, dirs_id, pattern)) st->pattern = pattern;
  show_name(dlg, st->pattern);
}

// OK with a wildcard or a directory in the edit: the lists follow the new path pattern.
void refresh(HWND dlg, const std::string& text, int files_id, int dirs_id) {
  PickState* st = state_of(dlg);
  std::string pattern;
  if (!list_pattern(dlg, text, files_id, dirs_id, pattern)) {
    error_box(dlg, "Directory not found", "Error");
    return;
  }
  if (st) st->pattern = pattern;
  show_name(dlg, pattern);
}

std::string edit_text(HWND dlg) {
  char buf[FILEPICK_PATH] = {};
  GetDlgItemText(dlg, FP_NAME, buf, sizeof buf);
  return buf;
}

std::string full_path(const std::string& name) {
  std::string dir = current_directory();
  if (!dir.empty() && dir.back() != '\\') dir += '\\';
  return dir + name;
}

bool file_exists(const std::string& path) {
  OFSTRUCT of{};
  return OpenFile(path.c_str(), &of, OF_EXIST) != HFILE_ERROR;
}

// Stores the accepted path as the owner's output property and ends the dialog.
void accept(HWND dlg, LPCSTR output, const std::string& path) {
  const HWND owner = owner_of(dlg);
  free_property(owner, output);
  const HLOCAL h = text_block(dlg, path, "Error FilepickProc [OK]", "local lock on output data");
  if (!h) return;
  if (!SetProp(owner, output, h)) {
    MessageBeep(7);
    LocalFree(h);
    return;
  }
  EndDialog(dlg, 1);
}

void cancel(HWND dlg, LPCSTR output) {
  free_property(owner_of(dlg), output);
  EndDialog(dlg, 0);
}

// A path that would not fit the caller's buffer is refused before anything is stored.
bool path_fits(HWND dlg, const std::string& path) {
  if (path.size() < FILEPICK_PATH) return true;
  error_box(dlg, "Path too long", "Error");
  return false;
}

void pick_ok(HWND dlg) {
  const std::string text = edit_text(dlg);
  if (has_wildcard_or_directory(text)) {
    refresh(dlg, text, FP_FILES, FP_DIRS);
    return;
  }
  std::string path = full_path(text);
  if (!path_fits(dlg, path)) return;
  if (text.empty() || !file_exists(path)) {
    MessageBeep(0);
    show_name(dlg, text);
    return;
  }
  for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  accept(dlg, "dlg_output", path);
}

void save_ok(HWND dlg) {
  const std::string text = edit_text(dlg);
  if (has_wildcard_or_directory(text)) {
    refresh(dlg, text, 0, SA_DIRS);
    return;
  }
  const std::string path = full_path(text);
  if (!path_fits(dlg, path)) return;
  if (!text.empty() && file_exists(path)) {
    if (MessageBox(dlg, "Overwrite?", "File Exists", MB_YESNO | MB_ICONQUESTION) == IDYES)
      accept(dlg, "sas_output", path);
    return;
  }
  OFSTRUCT of{};
  const HFILE f = text.empty() ? HFILE_ERROR : OpenFile(path.c_str(), &of, OF_CREATE);
  if (f == HFILE_ERROR) {
    error_box(dlg, "Unable to Create file", "Error");
    return;
  }
  _lclose(f);
  accept(dlg, "sas_output", path);
}

// The part of a path after the last separator, and where it starts.
size_t name_start(const std::string& p) {
  const size_t sep = p.find_last_of("\\:");
  return sep == std::string::npos ? 0 : sep + 1;
}

}  // namespace

extern "C" {

int LibMain(HINSTANCE, WORD, WORD heap_size, LPSTR) { return util_common::library_may_start(heap_size, "FILEPICK"); }

BOOL FILEPICKPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  try {
    switch (msg) {
      case WM_INITDIALOG:
        start_dialog(dlg, lp, "dlg_input", FP_FILES, FP_DIRS);
        return FALSE;  // the focus is in the edit
      case WM_DESTROY:
        end_dialog(dlg);
        return FALSE;
      case WM_COMMAND:
        switch (wp) {
          case IDOK: pick_ok(dlg); return TRUE;
          case IDCANCEL: cancel(dlg, "dlg_output"); return TRUE;
          case FP_DIRS:
            if (HIWORD(lp) == LBN_DBLCLK) change_directory(dlg, FP_FILES, FP_DIRS);
            return TRUE;
          case FP_FILES:
            if (HIWORD(lp) == LBN_DBLCLK) {
              char chosen[FILEPICK_PATH] = {};
              DlgDirSelect(dlg, chosen, FP_FILES);
              show_name(dlg, chosen);
            }
            return TRUE;
          default: return FALSE;
        }
      default: return FALSE;
    }
  } catch (...) {
    return FALSE;
  }
}

BOOL DLGSAVEASPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  try {
    switch (msg) {
      case WM_INITDIALOG:
        start_dialog(dlg, lp, "sas_input", 0, SA_DIRS);
        return FALSE;
      case WM_DESTROY:
        end_dialog(dlg);
        return FALSE;
      case WM_COMMAND:
        switch (wp) {
          case IDOK: save_ok(dlg); return TRUE;
          case IDCANCEL: cancel(dlg, "sas_output"); return TRUE;
          case SA_DIRS:
            if (HIWORD(lp) == LBN_DBLCLK) change_directory(dlg, 0, SA_DIRS);
            return TRUE;
          default: return FALSE;
        }
      default: return FALSE;
    }
  } catch (...) {
    return FALSE;
  }
}

int16_t UTLPICKFILE(HWND owner, LPCSTR request, LPSTR out) {
  try {
    static const DialogKind kind{"FILEPICK", "dlg_input", "dlg_output", "Error dlgstart", FILEPICKPROC};
    return run_dialog(kind, owner, request, out);
  } catch (...) {
    return 0;
  }
}

int16_t UTLSAVEAS(HWND owner, LPCSTR request, LPSTR out) {
  try {
    static const DialogKind kind{"DLGSAVEAS", "sas_input", "sas_output", "Error sasstart", DLGSAVEASPROC};
    return run_dialog(kind, owner, request, out);
  } catch (...) {
    return 0;
  }
}

int16_t SPLIT(LPCSTR path, LPSTR dir, LPSTR name, LPSTR ext) {
  if (!path || !dir || !name || !ext || !*path || std::strlen(path) >= FILEPICK_PATH) return 0;
  const std::string p(path);
  const size_t start = name_start(p);
  const std::string rest = p.substr(start);
  const size_t dot = rest.rfind('.');
  const std::string base = dot == std::string::npos ? rest : rest.substr(0, dot);
  const std::string extension = dot == std::string::npos ? std::string() : rest.substr(dot + 1, FILEPICK_EXT - 1);
  std::strcpy(dir, p.substr(0, start).c_str());
  std::strcpy(name, base.c_str());
  std::strcpy(ext, extension.c_str());
  return 1;
}

}  // extern "C"
