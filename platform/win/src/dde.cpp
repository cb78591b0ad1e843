// The DDE management library (win16/ddeml.h). One table per process, shared by every task of the
// session:
// - An instance belongs to the task that initialised it and owns a hidden window of that task;
//   every callback of a server instance is sent to that window, so it runs on the server's task,
//   as a DDE transaction runs in the server program. The window's end (the task ended) ends the
//   instance with its names and conversations.
// - String handles are shared, compared without regard to case, counted per create and free.
// - A client connects to the first instance that registered the service (DdeNameService), does not
//   fail connections (CBF_FAIL_CONNECTIONS) and answers XTYP_CONNECT with TRUE.
// - An execute is sent to the server at once and waits for its answer (the timeout only bounds a
//   server that is itself waiting, which a stand-in never does); result DDE_FACK, DDE_FBUSY or
//   DDE_FNOTPROCESSED as the server said, and DMLERR_NOTPROCESSED when it did not acknowledge.
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <windows.h>
#include <win16/ddeml.h>

#include "core.h"

namespace {

constexpr char CLASS_NAME[] = "#DdeInstance";
// Sent by call_back to an instance's window. Its lParam is the address of a CallbackCall, through
// which the answer also returns.
constexpr UINT MSG_CALLBACK = WM_USER + 0x7D0;

// Entries live in a std::map, so a pointer to one survives inserts and is lost when that instance
// is erased. Code that has run a callback looks the id up again instead of keeping the pointer.
struct Instance {
  PFNCALLBACK callback = nullptr;
  DWORD flags = 0;
  HWND window = 0;
  UINT last_error = DMLERR_NO_ERROR;
  // Handles as registered through DdeNameService, which adds no duplicates.
  std::vector<HSZ> services;
};

// Both ends are held as instance ids, not pointers, so an instance that has ended shows up as a
// failed lookup.
struct Conversation {
  DWORD client = 0, server = 0;
  HSZ service = 0, topic = 0;
};

// A slot whose refs is 0 is free: its old text may remain, but the handle is refused until
// DdeCreateStringHandle takes the slot again.
struct StringEntry {
  std::string text;
  int refs = 0;
};

struct DataBlock {
  std::vector<BYTE> bytes;
  // DdeAccessData calls not yet matched by DdeUnaccessData.
  int access = 0;
};

struct State {
  std::map<DWORD, Instance> instances;
  std::map<HCONV, Conversation> conversations;
  std::vector<StringEntry> strings;  // HSZ = index + 1
  std::map<HDDEDATA, DataBlock> data;
  // The counters start at 1 because 0 is the failure result of the functions that hand out these
  // numbers.
  DWORD next_instance = 1, next_conversation = 1, next_data = 1;
};

State& state() {
  static State s;
  return s;
}

// Lives on call_back's stack. The receiver may use the pointer because SendMessage does not return
// before the message has been handled.
struct CallbackCall {
  PFNCALLBACK callback;
  UINT type, format;
  HCONV conv;
  HSZ hsz1, hsz2;
  HDDEDATA data;
  HDDEDATA result;
};

Instance* instance(DWORD id) {
  auto it = state().instances.find(id);
  return it == state().instances.end() ? nullptr : &it->second;
}

bool same_text(const std::string& a, const char* b) { return lstrcmpi(a.c_str(), b) == 0; }

void drop_conversations_of(DWORD id) {
  auto& convs = state().conversations;
  for (auto it = convs.begin(); it != convs.end();) {
    if (it->second.client == id || it->second.server == id)
      it = convs.erase(it);
    else
      ++it;
  }
}

// Runs an instance's callback on its own task.
HDDEDATA call_back(DWORD id, UINT type, UINT format, HCONV conv, HSZ hsz1, HSZ hsz2, HDDEDATA data) {
  Instance* in = instance(id);
  // An instance or window that is already gone yields 0, which the callers read as a refusal.
  if (!in || !in->callback || !IsWindow(in->window)) return 0;
  // The result starts at 0, so a message that instance_proc does not handle also counts as a
  // refusal.
  CallbackCall call{in->callback, type, format, conv, hsz1, hsz2, data, 0};
  SendMessage(in->window, MSG_CALLBACK, 0, reinterpret_cast<LPARAM>(&call));
  return call.result;
}

LRESULT CALLBACK instance_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == MSG_CALLBACK) {
    auto* call = reinterpret_cast<CallbackCall*>(lp);
    call->result = call->callback(call->type, call->format, call->conv, call->hsz1, call->hsz2, call->data, 0, 0);
    return 1;
  }
  // Cleans up when the window goes without DdeUninitialize. The conversations are dropped first
  // because the id is read from the entry, and the loop stops after the erase because its iterator
  // is then invalid.
  if (msg == WM_DESTROY) {
    auto& all = state().instances;
    for (auto it = all.begin(); it != all.end(); ++it)
      if (it->second.window == hwnd) {
        drop_conversations_of(it->first);
        all.erase(it);
        break;
      }
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

// Null bytes or size 0 still give a valid handle, to an empty block.
HDDEDATA new_data(const void* bytes, DWORD size) {
  State& s = state();
  HDDEDATA h = s.next_data++;
  DataBlock& b = s.data[h];
  if (bytes && size) b.bytes.assign(static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + size);
  return h;
}

}  // namespace

