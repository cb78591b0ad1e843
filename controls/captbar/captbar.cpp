// The caption title strip: its fields and private messages, the address block filled from the
// answering window's answer, and the request object that polls the device, its board and its port.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "../../util/common/libstart.h"
#include "../common/control_class.h"
#include "captbar.h"
#include "faultbox.h"
#include "handylib.h"
#include "queryfns.h"
#include "widgets.h"

namespace {

// Window data.
constexpr int C_OVID = 0;
constexpr int C_FIELDS = 2;
constexpr int C_BLOCK = 4;
constexpr int C_BOARD = 6;
constexpr int C_PORT = 8;
constexpr int C_KIND = 10;
constexpr int C_QUERY = 12;  // the request object, kept as a pointer beside the extra bytes

enum : WORD { F_IP = 1, F_MAC = 2, F_NAME = 3, F_LOCATION = 4, F_BOARDNUM = 5, F_BOARDNAME = 6, F_PORTNUM = 7, F_PORTNAME = 8 };
enum : WORD { MSG_DONE = 2024, MSG_TICK = 2025, MSG_ERROR = 2026, MSG_VALUE = 2027 };

HWND g_answering = 0;

QUERYFNS_HANDLE query_of(HWND h) { return reinterpret_cast<QUERYFNS_HANDLE>(GetWindowPtr(h, C_QUERY)); }

// The address block: MAC then IP in network order (ST_SNMPIF_ADDRS).
bool read_block(HWND h, ST_SNMPIF_ADDRS* out) {
  HGLOBAL b = static_cast<HGLOBAL>(GetWindowWord(h, C_BLOCK));
  const BYTE* p = b ? static_cast<const BYTE*>(GlobalLock(b)) : nullptr;
  if (!p) return false;
  std::memcpy(out, p, sizeof *out);
  GlobalUnlock(b);
  return true;
}
bool write_block(HWND h, const ST_SNMPIF_ADDRS& in) {
  HGLOBAL b = static_cast<HGLOBAL>(GetWindowWord(h, C_BLOCK));
  BYTE* p = b ? static_cast<BYTE*>(GlobalLock(b)) : nullptr;
  if (!p) return false;
  std::memcpy(p, &in, sizeof in);
  GlobalUnlock(b);
  return true;
}

void set_text(HWND h, WORD field, LPCSTR text) { SetDlgItemText(h, field, text ? text : ""); }

LRESULT get_text(HWND h, WORD field, WPARAM size, LPARAM buffer) {
  auto* out = reinterpret_cast<char*>(buffer);
  return out && size ? GetDlgItemText(h, field, out, static_cast<int>(size)) : 0;
}

void set_number(HWND h, WORD field, const char* what, int n) {
  char text[32];
  std::snprintf(text, sizeof text, "%s Number:  %d", what, n);
  SetDlgItemText(h, field, text);
}

// The strip of 4, 6 or 8 fields, the address row last; it asks the answering window for the addresses.
HWND create_strip(HINSTANCE inst, HWND parent, int16_t id, WORD ovid, int16_t x, int16_t y, int fields) {
  const int height = fields == 4 ? 33 : fields == 6 ? 48 : 64;
  if (x == 0 && y == 0) {
    RECT r;
    GetWindowRect(parent, &r);
    x = static_cast<int16_t>((r.right - r.left - CAPTBAR_WIDTH) / 2);
  }
  HWND h = CreateWindow(CAPTBAR_CLASS, "", WS_CHILD, x, y, CAPTBAR_WIDTH, height, parent, static_cast<HMENU>(id), inst, nullptr);
  if (!h || !GetWindowWord(h, C_BLOCK)) {
    if (h) DestroyWindow(h);
    return 0;
  }
  SetWindowWord(h, C_OVID, ovid);
  SetWindowWord(h, C_FIELDS, static_cast<WORD>(fields));
  struct Spec {
    WORD id;
    int x, y, cx;
  };
  const int address_top = fields == 4 ? 17 : fields == 6 ? 32 : 47;
  std::initializer_list<Spec> all = {{F_NAME, 2, 2, 92},       {F_LOCATION, 93, 2, 113},  {F_BOARDNAME, 2, 17, 92},
                                     {F_BOARDNUM, 93, 17, 113}, {F_PORTNAME, 2, 32, 92},   {F_PORTNUM, 93, 32, 113},
                                     {F_IP, 2, address_top, 92}, {F_MAC, 93, address_top, 113}};
  for (const Spec& s : all) {
    if ((s.id == F_BOARDNAME || s.id == F_BOARDNUM) && fields < 6) continue;
    if ((s.id == F_PORTNAME || s.id == F_PORTNUM) && fields < 8) continue;
    if (!CreateWindow(HT_GET(), "", WS_CHILD | WS_BORDER, s.x, s.y, s.cx, 16, h, static_cast<HMENU>(s.id), inst, nullptr)) {
      DestroyWindow(h);
      return 0;
    }
  }
  DEVTITLE_ADDRS rec{};
  if (g_answering && IsWindow(g_answering) &&
      SendMessage(g_answering, DEVTITLE_ASK_ADDRESS, ovid, reinterpret_cast<LPARAM>(&rec)) == 0) {
    ST_SNMPIF_ADDRS addrs{};
    std::memcpy(addrs.mac, rec.mac, 6);
    addrs.ip[0] = static_cast<BYTE>(rec.ip >> 24);
    addrs.ip[1] = static_cast<BYTE>(rec.ip >> 16);
    addrs.ip[2] = static_cast<BYTE>(rec.ip >> 8);
    addrs.ip[3] = static_cast<BYTE>(rec.ip);
    write_block(h, addrs);
    SendMessage(h, CAPTBAR_MSG_SETIP, 0, static_cast<LPARAM>(rec.ip));
    SendMessage(h, CAPTBAR_MSG_SETETHER, 0, reinterpret_cast<LPARAM>(rec.mac));
  }
  return h;
}

bool request(QUERYFNS_HANDLE q, HWND h, int16_t req, WORD attr, LPCSTR object, std::initializer_list<LONG> instance) {
  LONG inst[4] = {};
  WORD n = 0;
  for (LONG v : instance) inst[n++] = v;
  int16_t loaded = 0;
  if (!NEWREQUEST(q, h, req, &loaded, const_cast<LPSTR>(CAPTBAR_CACHE_NAME), -1, MSG_DONE, MSG_VALUE, MSG_TICK, MSG_ERROR))
    return false;
  const bool ok = loaded ? SETREQUESTINSTANCE(q, req, n, inst, 0) != 0
                         : ADDATTRIBUTE(q, req, attr, const_cast<LPSTR>(object), 1, 0, n, n ? inst : nullptr, 0, 0) != 0;
  return ok && STARTREQUEST(q, req, const_cast<LPSTR>(CAPTBAR_CACHE_NAME), 0);
}

std::string channel_community(int selector) {
  char community[HANDYLIB_COMMUNITY] = {};
  if (selector >= 1 && selector <= 3) {
    char key[16];
    std::snprintf(key, sizeof key, "Channel%d", selector);
    GetPrivateProfileString(CAPTBAR_CHANNEL_SECTION, key, SNMPIF_DEFAULT_COMMUNITY, community, sizeof community,
                            CAPTBAR_CHANNEL_INI);
    return community;
  }
  return SNMPIF_DEFAULT_COMMUNITY;
}

HWND create(HINSTANCE inst, HWND parent, int16_t id, WORD ovid, int16_t x, int16_t y, int16_t board, LPCSTR board_object,
            int16_t port, LPCSTR port_object, LONG kind, bool extended, int16_t selector, const BYTE* ip) {
  if (HIWORD(kind) != 0 || kind > CAPTBAR_KIND_PORT) return 0;
  if ((kind >= CAPTBAR_KIND_BOARD && !board_object) || (kind == CAPTBAR_KIND_PORT && !port_object)) return 0;
  HWND h = create_strip(inst, parent, id, ovid, x, y, kind == CAPTBAR_KIND_DEVICE ? 4 : kind == CAPTBAR_KIND_BOARD ? 6 : 8);
  if (!h) return 0;
  SetWindowWord(h, C_KIND, static_cast<WORD>(kind));
  ST_SNMPIF_ADDRS addrs{};
  read_block(h, &addrs);
  if (extended && ip) {
    addrs = ST_SNMPIF_ADDRS{};
    std::memcpy(addrs.ip, ip, 4);
    write_block(h, addrs);
  }
  char community[DEVTITLE_COMMUNITY_BUFFER] = {};
  TITLEGETCMTYNAME(ovid, community);
  if (!community[0] && !extended) std::strcpy(community, SNMPIF_DEFAULT_COMMUNITY);
  QUERYFNS_HANDLE q = NEWQUERYOBJSTRUCT(inst, community, &addrs);
  if (!q) {
    FAULTSRV("Can't Create Comm Class", "TITLE");
    DestroyWindow(h);
    return 0;
  }
  SetWindowPtr(h, C_QUERY, reinterpret_cast<LRESULT>(q));
  if (kind >= CAPTBAR_KIND_BOARD) {
    SendMessage(h, CAPTBAR_MSG_SETBRDNUM, 0, board);
    SetWindowWord(h, C_BOARD, static_cast<WORD>(board));
  }
  if (kind == CAPTBAR_KIND_PORT) {
    SendMessage(h, CAPTBAR_MSG_SETPRTNUM, 0, port);
    SetWindowWord(h, C_PORT, static_cast<WORD>(port));
  }
  // Without an address there is nobody to poll.
  static const BYTE none[4] = {};
  if (std::memcmp(addrs.ip, none, 4) == 0) return h;
  request(q, h, 1, 1, "sysName", {});
  request(q, h, 2, 2, "ifPhysAddress", {extended ? selector : 1});
  request(q, h, 3, 3, "sysLocation", {});
  if (extended) SETCOMMUNITYNAME(q, const_cast<LPSTR>(channel_community(selector).c_str()));
  if (kind >= CAPTBAR_KIND_BOARD) request(q, h, 4, 4, board_object, {board});
  if (kind == CAPTBAR_KIND_PORT) request(q, h, 5, 5, port_object, {board, port});
  return h;
}

void value(HWND h, WORD attr, const void* v) {
  if (!v) return;
  char text[HANDYLIB_CONVERTDATA_OUT + 1] = {};
  static const UINT set_msg[] = {0, CAPTBAR_MSG_SETNAME, 0, CAPTBAR_MSG_SETLOCATION, CAPTBAR_MSG_SETBRDNAME,
                                 CAPTBAR_MSG_SETPRTNAME};
  if (attr == 2) {
    CONVERTDATA(4, v, text);
    SendMessage(h, CAPTBAR_MSG_SETETHER, 0, reinterpret_cast<LPARAM>(text));
  } else if (attr >= 1 && attr <= 5) {
    CONVERTDATA(1, v, text);
    SendMessage(h, set_msg[attr], 0, reinterpret_cast<LPARAM>(text));
  }
}

LRESULT send_if_window(HWND h, UINT msg, WPARAM wp, LPARAM lp) { return IsWindow(h) ? SendMessage(h, msg, wp, lp) : 0; }

}  // namespace

