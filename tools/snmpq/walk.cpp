// SNMPQ's walk with several cursors: where the subtree is cut, how a round's requests are packed, and
// how each answer, end of MIB and failure moves the cursors so that the listing is the one-at-a-time
// walk's.
#include "walk.h"

#include <algorithm>
#include <iterator>

#include "format.h"

namespace snmpq {

namespace {

// What a cursor that has not answered yet may take in a reply: a name and a value of about a
// string's usual most. A name longer than a record holds is counted at this much too.
constexpr size_t FRESH_ESTIMATE = 250;
constexpr size_t LONG_NAME_SIZE = 250;
// A variable's sequence header and a value's tag and length, at most.
constexpr size_t VARIABLE_OVERHEAD = 8;

bool before(const std::vector<DWORD>& a, const std::vector<DWORD>& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

size_t subid_size(DWORD v) {
  size_t n = 1;
  while (v >>= 7) ++n;
  return n;
}

}  // namespace

size_t encoded_oid_size(const std::vector<DWORD>& oid) {
  size_t content = 0;
  for (size_t i = 0; i < oid.size(); ++i) {
    // The first two sub-identifiers share one (40 x + y).
    if (i == 1) continue;
    content += subid_size(i == 0 && oid.size() > 1 ? oid[0] * 40 + oid[1] : oid[i]);
  }
  return 2 + content + (content > 127 ? 1 : 0);
}

Walk::Walk(std::vector<DWORD> root, size_t max_cursors)
    : m_root(std::move(root)), m_max_cursors(std::max<size_t>(1, max_cursors)) {
  add_cursor(m_cursors.end(), m_root, std::nullopt);
}

Walk::Place Walk::add_cursor(Place before_this, std::vector<DWORD> pos, std::optional<std::vector<DWORD>> end) {
  Cursor c;
  c.id = m_next_id++;
  c.pos = std::move(pos);
  c.end = std::move(end);
  c.estimate = FRESH_ESTIMATE;
  const Place p = m_cursors.insert(before_this, std::move(c));
  m_by_id[p->id] = p;
  ++m_active;
  return p;
}

Walk::Place Walk::find(size_t id) {
  const auto it = m_by_id.find(id);
  return it == m_by_id.end() ? m_cursors.end() : it->second;
}

std::vector<Walk::Request> Walk::round() {
  std::vector<Request> out;
  Request r;
  size_t reply_bytes = 0, ask_bytes = 0;
  auto close = [&] {
    if (!r.cursors.empty()) out.push_back(std::move(r));
    r = Request{};
    reply_bytes = ask_bytes = 0;
  };
  for (const Cursor& c : m_cursors) {
    if (c.finished) continue;
    const size_t ask = encoded_oid_size(c.pos) + 2 + VARIABLE_OVERHEAD;  // the name and a NULL
    if (c.alone || reply_bytes + c.estimate > REPLY_BUDGET || ask_bytes + ask > REPLY_BUDGET ||
        r.cursors.size() == static_cast<size_t>(SNMP_MAX_VARBINDS))
      close();
    r.cursors.push_back(c.id);
    r.oids.push_back(c.pos);
    reply_bytes += c.estimate;
    ask_bytes += ask;
    if (c.alone) close();
  }
  close();
  return out;
}

void Walk::answered(const Request& r, const std::vector<VARBIND_RECORD>& vbs) {
  if (vbs.size() != r.cursors.size()) {
    failed(r, SNMPIF_MSG_FAILURE, PACKET_COUNT_BAD);
    return;
  }
  for (size_t i = 0; i < r.cursors.size(); ++i) {
    const Place c = find(r.cursors[i]);
    if (c == m_cursors.end() || c->finished) continue;  // ended by an earlier cursor's failure
    c->alone = false;
    advance(c, vbs[i]);
  }
}

void Walk::advance(Place c, const VARBIND_RECORD& vb) {
  const Name n = name_of(vb);
  if (!c->end) {
    if (!name_is_under(vb, m_root)) return finish(c);
  } else {
    // A longer name is after the end when its first 48 are not before it (the end is never longer).
    const bool after_end = n.longer ? !before(n.ids, *c->end) : before(*c->end, n.ids);
    if (after_end) return finish(c);  // the next range's first object: that cursor lists it
  }
  auto next = walk_successor(vb, c->pos);
  if (!next) {
    Stop s;
    s.kind = Stop::NOT_INCREASING;
    s.name = format_name(vb);
    return fail(c, std::move(s));
  }
  c->lines += format_varbind(vb);
  c->lines += '\n';
  ++m_printed;
  const bool at_end = c->end && !n.longer && n.ids == *c->end;
  c->pos = std::move(*next);
  const size_t value = std::min<size_t>(vb.value_length, SNMP_MAX_VALUE);
  c->estimate = (n.longer ? LONG_NAME_SIZE : encoded_oid_size(n.ids)) + value + VARIABLE_OVERHEAD;
  if (at_end) return finish(c);
  split(c, n.ids);
}

// New ranges after the answer, at the next sibling of each of its ancestors below the root, the
// shallowest first, while cursors are free.
void Walk::split(Place c, const std::vector<DWORD>& answer) {
  for (size_t d = m_root.size(); d + 2 <= answer.size() && m_active < m_max_cursors; ++d) {
    if (answer[d] == 0xFFFFFFFFu) continue;
    std::vector<DWORD> b(answer.begin(), answer.begin() + static_cast<std::ptrdiff_t>(d) + 1);
    ++b.back();
    if (!before(c->pos, b)) continue;
    if (c->end && !before(b, *c->end)) continue;
    if (m_nothing_after && !before(b, *m_nothing_after)) continue;
    add_cursor(std::next(c), b, c->end);
    c->end = std::move(b);
  }
}

void Walk::end_of_mib(const Request& r) {
  // The cursor furthest on has nothing after it; the others of the request are asked again.
  for (auto id = r.cursors.rbegin(); id != r.cursors.rend(); ++id) {
    const Place c = find(*id);
    if (c == m_cursors.end() || c->finished) continue;
    if (!m_nothing_after || before(c->pos, *m_nothing_after)) m_nothing_after = c->pos;
    if (!c->end) m_end_of_mib = true;
    finish(c);
    return;
  }
}

void Walk::failed(const Request& r, UINT message, LPARAM code) {
  std::vector<Place> live;
  for (size_t id : r.cursors) {
    const Place c = find(id);
    if (c != m_cursors.end() && !c->finished) live.push_back(c);
  }
  // A request of several is asked again one cursor a request: the failure is the first cursor's
  // whose own request fails (an answer too large for a datagram goes through alone).
  if (live.size() > 1) {
    for (Place c : live) c->alone = true;
    return;
  }
  if (live.empty()) return;
  Stop s;
  s.kind = Stop::REQUEST_FAILED;
  s.at = live.front()->pos;
  s.message = message;
  s.code = code;
  fail(live.front(), std::move(s));
}

void Walk::finish(Place c) {
  c->finished = true;
  --m_active;
}

// The walk stops after this cursor's lines: the ranges after it are never listed.
void Walk::fail(Place c, Stop stop) {
  for (auto later = std::next(c); later != m_cursors.end();) {
    if (!later->finished) --m_active;
    m_by_id.erase(later->id);
    later = m_cursors.erase(later);
  }
  m_end_of_mib = false;
  m_stop = std::move(stop);
  finish(c);
}

std::string Walk::take_lines() {
  std::string out;
  while (!m_cursors.empty()) {
    Cursor& first = m_cursors.front();
    out += first.lines;
    first.lines.clear();
    if (!first.finished) break;
    m_by_id.erase(first.id);
    m_cursors.pop_front();
  }
  return out;
}

}  // namespace snmpq
