// The route table editor: a top-level window "Routing Table Editor" over one multi-line edit control
// that loads route.tbl (or a file picked with FILEPICK), checks the text by the route.tbl rules into
// tables of its own, saves it through a temporary file, and on Save puts the checked tables in place
// of the live ones.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "editor_ids.h"
#include "handylib.h"
#include "ippaths.h"
#include "tables.h"

namespace {

constexpr const char* CLASS_NAME = "route_table_class";
constexpr const char* CAPTION = "Routing Table Editor";
constexpr const char* PROMPT = "The routing table has been changed, Save it?";
constexpr WORD EDIT_ID = 1;
constexpr size_t LARGEST_FILE = 65000;
constexpr size_t LARGEST_TEXT = 65535;
constexpr size_t LONGEST_LINE = 1023;
constexpr int PICK_PATH = 128;  // FILEPICK's outputs
constexpr int PICK_EXT = 4;

std::vector<HWND> g_editors;  // the open editor windows
// Editors whose default file was refused at creation and whose text has not been touched since: a
// Save would put an empty text in place of a file the editor never showed.
std::vector<HWND> g_unloaded;

using PickFile = int16_t (*)(HWND owner, LPCSTR request, LPSTR out);
using Split = int16_t (*)(LPCSTR path, LPSTR dir, LPSTR name, LPSTR ext);

void box(HWND owner, const std::string& text) { MessageBox(owner, text.c_str(), CAPTION, MB_OK | MB_ICONEXCLAMATION); }

HWND edit_of(HWND hwnd) { return static_cast<HWND>(GetWindowWord(hwnd, 0)); }

bool changed(HWND edit) { return SendMessage(edit, EM_GETMODIFY, 0, 0) != 0; }
void mark_unchanged(HWND edit) { SendMessage(edit, EM_SETMODIFY, FALSE, 0); }

void enable_undo(HWND hwnd, bool on) {
  if (HMENU menu = GetMenu(hwnd)) EnableMenuItem(menu, IDM_UNDO, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

// The control's whole text; nullopt when it holds more than can be read at once.
std::optional<std::string> whole_text_of(HWND edit) {
  const auto n = static_cast<size_t>(SendMessage(edit, WM_GETTEXTLENGTH, 0, 0));
  if (n >= LARGEST_TEXT) return std::nullopt;
  std::string text(n + 1, 0);
  const auto got = static_cast<size_t>(
      SendMessage(edit, WM_GETTEXT, static_cast<WPARAM>(n + 1), reinterpret_cast<LPARAM>(text.data())));
  if (got != n) return std::nullopt;
  text.resize(got);
  return text;
}

std::string text_of(HWND edit) { return whole_text_of(edit).value_or(std::string()); }

// The control's lines: it breaks lines only at CR LF.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2) lines.push_back(text.substr(from, at - from));
  lines.push_back(text.substr(from));
  return lines;
}

void select_line(HWND edit, int line) {
  const auto start = static_cast<WORD>(SendMessage(edit, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
  const auto length = static_cast<WORD>(SendMessage(edit, EM_LINELENGTH, start, 0));
  SendMessage(edit, EM_SETSEL, 0, MAKELPARAM(start, start + length));
  SetFocus(edit);
}

// The path of a file in dir (the data directory when dir is null); empty after a box.
std::string file_path(HWND owner, const char* dir, const char* name, const char* ext) {
  char data_dir[HANDYLIB_PATH] = {};
  if (!dir) {
    if (!DEFAULT_PATH(data_dir)) {
      box(owner, "Warning - 'DefaultDataPath' is undefined in WIN.INI");
      data_dir[0] = 0;
    }
    dir = data_dir;
  }
  char path[HANDYLIB_PATH] = {};
  if (!MAKE_FILENAME(path, dir, name, ext)) {
    box(owner, "Bad file path.");
    return {};
  }
  return path;
}

std::string default_file(HWND owner) { return file_path(owner, nullptr, "route", "tbl"); }

// Loads a file into the editor; false after a box (the editor keeps its text).
bool load(HWND hwnd, const std::string& path) {
  if (path.empty()) return false;
  DOSFILE* f = _dos_fopen(path.c_str(), "rb");
  if (!f) {
    box(hwnd, "Can't open file:\n" + path);
    return false;
  }
  std::string bytes(LARGEST_FILE + 1, 0);
  bytes.resize(_dos_fread(bytes.data(), 1, bytes.size(), f));
  _dos_fclose(f);
  if (bytes.empty()) {
    box(hwnd, "Routing file is empty.");
    return false;
  }
  if (bytes.size() > LARGEST_FILE) {
    box(hwnd, "Routine file is too large to load.");
    return false;
  }
  // The control's text ends at a NUL byte: what follows it would be lost on the next Save.
  if (const size_t nul = bytes.find('\0'); nul != std::string::npos) {
    const auto line = std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(nul), '\n') + 1;
    box(hwnd, "Line " + std::to_string(line) + " of the file holds a NUL byte; the file was not loaded.");
    return false;
  }
  // A line ended by a line feed alone becomes a line of the control.
  std::string text;
  text.reserve(bytes.size() + bytes.size() / 16);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) text += '\r';
    text += bytes[i];
  }
  if (text.size() >= LARGEST_TEXT) {
    box(hwnd, "Table is to large to edit.");
    return false;
  }
  HWND edit = edit_of(hwnd);
  const std::string before = text_of(edit);
  SetWindowText(edit, text.c_str());
  // The control must hold all of the file, or a Save would write less than was loaded.
  if (text_of(edit) != text) {
    SetWindowText(edit, before.c_str());
    box(hwnd, "Table is to large to edit.");
    return false;
  }
  std::erase(g_unloaded, hwnd);
  mark_unchanged(edit);
  enable_undo(hwnd, false);
  return true;
}

// Writes the text through a temporary file beside the target, so that a failed write leaves the old
// file as it was; false after a box.
bool write(HWND hwnd, const std::string& path) {
  if (path.empty()) return false;
  HWND edit = edit_of(hwnd);
  const std::optional<std::string> text = whole_text_of(edit);
  if (!text) {
    box(hwnd, "The text is too large to save; the table was not saved.");
    return false;
  }
  const std::vector<std::string> lines = lines_of(*text);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() <= LONGEST_LINE) continue;
    select_line(edit, static_cast<int>(i));
    box(hwnd, "Line " + std::to_string(i + 1) + " is longer than 1023 characters; the table was not saved.");
    return false;
  }
  const size_t cut = path.find_last_of("\\:");
  const std::string temp = (cut == std::string::npos ? std::string() : path.substr(0, cut + 1)) + "ROUTETBL.$$$";
  DOSFILE* f = _dos_fopen(temp.c_str(), "wb");
  if (!f) {
    box(hwnd, "Can't open file:\n" + path);
    return false;
  }
  bool ok = true;
  // The control's last line has no end of its own; an empty one adds nothing.
  const size_t count = !lines.empty() && lines.back().empty() ? lines.size() - 1 : lines.size();
  for (size_t i = 0; i < count && ok; ++i) {
    const std::string line = lines[i] + "\r\n";
    ok = _dos_fwrite(line.data(), 1, line.size(), f) == line.size();
  }
  ok = _dos_fclose(f) == 0 && ok;
  if (!ok) {
    _unlink(temp.c_str());
    box(hwnd, "Error Writing File.");
    return false;
  }
  _unlink(path.c_str());
  if (_rename(temp.c_str(), path.c_str()) != 0) {
    box(hwnd, "Can't open file:\n" + path);
    return false;
  }
  return true;
}

