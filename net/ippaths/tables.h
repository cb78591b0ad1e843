// Inside IPPATHS: the table blocks, and the check of an editor text into tables of its own that Save
// puts in place of the live ones (the route table editor's side of the tables).
#pragma once

#include <string>
#include <vector>

#include <windows.h>

namespace ippaths {

// One table in a moveable, shareable global block.
struct Table {
  HGLOBAL block = 0;
  WORD count = 0;  // entries in use
  WORD slots = 0;  // entries the block holds
  bool exists() const { return block != 0; }
};

// What became of a record: stored, dropped without a word (a duplicate, no room), or refused with a box.
enum class Stored { Yes, Dropped, Refused };

// The tables and subnet mask of a checked text; they belong to it until installed or discarded.
struct CheckedText {
  Table routes, bootp, rarp;
  DWORD mask = 0;
};

enum class CheckResult { Ok, Invalid, Refused, NoMemory };
// Checks the lines by the route.tbl rules of the editor: a line whose first character is not a blank
// must be a record, a first "#" mask, "RARP", or a ";" comment. On Invalid and Refused *bad_line is
// the faulty line (Refused: the tables' own box was shown).
CheckResult check_text(const std::vector<std::string>& lines, CheckedText* out, int* bad_line);
// The checked tables and mask replace the live ones (the routing table rebuilt from route.tbl when the
// text gave none); the text's tables are then empty.
void install(CheckedText& text);
void discard(CheckedText& text);

HINSTANCE library_instance();
// Destroys the editor windows left open (the library is going).
void close_editors();

}  // namespace ippaths
