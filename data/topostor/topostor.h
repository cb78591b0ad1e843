// TOPOSTOR: the classes of the model database, a graph of named containers (devices, boards, ports)
// with display data, named connections between containers and their owners, over one VISTADB.
// The discovery program fills it; TOPOCALL reads it.
#pragma once

#include <windows.h>

#include "dbwrap.h"

// Record types, sets and key fields of the model dictionary (resource "QJ3DB").
inline constexpr int REC_PORT = 10000;
inline constexpr int REC_BOARD = 10001;
inline constexpr int REC_DEVICE = 10002;
inline constexpr int REC_COMMUNITY = 10003;
inline constexpr int REC_BINARYIMAGE = 10004;
inline constexpr int REC_SOURCEROUTE = 10005;
inline constexpr int REC_REMOTNICDRV = 10006;
inline constexpr int REC_CONTAINERDISPLAY = 10007;
inline constexpr int REC_CONTAINERINTERSECT = 10008;
inline constexpr int REC_CONNECTIONINTERSECT = 10009;
inline constexpr int REC_CONTAINER = 10010;
inline constexpr int REC_CONNECTIONDISPLAY = 10011;
inline constexpr int REC_CONNECTION = 10012;
inline constexpr int REC_OBJECTOWNER = 10013;

inline constexpr int SET_OBJECTSOF = 20000;
inline constexpr int SET_CONTAINEROF = 20001;
inline constexpr int SET_CONTAINERPARENTOF = 20002;
inline constexpr int SET_CONTAINERCHILDOF = 20003;
inline constexpr int SET_CONNECTIONOF = 20004;
inline constexpr int SET_COMMUNITYOF = 20005;
inline constexpr int SET_BINARYIMAGEOF = 20006;
inline constexpr int SET_DEVICEOF = 20007;

inline constexpr LONG FLD_IPADDRESS = 2000;
inline constexpr LONG FLD_ETHERADDRESS = 2001;
inline constexpr LONG FLD_COMMUNITYNAME = 3000;
inline constexpr LONG FLD_BINARYIMAGENAME = 4000;
inline constexpr LONG FLD_CONTAINERNAME = 10000;
inline constexpr LONG FLD_CONNECTIONNAME = 12000;
inline constexpr LONG FLD_OBJECTOWNERNAME = 13000;

// The dictionary resource TOPOSTORCREATE writes out.
inline constexpr char TOPOSTOR_DICTIONARY[] = "QJ3DB";
inline constexpr WORD TOPOSTOR_DICTIONARY_TYPE = 1000;
inline constexpr int TOPOSTOR_FILE_NAME = 48;  // bytes of a file entry's name a new name may take
inline constexpr int TOPOSTOR_PATH = 128;      // longest dictionary path, terminator included

// Record data sizes (slot length less the data offset) and the texts they hold.
inline constexpr int TOPO_NAME = 64;  // names and texts: at most 63 characters and a terminator
inline constexpr int TOPO_CONTAINER_SIZE = 71;
inline constexpr int TOPO_DISPLAY_SIZE = 152;
inline constexpr int TOPO_DEVICE_SIZE = 37;
inline constexpr int TOPO_NAMED_SIZE = 72;  // COMMUNITY, BINARYIMAGE, SOURCEROUTE, REMOTNICDRV
inline constexpr int TOPO_SOURCEROUTE_DATA = 34;
inline constexpr int TOPO_TYPED_SIZE = 4;  // BOARD, PORT
inline constexpr int TOPO_CONNDISPLAY_SIZE = 21;
inline constexpr int TOPO_CONNECTION_SIZE = 75;
inline constexpr int TOPO_CONNECTION_BUFFER = 80;
inline constexpr int TOPO_OWNER_SIZE = 322;

enum WHICHONE : int { WHICH_CURRENT = 0, WHICH_FIRST = 1, WHICH_LAST = 2, WHICH_NEXT = 3, WHICH_PREVIOUS = 4 };

class WIN_EXPORT DB_MODELUTILS {
 public:
  explicit DB_MODELUTILS(VISTADB* db);

  int TOPOSTORCREATE(const char* directory, const char* name);
  DWORD FINDTYPE(WHICHONE which, DWORD owner, DWORD cursor, int record_type, int set);

  VISTADB* m_db;
  int16_t m_status;
};

// A caller's unit of work on the model database: every change made through any of these classes
// on the database from construction to KEEP is kept together, or none of it (destroyed without KEEP,
// or the program killed on the way). A device made with its display, owners and parent in one unit
// is never found half made. Units nest; each class's own operations that write several records run
// as units of their own.
class WIN_EXPORT DB_WORK {
 public:
  explicit DB_WORK(VISTADB* db);
  ~DB_WORK();
  DB_WORK(const DB_WORK&) = delete;
  DB_WORK& operator=(const DB_WORK&) = delete;

