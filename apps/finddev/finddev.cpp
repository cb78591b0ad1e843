// FINDDEV: the discovery program. Command line: parent window (decimal), first address, last
// address, community, separated by blanks, tabs or commas. It probes every address of the range for
// sysDescr and sysObjectID, at most 16 at a time and one block (x.y.z.1 to x.y.z.255) at a time,
// records every address that answers (by SNMP, or only by ARP) as a device of one of four groups
// in the discover database, asks the maker's devices for their type, and reports to the parent
// window. Its one window stays minimised and carries the timer and the replies.
#include "finddev.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "appenrol/appenrol.h"
#include "convert.h"
#include "corekit.h"
#include "dbwrap.h"
#include "identify.h"
#include "oidbook.h"
#include "panecore.h"
#include "probectx.h"
#include "snmpif.h"
#include "topostor.h"
#include "walk.h"

extern "C" WIN_EXPORT void DBERROR(int code, char* text);

namespace {

using finddev::Address;

constexpr char ERROR_CAPTION[] = "Discover Error";
constexpr char DATABASE_ERROR_CAPTION[] = "FINDDEV Database Error";
constexpr char SEPARATORS[] = " \t,";
constexpr int TEXT = 128;  // INI strings: at most 127 characters
constexpr int COMMUNITY = 32;
constexpr int PROBE_SIZE = 48;
constexpr const char* GROUPS[4] = {"Other Device", "IP Device", "SNMP Device", "Morvane Device"};

const char* const SYSDESCR_OID = "1.3.6.1.2.1.1.1";
const char* const SYSOBJECTID_OID = "1.3.6.1.2.1.1.2";

// The objects that name the type of one of the maker's devices, asked in this order until one
// answers. The last is asked with a get-next, through the long-form template below.
struct TypeObject {
  const char* oid;
  int type;
  const char* name;
};
constexpr int TYPE_OBJECTS = 5;
constexpr int MODULE_TYPE_INDEX = 4;
constexpr TypeObject TYPE_OBJECT[TYPE_OBJECTS] = {
    {"1.3.6.1.4.1.52.1.1.1.1", PROBECTX_ANY_TYPE, "deviceType1"},
    {"1.3.6.1.4.1.52.1.3.1.1.6", 1, "deviceType2"},
    {"1.3.6.1.4.1.52.1.6.4.1.22", 1, "lunekibDeviceType"},
    {"1.3.6.1.4.1.52.1.6.12.1.5", 1, "WY20DeviceType"},
    {"1.3.6.1.4.1.52.4.1.1.2.5.1.4", 2, "chSlotModuleType"},
};
// No prefix, one variable: chSlotModuleType as a suffix of 14, an OBJECT IDENTIFIER of 256 bytes.
constexpr DWORD MODULE_TYPE_TEMPLATE[] = {0, 1, 14, 1, 3, 6, 1, 4, 1, 52, 4, 1, 1, 2, 5, 1, 4, 2, 256};

enum Group { GROUP_OTHER = 0, GROUP_IP = 1, GROUP_SNMP = 2, GROUP_MAKER = 3 };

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

void finddev_setting(const char* section, const char* key, const char* def, char (&out)[TEXT]) {
  GetPrivateProfileString(section, key, def, out, sizeof out, FINDDEV_INI);
}

class FINDDEV;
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

struct Slot {
  WORD request_id;  // 0: free
  int16_t probing;  // device-type probing
  int16_t type_index;
  DWORD container;
};

class FINDDEV : public PANECORE {
 public:
  explicit FINDDEV(HINSTANCE instance);
  ~FINDDEV() override;

  // Start-up steps 3 to 8; false ends the run (the window is destroyed).
  bool start(STRARGS& args);
  void database_error(int code, const char* text);

