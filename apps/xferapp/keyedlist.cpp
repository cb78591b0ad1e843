// The keyed list the upload/download program keeps its device list in: a header block and one element
// block that grows by a fixed step, elements chained by 16-bit offsets inside it.
#include "keyedlist.h"

#include <cstring>
#include <vector>

#include "netbytes.h"

namespace xferapp {

namespace {

using netbytes::le16;
using netbytes::le32;
using netbytes::put_le16;
using netbytes::put_le32;

// Two words stand before each key, so an element with a 6-byte key takes 10 bytes and its key
// starts 4 bytes in.
constexpr size_t ELEMENT_HEAD = 4;  // word, offset of the next element
constexpr DWORD BLOCK_LIMIT = 0xFFFF;  // offsets are 16 bits and KL_NONE marks the end

// A callback does not fit the header's four bytes: the header keeps its token in this table.
std::vector<KeyCompare>& callbacks() {
  // All lists share this table. Entries are added but never removed, so a token stored in a header
  // keeps naming the same callback.
  static std::vector<KeyCompare> table;
  return table;
}
DWORD token_of(KeyCompare compare) {
  if (!compare) return 0;
  auto& t = callbacks();
  // A callback already in the table gets its old token again. Tokens start at 1 because 0 stands
  // for no callback.
  for (size_t i = 0; i < t.size(); ++i)
    if (t[i] == compare) return static_cast<DWORD>(i + 1);
  t.push_back(compare);
  return static_cast<DWORD>(t.size());
}
KeyCompare callback_of(DWORD token) {
  auto& t = callbacks();
  return token && token <= t.size() ? t[token - 1] : nullptr;
}

// A locked global block, unlocked when it goes.
class Locked {
 public:
  explicit Locked(HGLOBAL h) : m_h(h), m_p(h ? static_cast<BYTE*>(GlobalLock(h)) : nullptr) {}
  ~Locked() {
    if (m_p) GlobalUnlock(m_h);
  }
  // A copy would unlock the same block a second time when it went.
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  BYTE* get() const { return m_p; }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  HGLOBAL m_h;
  BYTE* m_p;
};

// The check goes by size alone, and GlobalSize may report more than was asked for, hence "at
// least" and not "equal".
bool is_list(HGLOBAL list) { return list && GlobalSize(list) >= KEYED_LIST_HEADER_SIZE; }

// The cast loses nothing for a list from keyed_list_create, which refuses a first block over 65535
// bytes.
WORD element_size(const BYTE* head) { return static_cast<WORD>(le16(head + KL_OFF_KEY) + ELEMENT_HEAD); }

// Copies the element at `at` out and makes it the cursor.
void take(BYTE* head, const BYTE* elements, WORD at, void* key, void* data, WORD* word) {
  const WORD w = le16(elements + at);
  if (key) std::memcpy(key, elements + at + ELEMENT_HEAD, le16(head + KL_OFF_KEY));
  if (word) *word = w;
  const WORD data_size = le16(head + KL_OFF_DATA);
  // The word is a handle only in a list with data blocks. With a data size of 0 it is the caller's
  // own value and must not be locked.
  if (data && data_size && w) {
    Locked block(static_cast<HGLOBAL>(w));
    if (block) std::memcpy(data, block.get(), data_size);
  }
  put_le16(head + KL_OFF_CURSOR, at);
}

// Makes room for one more element: the block grows by the step when no slot is free.
int16_t room(BYTE* head) {
  if (le16(head + KL_OFF_FREE) > 0) return KL_OK;
  const WORD growths = le16(head + KL_OFF_GROWTHS);
  if (growths >= KL_MAX_GROWTHS) return KL_ERR_FULL;
  const DWORD step_bytes = static_cast<DWORD>(element_size(head)) * head[KL_OFF_STEP];
  // The 2 counts the step made at creation and the one being added. With a 6-byte key and a step
  // of 8 the block goes from 80 bytes to 160, then 240.
  const DWORD size = step_bytes * (growths + 2u);
  // Within this limit an element's offset stays below KL_NONE and the used count still fits its
  // word.
  if (size > BLOCK_LIMIT) return KL_ERR_FULL;
  // The block may move, so a pointer into it must be taken after this call. On failure the header
  // is untouched and the old block stays in use.
  const HGLOBAL grown = GlobalReAlloc(static_cast<HGLOBAL>(le16(head + KL_OFF_BLOCK)), size, GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (!grown) return KL_ERR_MEMORY;
  put_le16(head + KL_OFF_BLOCK, grown);
  // Free was 0 to get here, so the new slots are the whole count. The used count stays, and the
  // next element follows the old ones.
  put_le16(head + KL_OFF_FREE, head[KL_OFF_STEP]);
  put_le16(head + KL_OFF_GROWTHS, static_cast<WORD>(growths + 1));
  return KL_OK;
}

// Walks from the first (or the cursor's next) element to the first one `pick` takes.
template <typename Pick>
int16_t walk(HGLOBAL list, bool from_cursor, Pick pick, void* key, void* data, WORD* word) {
  if (!is_list(list)) return KL_ERR_LIST;
  Locked head(list);
  if (!head) return KL_ERR_MEMORY;
  BYTE* h = head.get();
  WORD at = le16(h + KL_OFF_FIRST);
  Locked elements(static_cast<HGLOBAL>(le16(h + KL_OFF_BLOCK)));
  if (!elements) return KL_ERR_MEMORY;
  const BYTE* e = elements.get();
  if (from_cursor) {
    const WORD cursor = le16(h + KL_OFF_CURSOR);
    if (cursor == KL_NONE) return KL_ERR_END;
    // At the last element this is KL_NONE: the walk ends, the cursor stays, and an element added
    // later is found by the next call.
    at = le16(e + cursor + 2);
  }
  for (; at != KL_NONE; at = le16(e + at + 2))
    if (pick(le16(e + at), e + at + ELEMENT_HEAD)) {
      take(h, e, at, key, data, word);
      return KL_OK;
    }
  return KL_ERR_END;
}

}  // namespace

HGLOBAL keyed_list_create(WORD data_size, WORD key_size, KeyCompare compare, BYTE step) {
  if (step == 0 || key_size == 0) return 0;
  const DWORD block_size = static_cast<DWORD>(key_size + ELEMENT_HEAD) * step;
  // A first block too large for 16-bit offsets is refused with 0 as well, before anything is
  // allocated.
  if (block_size > BLOCK_LIMIT) return 0;
  const HGLOBAL list = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, KEYED_LIST_HEADER_SIZE);
  if (!list) return 0;
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, block_size);
  Locked head(list);
  if (!block || !head) {
    if (block) GlobalFree(block);
    GlobalFree(list);
    return 0;
  }
  BYTE* h = head.get();
  put_le16(h + KL_OFF_BLOCK, block);
  put_le16(h + KL_OFF_FIRST, KL_NONE);
  put_le16(h + KL_OFF_LAST, KL_NONE);
  put_le16(h + KL_OFF_CURSOR, KL_NONE);
  // The used and growth counts need no line here, as the zero-filled header already holds their
  // starting value.
  put_le16(h + KL_OFF_FREE, step);
  put_le16(h + KL_OFF_DATA, data_size);
  put_le16(h + KL_OFF_KEY, key_size);
  h[KL_OFF_STEP] = step;
  put_le32(h + KL_OFF_COMPARE, token_of(compare));
  return list;
}

