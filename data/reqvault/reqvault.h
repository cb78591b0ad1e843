// REQVAULT: the request cache built as a library of its own. CommReqStorage keeps built requests
// in the database "CommRqDb" of the platform's data directory, as the request engine's cache does,
// without closing and reopening the database after each save.
#pragma once

#include <windows.h>

#include "reqcache.h"

class WIN_EXPORT CommReqStorage {
 public:
  CommReqStorage(char* db_name, char* path);
  ~CommReqStorage();
  CommReqStorage(const CommReqStorage&) = delete;
  CommReqStorage& operator=(const CommReqStorage&) = delete;

  // Writes the dictionary DB_STORAGE as path\db_name.DBD and initialises the database; 1 when done.
  int DBCREATE(char* path, char* db_name);
  int SAVEREQUEST(char* key, int req_len, void* req, int patch_len, void* patch, int xref_len, void* xref);
  // The caller owns the three buffers and frees them with free().
  int LOADREQUEST(char* key, int16_t& req_len, void** req, int16_t& patch_len, void** patch, int16_t& xref_len,
                  void** xref);

  // The open flag, the VISTATASK and the VISTADB, in the order of the original class.
  reqcache::Store m_store;
};

extern "C" WIN_EXPORT void DBERROR(int code, char* text);
