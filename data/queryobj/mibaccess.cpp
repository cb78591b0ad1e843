// MIBACCESS: one task's view of the MIB database, the first step of the poll road: it turns the
// MIB object names a request is built from into record keys, OIDs and SNMP types (through OIDBOOK).
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "paths.h"
#include "queryobj.h"

namespace {

constexpr size_t kOidText = 600;  // the longest dotted OID OIDBOOK writes: 47 numbers of 10 digits

}  // namespace

// The name is cut to 79 characters, which leaves the last zero byte as its terminator. Whether the
// database could be opened shows in m_open alone.
MIBACCESS::MIBACCESS(const char* name) : m_name{}, m_zero(0), m_book(nullptr), m_task(nullptr), m_db(nullptr), m_open(0) {
  if (name) std::strncpy(m_name, name, sizeof m_name - 1);
  OPENSOURCE();
}

MIBACCESS::~MIBACCESS() { CLOSESOURCE(); }

// m_open is set as the last step, so after any failure the lookups return 0. What was already
// created stays in the members for CLOSESOURCE to free.
void MIBACCESS::OPENSOURCE() {
  m_task = new (std::nothrow) VISTATASK("s");
  if (!m_task) return;
  SETERROR(OIDBOOKERROR, m_task->m_task_block);
  char path[queryobj::DATA_PATH_SIZE];
  queryobj::data_path(path);
  m_task->SETPATHS(path, path);
  SHAREPATH(path, m_task->m_task_block);
  SHAREPATHALL(path);
  char user[16];
  std::snprintf(user, sizeof user, "%X", static_cast<unsigned>(GetTickCount()));
  USERID(user, m_task->m_task_block);
  m_db = m_task->GETDB("DBMIB");
  if (!m_db || !m_db->OPEN()) return;
  m_book = new (std::nothrow) OIDBOOK(m_db);
  if (!m_book) {
    m_db->CLOSE();
    delete m_db;
    m_db = nullptr;
    return;
  }
  m_open = 1;
}

// The parts go in the reverse order of their creation, the OIDBOOK before the database it was
// built on and the task last. The cleared pointers make a second call harmless.
void MIBACCESS::CLOSESOURCE() {
  if (m_open && m_db) m_db->CLOSE();
  m_open = 0;
  delete m_book;
  m_book = nullptr;
  delete m_db;
  m_db = nullptr;
  delete m_task;
  m_task = nullptr;
}

// Testing m_open first keeps a null m_book from being used. The getters read the current record,
// so each must call this before it asks the book for anything.
bool MIBACCESS::at(DWORD key) { return m_open && m_book->SET(key, OIDBOOK::RECORD) == 1; }

DWORD MIBACCESS::GETKEY(const char* name) {
  if (!m_open || !name) return 0;
  char copy[80] = {};
  std::strncpy(copy, name, sizeof copy - 1);
  char oid[kOidText] = {};
  if (m_book->TRANSLATE(copy, oid) != 1) return 0;
  return m_book->GET();
}

DWORD MIBACCESS::GETKEY(int n, const LONG* oid) {
  if (!m_open || !oid) return 0;
  char text[256];
  // The first number is written outside the loop so that no dot leads the text: {1, 3, 6} gives
  // "1.3.6". It is read whatever n is, so oid must hold at least one number.
  int used = std::snprintf(text, sizeof text, "%d", static_cast<int>(oid[0]));
  for (int i = 1; i < n && used < static_cast<int>(sizeof text); ++i)
    used += std::snprintf(text + used, sizeof text - used, ".%d", static_cast<int>(oid[i]));
  // An OID whose text does not fit is not looked up cut short (it would name another object).
  if (used >= static_cast<int>(sizeof text)) return 0;
  if (m_book->FIND(text) != 1) return 0;
  return m_book->GET();
}

DWORD MIBACCESS::GETKEY(DWORD key, int which) {
  if (!m_open) return 0;
  if (m_book->SET(key, static_cast<OIDBOOK::WHICHRECORD>(which)) != 1) return 0;
  return m_book->GET();
}

int MIBACCESS::GETMIBFLAGS(DWORD key) {
  MIB_INT_FLAGS flags{};
  if (!at(key) || !m_book->GETFLAGS(flags)) return 0;
  return flags;
}