int16_t keyed_list_add(HGLOBAL list, WORD word, const void FAR* key, const void FAR* data) {
  if (!is_list(list)) return KL_ERR_LIST;
  Locked head(list);
  if (!head) return KL_ERR_MEMORY;
  BYTE* h = head.get();
  // Runs before the data block is allocated, so a full list leaves nothing to free, and before the
  // element block is locked, as it may move.
  if (const int16_t code = room(h)) return code;
  const WORD data_size = le16(h + KL_OFF_DATA);
  if (data_size) {
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, data_size);
    if (!block) return KL_ERR_MEMORY;
    {
      Locked copy(block);
      if (!copy) {
        GlobalFree(block);
        return KL_ERR_MEMORY;
      }
      // Without data the new block stays zero-filled, and the element still gets a handle.
      if (data) std::memcpy(copy.get(), data, data_size);
    }
    word = block;
  }
  Locked elements(static_cast<HGLOBAL>(le16(h + KL_OFF_BLOCK)));
  if (!elements) return KL_ERR_MEMORY;
  BYTE* e = elements.get();
  // Elements are packed without gaps, so the bytes in use are also the offset of the new element.
  const WORD at = le16(h + KL_OFF_USED);
  put_le16(e + at, word);
  put_le16(e + at + 2, KL_NONE);
  std::memcpy(e + at + ELEMENT_HEAD, key, le16(h + KL_OFF_KEY));
  const WORD last = le16(h + KL_OFF_LAST);
  if (last == KL_NONE)
    put_le16(h + KL_OFF_FIRST, at);
  else
    put_le16(e + last + 2, at);
  put_le16(h + KL_OFF_LAST, at);
  put_le16(h + KL_OFF_USED, static_cast<WORD>(at + element_size(h)));
  put_le16(h + KL_OFF_FREE, static_cast<WORD>(le16(h + KL_OFF_FREE) - 1));
  return KL_OK;
}

