// FAULTBOX: fills its one record with an error text and caption and sends it to the registered
// FAULTSRV window; starts the server when the library loads and again when no live server is left.
#include "faultbox.h"

#include <cstdio>
#include <cstring>

#include "../common/libstart.h"

namespace {

constexpr const char* kServerFile = "faultsrv.exe";

// Shared by all tasks: the record, the server window and the count of clients.
FAULTBOX_RECORD g_record = {};
HWND g_server = 0;
int16_t g_clients = 0;
HINSTANCE g_server_instance = 0;

void copy_cut(char* dst, const char* src) {
  const size_t n = strnlen(src, FAULTBOX_TEXT - 1);
  std::memcpy(dst, src, n);
  dst[n] = 0;
}

HINSTANCE start_server() {
  char tail[1] = {0};
  UINT show[2] = {2, SW_SHOWNORMAL};
  LOADPARMS params{0, tail, show, nullptr};
  HINSTANCE h = LoadModule(kServerFile, &params);
  if (h >= 32) g_server_instance = h;
  return h;
}

// The registered window while it lives. A server that went away is started again, so that later
// errors are still shown.
HWND live_server() {
  if (g_server && IsWindow(g_server)) return g_server;
  g_server = 0;
  start_server();
  return g_server && IsWindow(g_server) ? g_server : 0;
}

LRESULT send_record() {
  g_record.reserved = 0;
  HWND server = live_server();
  return server ? SendMessage(server, FAULTBOX_MSG_SHOW, 0, reinterpret_cast<LPARAM>(&g_record)) : 0;
}

// Text and caption from a module's string table into the record; caption id 0 keeps the caption.
void load_strings(HINSTANCE module, WORD text_id, WORD caption_id) {
  if (LoadString(module, text_id, g_record.text, FAULTBOX_TEXT) <= 0) std::strcpy(g_record.text, "Resource Not Found");
  if (caption_id && LoadString(module, caption_id, g_record.caption, FAULTBOX_TEXT) <= 0)
    std::strcpy(g_record.caption, "Error");
}

const char* load_error_name(UINT code) {
  switch (code) {
    case 0: return "Out of Memory";
    case 2: return "File Not Found";
    case 3: return "Path Not Found";
    case 5: return "Attempt to Dynamically Link to a Task";
    case 6: return "Library Requires Separate Data Segments for Each Task";
    case 10: return "Incorrect Windows Version";
    case 11: return "Invalid .EXE File";
    case 12: return "OS/2 Application";
    case 13: return "DOS4 Application";
    case 14: return "Unknown EXE Type";
    case 15: return "Attempt to load an EXE file for a previous version of Windows";
    case 16: return "Attempt to load a 2nd instance of an EXE file requiring multiple data segments";
    case 17: return "Attempt to load a 2nd instance of an EXE file requiring a non-shared DLL";
    case 18: return "Attempt to load a protected mode application in real mode";
    default: return "Unknown Error";
  }
}

}  // namespace

extern "C" {

LRESULT FAULTSRV(LPCSTR text, LPCSTR caption) {
  copy_cut(g_record.text, text ? text : "");
  copy_cut(g_record.caption, caption ? caption : "");
  return send_record();
}

LRESULT OOPSBOX(HINSTANCE module, WORD text_id, WORD caption_id) {
  load_strings(module, text_id, caption_id);
  return send_record();
}

LRESULT WOOPSBOX(HINSTANCE module, WORD text_id, HWND hwnd) {
  load_strings(module, text_id, 0);
  if (IsWindow(hwnd)) {
    GetWindowText(hwnd, g_record.caption, FAULTBOX_TEXT);
  } else {
    std::strcpy(g_record.caption, "Unknown Window");
  }
  return send_record();
}

int16_t RESOURCEOOPSBOX(LPCSTR library, WORD text_id, WORD caption_id) {
  HINSTANCE h = library ? LoadLibrary(library) : 0;
  if (h < 32) {
    std::snprintf(g_record.text, FAULTBOX_TEXT, "Error Loading Resource Library <<%s>> %d %d", library ? library : "",
                  caption_id, text_id);
    send_record();
    return 1;
  }
  load_strings(h, text_id, caption_id);
  send_record();
  FreeLibrary(h);
  return 0;
}

int16_t SYSMODALOOPSBOX(HINSTANCE module, WORD text_id, WORD caption_id) {
  load_strings(module, text_id, caption_id);
  return static_cast<int16_t>(MessageBox(0, g_record.text, g_record.caption, MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL));
}

int16_t FAULTSRV_INIT(WORD) {
  ++g_clients;
  return 0;
}

LRESULT FAULTSRV_CLOSE(void) {
  const int16_t before = g_clients--;
  if (before == 1 && g_server && IsWindow(g_server)) return SendMessage(g_server, WM_CLOSE, 0, 0);
  return 0;
}

// The first server wins while its window lives; a dead one is replaced.
int16_t FAULTSRV_REGISTER(HWND server) {
  if (!server || (g_server && IsWindow(g_server))) return 0;
  g_server = server;
  return 1;
}

void FAULTSRV_UNREGISTER(HWND server) {
  if (server && server == g_server) g_server = 0;
}

LRESULT FAULTSRV_LOCK(int16_t flag) {
  if (!g_server || !IsWindow(g_server)) return 0;
  return SendMessage(g_server, FAULTBOX_MSG_LOCK, static_cast<WPARAM>(flag), 0);
}

}  // extern "C"

int LibMain(HINSTANCE, WORD, WORD heap_size, LPSTR) {
  const HINSTANCE h = start_server();
  if (h < 32) {
    char text[256];
    std::snprintf(text, sizeof text, "Error %d Loading <<%s>>\r\n%s", h, kServerFile, load_error_name(h));
    MessageBox(0, text, nullptr, MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
    heap_size = 0;
  }
  return util_common::library_may_start(heap_size, "FAULTBOX");
}
