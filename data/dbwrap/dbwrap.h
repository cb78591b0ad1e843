// DBWRAP: a library task with the databases it has opened (VISTATASK), one database of a task with
// one method per library call (VISTADB), and the box that shows DBWRAP's own errors (ERROUTPUT).
#pragma once

#include <windows.h>

#include "vista/vista.h"

// The result of OPEN, CLOSE and SETUPDB.
enum T_F : int { T_F_FALSE = 0, T_F_TRUE = 1 };

inline constexpr int DBWRAP_MAX_DBS = 14;
inline constexpr int DBWRAP_LIST_SLOTS = 15;
inline constexpr int DBWRAP_NAME_SIZE = 100;
inline constexpr int DBWRAP_DIR_SIZE = 80;

class VISTADB;

// Shows DBWRAP's messages in a box captioned "DBWRAP Error".
class WIN_EXPORT ERROUTPUT {
 public:
  int PRINTF(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

// The one ERROUTPUT of the library.
extern WIN_EXPORT ERROUTPUT ERROUT;

class WIN_EXPORT VISTATASK {
 public:
  explicit VISTATASK(const char* mode);
  ~VISTATASK();
  VISTATASK(const VISTATASK&) = delete;
  VISTATASK& operator=(const VISTATASK&) = delete;

  VISTADB* GETDB(const char* name);
  void SETPATHS(const char* first, const char* second);
  T_F SETUPDB(const char* name, VISTADB* db);

  // Fields, in the order of the original class.
  void* m_task_block;                  // 18 bytes, handed to every library call
  char m_mode[3];                      // "x" or "s"
  char m_own_dir[DBWRAP_DIR_SIZE];     // empty; never filled
  int16_t m_open_count;
  int16_t m_closed_count;
  VISTADB* m_open[DBWRAP_LIST_SLOTS];  // a database's place here is its database number
  VISTADB* m_closed[DBWRAP_LIST_SLOTS];

 private:
  friend class VISTADB;
  enum class List { Open, Closed };
  bool move(VISTADB* db, List from, List to);
  void remove_closed(VISTADB* db);
  void drop_open(VISTADB* db);  // a database whose close failed, when it is deleted
  VISTADB** list(List l) { return l == List::Open ? m_open : m_closed; }
  int16_t& count(List l) { return l == List::Open ? m_open_count : m_closed_count; }
};

class WIN_EXPORT VISTADB {
 public:
  VISTADB();
  VISTADB(const char* name, VISTATASK* task);
  ~VISTADB();
  VISTADB(const VISTADB&) = delete;
  VISTADB& operator=(const VISTADB&) = delete;

  T_F OPEN();
  T_F CLOSE();

  int CRSTAT();
  int D_DELETE();
  int DISDEL();
  int RECNEXT();
  int RECPREV();
  int INITIALIZE();
  int RLBCLR();
  int RLBSET();
  int RLBTST();
  int KEYBUILD();
  int CURKEY();

  int CMSTAT(int set);
  int CONNECT(int set);
  int COSTAT(int set);
  int CSSTAT(int set);
  int DISCON(int set);
  int FINDCO(int set);
  int FINDFM(int set);
  int FINDLM(int set);
  int FINDNM(int set);
  int FINDPM(int set);
  int INITFILE(int file);
  int ISMEMBER(int set);
  int ISOWNER(int set);
  int MAKENEW(int type);
  int RECFREE(int type);
  int RECFRST(int type);
  int RECLAST(int type);
  int RECSET(int type);
  int SETFREE(int set);
  int SETMR(int set);
  int SETOR(int set);
  int SETRM(int set);
  int SETRO(int set);

  int SETMM(int to, int from);
  int SETMO(int to, int from);
  int SETOM(int to, int from);
  int SETOO(int to, int from);

  int CMTYPE(int set, int* type);
  int COTYPE(int set, int* type);
  int CRTYPE(int* type);
  int CRGET(LONG* dba);
  int CRSET(LONG* dba);

  int KEYDEL(LONG field);
  int KEYEXIST(LONG field);
  int KEYFREE(LONG field);
  int KEYFRST(LONG field);
  int KEYLAST(LONG field);
  int KEYNEXT(LONG field);
  int KEYPREV(LONG field);
  int KEYSTORE(LONG field);

  int CRREAD(LONG field, void* value);
  int CRWRITE(LONG field, void* value);
  int KEYFIND(LONG field, void* key);
  int SETKEY(LONG field, void* key);
  int KEYLOCK(LONG field, char* type);
  int KEYLSTAT(LONG field, char* type);

  int KEYREAD(void* key);
  int RECREAD(void* data);
  int RECWRITE(void* data);

  int FILLNEW(int type, void* data);
  int SETLOCK(int set, void* lock);
  int SETLSTAT(int set, void* lock);
  int RECLOCK(int type, char* lock);
  int RECLSTAT(int type, char* lock);

  int CSMGET(int set, LONG* dba);
  int CSMSET(int set, LONG* dba);
  int CSOGET(int set, LONG* dba);
  int CSOSET(int set, LONG* dba);
  int MEMBERS(int set, LONG* count);

  int CSMREAD(int set, LONG field, void* value);
  int CSMWRITE(int set, LONG field, void* value);
  int CSOREAD(int set, LONG field, void* value);
  int CSOWRITE(int set, LONG field, void* value);

  int CTSCM(int set, DWORD* stamp);
  int CTSCO(int set, DWORD* stamp);
  int GTSCM(int set, DWORD* stamp);
  int GTSCO(int set, DWORD* stamp);
  int GTSCS(int set, DWORD* stamp);
  int UTSCM(int set, DWORD* stamp);
  int UTSCO(int set, DWORD* stamp);
  int UTSCS(int set, DWORD* stamp);
  int CTSCR(DWORD* stamp);
  int GTSCR(DWORD* stamp);
  int UTSCR(DWORD* stamp);
  int STSCM(int set, DWORD stamp);
  int STSCO(int set, DWORD stamp);
  int STSCS(int set, DWORD stamp);
  int STSCR(DWORD stamp);

  int LOCK(int count, LOCK_REQUEST* requests);

  // Fields, in the order of the original class.
  int16_t m_number;  // database number: the place in the task's open list
  int16_t m_status;  // of the last library call made through the object
  VISTATASK* m_task;
  void* m_task_block;
  char m_name[DBWRAP_NAME_SIZE];
  int16_t m_opened;
  int16_t m_open_count;

 protected:
  int GETDBN() { return m_number; }

 private:
  friend class VISTATASK;
  int keep(int status) {
    m_status = static_cast<int16_t>(status);
    return status;
  }
  void set_name(const char* name);
};
