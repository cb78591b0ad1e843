// OIDBOOK: the reader of the MIB database DBMIB. It turns MIB object names and dotted paths of
// names and numbers into OIDs, finds records by OID, steps through the MIB tree and reads the
// record it stands on. The request engine's MIB access (the first step of every poll: names to
// OIDs) and the discovery program use it over a database their owner opened.
#pragma once

#include <windows.h>

#include "dbwrap.h"

// MIB_RECORD, record type 10000 of DBMIB: 278 bytes, little-endian.
inline constexpr int MIB_RECORD_TYPE = 10000;
inline constexpr int MIB_DESCRIPTION_SET = 20001;
inline constexpr LONG MIB_FIELD_OID = 0;
inline constexpr LONG MIB_FIELD_NAME = 1;
inline constexpr LONG MIB_FIELD_NAMEPARENT = 9;
inline constexpr int MIB_RECORD_SIZE = 278;
inline constexpr int MIB_OID_BYTES = 192;      // count, then 47 sub-identifiers
inline constexpr int MIB_OID_IDS = 47;
inline constexpr int MIB_NAME_OFFSET = 192;
inline constexpr int MIB_NAME_SIZE = 64;
inline constexpr int MIB_LINK_OFFSET = 256;    // link k (1 to 4) at 256 + 4 (k - 1)
inline constexpr int MIB_FLAGS_OFFSET = 272;
inline constexpr int MIB_TYPE_OFFSET = 274;
inline constexpr int MIB_DESCLENGTH_OFFSET = 276;
inline constexpr int MIB_DESCRIPTION_PIECE = 65;

enum MIB_DATA_TYPES : int16_t {
  MIB_NOTYPE = 0,
  MIB_NETWORKADDRESS = 1,
  MIB_INTEGER = 2,
  MIB_IPADDRESS = 3,
  MIB_COUNTER = 4,
  MIB_GAUGE = 5,
  MIB_TIMETICKS = 6,
  MIB_OCTETSTRING = 7,
  MIB_DISPLAYSTRING = 8,
  MIB_SEQUENCE = 9,
  MIB_AGGREGATE = 10,
  MIB_OBJECTID = 11,
};

enum MIB_INT_FLAGS : int16_t {
  ISREADABLE = 1,
  ISWRITABLE = 2,
  HASPREVIOUS = 16,
  HASNEXT = 32,
  HASCHILDREN = 64,
};

class WIN_EXPORT OIDBOOK {
 public:
  enum WHICHRECORD : int16_t { RECORD = 0, PARENT = 1, CHILD = 2, PREVIOUS = 3, NEXT = 4 };

  explicit OIDBOOK(VISTADB* db);
  ~OIDBOOK();
  OIDBOOK(const OIDBOOK&) = delete;
  OIDBOOK& operator=(const OIDBOOK&) = delete;

  // The walk over a path of names and numbers; oidOut receives the dotted OID of the last record
  // resolved, namesOut (three-argument form) the names of the records resolved.
  int TRANSLATE(char* path, char* oidOut);
  int TRANSLATE(char* path, char* oidOut, char* namesOut);
  int FIND(char* oidText);
  int SET(DWORD dba, WHICHRECORD which);
  DWORD GET();
  int GETNAME(char* out);
  int GETOID(char* out);
  int GETTYPE(MIB_DATA_TYPES& type);
  int GETFLAGS(MIB_INT_FLAGS& flags);
  unsigned GETDESCRIPTIONLENGTH();
  int GETDESCRIPTION(char* buffer, unsigned size);

  // Fields, in the order of the original class.
  VISTADB* m_db;
  LONG m_current;   // database address of the current record, 0 for none
  BYTE* m_record;   // MIB_RECORD_SIZE bytes: the current record

 private:
  int walk(const char* path, char* oidOut, char* namesOut);
  bool read_current();
};
