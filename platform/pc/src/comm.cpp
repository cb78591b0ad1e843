// Stand-in PC: the serial ports COM1..COM4 of win16/comm.h over a pseudo-terminal or a host file.
// Everything is non-blocking: what the host cannot take at once waits in the port's output queue (of
// the size OpenComm was given); what does not fit there is refused with CE_TXFULL.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>

#include "pc/comm_ports.h"
#include "win16/comm.h"

#define PC_EXPORT __attribute__((visibility("default")))

namespace pc {

namespace {

constexpr int PORTS = 4;

struct Port {
  bool open = false;
  int fd = -1;
  std::string path;
  DCB dcb{};
  UINT in_queue = 0, out_queue = 0;
  std::deque<uint8_t> pending;  // output the host has not taken yet
  UINT errors = 0;
  UINT events = 0;
  UINT event_mask = 0;
};

Port g_ports[PORTS];
std::function<std::string(int)> g_settings;
std::map<CommFault, std::pair<int, unsigned>> g_faults;

bool take_fault(CommFault fault, unsigned* bits = nullptr) {
  auto it = g_faults.find(fault);
  if (it == g_faults.end()) return false;
  if (bits) *bits = it->second.second;
  if (--it->second.first <= 0) g_faults.erase(it);
  return true;
}

Port* port(int id) { return id >= 0 && id < PORTS && g_ports[id].open ? &g_ports[id] : nullptr; }

// "COM1", "com2:", "COM3:9600,..." -> 0..3, or -1.
int port_index(const char* text, const char** rest = nullptr) {
  if (!text || std::strlen(text) < 4) return -1;
  if (std::toupper(text[0]) != 'C' || std::toupper(text[1]) != 'O' || std::toupper(text[2]) != 'M') return -1;
  if (text[3] < '1' || text[3] > '0' + PORTS) return -1;
  const char* after = text + 4;
  if (*after == ':') ++after;
  if (rest) *rest = after;
  return text[3] - '1';
}

speed_t speed_of(UINT baud) {
  switch (baud) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    default: return B0;
  }
}

void apply_termios(const Port& p) {
  termios t{};
  if (::tcgetattr(p.fd, &t) != 0) return;  // a file
  ::cfmakeraw(&t);
  const speed_t s = speed_of(p.dcb.BaudRate);
  if (s != B0) {
    ::cfsetispeed(&t, s);
    ::cfsetospeed(&t, s);
  }
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB);
  t.c_cflag |= p.dcb.ByteSize == 5 ? CS5 : p.dcb.ByteSize == 6 ? CS6 : p.dcb.ByteSize == 7 ? CS7 : CS8;
  if (p.dcb.Parity == ODDPARITY) t.c_cflag |= PARENB | PARODD;
  if (p.dcb.Parity == EVENPARITY) t.c_cflag |= PARENB;
  if (p.dcb.StopBits == TWOSTOPBITS) t.c_cflag |= CSTOPB;
  ::tcsetattr(p.fd, TCSANOW, &t);
}

void push_pending(Port& p) {
  while (!p.pending.empty()) {
    uint8_t chunk[512];
    size_t n = 0;
    for (auto it = p.pending.begin(); it != p.pending.end() && n < sizeof chunk; ++it) chunk[n++] = *it;
    const ssize_t w = ::write(p.fd, chunk, n);
    if (w <= 0) return;
    p.pending.erase(p.pending.begin(), p.pending.begin() + w);
  }
}

int bytes_waiting(const Port& p) {
  int n = 0;
  if (::ioctl(p.fd, FIONREAD, &n) != 0) return 0;
  return n;
}

}  // namespace

void comm_set_settings(std::function<std::string(int)> settings) { g_settings = std::move(settings); }

std::string comm_device_path(int id) {
  const Port* p = port(id);
  return p ? p->path : std::string();
}

