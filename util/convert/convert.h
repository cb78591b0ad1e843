// CONVERT: one value with its kind, converted between text and the binary forms of addresses, OIDs
// and numbers on request. Used by the MIB database records and the discover-database interface.
#pragma once

#include <windows.h>

class WIN_EXPORT STRCONVERT {
 public:
  enum THINGS : int16_t {
    NOTHING = 0,
    TEXT = 1,
    IPADDRESS = 2,
    STATIONADDRESS = 3,
    RAWBUFFER = 4,
    OID = 5,
    MIBTYPE = 6,
    ULONGVALUE = 7,
  };

  static constexpr int BUFFER_SIZE = 255;
  static constexpr int MAX_TEXT = 254;     // characters of text held
  static constexpr int MAX_OID_IDS = 47;   // sub-identifiers of an OID held
  static constexpr int OID_BYTES = 192;    // count and 47 sub-identifiers

  STRCONVERT();
  // Copies the value by kind; 1, or 0 for an unknown kind (nothing changes) or a text cut to 254.
  int PUT(void* value, THINGS kind);
  // Writes the value held, converted to the asked kind, to out (text needs 255 bytes); 1 or 0.
  int GET(void* out, THINGS kind);

 private:
  BYTE m_buffer[BUFFER_SIZE];
  int16_t m_kind;
};