int LibMain(HINSTANCE inst, WORD, WORD heap_size, LPSTR) {
  if (!util_common::library_may_start(heap_size, "CAPTBAR")) return 0;
  return TITLEINIT(inst) ? 1 : 0;
}

extern "C" {

ATOM TITLEINIT(HINSTANCE inst) {
  return controls_common::register_control_class(CAPTBAR_CLASS, TITLEWNDPROC, 16, inst);
}

HWND TITLEREGISTER(HWND answering) {
  g_answering = answering;
  return answering;
}

LRESULT TITLEWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE: {
      HGLOBAL b = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ST_SNMPIF_ADDRS));
      if (!b) FAULTSRV("Can't allocate the address block", "TITLE");
      SetWindowWord(h, C_BLOCK, b);
      SetWindowPtr(h, C_QUERY, 0);
      return 0;
    }
    case WM_DESTROY:
      if (HGLOBAL b = static_cast<HGLOBAL>(GetWindowWord(h, C_BLOCK))) GlobalFree(b);
      SetWindowWord(h, C_BLOCK, 0);
      if (QUERYFNS_HANDLE q = query_of(h)) DELETEQUERYOBJ(q);
      SetWindowPtr(h, C_QUERY, 0);
      return 0;
    case WM_SHOWWINDOW:
      if (wp)
        for (int id = 1; id <= 8; ++id)
          if (HWND f = GetDlgItem(h, id)) ShowWindow(f, SW_SHOWNA);
      return DefWindowProc(h, msg, wp, lp);
    case MSG_VALUE:
      value(h, wp, reinterpret_cast<const void*>(lp));
      return 0;
    case MSG_DONE:
    case MSG_TICK:
    case MSG_ERROR:
      return 0;
    case CAPTBAR_MSG_SETIP: {
      const DWORD ip = static_cast<DWORD>(lp);
      char text[20];
      std::snprintf(text, sizeof text, "%u.%u.%u.%u", ip >> 24, (ip >> 16) & 0xFF, (ip >> 8) & 0xFF, ip & 0xFF);
      SetDlgItemText(h, F_IP, text);
      return 1;
    }
    case CAPTBAR_MSG_SETETHER: {
      const auto* m = reinterpret_cast<const BYTE*>(lp);
      if (!m) return 0;
      // The MAC in the upper-case form the other title strips and the map write.
      char text[HANDYLIB_ETHER_TEXT];
      ETHERTOA(m, text);
      SetDlgItemText(h, F_MAC, text);
      return 1;
    }
    case CAPTBAR_MSG_GETNAME: return get_text(h, F_NAME, wp, lp);
    case CAPTBAR_MSG_GETLOCATION: return get_text(h, F_LOCATION, wp, lp);
    case CAPTBAR_MSG_GETADDRS: {
      ST_SNMPIF_ADDRS a{};
      if (lp && read_block(h, &a)) std::memcpy(reinterpret_cast<void*>(lp), &a, sizeof a);
      return 0;
    }
    case CAPTBAR_MSG_SETNAME: set_text(h, F_NAME, reinterpret_cast<LPCSTR>(lp)); return 0;
    case CAPTBAR_MSG_SETBRDNAME: set_text(h, F_BOARDNAME, reinterpret_cast<LPCSTR>(lp)); return 0;
    case CAPTBAR_MSG_SETPRTNAME: set_text(h, F_PORTNAME, reinterpret_cast<LPCSTR>(lp)); return 0;
    case CAPTBAR_MSG_SETLOCATION: set_text(h, F_LOCATION, reinterpret_cast<LPCSTR>(lp)); return 0;
    case CAPTBAR_MSG_SETBRDNUM: set_number(h, F_BOARDNUM, "Board", static_cast<int16_t>(lp)); return 0;
    case CAPTBAR_MSG_SETPRTNUM: set_number(h, F_PORTNUM, "Port", static_cast<int16_t>(lp)); return 0;
    default:
      return DefWindowProc(h, msg, wp, lp);
  }
}

