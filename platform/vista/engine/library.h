// The network-model database library as its callers see it: tasks named by an 18-byte block,
// densely numbered open databases per task, per-task currency (current record, each set's current
// owner and member, key and record-scan places) and the error procedure. One instance serves the
// whole process, as the library's one data segment served every task. Every call returns a status
// of vista_status.h; the VISTA module exports these calls unchanged.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "store.h"
#include "vista/vista_status.h"

namespace vista {

inline constexpr size_t TASK_BLOCK_SIZE = 18;
inline constexpr size_t MAX_DATABASES = 14;
inline constexpr int CURRENT_DATABASE = -1;  // the task's highest-numbered open database

using ErrorProc = void (*)(int code, char* text);
// Turns a DOS path into a host path; nullopt refuses it. The default only swaps '\' for '/'.
using PathResolver = std::function<std::optional<std::string>(const std::string& dos_path)>;

class Library {
 public:
  static Library& instance();
  Library();
  ~Library();
  void set_path_resolver(PathResolver resolver);

  // Tasks, paths, options and opening.
  int opentask(void* task);
  int closetask(void* task);
  int closeall(void* task);
  int firstpath(const char* dir, void* task);
  int secondpath(const char* dir, void* task);
  int sharepath(const char* dir, void* task);
  int sharepathall(const char* dir);
  int userid(const char* id, void* task);
  int option(int value, void* task);
  int seterror(ErrorProc proc, void* task);
  int firstopen(const char* name, const char* mode, void* task);
  int incropen(const char* name, void* task);
  int incrclose(void* task, int dbn);
  int initialize(void* task, int dbn);
  int initfile(int file, void* task, int dbn);

  // Units of work: the changes between TXBEGIN and TXCOMMIT are kept together, or none of them
  // (TXABORT, a failed commit, a close or a killed program before the commit). They nest.
  int txbegin(void* task, int dbn);
  int txcommit(void* task, int dbn);
  int txabort(void* task, int dbn);

  // Records and the current record.
  int fillnew(int type, const void* data, void* task, int dbn);
  int recread(void* data, void* task, int dbn);
  int recwrite(const void* data, void* task, int dbn);
  int crread(int32_t field, void* value, void* task, int dbn);
  int crwrite(int32_t field, const void* value, void* task, int dbn);
  int d_delete(void* task, int dbn);
  int disdel(void* task, int dbn);
  int crget(int32_t* dba, void* task, int dbn);
  int crset(const int32_t* dba, void* task, int dbn);
  int crtype(int* type, void* task, int dbn);
  int recfrst(int type, void* task, int dbn);
  int reclast(int type, void* task, int dbn);
  int recnext(void* task, int dbn);
  int recprev(void* task, int dbn);
  int recset(int type, void* task, int dbn);

  // Keys.
  int keyfind(int32_t field, const void* key, void* task, int dbn);
  int keyfrst(int32_t field, void* task, int dbn);
  int keylast(int32_t field, void* task, int dbn);
  int keynext(int32_t field, void* task, int dbn);
  int keyprev(int32_t field, void* task, int dbn);
  int keyread(void* key, void* task);

  // Sets.
  int setor(int set, void* task, int dbn);
  int setmr(int set, void* task, int dbn);
  int setro(int set, void* task, int dbn);
  int setrm(int set, void* task, int dbn);
  int setoo(int to, int from, void* task, int dbn);
  int setom(int to, int from, void* task, int dbn);
  int setmo(int to, int from, void* task, int dbn);
  int setmm(int to, int from, void* task, int dbn);
  int csoget(int set, int32_t* dba, void* task, int dbn);
  int csoset(int set, const int32_t* dba, void* task, int dbn);
  int csmget(int set, int32_t* dba, void* task, int dbn);
  int csmset(int set, const int32_t* dba, void* task, int dbn);
  int connect(int set, void* task, int dbn);
  int discon(int set, void* task, int dbn);
  int findco(int set, void* task, int dbn);
  int findfm(int set, void* task, int dbn);
  int findlm(int set, void* task, int dbn);
  int findnm(int set, void* task, int dbn);
  int findpm(int set, void* task, int dbn);
  int isowner(int set, void* task, int dbn);
  int ismember(int set, void* task, int dbn);
  int members(int set, int32_t* count, void* task, int dbn);
  int cmtype(int set, int* type, void* task, int dbn);
  int cotype(int set, int* type, void* task, int dbn);

  // Calls that need no work here: locks (SQLite locks every change) answer 0 for a valid task.
  int no_op(void* task);
  // Calls this stand-in does not provide: S_UNSUPPORTED, reported like every error.
  int unsupported(const char* name, void* task);

 private:
  struct SetCurrency {
    Dba owner = 0;
    Dba member = 0;
    bool has_pos = false;  // a place in the owner's members (kept when the member leaves)
    int64_t pos = 0;
  };
  struct Database {
    std::unique_ptr<Store> store;
    Dba current = 0;
    std::vector<SetCurrency> sets;
    std::map<int32_t, KeyPlace> keys;
    int scan_type = 0;
    Dba scan = 0;
    void forget(Dba dba);  // currency after dba was deleted
    void reset();
  };
  struct Task {
    uint32_t id = 0;
    ErrorProc error = nullptr;
    std::string first_path, second_path, share_path, user;
    OpenMode mode = OpenMode::Shared;
    std::vector<std::unique_ptr<Database>> dbs;
    const Database* key_db = nullptr;  // where the last key call found its record
    int32_t key_field = 0;
    Dba key_dba = 0;
  };
  class Call;

  Task* find_task(const void* block);
  int open_database(Task& t, const char* name, OpenMode mode);
  std::optional<std::string> resolve(const std::string& dos) const;

  std::mutex m_mutex;
  std::map<uint32_t, std::unique_ptr<Task>> m_tasks;
  uint32_t m_next_id = 1;
  std::string m_share_all;
  PathResolver m_resolver;
};

}  // namespace vista
