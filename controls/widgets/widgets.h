// WIDGETS: the shared library of small controls every device and MIB window is built from: coloured
// text, shadow boxes, icon buttons, the device title with its answering-window protocol, the bar, line
// and pie graphs, and the small edit dialogs. Its eight window classes are global classes.
#pragma once

#include <windows.h>

#include "dialogs.h"
#include "prompt.h"

// ---- Window classes ---------------------------------------------------------------------------------
inline constexpr const char* WIDGETS_CLASS_HELVTEXT = "helvtext";
inline constexpr const char* WIDGETS_CLASS_SHADOW = "shadow";
inline constexpr const char* WIDGETS_CLASS_ICONBTN = "iconbtn";
inline constexpr const char* WIDGETS_CLASS_ICONBTNSOLID = "iconbtnsolid";
inline constexpr const char* WIDGETS_CLASS_DEVTITLE = "devtitle";
inline constexpr const char* WIDGETS_CLASS_BARGRAPH = "bargraph";
inline constexpr const char* WIDGETS_CLASS_LINEGRAPH = "MorvaneGraph";
inline constexpr const char* WIDGETS_CLASS_PIEGRAPH = "piegraph";

// ---- Coloured text and shadow box commands (WM_COMMAND codes sent to the control) -------------------
inline constexpr WORD HELVTEXT_CMD_BKGRD_SET = 666;
inline constexpr WORD HELVTEXT_CMD_BKGRD_GET = 669;
inline constexpr WORD HELVTEXT_CMD_COLOR_SET = 1000;
inline constexpr WORD HELVTEXT_CMD_COLOR_GET = 1001;

// Longest window texts the controls draw.
inline constexpr int HELVTEXT_DRAWN_CHARS = 79;
inline constexpr int SHADOW_DRAWN_CHARS = 39;
inline constexpr int ICONBTN_NAME_CHARS = 19;

// ---- Icon buttons --------------------------------------------------------------------------------------
inline constexpr UINT ICONBTN_MSG_ISPRESSED = WM_USER + 2;      // 1026
inline constexpr UINT ICONBTN_MSG_OVERLAY = WM_USER + 1024;     // 2048
inline constexpr UINT ICONBTN_MSG_INVERT = WM_USER + 1025;      // 2049
inline constexpr WORD ICONBTN_OVERLAY_STAR = 255;               // "*"
inline constexpr WORD ICONBTN_OVERLAY_QUESTION = 254;           // "?"
// Window words of an icon button.
inline constexpr int ICONBTN_WW_PRESSED = 0;
inline constexpr int ICONBTN_WW_INSTANCE = 2;
inline constexpr int ICONBTN_WW_OVERLAY = 4;
inline constexpr int ICONBTN_WW_INVERT = 6;

