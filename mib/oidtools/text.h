// Helpers shared by the library's files: OID parsing without the exported bound, dotted text, and
// the longest prefix of an OID the MIB database knows.
#pragma once

#include <string>

#include "oidtools.h"

namespace oidtools {

inline constexpr int OID_TEXT = 530;     // room of a dotted OID of 48 sub-identifiers, with the zero
inline constexpr int VALUE_TEXT = 2003;  // room of the longest value text (250 octets as bits)

// Every run of decimal digits of text, at most `room`; -1 past the room or for a number over 32 bits.
int parse_subids(const char* text, DWORD* out, int room);
// Sub-identifiers read one by one, so they may sit unaligned (in packed records or message data).
std::string dotted(const void* oid, int n);
DWORD subid_at(const void* oid, int i);
// Copies at most room - 1 characters and a zero; the length copied.
int copy_bounded(char* out, int room, const std::string& text);
// The longest prefix of oid (n sub-identifiers) the MIB database has a record of: its length, and the
// record filled; 0 when none is known.
int known_prefix(const DWORD* oid, int n, MIB_OBJECT_RECORD* record);

// The library's own state, forgotten when it starts (a session may load it again while the
// object stays mapped): the clipboard format id and the drag table.
void clip_reset();
void drag_reset();

}  // namespace oidtools
