// HANDYLIB: the utility library every module of the suite imports: the shared poll timer, address,
// number and date text, far-pointer strings, window, menu and dialog helpers, names from the name
// libraries, debug output and help.
#pragma once

#include <windows.h>

// ---- Poll timer -----------------------------------------------------------------------------------
enum : int16_t {
  POLLTIMER_OK = 0,
  POLLTIMER_NO_TIMER = 1,  // no system timer could be made
  POLLTIMER_FULL = 3,      // all slots in use
};
constexpr int POLLTIMER_SLOTS = 64;

// ---- Records ---------------------------------------------------------------------------------------
struct DATETIME {
  WORD month;   // 1-12
  WORD day;     // 1-31
  WORD year;    // full year
  WORD hour;    // 0-23
  WORD minute;
  WORD second;
};

// A window's place as {x, y, width, height}, beside the system's RECT.
struct WINRECT {
  int16_t x;
  int16_t y;
  int16_t w;
  int16_t h;
};

struct REQTABLE_ENTRY {
  WORD id;
  WORD key;
  WORD index;  // filled by REQTABLE_INIT
};

struct REQTABLE {
  REQTABLE_ENTRY* entries;
  WORD count;
  WORD zero_index;  // the entry whose id is 0
};

// ALIGN_RECT modes.
enum : int16_t {
  ALIGN_LEFTS = 1,
  ALIGN_RIGHTS = 2,
  ALIGN_TOPS = 3,
  ALIGN_BOTTOMS = 4,
  ALIGN_LEFT_TO_RIGHT = 5,
  ALIGN_RIGHT_TO_LEFT = 6,
  ALIGN_TOP_TO_BOTTOM = 7,
  ALIGN_BOTTOM_TO_TOP = 8,
  ALIGN_HCENTER = 9,
  ALIGN_VCENTER = 10,
  ALIGN_CENTER = 11,
};
// ALIGN_RECTOVERHANG bits.
enum : WORD { OVERHANG_TOP = 1, OVERHANG_LEFT = 2, OVERHANG_RIGHT = 4, OVERHANG_BOTTOM = 8 };

// Longest outputs, for callers' buffers.
constexpr int HANDYLIB_ETHER_TEXT = 18;      // ETHERTOA, with the NUL
constexpr int HANDYLIB_OID_TEXT = 528;       // FORMAT_OID: 48 numbers of up to 10 digits and dots
constexpr int HANDYLIB_CONVERTDATA_OUT = 256; // CONVERTDATA never writes more bytes than this
constexpr int HANDYLIB_COMMUNITY = 33;       // GETIPCMNTYNAME's community: 32 characters and the NUL
constexpr int HANDYLIB_PATH = 132;           // DEFAULT_PATH and MAKE_FILENAME outputs, with the NUL
constexpr int HANDYLIB_NAME_TEXT = 32;       // KIBNAME and DEVNAME buffer
constexpr int HANDYLIB_HELP_WINDOWS = 50;
constexpr int HANDYLIB_LIBNAME = 13;         // the form library's name: an 8.3 file name and the NUL

// Sent by CREATEGENWINDOW and CREATEGENCHILDREN to the frame before an MDI child is made: wParam the
// MDI client, lParam the caption; a non-zero answer means that nothing is made.
constexpr UINT HANDYLIB_MSG_ASKCREATE = WM_USER + 670;  // 1694

// EDITTITLE's check of an edited text: non-zero accepts it.
typedef int16_t (*EDITTITLE_CHECK)(LPCSTR text);