void comm_inject_failure(CommFault fault, int count, unsigned bits) {
  if (count <= 0)
    g_faults.erase(fault);
  else
    g_faults[fault] = {count, bits};
}

void comm_reset() {
  for (int i = 0; i < PORTS; ++i) CloseComm(i);
  g_faults.clear();
}

}  // namespace pc

using namespace pc;

extern "C" {

PC_EXPORT int OpenComm(LPCSTR lpszDevControl, UINT cbInQueue, UINT cbOutQueue) {
  const int id = port_index(lpszDevControl);
  if (id < 0) return IE_BADID;
  Port& p = g_ports[id];
  if (p.open) return IE_OPEN;
  if (cbInQueue == 0 || cbOutQueue == 0) return IE_MEMORY;
  if (take_fault(CommFault::Open)) return IE_HARDWARE;
  std::string where = g_settings ? g_settings(id + 1) : std::string();
  int fd = -1;
  if (where.empty() || where == "pty") {
    fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 && (::grantpt(fd) != 0 || ::unlockpt(fd) != 0)) {
      ::close(fd);
      fd = -1;
    }
    if (fd >= 0) where = ::ptsname(fd);
  } else {
    fd = ::open(where.c_str(), O_RDWR | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0644);
  }
  if (fd < 0) return IE_HARDWARE;
  p = Port{};
  p.open = true;
  p.fd = fd;
  p.path = where;
  p.in_queue = cbInQueue;
  p.out_queue = cbOutQueue;
  p.dcb.Id = static_cast<BYTE>(id);
  p.dcb.BaudRate = 9600;
  p.dcb.ByteSize = 8;
  p.dcb.fBinary = 1;
  apply_termios(p);
  return id;
}

PC_EXPORT int CloseComm(int idComDev) {
  Port* p = port(idComDev);
  if (!p) return -1;
  push_pending(*p);
  ::close(p->fd);
  *p = Port{};
  return 0;
}

PC_EXPORT int WriteComm(int idComDev, const void* lpvBuf, int cbWrite) {
  Port* p = port(idComDev);
  if (!p || cbWrite < 0) return -1;
  unsigned bits = 0;
  if (take_fault(CommFault::Write, &bits)) {
    p->errors |= bits;
    p->events |= EV_ERR;
    return 0;
  }
  push_pending(*p);
  const auto* bytes = static_cast<const uint8_t*>(lpvBuf);
  int written = 0;
  if (p->pending.empty()) {
    const ssize_t w = ::write(p->fd, bytes, static_cast<size_t>(cbWrite));
    if (w > 0) written = static_cast<int>(w);
  }
  while (written < cbWrite && p->pending.size() < p->out_queue) p->pending.push_back(bytes[written++]);
  if (written < cbWrite) {
    p->errors |= CE_TXFULL;
    p->events |= EV_ERR;
    return -written;
  }
  if (p->pending.empty()) p->events |= EV_TXEMPTY;
  return written;
}

PC_EXPORT int ReadComm(int idComDev, void* lpvBuf, int cbRead) {
  Port* p = port(idComDev);
  if (!p || cbRead < 0) return -1;
  const ssize_t n = ::read(p->fd, lpvBuf, static_cast<size_t>(cbRead));
  if (n < 0) return (errno == EAGAIN || errno == EIO) ? 0 : -1;
  return static_cast<int>(n);
}

PC_EXPORT int GetCommError(int idComDev, COMSTAT* lpStat) {
  Port* p = port(idComDev);
  if (!p) return CE_MODE;
  push_pending(*p);
  const int errors = static_cast<int>(p->errors);
  p->errors = 0;
  if (lpStat) {
    lpStat->status = 0;
    lpStat->cbInQue = static_cast<UINT>(bytes_waiting(*p));
    lpStat->cbOutQue = static_cast<UINT>(p->pending.size());
  }
  return errors;
}

