// ENDSCAN, the endpoint collection program: empties the collected data of the endpoint database,
// reads the audit and configuration-file listings that the endpoints left in every server's
// collection directory into audit and line records, deletes each file once it is stored, and reports
// the run in message boxes. Its window is never shown; creating it runs the collection.
#include <array>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <windows.h>

#include <endpoint/endpoint_db.h>
#include <vista/vista.h>

#include "collect_format.h"

namespace {

using namespace endpoint;
using endscan::AuditRecord;
using endscan::LineRecord;

const char CLASS_NAME[] = "Endpoint Discovery";
const char BOX_CAPTION[] = "Event Log Message";
constexpr size_t PATH_CHARS = 127;  // of QJDB_PATH
constexpr size_t NAME_CHARS = 31;   // of QJDB_NAME

void event_box(const char* text) { MessageBox(0, text, BOX_CAPTION, MB_OK); }

std::optional<DatabaseName> database_name() {
  return read_database_name(GetPrivateProfileString, PATH_CHARS, NAME_CHARS);
}

// A VISTA task with the endpoint database open on it; closed and ended with the object.
class Task {
 public:
  Task() = default;
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { end(); }

  // Starts the task and opens the database named by the settings in the mode ("s" or "x").
  bool open(const char* mode) {
    if (!m_started) m_started = OPENTASK(m_block) == vista::S_OKAY;
    if (!m_started) return false;
    const auto db = database_name();
    if (!db) return false;
    // The path settings name the database's directory; the name itself carries it too.
    FIRSTPATH(db->directory.c_str(), m_block);
    SECONDPATH(db->directory.c_str(), m_block);
    return FIRSTOPEN(db->joined().c_str(), mode, m_block) == vista::S_OKAY;
  }
  void end() {
    if (!m_started) return;
    CLOSEALL(m_block);
    CLOSETASK(m_block);
    m_started = false;
  }
  void* block() { return m_block; }

