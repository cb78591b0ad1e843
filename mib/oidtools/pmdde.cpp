// Program Manager commands: each one formatted and sent as one DDE execute to the service and topic
// "PROGMAN". A name that would end or split the command (")", "]", "," or a quote) is refused
// before anything is sent.
#include <cstdio>
#include <cstring>
#include <string>

#include <ddeml.h>

#include "oidtools.h"

namespace {

// Null passes, because the commands below treat a missing argument as empty. A name such as "a)b"
// is caught by strpbrk.
bool safe(LPCSTR name) { return !name || !std::strpbrk(name, ")],\"'"); }

// Runs one whole conversation per command. FALSE comes back only when DDEML cannot be initialised
// or no server accepts the connection.
BOOL send_command(const std::string& command) {
  // Must start at 0, which makes DdeInitialize register a new instance instead of changing an
  // existing one.
  DWORD inst = 0;
  if (DdeInitialize(&inst, reinterpret_cast<PFNCALLBACK>(DDECALLBACK), APPCMD_CLIENTONLY | CBF_FAIL_ALLSVRXACTIONS,
                    0) != DMLERR_NO_ERROR)
    return FALSE;
  // The same handle serves as service and topic, so it is created once and freed once on both
  // paths below.
  const HSZ name = DdeCreateStringHandle(inst, "PROGMAN", CP_WINANSI);
  const HCONV conv = DdeConnect(inst, name, name, nullptr);
  if (!conv) {
    DdeFreeStringHandle(inst, name);
    DdeUninitialize(inst);
    return FALSE;
  }
  DWORD result = 0;
  // The size counts the terminating null: "[ExitProgman(1)]" is 16 characters and goes out as 17
  // bytes. The timeout of 1000 milliseconds makes the call wait for the server.
  DdeClientTransaction(const_cast<char*>(command.c_str()), static_cast<DWORD>(command.size() + 1), conv, 0, 0,
                       XTYP_EXECUTE, 1000, &result);
  // The conversation and the string handle belong to the instance, so they go before it.
  DdeDisconnect(conv);
  DdeFreeStringHandle(inst, name);
  DdeUninitialize(inst);
  return TRUE;
}

bool empty(LPCSTR s) { return !s || !*s; }

}  // namespace

extern "C" {

DWORD DDECALLBACK(UINT, UINT, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD) { return 0; }

BOOL PMDDECREATEGROUP(LPCSTR group, LPCSTR file) {
  if (!safe(group) || !safe(file)) return FALSE;
  if (empty(group)) return send_command("");
  // Without a file the comma is dropped too: "Tools" and null give "[CreateGroup(Tools)]".
  return send_command(empty(file) ? "[CreateGroup(" + std::string(group) + ")]"
                                  : "[CreateGroup(" + std::string(group) + "," + file + ")]");
}

BOOL PMDDEDELETEGROUP(LPCSTR group) {
  if (!safe(group)) return FALSE;
  return send_command(empty(group) ? "" : "[DeleteGroup(" + std::string(group) + ")]");
}

BOOL PMDDESHOWGROUP(LPCSTR group, WORD cmd) {
  if (!safe(group)) return FALSE;
  return send_command(empty(group) ? "" : "[ShowGroup(" + std::string(group) + "," + std::to_string(cmd) + ")]");
}

BOOL PMDDEADDITEM(LPCSTR cmd_line, LPCSTR caption, LPCSTR icon_path, WORD icon_index) {
  if (!safe(cmd_line) || !safe(caption) || !safe(icon_path)) return FALSE;
  if (empty(cmd_line)) return send_command("");
  // A null caption leaves its field empty but keeps the comma, so a following icon path stays in
  // third place.
  const std::string head = "[AddItem(" + std::string(cmd_line) + "," + (caption ? caption : "");
  return send_command(empty(icon_path) ? head + ")]"
                                       : head + "," + icon_path + "," + std::to_string(icon_index) + ")]");
}

BOOL PMDDEDELETEITEM(LPCSTR item) {
  if (!safe(item)) return FALSE;
  return send_command(empty(item) ? "" : "[DeleteItem(" + std::string(item) + ")]");
}

BOOL PMDDEEXIT(BOOL save) { return send_command(save ? "[ExitProgman(1)]" : "[ExitProgman(0)]"); }

}  // extern "C"
