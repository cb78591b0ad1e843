// The test device module of MAPHOST's tests (see testdev.h). Every window it makes is a hidden pop-up
// owned by the caller's window, as a device module's status window is.
#include "testdev.h"

#include <cstring>

#include "create_entries.h"
#include "maphost.h"
#include "queryfns.h"

namespace {

// Entries log their arguments in one shared list and, apart from the alert entry, make a pop-up
// whose handle goes into the log. Address forms pass through by_ip, while object-id forms pass
// through by_ovid, which first questions the answering window. The polling entry also starts a
// query whose replies come back to dev_proc as window messages, and dev_proc ends that query when
// its window is destroyed. The list, the last sysDescr and the query handle are module-wide, and a
// test reads the first two through exported accessors.
std::vector<TestDevCall> g_calls;
std::string g_sysdescr;
QUERYFNS_HANDLE g_query = nullptr;
// These numbers are given to NEWREQUEST. dev_proc acts on MSG_VALUE alone, and the other three
// fall through to DefWindowProc.
constexpr WORD MSG_DONE = 2100, MSG_VALUE = 2101, MSG_TICK = 2102, MSG_ERROR = 2103;

LRESULT CALLBACK dev_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == MSG_VALUE && wp == 1 && lp) {
    // The value is a 16-bit length followed by that many bytes, so it is copied by count and needs
    // no terminator: a length of 3 followed by "abc" gives "abc".
    WORD len;
    std::memcpy(&len, reinterpret_cast<const void*>(lp), 2);
    g_sysdescr.assign(reinterpret_cast<const char*>(lp) + 2, len);
    SetWindowText(hwnd, g_sysdescr.c_str());
    return 0;
  }
  // All windows of the module share this procedure. The "poller" property singles out the one that
  // owns the query, so destroying another window leaves the polling running.
  if (msg == WM_DESTROY && g_query && GetPropPtr(hwnd, "poller")) {
    RemovePropPtr(hwnd, "poller");
    DELETEQUERYOBJ(g_query);
    g_query = nullptr;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

HWND make_window(HWND parent, int x, int y, const char* title) {
  static bool registered = false;
  // The class is registered on the first call only. A failed registration leaves the flag false,
  // so the next call tries again.
  if (!registered) {
    WNDCLASS wc{};
    wc.lpfnWndProc = dev_proc;
    wc.hInstance = win_module_instance;
    wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = "TestDevWindow";
    registered = RegisterClass(&wc) != 0;
  }
  // A negative coordinate becomes 10 while 0 is kept, so the -1, -1 of DEV_BY_OVID_NOPOS opens at
  // 10, 10 although the log still shows -1. Without WS_VISIBLE the window starts hidden.
  return CreateWindow("TestDevWindow", title, WS_POPUP | WS_CAPTION | WS_BORDER, x < 0 ? 10 : x, y < 0 ? 10 : y, 180,
                      90, parent, 0, win_module_instance, nullptr);
}

// The returned reference points into g_calls and holds only until the next push_back, so a caller
// fills in its remaining fields before another call is recorded. The task is taken here because
// the entry runs in its caller's task.
TestDevCall& record(const char* entry, HINSTANCE inst, HWND parent, int x, int y) {
  TestDevCall c;
  c.entry = entry;
  c.instance = inst;
  c.parent = parent;
  c.x = x;
  c.y = y;
  c.task = GetCurrentTask();
  g_calls.push_back(c);
  return g_calls.back();
}

HWND by_ip(TestDevCall& c, const DWORD* ip, LPCSTR community) {
  std::memcpy(c.ip, ip, 4);
  // A null community is logged as "(null)", which keeps it apart from an empty one.
  c.community = community ? community : "(null)";
  c.window = make_window(c.parent, c.x, c.y, c.entry.c_str());
  return c.window;
}

// The object-id forms learn the device from the platform's answering window.
HWND by_ovid(TestDevCall& c, WORD id) {
  c.object_id = id;
  // With no answering window, address_answer stays -1 and the addresses stay zero, but the device
  // window is still made.
  if (HWND titles = FindWindow(MAPHOST_TITLES_CLASS, nullptr)) {
    // SendMessage returns only after the window has handled the message, so the record and the
    // local buffer below can be passed by address. An answer of 0 means the ten bytes were filled,
    // and 1 means they were not.
    c.address_answer = SendMessage(titles, MAPHOST_ASK_ADDRESS, id, reinterpret_cast<LPARAM>(c.addrs));
    // Zeroed first, so a refused question, which writes nothing, reads as an empty string.
    char community[33] = {};
    SendMessage(titles, MAPHOST_ASK_COMMUNITY, id, reinterpret_cast<LPARAM>(community));
    c.asked_community = community;
  }
  c.window = make_window(c.parent, c.x, c.y, c.entry.c_str());
  return c.window;
}

}  // namespace

