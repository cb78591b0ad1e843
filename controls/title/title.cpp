// The device title strip: its fields, the block of the device's addresses and community, and the
// request object through which it polls the name object, sysLocation and the device's own interface
// (ipAdEntIfIndex of its address, then ifPhysAddress of that index), with board and port names.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "../../util/common/libstart.h"
#include "handylib.h"
#include "queryfns.h"
#include "title.h"
#include "widgets.h"

namespace {

// Window data.
constexpr int T_USERREF = 0;  // 32 bits
constexpr int T_FIELDS = 4;
// Handle of the global memory with the TitleBlock, 0 before build() stores it and after
// WM_DESTROY. The offsets leave four bytes for the reference at 0 and two for each word from 4 to
// 10.
constexpr int T_BLOCK = 6;
constexpr int T_BOARD = 8;
constexpr int T_PORT = 10;
constexpr int T_QUERY = 12;  // the request object, kept as a pointer beside the extra bytes

// What a strip remembers of its device. It lives in movable global memory and is reached through
// LockedBlock.
struct TitleBlock {
  BYTE ip[4];  // network order
  BYTE mac[6];
  char community[128];
};
// All members are byte arrays, so there is no padding: 4 + 6 + 128 = 138.
static_assert(sizeof(TitleBlock) == 138);

// Numbers of the requests inside the strip's one request object. The device, board and port
// requests start in build(); REQ_MAC starts later, in ask_mac(), once the interface index is
// known.
enum Request : int16_t { REQ_DEVICE = 1, REQ_BOARD = 4, REQ_PORT = 5, REQ_MAC = 7 };
// Numbers that come back as wParam of TITLE_MSG_VALUE. value() uses the name attributes as indexes
// into a table, so a renumbering must change that table too.
enum Attribute : WORD { A_NAME = 1, A_MAC = 2, A_LOCATION = 3, A_BOARDNAME = 4, A_PORTNAME = 5, A_IFINDEX = 6 };

struct FieldSpec {
  WORD id;
  int x, y, cx;
  WORD error;
};

enum class Form { Device, NoLocation, Board, Port };

// Null until build() has stored the object and again after WM_DESTROY.
QUERYFNS_HANDLE query_of(HWND h) { return reinterpret_cast<QUERYFNS_HANDLE>(GetWindowPtr(h, T_QUERY)); }

// Keeps a strip's block locked for the length of a scope. Ask status() first: when it is not 0 the
// pointer behind -> is null. The destructor unlocks only what was really locked.
class LockedBlock {
 public:
  explicit LockedBlock(HWND h) : m_h(static_cast<HGLOBAL>(GetWindowWord(h, T_BLOCK))) {
    m_p = m_h ? static_cast<TitleBlock*>(GlobalLock(m_h)) : nullptr;
  }
  ~LockedBlock() {
    if (m_p) GlobalUnlock(m_h);
  }
  // A copy would unlock the same handle a second time.
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;
  // 0 when the block is there and locked, else the status to answer.
  WORD status() const { return !m_h ? TITLE_ERR_NOBLOCK : !m_p ? TITLE_ERR_LOCK : TITLE_OK; }
  TitleBlock* operator->() const { return m_p; }

