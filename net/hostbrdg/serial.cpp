// The serial build's gateway: the port named by NetViewAsyncParams, opened on the first call, and each
// record written to it. A failed write shows the port's error bits (texts from SERTEXT) once until a
// write succeeds again; after a failed opening, sends fail without touching the port until a set-up
// call opens it.
#include <win16/comm.h>

#include <cstring>
#include <string>

#include "gateway.h"
#include "settings.h"

namespace hostbrdg {

namespace {

// Keeps one serial port in g_serial across calls. serial_call opens it through open_port on set-up
// or on the first send, and write_record then uses the stored handle. A failed opening leaves its
// code in failure, which later sends return unchanged; close puts the state back so that the next
// send opens the port again.
const char DEFAULT_PARAMS[] = "COM1:9600,n,8,1";
constexpr UINT IN_QUEUE = 32;
constexpr UINT OUT_QUEUE = 8192;
constexpr int STRING_MAX = 59;

// port is valid only while open is true, and failure has meaning only while open_failed is.
struct SerialState {
  int port = -1;
  bool open = false;
  bool open_failed = false;
  int16_t failure = 0;
  bool error_shown = false;
  std::string port_name;
};
SerialState g_serial;

void box(const std::string& text, const char* caption) { MessageBox(GetFocus(), text.c_str(), caption, MB_OK); }

std::string error_text(UINT bit) {
  std::string text = "NetView Load String Failure";
  const HINSTANCE strings = LoadLibrary("SERTEXT.DLL");
  if (strings >= 32) {
    char buffer[STRING_MAX + 1] = {};
    // The error bit's value is itself the string id, so bit 3 loads string 8.
    if (LoadString(strings, bit, buffer, sizeof buffer) > 0) text = buffer;
    FreeLibrary(strings);
  }
  return text;
}

void show_write_error(int errors) {
  std::string text;
  for (int bit = 0; bit < 16; ++bit) {
    const UINT value = 1u << bit;
    if (!(errors & value)) continue;
    if (!text.empty()) text += "\n";
    text += error_text(value);
  }
  box(text, (g_serial.port_name + " Write Error!").c_str());
}

int16_t open_port() {
  std::string params = platform_string("NetViewAsyncParams", DEFAULT_PARAMS, 39);
  DCB dcb{};
  if (BuildCommDCB(params.c_str(), &dcb) != 0) {
    box("Error Building Async Comm DCB!\nSettings in " + platform_ini_name() + ": " + params +
            "\nDefaulting to settings: " + DEFAULT_PARAMS,
        "Async Comm Error!");
    params = DEFAULT_PARAMS;
    // Clears whatever the failed parse left before the defaults are parsed.
    dcb = DCB{};
    BuildCommDCB(params.c_str(), &dcb);
  }
  dcb.XonLim = 100;
  dcb.XoffLim = 100;
  dcb.XonChar = 17;
  dcb.XoffChar = 19;
  // With XON/XOFF off both ways, record bytes 17 and 19 pass as plain data; CTS holds back output
  // instead.
  dcb.fOutX = 0;
  dcb.fInX = 0;
  dcb.fBinary = 1;
  dcb.fOutxCtsFlow = 1;

  g_serial.port_name = params.substr(0, 4);
  const int id = OpenComm(g_serial.port_name.c_str(), IN_QUEUE, OUT_QUEUE);
  if (id < 0) {
    box("Error Opening Comm Port!\nError Code:  " + std::to_string(id) + "\nComm Settings: " + params,
        "Async Comm Error!");
    g_serial.open_failed = true;
    g_serial.failure = static_cast<int16_t>(id);
    return g_serial.failure;
  }
  FlushComm(id, 0);
  FlushComm(id, 1);
  dcb.Id = static_cast<BYTE>(id);
  if (const int state = SetCommState(&dcb); state != 0) {
    box("Error Setting CommState!\nComm Port: " + g_serial.port_name, "Async Comm Error");
    // The handle is not in g_serial yet, so a later close could not release it.
    CloseComm(id);
    g_serial.open_failed = true;
    // Kept negative, because serial_call takes only a result below 0 as a failed opening.
    g_serial.failure = static_cast<int16_t>(state < 0 ? state : HOSTBRDG_FAILED);
    return g_serial.failure;
  }
  g_serial.port = id;
  g_serial.open = true;
  g_serial.open_failed = false;
  return 0;
}

int16_t write_record(const BYTE* buffer, WORD word) {
  // Only the low byte counts: 0x01C6 writes 198 bytes.
  const int count = word & 0xFF;
  if (count > 0 && !buffer) return HOSTBRDG_FAILED;
  if (WriteComm(g_serial.port, buffer, count) == count) {
    g_serial.error_shown = false;
    return 0;
  }
  // Needed after each failure, even when no box is shown: the port stays locked after an error
  // until GetCommError clears it.
  const int errors = GetCommError(g_serial.port, nullptr);
  if (!g_serial.error_shown) {
    show_write_error(errors);
    g_serial.error_shown = true;
  }
  // Reading the mask also clears the pending events.
  GetCommEventMask(g_serial.port, 0xFFFF);
  return HOSTBRDG_FAILED;
}

}  // namespace

void serial_reset() { g_serial = SerialState{}; }

int16_t serial_call(int16_t code, BYTE* buffer, WORD word) {
  switch (code) {
    case HOSTBRDG_SETUP:
      return g_serial.open ? 0 : open_port();
    case HOSTBRDG_SEND:
      if (!g_serial.open) {
        if (g_serial.open_failed) return g_serial.failure;
        if (const int16_t opened = open_port(); opened < 0) return opened;
      }
      return write_record(buffer, word);
    case HOSTBRDG_CLOSE:
      if (g_serial.open) {
        // Drops unsent output, which CloseComm would otherwise try to send first.
        FlushComm(g_serial.port, 0);
        FlushComm(g_serial.port, 1);
        CloseComm(g_serial.port);
        g_serial.open = false;
        g_serial.port = -1;
      }
      return 0;
    default:
      return 0;
  }
}

}  // namespace hostbrdg
