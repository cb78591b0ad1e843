// OIDTOOLS: the MIB browser library. Object identifiers and SNMP values to and from text, MIB
// objects looked up in the calling task's MIB database, a MIB object carried between windows by the
// clipboard ("MibObjectFormat") and by drag and drop, Program Manager commands over DDE, and three
// window classes: the MIB tree control, the tree group with its name search, and the agent bar.
#pragma once

#include <cstddef>
#include <cstdint>

#include <windows.h>

// ---- Limits -------------------------------------------------------------------------------------
inline constexpr int OIDTOOLS_RECORD_SUBIDS = 33;  // sub-identifiers a MIB object record holds
inline constexpr int OIDTOOLS_MAX_SUBIDS = 48;     // the stack's limit; OID_PARSE's room
inline constexpr int OIDTOOLS_NAME = 64;
inline constexpr int OIDTOOLS_SET_TEXT = 255;      // longest text MIBDCISETVALUE stores behind its length byte

// OID_PARSE and MIBDCISETVALUE results below 0.
inline constexpr int OID_PARSE_EMPTY = -1;
inline constexpr int OID_PARSE_BAD_CHAR = -2;
inline constexpr int OID_PARSE_BIG_NUMBER = -3;
inline constexpr int OID_PARSE_BAD_SEPARATOR = -4;
inline constexpr int OID_PARSE_OPEN_QUOTE = -5;
inline constexpr int MIBSET_NOT_SETTABLE = -6;
inline constexpr int OID_PARSE_TOO_MANY = -7;       // more elements than the room (48)
inline constexpr int MIBSET_TOO_LONG = -8;          // a text or bit string over 255 octets
inline constexpr int MIBSET_BAD_VALUE = -9;         // an OID text without sub-identifiers or over 33 of them

// MIB types of the MIB database (MIB_DATA_TYPES).
enum MIB_DATA_TYPES : int16_t {
  MIB_TYPE_NONE = 0,
  MIB_TYPE_NETADDRESS = 1,
  MIB_TYPE_INTEGER = 2,
  MIB_TYPE_IPADDRESS = 3,
  MIB_TYPE_COUNTER = 4,
  MIB_TYPE_GAUGE = 5,
  MIB_TYPE_TIMETICKS = 6,
  MIB_TYPE_OCTETSTRING = 7,
  MIB_TYPE_DISPLAYSTRING = 8,
  MIB_TYPE_SEQUENCE = 9,
  MIB_TYPE_AGGREGATE = 10,
  MIB_TYPE_OBJECTID = 11,
};

// Access flags (MIB_INT_FLAGS).
inline constexpr WORD MIB_FLAG_READ = 0x01;
inline constexpr WORD MIB_FLAG_WRITE = 0x02;
inline constexpr WORD MIB_FLAG_PREV = 0x10;
inline constexpr WORD MIB_FLAG_NEXT = 0x20;
inline constexpr WORD MIB_FLAG_CHILDREN = 0x40;

// GET_OBJECT moves.
enum OIDTOOLS_MOVE : int16_t {
  MOVE_PREV_SIBLING = 1,
  MOVE_NEXT_SIBLING = 2,
  MOVE_PARENT = 3,
  MOVE_FIRST_CHILD = 4,
  MOVE_BY_OID = 5,
  MOVE_BY_PARENT_AND_NAME = 6,
  MOVE_BY_NAME = 7,
};

// Messages.
inline constexpr UINT OIDTOOLS_DRAG_START = 2424;
inline constexpr UINT OIDTOOLS_DRAG_DROPPED = 2425;
inline constexpr UINT OIDTOOLS_DROP_TARGET = 2426;
inline constexpr UINT TREE_NOTIFY_NAME = 1125;
inline constexpr UINT TREE_NOTIFY_OID = 1126;
inline constexpr UINT TREE_NOTIFY_KIND = 1127;
inline constexpr UINT TREE_NOTIFY_FLAGS = 1128;
inline constexpr UINT TREE_NOTIFY_TYPE = 1129;
inline constexpr UINT TREE_OPEN_AT = 1130;
inline constexpr UINT TREEGROUP_COMPILING_ON = 1134;
inline constexpr UINT TREEGROUP_COMPILING_OFF = 1135;
inline constexpr UINT TREEGROUP_SET_PATH = 1136;
inline constexpr UINT TREEGROUP_REBUILD = 1137;
inline constexpr UINT TREEGROUP_SET_ERRORPROC = 1138;
inline constexpr UINT TREEGROUP_REPORT = 1139;
inline constexpr UINT MIBTITLE_AGENT = 2524;
inline constexpr UINT MIBTITLE_NEW_IP = 2525;
inline constexpr UINT MIBTITLE_NEW_COMMUNITY = 2526;

