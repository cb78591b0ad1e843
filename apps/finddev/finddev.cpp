// FINDDEV: the discovery program. Command line: parent window (decimal), first address, last
// address, community, separated by blanks, tabs or commas. It probes every address of the range for
// sysDescr and sysObjectID, at most 16 at a time and one block (x.y.z.1 to x.y.z.255) at a time,
// records every address that answers (by SNMP, or only by ARP) as a device of one of four groups
// in the discover database, asks the maker's devices for their type, and reports to the parent
// window. Its one window stays minimised and carries the timer and the replies.
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "appenrol/appenrol.h"
#include "finder.h"
#include "snmpif.h"

extern "C" WIN_EXPORT void DBERROR(int code, char* text);

namespace finddev {
namespace {

constexpr char ERROR_CAPTION[] = "Discover Error";
constexpr char DATABASE_ERROR_CAPTION[] = "FINDDEV Database Error";
constexpr char SEPARATORS[] = " \t,";

const char* const SYSDESCR_OID = "1.3.6.1.2.1.1.1";
const char* const SYSOBJECTID_OID = "1.3.6.1.2.1.1.2";

void box(HWND owner, const char* text, const char* caption) { MessageBox(owner, text, caption, MB_OK | MB_ICONEXCLAMATION); }

// A directory text with a trailing backslash (when there is room).
void with_backslash(char (&dir)[TEXT]) {
  const size_t n = std::strlen(dir);
  if (n > 0 && dir[n - 1] != '\\' && n + 1 < sizeof dir) {
    dir[n] = '\\';
    dir[n + 1] = 0;
  }
}

bool directory_exists(const char* dir) {
  char path[TEXT] = {};
  std::snprintf(path, sizeof path, "%s", dir);
  size_t n = std::strlen(path);
  if (n == 3 && path[1] == ':' && path[2] == '\\') {  // a drive's root
    diskfree_t df{};
    return _dos_getdiskfree(static_cast<unsigned>(std::toupper(static_cast<unsigned char>(path[0])) - 'A' + 1), &df) == 0;
  }
  if (n > 1 && path[n - 1] == '\\') path[--n] = 0;
  unsigned attrib = 0;
  return _dos_getfileattr(path, &attrib) == 0 && (attrib & _A_SUBDIR);
}

// A word of the Debug setting beginning with the name, in any case.
bool begins(const char* word, const char* name) {
  for (; *name; ++word, ++name)
    if (std::toupper(static_cast<unsigned char>(*word)) != *name) return false;
  return true;
}

bool any_file(const char* pattern) {
  DOS_FINDDATA found{};
  const bool exists = _dos_findfirst(pattern, _A_NORMAL | _A_RDONLY | _A_HIDDEN | _A_SYSTEM | _A_ARCH, &found) == 0;
  _dos_findclose(&found);
  return exists;
}

// "a.b.c.d": exactly four decimal parts of 0 to 255.
bool parse_address(const char* text, Address* out) {
  if (!text) return false;
  STRARGS parts(const_cast<char*>(text), ".");
  char* first = parts.GETFIRSTARG();
  char* part = first;
  int n = 0;
  do {
    if (!part) return false;
    if (n == 4) return false;
    char* end = nullptr;
    const long v = std::strtol(part, &end, 10);
    if (end == part || *end || v < 0 || v > 255) return false;
    (*out)[n++] = static_cast<uint8_t>(v);
    part = parts.GETNEXTARG();
  } while (part != first);
  // The dots themselves: "1..2.3.4" would split into four parts too.
  int dots = 0;
  for (const char* p = text; *p; ++p) dots += *p == '.';
  return n == 4 && dots == 3 && text[0] != '.' && text[std::strlen(text) - 1] != '.';
}

// The count of tokens: GETNEXTARG comes back to the first after the last.
int token_count(STRARGS& args) {
  char* first = args.GETFIRSTARG();
  if (!first) return 0;
  int n = 1;
  while (args.GETNEXTARG() != first) ++n;
  args.GETFIRSTARG();
  return n;
}

void platform_ini_path(char (&ini)[TEXT]) { GetProfileString("OpenView", "OViniString", "", ini, sizeof ini); }

int background_interval(const char* ini) {
  return static_cast<int16_t>(GetPrivateProfileInt("OpenView", "BackgroundInterval", 3, ini));
}

void write_background_interval(const char* ini, int seconds) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", seconds);
  WritePrivateProfileString("OpenView", "BackgroundInterval", text, ini);
}

// The user's BackgroundInterval is kept in FINDDEV.INI [Restore] while a run has replaced it, with the
// value the run wrote: a run that was killed, or one that is still running, then leaves the user's
// value to the next run instead of its own.
constexpr char RESTORE[] = "Restore";

int restore_value(const char* key) {
  char text[16] = {};
  GetPrivateProfileString(RESTORE, key, "", text, sizeof text, FINDDEV_INI);
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  return text[0] && !*end && v >= 0 && v <= 0x7FFF ? static_cast<int>(v) : -1;
}

// The platform's value, unless it is still what an unrestored run wrote: then the value it replaced.
int16_t user_interval(const char* ini) {
  const int now = background_interval(ini);
  const int saved = restore_value("BackgroundInterval");
  return static_cast<int16_t>(saved >= 0 && restore_value("Written") == now ? saved : now);
}

FINDDEV* g_finder = nullptr;

// The first probe of every address: MAC all zero, IP the current address.
ST_SNMPIF_ADDRS g_probe_address{};

// The application object: registered with the communications host while it lives.
class FinderApp : public MAINPGM {
 public:
  FinderApp() : m_registered(COMM_REGISTER_APPLICATION() == 1) {}
  ~FinderApp() override {
    if (m_registered) COMM_UNREGISTER_APPLICATION();
  }
  void IDLE() override {}
  bool registered() const { return m_registered; }

