// COREKIT: small shared classes: an intrusive doubly linked list, the application base class with
// its message loop, an accessor of one private INI file, a string splitter and a string duplicate.
#pragma once

#include <windows.h>

// The link a record carries to sit in a GLIST. An unlinked node points to itself both ways.
class WIN_EXPORT GNODE {
 public:
  GNODE() : m_next(this), m_prev(this) {}
  // Unlinks this node from wherever it is and inserts it right after `after`.
  GNODE* ADD(GNODE* after);
  // Joins this node's neighbours, leaves it pointing to itself and returns it.
  GNODE* REM();

  GNODE* next() const { return m_next; }
  GNODE* prev() const { return m_prev; }

 private:
  friend class GLIST;
  GNODE* m_next;
  GNODE* m_prev;
};

// The list head: a leading and a trailing sentinel. The first node's previous is the leading one,
// the last node's next the trailing one, whose next is null, so a walk from the first node ends at
// the node whose next is null. Appending is node->ADD(list.LAST()); LAST() of an empty list is the
// leading sentinel itself.
class WIN_EXPORT GLIST {
 public:
  GLIST() {
    m_head.m_next = &m_tail;
    m_head.m_prev = nullptr;
    m_tail.m_next = nullptr;
    m_tail.m_prev = &m_head;
  }
  ~GLIST();
  GLIST(const GLIST&) = delete;
  GLIST& operator=(const GLIST&) = delete;

  GNODE* GET_HEAD();
  int GET_NODE_COUNT();
  GNODE* GET_NODE(int n);  // counting from 1
  GNODE* LAST() { return m_tail.m_prev; }

 private:
  GNODE m_head;
  GNODE m_tail;
};

// The application base class: a derived class does its background work in IDLE.
class WIN_EXPORT MAINPGM {
 public:
  MAINPGM();
  virtual ~MAINPGM();
  virtual void IDLE();
  // Runs the task's messages until WM_QUIT and returns its wParam; 0 when no queue could be had.
  int MESSAGELOOP();

 private:
  WORD m_words[3];
};

// One private INI file, read and written by section and key.
class WIN_EXPORT PROFILE {
 public:
  static constexpr int TEXT = 128;

  explicit PROFILE(char* ini_file);
  char* GETSTRING(char* section, char* key);
  char* GETNEXTSTRING(char* section, char* prefix, int first);
  void RESET();
  int GETINT(char* section, char* key, int default_value);
  int SETSTRING(char* section, char* key, char* value);

 private:
  int16_t m_counter;
  char m_file[TEXT];
  char m_last_key[TEXT];
  char m_value[TEXT];
};

// A text split at any of a set of separator characters into at most 32 tokens.
class WIN_EXPORT STRARGS {
 public:
  static constexpr int MAX_ARGS = 32;

  STRARGS(char* text, const char* separators);
  ~STRARGS();
  STRARGS(const STRARGS&) = delete;
  STRARGS& operator=(const STRARGS&) = delete;

  char* GETFIRSTARG();
  char* GETNEXTARG();  // wraps to the first after the last

 private:
  char* m_text;
  int16_t m_index;
  char* m_args[MAX_ARGS];
  int16_t m_count;
};

// A copy of the string from the C allocator (the caller frees it with free); null when out of memory.
extern "C" WIN_EXPORT char* ZKSTRDUP(const char* text);