 private:
  HGLOBAL m_h;
  TitleBlock* m_p = nullptr;
};

// Tested before the window's data is read, so a destroyed strip gets a status of its own.
WORD check(HWND h) { return IsWindow(h) ? TITLE_OK : TITLE_ERR_NOTWINDOW; }

// Copies at most `chars` characters and the NUL.
void copy_cut(char* dst, const char* src, size_t chars) {
  // strnlen stops at the limit, so a longer source is cut and a null one gives an empty string.
  // The target needs chars + 1 bytes.
  const size_t n = src ? strnlen(src, chars) : 0;
  if (n) std::memcpy(dst, src, n);
  dst[n] = 0;
}

// Adds one object to a request, its instance given as separate index numbers: {10, 1, 2, 3} goes
// out with n = 4, an empty list as a null pointer with n = 0. A list may hold eight numbers at
// most; the longest used here has four.
bool add_attribute(QUERYFNS_HANDLE q, int16_t req, WORD attr, LPCSTR object, std::initializer_list<LONG> instance) {
  LONG inst[8] = {};
  WORD n = 0;
  for (LONG v : instance) inst[n++] = v;
  return ADDATTRIBUTE(q, req, attr, const_cast<LPSTR>(object), 1, 0, n, n ? inst : nullptr, 0, 0) != 0;
}

// Names the strip as the window to be told and the four messages to use, which TITLEWNDPROC
// handles. Attributes are added and the request started afterwards.
bool new_request(QUERYFNS_HANDLE q, HWND h, int16_t req) {
  int16_t loaded = 0;
  return NEWREQUEST(q, h, req, &loaded, nullptr, -1, TITLE_MSG_DONE, TITLE_MSG_VALUE, TITLE_MSG_TICK, TITLE_MSG_ERROR) !=
         0;
}

void show_ip(HWND h, const BYTE* ip) {
  char text[20];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", ip[0], ip[1], ip[2], ip[3]);
  SetDlgItemText(h, TITLE_FIELD_IP, text);
}

void show_mac(HWND h, const BYTE* mac) {
  char text[HANDYLIB_ETHER_TEXT];
  ETHERTOA(mac, text);
  SetDlgItemText(h, TITLE_FIELD_MAC, text);
}

// Creates the fields the form calls for, 16 pixels high, and stops at the first one that fails.
// Fields made by then are children of the strip and go when create() destroys it.
bool make_fields(HWND h, HINSTANCE inst, Form form) {
  const int y_board = 32, y_port = 47;
  std::vector<FieldSpec> fields = {{TITLE_FIELD_NAME, 2, 2, form == Form::NoLocation ? 204 : 92, TITLE_ERR_NAMEFIELD}};
  if (form != Form::NoLocation) fields.push_back({TITLE_FIELD_LOCATION, 93, 2, 113, TITLE_ERR_LOCFIELD});
  fields.push_back({TITLE_FIELD_IP, 2, 17, 92, TITLE_ERR_IPFIELD});
  fields.push_back({TITLE_FIELD_MAC, 93, 17, 113, TITLE_ERR_MACFIELD});
  if (form == Form::Board || form == Form::Port) {
    fields.push_back({TITLE_FIELD_BOARDNUM, 2, y_board, 92, TITLE_ERR_BRDNUMFIELD});
    fields.push_back({TITLE_FIELD_BOARDNAME, 93, y_board, 113, TITLE_ERR_BRDNAMEFIELD});
  }
  if (form == Form::Port) {
    fields.push_back({TITLE_FIELD_PORTNUM, 2, y_port, 92, TITLE_ERR_PRTNUMFIELD});
    fields.push_back({TITLE_FIELD_PORTNAME, 93, y_port, 113, TITLE_ERR_PRTNAMEFIELD});
  }
  for (const FieldSpec& f : fields) {
    HWND field = CreateWindow(HT_GET(), "", WS_CHILD | WS_VISIBLE | WS_BORDER, f.x, f.y, f.cx, 16, h,
                              static_cast<HMENU>(f.id), inst, nullptr);
    if (!field) return false;
    HELVTEXT_COLOR_SET(field, RGB(0, 0, 255));
  }
  return true;
}

// The arguments of the four exported creators in one place. They fill it by position, so the order
// of the members matters, and the shorter forms leave the board or port members at their defaults.
// The pointers are the caller's; build() copies the addresses and the community it needs later.
struct Creation {
  HINSTANCE inst;
  HWND parent;
  LONG user_ref;
  int16_t x, y, id;
  const BYTE* ip;
  const BYTE* mac;
  LPCSTR community, name_object;
  LPCSTR board_community = nullptr;
  int16_t board = 0;
  LPCSTR board_object = nullptr;
  LPCSTR port_community = nullptr;
  int16_t port = 0;
  LPCSTR port_object = nullptr;
};

// Everything after the window exists; false leaves the strip to be destroyed.
bool build(HWND h, const Creation& c, Form form) {
  // Zero-filled, so without a given MAC the strip shows and hands out 00-00-00-00-00-00. The
  // handle is stored in the window at once, so WM_DESTROY frees it whichever later step fails.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(TitleBlock));
  if (!block) return false;
  SetWindowWord(h, T_BLOCK, block);
  SetWindowLong(h, T_USERREF, c.user_ref);
  const int count = form == Form::NoLocation ? 3 : form == Form::Device ? 4 : form == Form::Board ? 6 : 8;
  SetWindowWord(h, T_FIELDS, static_cast<WORD>(count));
  if (!make_fields(h, c.inst, form)) return false;
  ST_SNMPIF_ADDRS addrs{};
  {
    // The scope ends the lock before any request is made; the addresses leave it as a copy in
    // addrs.
    LockedBlock b(h);
    if (b.status()) return false;
    if (c.mac) std::memcpy(b->mac, c.mac, 6);
    std::memcpy(b->ip, c.ip, 4);
    copy_cut(b->community, c.community, TITLE_COMMUNITY_CHARS);
    show_ip(h, b->ip);
    show_mac(h, b->mac);
    std::memcpy(addrs.mac, b->mac, 6);
    std::memcpy(addrs.ip, b->ip, 4);
  }
  char community[TITLE_COMMUNITY_CHARS + 1];
  // Cut at the same length as in the block, so the requests use the community that
  // TITLEGETCMNTYNAME reports.
  copy_cut(community, c.community, TITLE_COMMUNITY_CHARS);
  QUERYFNS_HANDLE q = NEWQUERYOBJSTRUCT(c.inst, community, &addrs);
  if (!q) return false;
  // Stored before the first request, so that a failure below still has the object deleted by
  // WM_DESTROY.
  SetWindowPtr(h, T_QUERY, reinterpret_cast<LRESULT>(q));

  if (!new_request(q, h, REQ_DEVICE) || !add_attribute(q, REQ_DEVICE, A_NAME, c.name_object, {}) ||
      (form != Form::NoLocation && !add_attribute(q, REQ_DEVICE, A_LOCATION, "sysLocation", {})) ||
      !add_attribute(q, REQ_DEVICE, A_IFINDEX, "ipAdEntIfIndex", {c.ip[0], c.ip[1], c.ip[2], c.ip[3]}) ||
      !STARTREQUEST(q, REQ_DEVICE, nullptr, 0))
    return false;
  char text[32];
  if (form == Form::Board || form == Form::Port) {
    SetWindowWord(h, T_BOARD, static_cast<WORD>(c.board));
    std::snprintf(text, sizeof text, "Board Number:  %d", c.board);
    SetDlgItemText(h, TITLE_FIELD_BOARDNUM, text);
    char board_community[TITLE_COMMUNITY_CHARS + 1];
    copy_cut(board_community, c.board_community, TITLE_COMMUNITY_CHARS);
    // A request of its own because the board may have another community than the device. The board
    // number is the instance.
    if (!new_request(q, h, REQ_BOARD) || !SETREQCOMMUNITYNAME(q, REQ_BOARD, board_community) ||
        !add_attribute(q, REQ_BOARD, A_BOARDNAME, c.board_object, {c.board}) || !STARTREQUEST(q, REQ_BOARD, nullptr, 0))
      return false;
  }
  if (form == Form::Port) {
    SetWindowWord(h, T_PORT, static_cast<WORD>(c.port));
    std::snprintf(text, sizeof text, "Port Number:  %d", c.port);
    SetDlgItemText(h, TITLE_FIELD_PORTNUM, text);
    char port_community[TITLE_COMMUNITY_CHARS + 1];
    copy_cut(port_community, c.port_community, TITLE_COMMUNITY_CHARS);
    // The instance is board, then port: board 3 and port 12 ask for the object at 3.12.
    if (!new_request(q, h, REQ_PORT) || !SETREQCOMMUNITYNAME(q, REQ_PORT, port_community) ||
        !add_attribute(q, REQ_PORT, A_PORTNAME, c.port_object, {c.board, c.port}) || !STARTREQUEST(q, REQ_PORT, nullptr, 0))
      return false;
  }
  return true;
}

HWND create(const Creation& c, Form form) {
  // The refusals come before any window exists, so there is nothing to undo. A null MAC is
  // accepted.
  if (!c.ip || c.ip[0] == 0 || !c.community || !c.name_object) return 0;
  if ((form == Form::Board || form == Form::Port) && (!c.board_community || !c.board_object)) return 0;
  if (form == Form::Port && (!c.port_community || !c.port_object)) return 0;
  int x = c.x;
  // Both must be 0 for centring, and y stays 0. A parent 400 wide gives (400 - 208) / 2 = 96; a
  // strip at 0, 1 stays at the left edge.
  if (c.x == 0 && c.y == 0) {
    RECT r;
    GetWindowRect(c.parent, &r);
    x = (r.right - r.left - TITLE_WIDTH) / 2;
  }
  const int height = form == Form::Board ? 49 : form == Form::Port ? 65 : 33;
  HWND h = CreateWindow(TITLE_CLASS, "", WS_CHILD | WS_VISIBLE, x, c.y, TITLE_WIDTH, height, c.parent,
                        static_cast<HMENU>(c.id), c.inst, nullptr);
  if (!h) return 0;
  // Destroying the half-built strip is the whole clean-up: WM_DESTROY frees the block and the
  // request object if they were stored.
  if (!build(h, c, form)) {
    DestroyWindow(h);
    return 0;
  }
  return h;
}

// ifPhysAddress of the interface that carries the device's own address.
void ask_mac(HWND h, LONG ifindex) {
  QUERYFNS_HANDLE q = query_of(h);
  if (!q) return;
  char community[TITLE_COMMUNITY_CHARS + 1];
  {
    LockedBlock b(h);
    if (b.status()) {
      // The lock failed, so b holds no pointer and its destructor leaves the block alone after
      // WM_DESTROY has freed it.
      DestroyWindow(h);
      return;
    }
    copy_cut(community, b->community, TITLE_COMMUNITY_CHARS);
  }
  // A new index replaces the request made for the old one.
  DELETEREQUEST(q, REQ_MAC);
  // Uses the device's community from the block. Index 2 asks for ifPhysAddress.2, whose answer
  // reaches value() as A_MAC.
  if (new_request(q, h, REQ_MAC) && SETREQCOMMUNITYNAME(q, REQ_MAC, community) &&
      add_attribute(q, REQ_MAC, A_MAC, "ifPhysAddress", {ifindex}))
    STARTREQUEST(q, REQ_MAC, nullptr, 0);
}

// Takes one answer to the strip: names go into their fields, an interface index starts the request
// for the MAC, and a MAC goes into the block and its field. A null value changes nothing.
void value(HWND h, WORD attr, const void* v) {
  if (!v) return;
  char text[HANDYLIB_CONVERTDATA_OUT + 1] = {};
  switch (attr) {
    case A_NAME:
    case A_LOCATION:
    case A_BOARDNAME:
    case A_PORTNAME: {
      // Indexed by attribute number: A_BOARDNAME is 4 and finds the board name field. The zeros
      // stand at 0 and at A_MAC, which do not reach this case.
      static const WORD field[] = {0, TITLE_FIELD_NAME, 0, TITLE_FIELD_LOCATION, TITLE_FIELD_BOARDNAME, TITLE_FIELD_PORTNAME};
      CONVERTDATA(1, v, text);
      UPDATEDLGITEMTEXT(h, static_cast<int16_t>(field[attr]), text);
      break;
    }
    case A_IFINDEX: {
      LONG index;
      // Copied bytewise because an untyped pointer promises no alignment for a LONG.
      std::memcpy(&index, v, sizeof index);
      ask_mac(h, index);
      break;
    }
    case A_MAC:
      // Here the buffer receives raw bytes, not text. TITLESETETHER takes the first six, and any
      // the conversion left unwritten are 0 from the initialisation.
      CONVERTDATA(4, v, text);
      TITLESETETHER(h, reinterpret_cast<const BYTE*>(text));
      break;
    default:
      break;
  }
}

}  // namespace