 private:
  bool m_registered;
};

}  // namespace

FINDDEV::FINDDEV(HINSTANCE instance) : PANECORE(instance) { g_finder = this; }

FINDDEV::~FINDDEV() {
  close_databases();
  log("Restoring WIN.INI BackgroundInterval to %d", m_saved_interval);
  if (m_platform_ini[0]) {
    write_background_interval(m_platform_ini, m_saved_interval);
    WritePrivateProfileString(RESTORE, nullptr, nullptr, FINDDEV_INI);
  }
  delete[] m_contexts;
  delete[] m_slots;
  delete[] m_types;
  delete m_convert;
  if (g_finder == this) g_finder = nullptr;
}

void FINDDEV::log(const char* format, ...) {
  if (!m_debug_on) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(m_debug_line, sizeof m_debug_line - 2, format, args);
  va_end(args);
  std::strcat(m_debug_line, "\r\n");
  OUTPUTDEBUGSTRING(m_debug_line);
}

void FINDDEV::report_error(WPARAM category, LPARAM detail, const char* text) {
  if (m_fatal) return;  // a fatal database error was the one report
  if (parent_alive())
    SendMessage(m_parent, FINDDEV_MSG_ERROR, category, detail);
  else if (text)
    box(m_hwnd, text, ERROR_CAPTION);
}

void FINDDEV::debug_sinks() {
  char words[TEXT] = {};
  finddev_setting("LAN", "Debug", "", words);
  STRARGS list(words, ",");
  char* first = list.GETFIRSTARG();
  for (char* w = first; w;) {
    while (*w == ' ') ++w;
    if (begins(w, "FILE")) {
      SETDEBUGFILE(const_cast<char*>(FINDDEV_LOG));
      SETDEBUG(DEBUG_FILE);
      m_debug_on = 1;
    } else if (begins(w, "AUX")) {
      SETDEBUG(DEBUG_DEBUGGER);
      m_debug_on = 1;
    } else if (begins(w, "CLIPBOARD")) {
      SETDEBUG(DEBUG_CLIPBOARD);
      m_debug_on = 1;
    }
    w = list.GETNEXTARG();
    if (w == first) break;
  }
}