// Checks the text into tables of its own; false after the boxes, with the faulty line selected.
bool check(HWND hwnd, ippaths::CheckedText* tables) {
  HWND edit = edit_of(hwnd);
  int bad = -1;
  switch (ippaths::check_text(lines_of(text_of(edit)), tables, &bad)) {
    case ippaths::CheckResult::Ok: return true;
    case ippaths::CheckResult::NoMemory: box(hwnd, "Out of memory [local heap]."); return false;
    case ippaths::CheckResult::Invalid:
      select_line(edit, bad);
      box(hwnd, "Invalid IP/Gate Address or # Subnet mask");
      return false;
    case ippaths::CheckResult::Refused: select_line(edit, bad); return false;
  }
  return false;
}

// Checks, writes the default file (also after a failed check) and installs what the check built;
// false when the file was not written.
bool save(HWND hwnd) {
  if (std::ranges::find(g_unloaded, hwnd) != g_unloaded.end() && !changed(edit_of(hwnd))) {
    box(hwnd, "The file was not loaded; it was not saved.");
    return false;
  }
  ippaths::CheckedText tables;
  const bool checked = check(hwnd, &tables);
  if (!write(hwnd, default_file(hwnd))) {
    ippaths::discard(tables);
    return false;
  }
  if (checked) ippaths::install(tables);
  mark_unchanged(edit_of(hwnd));
  return true;
}