HWND TITLECREATEDEV(HINSTANCE inst, HWND parent, int16_t id, WORD ovid, int16_t x, int16_t y) {
  return create_strip(inst, parent, id, ovid, x, y, 4);
}
HWND TITLECREATEBRD(HINSTANCE inst, HWND parent, int16_t id, WORD ovid, int16_t x, int16_t y) {
  return create_strip(inst, parent, id, ovid, x, y, 6);
}
HWND TITLECREATEPRT(HINSTANCE inst, HWND parent, int16_t id, WORD ovid, int16_t x, int16_t y) {
  return create_strip(inst, parent, id, ovid, x, y, 8);
}

HWND TITLECREATE(HINSTANCE inst, HWND parent, int16_t id, WORD ovid, int16_t x, int16_t y, int16_t board, LPCSTR board_object,
                 int16_t port, LPCSTR port_object, LONG kind) {
  return create(inst, parent, id, ovid, x, y, board, board_object, port, port_object, kind, false, 1, nullptr);
}

HWND ETITLECREATE(HINSTANCE inst, HWND parent, int16_t id, WORD ovid, int16_t x, int16_t y, int16_t board,
                  LPCSTR board_object, int16_t port, LPCSTR port_object, LONG kind, int16_t selector, const BYTE* ip) {
  return create(inst, parent, id, ovid, x, y, board, board_object, port, port_object, kind, true, selector, ip);
}

