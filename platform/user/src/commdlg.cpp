// The common dialogs: GetOpenFileName and GetSaveFileName over the session's DOS drives (a dialog of
// the Windows 3.1 layout built in code, or a scripted answer), GetFileTitle, and PrintDlg, whose
// printer DC draws into a PDF file through the display layer's printer device.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <deque>
#include <filesystem>

#include <win16/commdlg.h>
#include <win16/input.h>
#include <win16/session.h>
#include <win16/user_script.h>

#include "dialog_template.h"
#include "internal.h"

namespace win::user {

HWND create_dialog(HINSTANCE inst, const unsigned char* bytes, size_t size, HWND owner, DLGPROC proc, LPARAM param,
                   bool modal);
int run_modal(HWND dlg, HWND owner);

namespace {

// One scripted answer to a file dialog. With ok false it stands for Cancel and the path is not
// looked at.
struct FileAnswer {
  bool ok = false;
  std::string path;
};

// State shared by the dialogs and the script functions at the end of the file. Each queue is used
// up from the front, one answer per dialog that would have been shown, and a real dialog appears
// when its queue is empty.
struct CommdlgState {
  std::deque<FileAnswer> files;
  std::deque<bool> prints;
  std::vector<FileDialogRecord> records;
  // While this is set, each printer DC gets this same file; while it is empty, next_print_output
  // makes numbered names.
  std::string print_output;
  // Set to 0 when a dialog call starts. It stays 0 when the user cancels, which is how a caller
  // tells a cancel from a failure.
  DWORD error = 0;
  int print_count = 0;
};

CommdlgState& cstate() {
  static CommdlgState s;
  return s;
}

// file_template gives these ids to the controls and file_proc acts on them, so the two must agree.
enum : WORD {
  kFileEdit = 1152,
  kFileList = 1120,
  kDirList = 1121,
  kPathText = 1088,
  kTypeCombo = 1136,
  kDriveCombo = 1137,
  kReadOnly = 1040,
};

std::string upper(std::string s) {
  // The cast matters: toupper is undefined for negative values, which plain char can give for
  // characters above 127.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string current_dir() {
  char buf[OFS_MAXPATHNAME] = {};
  return _getcwd(buf, sizeof buf) ? std::string(buf) : std::string("C:\\");
}

// The filter's pairs: description and pattern.
std::vector<std::pair<std::string, std::string>> filters_of(const OPENFILENAME* ofn) {
  std::vector<std::pair<std::string, std::string>> v;
  const char* p = ofn->lpstrFilter;
  // The filter is a run of zero-terminated strings closed by an empty one. "Text", "*.TXT", ""
  // gives one pair.
  while (p && *p) {
    std::string desc = p;
    p += desc.size() + 1;
    // A description without a pattern ends the list and is dropped.
    if (!*p) break;
    std::string pat = p;
    p += pat.size() + 1;
    v.emplace_back(desc, pat);
  }
  return v;
}

std::string chosen_pattern(const OPENFILENAME* ofn) {
  const auto f = filters_of(ofn);
  if (f.empty()) return "*.*";
  DWORD i = ofn->nFilterIndex;
  // The index counts from 1. With two pairs, 2 picks the second, while 0 and 5 both fall back to
  // the first.
  if (i == 0 || i > f.size()) i = 1;
  return f[i - 1].second;
}

// A name with a drive but no backslash, such as C:A.TXT, also counts, because it cannot be
// appended to another directory.
bool is_absolute(const std::string& p) { return (p.size() >= 2 && p[1] == ':') || (!p.empty() && p[0] == '\\'); }

// From C:\DOCS, "A.TXT" gives C:\DOCS\A.TXT and "\B.TXT" gives C:\B.TXT, taking over only the
// drive. "D:\X" comes back unchanged.
std::string join(const std::string& dir, const std::string& name) {
  if (is_absolute(name) || dir.empty()) {
    if (!name.empty() && name[0] == '\\' && dir.size() >= 2 && dir[1] == ':') return dir.substr(0, 2) + name;
    return name;
  }
  return dir.back() == '\\' ? dir + name : dir + "\\" + name;
}

bool exists(const std::string& dos) {
  unsigned attr = 0;
  // A directory of that name does not count as a file.
  return _dos_getfileattr(dos.c_str(), &attr) == 0 && !(attr & _A_SUBDIR);
}

bool dir_exists(const std::string& dos) {
  unsigned attr = 0;
  if (dos.size() == 3 && dos[1] == ':') return true;
  return _dos_getfileattr(dos.c_str(), &attr) == 0 && (attr & _A_SUBDIR);
}

// Checks a chosen path against the flags and hands it back in the structure. False (with the
// reason told by message box, as the dialog would) when it is refused.
bool accept(OPENFILENAME* ofn, bool save, std::string path) {
  std::string name = path.substr(path.find_last_of("\\:") == std::string::npos ? 0 : path.find_last_of("\\:") + 1);
  // A path that ends in a backslash or colon names no file and is refused without a message.
  if (name.empty()) return false;
  // Only a name without a dot gets the default extension: REPORT becomes REPORT.TXT, while
  // "REPORT." stays. It is added before the checks below so that they test the final name.
  if (name.find('.') == std::string::npos && ofn->lpstrDefExt && *ofn->lpstrDefExt) {
    path += std::string(".") + ofn->lpstrDefExt;
    name += std::string(".") + ofn->lpstrDefExt;
  }
  path = upper(path);
  name = upper(name);
  const size_t cut = path.find_last_of("\\:");
  const std::string dir = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  HWND owner = ofn->hwndOwner;
  const char* title = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
  if (!(ofn->Flags & OFN_NOVALIDATE)) {
    // The trailing backslash is taken off for the query, except from a three-character root, where
    // it is part of the name.
    if (!dir.empty() && (ofn->Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) &&
        !dir_exists(dir.size() > 3 && dir.back() == '\\' ? dir.substr(0, dir.size() - 1) : dir)) {
      MessageBox(owner, (path + "\nPath does not exist.\nPlease verify the correct path was given.").c_str(), title,
                 MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
    if (!save && (ofn->Flags & OFN_FILEMUSTEXIST) && !exists(path)) {
      MessageBox(owner, (path + "\nFile not found.\nPlease verify the correct filename was given.").c_str(), title,
                 MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
    if (save && (ofn->Flags & OFN_OVERWRITEPROMPT) && exists(path) &&
        MessageBox(owner, (path + " already exists.\nDo you want to replace it?").c_str(), title,
                   MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
      return false;
  }
  // The terminator needs room too, so a path of 12 characters needs nMaxFile to be at least 13.
  if (!ofn->lpstrFile || ofn->nMaxFile <= path.size()) {
    // Too small: its first word says how much is needed.
    if (ofn->lpstrFile && ofn->nMaxFile >= 2) {
      const WORD need = static_cast<WORD>(std::min<size_t>(path.size() + 1, 0xFFFF));
      // Low byte first, as a 16-bit program reads a word.
      ofn->lpstrFile[0] = static_cast<char>(need & 0xFF);
      ofn->lpstrFile[1] = static_cast<char>(need >> 8);
    }
    cstate().error = FNERR_BUFFERTOOSMALL;
    return false;
  }
  // The path is written only after the checks have passed, so a refusal on validation leaves the
  // caller's buffer as it was.
  std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
  // For C:\DOCS\A.TXT the file offset is 8 and the extension offset 10. Without a dot the
  // extension offset points at the terminator.
  ofn->nFileOffset = static_cast<UINT>(cut == std::string::npos ? 0 : cut + 1);
  const size_t dot = path.find('.', ofn->nFileOffset);
  ofn->nFileExtension = static_cast<UINT>(dot == std::string::npos ? path.size() : dot + 1);
  if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0) lstrcpyn(ofn->lpstrFileTitle, name.c_str(), static_cast<int>(ofn->nMaxFileTitle));
  if (!(ofn->Flags & OFN_NOCHANGEDIR) && !dir.empty()) {
    std::string d = dir.size() > 3 && dir.back() == '\\' ? dir.substr(0, dir.size() - 1) : dir;
    // _chdir does not switch drives, so the drive is selected first. _chdrive counts from 1 for A,
    // which makes C 3.
    if (d.size() >= 2 && d[1] == ':') _chdrive(std::toupper(static_cast<unsigned char>(d[0])) - 'A' + 1);
    _chdir(d.c_str());
  }
  return true;
}

// ---- The dialog ----

struct FileDialog {
  OPENFILENAME* ofn = nullptr;
  bool save = false;
  std::string pattern;
  std::string chosen;
};

// Rebuilds the file, directory and drive lists from the current directory and f.pattern. It has to
// follow each change to either of them.
void refill(HWND dlg, FileDialog& f) {
  // DlgDirList writes to the specification it is given, so it gets copies and f.pattern stays
  // intact.
  char spec[OFS_MAXPATHNAME];
  lstrcpyn(spec, f.pattern.c_str(), sizeof spec);
  // Done first because a pattern that includes a path changes the current directory, which the
  // later lists then show.
  DlgDirList(dlg, spec, kFileList, kPathText, DDL_READWRITE | DDL_READONLY);
  char dirs[] = "*.*";
  DlgDirList(dlg, dirs, kDirList, 0, DDL_DIRECTORY | DDL_EXCLUSIVE);
  char drives[] = "*.*";
  DlgDirListComboBox(dlg, drives, kDriveCombo, 0, DDL_DRIVES | DDL_EXCLUSIVE);
  const std::string here = current_dir();
  // Drives appear in the combo as [-c-], in lower case. Selecting the entry by message sends no
  // CBN_SELCHANGE, so this does not lead back into refill.
  const std::string drive = here.size() >= 1 ? std::string("[-") + static_cast<char>(std::tolower(static_cast<unsigned char>(here[0]))) + "-]" : "";
  SendDlgItemMessage(dlg, kDriveCombo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(drive.c_str()));
}

BOOL CALLBACK file_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  auto* f = reinterpret_cast<FileDialog*>(GetWindowPtr(dlg, DWL_USER));
  switch (msg) {
    case WM_INITDIALOG: {
      SetWindowPtr(dlg, DWL_USER, lp);
      f = reinterpret_cast<FileDialog*>(lp);
      if (f->ofn->lpstrInitialDir && *f->ofn->lpstrInitialDir) {
        char d[OFS_MAXPATHNAME];
        lstrcpyn(d, f->ofn->lpstrInitialDir, sizeof d);
        // Without list ids DlgDirList fills nothing and just changes to the directory.
        DlgDirList(dlg, d, 0, 0, 0);
      }
      for (const auto& [desc, pat] : filters_of(f->ofn))
        SendDlgItemMessage(dlg, kTypeCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(desc.c_str()));
      const DWORD idx = f->ofn->nFilterIndex ? f->ofn->nFilterIndex - 1 : 0;
      SendDlgItemMessage(dlg, kTypeCombo, CB_SETCURSEL, static_cast<WPARAM>(idx), 0);
      // A name the caller left in lpstrFile is offered first; otherwise the edit shows the
      // pattern.
      const std::string initial = f->ofn->lpstrFile && *f->ofn->lpstrFile ? f->ofn->lpstrFile : f->pattern;
      SetDlgItemText(dlg, kFileEdit, initial.c_str());
      refill(dlg, *f);
      return TRUE;
    }
    case WM_COMMAND: {
      const int code = static_cast<int16_t>(HIWORD(lp));
      switch (wp) {
        case kFileList:
          if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
            char name[OFS_MAXPATHNAME];
            // DlgDirSelect returns nonzero for a directory or drive, so zero here means a file.
            if (!DlgDirSelect(dlg, name, kFileList)) {
              const size_t n = std::strlen(name);
              // It puts a period after a name that has no extension, and this turns "README." back
              // into "README".
              if (n && name[n - 1] == '.') name[n - 1] = 0;
              SetDlgItemText(dlg, kFileEdit, name);
            }
            // The first click has already put the name in the edit, so a double-click only has to
            // act as OK.
            if (code == LBN_DBLCLK) SendMessage(dlg, WM_COMMAND, IDOK, 0);
          }
          return TRUE;
        case kDirList:
          if (code == LBN_DBLCLK) {
            char dir[OFS_MAXPATHNAME];
            if (DlgDirSelect(dlg, dir, kDirList)) {
              DlgDirList(dlg, dir, 0, 0, 0);
              refill(dlg, *f);
            }
          }
          return TRUE;
        case kDriveCombo:
          if (code == CBN_SELCHANGE) {
            char drive[OFS_MAXPATHNAME];
            if (DlgDirSelectComboBox(dlg, drive, kDriveCombo)) {
              DlgDirList(dlg, drive, 0, 0, 0);
              refill(dlg, *f);
            }
          }
          return TRUE;
        case kTypeCombo:
          if (code == CBN_SELCHANGE) {
            const LRESULT i = SendDlgItemMessage(dlg, kTypeCombo, CB_GETCURSEL, 0, 0);
            const auto fl = filters_of(f->ofn);
            if (i >= 0 && static_cast<size_t>(i) < fl.size()) {
              // Written back to the caller's structure, counting from 1, so that the program
              // learns which filter was in use.
              f->ofn->nFilterIndex = static_cast<DWORD>(i + 1);
              f->pattern = fl[i].second;
              SetDlgItemText(dlg, kFileEdit, f->pattern.c_str());
              refill(dlg, *f);
            }
          }
          return TRUE;
        case IDOK: {
          char text[OFS_MAXPATHNAME] = {};
          GetDlgItemText(dlg, kFileEdit, text, sizeof text);
          std::string t = text;
          if (t.empty()) return TRUE;
          // Wildcards make the text a new pattern and not a file name: the lists are refilled and
          // the dialog stays open.
          if (t.find_first_of("*?") != std::string::npos) {
            f->pattern = t;
            refill(dlg, *f);
            return TRUE;
          }
          const std::string full = join(current_dir(), t);
          // Typing a directory's name opens that directory, and the edit goes back to the pattern.
          if (dir_exists(full)) {
            char d[OFS_MAXPATHNAME];
            lstrcpyn(d, full.c_str(), sizeof d);
            DlgDirList(dlg, d, 0, 0, 0);
            SetDlgItemText(dlg, kFileEdit, f->pattern.c_str());
            refill(dlg, *f);
            return TRUE;
          }
          f->chosen = full;
          // When accept refuses, the dialog stays up so that the user can change the name.
          if (accept(f->ofn, f->save, full)) EndDialog(dlg, IDOK);
          return TRUE;
        }
        case IDCANCEL:
          EndDialog(dlg, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

// Builds one control for a template, in dialog units. Every control is made a visible child here,
// so callers pass only the extra styles.
DialogItem item(const char* cls, const char* text, WORD id, DWORD style, int x, int y, int cx, int cy) {
  DialogItem i;
  i.class_name = cls;
  i.text.name = text ? text : "";
  i.id = id;
  i.style = WS_CHILD | WS_VISIBLE | style;
  i.x = x;
  i.y = y;
  i.cx = cx;
  i.cy = cy;
  return i;
}

std::vector<BYTE> file_template(const char* caption, bool save) {
  DialogTemplate t;
  // DS_SETFONT is what makes the point size and face below count.
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.caption = caption;
  t.x = 36;
  t.y = 24;
  t.cx = 264;
  t.cy = 134;
  t.point_size = 8;
  t.face = "Helv";
  // The order matters: it is the Tab order, and a label's & key moves to the next control that can
  // take the focus, so each label stands before its own. A combo's height includes its drop-down
  // list.
  t.items = {
      item("static", "File &Name:", 0xFFFF, SS_LEFT, 6, 6, 76, 10),
      item("edit", "", kFileEdit, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_LOWERCASE, 6, 16, 90, 12),
      item("listbox", "", kFileList, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_SORT | LBS_NOTIFY, 6, 32, 90, 68),
      item("static", "&Directories:", 0xFFFF, SS_LEFT, 110, 6, 92, 9),
      item("static", "", kPathText, SS_LEFT | SS_NOPREFIX, 110, 18, 92, 9),
      item("listbox", "", kDirList, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_SORT | LBS_NOTIFY, 110, 32, 92, 68),
      item("static", save ? "Save File as &Type:" : "List Files of &Type:", 0xFFFF, SS_LEFT, 6, 104, 90, 9),
      item("combobox", "", kTypeCombo, WS_BORDER | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 6, 114, 90, 36),
      item("static", "Dri&ves:", 0xFFFF, SS_LEFT, 110, 104, 92, 9),
      item("combobox", "", kDriveCombo, WS_BORDER | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_SORT, 110, 114,
           92, 68),
      item("button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 208, 6, 50, 14),
      item("button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 208, 24, 50, 14),
      item("button", "&Read Only", kReadOnly, BS_AUTOCHECKBOX | WS_TABSTOP, 208, 68, 50, 12),
  };
  return build_dialog_template(t);
}

BOOL file_dialog(OPENFILENAME* ofn, bool save) {
  CommdlgState& cs = cstate();
  cs.error = 0;
  if (!ofn) return FALSE;
  // The size field shows that the caller's structure has the expected layout, so it is checked
  // before the other fields are read.
  if (ofn->lStructSize != sizeof(OPENFILENAME)) {
    cs.error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  FileDialogRecord rec;
  rec.save = save;
  rec.title = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "Save As" : "Open");
  rec.initial_dir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
  rec.filter = chosen_pattern(ofn);
  const std::string before = current_dir();
  bool ok = false;
  // A queued answer replaces the dialog, but it goes through the same accept checks and may still
  // be refused.
  if (!cs.files.empty()) {
    const FileAnswer a = cs.files.front();
    cs.files.pop_front();
    if (a.ok) {
      // A relative scripted path counts from the initial directory if there is one, and otherwise
      // from the current directory.
      std::string base = rec.initial_dir.empty() ? current_dir() : rec.initial_dir;
      ok = accept(ofn, save, join(base, a.path));
    }
  } else {
    FileDialog f;
    f.ofn = ofn;
    f.save = save;
    f.pattern = rec.filter;
    const std::vector<BYTE> bytes = file_template(rec.title.c_str(), save);
    HWND owner = ofn->hwndOwner && IsWindow(ofn->hwndOwner) ? ofn->hwndOwner : 0;
    HWND dlg = create_dialog(0, bytes.data(), bytes.size(), owner, file_proc, reinterpret_cast<LPARAM>(&f), true);
    if (!dlg) {
      cs.error = CDERR_DIALOGFAILURE;
      return FALSE;
    }
    // f is a local variable, which works because run_modal returns only when the dialog is over.
    ok = run_modal(dlg, owner) == IDOK;
    if (!ok || (ofn->Flags & OFN_NOCHANGEDIR)) {
      // The dialog walked directories; a cancelled or NOCHANGEDIR call leaves the current one as it was.
      if (before.size() >= 2 && before[1] == ':') _chdrive(std::toupper(static_cast<unsigned char>(before[0])) - 'A' + 1);
      _chdir(before.c_str());
    }
  }
  rec.ok = ok;
  // Taken from the caller's buffer, so the record holds the final path, in upper case and with any
  // default extension.
  if (ok && ofn->lpstrFile) rec.path = ofn->lpstrFile;
  // Cancelled and refused calls are recorded as well, with ok false; the early returns above leave
  // no record.
  cstate().records.push_back(rec);
  return ok ? TRUE : FALSE;
}

std::string next_print_output() {
  CommdlgState& cs = cstate();
  // Only numbered names advance the counter; the first is print-1.pdf in the session's print
  // directory.
  if (!cs.print_output.empty()) return cs.print_output;
  const std::string dir = session_root() + "/print";
  std::error_code ec;
  // With the error code passed in, a failure to create the directory does not throw.
  std::filesystem::create_directories(dir, ec);
  return dir + "/print-" + std::to_string(++cs.print_count) + ".pdf";
}

BOOL CALLBACK print_proc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && (wp == IDOK || wp == IDCANCEL)) {
    // The button's id becomes the dialog's result, which show_print_dialog compares with IDOK.
    EndDialog(dlg, wp);
    return TRUE;
  }
  return FALSE;
}

bool show_print_dialog(PRINTDLG* pd) {
  DialogTemplate t;
  // The setup flag changes the caption only; the controls are the same.
  const bool setup = (pd->Flags & PD_PRINTSETUP) != 0;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.caption = setup ? "Print Setup" : "Print";
  t.x = 40;
  t.y = 30;
  t.cx = 220;
  t.cy = 64;
  t.point_size = 8;
  t.face = "Helv";
  t.items = {
      item("static", "Printer:", 0xFFFF, SS_LEFT, 6, 8, 40, 9),
      item("static", "PDF file printer", 0xFFFF, SS_LEFT | SS_NOPREFIX, 48, 8, 110, 9),
      item("static", "Copies:", 0xFFFF, SS_LEFT, 6, 24, 40, 9),
      item("edit", "1", 1154, WS_BORDER | WS_TABSTOP, 48, 22, 24, 12),
      item("button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 164, 6, 50, 14),
      item("button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 164, 24, 50, 14),
  };
  const std::vector<BYTE> bytes = build_dialog_template(t);
  HWND owner = pd->hwndOwner && IsWindow(pd->hwndOwner) ? pd->hwndOwner : 0;
  HWND dlg = create_dialog(0, bytes.data(), bytes.size(), owner, print_proc, 0, true);
  if (!dlg) return false;
  return run_modal(dlg, owner) == IDOK;
}

}  // namespace

// Drops everything at once: queued answers, records, the output path, the last error and the print
// counter, so numbered names start again at 1.
void reset_commdlg() { cstate() = CommdlgState{}; }

}  // namespace win::user

namespace win {

void filedlg_push_answer(const std::string& dos_path) { user::cstate().files.push_back({true, dos_path}); }
void filedlg_push_cancel() { user::cstate().files.push_back({false, {}}); }
void printdlg_push_answer(bool ok) { user::cstate().prints.push_back(ok); }
// Only the queued answers go. The records and the print output path remain.
void commdlg_scripts_clear() {
  user::cstate().files.clear();
  user::cstate().prints.clear();
}
std::vector<FileDialogRecord> filedlg_records() { return user::cstate().records; }
void printdlg_set_output(const std::string& host_pdf_path) { user::cstate().print_output = host_pdf_path; }

}  // namespace win

using namespace win::user;

extern "C" {

BOOL GetOpenFileName(OPENFILENAME* ofn) { return file_dialog(ofn, false); }
BOOL GetSaveFileName(OPENFILENAME* ofn) { return file_dialog(ofn, true); }

// Returns 0 when the title was copied, -1 for a missing or empty name, and otherwise the buffer
// size needed. For C:\DOCS\A.TXT and a size of 4 it copies nothing and returns 6. A null title can
// be passed to ask for the size.
int GetFileTitle(LPCSTR file, LPSTR title, UINT size) {
  if (!file) return -1;
  const std::string f = file;
  const size_t cut = f.find_last_of("\\:/");
  const std::string name = cut == std::string::npos ? f : f.substr(cut + 1);
  if (name.empty()) return -1;
  if (!title || size <= name.size()) return static_cast<int>(name.size() + 1);
  std::memcpy(title, name.c_str(), name.size() + 1);
  return 0;
}

BOOL PrintDlg(PRINTDLG* pd) {
  CommdlgState& cs = cstate();
  cs.error = 0;
  if (!pd) return FALSE;
  if (pd->lStructSize != sizeof(PRINTDLG)) {
    cs.error = CDERR_STRUCTSIZE;
    return FALSE;
  }
  bool ok = true;
  // PD_RETURNDEFAULT shows no dialog and also leaves the queued answers untouched.
  if (!(pd->Flags & PD_RETURNDEFAULT)) {
    if (!cs.prints.empty()) {
      ok = cs.prints.front();
      cs.prints.pop_front();
    } else {
      ok = show_print_dialog(pd);
    }
  }
  if (!ok) return FALSE;
  // A block the caller supplies is kept as it is. A new one comes zeroed from GHND, so fields not
  // set here are 0, and it passes to the caller, as nothing here frees it.
  if (!pd->hDevMode) {
    pd->hDevMode = GlobalAlloc(GHND, sizeof(DEVMODE));
    if (auto* dm = static_cast<DEVMODE*>(GlobalLock(pd->hDevMode))) {
      lstrcpyn(dm->dmDeviceName, "PDF file printer", CCHDEVICENAME);
      dm->dmSize = sizeof(DEVMODE);
      dm->dmFields = DM_ORIENTATION;
      dm->dmOrientation = DMORIENT_PORTRAIT;
      dm->dmCopies = 1;
      GlobalUnlock(pd->hDevMode);
    }
  }
  if (pd->nCopies == 0) pd->nCopies = 1;
  if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) {
    // Asked for only when a DC is wanted, so other calls use up no number.
    const std::string out = next_print_output();
    pd->hDC = (pd->Flags & PD_RETURNDC) ? CreateDC("PDF", "PDF file printer", nullptr, nullptr)
                                          : CreateIC("PDF", "PDF file printer", nullptr, nullptr);
    if (!pd->hDC || !win::printer_set_file(pd->hDC, out)) {
      // A printer DC without its output file is of no use, so it is deleted and the field zeroed
      // before the failure is reported.
      if (pd->hDC) DeleteDC(pd->hDC);
      pd->hDC = 0;
      cs.error = PDERR_CREATEICFAILURE;
      return FALSE;
    }
  }
  return TRUE;
}

DWORD CommDlgExtendedError(void) { return cstate().error; }

}  // extern "C"