// Child ids of the tree group and of the agent bar.
inline constexpr int TREEGROUP_FIND = 104;
inline constexpr int TREEGROUP_LISTBTN = 105;
inline constexpr int TREEGROUP_LIST = 106;
inline constexpr int TREEGROUP_EDIT = 107;
inline constexpr int TREEGROUP_TREE = 108;
inline constexpr int MIBTITLE_COMBO = 101;
inline constexpr int MIBTITLE_STATUS = 102;
inline constexpr int MIBTITLE_COMMUNITY = 103;

// Tree node kinds.
enum TREE_NODE_KIND : int16_t {
  NODE_BLANK = 0,
  NODE_CLOSED = 1,
  NODE_OPEN = 2,
  NODE_LEAF = 3,
  NODE_TABLE_CLOSED = 4,
  NODE_TABLE_OPEN = 5,
};

#pragma pack(push, 1)
// An SNMP value as the request interface hands it over: type, length, then the value (a 32-bit
// number, octets, or for an OID an OID record).
struct SNMP_VALUE_RECORD {
  WORD type;
  WORD length;
  BYTE value[1];
};

// An OID record: a 16-bit count, 16 reserved bits, then 32-bit sub-identifiers.
struct OID_RECORD {
  WORD count;
  WORD reserved;
  DWORD subids[1];
};

struct MIB_OBJECT_RECORD {
  DWORD key;
  BYTE reserved1[4];
  DWORD count;
  DWORD oid[OIDTOOLS_RECORD_SUBIDS];
  BYTE reserved2[8];
  char name[OIDTOOLS_NAME];
  BYTE reserved3;
  WORD flags;
  int16_t type;
};
static_assert(sizeof(MIB_OBJECT_RECORD) == 221);

struct OIDTOOLS_VIEWREC {
  BYTE zero[8];
  MIB_OBJECT_RECORD mibRec;
  char szHeading[64];
  char szInstance[138];
  char szValue[260];
};
static_assert(sizeof(OIDTOOLS_VIEWREC) == 691);
static_assert(offsetof(OIDTOOLS_VIEWREC, mibRec) + offsetof(MIB_OBJECT_RECORD, name) == 160);
static_assert(offsetof(OIDTOOLS_VIEWREC, mibRec) + offsetof(MIB_OBJECT_RECORD, flags) == 225);
static_assert(offsetof(OIDTOOLS_VIEWREC, szValue) == 431);
#pragma pack(pop)

inline constexpr char OIDTOOLS_CLIP_FORMAT[] = "MibObjectFormat";
inline constexpr char OIDTOOLS_TREE_CLASS[] = "OidBrowsWindowClass";
inline constexpr char OIDTOOLS_GROUP_CLASS[] = "TreeGroupClass";
inline constexpr char OIDTOOLS_TITLE_CLASS[] = "MibTitleWindowClass";