  int BEGUN() const { return m_begun; }
  // Keeps the changes; 1, or 0 when the unit had not begun or its commit failed (nothing kept).
  int KEEP();

  VISTADB* m_db;
  int16_t m_status;  // of the last unit call
  int16_t m_begun;
};

class WIN_EXPORT DB_CONTAINER {
 public:
  explicit DB_CONTAINER(VISTADB* db);
  ~DB_CONTAINER();
  DB_CONTAINER(const DB_CONTAINER&) = delete;
  DB_CONTAINER& operator=(const DB_CONTAINER&) = delete;

  int SET(DWORD dba);
  int FIND(const char* name);
  DWORD GETID();
  int GETNAME(char* out);
  DWORD CREATE(const char* name);
  int DELETE();
  int WHATISIT();
  int CANDISPLAY();
  DWORD GETOWNERID();
  DWORD GETPARENTID(WHICHONE which);
  DWORD GETCHILDID(WHICHONE which);
  DWORD GETCONNECTIONID(WHICHONE which);
  int GETCONNDISPLAYINFO(WHICHONE which, DWORD& rgb, int& x1, int& y1, int& x2, int& y2, int& x3, int& y3, int& x4,
                         int& y4);
  int ADOPTCONTAINER(DWORD child);
  int DISOWNCONTAINER(DWORD child);
  int SETICONNAME(const char* text);
  int SETCAPTION(const char* text);
  int SETPOSXY(int x, int y);
  int GETICONNAME(char* out);
  int GETCAPTION(char* out);
  int GETPOSXY(int& x, int& y);

  // Fields, in the order of the original class.
  VISTADB* m_db;
  int16_t m_status;
  DWORD m_current;
  DWORD m_parent_cursor;
  DWORD m_child_cursor;
  DWORD m_display_cursor;
  DWORD m_link_cursor;
  BYTE m_container[TOPO_CONTAINER_SIZE];
  BYTE m_display[TOPO_DISPLAY_SIZE];
  DB_MODELUTILS* m_utils;

 protected:
  bool ok(int status) {
    m_status = static_cast<int16_t>(status);
    return status == 0;
  }
  bool current_set();  // a database and a current container, made the library's current record
  // The current container's first member of a type in its CONTAINEROF, or 0.
  DWORD typed_member(int record_type);
  // A new container with a typed record (device, board, port) in its CONTAINEROF; 0 leaves none.
  DWORD create_typed(const char* name, int record_type, const BYTE* record);
  // Deletes the current container's typed record, then the container.
  int delete_typed(int record_type);

 private:
  DWORD walk_intersect(WHICHONE which, int walked, int other, DWORD& cursor);
  int write_display(int offset, const void* value, int size);
  int read_display(int offset, void* out, int size);
};

class WIN_EXPORT DB_DEVICE : public DB_CONTAINER {
 public:
  explicit DB_DEVICE(VISTADB* db);

  DWORD CREATE(const char* name, DWORD ip, const BYTE* mac);
  int DELETE();
  int FINDIP(DWORD ip);
  int FINDETHER(const BYTE* mac);
  int SETFLAGS(DWORD value);
  int SETPOLLINTERVAL(DWORD value);
  int SETMAXPACKETSIZE(unsigned value);
  int SETPROTOCOL(unsigned value);
  int SETNUMBEROFBOARDS(unsigned value);
  int SETNUMBEROFPORTS(unsigned value);
  int GETIPADDRESS(DWORD& out);
  int GETFLAGS(DWORD& out);
  int GETPOLLINTERVAL(DWORD& out);
  int GETMAXPACKETSIZE(unsigned& out);
  int GETPROTOCOL(unsigned& out);
  int GETNUMBEROFBOARDS(unsigned& out);
  int GETNUMBEROFPORTS(unsigned& out);
  int GETETHERADDRESS(BYTE* out);
  int SETCOMMUNITY(const char* name);
  int SETBINARYIMAGE(const char* name);
  int GETCOMMUNITY(char* out);
  int GETBINARYIMAGE(char* out);
  int DELETECOMMUNITY(const char* name);
  int DELETEBINARYIMAGE(const char* name);
  int SETREMOTNICDRV(const char* text);
  int SETSOURCEROUTE(const BYTE* route);
  int GETREMOTNICDRV(char* out);
  int GETSOURCEROUTE(BYTE* route);

  VISTADB* m_dev_db;
  int16_t m_dev_status;
  BYTE m_device[TOPO_DEVICE_SIZE];