bool FINDDEV::start(STRARGS& args) {
  debug_sinks();
  // The command line: parent, first, last, community (missing tokens repeat the first ones).
  const char* parent = args.GETFIRSTARG();
  const char* first = args.GETNEXTARG();
  const char* last = args.GETNEXTARG();
  const char* community = args.GETNEXTARG();
  char* end = nullptr;
  const unsigned long handle = std::strtoul(parent, &end, 10);
  m_parent = end != parent && handle <= 0xFFFF ? static_cast<HWND>(handle) : 0;
  const bool addresses = parse_address(first, &m_first) && parse_address(last, &m_last);

  platform_ini_path(m_platform_ini);
  if (!m_platform_ini[0]) return fail(FINDDEV_ERR_MIB, 70, "Invalid WIN.INI private profile indirection");
  // Read before any other check: the value is written back at exit, however the run ends.
  m_saved_interval = user_interval(m_platform_ini);
  GetPrivateProfileString("OpenView", "DefaultDataPath", "", m_data_path, sizeof m_data_path, m_platform_ini);
  if (!m_data_path[0]) return fail(FINDDEV_ERR_MIB, 70, "Invalid MIB Database path");
  with_backslash(m_data_path);
  char pattern[TEXT + 8];
  std::snprintf(pattern, sizeof pattern, "%sDBMIB.*", m_data_path);
  if (!any_file(pattern)) return fail(FINDDEV_ERR_MIB, 71, "No MIB Database found");
  finddev_setting("Database", "DbPath", "", m_db_path);
  if (!m_db_path[0] || !directory_exists(m_db_path)) return fail(FINDDEV_ERR_DATABASE, 70, "Invalid Discover Database path");
  with_backslash(m_db_path);
  if (m_db_path[1] == ':' && std::isalpha(static_cast<unsigned char>(m_db_path[0])))
    m_drive = static_cast<unsigned>(std::toupper(static_cast<unsigned char>(m_db_path[0])) - 'A' + 1);
  else
    _dos_getdrive(&m_drive);

  const size_t community_length = std::strlen(community);
  if (!addresses || community_length < 1 || community_length > COMMUNITY)
    return fail(FINDDEV_ERR_ARGUMENTS, 0, "Invalid command line arguments");
  std::strcpy(m_community, community);
  m_current = m_next = m_first;

  STYLE(WS_VISIBLE);
  TITLE(const_cast<char*>("FindDev"));
  ICON(const_cast<char*>("finddev1"));
  ICONIC(1);
  if (parent_alive()) SendMessage(m_parent, FINDDEV_MSG_FOUND, m_hwnd, 0);

  m_contexts = new (std::nothrow) COMMCONTEXT[FINDDEV_MAX_PROBES];
  m_slots = new (std::nothrow) Slot[FINDDEV_MAX_PROBES]();
  if (!m_contexts || !m_slots) return fail(FINDDEV_ERR_MEMORY, 65, "Insufficient memory");
  if (!open_mib_database()) return false;
  for (int i = 0; i < FINDDEV_MAX_PROBES; ++i) {
    COMMCONTEXT& c = m_contexts[i];
    c.SETTOP(nullptr);
    c.ADDATTRIBUTE(SYSDESCR_OID, 1, PROBE_SIZE, nullptr);
    c.REGISTERCATTRNAME("sysDescr", SYSDESCR_OID, nullptr);
    c.ADDATTRIBUTE(SYSOBJECTID_OID, 2, OBJECT_ID_SIZE, nullptr);
    c.REGISTERCATTRNAME("sysObjectID", SYSOBJECTID_OID, nullptr);
  }
  build_probe_template();
  char text[TEXT] = {};
  finddev_setting("LAN", "DeviceRetries", "3", text);
  m_retries = static_cast<int16_t>(std::atoi(text));
  finddev_setting("LAN", "BackgroundInterval", "3", text);
  if (m_saved_interval != 3) save_interval(static_cast<int16_t>(std::atoi(text)));

  if (!open_discover_database()) return false;

  if (!SetTimer(m_hwnd, 1, FINDDEV_TIMER_MS, nullptr)) return fail(FINDDEV_ERR_TIMER, 0, "Unable to create timer");
  m_timer = true;
  m_convert = new (std::nothrow) STRCONVERT;
  if (!m_convert) return fail(FINDDEV_ERR_MEMORY, 64, "Insufficient memory");
  if (!build_type_contexts()) return fail(FINDDEV_ERR_MEMORY, 65, "Insufficient memory");
  return true;
}