PC_EXPORT int BuildCommDCB(LPCSTR lpszDef, DCB* lpdcb) {
  const char* rest = nullptr;
  const int id = port_index(lpszDef, &rest);
  if (id < 0 || !lpdcb) return -1;
  unsigned baud = 0;
  char parity = 0, flow = 0;
  char stop[4] = {};
  int data = 0;
  const int n = std::sscanf(rest, "%u,%c,%d,%3[0-9.],%c", &baud, &parity, &data, stop, &flow);
  if (n < 4) return -1;
  BYTE parity_code;
  switch (std::tolower(parity)) {
    case 'n': parity_code = NOPARITY; break;
    case 'o': parity_code = ODDPARITY; break;
    case 'e': parity_code = EVENPARITY; break;
    case 'm': parity_code = MARKPARITY; break;
    case 's': parity_code = SPACEPARITY; break;
    default: return -1;
  }
  BYTE stop_code;
  if (std::strcmp(stop, "1") == 0)
    stop_code = ONESTOPBIT;
  else if (std::strcmp(stop, "1.5") == 0)
    stop_code = ONE5STOPBITS;
  else if (std::strcmp(stop, "2") == 0)
    stop_code = TWOSTOPBITS;
  else
    return -1;
  if (data < 4 || data > 8 || baud == 0 || baud > 0xFFFF) return -1;
  // A two-digit baud names the hundreds, as MODE reads it ("96" is 9600).
  if (baud < 100) baud = baud == 11 ? 110 : baud == 19 ? 19200 : baud * 100;
  lpdcb->Id = static_cast<BYTE>(id);
  lpdcb->BaudRate = static_cast<UINT>(baud);
  lpdcb->Parity = parity_code;
  lpdcb->ByteSize = static_cast<BYTE>(data);
  lpdcb->StopBits = stop_code;
  if (n == 5) {
    const bool x = std::tolower(flow) == 'x', hw = std::tolower(flow) == 'p';
    if (!x && !hw) return -1;
    lpdcb->fOutX = lpdcb->fInX = x;
    lpdcb->fOutxCtsFlow = lpdcb->fRtsflow = hw;
  }
  return 0;
}

PC_EXPORT int SetCommState(const DCB* lpdcb) {
  if (!lpdcb) return IE_DEFAULT;
  Port* p = port(lpdcb->Id);
  if (!p) return IE_NOPEN;
  if (lpdcb->ByteSize < 4 || lpdcb->ByteSize > 8) return IE_BYTESIZE;
  if (lpdcb->BaudRate == 0) return IE_BAUDRATE;
  if (take_fault(CommFault::SetState)) return IE_DEFAULT;
  p->dcb = *lpdcb;
  apply_termios(*p);
  return 0;
}

PC_EXPORT int GetCommState(int idComDev, DCB* lpdcb) {
  Port* p = port(idComDev);
  if (!p || !lpdcb) return -1;
  *lpdcb = p->dcb;
  return 0;
}

PC_EXPORT int FlushComm(int idComDev, int fnQueue) {
  Port* p = port(idComDev);
  if (!p) return -1;
  if (fnQueue == 0) {
    p->pending.clear();
    return 0;
  }
  if (fnQueue == 1) {
    ::tcflush(p->fd, TCIFLUSH);
    return 0;
  }
  return -1;
}

PC_EXPORT UINT* SetCommEventMask(int idComDev, UINT fuEvtMask) {
  Port* p = port(idComDev);
  if (!p) return nullptr;
  p->event_mask = fuEvtMask;
  return &p->events;
}

PC_EXPORT UINT GetCommEventMask(int idComDev, int fnEvtClear) {
  Port* p = port(idComDev);
  if (!p) return 0;
  push_pending(*p);
  if (bytes_waiting(*p) > 0) p->events |= EV_RXCHAR;
  if (p->pending.empty()) p->events |= EV_TXEMPTY;
  const UINT events = static_cast<UINT>(p->events & p->event_mask);
  p->events &= static_cast<UINT>(~fnEvtClear);
  return events;
}

}  // extern "C"