 private:
  bool dev_ok(int status) {
    m_dev_status = static_cast<int16_t>(status);
    return status == 0;
  }
  bool find_by(LONG field, const void* key);
  int set_field(int offset, DWORD value, int size);
  int get_field(int offset, DWORD& out, int size);
  int join_owner(const char* name, int record_type, LONG field, int set);
  int owner_name(int set, char* out);
  int delete_named(const char* name, LONG field);
  int write_member(int record_type, int offset, const void* data, int size);
  int read_member(int record_type, int offset, void* out, int size);
};

class WIN_EXPORT DB_BOARD : public DB_CONTAINER {
 public:
  explicit DB_BOARD(VISTADB* db);

  DWORD CREATE(const char* name);
  int DELETE();
  int SETNUMBEROFPORTS(unsigned value);
  int SETSLOTNUMBER(unsigned value);
  int GETNUMBEROFPORTS(unsigned& out);
  int GETSLOTNUMBER(unsigned& out);

  VISTADB* m_board_db;
  int16_t m_board_status;

 private:
  int set_word(int offset, unsigned value);
  int get_word(int offset, unsigned& out);
};

class WIN_EXPORT DB_PORT : public DB_CONTAINER {
 public:
  explicit DB_PORT(VISTADB* db);

  DWORD CREATE(const char* name);
  int DELETE();

  VISTADB* m_port_db;
  int16_t m_port_status;
};

class WIN_EXPORT DB_CONNECTION {
 public:
  explicit DB_CONNECTION(VISTADB* db);
  ~DB_CONNECTION();
  DB_CONNECTION(const DB_CONNECTION&) = delete;
  DB_CONNECTION& operator=(const DB_CONNECTION&) = delete;

  int SET(DWORD dba);
  int FIND(const char* name);
  DWORD GET();
  DWORD CREATE(const char* name);
  int GETNAME(char* out);
  int GETBANDWIDTH(DWORD& out);
  int GETPHYSICAL(int& out);
  int GETFLAGS(DWORD& out);
  int SETBANDWIDTH(DWORD value);
  int SETPHYSICAL(int value);
  int SETFLAGS(DWORD value);
  DWORD GETOWNERID();
  DWORD GETCONTAINERID(WHICHONE which);
  int ATTACHTOCONTAINER(DWORD container);
  int DISCONNECTFROMCONTAINER(DWORD container);
  int DELETE();
  int GETDISPLAYINFO(WHICHONE which, DWORD& rgb, int& x1, int& y1, int& x2, int& y2, int& x3, int& y3, int& x4,
                     int& y4);
  int SETDISPLAYINFO(WHICHONE which, DWORD rgb, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                     int create);
  DWORD GETDISPLAY();
  int SETDISPLAY(DWORD dba);
  int ATTACHDISPLAYTOCONNECTION();
  int DISCONNECTDISPLAYFROMCONNECTION();
  int ATTACHDISPLAYTOCONTAINER(DWORD container);
  int DISCONNECTDISPLAYFROMCONTAINER();
  int DELETEDISPLAY();

  VISTADB* m_db;
  int16_t m_status;
  DWORD m_current;
  DWORD m_display_cursor;
  DWORD m_link_cursor;
  DB_MODELUTILS* m_utils;

 private:
  bool ok(int status) {
    m_status = static_cast<int16_t>(status);
    return status == 0;
  }
  bool current_set();
  bool read_record(BYTE (&record)[TOPO_CONNECTION_BUFFER]);
  int write_field(int offset, DWORD value, int size);
  int display_member(int set, bool attach, DWORD container);
};

class WIN_EXPORT DB_OWNER {
 public:
  explicit DB_OWNER(VISTADB* db);
  ~DB_OWNER();
  DB_OWNER(const DB_OWNER&) = delete;
  DB_OWNER& operator=(const DB_OWNER&) = delete;

  int SET(DWORD dba);
  int FIND(const char* name);
  int PUT(const char* name, const char* address1, const char* address2, const char* address3, const char* phone);
  int GET(char* name, char* address1, char* address2, char* address3, char* phone);
  int DELETE();
  int ADOPT(DWORD dba);
  int DISOWN(DWORD dba);
  DWORD GETOWNEDCONTAINER(WHICHONE which);
  DWORD GETOWNEDCONNECTION(WHICHONE which);

  VISTADB* m_db;
  int16_t m_status;
  DWORD m_current;
  DWORD m_connection_cursor;
  DWORD m_container_cursor;
  DB_MODELUTILS* m_utils;

 private:
  bool ok(int status) {
    m_status = static_cast<int16_t>(status);
    return status == 0;
  }
};
