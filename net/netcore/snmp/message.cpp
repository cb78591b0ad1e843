// SNMP version 1 message, PDUs and varbinds: encoding each request into chained pieces and taking
// apart received responses and traps, with every length bounded by the datagram.
#include "message.h"

#include <cstring>

namespace netcore::snmp {

namespace {

// Joins several lambdas into one callable for std::visit. For an empty value both lambdas match
// equally well, and the non-generic one wins, so monostate never reaches the code that expects an
// element.
template <class... F>
struct Overload : F... {
  using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

// An empty value counts as 0 bytes, which leaves its varbind with a header and a name only.
// link_value must agree and append nothing for it, or the lengths in the headers would not fit the
// bytes sent.
WORD encode_value(VarBindValue& v) {
  return std::visit(Overload{[](std::monostate&) -> WORD { return 0; },
                             [](auto& e) -> WORD {
                               e.reset();
                               return e.encode();
                             }},
                    v);
}

void link_value(const VarBindValue& v, Chain& chain) {
  std::visit(Overload{[](const std::monostate&) {}, [&](const auto& e) { chain.append(e.written()); }}, v);
}

}  // namespace

// A kind outside the eight listed gives an empty value here, whereas VarBind::decode keeps such a
// value's bytes in an OctetString.
VarBindValue make_value(BYTE kind) {
  switch (kind) {
    case TAG_INTEGER:
    case TAG_COUNTER:
    case TAG_GAUGE:
    case TAG_TIMETICKS:
      return Integer(kind);
    case TAG_OCTET_STRING:
    case TAG_IPADDRESS:
      return OctetString(kind);
    case TAG_NULL:
      return Null();
    case TAG_OBJECT_ID:
      return ObjectId();
    default:
      return std::monostate{};
  }
}

int VarBind::set(VarBindEntry& entry) {
  WORD n = entry.name_count > MAX_SUBIDS ? 0 : entry.name_count;
  m_name.set({entry.name.data(), n});
  m_kind = entry.tag;
  m_value = std::move(entry.value);
  // A moved-from variant still holds its old alternative, so it is emptied explicitly. Adding the
  // same entry again without a new value therefore gives a varbind with the same name and kind but
  // no value.
  entry.value = std::monostate{};
  return 0;
}

int VarBind::export_to(VarBindEntry& entry) const {
  WORD n = m_name.count();
  // The result is 0 here too, so a caller that reuses one entry would see the previous varbind's
  // data. With a fresh entry, name_count staying 0 shows that nothing was exported.
  if (n == 0 || n > ENTRY_SUBIDS) return 0;  // the entry is left as it was
  std::memcpy(entry.name.data(), m_name.subids().data(), n * sizeof(DWORD));
  entry.name_count = n;
  entry.tag = m_kind;
  entry.reserved = 0;
  // Points at the live value, not at a copy: setting or decoding this varbind again changes what
  // the entry shows.
  entry.exported = &m_value;
  return 0;
}

// Returns the full size, header included, for the enclosing list to add up. A name of 8 bytes and
// a NULL of 2 make a content of 10; with a 2-byte header the result is 12.
WORD VarBind::encode() {
  reset();
  m_name.reset();
  WORD size = m_name.encode();
  size = static_cast<WORD>(size + encode_value(m_value));
  return static_cast<WORD>(write_header(size) + size);
}

// Appends what the last encode() wrote, in wire order, so encode() must run first and nothing may
// be changed in between.
void VarBind::link(Chain& chain) const {
  chain.append(written());
  chain.append(m_name.written());
  link_value(m_value, chain);
}

bool VarBind::decode(BerReader& in) {
  BYTE tag;
  WORD len;
  BerReader content;
  if (!in.read_header(tag, len, content)) return false;
  m_count = len;
  if (!m_name.decode(content)) return false;
  const BYTE* p = content.position();
  // The value needs at least a tag and a length byte; this also guards the read of p[0]. The tag
  // is only peeked at, since the chosen element's decode reads it again from content.
  if (content.remaining() < 2) return false;
  m_kind = p[0];
  switch (m_kind) {
    case TAG_INTEGER:
    case TAG_COUNTER:
    case TAG_GAUGE:
    case TAG_TIMETICKS: {
      Integer& v = m_value.emplace<Integer>(m_kind);
      return v.decode(content, m_kind);
    }
    case TAG_OCTET_STRING:
    case TAG_IPADDRESS: {
      OctetString& v = m_value.emplace<OctetString>(m_kind);
      return v.decode(content, m_kind);
    }
    case TAG_NULL:
      return m_value.emplace<Null>().decode(content);
    case TAG_OBJECT_ID:
      return m_value.emplace<ObjectId>().decode(content);
    default: {
      // A kind outside the eight (Opaque, Counter64, an exception, anything else): its bytes are kept
      // as they came (at most 250), and the next varbind starts where it should.
      OctetString& v = m_value.emplace<OctetString>(m_kind);
      return v.decode_any_tag(content);
    }
  }
}

// The index must equal the current count: with 2 varbinds present only index 2 is accepted, so no
// gaps arise. A refused entry keeps its value, because set() has not yet moved it out.
int VarBindList::add(int index, VarBindEntry& entry) {
  if (index != m_count_vb || m_count_vb >= MAX_VARBINDS) return -1;
  m_binds[m_count_vb].set(entry);
  ++m_count_vb;
  return 0;
}

int VarBindList::export_to(int index, VarBindEntry& entry) const {
  if (index < 0 || index >= m_count_vb) return -1;
  return m_binds[index].export_to(entry);
}

WORD VarBindList::encode() {
  reset();
  WORD size = 0;
  for (int i = 0; i < m_count_vb; ++i) size = static_cast<WORD>(size + m_binds[i].encode());
  return static_cast<WORD>(write_header(size) + size);
}

void VarBindList::link(Chain& chain) const {
  chain.append(written());
  for (int i = 0; i < m_count_vb; ++i) m_binds[i].link(chain);
}

bool VarBindList::decode(BerReader& in) {
  BYTE tag;
  WORD len;
  BerReader content;
  if (!in.read_header(tag, len, content)) return false;
  m_count = len;
  m_count_vb = 0;
  if (content.empty()) {
    // An empty list reads as one varbind with no name and no value.
    m_binds[0] = VarBind();
    // Callers looping over count() thus meet one varbind, and export_to leaves their entry
    // untouched because its name is empty.
    m_count_vb = 1;
    return true;
  }
  // Reading stops at 32 varbinds and still succeeds: of 40 received, the first 32 are kept and the
  // other 8 are ignored.
  while (!content.empty() && m_count_vb < MAX_VARBINDS) {
    // The count goes up before the decode, so after a failure it includes a varbind that is only
    // partly filled. A list whose decode returned false must not be used.
    ++m_count_vb;
    if (!m_binds[m_count_vb - 1].decode(content)) return false;
  }
  return true;
}

int Pdu::set_field(int id, DWORD value) {
  switch (id) {
    case FIELD_REQUEST_ID: m_request_id.set(value); return 0;
    case FIELD_ERROR_STATUS: m_error_status.set(value); return 0;
    case FIELD_ERROR_INDEX: m_error_index.set(value); return 0;
    default: return -1;
  }
}

int Pdu::get_field(int id, DWORD& value) const {
  switch (id) {
    case FIELD_REQUEST_ID: value = static_cast<DWORD>(m_request_id.value()); return 0;
    case FIELD_ERROR_STATUS: value = static_cast<DWORD>(m_error_status.value()); return 0;
    case FIELD_ERROR_INDEX: value = static_cast<DWORD>(m_error_index.value()); return 0;
    default: return -1;
  }
}

WORD Pdu::encode() {
  reset();
  m_request_id.reset();
  m_error_status.reset();
  m_error_index.reset();
  // Each element writes into its own buffer, so the order of these calls does not matter; the
  // order on the wire is set by link().
  WORD size = static_cast<WORD>(m_request_id.encode() + m_error_status.encode() + m_error_index.encode());
  size = static_cast<WORD>(size + m_list.encode());
  return static_cast<WORD>(write_header(size) + size);
}

void Pdu::link(Chain& chain) const {
  chain.append(written());
  chain.append(m_request_id.written());
  chain.append(m_error_status.written());
  chain.append(m_error_index.written());
  m_list.link(chain);
}

bool Pdu::decode(BerReader& in) {
  BYTE tag;
  WORD len;
  BerReader content;
  if (!in.read_header(tag, len, content)) return false;
  m_tag = tag;
  m_count = len;
  // The fields are read in wire order and the first failure stops the chain, leaving earlier
  // fields already overwritten. Bytes after the list inside the PDU are not looked at.
  return m_request_id.decode(content, TAG_INTEGER) && m_error_status.decode(content, TAG_INTEGER) &&
         m_error_index.decode(content, TAG_INTEGER) && m_list.decode(content);
}

// The enterprise size is a number of subidentifiers, not bytes: an OID of 7 gives 7, though
// get_pointer's array then spans 28 bytes. Any id other than the first two gives 4, the size of a
// DWORD from get_field.
int TrapPdu::get_size(int id) const {
  switch (id) {
    case TRAP_ENTERPRISE: return m_enterprise.count();
    case TRAP_AGENT_ADDR: return m_agent.length();
    default: return 4;
  }
}

// The pointer leads into this trap's own storage, so it must not be used after the trap is
// destroyed, decoded again or set. For other ids `out` is left as it was.
int TrapPdu::get_pointer(int id, const void*& out) const {
  switch (id) {
    case TRAP_ENTERPRISE: out = m_enterprise.subids().data(); return 0;
    case TRAP_AGENT_ADDR: out = m_agent.value().data(); return 0;
    default: return -1;
  }
}

int TrapPdu::get_field(int id, DWORD& value) const {
  switch (id) {
    case TRAP_GENERIC: value = static_cast<DWORD>(m_generic.value()); return 0;
    case TRAP_SPECIFIC: value = static_cast<DWORD>(m_specific.value()); return 0;
    // TimeTicks use all 32 bits, so the stamp is read as unsigned, unlike the two trap codes.
    case TRAP_TIME_STAMP: value = m_stamp.unsigned_value(); return 0;
    default: return -1;
  }
}

bool TrapPdu::decode(BerReader& in) {
  BYTE tag;
  WORD len;
  BerReader content;
  if (!in.read_header(tag, len, content)) return false;
  m_tag = tag;
  m_count = len;
  // agent-addr and time-stamp are taken whatever their tag byte says.
  return m_enterprise.decode(content) && m_agent.decode_any_tag(content) && m_generic.decode(content, TAG_INTEGER) &&
         m_specific.decode(content, TAG_INTEGER) && m_stamp.decode_any_tag(content) && m_list.decode(content);
}

void TrapPdu::set(std::span<const DWORD> enterprise, std::span<const BYTE> agent, LONG generic, LONG specific,
                  DWORD stamp) {
  m_enterprise.set(enterprise);
  // The agent address and the stamp are built anew so that they carry their proper tags, whatever
  // this object held before. The varbind list is not touched and is filled separately.
  m_agent = OctetString(TAG_IPADDRESS);
  m_agent.set(agent);
  m_generic.set(static_cast<DWORD>(generic));
  m_specific.set(static_cast<DWORD>(specific));
  m_stamp = Integer(TAG_TIMETICKS);
  m_stamp.set(stamp);
}

WORD TrapPdu::encode() {
  reset();
  m_enterprise.reset();
  m_agent.reset();
  m_generic.reset();
  m_specific.reset();
  m_stamp.reset();
  // As in Pdu::encode, the sum must cover exactly the pieces that link() appends; a field added to
  // one must be added to the other.
  WORD size = static_cast<WORD>(m_enterprise.encode() + m_agent.encode() + m_generic.encode() + m_specific.encode() +
                                m_stamp.encode() + m_list.encode());
  return static_cast<WORD>(write_header(size) + size);
}

void TrapPdu::link(Chain& chain) const {
  chain.append(written());
  chain.append(m_enterprise.written());
  chain.append(m_agent.written());
  chain.append(m_generic.written());
  chain.append(m_specific.written());
  chain.append(m_stamp.written());
  m_list.link(chain);
}

int Message::set_field(int id, const char* text) {
  if (id != 0) return -1;
  m_community.set_text(text);
  return 0;
}

int Message::get_field(int id, const BYTE*& out) const {
  if (id != 0) return -1;
  // An empty community gives a null pointer together with result 0, so the caller must check the
  // pointer as well as the result.
  out = m_community.length() ? m_community.value().data() : nullptr;
  return 0;
}

// The PDU enters only as a number, so it must be encoded beforehand. Version 0 takes 3 bytes and
// the community "public" 8; with a PDU of 28 the content is 39, and a 2-byte header makes the
// result 41. Manager::send turns a result of 0 into SNMPMGR_NO_MESSAGE.
WORD Message::encode(WORD pdu_size) {
  reset();
  m_version.reset();
  WORD size = static_cast<WORD>(m_version.encode() + m_community.encode() + pdu_size);
  if (size > MAX_ELEMENT) return 0;
  return static_cast<WORD>(write_header(size) + size);
}

void Message::link(Chain& chain) const {
  chain.append(written());
  chain.append(m_version.written());
  chain.append(m_community.written());
}

bool Message::decode(BerReader& in, BerReader& pdu) {
  BYTE tag;
  WORD len;
  BerReader content;
  if (!in.read_header(tag, len, content) || tag != TAG_SEQUENCE) return false;
  m_count = len;
  // The version's value is not judged here; Manager::receive refuses anything but 0.
  if (!m_version.decode(content, TAG_INTEGER) || !m_community.decode(content, TAG_OCTET_STRING)) return false;
  // With version and community consumed, the reader stands at the PDU. It is handed over
  // undecoded, so the caller can look at its tag and choose between Pdu and TrapPdu.
  pdu = content;
  return true;
}

// The 0 for an empty reader matches none of the PDU tags, so callers can compare the result
// directly without a separate check.
BYTE Message::peek_tag(const BerReader& pdu) { return pdu.empty() ? 0 : pdu.position()[0]; }

}  // namespace netcore::snmp