 private:
  uint8_t m_block[VISTA_TASK_BLOCK_SIZE] = {};
  bool m_started = false;
};

// One collection run: the two working tasks, the record buffers and the run-wide line count.
struct Run {
  Task server_task;  // walks the server records
  Task store_task;   // writes the audit and line records
  uint16_t sequence = 0;
  LineRecord line{};
  AuditRecord audit{};
  std::array<uint8_t, SERVER_SIZE> server{};
  std::string server_name;
  std::string collect_path;
  // Audit files kept because some of their lines could not be read: the path and the count of them.
  std::vector<std::pair<std::string, int>> damaged;
};

// Empties the audit and line data on a task of its own with the database opened exclusively.
bool clean_up() {
  Task cleanup;
  if (!cleanup.open("x")) return false;
  event_box("Cleaning Up....");
  for (int file : COLLECTED_FILES) INITFILE(file, cleanup.block(), VISTA_CURRENT_DATABASE);
  event_box("Cleaning Up Complete ...");
  return true;
}

bool open_databases(Run& run) {
  if (!clean_up()) return false;
  if (!run.server_task.open("s") || !run.store_task.open("s")) return false;
  event_box("All Databases Open");
  OPTION71(8, run.server_task.block());
  OPTION71(8, run.store_task.block());
  return true;
}

// A status the store accepts: stored, or refused because the unique key holds the value already.
bool handled(int status) { return status == vista::S_OKAY || status == vista::S_DUPLICATE; }

// A line record whose key value exists already replaces the current record.
int store_line(Run& run, int type) {
  int status = FILLNEW(type, run.line.data(), run.store_task.block(), VISTA_CURRENT_DATABASE);
  if (status == vista::S_DUPLICATE) {
    D_DELETE(run.store_task.block(), VISTA_CURRENT_DATABASE);
    status = FILLNEW(type, run.line.data(), run.store_task.block(), VISTA_CURRENT_DATABASE);
  }
  return status;
}

// Reads a text file line by line, each line with its end-of-line character. A line longer than
// `max` characters comes as its first `max` with cut set; the rest of it is no line of its own.
void read_lines(DOSFILE* file, size_t max, const std::function<void(std::string_view, bool cut)>& on_line) {
  std::string line;
  bool cut = false;
  char chunk[256];
  while (_dos_fgets(chunk, sizeof chunk, file)) {
    const std::string_view piece(chunk, strlen(chunk));
    if (!cut) {
      const size_t room = max - line.size();
      line.append(piece.substr(0, room));
      cut = piece.size() > room;
    }
    if (!piece.empty() && piece.back() == '\n') {
      on_line(line, cut);
      line.clear();
      cut = false;
    }
  }
  if (!line.empty()) on_line(line, cut);
}

// Stores one collection file; true when the file was read and every record it gave is stored, so
// that it may be deleted. A file that cannot be opened is left where it is.
bool collect_file(Run& run, const endscan::CollectionFile& cf) {
  const std::string path = run.collect_path + cf.name;
  DOSFILE* file = _dos_fopen(path.c_str(), "r");
  if (!file) return false;
  bool stored = true;
  if (cf.type == AUDIT) {
    int damaged = 0;
    read_lines(file, endscan::AUDIT_LINE_MAX, [&](std::string_view line, bool cut) {
      if (line.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos) return;  // a blank line
      if (cut || !endscan::make_audit_record(line, run.server_name, run.audit)) {
        ++damaged;
        return;
      }
      stored &= handled(FILLNEW(AUDIT, run.audit.data(), run.store_task.block(), VISTA_CURRENT_DATABASE));
    });
    // The lines that could not be read are not lost: the file stays for the user to see to.
    if (damaged) {
      run.damaged.emplace_back(path, damaged);
      stored = false;
    }
  } else {
    read_lines(file, endscan::LINE_READ_MAX, [&](std::string_view line, bool) {
      if (!endscan::make_line_record(line, static_cast<uint16_t>(run.sequence + 1), run.line)) return;
      ++run.sequence;
      stored &= handled(store_line(run, cf.type));
    });
  }
  _dos_fclose(file);
  return stored;
}

void collect_server(Run& run) {
  run.server_name = field_text(run.server.data(), SERVER_WIDTHS, SRV_NAME);
  run.collect_path = field_text(run.server.data(), SERVER_WIDTHS, SRV_PATH);
  for (const auto& cf : endscan::COLLECTION_FILES)
    if (collect_file(run, cf)) _unlink((run.collect_path + cf.name).c_str());
}

// The last box of a run that visited its servers, naming the audit files kept for damaged lines.
std::string completed_text(const Run& run) {
  std::string text = "Endpoint Discovery Process Completed";
  if (run.damaged.empty()) return text;
  text += "\n\nAudit lines that could not be read were not stored; their files are kept:";
  for (const auto& [path, lines] : run.damaged)
    text += "\n" + path + " (" + std::to_string(lines) + (lines == 1 ? " line)" : " lines)");
  return text;
}

// The server walk. A status other than success ends it, so no server is visited twice.
void collect(Run& run) {
  void* task = run.server_task.block();
  int status = RECFRST(SERVER, task, VISTA_CURRENT_DATABASE);
  const bool any = status == vista::S_OKAY;
  while (status == vista::S_OKAY) {
    if (RECREAD(run.server.data(), task, VISTA_CURRENT_DATABASE) == vista::S_OKAY) collect_server(run);
    status = RECNEXT(task, VISTA_CURRENT_DATABASE);
  }
  event_box(any ? completed_text(run).c_str() : "Data Collection Failed: No Server Records Found");
  run.server_task.end();
  run.store_task.end();
}

LRESULT CALLBACK window_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      collect(*static_cast<Run*>(reinterpret_cast<CREATESTRUCT*>(lp)->lpCreateParams));
      PostMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wp, lp);
  }
}

}  // namespace

int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int) {
  if (!previous) {
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = window_proc;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, "ENDSCAN");
    wc.hCursor = LoadCursor(0, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = CLASS_NAME;
    if (!RegisterClass(&wc)) {
      event_box("Windows Error: Cannot Register Window Class, Exiting");
      return 0;
    }
  }
  event_box("Endpoint Discovery Process Started");
  Run run;
  if (!open_databases(run)) {
    event_box("InitDb() Failed: Cannot Open Database (check endkeep.ini), Exiting");
    return 0;
  }
  if (!CreateWindow(CLASS_NAME, CLASS_NAME, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, 0, 0, instance, &run))
    return 0;
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}