int LibMain(HINSTANCE, WORD, WORD heap_size, LPSTR) {
  if (!util_common::library_may_start(heap_size, "TITLE")) return 0;
  WNDCLASS wc{};
  // A global class can be found by other modules too; create() passes the caller's instance, not
  // this library's.
  wc.style = CS_GLOBALCLASS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = TITLEWNDPROC;
  // Room for the T_ offsets, the last of which is 12.
  wc.cbWndExtra = 16;
  wc.hInstance = win_module_instance;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = TITLE_CLASS;
  return RegisterClass(&wc) ? 1 : 0;
}

extern "C" {

LRESULT TITLEWNDPROC(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      // Runs inside CreateWindow, before build() fills in the window data.
      SetWindowWord(h, T_BOARD, 0);
      SetWindowPtr(h, T_QUERY, 0);
      return 0;
    case WM_SHOWWINDOW:
      // wParam is nonzero when the strip is being shown. Ids the form lacks give no window and are
      // passed over; SW_SHOWNA shows a field without activating it.
      if (wp)
        for (int id = 1; id <= 8; ++id)
          if (HWND f = GetDlgItem(h, id)) ShowWindow(f, SW_SHOWNA);
      return DefWindowProc(h, msg, wp, lp);
    case WM_DESTROY:
      // Serves a finished strip and one whose build() failed, so either handle may still be 0.
      // Both entries are cleared after release, so a later look finds nothing instead of a stale
      // handle.
      if (HGLOBAL b = static_cast<HGLOBAL>(GetWindowWord(h, T_BLOCK))) GlobalFree(b);
      SetWindowWord(h, T_BLOCK, 0);
      if (QUERYFNS_HANDLE q = query_of(h)) DELETEQUERYOBJ(q);
      SetWindowPtr(h, T_QUERY, 0);
      return 0;
    case TITLE_MSG_VALUE:
      value(h, wp, reinterpret_cast<const void*>(lp));
      return 0;
    // Errors do not touch the fields, so a device that does not answer keeps the values from
    // creation.
    case TITLE_MSG_DONE:
    case TITLE_MSG_TICK:
    case TITLE_MSG_ERROR:
      return 0;
    default:
      return DefWindowProc(h, msg, wp, lp);
  }
}

