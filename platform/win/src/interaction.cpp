// Message boxes, beeps, help and debug output of the Windows 3.1 stand-in: recorded, and answered from a
// handler, a script or the box's default button. WinHelp calls are recorded and handed to the help
// handler (the user layer's help window).
//
// MessageBox answers, in this order: the handler set by msgbox_set_handler (a display layer or a test), when
// it gives a non-zero answer; else the next scripted answer (msgbox_push_answer); else the default button
// (MB_DEFBUTTON1/2/3 among the buttons of the box's type; a default beyond the last button is the first).
// An answer that is not one of the box's buttons is a script error: it is kept (msgbox_script_errors),
// written to the debug terminal, and the box takes its default button. Every box is recorded with its
// owner, text, caption (NULL gives "Error"), flags, answer and the task that showed it. A box the
// handler did not show is written out as a line: caption, text, buttons and the answer taken.
//
// OutputDebugString writes the text as it is (no line end added) to the debug terminal: "stderr" (the
// default, also for an empty setting), "none", or a host file the text is appended to. While capture is
// on, the text is also cut into lines (at LF; a CR before it is dropped): debug_captured() gives the
// complete lines, then the unfinished one when there is one.
//
// msgbox_clear forgets the box records and the scripted answers; interaction_records_clear forgets the
// records of boxes, help, beeps and captured debug lines (not the script, handler or settings);
// interaction_reset returns everything, the clipboard included, to the state of a new session.
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include <win16/session.h>

#include "clipboard_internal.h"
#include "interaction_internal.h"
#include "kernel_internal.h"

namespace win {
namespace {

struct DebugTerminal {
  std::string where = "stderr";
  FILE* file = nullptr;  // open when `where` is a file
  bool capture = false;
  std::vector<std::string> lines;
  std::string partial;
};

struct InteractionState {
  std::vector<MessageBoxRecord> boxes;
  std::deque<int> answers;
  std::function<int(const MessageBoxRecord&)> handler;
  std::vector<std::string> script_errors;
  std::vector<HelpRecord> help;
  std::function<void(const HelpRecord&)> help_handler;
  std::vector<UINT> beeps;
  DebugTerminal debug;
};

InteractionState& state() {
  static InteractionState s;
  return s;
}

struct Buttons {
  int ids[3];
  int count;
};

Buttons buttons_of(UINT flags) {
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, IDCANCEL, 0}, 2};
    case MB_ABORTRETRYIGNORE: return {{IDABORT, IDRETRY, IDIGNORE}, 3};
    case MB_YESNOCANCEL: return {{IDYES, IDNO, IDCANCEL}, 3};
    case MB_YESNO: return {{IDYES, IDNO, 0}, 2};
    case MB_RETRYCANCEL: return {{IDRETRY, IDCANCEL, 0}, 2};
    default: return {{IDOK, 0, 0}, 1};  // MB_OK and types Windows 3.1 does not know
  }
}

int default_button(UINT flags) {
  Buttons b = buttons_of(flags);
  int index = 0;
  switch (flags & MB_DEFMASK) {
    case MB_DEFBUTTON2: index = 1; break;
    case MB_DEFBUTTON3: index = 2; break;
    default: break;
  }
  return b.ids[index < b.count ? index : 0];
}

bool is_button(UINT flags, int answer) {
  Buttons b = buttons_of(flags);
  for (int i = 0; i < b.count; ++i)
    if (b.ids[i] == answer) return true;
  return false;
}

void close_debug_file() {
  DebugTerminal& d = state().debug;
  if (d.file != nullptr) std::fclose(d.file);
  d.file = nullptr;
}

void debug_write(const char* text) {
  DebugTerminal& d = state().debug;
  if (d.where == "stderr") {
    std::fputs(text, stderr);
    std::fflush(stderr);
  } else if (d.where != "none") {
    if (d.file == nullptr) d.file = std::fopen(d.where.c_str(), "ab");
    if (d.file != nullptr) {
      std::fputs(text, d.file);
      std::fflush(d.file);
    }
  }
  if (!d.capture) return;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\n') {
      if (!d.partial.empty() && d.partial.back() == '\r') d.partial.pop_back();
      d.lines.push_back(std::move(d.partial));
      d.partial.clear();
    } else {
      d.partial.push_back(*p);
    }
  }
}

const char* button_name(int id) {
  switch (id) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return "?";
  }
}