extern "C" {

// ---- Poll timer -----------------------------------------------------------------------------------
WIN_EXPORT int16_t INTERVALTIMER_CREATE(HWND hwnd, LONG ticks);  // ticks of 1000 ms
WIN_EXPORT int16_t MILLISECTIMER_CREATE(HWND hwnd, LONG ticks);  // ticks of 1 ms
WIN_EXPORT int16_t POLLTIMER_CREATE(HWND hwnd);                  // the platform's background interval
WIN_EXPORT int16_t POLLTIMER_DESTROY(HWND hwnd);
WIN_EXPORT void POLLTIMERPROC(HWND hwnd, UINT msg, UINT id, DWORD time);

// ---- IP addresses ---------------------------------------------------------------------------------
WIN_EXPORT int16_t ATOIP(LPCSTR text, DWORD* out);
WIN_EXPORT int16_t ISIP(LPCSTR text);
WIN_EXPORT LPSTR IPTOA(DWORD host_form, LPSTR out);
WIN_EXPORT LPSTR IPADDR_IPTOSZ(const BYTE* ip, LPSTR out);
WIN_EXPORT int16_t IPADDR_DISPLAY(const BYTE* ip, HWND hwnd);
WIN_EXPORT int16_t IPADDR_DLGDISPLAY(const BYTE* ip, HWND dlg, int16_t id);
WIN_EXPORT DWORD IPADDRTOLONG(const BYTE* ip);
WIN_EXPORT DWORD IP_SWAP_LONG(DWORD v);
WIN_EXPORT DWORD IPSWAPLONG(DWORD v);
WIN_EXPORT WORD IPSWAPSHORT(WORD v);

// ---- Ethernet addresses ---------------------------------------------------------------------------
WIN_EXPORT int16_t ATOETHER(LPCSTR text, BYTE* out);
WIN_EXPORT int16_t ISETHER(LPCSTR text);
WIN_EXPORT LPSTR ETHERTOA(const BYTE* mac, LPSTR out);
WIN_EXPORT int16_t ETHER_ISNULL(const BYTE* mac);
WIN_EXPORT int16_t ETHER_ISEQUAL(const BYTE* a, const BYTE* b);
WIN_EXPORT int16_t ETHER_ISUNKNOWN(const BYTE* mac);
WIN_EXPORT int16_t ETHER_IS_RESERVED(const BYTE* mac);
WIN_EXPORT int16_t CHECK_ETHER_ADDR(LPCSTR text);

// ---- Numbers and far strings ----------------------------------------------------------------------
WIN_EXPORT int16_t ATOI_FAR(LPCSTR text);
WIN_EXPORT LONG ATOL_FAR(LPCSTR text);
WIN_EXPORT WORD ATOX_FAR(LPCSTR text);
WIN_EXPORT DWORD ATOLX_FAR(LPCSTR text);
WIN_EXPORT int16_t ISNUM(LPCSTR text);
WIN_EXPORT int16_t ISXNUM(LPCSTR text);
WIN_EXPORT LPSTR XTOA_FAR(WORD value, LPSTR out);
WIN_EXPORT LPSTR ITOA_FAR(int16_t value, LPSTR out, int16_t width);
WIN_EXPORT LPSTR STRCPY_FAR(LPSTR dst, LPCSTR src);
WIN_EXPORT LPSTR STRNCPY_FAR(LPSTR dst, LPCSTR src, WORD n);
WIN_EXPORT LPSTR STRCAT_FAR(LPSTR dst, LPCSTR src);
WIN_EXPORT LPSTR STRNCAT_FAR(LPSTR dst, LPCSTR src, WORD n);
WIN_EXPORT int16_t STRCMP_FAR(LPCSTR a, LPCSTR b);
WIN_EXPORT int16_t STRNCMP_FAR(LPCSTR a, LPCSTR b, WORD n);
WIN_EXPORT int16_t STRNICMP_FAR(LPCSTR a, LPCSTR b, WORD n);
WIN_EXPORT WORD STRLEN_FAR(LPCSTR s);
WIN_EXPORT int16_t MEMCMP_FAR(const void* a, const void* b, WORD n);
WIN_EXPORT void* MEMCPY_FAR(void* dst, const void* src, WORD n);
WIN_EXPORT void* MEMSET_FAR(void* dst, int16_t c, WORD n);

// ---- OIDs, values and ratios ----------------------------------------------------------------------
WIN_EXPORT LPSTR FORMAT_OID(const DWORD* ids, LPSTR out, int16_t last);
WIN_EXPORT LPSTR CONVERTDATA(int16_t kind, const void* value, LPSTR out);
WIN_EXPORT WORD ETHER_LOAD_PERDECAMILLE(DWORD bytes, DWORD interval);
WIN_EXPORT WORD ETHER_PERDECAMILLE(DWORD a, DWORD b);

// ---- Dates and times ------------------------------------------------------------------------------
WIN_EXPORT WORD GETSYSTIMESECS(DWORD* out);
WIN_EXPORT void SECSTODATETIME(DWORD seconds, DATETIME* out);
WIN_EXPORT DWORD DATETIMETOSECS(DWORD* out, DATETIME dt);
WIN_EXPORT LPSTR CTIME(DWORD seconds, LPSTR out);
WIN_EXPORT LPSTR TIME_L2A(DWORD seconds, LPSTR out);
WIN_EXPORT DWORD TIME_A2L(LPCSTR text);
WIN_EXPORT LPSTR TIME_DEV2A(LPCSTR device, LPSTR out);
WIN_EXPORT LPSTR TIME_A2DEV(LPCSTR text, LPSTR out);
WIN_EXPORT LPSTR DATE_DEV2A(LPCSTR device, LPSTR out);
WIN_EXPORT LPSTR DATE_A2DEV(LPCSTR text, LPSTR out);
WIN_EXPORT LPSTR DATETIME2_ASCIIDATE(const DATETIME* dt, LPSTR out);
WIN_EXPORT LPSTR DATETIME2_ASCIITIME(const DATETIME* dt, LPSTR out);
WIN_EXPORT void DEVICEDATETIME2STRUCT(LPCSTR date, LPCSTR time, DATETIME* out);
WIN_EXPORT int16_t VALIDATEDATETIMESTRUCT(const DATETIME* dt);
WIN_EXPORT void _DATETIME_STRUCT(DATETIME* out);
WIN_EXPORT void _COMPLETE_DATE_ASCII(LPSTR out);
WIN_EXPORT void _DATE_ASCII(LPSTR out);
WIN_EXPORT void _TIME_ASCII(LPSTR out);
WIN_EXPORT void _DATETIME_ASCII(LPSTR out);
WIN_EXPORT void _DATE_DEVICE(LPSTR out);
WIN_EXPORT void _TIME_DEVICE(LPSTR out);

// ---- Rectangles and placement ---------------------------------------------------------------------
WIN_EXPORT RECT* ALIGN_RECT(RECT* rect, const RECT* ref, int16_t mode);
WIN_EXPORT RECT* ALIGN_RECTPOINT(RECT* rect, POINT pt, int16_t mode);
WIN_EXPORT POINT* ALIGN_POINTRECT(POINT* out, const RECT* ref, int16_t mode);
WIN_EXPORT WORD ALIGN_RECTOVERHANG(const RECT* rect, const RECT* bounds);
WIN_EXPORT void WNDRECT_SCREENRECT(HWND hwnd, POINT* origin, RECT* rect);
WIN_EXPORT RECT* WNDRECT_RECTTOWINDOW(HWND to, HWND from, RECT* rect);
WIN_EXPORT int16_t WNDRECT_WINONSCREEN(HWND hwnd);
WIN_EXPORT void WNDRECT_WINRECTTORECT(const WINRECT* wr, RECT* out);
WIN_EXPORT void WNDRECT_RECTTOWINRECT(const RECT* rect, WINRECT* out);
WIN_EXPORT POINT WNDRECT_MOVEHC(HWND dlg, int16_t left_id, int16_t right_id, int16_t margin);
WIN_EXPORT POINT NEWWINDOWPOSITION(void);
WIN_EXPORT void CENTERWINDOW(HWND ref, HWND hwnd);

// ---- Menus (need the display layers) --------------------------------------------------------------
WIN_EXPORT HMENU MENULOAD(HINSTANCE module, LPCSTR name);
WIN_EXPORT int16_t POPMENU(HINSTANCE module, const RECT* screen_rect, HWND owner, LPCSTR name);
WIN_EXPORT int16_t POPDOWNMENU(HINSTANCE module, HWND under, HWND owner, LPCSTR name);
WIN_EXPORT LRESULT POPDOWNMENUWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// ---- Window forms, generic windows and the title prompt (need the display layers) ------------------
WIN_EXPORT HWND CREATECHILDREN(HWND parent, HINSTANCE instance, int16_t x, int16_t y, WORD form_id, DWORD style,
                               LPCSTR cls, LPCSTR library);
WIN_EXPORT HWND CREATEMDICHILDREN(HWND client, HINSTANCE instance, int16_t x, int16_t y, WORD form_id, DWORD style,
                                  LPCSTR cls, LPCSTR library);
WIN_EXPORT HWND CREATERESFORM(LPCSTR template_name, LPCSTR cls, HINSTANCE module, HWND parent, HINSTANCE instance,
                              void* param, HFONT* font_out);
WIN_EXPORT HWND CREATEGENWINDOW(LPCSTR cls, LPCSTR caption, DWORD style, int16_t x, int16_t y, int16_t width,
                                int16_t height, HWND parent, HMENU menu, HINSTANCE instance, void* param, HWND frame);
WIN_EXPORT LRESULT DEFGENWINDOWPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, int16_t mdi);
WIN_EXPORT HWND CREATEGENCHILDREN(HWND parent, HINSTANCE instance, int16_t x, int16_t y, WORD form_id, DWORD style,
                                  LPCSTR cls, LPCSTR library, LPCSTR caption, HWND frame, DWORD unused);