HWND TITLECREATE(HINSTANCE inst, HWND parent, LONG user_ref, int16_t x, int16_t y, int16_t id, const BYTE* ip,
                 const BYTE* mac, LPCSTR community, LPCSTR name_object) {
  return create({inst, parent, user_ref, x, y, id, ip, mac, community, name_object}, Form::Device);
}
HWND TITLECREATENOLOC(HINSTANCE inst, HWND parent, LONG user_ref, int16_t x, int16_t y, int16_t id, const BYTE* ip,
                      const BYTE* mac, LPCSTR community, LPCSTR name_object) {
  return create({inst, parent, user_ref, x, y, id, ip, mac, community, name_object}, Form::NoLocation);
}
HWND TITLECREATEBRD(HINSTANCE inst, HWND parent, LONG user_ref, int16_t x, int16_t y, int16_t id, const BYTE* ip,
                    const BYTE* mac, LPCSTR community, LPCSTR name_object, LPCSTR board_community, int16_t board,
                    LPCSTR board_object) {
  return create({inst, parent, user_ref, x, y, id, ip, mac, community, name_object, board_community, board, board_object},
                Form::Board);
}
HWND TITLECREATEPRT(HINSTANCE inst, HWND parent, LONG user_ref, int16_t x, int16_t y, int16_t id, const BYTE* ip,
                    const BYTE* mac, LPCSTR community, LPCSTR name_object, LPCSTR board_community, int16_t board,
                    LPCSTR board_object, LPCSTR port_community, int16_t port, LPCSTR port_object) {
  return create({inst, parent, user_ref, x, y, id, ip, mac, community, name_object, board_community, board, board_object,
                 port_community, port, port_object},
                Form::Port);
}

