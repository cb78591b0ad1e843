// The test device module of MAPHOST's tests: one create entry of each argument form, a refusing one,
// the standard MIB windows' form, a route editor, an image download entry, an alert gateway entry and
// a window that polls sysDescr through QUERYFNS. Each call is recorded with what it was given.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct TestDevCall {
  std::string entry;
  HINSTANCE instance = 0;
  HWND parent = 0;
  int x = -1, y = -1;
  WORD word = 0;
  WORD object_id = 0;
  BYTE ip[4] = {};
  std::string community;
  HWND window = 0;
  HTASK task = 0;
  // For the object-id forms: what the answering window said about the object.
  LRESULT address_answer = -1;
  BYTE addrs[10] = {};
  std::string asked_community;
  // The alert gateway's calls.
  WORD code = 0;
  std::vector<BYTE> record;
};

using TestDevCallsFn = std::vector<TestDevCall>* (*)();
// sysDescr as the polling window last received it ("" until then).
using TestDevSysDescrFn = const char* (*)();
