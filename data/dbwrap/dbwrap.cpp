// DBWRAP's classes: the task with its open and closed lists (a database's place in the open list is
// its database number, kept in step with the library's numbering), counted OPEN and CLOSE, and the
// forwarders that pass each call to VISTA with the task block and the database number.
#include "dbwrap.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

ERROUTPUT ERROUT;

int ERROUTPUT::PRINTF(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format ? format : "", args);
  va_end(args);
  MessageBox(0, text, "DBWRAP Error", MB_OK | MB_ICONHAND);
  return 1;
}

// ---- VISTATASK ---------------------------------------------------------------------------------

VISTATASK::VISTATASK(const char* mode) {
  m_task_block = std::calloc(1, VISTA_TASK_BLOCK_SIZE);
  if (m_task_block) ::OPENTASK(m_task_block);
  std::memset(m_mode, 0, sizeof m_mode);
  if (mode) std::strncpy(m_mode, mode, 2);
  std::memset(m_own_dir, 0, sizeof m_own_dir);
  m_open_count = m_closed_count = 0;
  for (int i = 0; i < DBWRAP_LIST_SLOTS; ++i) m_open[i] = m_closed[i] = nullptr;
}

VISTATASK::~VISTATASK() {
  while (m_open_count > 0) delete m_open[m_open_count - 1];
  while (m_closed_count > 0) delete m_closed[m_closed_count - 1];
  if (m_task_block) {
    ::CLOSETASK(m_task_block);
    std::free(m_task_block);
  }
}

bool VISTATASK::move(VISTADB* db, List from, List to) {
  VISTADB** src = list(from);
  int16_t& src_count = count(from);
  int at = -1;
  for (int i = 0; i < src_count; ++i)
    if (src[i] == db) at = i;
  if (at < 0) {
    ERROUT.PRINTF("Swap Failed\n");
    return false;
  }
  VISTADB** dst = list(to);
  int16_t& dst_count = count(to);
  if (dst_count >= DBWRAP_MAX_DBS) {
    ERROUT.PRINTF("VistaTask: Maximum Dbs exceeded\n");
    return false;
  }
  dst[dst_count] = db;  // a move within one list uses the fifteenth slot for a moment
  if (to == List::Open) db->m_number = dst_count;
  ++dst_count;
  for (int i = at; i < src_count - 1; ++i) {
    src[i] = src[i + 1];
    if (from == List::Open) src[i]->m_number = static_cast<int16_t>(i);
  }
  --src_count;
  src[src_count] = nullptr;
  return true;
}

// Takes a deleted database out of the closed list, closing the gap; the order of the others stays.
void VISTATASK::remove_closed(VISTADB* db) {
  int at = -1;
  for (int i = 0; i < m_closed_count; ++i)
    if (m_closed[i] == db) at = i;
  if (at < 0) {
    ERROUT.PRINTF("Swap Failed\n");
    ERROUT.PRINTF("Error:Not found: trying to remove VistaDb from array\n");
    return;
  }
  for (int i = at; i < m_closed_count - 1; ++i) m_closed[i] = m_closed[i + 1];
  --m_closed_count;
  m_closed[m_closed_count] = nullptr;
}

void VISTATASK::drop_open(VISTADB* db) {
  for (int at = 0; at < m_open_count; ++at) {
    if (m_open[at] != db) continue;
    for (int i = at; i < m_open_count - 1; ++i) {
      m_open[i] = m_open[i + 1];
      m_open[i]->m_number = static_cast<int16_t>(i);
    }
    --m_open_count;
    m_open[m_open_count] = nullptr;
    return;
  }
}

VISTADB* VISTATASK::GETDB(const char* name) {
  if (!name || !*name) {
    ERROUT.PRINTF("VTask: No DbName given\n");
  } else {
    for (int i = 0; i < m_open_count; ++i)
      if (std::strcmp(m_open[i]->m_name, name) == 0) return m_open[i];
    for (int i = 0; i < m_closed_count; ++i)
      if (std::strcmp(m_closed[i]->m_name, name) == 0) return m_closed[i];
  }
  VISTADB* db = new (std::nothrow) VISTADB(name, this);
  if (db && m_closed_count < DBWRAP_MAX_DBS) {
    m_closed[m_closed_count++] = db;
    return db;
  }
  if (db) ERROUT.PRINTF("VistaTask: Maximum Dbs exceeded\n");
  ERROUT.PRINTF("GetDb Failed\n");
  delete db;
  return nullptr;
}