// Fills ten bytes, the MAC first and then the address in network order, although the block holds
// them the other way round. On an error status nothing is written.
WORD TITLEGETADDRS(HWND strip, BYTE* out) {
  if (const WORD s = check(strip)) return s;
  LockedBlock b(strip);
  if (const WORD s = b.status()) return s;
  if (!out) return TITLE_ERR_BADARG;
  std::memcpy(out, b->mac, 6);
  std::memcpy(out + 6, b->ip, 4);
  return TITLE_OK;
}

// Changes the block and the field together, so TITLEGETADDRS agrees with the screen. It serves
// callers and the agent's answer in value() alike.
WORD TITLESETETHER(HWND strip, const BYTE* mac) {
  if (const WORD s = check(strip)) return s;
  LockedBlock b(strip);
  if (const WORD s = b.status()) return s;
  if (!mac) return TITLE_ERR_BADARG;
  std::memcpy(b->mac, mac, 6);
  show_mac(strip, b->mac);
  return TITLE_OK;
}

WORD TITLEGETCMNTYNAME(HWND strip, LPSTR out) {
  if (const WORD s = check(strip)) return s;
  LockedBlock b(strip);
  if (const WORD s = b.status()) return s;
  // The buffer must hold TITLE_COMMUNITY_CHARS + 1 bytes. A null one is accepted and still answers
  // TITLE_OK.
  if (out) copy_cut(out, b->community, TITLE_COMMUNITY_CHARS);
  return TITLE_OK;
}

WORD TITLEGETDEVNAME(HWND strip, LPSTR out, int16_t size) {
  // Reads the field as it is shown. With a dead strip, a null buffer or a size below 1 the buffer
  // stays untouched and the answer is 0 all the same.
  if (IsWindow(strip) && out && size > 0) GetDlgItemText(strip, TITLE_FIELD_NAME, out, size);
  return 0;
}

// A stored reference of -1 cannot be told from a window that is gone.
LONG TITLEGETUSERREF(HWND strip) { return IsWindow(strip) ? GetWindowLong(strip, T_USERREF) : -1; }

WORD TITLESETNAME(HWND strip, LPCSTR text) {
  if (const WORD s = check(strip)) return s;
  // A null text empties the field. The text goes to the field alone, and the next answer for the
  // name object may replace it.
  SetDlgItemText(strip, TITLE_FIELD_NAME, text ? text : "");
  return TITLE_OK;
}

}  // extern "C"