// The user's value goes to FINDDEV.INI before the run's replaces it in the platform INI.
void FINDDEV::save_interval(int16_t run_interval) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", m_saved_interval);
  WritePrivateProfileString(RESTORE, "BackgroundInterval", text, FINDDEV_INI);
  std::snprintf(text, sizeof text, "%d", run_interval);
  WritePrivateProfileString(RESTORE, "Written", text, FINDDEV_INI);
  write_background_interval(m_platform_ini, run_interval);
}

// Every slot's context asks the same two objects: the template and instances of the first, each word
// widened to 32 bits, serve every first probe in the long form, which keeps sub-identifiers whole.
void FINDDEV::build_probe_template() {
  COMMCONTEXT& c = m_contexts[0];
  const int16_t* words = c.GETATTRINTARRAY();
  const char* patch = c.GETPATCHARRAY();
  m_probe_template.clear();
  m_probe_instances.clear();
  if (words)
    for (int i = 0; i < c.m_template_length; ++i) m_probe_template.push_back(static_cast<DWORD>(static_cast<LONG>(words[i])));
  if (patch)
    for (int i = 0; i < c.m_patch_count; ++i) m_probe_instances.push_back(static_cast<BYTE>(patch[i]));
}

bool FINDDEV::open_mib_database() {
  m_mib_task = new (std::nothrow) VISTATASK("s");
  if (!m_mib_task) return fail(FINDDEV_ERR_MEMORY, 66, "Insufficient memory");
  auto handler = reinterpret_cast<VISTA_ERRORPROC>(MakeProcInstance(reinterpret_cast<FARPROC>(DBERROR), 0));
  if (!handler && m_debug_on) box(m_hwnd, "Can't MakeProcInst", ERROR_CAPTION);
  SETERROR(handler, m_mib_task->m_task_block);
  m_mib_task->SETPATHS(m_data_path, m_data_path);
  USERID("FdvMIB", m_mib_task->m_task_block);
  m_mib_db = m_mib_task->GETDB("DBMIB");
  if (!m_mib_db) return fail(FINDDEV_ERR_MEMORY, 68, "Insufficient memory");
  m_book = new (std::nothrow) OIDBOOK(m_mib_db);
  if (!m_book) return fail(FINDDEV_ERR_MEMORY, 68, "Insufficient memory");
  if (!m_mib_db->OPEN()) return fail(FINDDEV_ERR_MIB, 0, "Can't open MIB database");
  m_mib_open = true;
  return true;
}

bool FINDDEV::open_discover_database() {
  m_task = new (std::nothrow) VISTATASK("s");
  if (!m_task) return fail(FINDDEV_ERR_MEMORY, 66, "Insufficient memory");
  OPTION70(2, m_task->m_task_block);
  SETERROR(reinterpret_cast<VISTA_ERRORPROC>(MakeProcInstance(reinterpret_cast<FARPROC>(DBERROR), 0)),
           m_task->m_task_block);
  m_task->SETPATHS(m_db_path, m_db_path);
  USERID("oidname", m_task->m_task_block);
  finddev_setting("Database", "dbName", "FDVDB", m_db_name);
  m_db = m_task->GETDB(m_db_name);
  if (!m_db) return fail(FINDDEV_ERR_DISCOVER_OPEN, 0, "Can't open Discover database");
  char pattern[2 * TEXT + 4];
  std::snprintf(pattern, sizeof pattern, "%s%s.*", m_db_path, m_db_name);
  m_utils = new (std::nothrow) DB_MODELUTILS(m_db);
  if (!m_utils) return fail(FINDDEV_ERR_MEMORY, 67, "Insufficient memory");
  if (!any_file(pattern)) {
    log("Creating database %s", m_db_name);
    if (m_utils->TOPOSTORCREATE(m_db_path, m_db_name) != 1) return fail(FINDDEV_ERR_MEMORY, 67, nullptr);
    m_created = 1;
  } else {
    log("Appending to database %s", m_db_name);
  }
  if (!m_db->OPEN()) return fail(FINDDEV_ERR_DISCOVER_OPEN, 0, "Can't open Discover database");
  m_db_open = true;
  m_device = new (std::nothrow) DB_DEVICE(m_db);
  m_container = new (std::nothrow) DB_CONTAINER(m_db);
  if (!m_device || !m_container) return fail(FINDDEV_ERR_DISCOVER_OPEN, 0, "Can't open Discover database");
  for (int i = 0; i < 4; ++i) {
    m_groups[i] = m_created ? m_container->CREATE(GROUPS[i])
                            : (m_container->FIND(GROUPS[i]) ? m_container->GETID() : 0);
    if (!m_groups[i]) return fail(FINDDEV_ERR_DATABASE, i + 1, "Error creating/appending to the database");
  }
  return true;
}