WIN_EXPORT int16_t EDITTITLE(HWND owner, LPSTR buffer, LPCSTR prompt, int16_t size, EDITTITLE_CHECK check);
WIN_EXPORT BOOL EDITTITLEPROC(HWND dlg, UINT msg, WPARAM wp, LPARAM lp);

// ---- Endpoint viewer (needs the display layers and VISTA) ----------------------------------------
WIN_EXPORT int16_t OPENENDPOINTDB(void);
WIN_EXPORT int16_t CLOSEENDPOINTDB(void);
WIN_EXPORT int16_t DOESENDPOINTEXIST(LPCSTR key);
WIN_EXPORT int16_t DOESSERVEREXIST(LPCSTR key);
WIN_EXPORT int16_t GETENDPOINT(HWND owner, LPCSTR key);

// ---- Dialog items and window words ----------------------------------------------------------------
WIN_EXPORT void SETDLGITEMLONG(HWND dlg, int16_t id, LONG value, int16_t is_signed);
WIN_EXPORT LONG GETDLGITEMLONG(HWND dlg, int16_t id, int16_t* ok, int16_t negative_allowed);
WIN_EXPORT DWORD GETDLGITEMULONG(HWND dlg, int16_t id, int16_t* ok);
WIN_EXPORT void UPDATEDLGITEMLONG(HWND dlg, int16_t id, LONG value, int16_t is_signed);
WIN_EXPORT int16_t UPDATEDLGITEMTEXT(HWND dlg, int16_t id, LPCSTR text);
WIN_EXPORT WORD GETDLGITEMHEX(HWND dlg, int16_t id, int16_t* ok);
WIN_EXPORT double DLGITEM_X_DU_CNV(HWND hwnd, HFONT font);
WIN_EXPORT WORD GETWINDOWBYTE(HWND hwnd, int16_t offset);
WIN_EXPORT BYTE SETWINDOWBYTE(HWND hwnd, int16_t offset, BYTE value);

