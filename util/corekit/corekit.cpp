// COREKIT's classes: the list links, the main loop, the INI accessor, the splitter and ZKSTRDUP.
#include "corekit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../common/libstart.h"

// Gives programs a linked list, a message loop, numbered INI lookups and a text splitter. List
// nodes carry their own links, and a list is bounded by a head and a tail node of its own; a node
// taken out points to itself, so removing it again is harmless. The INI accessor and the splitter
// return pointers into storage they own, which last only as long as that storage is unchanged.
GNODE* GNODE::REM() {
  if (m_prev) m_prev->m_next = m_next;
  if (m_next) m_next->m_prev = m_prev;
  m_next = m_prev = this;
  return this;
}

GNODE* GNODE::ADD(GNODE* after) {
  if (!after || after == this) return this;
  // Must come before after->m_next is read: if this node already follows after, the old link would
  // make it its own successor.
  REM();
  m_next = after->m_next;
  m_prev = after;
  if (m_next) m_next->m_prev = this;
  after->m_next = this;
  return this;
}

// Only unlinks the nodes, without deleting them; each REM brings the next node to the head, which
// ends the loop.
GLIST::~GLIST() {
  while (GNODE* n = GET_HEAD()) n->REM();
}

GNODE* GLIST::GET_HEAD() { return m_head.m_next == &m_tail ? nullptr : m_head.m_next; }

int GLIST::GET_NODE_COUNT() {
  int n = 0;
  // A node whose next link is null ends the walk uncounted, which keeps the tail out of the
  // number.
  for (GNODE* p = GET_HEAD(); p && p->m_next; p = p->m_next) ++n;
  return n;
}

// Positions start at 1; zero, negative and too large ones give null.
GNODE* GLIST::GET_NODE(int n) {
  if (n <= 0) return nullptr;
  for (GNODE* p = GET_HEAD(); p && p->m_next; p = p->m_next)
    if (--n == 0) return p;
  return nullptr;
}

MAINPGM::MAINPGM() : m_words{0, 0, 0} {}
MAINPGM::~MAINPGM() = default;
void MAINPGM::IDLE() {}

// Asks for a queue of 64 messages and settles for the largest size granted, returning 0 if none
// is. IDLE runs on every pass, with or without messages, so a slow override delays the handling of
// input.
int MAINPGM::MESSAGELOOP() {
  int size = 64;
  while (size > 0 && !SetMessageQueue(size)) --size;
  if (size == 0) return 0;
  for (;;) {
    IDLE();
    MSG msg;
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return msg.wParam;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      IDLE();
    }
  }
}

namespace {

void copy_cut(char* dst, const char* src, size_t room) {
  const size_t n = src ? strnlen(src, room - 1) : 0;
  if (n) std::memcpy(dst, src, n);
  dst[n] = 0;
}

}  // namespace

PROFILE::PROFILE(char* ini_file) : m_counter(0) {
  copy_cut(m_file, ini_file, TEXT);
  m_last_key[0] = 0;
  m_value[0] = 0;
}

char* PROFILE::GETSTRING(char* section, char* key) {
  const int n = GetPrivateProfileString(section, key, "", m_value, TEXT, m_file);
  // A missing key and an empty value both come out as null; a returned pointer is overwritten by
  // the next lookup.
  if (n <= 0) {
    m_value[0] = 0;
    return nullptr;
  }
  return m_value;
}

// Prefix "Item" with first 1 asks for Item1, then Item2 on the next call. The counter moves on
// even when a key is missing; RESET makes the next call start from first again.
char* PROFILE::GETNEXTSTRING(char* section, char* prefix, int first) {
  if (!prefix) return nullptr;
  if (std::strncmp(m_last_key, prefix, std::strlen(prefix)) != 0 || !m_last_key[0]) {
    m_counter = static_cast<int16_t>(first);
  } else {
    ++m_counter;
  }
  std::snprintf(m_last_key, TEXT, "%s%d", prefix, m_counter);
  return GETSTRING(section, m_last_key);
}

void PROFILE::RESET() { m_last_key[0] = 0; }

int PROFILE::GETINT(char* section, char* key, int default_value) {
  // Narrowed to 16 signed bits, so 65535 in the file comes back as -1.
  return static_cast<int16_t>(GetPrivateProfileInt(section, key, default_value, m_file));
}

int PROFILE::SETSTRING(char* section, char* key, char* value) {
  return WritePrivateProfileString(section, key, value, m_file);
}

STRARGS::STRARGS(char* text, const char* separators) : m_text(nullptr), m_index(-1), m_args{}, m_count(0) {
  if (!text || !*text || !separators || !*separators) return;
  m_text = ZKSTRDUP(text);
  if (!m_text) return;
  char* p = m_text;
  // Runs of separators count as one: "a,,b" split at "," gives two arguments. The arguments point
  // into the private copy, where a NUL replaces the separator after each.
  while (*p && m_count < MAX_ARGS) {
    while (*p && std::strchr(separators, *p)) ++p;
    if (!*p) break;
    m_args[m_count++] = p;
    while (*p && !std::strchr(separators, *p)) ++p;
    if (*p) *p++ = 0;
  }
}

STRARGS::~STRARGS() {
  std::free(m_text);
  m_text = nullptr;
  m_count = 0;
  m_index = 0;
}

char* STRARGS::GETFIRSTARG() {
  m_index = 0;
  return m_count ? m_args[0] : nullptr;
}

char* STRARGS::GETNEXTARG() {
  if (!m_count) return nullptr;
  // Wraps to the first argument after the last and so never signals the end; from the initial
  // index of -1 the first call gives argument 0.
  m_index = static_cast<int16_t>((m_index + 1) % m_count);
  return m_args[m_index];
}

// The copy comes from malloc and belongs to the caller, who releases it with free as STRARGS does.
extern "C" char* ZKSTRDUP(const char* text) {
  if (!text) return nullptr;
  const size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(std::malloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}

int LibMain(HINSTANCE, WORD, WORD heap_size, LPSTR) { return util_common::library_may_start(heap_size, "COREKIT"); }