// ---- Device title --------------------------------------------------------------------------------------
inline constexpr UINT DEVTITLE_NOTIFY_IPCHANGED = WM_USER + 151;     // 1175, to the parent: lParam the new address
inline constexpr UINT DEVTITLE_NOTIFY_RENAMED = WM_USER + 152;       // 1176, to the parent
inline constexpr UINT DEVTITLE_MSG_NAME_SET = WM_USER + 153;         // 1177
inline constexpr UINT DEVTITLE_MSG_ETHER_SET = WM_USER + 154;        // 1178
inline constexpr UINT DEVTITLE_MSG_IP_SET = WM_USER + 155;           // 1179
inline constexpr UINT DEVTITLE_MSG_TYPE_SET = WM_USER + 156;         // 1180
inline constexpr UINT DEVTITLE_MSG_VERSION_SET = WM_USER + 157;      // 1181
inline constexpr UINT DEVTITLE_MSG_NAME_GET = WM_USER + 158;         // 1182
inline constexpr UINT DEVTITLE_MSG_ETHER_GET = WM_USER + 159;        // 1183
inline constexpr UINT DEVTITLE_MSG_IP_GET = WM_USER + 160;           // 1184
inline constexpr UINT DEVTITLE_MSG_TYPE_GET = WM_USER + 161;         // 1185
inline constexpr UINT DEVTITLE_MSG_VERSION_GET = WM_USER + 162;      // 1186
inline constexpr UINT DEVTITLE_MSG_VERSION_STR_SET = WM_USER + 163;  // 1187
// Questions and notices to the answering windows (other windows than the control).
inline constexpr UINT DEVTITLE_ASK_ADDRESS = WM_USER + 153;      // 1177: wParam object id, lParam DEVTITLE_ADDRS*
inline constexpr UINT DEVTITLE_ASK_COMMUNITY = WM_USER + 154;    // 1178: wParam object id, lParam char[33]
inline constexpr UINT DEVTITLE_TELL_IP = WM_USER + 155;          // 1179: wParam object id, lParam DWORD*
inline constexpr UINT DEVTITLE_TELL_IPCHANGED = WM_USER + 171;   // 1195: wParam object id
inline constexpr int DEVTITLE_ANSWERING_WINDOWS = 5;
inline constexpr WORD DEVTITLE_IPSET_REQUEST = 500;  // the IP change's request template (RCDATA)
inline constexpr int DEVTITLE_NAME_LIMIT = 20;      // default length limit of the device name
inline constexpr int DEVTITLE_IP_PROMPT_LIMIT = 20;
inline constexpr int DEVTITLE_COMMUNITY_BUFFER = 33;
// Child ids.
enum : WORD {
  DEVTITLE_ID_NAME = 2,
  DEVTITLE_ID_MAC = 3,
  DEVTITLE_ID_IP = 4,
  DEVTITLE_ID_RENAME = 5,
  DEVTITLE_ID_NEWIP = 6,
  DEVTITLE_ID_TYPE = 7,
  DEVTITLE_ID_VERSION = 8,
};

// The answer record an answering window fills for DEVTITLE_ASK_ADDRESS.
struct DEVTITLE_ADDRS {
  BYTE mac[6];
  DWORD ip;  // host form: the first octet in the high byte
};

// ---- Bar graph -------------------------------------------------------------------------------------------
inline constexpr UINT BARGRAPH_MSG_RANGE_SET = WM_USER + 110;  // 1134
inline constexpr UINT BARGRAPH_MSG_RANGE_GET = WM_USER + 111;  // 1135
inline constexpr UINT BARGRAPH_MSG_VALUE_SET = WM_USER + 112;  // 1136
inline constexpr UINT BARGRAPH_MSG_VALUE_GET = WM_USER + 113;  // 1137
inline constexpr UINT BARGRAPH_MSG_COLOR_SET = WM_USER + 114;  // 1138
enum : WORD {
  BARGRAPH_AUTORANGE = 0x01,
  BARGRAPH_SMOOTH = 0x02,
  BARGRAPH_RAWTEXT = 0x04,
  BARGRAPH_NOTEXT = 0x08,
  BARGRAPH_SCALE = 0x10,
};

// ---- Line graph and value queues --------------------------------------------------------------------------
#pragma pack(push, 2)
struct QUEUE_BLOCK {
  WORD last;   // n, the highest slot index
  WORD front;  // the oldest value
  WORD rear;   // the slot after the newest value
  LONG slot[1];  // n + 1 values
};
#pragma pack(pop)
inline constexpr DWORD queue_block_bytes(int16_t n) { return 4u * static_cast<WORD>(n) + 10u; }
enum : int16_t { GRAPH_SERIES_BLUE = 2, GRAPH_SERIES_RED = 4, GRAPH_SERIES_GREEN = 6, GRAPH_SERIES_ORANGE = 8 };
inline constexpr WORD GRAPH_YLABEL_ID = 255;
inline constexpr WORD GRAPH_XLABEL_ID = 254;