// A box nobody sees on a screen is written out, so a headless session still says what it asked and
// what it took: to the terminal of the task's launcher when it joined the session, else to the debug
// terminal.
void print_box(const MessageBoxRecord& r) {
  std::string line = "MessageBox \"" + r.caption + "\": " + r.text + " [";
  const Buttons b = buttons_of(r.flags);
  for (int i = 0; i < b.count; ++i) line += std::string(i ? " " : "") + button_name(b.ids[i]);
  line += std::string("] -> ") + button_name(r.answer) + "\r\n";
  FILE* err = task_stderr();
  if (err != stderr) {
    std::fputs(line.c_str(), err);
    std::fflush(err);
  } else {
    debug_write(line.c_str());
  }
}

}  // namespace

void msgbox_push_answer(int answer) { state().answers.push_back(answer); }

std::vector<MessageBoxRecord> msgbox_records() { return state().boxes; }

void msgbox_clear() {
  state().boxes.clear();
  state().answers.clear();
}

void msgbox_set_handler(std::function<int(const MessageBoxRecord&)> handler) { state().handler = std::move(handler); }

std::vector<std::string> msgbox_script_errors() { return state().script_errors; }

std::vector<HelpRecord> help_records() { return state().help; }

void help_set_handler(std::function<void(const HelpRecord&)> handler) { state().help_handler = std::move(handler); }

std::vector<UINT> beep_records() { return state().beeps; }

void interaction_records_clear() {
  InteractionState& s = state();
  s.boxes.clear();
  s.help.clear();
  s.beeps.clear();
  s.script_errors.clear();
  s.debug.lines.clear();
  s.debug.partial.clear();
}

void debug_set_output(const std::string& where) {
  close_debug_file();
  state().debug.where = where.empty() ? "stderr" : where;
}

void debug_capture(bool on) { state().debug.capture = on; }

std::vector<std::string> debug_captured() {
  const DebugTerminal& d = state().debug;
  std::vector<std::string> out = d.lines;
  if (!d.partial.empty()) out.push_back(d.partial);
  return out;
}

void interaction_reset() {
  close_debug_file();
  state() = InteractionState{};
  clipboard_reset();
}

}  // namespace win

extern "C" {

int MessageBox(HWND hwndParent, LPCSTR lpszText, LPCSTR lpszTitle, UINT fuStyle) {
  win::MessageBoxRecord record;
  record.owner = hwndParent;
  record.text = lpszText != nullptr ? lpszText : "";
  record.caption = lpszTitle != nullptr ? lpszTitle : "Error";
  record.flags = fuStyle;
  record.answer = 0;
  record.task = GetCurrentTask();

  int answer = 0;
  // A copy: the handler may show boxes itself or replace the handler.
  auto handler = win::state().handler;
  if (handler) answer = handler(record);
  const bool shown = answer != 0;  // answered on a screen someone sees
  bool scripted = false;
  if (answer == 0 && !win::state().answers.empty()) {
    answer = win::state().answers.front();
    win::state().answers.pop_front();
    scripted = true;
  }
  if (answer != 0 && !win::is_button(fuStyle, answer)) {
    std::string error = "MessageBox \"" + record.caption + "\" (\"" + record.text + "\", flags " +
                        std::to_string(fuStyle) + "): " + (scripted ? "scripted" : "handler") + " answer " +
                        std::to_string(answer) + " is not one of its buttons";
    win::state().script_errors.push_back(error);
    win::debug_write(("stand-in: " + error + "\r\n").c_str());
    answer = 0;
  }
  if (answer == 0) answer = win::default_button(fuStyle);
  record.answer = answer;
  if (!shown) win::print_box(record);
  win::state().boxes.push_back(std::move(record));
  return answer;
}

void MessageBeep(UINT uAlert) { win::state().beeps.push_back(uAlert); }

BOOL WinHelp(HWND hwnd, LPCSTR lpszHelpFile, UINT fuCommand, DWORD dwData) {
  const win::HelpRecord record{hwnd, lpszHelpFile != nullptr ? lpszHelpFile : "", fuCommand, dwData};
  win::state().help.push_back(record);
  if (auto handler = win::state().help_handler) handler(record);  // a copy: it may open windows
  return TRUE;
}

void OutputDebugString(LPCSTR lpszOutputString) {
  if (lpszOutputString == nullptr) return;
  win::debug_write(lpszOutputString);
}

}  // extern "C"