extern "C" {

UINT DdeInitialize(DWORD* inst, PFNCALLBACK callback, DWORD flags, DWORD) {
  if (!inst || !callback) return DMLERR_INVALIDPARAMETER;
  if (*inst) {  // reinitialising an instance changes its flags
    Instance* in = instance(*inst);
    if (!in) return DMLERR_INVALIDPARAMETER;
    in->flags = flags;
    return DMLERR_NO_ERROR;
  }
  WNDCLASS wc{};
  wc.lpfnWndProc = instance_proc;
  wc.lpszClassName = CLASS_NAME;
  win::register_system_class(&wc);  // 0 when it exists already
  // Created by the calling task, which is what later brings the callbacks to that task. The
  // instance is recorded only once the window exists, so a failure here leaves nothing to undo.
  HWND window = CreateWindow(CLASS_NAME, "", WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
  if (!window) return DMLERR_SYS_ERROR;
  State& s = state();
  const DWORD id = s.next_instance++;
  Instance& in = s.instances[id];
  in.callback = callback;
  in.flags = flags;
  in.window = window;
  *inst = id;
  return DMLERR_NO_ERROR;
}

BOOL DdeUninitialize(DWORD inst) {
  Instance* in = instance(inst);
  if (!in) return FALSE;
  drop_conversations_of(inst);
  // The handle is copied because the erase ends the Instance it sits in. Erasing before
  // DestroyWindow means the WM_DESTROY handler finds no entry and does not repeat the cleanup.
  const HWND window = in->window;
  state().instances.erase(inst);
  if (IsWindow(window)) DestroyWindow(window);
  return TRUE;
}

// Reading the error also clears it, so a second call in a row gives DMLERR_NO_ERROR.
UINT DdeGetLastError(DWORD inst) {
  Instance* in = instance(inst);
  if (!in) return DMLERR_DLL_USAGE;
  const UINT e = in->last_error;
  in->last_error = DMLERR_NO_ERROR;
  return e;
}

HSZ DdeCreateStringHandle(DWORD inst, LPCSTR text, int) {
  Instance* in = instance(inst);
  if (!in || !text) return 0;
  if (!*text) return 0;
  // Live strings are searched first, then a free slot is reused, and only then does the table
  // grow. Creating "Sheet" and then "SHEET" gives the same handle with refs 2 and keeps the first
  // spelling.
  auto& strings = state().strings;
  for (size_t i = 0; i < strings.size(); ++i)
    if (strings[i].refs > 0 && same_text(strings[i].text, text)) {
      ++strings[i].refs;
      return static_cast<HSZ>(i + 1);
    }
  for (size_t i = 0; i < strings.size(); ++i)
    if (strings[i].refs == 0) {
      strings[i] = StringEntry{text, 1};
      return static_cast<HSZ>(i + 1);
    }
  strings.push_back(StringEntry{text, 1});
  return static_cast<HSZ>(strings.size());
}

BOOL DdeFreeStringHandle(DWORD inst, HSZ hsz) {
  auto& strings = state().strings;
  if (!instance(inst) || hsz == 0 || hsz > strings.size() || strings[hsz - 1].refs <= 0) return FALSE;
  --strings[hsz - 1].refs;
  return TRUE;
}

// With a null buffer this returns the full length without the terminator. Otherwise it copies what
// fits: "System" with max 4 gives "Sys" and returns 3.
DWORD DdeQueryString(DWORD inst, HSZ hsz, LPSTR out, DWORD max, int) {
  auto& strings = state().strings;
  if (!instance(inst) || hsz == 0 || hsz > strings.size() || strings[hsz - 1].refs <= 0) return 0;
  const std::string& t = strings[hsz - 1].text;
  if (!out) return static_cast<DWORD>(t.size());
  if (max == 0) return 0;
  const size_t n = std::min<size_t>(t.size(), max - 1);
  std::memcpy(out, t.data(), n);
  out[n] = 0;
  return static_cast<DWORD>(n);
}

// Live strings that differ only in case share one handle, so comparing numbers is enough for
// equality. The order is that of the table slots, not of the alphabet.
int DdeCmpStringHandles(HSZ a, HSZ b) { return a < b ? -1 : a > b ? 1 : 0; }

HDDEDATA DdeNameService(DWORD inst, HSZ service, HSZ, UINT command) {
  Instance* in = instance(inst);
  if (!in || (in->flags & APPCMD_CLIENTONLY)) return 0;
  auto& v = in->services;
  if (command & DNS_REGISTER) {
    if (!service) return 0;
    if (std::find(v.begin(), v.end(), service) == v.end()) v.push_back(service);
    return 1;
  }
  if (command & DNS_UNREGISTER) {
    // Unregistering with a null service withdraws all names of the instance, while registering
    // with one is refused.
    if (service)
      v.erase(std::remove(v.begin(), v.end(), service), v.end());
    else
      v.clear();
    return 1;
  }
  return 0;
}

HCONV DdeConnect(DWORD inst, HSZ service, HSZ topic, CONVCONTEXT*) {
  Instance* client = instance(inst);
  if (!client) return 0;
  // The ids are collected before any callback runs, since a callback may start or end instances
  // and so change the map being walked. The map's order puts the lowest id first.
  std::vector<DWORD> servers;
  for (auto& [id, in] : state().instances)
    if (id != inst && !(in.flags & CBF_FAIL_CONNECTIONS) &&
        std::find(in.services.begin(), in.services.end(), service) != in.services.end())
      servers.push_back(id);
  for (DWORD server : servers) {
    if (!call_back(server, XTYP_CONNECT, 0, 0, topic, service, 0)) continue;
    State& s = state();
    // The conversation is stored before the confirm callback, so the server can already look up
    // the handle it is given.
    const HCONV conv = s.next_conversation++;
    s.conversations[conv] = Conversation{inst, server, service, topic};
    if (Instance* sv = instance(server); sv && !(sv->flags & CBF_SKIP_CONNECT_CONFIRMS))
      call_back(server, XTYP_CONNECT_CONFIRM, 0, conv, topic, service, 0);
    return conv;
  }
  // Looked up again because the callbacks may have ended the client.
  if ((client = instance(inst))) client->last_error = DMLERR_NO_CONV_ESTABLISHED;
  return 0;
}

BOOL DdeDisconnect(HCONV conv) {
  auto it = state().conversations.find(conv);
  if (it == state().conversations.end()) return FALSE;
  // Copied and erased before the callback, so the handle is already invalid when the server hears
  // of the disconnect.
  const Conversation c = it->second;
  state().conversations.erase(it);
  if (Instance* sv = instance(c.server); sv && !(sv->flags & CBF_SKIP_DISCONNECTS))
    call_back(c.server, XTYP_DISCONNECT, 0, conv, 0, 0, 0);
  return TRUE;
}

HDDEDATA DdeClientTransaction(void* data, DWORD size, HCONV conv, HSZ item, UINT format, UINT type, DWORD,
                              DWORD* result) {
  if (result) *result = 0;
  auto it = state().conversations.find(conv);
  if (it == state().conversations.end()) return 0;
  const Conversation c = it->second;
  Instance* client = instance(c.client);
  // Other transaction types are refused here without reaching the server.
  if (type != XTYP_EXECUTE && type != XTYP_POKE) {
    if (client) client->last_error = DMLERR_NOTPROCESSED;
    return 0;
  }
  Instance* server = instance(c.server);
  const DWORD fail = type == XTYP_EXECUTE ? CBF_FAIL_EXECUTES : CBF_FAIL_POKES;
  HDDEDATA answer = 0;
  if (server && !(server->flags & fail)) {
    // The data handle is valid only during the callback: the block is erased as soon as the server
    // has answered.
    const HDDEDATA h = new_data(data, size);
    answer = call_back(c.server, type, format, conv, c.topic, item, h);
    state().data.erase(h);
  }
  if (result) *result = answer;
  // The answer is still 0 when the server is gone or its flags refuse this type, so those cases
  // fail here too. Success returns 1 as a plain yes, not as a data handle.
  if (answer & DDE_FACK) return 1;
  if ((client = instance(c.client))) client->last_error = DMLERR_NOTPROCESSED;
  return 0;
}

HDDEDATA DdeCreateDataHandle(DWORD inst, void* data, DWORD size, DWORD offset, HSZ, UINT, UINT) {
  if (!instance(inst)) return 0;
  // The size counts from the offset: offset 4 and size 10 copy bytes 4 to 13 of the caller's
  // buffer.
  return new_data(data ? static_cast<BYTE*>(data) + offset : nullptr, data ? size : 0);
}

DWORD DdeGetData(HDDEDATA h, void* out, DWORD max, DWORD offset) {
  auto it = state().data.find(h);
  if (it == state().data.end()) return 0;
  const auto& b = it->second.bytes;
  if (!out) return static_cast<DWORD>(b.size());
  // This test also keeps the subtraction below from wrapping. With 10 bytes stored, offset 8 and
  // max 5, 2 bytes are copied.
  if (offset >= b.size()) return 0;
  const DWORD n = std::min<DWORD>(max, static_cast<DWORD>(b.size()) - offset);
  std::memcpy(out, b.data() + offset, n);
  return n;
}

// The pointer leads into the stored block itself, without a copy, and is good until the block is
// freed.
BYTE* DdeAccessData(HDDEDATA h, DWORD* size) {
  auto it = state().data.find(h);
  if (it == state().data.end()) return nullptr;
  ++it->second.access;
  if (size) *size = static_cast<DWORD>(it->second.bytes.size());
  return it->second.bytes.data();
}

BOOL DdeUnaccessData(HDDEDATA h) {
  auto it = state().data.find(h);
  if (it == state().data.end() || it->second.access == 0) return FALSE;
  --it->second.access;
  return TRUE;
}

BOOL DdeFreeDataHandle(HDDEDATA h) { return state().data.erase(h) ? TRUE : FALSE; }

}  // extern "C"
