// KEYED_LIST: a list of fixed-size keys, each with an optional data block, kept in one growing global
// block of elements and found through a compare callback. The header is one zero-filled global block
// of KEYED_LIST_HEADER_SIZE bytes (layout below); elements are (word, next offset, key bytes).
#pragma once

#include <windows.h>

#include <cstdint>

namespace xferapp {

// The callback: non-zero when the element's key matches the caller's.
using KeyCompare = int16_t (*)(const BYTE FAR* element_key, const BYTE FAR* caller_key);

// Header fields (16-bit little-endian words unless said).
inline constexpr size_t KEYED_LIST_HEADER_SIZE = 23;
inline constexpr size_t KL_OFF_BLOCK = 0;    // handle of the element block
inline constexpr size_t KL_OFF_FIRST = 2;    // offset of the first element, KL_NONE when empty
inline constexpr size_t KL_OFF_LAST = 4;     // offset of the last element
inline constexpr size_t KL_OFF_CURSOR = 6;   // offset of the cursor element, KL_NONE when none
inline constexpr size_t KL_OFF_USED = 8;     // bytes of the element block in use
inline constexpr size_t KL_OFF_FREE = 10;    // free element slots left
inline constexpr size_t KL_OFF_DATA = 12;    // size of each element's data block, 0: none
inline constexpr size_t KL_OFF_KEY = 14;     // key size
inline constexpr size_t KL_OFF_GROWTHS = 16; // times the element block has grown
inline constexpr size_t KL_OFF_STEP = 18;    // growth step in elements (one byte)
inline constexpr size_t KL_OFF_COMPARE = 19; // the compare callback (4 bytes: its token in this module)
inline constexpr WORD KL_NONE = 0xFFFF;
inline constexpr WORD KL_MAX_GROWTHS = 1000;

// Results of the operations.
enum : int16_t {
  KL_OK = 0,
  KL_ERR_MEMORY = 1,   // a block could not be allocated, grown or locked
  KL_ERR_END = 2,      // no (further) element, or nothing matched
  KL_ERR_LIST = 3,     // not a list
  KL_ERR_FULL = 4,     // the element block cannot grow any more
};

// Search modes.
inline constexpr int KL_SEARCH_MATCH = 0;  // the first element the callback matches
inline constexpr int KL_SEARCH_EMPTY = 2;  // the first element whose word is 0

// A new empty list; 0 when step is 0, the key size is 0 or memory is short.
HGLOBAL keyed_list_create(WORD data_size, WORD key_size, KeyCompare compare, BYTE step);
// Adds a copy of key at the end; a list with data blocks gets a new block holding a copy of data
// (word is then that block's handle), else word is stored as given.
int16_t keyed_list_add(HGLOBAL list, WORD word, const void FAR* key, const void FAR* data);
// The first (next) element: its key, data (when data is not NULL and the list has data blocks) and
// word copied out; the cursor moves to it. First passes over an element whose word is 0.
int16_t keyed_list_first(HGLOBAL list, void FAR* key, void FAR* data, WORD FAR* word);
int16_t keyed_list_next(HGLOBAL list, void FAR* key, void FAR* data, WORD FAR* word);
// Walks from the first element, skips those whose word is 0, and stops at the first the callback
// (the list's own when compare is NULL) matches with (element key, key); copies it out and sets the
// cursor. Mode KL_SEARCH_EMPTY finds the first element whose word is 0 instead.
int16_t keyed_list_search(HGLOBAL list, const void FAR* key, KeyCompare compare, int mode, void FAR* key_out,
                          void FAR* data_out, WORD FAR* word);
// Copies the header out (KEYED_LIST_HEADER_SIZE bytes) and puts a saved cursor back.
int16_t keyed_list_backup(HGLOBAL list, BYTE FAR* saved);
int16_t keyed_list_restore(HGLOBAL list, const BYTE FAR* saved);
// Frees every element's data block, the element block and the header.
int16_t keyed_list_destroy(HGLOBAL list);
// Number of elements.
WORD keyed_list_count(HGLOBAL list);

}  // namespace xferapp
