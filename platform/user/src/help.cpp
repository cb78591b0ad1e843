// Stand-in for the Windows help program: WinHelp opens one window per help file, captioned
// "Help - NAME.HLP", that names the file and the topic and shows the topic's text when a text file of
// the help file's name (NAME.TXT) lies beside it. The text file holds sections: "[index]" for the
// contents (HELP_INDEX) and "[N]" for context number N (HELP_CONTEXT), each followed by its lines.
// HELP_QUIT closes the file's window; HELP_SETINDEX changes nothing that shows.
#include <cctype>
#include <map>
#include <string>

#include "help_text.h"
#include "internal.h"

namespace win::user {
namespace {

constexpr const char* kHelpClass = "#HelpWindow";
constexpr WORD kTextId = 100;

std::map<std::string, HWND>& help_windows() {
  static std::map<std::string, HWND> m;
  return m;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string base_name(const std::string& path) {
  const size_t slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The text file beside a help file: the same path with the extension TXT.
std::string text_file_of(const std::string& help_file) {
  const size_t dot = help_file.find_last_of('.');
  const size_t slash = help_file.find_last_of("\\/:");
  const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                               ? help_file.substr(0, dot)
                               : help_file;
  return stem + ".TXT";
}

bool read_dos_file(const std::string& path, std::string* out) {
  HFILE f = _lopen(path.c_str(), OF_READ);
  if (f == HFILE_ERROR) return false;
  char buf[4096];
  for (UINT n; (n = _lread(f, buf, sizeof buf)) > 0 && n != static_cast<UINT>(HFILE_ERROR);) out->append(buf, n);
  _lclose(f);
  return true;
}

std::string page_text(const HelpRecord& r) {
  const bool contents = r.command != HELP_CONTEXT && r.command != HELP_CONTEXTPOPUP;
  const std::string topic = contents ? "index" : std::to_string(r.data);
  std::string page = "Help file: " + r.file + "\r\nTopic: " + (contents ? std::string("Contents") : topic) + "\r\n\r\n";
  std::string file, body;
  const std::string txt = text_file_of(r.file);
  if (!read_dos_file(txt, &file))
    page += "There is no help text: " + txt + " is not in the help directory.";
  else if (!help_section(file, topic, &body))
    page += "There is no help text for this topic.";
  else
    page += body;
  return page;
}

LRESULT CALLBACK help_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      HWND text = CreateWindow("edit", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 0, 0, 10,
                               10, hwnd, static_cast<HMENU>(kTextId), 0, nullptr);
      SendMessage(text, WM_SETFONT, static_cast<WPARAM>(GetStockObject(ANSI_VAR_FONT)), 0);
      return 0;
    }
    case WM_SIZE:
      MoveWindow(GetDlgItem(hwnd, kTextId), 0, 0, LOWORD(lp), HIWORD(lp), TRUE);
      return 0;
    case WM_SETFOCUS:
      SetFocus(GetDlgItem(hwnd, kTextId));
      return 0;
    case WM_DESTROY:
      for (auto it = help_windows().begin(); it != help_windows().end();)
        it = it->second == hwnd ? help_windows().erase(it) : std::next(it);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wp, lp);
  }
}

void on_help(const HelpRecord& r) {
  const std::string key = upper(r.file);
  auto it = help_windows().find(key);
  HWND open = it != help_windows().end() && IsWindow(it->second) ? it->second : 0;
  if (r.command == HELP_QUIT) {
    if (open) DestroyWindow(open);
    return;
  }
  if (r.command == HELP_SETINDEX || r.file.empty()) return;
  if (!open) {
    open = CreateWindow(kHelpClass, ("Help - " + upper(base_name(r.file))).c_str(), WS_OVERLAPPEDWINDOW, 120, 80, 440,
                        320, 0, 0, 0, nullptr);
    if (!open) return;
    help_windows()[key] = open;
  }
  SetDlgItemText(open, kTextId, page_text(r).c_str());
  ShowWindow(open, IsIconic(open) ? SW_RESTORE : SW_SHOW);
}

}  // namespace

void install_help_window() {
  WNDCLASS wc{};
  wc.lpfnWndProc = help_proc;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = kHelpClass;
  register_system_class(&wc);
  help_windows().clear();
  help_set_handler(on_help);
}

}  // namespace win::user
