// SPANVIEW: the bridge windows the device modules open, the spanning tree of a bridge ("SpTree") and its
// filtering database ("Commonfiltdb"), read and set through request objects with the caller's
// community reference.
#pragma once

#include <windows.h>

inline constexpr const char* SPANVIEW_SPTREE_CLASS = "SpTree";
inline constexpr const char* SPANVIEW_FILTDB_CLASS = "Commonfiltdb";

// Reply messages of the spanning-tree window's requests and sets.
enum : WORD {
  SPTREE_MSG_SET_OK = 3608,
  SPTREE_MSG_SET_FAILED = 3609,
  SPTREE_MSG_PORT_DONE = 3610,
  SPTREE_MSG_PORT_VALUE = 3611,
  SPTREE_MSG_PORT_TICK = 3612,
  SPTREE_MSG_PORT_ERROR = 3613,
  SPTREE_MSG_BRIDGE_DONE = 3614,
  SPTREE_MSG_BRIDGE_VALUE = 3615,
  SPTREE_MSG_BRIDGE_TICK = 3616,
  SPTREE_MSG_BRIDGE_ERROR = 3617,
  SPTREE_MSG_PROTO_DONE = 3618,
  SPTREE_MSG_PROTO_VALUE = 3619,
  SPTREE_MSG_PROTO_TICK = 3620,
  SPTREE_MSG_PROTO_ERROR = 3621,
};

// Reply messages of the filtering-database window.
enum : WORD {
  FDB_MSG_WALK_DONE = 3604,
  FDB_MSG_ERROR = 3606,
  FDB_MSG_VALUE = 3607,
  FDB_MSG_SET_OK = 3608,
  FDB_MSG_SET_FAILED = 3609,
  FDB_MSG_NEW_KEY = 1145,  // from the New Filter dialog: the key is in the window state
};

// Controls of the spanning-tree window.
enum : WORD {
  SPT_TITLE = 201,
  SPT_HELP = 202,
  SPT_CANCEL = 203,
  SPT_OK = 204,
  SPT_SET = 205,
  SPT_PRIORITY = 207,
  SPT_ROOT = 210,
  SPT_ROOTCOST = 212,
  SPT_ROOTPORT = 214,
  SPT_PROTO_8021 = 216,
  SPT_PROTO_DEC = 217,
  SPT_PROTO_NONE = 218,
  SPT_HELLO_NOW = 221,
  SPT_HELLO = 222,
  SPT_MAXAGE_NOW = 224,
  SPT_MAXAGE = 225,
  SPT_FWD_NOW = 227,
  SPT_FWD = 228,
  SPT_HOLD = 300,
  SPT_PORT_HEADING = 304,
  SPT_PORT_PRIORITY = 307,
  SPT_PORT_PATHCOST = 309,
  SPT_PORT_DESIGCOST = 311,
  SPT_PORT_DESIGROOT = 313,
  SPT_PORT_LIST = 314,
  SPT_PORT_DESIGBRIDGE = 327,
  SPT_PORT_DESIGPORT = 329,
  SPT_TOPO_COUNT = 331,
  SPT_TOPO_LAST = 332,
};

// Controls of the filtering-database window.
enum : WORD {
  FDB_TITLE = 21,
  FDB_FILTER_PERMANENT = 27,
  FDB_FILTER_STATIC = 28,
  FDB_FILTER_DYNAMIC = 29,
  FDB_FILTER_LEARNED = 30,
  FDB_COUNT_PERMANENT = 35,
  FDB_COUNT_STATIC = 36,
  FDB_COUNT_DYNAMIC = 37,
  FDB_COUNT_LEARNED = 38,
  FDB_AGEING = 45,
  FDB_CLEAR_PERMANENT = 46,
  FDB_CLEAR_STATIC = 47,
  FDB_CLEAR_DYNAMIC = 48,
  FDB_VSCROLL = 55,
  FDB_HSCROLL = 56,
  FDB_NEW = 57,
  FDB_DELETE = 58,
  FDB_HELP = 59,
  FDB_CANCEL = 60,
  FDB_OK = 61,
  FDB_ROW_ADDRESS = 80,
  FDB_ROW_TYPE = 85,
  FDB_ROW_LEARNED = 90,
  FDB_ROW_RECEIVE = 95,
  FDB_ROW_FILTER1 = 100,
  FDB_ROW_FILTER2 = 105,
};

// The New Filter dialog and the type menu.
enum : WORD {
  NEWFILTER_ADDRESS = 1002,
  NEWFILTER_PORT = 1003,
  NEWFILTER_CANCEL = 1004,
  NEWFILTER_HELP = 1005,
  NEWFILTER_OK = 1006,
  FDBTYPE_PERMANENT = 101,
  FDBTYPE_STATIC = 102,
  FDBTYPE_DYNAMIC = 103,
};

extern "C" {
WIN_EXPORT HWND SPANVIEWSPTREECREATE(HWND caller, HINSTANCE instance, int16_t x, int16_t y, const BYTE* ip4,
                                     int16_t num_ports, int16_t port_labels, int16_t date_kind);
WIN_EXPORT LRESULT SPANVIEWSPTREEPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
WIN_EXPORT HWND SPANVIEWFILTERDBCREATE(HWND caller, const BYTE* ip4, int16_t port_name_flag);
WIN_EXPORT LRESULT SPANVIEWFILTERDBWINDPROC(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
}
