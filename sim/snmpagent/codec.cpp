// The simulated agent's own BER codec for SNMP version 1 messages: definite lengths only, every length
// checked against what encloses it, so a malformed datagram is refused rather than read past.
#include <algorithm>

#include "netbytes.h"
#include "sim/snmpagent.h"

namespace sim::snmp_codec {

namespace {

constexpr uint8_t TAG_SEQUENCE = 0x30;

struct Element {
  uint8_t tag = 0;
  std::span<const uint8_t> content;
};

// Reads one element off the front of `in`.
std::optional<Element> read_element(std::span<const uint8_t>& in) {
  netbytes::Reader r(in);
  Element e;
  e.tag = r.u8();
  const uint8_t first = r.u8();
  size_t length = first;
  if (first & 0x80) {
    const int n = first & 0x7F;
    if (n == 0 || n > 4) return std::nullopt;  // indefinite or absurd
    length = 0;
    for (int i = 0; i < n; ++i) length = length << 8 | r.u8();
  }
  if (r.failed() || (e.tag & 0x1F) == 0x1F) return std::nullopt;
  e.content = r.take(length);
  if (r.failed()) return std::nullopt;
  in = in.subspan(r.position());
  return e;
}

std::optional<int64_t> read_integer(std::span<const uint8_t> c) {
  if (c.empty() || c.size() > 5) return std::nullopt;
  if (c.size() == 5 && c[0] != 0) return std::nullopt;
  int64_t v = (c[0] & 0x80) ? -1 : 0;
  for (uint8_t b : c) v = v << 8 | b;
  return v;
}

std::optional<Oid> read_oid(std::span<const uint8_t> c) {
  Oid oid;
  uint64_t sub = 0;
  bool first = true;
  for (size_t i = 0; i < c.size(); ++i) {
    sub = sub << 7 | (c[i] & 0x7F);
    if (sub > 0xFFFFFFFFull) return std::nullopt;
    if (c[i] & 0x80) continue;
    if (first) {
      const uint32_t head = sub < 80 ? static_cast<uint32_t>(sub / 40) : 2;
      oid.push_back(head);
      oid.push_back(static_cast<uint32_t>(sub - 40 * head));
      first = false;
    } else {
      oid.push_back(static_cast<uint32_t>(sub));
    }
    sub = 0;
  }
  if (!c.empty() && (c.back() & 0x80)) return std::nullopt;
  return oid;
}

std::optional<SnmpValue> read_value(const Element& e) {
  SnmpValue v;
  v.type = static_cast<SnmpType>(e.tag);
  switch (v.type) {
    case SnmpType::Integer:
    case SnmpType::Counter:
    case SnmpType::Gauge:
    case SnmpType::TimeTicks: {
      auto n = read_integer(e.content);
      if (!n) return std::nullopt;
      v.number = v.type == SnmpType::Integer ? *n : (*n & 0xFFFFFFFF);
      return v;
    }
    case SnmpType::OctetString:
    case SnmpType::IpAddress:
    case SnmpType::Opaque:
      v.bytes.assign(e.content.begin(), e.content.end());
      return v;
    case SnmpType::Null:
      return v;
    case SnmpType::ObjectId: {
      auto oid = read_oid(e.content);
      if (!oid) return std::nullopt;
      v.oid = std::move(*oid);
      return v;
    }
  }
  return std::nullopt;
}

void put_length(std::vector<uint8_t>& out, size_t n) {
  if (n < 0x80) {
    out.push_back(static_cast<uint8_t>(n));
    return;
  }
  uint8_t bytes[4];
  int count = 0;
  for (size_t v = n; v; v >>= 8) bytes[count++] = static_cast<uint8_t>(v);
  out.push_back(static_cast<uint8_t>(0x80 | count));
  while (count) out.push_back(bytes[--count]);
}

std::vector<uint8_t> tlv(uint8_t tag, std::span<const uint8_t> content) {
  std::vector<uint8_t> out{tag};
  put_length(out, content.size());
  out.insert(out.end(), content.begin(), content.end());
  return out;
}

std::vector<uint8_t> integer(uint8_t tag, int64_t v) {
  std::vector<uint8_t> c;
  // Two's complement, fewest bytes: drop leading bytes that only repeat the sign.
  for (int shift = 32; shift >= 0; shift -= 8) c.push_back(static_cast<uint8_t>(v >> shift));
  size_t skip = 0;
  while (skip + 1 < c.size() && ((c[skip] == 0 && !(c[skip + 1] & 0x80)) || (c[skip] == 0xFF && (c[skip + 1] & 0x80))))
    ++skip;
  return tlv(tag, std::span(c).subspan(skip));
}

std::vector<uint8_t> oid_bytes(const Oid& oid) {
  std::vector<uint8_t> c;
  auto put_sub = [&](uint64_t sub) {
    uint8_t tmp[10];
    int n = 0;
    do {
      tmp[n++] = static_cast<uint8_t>(sub & 0x7F);
      sub >>= 7;
    } while (sub);
    while (n > 0) {
      --n;
      c.push_back(static_cast<uint8_t>(tmp[n] | (n > 0 ? 0x80 : 0)));
    }
  };
  if (oid.size() >= 2) {
    put_sub(uint64_t(oid[0]) * 40 + oid[1]);
    for (size_t i = 2; i < oid.size(); ++i) put_sub(oid[i]);
  } else if (oid.size() == 1) {
    put_sub(uint64_t(oid[0]) * 40);
  }
  return tlv(static_cast<uint8_t>(SnmpType::ObjectId), c);
}

std::vector<uint8_t> value_bytes(const SnmpValue& v) {
  const auto tag = static_cast<uint8_t>(v.type);
  switch (v.type) {
    case SnmpType::Integer:
    case SnmpType::Counter:
    case SnmpType::Gauge:
    case SnmpType::TimeTicks:
      return integer(tag, v.number);
    case SnmpType::OctetString:
    case SnmpType::IpAddress:
    case SnmpType::Opaque:
      return tlv(tag, v.bytes);
    case SnmpType::ObjectId:
      return oid_bytes(v.oid);
    case SnmpType::Null:
      break;
  }
  return {0x05, 0x00};
}

void append(std::vector<uint8_t>& out, const std::vector<uint8_t>& more) { out.insert(out.end(), more.begin(), more.end()); }

std::vector<uint8_t> varbind_list(const std::vector<SnmpVarBind>& varbinds) {
  std::vector<uint8_t> list;
  for (const auto& vb : varbinds) {
    std::vector<uint8_t> pair = oid_bytes(vb.name);
    append(pair, value_bytes(vb.value));
    append(list, tlv(TAG_SEQUENCE, pair));
  }
  return tlv(TAG_SEQUENCE, list);
}

std::vector<uint8_t> wrap(int64_t version, const std::string& community, const std::vector<uint8_t>& pdu) {
  std::vector<uint8_t> body = integer(0x02, version);
  append(body, tlv(0x04, std::span(reinterpret_cast<const uint8_t*>(community.data()), community.size())));
  append(body, pdu);
  return tlv(TAG_SEQUENCE, body);
}

}  // namespace

std::optional<Message> decode(std::span<const uint8_t> bytes) {
  auto outer = read_element(bytes);
  if (!outer || outer->tag != TAG_SEQUENCE) return std::nullopt;
  std::span<const uint8_t> in = outer->content;
  auto version = read_element(in);
  auto community = read_element(in);
  auto pdu = read_element(in);
  if (!version || version->tag != 0x02 || !community || community->tag != 0x04 || !pdu) return std::nullopt;
  Message m;
  auto v = read_integer(version->content);
  if (!v) return std::nullopt;
  m.version = *v;
  m.community.assign(community->content.begin(), community->content.end());
  m.pdu = pdu->tag;
  if (m.pdu < 0xA0 || m.pdu > 0xA3) return std::nullopt;  // traps are sent, never read
  std::span<const uint8_t> p = pdu->content;
  int32_t* fields[] = {&m.request_id, &m.error_status, &m.error_index};
  for (int32_t* f : fields) {
    auto e = read_element(p);
    if (!e || e->tag != 0x02) return std::nullopt;
    auto n = read_integer(e->content);
    if (!n) return std::nullopt;
    *f = static_cast<int32_t>(*n);
  }
  auto list = read_element(p);
  if (!list || list->tag != TAG_SEQUENCE) return std::nullopt;
  std::span<const uint8_t> l = list->content;
  while (!l.empty()) {
    auto pair = read_element(l);
    if (!pair || pair->tag != TAG_SEQUENCE) return std::nullopt;
    std::span<const uint8_t> pc = pair->content;
    auto name = read_element(pc);
    auto value = read_element(pc);
    if (!name || name->tag != 0x06 || !value || !pc.empty()) return std::nullopt;
    auto oid = read_oid(name->content);
    auto val = read_value(*value);
    if (!oid || !val) return std::nullopt;
    m.varbinds.push_back({std::move(*oid), std::move(*val)});
  }
  return m;
}

std::vector<uint8_t> encode(const Message& m) {
  std::vector<uint8_t> pdu = integer(0x02, m.request_id);
  append(pdu, integer(0x02, m.error_status));
  append(pdu, integer(0x02, m.error_index));
  append(pdu, varbind_list(m.varbinds));
  return wrap(m.version, m.community, tlv(m.pdu, pdu));
}

std::vector<uint8_t> encode_trap(const SnmpTrap& trap, const wire::Ipv4& agent) {
  std::vector<uint8_t> pdu = oid_bytes(trap.enterprise);
  append(pdu, tlv(static_cast<uint8_t>(SnmpType::IpAddress), agent));
  append(pdu, integer(0x02, trap.generic));
  append(pdu, integer(0x02, trap.specific));
  append(pdu, integer(static_cast<uint8_t>(SnmpType::TimeTicks), trap.time_stamp));
  append(pdu, varbind_list(trap.varbinds));
  return wrap(0, trap.community, tlv(0xA4, pdu));
}

}  // namespace sim::snmp_codec