void FINDDEV::close_databases() {
  if (m_db_open) m_db->CLOSE();
  m_db_open = false;
  delete m_device;
  delete m_container;
  delete m_utils;
  m_device = nullptr;
  m_container = nullptr;
  m_utils = nullptr;
  delete m_db;
  m_db = nullptr;
  delete m_task;
  m_task = nullptr;
  if (m_mib_open) m_mib_db->CLOSE();
  m_mib_open = false;
  delete m_book;
  m_book = nullptr;
  delete m_mib_db;
  m_mib_db = nullptr;
  delete m_mib_task;
  m_mib_task = nullptr;
}

void FINDDEV::end_run() {
  if (m_ended) return;
  m_ended = true;
  if (m_timer) KillTimer(m_hwnd, 1);
  m_timer = false;
  DestroyWindow(m_hwnd);
}

void FINDDEV::complete() {
  if (m_timer) KillTimer(m_hwnd, 1);
  m_timer = false;
  close_databases();
  if (parent_alive())
    SendMessage(m_parent, FINDDEV_MSG_DONE, 0, 0);
  else
    box(m_hwnd, "Discovery complete!", "Discover Devices");
  log("Discovery Complete");
  end_run();
}

void FINDDEV::free_slot(int slot) {
  m_slots[slot] = Slot{};
  if (m_outstanding > 0) --m_outstanding;
}

int FINDDEV::slot_of(WPARAM request_id) const {
  for (int i = 0; i < FINDDEV_MAX_PROBES; ++i)
    if (m_slots[i].request_id && m_slots[i].request_id == request_id) return i;
  return -1;
}

// A request SNMPIF refused: reported with its status, and its slot freed.
void FINDDEV::refused(int slot, WORD status, const char* box_format) {
  m_status = static_cast<int16_t>(status);
  char text[64];
  std::snprintf(text, sizeof text, box_format, status);
  report_error(FINDDEV_ERR_SNMP, status, text);
  free_slot(slot);
}

void FINDDEV::post_self(UINT msg, WPARAM wp, LPARAM lp) {
  if (!PostMessage(m_hwnd, msg, wp, lp)) log("PostMessage %u failed", msg);
}

void FINDDEV::timer_step() {
  if (m_stop) return;
  if (m_ticks >= FINDDEV_DISK_TICKS) {
    m_ticks = 0;
    diskfree_t df{};
    const DWORD free_bytes = _dos_getdiskfree(m_drive, &df) == 0
                                 ? static_cast<DWORD>(df.avail_clusters) * df.sectors_per_cluster * df.bytes_per_sector
                                 : 0;
    if (free_bytes <= FINDDEV_MIN_FREE_BYTES) {
      report_error(FINDDEV_ERR_DISK, static_cast<LPARAM>(free_bytes), "Insufficient disk space remaining");
      post_self(FINDDEV_MSG_STOP, 0, 0);
    }
  } else {
    ++m_ticks;
  }
  if (m_outstanding == 0) {
    m_current = m_next;
    m_wrap = 0;
  }
  if (m_outstanding < FINDDEV_MAX_PROBES) send_probes();
}