void VISTATASK::SETPATHS(const char* first, const char* second) {
  ::FIRSTPATH(first ? first : m_own_dir, m_task_block);
  ::SECONDPATH(second ? second : m_own_dir, m_task_block);
  if (std::strcmp(m_mode, "s") == 0) {
    ::SHAREPATHALL(m_own_dir);
    ::SHAREPATH(m_own_dir, m_task_block);
  }
}

T_F VISTATASK::SETUPDB(const char* name, VISTADB* db) {
  if (!db) return T_F_FALSE;
  if (m_closed_count >= DBWRAP_MAX_DBS) {
    ERROUT.PRINTF("VistaTask: Maximum Dbs exceeded\n");
    ERROUT.PRINTF("SetUpDb Failed\n");
    return T_F_FALSE;
  }
  m_closed[m_closed_count++] = db;
  db->set_name(name);
  db->m_task = this;
  db->m_task_block = m_task_block;
  db->m_opened = 0;
  db->m_open_count = 0;
  return T_F_TRUE;
}

// ---- VISTADB -----------------------------------------------------------------------------------

VISTADB::VISTADB() : m_number(0), m_status(0), m_task(nullptr), m_task_block(nullptr), m_opened(0), m_open_count(0) {
  std::memset(m_name, 0, sizeof m_name);
}

VISTADB::VISTADB(const char* name, VISTATASK* task) : VISTADB() {
  m_task = task;
  m_task_block = task ? task->m_task_block : nullptr;
  if (!name || !*name) ERROUT.PRINTF("Error: No Name given to VistaDb()\n");
  set_name(name);
}

void VISTADB::set_name(const char* name) {
  std::memset(m_name, 0, sizeof m_name);
  if (name) std::strncpy(m_name, name, sizeof m_name - 1);  // longer names are cut
}

VISTADB::~VISTADB() {
  m_open_count = 0;
  CLOSE();
  if (!m_task) return;
  if (m_opened) m_task->drop_open(this);  // its close failed: no list may keep it
  else m_task->remove_closed(this);
}

T_F VISTADB::OPEN() {
  if (!m_opened) {
    if (!m_task) return T_F_FALSE;
    bool in_open = false;
    for (int i = 0; i < m_task->m_open_count; ++i) in_open |= m_task->m_open[i] == this;
    if (!in_open && !m_task->move(this, VISTATASK::List::Closed, VISTATASK::List::Open)) {
      ERROUT.PRINTF("Activate Failed\n");
      return T_F_FALSE;
    }
    bool ok;
    if (m_number == 0) {
      if (!m_name[0]) {
        ok = false;
      } else {
        ok = keep(::FIRSTOPEN(m_name, m_task->m_mode, m_task_block)) == 0;
      }
      if (!ok) ERROUT.PRINTF("First Open Failed\n");
    } else {
      ok = keep(::INCROPEN(m_name, m_task_block)) == 0;
      if (!ok) ERROUT.PRINTF("Incr Open Failed\n");
    }
    if (!ok) {
      m_task->move(this, VISTATASK::List::Open, VISTATASK::List::Closed);
      return T_F_FALSE;
    }
    m_opened = 1;
  }
  ++m_open_count;
  return T_F_TRUE;
}

T_F VISTADB::CLOSE() {
  if (!m_opened) return T_F_TRUE;
  --m_open_count;
  if (m_open_count > 0) return T_F_FALSE;
  if (m_status == 103) return T_F_TRUE;
  // Room in the closed list is checked before the library closes the database, so that the open
  // list never disagrees with the library's numbering.
  if (m_task->m_closed_count >= DBWRAP_MAX_DBS) {
    ERROUT.PRINTF("VistaTask: Maximum Dbs exceeded\n");
    return T_F_FALSE;
  }
  if (keep(::INCRCLOSE(m_task_block, m_number)) != 0) return T_F_FALSE;
  m_task->move(this, VISTATASK::List::Open, VISTATASK::List::Closed);
  m_opened = 0;
  return T_F_TRUE;
}

// ---- Forwarders --------------------------------------------------------------------------------

#define FWD0(NAME) \
  int VISTADB::NAME() { return keep(::NAME(m_task_block, m_number)); }