int16_t keyed_list_first(HGLOBAL list, void FAR* key, void FAR* data, WORD FAR* word) {
  // A list with data blocks stores a handle in each word, so a zero word comes from a list that
  // stores the caller's words.
  return walk(list, false, [](WORD w, const BYTE*) { return w != 0; }, key, data, word);
}

int16_t keyed_list_next(HGLOBAL list, void FAR* key, void FAR* data, WORD FAR* word) {
  // Unlike the first call, this one also stops at elements whose word is 0.
  return walk(list, true, [](WORD, const BYTE*) { return true; }, key, data, word);
}

int16_t keyed_list_search(HGLOBAL list, const void FAR* key, KeyCompare compare, int mode, void FAR* key_out,
                          void FAR* data_out, WORD FAR* word) {
  if (!is_list(list)) return KL_ERR_LIST;
  if (mode == KL_SEARCH_EMPTY)
    return walk(list, false, [](WORD w, const BYTE*) { return w == 0; }, key_out, data_out, word);
  if (!compare) {
    Locked head(list);
    if (!head) return KL_ERR_MEMORY;
    compare = callback_of(le32(head.get() + KL_OFF_COMPARE));
    // With no callback from the caller or the list nothing can match, so the answer is the same as
    // for a search without a hit.
    if (!compare) return KL_ERR_END;
  }
  const BYTE* wanted = static_cast<const BYTE*>(key);
  return walk(list, false, [&](WORD w, const BYTE* k) { return w != 0 && compare(k, wanted) != 0; }, key_out,
              data_out, word);
}

int16_t keyed_list_backup(HGLOBAL list, BYTE FAR* saved) {
  if (!is_list(list)) return KL_ERR_LIST;
  Locked head(list);
  if (!head) return KL_ERR_MEMORY;
  std::memcpy(saved, head.get(), KEYED_LIST_HEADER_SIZE);
  return KL_OK;
}

int16_t keyed_list_restore(HGLOBAL list, const BYTE FAR* saved) {
  if (!is_list(list)) return KL_ERR_LIST;
  Locked head(list);
  if (!head) return KL_ERR_MEMORY;
  // Only the cursor goes back. The other saved fields may be out of date once elements were added,
  // for instance the block handle after a growth.
  std::memcpy(head.get() + KL_OFF_CURSOR, saved + KL_OFF_CURSOR, 2);
  return KL_OK;
}

int16_t keyed_list_destroy(HGLOBAL list) {
  if (!is_list(list)) return KL_ERR_LIST;
  {
    Locked head(list);
    if (!head) return KL_ERR_MEMORY;
    const BYTE* h = head.get();
    const HGLOBAL block = static_cast<HGLOBAL>(le16(h + KL_OFF_BLOCK));
    // With a data size of 0 the words are the caller's values and must not be freed as handles.
    if (le16(h + KL_OFF_DATA)) {
      Locked elements(block);
      if (elements)
        for (WORD at = le16(h + KL_OFF_FIRST); at != KL_NONE; at = le16(elements.get() + at + 2))
          if (const WORD w = le16(elements.get() + at)) GlobalFree(static_cast<HGLOBAL>(w));
    }
    GlobalFree(block);
  }
  // The inner scope has ended by now, so the header is unlocked before it is freed.
  GlobalFree(list);
  return KL_OK;
}

WORD keyed_list_count(HGLOBAL list) {
  if (!is_list(list)) return 0;
  Locked head(list);
  if (!head) return 0;
  const BYTE* h = head.get();
  // Elements are not removed one by one, so the bytes in use divide evenly: 30 bytes of 10-byte
  // elements make 3.
  return static_cast<WORD>(le16(h + KL_OFF_USED) / element_size(h));
}

}  // namespace xferapp