void FINDDEV::send_probes() {
  if (is_zero(m_next) && m_outstanding == 0) {
    complete();
    return;
  }
  while (m_outstanding < FINDDEV_MAX_PROBES && !m_wrap && !is_zero(m_next)) {
    m_current = m_next;
    int slot = -1;
    for (int i = 0; i < FINDDEV_MAX_PROBES && slot < 0; ++i)
      if (!m_slots[i].request_id) slot = i;
    if (slot < 0) {
      report_error(FINDDEV_ERR_NO_SLOT, 0, "GetFreeCommContext Error");
      return;
    }
    ++m_outstanding;
    m_slots[slot] = Slot{request_id(m_current), 0, 0, 0};
    std::memcpy(g_probe_address.ip, m_current.data(), 4);
    std::memset(g_probe_address.mac, 0, sizeof g_probe_address.mac);
    const WORD status = SNMPIF_GET_32(m_slots[slot].request_id, 0, m_hwnd, 2, &g_probe_address, m_community,
                                      m_probe_template.empty() ? nullptr : m_probe_template.data(),
                                      m_probe_instances.empty() ? nullptr : m_probe_instances.data(),
                                      static_cast<WORD>(m_retries));
    if (status) refused(slot, status, "Communication SNMPIF/NETCORE Error %X");
    bool wrapped = false;
    m_next = next_address(m_current, m_last, &wrapped);
    if (wrapped) m_wrap = 1;
  }
}

// The library calls this from inside one of its calls, so a fatal error only marks the run and posts
// the stop that ends it: the databases are closed when the window goes, after the call has returned.
void FINDDEV::database_error(int code, const char* text) {
  if (m_fatal) post_self(FINDDEV_MSG_STOP, 0, 0);
  if (code == -35 || code == -13 || code == -4) return;
  char line[300];
  std::snprintf(line, sizeof line, "(%d) %s", code, text ? text : "");
  box(m_hwnd, line, DATABASE_ERROR_CAPTION);
  if (code <= -900 && code >= -923 && code != -911 && code != -913 && code != -918 && !m_fatal) {
    report_error(FINDDEV_ERR_DATABASE, -code, nullptr);
    m_fatal = true;
    if (m_timer) KillTimer(m_hwnd, 1);
    m_timer = false;
    post_self(FINDDEV_MSG_STOP, 0, 0);
  }
}

LRESULT FINDDEV::WNDPROC(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_TIMER:
      if (wp != 1) return 0;
      if (!m_busy) timer_step();
      if (m_stop) post_self(FINDDEV_MSG_STOP, 0, 0);
      return 0;
    case WM_DESTROY:
      SNMPIF_DESTROY_WINDOW(m_hwnd);
      close_databases();
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  if (msg != FINDDEV_MSG_STOP && msg != SNMPIF_MSG_RECEIVEPKT && msg != SNMPIF_MSG_FAILURE &&
      msg != SNMPIF_MSG_NORESPONSE && msg != FINDDEV_MSG_ANSWERED && msg != FINDDEV_MSG_FAILED &&
      msg != FINDDEV_MSG_SILENT)
    return PANECORE::WNDPROC(msg, wp, lp);
  ++m_busy;
  if (msg == FINDDEV_MSG_STOP) {
    m_stop = 1;
    ++m_stops;
    if (m_outstanding == 0 || m_stops >= FINDDEV_MAX_PROBES || m_fatal) end_run();
  } else if (msg == FINDDEV_MSG_ANSWERED || msg == FINDDEV_MSG_FAILED || msg == FINDDEV_MSG_SILENT) {
    own_message(msg, wp, lp);
  } else {
    reply(msg, wp, lp);
  }
  --m_busy;
  return 0;
}

}  // namespace finddev

// The database library's error handler of both tasks.
extern "C" WIN_EXPORT void DBERROR(int code, char* text) {
  if (finddev::g_finder) finddev::g_finder->database_error(code, text);
}

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdline, int) {
  finddev::FinderApp app;
  if (!app.registered()) return 0;
  STRARGS args(cmdline, finddev::SEPARATORS);
  if (finddev::token_count(args) < 2) {
    finddev::box(0, "Invalid arguments on command line", finddev::ERROR_CAPTION);
    return 0;
  }
  auto* finder = new (std::nothrow) finddev::FINDDEV(instance);
  if (!finder) {
    finddev::box(0, "Insufficient memory", finddev::ERROR_CAPTION);
    return 0;
  }
  int code = 0;
  if (finder->window()) {
    if (!finder->start(args)) DestroyWindow(finder->window());
    code = app.MESSAGELOOP();
  }
  // The loop also ends when the session does, with the window still there: it goes first (closing
  // the databases), so that nothing of it outlives the object.
  if (IsWindow(finder->window())) DestroyWindow(finder->window());
  delete finder;
  return code;
}
