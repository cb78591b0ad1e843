// SNMPQ's walk: get-next through a subtree with several places in it going at once. The subtree is
// cut into ranges at the boundaries the answers show (the next sibling of each of an answer's
// ancestors: the next column of a table, the next group), each range has its own cursor, and one
// round asks every cursor's next object in as few requests as fit a datagram each. The lines come
// out in the order, and with the end, of a walk that asks one object at a time.
#pragma once

#include <cstddef>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "snmpif/snmpif.h"

namespace snmpq {

class Walk {
 public:
  // One get-next request of a round: the cursors it advances and the OIDs it asks, in order.
  struct Request {
    std::vector<size_t> cursors;
    std::vector<std::vector<DWORD>> oids;
  };
  // Why the walk stopped before its end, after the lines before it.
  struct Stop {
    enum Kind { NONE, NOT_INCREASING, REQUEST_FAILED } kind = NONE;
    std::vector<DWORD> at;  // REQUEST_FAILED: what was asked
    std::string name;       // NOT_INCREASING: the name of the answer
    UINT message = 0;       // REQUEST_FAILED: SNMPIF's message and code
    LPARAM code = 0;
  };

  // Bytes of a reply's variables that one request may expect (of the about 1,400 a datagram of an
  // Ethernet frame leaves them); the rest is room for answers larger than their cursor's last.
  static constexpr size_t REPLY_BUDGET = 1000;
  static constexpr size_t MAX_CURSORS = SNMP_MAX_VARBINDS;

  explicit Walk(std::vector<DWORD> root, size_t max_cursors = MAX_CURSORS);

  // The next round's requests; empty once the walk is done.
  std::vector<Request> round();
  // The outcome of each request of the round, given in the order round() returned them.
  void answered(const Request& r, const std::vector<VARBIND_RECORD>& vbs);
  void end_of_mib(const Request& r);  // the agent's noSuchName: an OID asked has nothing after it
  void failed(const Request& r, UINT message, LPARAM code);

  // The lines (each ending in '\n') whose place in the listing is settled, taken once.
  std::string take_lines();
  bool done() const { return m_active == 0; }
  // Once done: whether the walk ran into the end of the agent's MIB, and why it stopped early.
  bool reached_end_of_mib() const { return m_end_of_mib; }
  const Stop& stop() const { return m_stop; }
  size_t printed() const { return m_printed; }

 private:
  struct Cursor {
    size_t id = 0;
    std::vector<DWORD> pos;                 // asked get-next of; every object up to it is listed
    std::optional<std::vector<DWORD>> end;  // the last OID of the range; none: the subtree's end
    std::string lines;
    size_t estimate = 0;  // bytes its next answer is expected to take in a reply
    bool alone = false;   // asked in a request of its own (a request of several failed)
    bool finished = false;
  };
  using Place = std::list<Cursor>::iterator;

  Place add_cursor(Place before, std::vector<DWORD> pos, std::optional<std::vector<DWORD>> end);
  void finish(Place c);
  void fail(Place c, Stop stop);
  void advance(Place c, const VARBIND_RECORD& vb);
  void split(Place c, const std::vector<DWORD>& answer);
  Place find(size_t id);

  std::vector<DWORD> m_root;
  size_t m_max_cursors;
  std::list<Cursor> m_cursors;  // in the order of their ranges
  std::unordered_map<size_t, Place> m_by_id;
  size_t m_next_id = 1;
  size_t m_active = 0;
  std::optional<std::vector<DWORD>> m_nothing_after;  // the least OID known to have no object after it
  bool m_end_of_mib = false;
  Stop m_stop;
  size_t m_printed = 0;
};

// The bytes an OID takes encoded (tag, length and content).
size_t encoded_oid_size(const std::vector<DWORD>& oid);

}  // namespace snmpq