// ---- Pie graph ----------------------------------------------------------------------------------------------
inline constexpr UINT PIEGRAPH_MSG_VALUE_SET = WM_USER + 120;  // 1144
inline constexpr UINT PIEGRAPH_MSG_VALUE_GET = WM_USER + 121;  // 1145
inline constexpr UINT PIEGRAPH_MSG_COLOR_SET = WM_USER + 122;  // 1146

// ---- Edit dialogs (control ids in dialogs.h) -----------------------------------------------------------
inline constexpr int EDITDATE_ARROW_DELAY_MS = 500;
inline constexpr int EDITDATE_ARROW_REPEAT_MS = 100;

typedef int16_t (*EDITONE_CHECK)(LPCSTR text);

extern "C" {

// ---- Classes, colours and fonts ----
WIN_EXPORT LPCSTR HT_GET();
WIN_EXPORT LPCSTR SH_GET();
WIN_EXPORT LRESULT HELLTEXTWINDPROC(HWND, UINT, WPARAM, LPARAM);
WIN_EXPORT LRESULT SHADOWBOXWINDPROC(HWND, UINT, WPARAM, LPARAM);
WIN_EXPORT LRESULT ICONBUTTONWINDPROC(HWND, UINT, WPARAM, LPARAM);
WIN_EXPORT LRESULT DEVTITLEWINDPROC(HWND, UINT, WPARAM, LPARAM);
WIN_EXPORT LRESULT BARGRAPHWINDPROC(HWND, UINT, WPARAM, LPARAM);
WIN_EXPORT LRESULT PIEGRAPHWINDPROC(HWND, UINT, WPARAM, LPARAM);
WIN_EXPORT LRESULT HELVTEXT_COLOR_SET(HWND hwnd, COLORREF colour);
WIN_EXPORT COLORREF HELVTEXT_COLOR_GET(HWND hwnd);
WIN_EXPORT LRESULT HELVTEXT_BKGRD_COLORSET(HWND hwnd, COLORREF colour);
WIN_EXPORT COLORREF HELVTEXT_BKGRD_COLORGET(HWND hwnd, LONG unused);
WIN_EXPORT LRESULT SHADOW_BKGRD_COLORSET(HWND hwnd, COLORREF colour);
WIN_EXPORT COLORREF SHADOW_BKGRD_COLORGET(HWND hwnd, LONG unused);
WIN_EXPORT HFONT HELVTEXT_CREATE_FONT();
WIN_EXPORT HFONT HELVTEXTCREATEFONT();
WIN_EXPORT HFONT HELVTEXT_GET_FONT();
WIN_EXPORT WORD HELVTEXT_DESTROY_FONT();

// ---- Creation ----
WIN_EXPORT HWND SHADOW_CREATE(HINSTANCE inst, HWND parent, LPCSTR text, int16_t id, int16_t x, int16_t y, int16_t cx,
                              int16_t cy);
WIN_EXPORT HWND ICONBTN_CREATE(HINSTANCE inst, HWND parent, LPCSTR icon, int16_t id, int16_t x, int16_t y, int16_t cx,
                               int16_t cy);
WIN_EXPORT HWND ICONBTN_DUMBCREATE(HINSTANCE inst, HWND parent, LPCSTR icon, int16_t id, int16_t x, int16_t y,
                                   int16_t cx, int16_t cy);
WIN_EXPORT HWND ICONBTNSOLID_CREATE(HINSTANCE inst, HWND parent, LPCSTR icon, int16_t id, int16_t x, int16_t y,
                                    int16_t cx, int16_t cy);
WIN_EXPORT HWND CREATEPUSHBUTTON(HWND parent, LPCSTR caption, int16_t x, int16_t y, int16_t id, DWORD style);
WIN_EXPORT HWND CREATEWHPUSHBUTTON(HWND parent, LPCSTR caption, int16_t x, int16_t y, int16_t cx, int16_t cy,
                                   int16_t id, DWORD style);

// ---- Device title ----
WIN_EXPORT HWND DEVTITLE_CREATE(HINSTANCE inst, HWND parent, int16_t id, WORD ovid, int16_t x, int16_t y);
WIN_EXPORT HWND GENTITLE_CREATE(HINSTANCE inst, HWND parent, int16_t id, WORD ovid, int16_t x, int16_t y);
WIN_EXPORT int16_t DEVTITLE_WIDTH();
WIN_EXPORT int16_t DEVTITLE_HEIGHT();
WIN_EXPORT int16_t GENTITLE_WIDTH();
WIN_EXPORT int16_t GENTITLE_HEIGHT();
WIN_EXPORT WORD DEVTITLE_OVID_GET(HWND hwnd);
WIN_EXPORT int16_t DEVTITLE_NAMESIZE_GET(HWND hwnd);
WIN_EXPORT int16_t DEVTITLE_NAMESIZE_SET(HWND hwnd, int16_t limit);
WIN_EXPORT int16_t DEVTITLE_NAME_SET(HWND hwnd, LPCSTR name);
WIN_EXPORT LRESULT DEVTITLE_ETHER_SET(HWND hwnd, const BYTE* mac);
WIN_EXPORT LRESULT DEVTITLE_IP_SET(HWND hwnd, DWORD ip);
WIN_EXPORT int16_t DEVTITLE_TYPE_SET(HWND hwnd, LPCSTR type);
WIN_EXPORT int16_t DEVTITLE_VERSION_SET(HWND hwnd, WORD bcd);
WIN_EXPORT int16_t DEVTITLE_VERSION_STR_SET(HWND hwnd, LPCSTR text);
WIN_EXPORT LRESULT DEVTITLE_NAME_GET(HWND hwnd, LPSTR out, int16_t size);
WIN_EXPORT int16_t DEVTITLE_ETHER_GET(HWND hwnd, BYTE* out);
WIN_EXPORT DWORD DEVTITLE_IP_GET(HWND hwnd);
WIN_EXPORT int16_t DEVTITLE_TYPE_GET(HWND hwnd, LPSTR out, int16_t size);
WIN_EXPORT WORD DEVTITLE_VERSION_GET(HWND hwnd);
WIN_EXPORT void DEVTITLE_REGISTER(HWND answering);
WIN_EXPORT int16_t GET_CMTY_NAME(WORD ovid, LPSTR buffer);
WIN_EXPORT int16_t DEVTITLE_GET_IP(WORD ovid, DWORD* out);
WIN_EXPORT LRESULT SETNIOIPADDRESS(WORD ovid, LPARAM address);

// ---- Bar graph and arithmetic ----
WIN_EXPORT HWND BARGRAPH_CREATE(HINSTANCE inst, HWND parent, int16_t id, int16_t x, int16_t y, int16_t cx, int16_t cy,
                                DWORD style, COLORREF bar);
WIN_EXPORT DWORD BARGRAPH_RANGE_SET(HWND hwnd, DWORD range);
WIN_EXPORT DWORD BARGRAPH_VALUE_SET(HWND hwnd, DWORD value);
WIN_EXPORT DWORD BARGRAPH_VALUE_GET(HWND hwnd);
WIN_EXPORT DWORD LOCKSTEP_RANGES(HWND dlg, int16_t id_a, int16_t id_b, int16_t id_source);
WIN_EXPORT DWORD NORMALIZE(LONG v, DWORD num, DWORD den);
WIN_EXPORT DWORD AVERAGE_T(DWORD a, DWORD b, DWORD c);
WIN_EXPORT DWORD PEAK_RESET(HWND hwnd, DWORD num, DWORD den);

// ---- Line graph and queues ----
WIN_EXPORT HWND GRAPHCREATE(HINSTANCE inst, HWND parent, DWORD x_range, DWORD y_range, int16_t x_step, int16_t x,
                            int16_t y, int16_t height, int16_t width, int16_t id, int16_t x_label_lines,
                            int16_t y_label_chars);
WIN_EXPORT int16_t GRAPHADDVALUE(HWND hwnd, int16_t series, LONG value, int16_t where, BOOL scroll, int16_t steps);
WIN_EXPORT int16_t GRAPHCLEARVALUES(HWND hwnd, int16_t series);
WIN_EXPORT int16_t GRAPHADDYLABEL(HWND hwnd, LONG y, LPCSTR text);
WIN_EXPORT int16_t GRAPHADDXLABEL(HWND hwnd, LONG index, LPCSTR text);
WIN_EXPORT int16_t GRAPHMAJORXTICKSET(HWND hwnd, int16_t spacing);
WIN_EXPORT int16_t GRAPHMINORXTICKSET(HWND hwnd, int16_t spacing);
WIN_EXPORT int16_t GRAPHMAJORYTICKSET(HWND hwnd, int16_t spacing);
WIN_EXPORT HGLOBAL QUEINIT(int16_t n);
WIN_EXPORT int16_t QUEGETPREVIOUS(const QUEUE_BLOCK* q, int16_t i);
WIN_EXPORT int16_t QUEGETNEXT(const QUEUE_BLOCK* q, int16_t i);
WIN_EXPORT int16_t QUEDELETEFRONT(QUEUE_BLOCK* q);
WIN_EXPORT int16_t QUEDELETEREAR(QUEUE_BLOCK* q);
WIN_EXPORT int16_t QUEINSERTREAR(QUEUE_BLOCK* q, LONG v);
WIN_EXPORT int16_t QUEINSERTFRONT(QUEUE_BLOCK* q, LONG v);
WIN_EXPORT int16_t QUEFULL(const QUEUE_BLOCK* q);

// ---- Pie graph ----
WIN_EXPORT HWND PIEGRAPH_CREATE(HINSTANCE inst, HWND parent, int16_t id, int16_t x, int16_t y, int16_t cx, int16_t cy,
                                WORD style, int16_t slices);
WIN_EXPORT LONG PIEGRAPH_VALUE_SET(HWND hwnd, int16_t slice, LONG value);
WIN_EXPORT LONG PIEGRAPH_VALUE_GET(HWND hwnd, int16_t slice);
WIN_EXPORT LONG PIEGRAPH_COLOR_SET(HWND hwnd, int16_t slice, COLORREF colour);

// ---- Edit dialogs ----
WIN_EXPORT int16_t EDITDATE(int16_t unused, HWND owner, LPSTR date, LPCSTR prompt);
WIN_EXPORT int16_t EDITTIME(int16_t unused, HWND owner, LPSTR time, LPCSTR prompt);
WIN_EXPORT int16_t CHECKDIGITS(HWND dlg, int16_t item);
WIN_EXPORT int16_t EDITRINGSPEED(HINSTANCE inst, HWND owner, LONG* speed);
WIN_EXPORT int16_t EDITONE(HINSTANCE inst, LPCSTR dialog, HWND owner, LPSTR buffer, int16_t size, EDITONE_CHECK check);
WIN_EXPORT BOOL EDITDATEDLGPROC(HWND, UINT, WPARAM, LPARAM);
WIN_EXPORT BOOL EDITTIMEDLGPROC(HWND, UINT, WPARAM, LPARAM);
WIN_EXPORT BOOL RINGSPEEDDLGPROC(HWND, UINT, WPARAM, LPARAM);
WIN_EXPORT BOOL EDITONEDLGPROC(HWND, UINT, WPARAM, LPARAM);
WIN_EXPORT LRESULT NEWARROWSDATEPROC(HWND, UINT, WPARAM, LPARAM);
WIN_EXPORT LRESULT NEWARROWSPROC(HWND, UINT, WPARAM, LPARAM);

}  // extern "C"
