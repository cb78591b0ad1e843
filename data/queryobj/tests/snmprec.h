// snmpsim's recording text from "OID|tag|value" lines added in any order: the lines come out in OID
// order, as snmpsim wants them.
#pragma once

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace peer_agent {

class Snmprec {
 public:
  // `rest` is "tag|value" (or "tag:variation|options").
  void add(const std::string& oid, const std::string& rest) {
    std::vector<unsigned> parts;
    std::stringstream in(oid);
    for (std::string part; std::getline(in, part, '.');) parts.push_back(static_cast<unsigned>(std::stoul(part)));
    m_lines.emplace_back(std::move(parts), rest);
  }
  std::string text() const {
    auto lines = m_lines;
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    for (const auto& [oid, rest] : lines) {
      std::string dotted;
      for (unsigned o : oid) dotted += (dotted.empty() ? "" : ".") + std::to_string(o);
      out += dotted + "|" + rest + "\n";
    }
    return out;
  }

 private:
  std::vector<std::pair<std::vector<unsigned>, std::string>> m_lines;
};

// Octets as the hexadecimal text of an "x" tag.
template <typename Octets>
std::string hex_octets(const Octets& octets) {
  std::string out;
  char b[4];
  for (unsigned o : octets) {
    std::snprintf(b, sizeof b, "%02x", o & 0xFF);
    out += b;
  }
  return out;
}

}  // namespace peer_agent