// The prompt before the text goes: true when the caller may go on (the text saved or given up).
bool settle(HWND hwnd, bool with_cancel) {
  if (!changed(edit_of(hwnd))) return true;
  const int answer = MessageBox(hwnd, PROMPT, CAPTION, (with_cancel ? MB_YESNOCANCEL : MB_YESNO) | MB_ICONQUESTION);
  if (answer == IDCANCEL) return false;
  // A text that could not be written stays.
  return answer != IDYES || save(hwnd);
}

// FILEPICK's open or save dialog; the chosen path, or empty.
std::string pick(HWND hwnd, const char* entry) {
  const HINSTANCE filepick = LoadLibrary("filepick.dll");
  if (filepick < 32) {
    box(hwnd, "Cannot find file 'filepick.dll'. Please check your PATH.");
    return {};
  }
  auto choose = reinterpret_cast<PickFile>(GetProcAddress(filepick, entry));
  auto split = reinterpret_cast<Split>(GetProcAddress(filepick, "split"));
  std::string result;
  if (!choose || !split) {
    box(hwnd, "Internal Error (GetProcAddress)");
  } else {
    char path[PICK_PATH] = {}, dir[PICK_PATH] = {}, name[PICK_PATH] = {}, ext[PICK_EXT] = {};
    if (choose(hwnd, "route.tbl", path) && split(path, dir, name, ext)) result = file_path(hwnd, dir, name, ext);
  }
  FreeLibrary(filepick);
  return result;
}

bool copy_selection(HWND hwnd) {
  HWND edit = edit_of(hwnd);
  const auto sel = static_cast<DWORD>(SendMessage(edit, EM_GETSEL, 0, 0));
  const std::string text = text_of(edit);
  const size_t from = std::min<size_t>(LOWORD(sel), text.size()), to = std::min<size_t>(HIWORD(sel), text.size());
  const std::string selected = to > from ? text.substr(from, to - from) : std::string();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(selected.size() + 1));
  if (!block) {
    box(hwnd, "Out of memory [global heap].");
    return false;
  }
  char* p = static_cast<char*>(GlobalLock(block));
  if (!p) {
    GlobalFree(block);
    box(hwnd, "Internal Error (GlobalLock) - exiting the editor.");
    DestroyWindow(hwnd);
    return false;
  }
  std::memcpy(p, selected.c_str(), selected.size() + 1);
  GlobalUnlock(block);
  if (!OpenClipboard(hwnd)) {
    GlobalFree(block);
    return false;
  }
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
  return true;
}

void paste(HWND hwnd) {
  bool pasted = false;
  if (OpenClipboard(hwnd)) {
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
      if (const char* p = static_cast<const char*>(GlobalLock(block))) {
        SendMessage(edit_of(hwnd), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(p));
        GlobalUnlock(block);
        pasted = true;
      }
    }
    CloseClipboard();
  }
  if (!pasted) MessageBeep(0);
}

void command(HWND hwnd, WORD id, LPARAM lp) {
  HWND edit = edit_of(hwnd);
  switch (id) {
    case EDIT_ID:
      if (HIWORD(lp) == EN_CHANGE) enable_undo(hwnd, true);
      return;
    case IDM_NEW:
      if (!edit || !IsWindow(edit)) {
        box(hwnd, "Internal Error.");
        DestroyWindow(hwnd);
        return;
      }
      if (!settle(hwnd, false)) return;
      std::erase(g_unloaded, hwnd);
      SetWindowText(edit, "");
      mark_unchanged(edit);
      enable_undo(hwnd, false);
      return;
    case IDM_OPEN: {
      if (!settle(hwnd, false)) return;
      const std::string path = pick(hwnd, "utlPickFile");
      if (!path.empty() && !load(hwnd, path)) MessageBeep(0);
      return;
    }
    case IDM_SAVE: save(hwnd); return;
    case IDM_SAVEAS: {
      const std::string path = pick(hwnd, "utlSaveAs");
      if (!path.empty() && write(hwnd, path)) mark_unchanged(edit);
      return;
    }
    case IDM_EXIT:
      if (settle(hwnd, true)) DestroyWindow(hwnd);
      return;
    case IDM_UNDO:
      if (changed(edit) && SendMessage(edit, EM_CANUNDO, 0, 0))
        SendMessage(edit, EM_UNDO, 0, 0);
      else
        MessageBeep(0);
      enable_undo(hwnd, false);
      return;
    case IDM_COPY: copy_selection(hwnd); return;
    case IDM_CUT:
      if (copy_selection(hwnd)) SendMessage(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(""));
      return;
    case IDM_PASTE: paste(hwnd); return;
    case IDM_CHECK: {
      ippaths::CheckedText tables;
      if (!check(hwnd, &tables)) return;
      // The check changes no live table.
      ippaths::discard(tables);
      box(hwnd, "Table is OK.");
      return;
    }
    default: return;
  }
}

}  // namespace