extern "C" {
// Texts. Every writer of text takes the room of its output (with the zero) where the original had
// none; MIBDCITORESULTSTRING's room is its fourth argument.
WIN_EXPORT int16_t OID_PARSE(int16_t* out, LPCSTR text);
WIN_EXPORT int16_t MIBCONVERTTYPE(int16_t mib_type);
WIN_EXPORT int16_t MIBDCITORESULTSTRING(LPSTR out, const SNMP_VALUE_RECORD* value, BOOL bits, int16_t out_size);
WIN_EXPORT int16_t MIBDCISETVALUE(LPCSTR text, BYTE* out, int16_t mib_type);
WIN_EXPORT int16_t MIBOIDTOSTRING(LPSTR out, const OID_RECORD* oid);
WIN_EXPORT int16_t MIBSTRINGTOOID(LPCSTR text, DWORD* out);
WIN_EXPORT int16_t MIBFINDOIDNAME(LPCSTR dotted, LPSTR name_out, LPSTR instance_out);
WIN_EXPORT int16_t MIBFINDNAMEOID(int16_t* oid_out, LPCSTR name);
WIN_EXPORT int16_t TIMETICKTOASCII(DWORD ticks, LPSTR out);
WIN_EXPORT BOOL ALL_ALPHA(const SNMP_VALUE_RECORD* value);
WIN_EXPORT int16_t MIBOIDTOHEX(LPSTR out, const SNMP_VALUE_RECORD* value);
WIN_EXPORT int16_t MIBOIDSTRING(LPSTR out, const SNMP_VALUE_RECORD* value);

// The MIB database.
WIN_EXPORT BOOL GET_OBJECT(MIB_OBJECT_RECORD* record, int16_t move);

// Clipboard and drag and drop.
WIN_EXPORT UINT MIBCLIPREGISTERFORMAT(void);
WIN_EXPORT BOOL MIBCLIPISMIBOBJECTINBOARD(HWND owner);
WIN_EXPORT BOOL MIBCLIPCOPYTOBOARD(HWND owner, const OIDTOOLS_VIEWREC* record);
WIN_EXPORT BOOL MIBCLIPPASTEFROMBOARD(HWND owner, OIDTOOLS_VIEWREC* out);
WIN_EXPORT HGLOBAL VIEWNODECREATE(WORD bytes);
WIN_EXPORT int16_t DEBUGDUMPMIBVIEWREC(const OIDTOOLS_VIEWREC* record);
WIN_EXPORT HWND CREATEDRAGDROPWINDOW(LPCSTR cls, LPCSTR title, DWORD style, int x, int y, int cx, int cy, HWND parent,
                                     HMENU id, HINSTANCE instance, void* param);
WIN_EXPORT LRESULT DRAGDROPWINDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

// Program Manager commands.
WIN_EXPORT BOOL PMDDECREATEGROUP(LPCSTR group, LPCSTR file);
WIN_EXPORT BOOL PMDDEDELETEGROUP(LPCSTR group);
WIN_EXPORT BOOL PMDDESHOWGROUP(LPCSTR group, WORD cmd);
WIN_EXPORT BOOL PMDDEADDITEM(LPCSTR cmd_line, LPCSTR caption, LPCSTR icon_path, WORD icon_index);
WIN_EXPORT BOOL PMDDEDELETEITEM(LPCSTR item);
WIN_EXPORT BOOL PMDDEEXIT(BOOL save);
WIN_EXPORT DWORD DDECALLBACK(UINT type, UINT fmt, DWORD conv, DWORD hsz1, DWORD hsz2, DWORD data, DWORD d1, DWORD d2);

// The tree control and the tree group.
WIN_EXPORT HWND TREECLASSCREATE(HWND parent, HINSTANCE instance, int id, int x, int y, int cx, int cy, LPCSTR start);
WIN_EXPORT LRESULT TREECLASSWINDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
WIN_EXPORT int16_t TREENODETYPE(const MIB_OBJECT_RECORD* record);
WIN_EXPORT HWND TREEGROUPCLASSCREATE(HWND parent, HINSTANCE instance, int id, int x, int y, int cx, int cy,
                                     LPCSTR start, int row_height);
WIN_EXPORT LRESULT TREEGROUPCLASSWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
WIN_EXPORT LRESULT SRCHWNDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
WIN_EXPORT BOOL TREEPRINT(HWND window, HDC printer);
WIN_EXPORT BOOL OPENMIB(void* task, LPCSTR dictionary, LPCSTR mode, BOOL create);
WIN_EXPORT BOOL CLOSEMIB(void* task);
WIN_EXPORT BOOL SETERRORMIB(void* task, void (*proc)(int, char*));

// The agent bar.
WIN_EXPORT HWND MIBTITLECREATE(HWND parent, int id, int x, int y, LPCSTR ip, LPCSTR community);
WIN_EXPORT LRESULT MIBTITLEWINDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
WIN_EXPORT BOOL MIBTITLEIPGET(HWND bar, LPSTR out);
WIN_EXPORT BOOL MIBTITLEIPSET(HWND bar, LPCSTR ip);
WIN_EXPORT BOOL MIBTITLECOMMUNEGET(HWND bar, LPSTR out);
WIN_EXPORT BOOL MIBTITLECOMMUNESET(HWND bar, LPCSTR community);
WIN_EXPORT LRESULT COMMUNEWINDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
WIN_EXPORT LRESULT IPADDRESSWINDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
}