extern "C" {

// The entries in the platform's forms: a definition that left its form would not compile.
WIN_EXPORT CREATE_BY_IPADDR DEV_BY_IPADDR, DEV_REFUSE, DEV_SYSDESCR;
WIN_EXPORT CREATE_BY_IPADDR_MODEL DEV_BY_IPADDR_MODEL;
WIN_EXPORT CREATE_BY_IPADDR_FLAG DEV_BY_IPADDR_FLAG;
WIN_EXPORT CREATE_BY_IPADDR_NOINST DEV_BY_IPADDR_NOINST;
WIN_EXPORT CREATE_BY_OVID_INSTLAST DEV_BY_OVID_INSTLAST;
WIN_EXPORT CREATE_BY_OVID_NOINST DEV_BY_OVID_NOINST;
WIN_EXPORT CREATE_BY_OVID DEV_BY_OVID;
WIN_EXPORT CREATE_BY_OVID_NOPOS DEV_BY_OVID_NOPOS;
WIN_EXPORT CREATE_MIB2_WINDOWS DEV_MIB2;
WIN_EXPORT CREATE_DOWNLOAD DEV_DOWNLOAD;

// This is the live list, not a copy: later calls appear in it, and may move its elements.
WIN_EXPORT std::vector<TestDevCall>* TESTDEV_CALLS() { return &g_calls; }
// The pointer holds only until the next value message changes the string.
WIN_EXPORT const char* TESTDEV_SYSDESCR() { return g_sysdescr.c_str(); }

WIN_EXPORT HWND DEV_BY_IPADDR(HINSTANCE i, HWND p, int16_t x, int16_t y, const DWORD* ip, LPCSTR c) {
  return by_ip(record("DEV_BY_IPADDR", i, p, x, y), ip, c);
}
WIN_EXPORT HWND DEV_BY_IPADDR_MODEL(HINSTANCE i, HWND p, int16_t x, int16_t y, WORD model, const DWORD* ip, LPCSTR c) {
  TestDevCall& r = record("DEV_BY_IPADDR_MODEL", i, p, x, y);
  // Model and flag share the word field, and the entry name tells which one it holds.
  r.word = model;
  return by_ip(r, ip, c);
}
WIN_EXPORT HWND DEV_BY_IPADDR_FLAG(HINSTANCE i, HWND p, WORD flag, int16_t x, int16_t y, const DWORD* ip, LPCSTR c) {
  TestDevCall& r = record("DEV_BY_IPADDR_FLAG", i, p, x, y);
  r.word = flag;
  return by_ip(r, ip, c);
}
WIN_EXPORT HWND DEV_BY_IPADDR_NOINST(HWND p, int16_t x, int16_t y, const DWORD* ip, LPCSTR c) {
  return by_ip(record("DEV_BY_IPADDR_NOINST", 0, p, x, y), ip, c);
}
WIN_EXPORT HWND DEV_BY_OVID_INSTLAST(HWND p, HINSTANCE i, int16_t x, int16_t y, WORD id) {
  return by_ovid(record("DEV_BY_OVID_INSTLAST", i, p, x, y), id);
}
WIN_EXPORT HWND DEV_BY_OVID_NOINST(HWND p, WORD id, int16_t x, int16_t y) {
  return by_ovid(record("DEV_BY_OVID_NOINST", 0, p, x, y), id);
}
WIN_EXPORT HWND DEV_BY_OVID(HINSTANCE i, HWND p, WORD id, int16_t x, int16_t y) {
  return by_ovid(record("DEV_BY_OVID", i, p, x, y), id);
}
WIN_EXPORT HWND DEV_BY_OVID_NOPOS(HINSTANCE i, HWND p, WORD id) {
  return by_ovid(record("DEV_BY_OVID_NOPOS", i, p, -1, -1), id);
}
// Refuses, as a module does after its own error box.
WIN_EXPORT HWND DEV_REFUSE(HINSTANCE i, HWND p, int16_t x, int16_t y, const DWORD* ip, LPCSTR c) {
  by_ip(record("DEV_REFUSE", i, p, x, y), ip, c);
  // The window is destroyed and its handle cleared before the message box opens. The box
  // dispatches messages while it is up, so by the time it closes the last record could belong to
  // another call.
  DestroyWindow(g_calls.back().window);
  g_calls.back().window = 0;
  MessageBox(p, "Device not responding.", "TESTDEV", MB_OK);
  return 0;
}
WIN_EXPORT HWND DEV_MIB2(HINSTANCE i, HWND p, int16_t x, int16_t y, LPCSTR community, const BYTE* ip4) {
  TestDevCall& r = record("DEV_MIB2", i, p, x, y);
  std::memcpy(r.ip, ip4, 4);
  r.community = community;
  r.window = make_window(p, x, y, "System Group");
  return r.window;
}
WIN_EXPORT HWND DEV_ROUTE_EDIT() {
  TestDevCall& r = record("DEV_ROUTE_EDIT", 0, 0, 0, 0);
  r.window = make_window(0, 0, 0, "Routing Table Editor");
  return r.window;
}
WIN_EXPORT int16_t DEV_DOWNLOAD(HWND p, WORD id) {
  TestDevCall& r = record("DEV_DOWNLOAD", 0, p, 0, 0);
  r.object_id = id;
  r.window = make_window(p, 0, 0, "TFTP Download");
  // Unlike the other windows, this one is made visible.
  ShowWindow(r.window, SW_SHOW);
  return 1;
}
WIN_EXPORT int16_t DEV_ALERT(WORD code, void* rec, WORD word) {
  TestDevCall& r = record("DEV_ALERT", 0, 0, 0, 0);
  r.code = code;
  r.word = word;
  // For ALERT_CODE_SEND, word is the byte count of rec. The bytes are copied, so the log doesn't
  // depend on the caller's buffer afterwards. For other codes only the numbers are kept.
  if (code == ALERT_CODE_SEND && rec) r.record.assign(static_cast<BYTE*>(rec), static_cast<BYTE*>(rec) + word);
  return 0;
}
// Polls sysDescr of the device through QUERYFNS, from the caller's task, every 2 seconds.
WIN_EXPORT HWND DEV_SYSDESCR(HINSTANCE i, HWND p, int16_t x, int16_t y, const DWORD* ip, LPCSTR c) {
  TestDevCall& r = record("DEV_SYSDESCR", i, p, x, y);
  HWND w = by_ip(r, ip, c);
  ST_SNMPIF_ADDRS a{};
  std::memcpy(a.ip, ip, 4);
  g_query = NEWQUERYOBJSTRUCT(win_module_instance, const_cast<LPSTR>(c), &a);
  int16_t loaded = -1;
  // Each step runs only if the one before it returned 1, so an attribute is never added to a
  // request that was not made.
  if (!g_query || NEWREQUEST(g_query, w, 1, &loaded, nullptr, 2, MSG_DONE, MSG_VALUE, MSG_TICK, MSG_ERROR) != 1 ||
      ADDATTRIBUTE(g_query, 1, 1, const_cast<LPSTR>("sysDescr"), 0, 0, 0, nullptr, 0, 0) != 1 ||
      STARTREQUEST(g_query, 1, nullptr, 0) != 1) {
    DestroyWindow(w);
    return 0;
  }
  // Set last, once polling has started: from here on, destroying the window also deletes the
  // query.
  SetPropPtr(w, "poller", g_query);
  return w;
}

}  // extern "C"