#define FWD1(NAME, T1) \
  int VISTADB::NAME(T1 a) { return keep(::NAME(a, m_task_block, m_number)); }
#define FWD2(NAME, T1, T2) \
  int VISTADB::NAME(T1 a, T2 b) { return keep(::NAME(a, b, m_task_block, m_number)); }
#define FWD3(NAME, T1, T2, T3) \
  int VISTADB::NAME(T1 a, T2 b, T3 c) { return keep(::NAME(a, b, c, m_task_block, m_number)); }

FWD0(CRSTAT)
FWD0(D_DELETE)
FWD0(DISDEL)
FWD0(RECNEXT)
FWD0(RECPREV)
FWD0(INITIALIZE)
FWD0(RLBCLR)
FWD0(RLBSET)
FWD0(RLBTST)
FWD0(KEYBUILD)
FWD0(CURKEY)

FWD1(CMSTAT, int)
FWD1(CONNECT, int)
FWD1(COSTAT, int)
FWD1(CSSTAT, int)
FWD1(DISCON, int)
FWD1(FINDCO, int)
FWD1(FINDFM, int)
FWD1(FINDLM, int)
FWD1(FINDNM, int)
FWD1(FINDPM, int)
FWD1(INITFILE, int)
FWD1(ISMEMBER, int)
FWD1(ISOWNER, int)
FWD1(MAKENEW, int)
FWD1(RECFREE, int)
FWD1(RECFRST, int)
FWD1(RECLAST, int)
FWD1(RECSET, int)
FWD1(SETFREE, int)
FWD1(SETMR, int)
FWD1(SETOR, int)
FWD1(SETRM, int)
FWD1(SETRO, int)

FWD2(SETMM, int, int)
FWD2(SETMO, int, int)
FWD2(SETOM, int, int)
FWD2(SETOO, int, int)

FWD2(CMTYPE, int, int*)
FWD2(COTYPE, int, int*)
FWD1(CRTYPE, int*)
FWD1(CRGET, LONG*)
FWD1(CRSET, LONG*)

FWD1(KEYDEL, LONG)
FWD1(KEYEXIST, LONG)
FWD1(KEYFREE, LONG)
FWD1(KEYFRST, LONG)
FWD1(KEYLAST, LONG)
FWD1(KEYNEXT, LONG)
FWD1(KEYPREV, LONG)
FWD1(KEYSTORE, LONG)

FWD2(CRREAD, LONG, void*)
FWD2(CRWRITE, LONG, void*)
FWD2(KEYFIND, LONG, void*)
FWD2(SETKEY, LONG, void*)
FWD2(KEYLOCK, LONG, char*)
FWD2(KEYLSTAT, LONG, char*)

int VISTADB::KEYREAD(void* key) { return keep(::KEYREAD(key, m_task_block)); }  // no database number
FWD1(RECREAD, void*)
FWD1(RECWRITE, void*)

FWD2(FILLNEW, int, void*)
FWD2(SETLOCK, int, void*)
FWD2(SETLSTAT, int, void*)
FWD2(RECLOCK, int, char*)
FWD2(RECLSTAT, int, char*)

FWD2(CSMGET, int, LONG*)
FWD2(CSMSET, int, LONG*)
FWD2(CSOGET, int, LONG*)
FWD2(CSOSET, int, LONG*)
FWD2(MEMBERS, int, LONG*)

FWD3(CSMREAD, int, LONG, void*)
FWD3(CSMWRITE, int, LONG, void*)
FWD3(CSOREAD, int, LONG, void*)
FWD3(CSOWRITE, int, LONG, void*)

FWD2(CTSCM, int, DWORD*)
FWD2(CTSCO, int, DWORD*)
FWD2(GTSCM, int, DWORD*)
FWD2(GTSCO, int, DWORD*)
FWD2(GTSCS, int, DWORD*)
FWD2(UTSCM, int, DWORD*)
FWD2(UTSCO, int, DWORD*)
FWD2(UTSCS, int, DWORD*)
FWD1(CTSCR, DWORD*)
FWD1(GTSCR, DWORD*)
FWD1(UTSCR, DWORD*)
FWD2(STSCM, int, DWORD)
FWD2(STSCO, int, DWORD)
FWD2(STSCS, int, DWORD)
FWD1(STSCR, DWORD)

FWD2(LOCK, int, LOCK_REQUEST*)