// ---- Names, strings and lookups -------------------------------------------------------------------
WIN_EXPORT int16_t GETLIBSTRING(LPCSTR library, WORD id, LPSTR buffer, int16_t size);
WIN_EXPORT void LOADKIBDEVNAMELIBS(void);
WIN_EXPORT void UNLOADKIBDEVNAMELIBS(void);
WIN_EXPORT LPCSTR KIBNAME(DWORD id);
WIN_EXPORT LPCSTR DEVNAME(DWORD id);
WIN_EXPORT int16_t GETMORVAOIDSPORTTYPE(const void* oid_record, LPSTR out);
WIN_EXPORT int16_t REQTABLE_INIT(REQTABLE* table, REQTABLE_ENTRY* entries, WORD count);
WIN_EXPORT WORD REQTABLE_INDEX(const REQTABLE* table, WORD id);
WIN_EXPORT WORD GET_MAX_OIDS(WORD symbol_type);
WIN_EXPORT DWORD GETIPCMNTYNAME(WORD unused, LPCSTR text, LPSTR community);
WIN_EXPORT int16_t DEFAULT_PATH(LPSTR out);
WIN_EXPORT int16_t MAKE_FILENAME(LPSTR out, LPCSTR dir, LPCSTR name, LPCSTR ext);
WIN_EXPORT int16_t ZNMEM_GLOBALFREE(HGLOBAL h);

// ---- Debug output, settings, help and start-up guards ---------------------------------------------
WIN_EXPORT void DBG_PSTR(LPCSTR text, int16_t newlines);
WIN_EXPORT void DBG_PETHADDR(const BYTE* mac, int16_t newlines);
WIN_EXPORT void DBG_PINT(LONG value, int16_t newlines);
WIN_EXPORT void DBG_PHEX(LONG value, int16_t newlines);
WIN_EXPORT void DBG_PRECT(const RECT* rect);
WIN_EXPORT void DBG_PWRECT(const WINRECT* wr);
WIN_EXPORT void DBG_PPOINT(const POINT* pt, int16_t newlines);
WIN_EXPORT void DBG_PEXTENT(HWND hwnd, HFONT font, LPCSTR text);
WIN_EXPORT void DBG_PSNMPERR(LONG status);
WIN_EXPORT void DBG_CLRSCR(void);
WIN_EXPORT void DEBUGSTRING(LPCSTR text, int16_t value);
WIN_EXPORT int16_t BCHECKPROFILE(LPCSTR ini, LPCSTR section, LPCSTR key, LPCSTR value);
WIN_EXPORT int16_t BCHECKOVWIN(LPCSTR key, LPCSTR value);
WIN_EXPORT int16_t BDEBUGYES(LPCSTR value);
WIN_EXPORT int16_t DEBUGBOX(LPCSTR text, LPCSTR caption, int16_t line, LPCSTR file);
WIN_EXPORT int16_t HELP(HWND hwnd, LONG topic, LPCSTR name);
WIN_EXPORT int16_t HELP_END(HWND hwnd, LPCSTR name);
WIN_EXPORT int16_t NOHELP(HWND hwnd);
WIN_EXPORT int16_t BSTARTNONIMPORTER(void);
WIN_EXPORT int16_t BSTARTIMPORTER(void);

}  // extern "C"