extern "C" {

int16_t ROUTE_TABLE_INIT(HINSTANCE instance) {
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ROUTE_TABLE_WIND_PROC;
  wc.cbWndExtra = sizeof(WORD);
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  wc.lpszMenuName = "ETABLE_MNU";
  wc.lpszClassName = CLASS_NAME;
  return RegisterClass(&wc) ? 0 : 1;
}

HWND ROUTE_TABLE_EDIT(void) {
  const HINSTANCE instance = ippaths::library_instance();
  WNDCLASS known{};
  // A caller that runs before the host's start-up still finds the class.
  if (!GetClassInfo(instance, CLASS_NAME, &known)) ROUTE_TABLE_INIT(instance);
  HWND hwnd = CreateWindow(CLASS_NAME, CAPTION, WS_POPUP | WS_CAPTION | WS_THICKFRAME | WS_MAXIMIZEBOX, 0, 0,
                           640, 480, 0, 0, instance, nullptr);
  RECT client{};
  if (hwnd) GetClientRect(hwnd, &client);
  HWND edit = hwnd ? CreateWindow("edit", "",
                                  WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | ES_AUTOHSCROLL |
                                      ES_AUTOVSCROLL | ES_NOHIDESEL,
                                  0, 0, client.right, client.bottom, hwnd, reinterpret_cast<HMENU>(EDIT_ID), instance, nullptr)
                   : 0;
  if (!edit) {
    if (hwnd) DestroyWindow(hwnd);
    box(0, "Can't create editor window.");
    return 0;
  }
  SetWindowWord(hwnd, 0, static_cast<WORD>(edit));
  g_editors.push_back(hwnd);
  SendMessage(edit, EM_LIMITTEXT, 0, 0);
  if (!load(hwnd, default_file(hwnd))) g_unloaded.push_back(hwnd);
  enable_undo(hwnd, false);
  ShowWindow(hwnd, SW_SHOW);
  UpdateWindow(hwnd);
  SetFocus(edit);
  return hwnd;
}

LRESULT CALLBACK ROUTE_TABLE_WIND_PROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND: command(hwnd, static_cast<WORD>(wp), lp); return 0;
    case WM_SIZE:
      if ((wp == SIZE_RESTORED || wp == SIZE_MAXIMIZED) && edit_of(hwnd))
        MoveWindow(edit_of(hwnd), 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
      return 0;
    case WM_SETFOCUS:
      if (HWND edit = edit_of(hwnd)) SetFocus(edit);
      return 0;
    case WM_CLOSE:
      if (settle(hwnd, true)) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      std::erase(g_editors, hwnd);
      std::erase(g_unloaded, hwnd);
      return 0;
    case WM_QUERYENDSESSION: {
      if (!edit_of(hwnd) || !changed(edit_of(hwnd))) return TRUE;
      const int answer = MessageBox(hwnd, PROMPT, CAPTION, MB_YESNOCANCEL | MB_ICONQUESTION);
      if (answer == IDCANCEL) return FALSE;
      // A text that could not be written keeps the session.
      return answer != IDYES || save(hwnd) ? TRUE : FALSE;
    }
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

}  // extern "C"

namespace ippaths {

void close_editors() {
  const std::vector<HWND> open = g_editors;
  for (HWND hwnd : open)
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  g_editors.clear();
}

}  // namespace ippaths