int MIBACCESS::GETMIBTYPE(DWORD key) {
  MIB_DATA_TYPES type{};
  if (!at(key) || !m_book->GETTYPE(type)) return 0;
  return type;
}

// Returns 1 only when fewer than max numbers were stored: an OID that fills the array gives 0,
// with *n and the numbers set. When the record or its OID can't be read, *n is left alone, so a
// caller that goes by *n must clear it first.
int MIBACCESS::GETOID(DWORD key, int16_t* n, LONG* oid, int max) {
  char text[kOidText] = {};
  if (!n || !oid || !at(key) || !m_book->GETOID(text)) return 0;
  int count = 0;
  const char* p = text;
  while (*p && count < max) {
    const char* end = std::strchr(p, '.');
    if (!end) end = p + std::strlen(p);
    const char* d = p;
    while (d < end && !std::isdigit(static_cast<unsigned char>(*d))) ++d;
    // A part without digits counts as 0.
    DWORD value = 0;
    for (; d < end && std::isdigit(static_cast<unsigned char>(*d)); ++d) value = value * 10 + static_cast<DWORD>(*d - '0');
    oid[count++] = static_cast<LONG>(value);
    p = *end ? end + 1 : end;
  }
  *n = static_cast<int16_t>(count);
  return count < max ? 1 : 0;
}

// A name that does not fit is cut and reported with 0: with len 5, "ifIndex" gives "ifIn". When
// the lookup itself fails, 0 comes back too but buf is untouched.
int MIBACCESS::GETATTRNAME(DWORD key, char* buf, int len) {
  char name[MIB_NAME_SIZE] = {};
  if (!buf || len <= 0 || !at(key) || !m_book->GETNAME(name)) return 0;
  name[MIB_NAME_SIZE - 1] = 0;
  const size_t n = std::strlen(name);
  if (n < static_cast<size_t>(len)) {
    std::memcpy(buf, name, n + 1);
    return 1;
  }
  std::memcpy(buf, name, static_cast<size_t>(len) - 1);
  buf[len - 1] = 0;
  return 0;
}

// The size is the room for one value in bytes: 4 for numbers and addresses, more for strings and
// OIDs. Types without a value succeed with size 0; an unlisted type returns 0 and leaves both
// outputs unchanged.
int MIBACCESS::GETTYPE(DWORD key, int16_t& snmp_type, int16_t& size) {
  MIB_DATA_TYPES type{};
  if (!at(key) || !m_book->GETTYPE(type)) return 0;
  switch (type) {
    case MIB_NOTYPE:
    case MIB_SEQUENCE:
    case MIB_AGGREGATE: snmp_type = SNMPIF_TYPE_OTHER; size = 0; break;
    case MIB_NETWORKADDRESS:
    case MIB_IPADDRESS: snmp_type = SNMPIF_TYPE_IPADDRESS; size = 4; break;
    case MIB_INTEGER: snmp_type = SNMPIF_TYPE_INTEGER; size = 4; break;
    case MIB_COUNTER: snmp_type = SNMPIF_TYPE_COUNTER; size = 4; break;
    case MIB_GAUGE: snmp_type = SNMPIF_TYPE_GAUGE; size = 4; break;
    case MIB_TIMETICKS: snmp_type = SNMPIF_TYPE_TIMETICKS; size = 4; break;
    case MIB_OCTETSTRING:
    case MIB_DISPLAYSTRING: snmp_type = SNMPIF_TYPE_OCTETSTRING; size = 250; break;
    case MIB_OBJECTID: snmp_type = SNMPIF_TYPE_OID; size = 62; break;
    default: return 0;
  }
  return 1;
}

int MIBACCESS::GETDISPLAYSIZE(DWORD key) { return at(key) ? static_cast<int>(m_book->GETDESCRIPTIONLENGTH()) : 0; }

int MIBACCESS::GETDISPLAY(DWORD key, char* buf, int len) {
  // A negative length would turn into a huge unsigned one in the call below.
  if (!at(key) || len < 0) return 0;
  return m_book->GETDESCRIPTION(buf, static_cast<unsigned>(len));
}