WORD TITLEOVIDGET(HWND strip) { return IsWindow(strip) ? GetWindowWord(strip, C_OVID) : 0; }

int16_t TITLEETHERIPGET(HWND strip, BYTE* out) {
  send_if_window(strip, CAPTBAR_MSG_GETADDRS, 0, reinterpret_cast<LPARAM>(out));
  return 1;
}

LRESULT TITLEGETCMTYNAME(WORD ovid, LPSTR buffer) {
  return g_answering && IsWindow(g_answering)
             ? SendMessage(g_answering, DEVTITLE_ASK_COMMUNITY, ovid, reinterpret_cast<LPARAM>(buffer))
             : 0;
}

LRESULT TITLESETNIOIPADDRESS(WORD ovid, LPARAM lp) {
  return g_answering && IsWindow(g_answering) ? SendMessage(g_answering, DEVTITLE_TELL_IP, ovid, lp) : 0;
}

LRESULT TITLEDEVNAMEGET(HWND strip, LPSTR buffer, int16_t size) {
  return send_if_window(strip, CAPTBAR_MSG_GETNAME, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer));
}
LRESULT TITLELOCATIONGET(HWND strip, LPSTR buffer, int16_t size) {
  return send_if_window(strip, CAPTBAR_MSG_GETLOCATION, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer));
}
int16_t TITLEDEVNAMESET(HWND strip, LPCSTR text) {
  send_if_window(strip, CAPTBAR_MSG_SETNAME, 0, reinterpret_cast<LPARAM>(text));
  return 1;
}
int16_t TITLEBRDNAMESET(HWND strip, LPCSTR text) {
  send_if_window(strip, CAPTBAR_MSG_SETBRDNAME, 0, reinterpret_cast<LPARAM>(text));
  return 1;
}
int16_t TITLEPRTNAMESET(HWND strip, LPCSTR text) {
  send_if_window(strip, CAPTBAR_MSG_SETPRTNAME, 0, reinterpret_cast<LPARAM>(text));
  return 1;
}
int16_t TITLELOCATIONSET(HWND strip, LPCSTR text) {
  send_if_window(strip, CAPTBAR_MSG_SETLOCATION, 0, reinterpret_cast<LPARAM>(text));
  return 1;
}
int16_t TITLEBRDNUMSET(HWND strip, int16_t board) {
  send_if_window(strip, CAPTBAR_MSG_SETBRDNUM, 0, board);
  return 1;
}
int16_t TITLEPRTNUMSET(HWND strip, int16_t port) {
  send_if_window(strip, CAPTBAR_MSG_SETPRTNUM, 0, port);
  return 1;
}
LRESULT TITLEIPSET(HWND strip, DWORD ip) { return send_if_window(strip, CAPTBAR_MSG_SETIP, 0, static_cast<LPARAM>(ip)); }
LRESULT TITLEETHERSET(HWND strip, const BYTE* mac) {
  return send_if_window(strip, CAPTBAR_MSG_SETETHER, 0, reinterpret_cast<LPARAM>(mac));
}

int16_t TITLEHEIGHT(HWND strip) {
  if (!IsWindow(strip)) return 0;
  switch (GetWindowWord(strip, C_FIELDS)) {
    case 4: return 33;
    case 6: return 48;
    case 8: return 64;
    default: return 0;
  }
}
int16_t TITLEWIDTH(HWND) { return CAPTBAR_WIDTH; }

}  // extern "C"
