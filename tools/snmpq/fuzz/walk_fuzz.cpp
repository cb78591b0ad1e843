// Fuzz target of SNMPQ's walk of several cursors: an agent whose every answer the input decides
// (names after, at or before the OID asked, longer than a record holds, outside the root; end of
// MIB, failures, silence) drives a walk to its end. The listing must stay in OID order and under the
// root, and the walk must end once the input does (the agent then has nothing more).
//
// Input: per request of a round one byte for its outcome, then per OID asked one byte for the shape
// of its answer and one for the sub-identifier it adds or changes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "format.h"
#include "walk.h"

namespace {

using Oid = std::vector<DWORD>;

struct Input {
  const uint8_t* p;
  size_t left;
  bool next(uint8_t* b) {
    if (!left) return false;
    *b = *p++;
    --left;
    return true;
  }
};

VARBIND_RECORD record(Oid name, uint8_t shape) {
  VARBIND_RECORD r{};
  const bool longer = name.size() > SNMP_MAX_SUBIDS;
  if (longer) name.resize(SNMP_MAX_SUBIDS);
  r.oid_length = longer ? 0 : static_cast<WORD>(name.size());
  std::memcpy(reinterpret_cast<BYTE*>(&r) + offsetof(VARBIND_RECORD, oid), name.data(), name.size() * sizeof(DWORD));
  r.type = shape & 1 ? SNMPIF_TYPE_OCTETSTRING : SNMPIF_TYPE_INTEGER;
  r.value_length = shape & 1 ? shape : 4;
  return r;
}

// The answer to get-next of `at` that the input's two bytes shape.
Oid answer(const Oid& at, uint8_t shape, uint8_t sub) {
  Oid n = at;
  switch (shape % 6) {
    case 0: n.push_back(sub); break;                                        // below it
    case 1: if (!n.empty()) n.back() += sub % 4; break;                     // at it or after it
    case 2: if (n.size() > 1) { n.resize(n.size() - 1 - sub % n.size()); if (!n.empty()) ++n.back(); } break;
    case 3: if (!n.empty()) n.back() = n.back() > sub ? n.back() - sub : 0; break;  // before it
    case 4: while (n.size() < SNMP_MAX_SUBIDS + 1 + sub % 8) n.push_back(sub); break;  // longer than kept
    default: n = {1, 3, 6, 1, sub}; break;                                  // anywhere
  }
  return n;
}

bool before(const Oid& a, const Oid& b) { return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end()); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in{data, size};
  const Oid root = {1, 3, 6, 1};
  snmpq::Walk walk(root);
  std::string lines;
  std::vector<VARBIND_RECORD> vbs;
  size_t rounds = 0;
  while (!walk.done()) {
    if (++rounds > 100000) std::abort();  // the walk does not end
    for (const auto& r : walk.round()) {
      if (r.oids.empty() || r.oids.size() > static_cast<size_t>(SNMP_MAX_VARBINDS)) std::abort();
      uint8_t outcome = 0;
      if (!in.next(&outcome) || outcome >= 240) {
        walk.end_of_mib(r);
        continue;
      }
      if (outcome >= 220) {
        walk.failed(r, outcome & 1 ? SNMPIF_MSG_NORESPONSE : SNMPIF_MSG_FAILURE, SNMP_GENERROR);
        continue;
      }
      vbs.clear();
      for (const Oid& at : r.oids) {
        uint8_t shape = 0, sub = 0;
        in.next(&shape);
        in.next(&sub);
        vbs.push_back(record(answer(at, shape, sub), shape));
      }
      walk.answered(r, vbs);
    }
    lines += walk.take_lines();
  }
  lines += walk.take_lines();
  // The listing: every name under the root, each after the one before.
  Oid last;
  bool last_longer = false;
  size_t at = 0;
  while (at < lines.size()) {
    const size_t end = lines.find('\n', at);
    if (end == std::string::npos) std::abort();
    const std::string line = lines.substr(at, end - at);
    at = end + 1;
    if (line.empty() || line[0] != '.') continue;  // a string's second line
    const bool longer = line.find(" (first 48 sub-identifiers") != std::string::npos;
    auto name = snmpq::parse_oid(line.substr(0, line.find(' ')));
    if (!name || name->size() < root.size() || !std::equal(root.begin(), root.end(), name->begin())) std::abort();
    // A longer name is after every name its kept part begins, and before what is after that part.
    const bool in_order = last_longer ? before(last, *name) : longer ? !before(*name, last) : before(last, *name);
    if (!last.empty() && !in_order) std::abort();
    last = *name;
    last_longer = longer;
  }
  return 0;
}