 protected:
  LRESULT WNDPROC(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void log(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void report_error(WPARAM category, LPARAM detail, const char* text);
  bool fail(WPARAM category, LPARAM detail, const char* text) {
    report_error(category, detail, text);
    return false;
  }
  bool parent_alive() const { return m_parent && IsWindow(m_parent); }
  void debug_sinks();
  bool open_mib_database();
  bool open_discover_database();
  void timer_step();
  void send_probes();
  void complete();
  void end_run();
  void close_databases();
  void free_slot(int slot);
  int slot_of(WPARAM request_id) const;
  LPARAM address_of(int slot) const {
    return static_cast<LPARAM>(finddev::message_address(finddev::reply_address(m_current, m_slots[slot].request_id)));
  }
  void reply(UINT msg, WPARAM request_id, LPARAM lp);
  void own_message(UINT msg, WPARAM slot, LPARAM address);
  void post_self(UINT msg, WPARAM wp, LPARAM lp);
  void refused(int slot, WORD status, const char* box_format);
  bool address_text(LPARAM address, char (&text)[STRCONVERT::BUFFER_SIZE]);
  void snmp_device(int slot, LPARAM address);
  void address_device(int slot, LPARAM address, Group group);
  void adopt(Group group, DWORD device, const char* parent);
  void type_request(int slot);
  void type_reply(int slot, const BYTE* result);
  void type_failure(int slot);
  void type_name(uint32_t number, char (&name)[finddev::DEVICE_NAME]);
  void set_binary_image(DWORD device, const char* name);

  // Fields, in the order of the original object.
  int16_t m_debug_on = 0;
  int16_t m_stop = 0;
  HWND m_parent = 0;
  int16_t m_outstanding = 0;
  int16_t m_status = 0;
  int16_t m_saved_interval = 3;
  int16_t m_retries = 3;
  BYTE m_mac[6] = {};
  char m_community[COMMUNITY + 1] = {};
  char m_debug_line[160] = {};
  int16_t m_busy = 0;
  int16_t m_stops = 0;
  char m_platform_ini[TEXT] = {};
  VISTATASK* m_mib_task = nullptr;
  VISTADB* m_mib_db = nullptr;
  OIDBOOK* m_book = nullptr;
  VISTATASK* m_task = nullptr;
  VISTADB* m_db = nullptr;
  STRCONVERT* m_convert = nullptr;
  int16_t m_created = 0;
  DB_MODELUTILS* m_utils = nullptr;
  DB_CONTAINER* m_container = nullptr;
  DB_DEVICE* m_device = nullptr;
  DWORD m_groups[4] = {};
  Address m_first{}, m_last{}, m_current{}, m_next{};
  COMMCONTEXT* m_contexts = nullptr;  // one per slot
  int16_t m_wrap = 0;
  Slot* m_slots = nullptr;
  COMMCONTEXT* m_types = nullptr;  // one per device-type object

  // Kept beside them.
  bool m_mib_open = false;
  bool m_db_open = false;
  bool m_fatal = false;
  bool m_ended = false;
  bool m_timer = false;
  int m_ticks = 0;
  unsigned m_drive = 0;  // of DbPath, for the disk-space test (1 = A:)
  char m_data_path[TEXT] = {};
  char m_db_path[TEXT] = {};
  char m_db_name[TEXT] = {};
};

FINDDEV::FINDDEV(HINSTANCE instance) : PANECORE(instance) { g_finder = this; }

FINDDEV::~FINDDEV() {
  log("Restoring WIN.INI BackgroundInterval to %d", m_saved_interval);
  if (m_platform_ini[0]) write_background_interval(m_platform_ini, m_saved_interval);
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
  m_saved_interval = static_cast<int16_t>(background_interval(m_platform_ini));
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
    c.ADDATTRIBUTE(SYSOBJECTID_OID, 2, PROBE_SIZE, nullptr);
    c.REGISTERCATTRNAME("sysObjectID", SYSOBJECTID_OID, nullptr);
  }
  char text[TEXT] = {};
  finddev_setting("LAN", "DeviceRetries", "3", text);
  m_retries = static_cast<int16_t>(std::atoi(text));
  finddev_setting("LAN", "BackgroundInterval", "3", text);
  if (m_saved_interval != 3) write_background_interval(m_platform_ini, std::atoi(text));

  if (!open_discover_database()) return false;

  if (!SetTimer(m_hwnd, 1, FINDDEV_TIMER_MS, nullptr)) return fail(FINDDEV_ERR_TIMER, 0, "Unable to create timer");
  m_timer = true;
  m_convert = new (std::nothrow) STRCONVERT;
  if (!m_convert) return fail(FINDDEV_ERR_MEMORY, 64, "Insufficient memory");
  m_types = new (std::nothrow) COMMCONTEXT[TYPE_OBJECTS];
  if (!m_types) return fail(FINDDEV_ERR_MEMORY, 65, "Insufficient memory");
  for (int i = 0; i < TYPE_OBJECTS; ++i) {
    const TypeObject& o = TYPE_OBJECT[i];
    m_types[i].SETTOP(nullptr);
    m_types[i].ADDATTRIBUTE(o.oid, o.type, PROBE_SIZE, nullptr);
    m_types[i].REGISTERCATTRNAME(o.name, o.oid, nullptr);
  }
  return true;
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
  if (finddev::is_zero(m_next) && m_outstanding == 0) {
    complete();
    return;
  }
  while (m_outstanding < FINDDEV_MAX_PROBES && !m_wrap && !finddev::is_zero(m_next)) {
    m_current = m_next;
    int slot = -1;
    for (int i = 0; i < FINDDEV_MAX_PROBES && slot < 0; ++i)
      if (!m_slots[i].request_id) slot = i;
    if (slot < 0) {
      report_error(FINDDEV_ERR_NO_SLOT, 0, "GetFreeCommContext Error");
      return;
    }
    ++m_outstanding;
    m_slots[slot] = Slot{finddev::request_id(m_current), 0, 0, 0};
    std::memcpy(g_probe_address.ip, m_current.data(), 4);
    std::memset(g_probe_address.mac, 0, sizeof g_probe_address.mac);
    COMMCONTEXT& c = m_contexts[slot];
    const WORD status =
        SNMPIF_GET(m_slots[slot].request_id, 0, m_hwnd, 2, &g_probe_address, m_community, c.GETATTRINTARRAY(),
                   reinterpret_cast<const BYTE*>(c.GETPATCHARRAY()), static_cast<WORD>(m_retries));
    if (status) refused(slot, status, "Communication SNMPIF/NETCORE Error %X");
    bool wrapped = false;
    m_next = finddev::next_address(m_current, m_last, &wrapped);
    if (wrapped) m_wrap = 1;
  }
}

// SNMPIF's replies to a probe, found by request id: a first probe's go on as a message to the
// window itself; a device-type probe's are handled at once.
void FINDDEV::reply(UINT msg, WPARAM request_id, LPARAM lp) {
  const int slot = slot_of(request_id);
  if (slot < 0) return;
  const LPARAM address = address_of(slot);
  const DWORD ip = static_cast<DWORD>(address);
  const bool probing = m_slots[slot].probing != 0;
  if (msg == SNMPIF_MSG_RECEIVEPKT) {
    BYTE mac[6] = {};
    SNMPIF_GET_PHYSICAL_ADDRESS(ip, mac);
    log("Reply from %u.%u.%u.%u (%02X-%02X-%02X-%02X-%02X-%02X)", ip & 0xFF, ip >> 8 & 0xFF, ip >> 16 & 0xFF,
        ip >> 24, mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    if (probing) return type_reply(slot, reinterpret_cast<const BYTE*>(lp));
    m_contexts[slot].SETRECEIVEDATA(reinterpret_cast<const BYTE*>(lp));
    post_self(FINDDEV_MSG_ANSWERED, slot, address);
  } else if (msg == SNMPIF_MSG_NORESPONSE) {
    if (probing) {
      set_binary_image(m_slots[slot].container, "Unknown");
      return free_slot(slot);
    }
    if (SNMPIF_GET_PHYSICAL_ADDRESS(ip, m_mac) == 0)
      post_self(FINDDEV_MSG_SILENT, slot, address);
    else
      free_slot(slot);
  } else if (probing) {
    type_failure(slot);
  } else {
    post_self(FINDDEV_MSG_FAILED, slot, address);
  }
}

void FINDDEV::own_message(UINT msg, WPARAM slot, LPARAM address) {
  if (slot >= FINDDEV_MAX_PROBES || !m_slots[slot].request_id) return;
  const int s = static_cast<int>(slot);
  if (msg == FINDDEV_MSG_ANSWERED)
    m_slots[s].probing ? type_request(s) : snmp_device(s, address);
  else
    address_device(s, address, msg == FINDDEV_MSG_SILENT ? GROUP_IP : GROUP_OTHER);
}

bool FINDDEV::address_text(LPARAM address, char (&text)[STRCONVERT::BUFFER_SIZE]) {
  BYTE ip[4];
  netbytes::put_le32(ip, static_cast<DWORD>(address));
  text[0] = 0;
  return m_convert->PUT(ip, STRCONVERT::IPADDRESS) && m_convert->GET(text, STRCONVERT::TEXT);
}

// The device joins a group container; a failure is logged and the step goes on.
void FINDDEV::adopt(Group group, DWORD device, const char* parent) {
  if (!m_container->SET(m_groups[group]))
    log("ProcessSNMPPacket Error:  Can't do SET for %s Parent", parent);
  else if (!m_container->ADOPTCONTAINER(device))
    log("ProcessSNMPPacket Error:  Can't Adopt Child for %s Parent", parent);
}

void FINDDEV::set_binary_image(DWORD device, const char* name) {
  if (!m_device->SET(device) || !m_device->SETBINARYIMAGE(name)) log("---> Can't set BinaryImage name to |%s|", name);
}

// An SNMP answer with the description and object id: a device of the SNMP group, or of the maker's,
// whose type is asked next.
void FINDDEV::snmp_device(int slot, LPARAM address) {
  if (parent_alive()) SendMessage(m_parent, FINDDEV_MSG_FOUND, m_hwnd, address);
  std::memset(m_mac, 0, sizeof m_mac);
  char name[STRCONVERT::BUFFER_SIZE];
  address_text(address, name);
  COMMCONTEXT& c = m_contexts[slot];
  DATA_TYPE descr{}, object{};
  const char* caption = c.GETDATA("sysDescr", &descr) ? reinterpret_cast<const char*>(descr.value) : "";
  std::string oid;
  if (c.GETDATA("sysObjectID", &object)) {
    // The value's field begins with its type and length words; the length counts its sub-identifiers.
    const size_t count = std::min<size_t>(netbytes::le16(object.value - 2), static_cast<size_t>(object.length));
    oid = finddev::oid_text(object.value, count);
  }
  const DWORD device = m_device->CREATE(name, static_cast<DWORD>(address), m_mac);
  if (!device) {
    log("Dev Container for |%s| already exists - leaving data unchanged", name);
    return free_slot(slot);
  }
  const char* parent = finddev::is_maker_device(oid) ? "Morva" : "SNMP";
  if (!m_device->SET(device)) log("ProcessSNMPPacket Error:  Can't do SET for %s Device", parent);
  if (!m_device->SETCAPTION(caption)) log("ProcessSNMPPacket Error:  Can't Set Caption");
  if (!m_device->SETCOMMUNITY(m_community)) log("ProcessSNMPPacket Error:  Can't Set Community Name");
  char enterprise[TEXT] = {};
  if (const long number = finddev::enterprise_of(oid); number >= 0 && number != finddev::MAKER_ENTERPRISE) {
    char key[24];
    std::snprintf(key, sizeof key, "ENT%03ld", number);
    finddev_setting("Enterprises", key, "", enterprise);
    if (!enterprise[0]) log("Invalid enterprise name");
  }
  if (!m_device->SETICONNAME(oid.c_str())) log("ProcessSNMPPacket Error:  Can't Set Icon Name");
  if (finddev::is_maker_device(oid)) {
    set_binary_image(device, "Morvane Device");
    adopt(GROUP_MAKER, device, parent);
    m_slots[slot].probing = 1;
    m_slots[slot].type_index = 0;
    m_slots[slot].container = device;
    post_self(FINDDEV_MSG_ANSWERED, slot, address);
    return;
  }
  set_binary_image(device, enterprise[0] ? enterprise : "SNMP Device");
  adopt(GROUP_SNMP, device, parent);
  free_slot(slot);
}

// No SNMP answer from an address whose MAC is known (an IP device, reported found), or an SNMP
// failure (another device).
void FINDDEV::address_device(int slot, LPARAM address, Group group) {
  const bool ip_device = group == GROUP_IP;
  const char* kind = ip_device ? "IP" : "Other";
  if (ip_device && parent_alive()) SendMessage(m_parent, FINDDEV_MSG_FOUND, m_hwnd, address);
  const DWORD ip = static_cast<DWORD>(address);
  std::memset(m_mac, 0, sizeof m_mac);
  SNMPIF_GET_PHYSICAL_ADDRESS(ip, m_mac);
  char name[STRCONVERT::BUFFER_SIZE];
  address_text(address, name);
  if (m_device->FINDIP(ip)) {
    log("%s Address %s already exists in the database!", kind, name);
  } else if (const DWORD device = m_device->CREATE(name, ip, m_mac)) {
    if (!m_device->SET(device)) log("ProcessSNMPPacket Error:  Can't do SET for %s Device", kind);
    if (ip_device && !m_device->SETCAPTION(name)) log("ProcessSNMPPacket Error:  Can't Set Caption");
    if (!m_device->SETCOMMUNITY(m_community)) log("ProcessSNMPPacket Error:  Can't Set Community Name");
    set_binary_image(device, GROUPS[group]);
    adopt(group, device, kind);
  } else {
    log("ERROR: %s Container failure on %s", kind, name);
  }
  free_slot(slot);
}

// The next device-type object of a maker's device goes to the address its record holds.
void FINDDEV::type_request(int slot) {
  Slot& s = m_slots[slot];
  DWORD ip = 0;
  ST_SNMPIF_ADDRS to{};
  if (!m_device->SET(s.container)) {
    log("DoMorvaDevice Error:  Can't Set DevContainer");
    return free_slot(slot);
  }
  if (!m_device->GETIPADDRESS(ip)) {
    log("DoMorvaDevice Error:  Can't GetIpAddress");
    return free_slot(slot);
  }
  if (!m_device->GETETHERADDRESS(to.mac)) {
    log("DoMorvaDevice Error:  Can't GetEtherAddress");
    return free_slot(slot);
  }
  netbytes::put_le32(to.ip, ip);
  log("Sending out deviceType%d OID for %d.%d.%d.%d (%02X-%02X-%02X-%02X-%02X-%02X)", s.type_index + 1, to.ip[0],
      to.ip[1], to.ip[2], to.ip[3], to.mac[0], to.mac[1], to.mac[2], to.mac[3], to.mac[4], to.mac[5]);
  WORD status;
  if (s.type_index < MODULE_TYPE_INDEX) {
    COMMCONTEXT& c = m_types[s.type_index];
    status = SNMPIF_GET(s.request_id, 0, m_hwnd, 1, &to, m_community, c.GETATTRINTARRAY(),
                        reinterpret_cast<const BYTE*>(c.GETPATCHARRAY()), static_cast<WORD>(m_retries));
  } else {
    status = SNMPIF_GETNEXT_32(s.request_id, 0, m_hwnd, 1, &to, m_community, MODULE_TYPE_TEMPLATE, nullptr,
                               static_cast<WORD>(m_retries));
  }
  if (status) refused(slot, status, "Communications Error %X");
}

// A device-type object answered: its text, or its number looked up in FINDDEV.INI, names the type.
void FINDDEV::type_reply(int slot, const BYTE* result) {
  Slot& s = m_slots[slot];
  char name[finddev::DEVICE_NAME] = {};
  if (s.type_index == MODULE_TYPE_INDEX) {
    type_name(finddev::module_type_number(result), name);
  } else if (s.type_index >= 0 && s.type_index < MODULE_TYPE_INDEX) {
    COMMCONTEXT& c = m_types[s.type_index];
    c.SETRECEIVEDATA(result);
    DATA_TYPE d{};
    if (!c.GETDATA(TYPE_OBJECT[s.type_index].name, &d))
      type_name(0, name);
    else if (s.type_index == 0)
      type_name(netbytes::le32(d.value), name);
    else
      std::snprintf(name, sizeof name, "%s", reinterpret_cast<const char*>(d.value));
  }
  set_binary_image(s.container, name);
  free_slot(slot);
}

// A device-type object the device does not have: the next one is asked, after the last none is.
void FINDDEV::type_failure(int slot) {
  Slot& s = m_slots[slot];
  set_binary_image(s.container, "Morvane");
  if (s.type_index < MODULE_TYPE_INDEX) {
    ++s.type_index;
    post_self(FINDDEV_MSG_ANSWERED, slot, 0);
  } else {
    free_slot(slot);
  }
}

// FINDDEV.INI [DEVICES] DEV052001, DEV052002 ... up to the first missing key: the first entry of the
// number names the type.
void FINDDEV::type_name(uint32_t number, char (&name)[finddev::DEVICE_NAME]) {
  for (int i = 1;; ++i) {
    char key[24], value[TEXT] = {};
    std::snprintf(key, sizeof key, "DEV%03d%03d", finddev::MAKER_ENTERPRISE, i);
    finddev_setting("DEVICES", key, "", value);
    if (!value[0]) break;
    if (finddev::device_entry_names(value, number, name)) return;
  }
  log("UNKNOWN Device Type - NOT IN FINDDEV.INI");
  std::snprintf(name, sizeof name, "UNKNOWN");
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

}  // namespace

// The database library's error handler of both tasks.
extern "C" WIN_EXPORT void DBERROR(int code, char* text) {
  if (g_finder) g_finder->database_error(code, text);
}

int WinMain(HINSTANCE instance, HINSTANCE, LPSTR cmdline, int) {
  FinderApp app;
  if (!app.registered()) return 0;
  STRARGS args(cmdline, SEPARATORS);
  if (token_count(args) < 2) {
    box(0, "Invalid arguments on command line", ERROR_CAPTION);
    return 0;
  }
  auto* finder = new (std::nothrow) FINDDEV(instance);
  if (!finder) {
    box(0, "Insufficient memory", ERROR_CAPTION);
    return 0;
  }
  int code = 0;
  if (finder->window()) {
    if (!finder->start(args)) DestroyWindow(finder->window());
    code = app.MESSAGELOOP();
  }
  delete finder;
  return code;
}
