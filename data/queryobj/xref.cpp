// Encoding and checking of a built request's buffers for the request cache (the first step of the
// poll road: a request loaded by name instead of being built from the MIB database).
#include "xref.h"

#include <cstring>
#include <set>

namespace queryobj {

namespace {

using reqcache::le16;
using reqcache::le32;
using reqcache::put_le16;
using reqcache::put_le32;

// The end token is cut to 16 bits and sign-extended, so a token with bit 15 set matches a negative
// REQ entry when program_end compares whole LONGs.
constexpr LONG END_ENTRY = static_cast<int16_t>(CT_END);

// Copies the bits out and writes the low half first, so 1.0 is stored as 00 00 00 00 00 00 F0 3F.
void put_double(BYTE* p, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  put_le32(p, static_cast<DWORD>(bits));
  put_le32(p + 4, static_cast<DWORD>(bits >> 32));
}

// The four numeric types need exactly 4 bytes. The OID and string-like types may have size 0 but
// are capped, and an unknown type is refused, which makes parse_template reject the whole request.
bool size_fits(LONG type, LONG size) {
  switch (type) {
    case SNMPIF_TYPE_INTEGER:
    case SNMPIF_TYPE_TIMETICKS:
    case SNMPIF_TYPE_COUNTER:
    case SNMPIF_TYPE_GAUGE: return size == 4;
    case SNMPIF_TYPE_OID: return size >= 0 && size <= 62;
    case SNMPIF_TYPE_OCTETSTRING:
    case SNMPIF_TYPE_IPADDRESS:
    case SNMPIF_TYPE_OTHER: return size >= 0 && size <= SNMP_MAX_VALUE;
    default: return false;
  }
}

}  // namespace

// An end-around-free sum: the running value is inverted before each step, and the low byte of each
// sub-identifier goes in the high half at even positions and the low half at odd ones. For {1, 3}:
// FFFF + 0100 wraps to 00FF, then FF00 + 3 = FF03, and the result is 00FC. Only the low 8 bits
// count, so sub-identifiers 0 and 256 give the same sum. An empty OID gives FFFF.
WORD oid_checksum(const DWORD* ids, size_t n) {
  WORD a = 0;
  for (size_t i = 0; i < n; ++i) {
    const WORD b = static_cast<WORD>(ids[i] & 0xFF);
    a = static_cast<WORD>(static_cast<WORD>(~a) + (i % 2 ? b : static_cast<WORD>(b << 8)));
  }
  return static_cast<WORD>(~a);
}

// Negative entries go out in two's complement (-1 becomes FF FF FF FF), and decode_request casts
// them back.
std::vector<BYTE> encode_entries(const std::vector<LONG>& entries) {
  std::vector<BYTE> out(entries.size() * 4);
  for (size_t i = 0; i < entries.size(); ++i) put_le32(out.data() + 4 * i, static_cast<DWORD>(entries[i]));
  return out;
}

std::vector<BYTE> encode_xref(const std::vector<AttributeRecord>& records) {
  // The extra zeroed record is the terminator decode_request insists on, so two attributes take
  // 204 bytes and none take 68.
  std::vector<BYTE> out((records.size() + 1) * QUERYOBJ_XREF_RECORD, 0);
  for (size_t i = 0; i < records.size(); ++i) {
    const AttributeRecord& a = records[i];
    BYTE* p = out.data() + i * QUERYOBJ_XREF_RECORD;
    put_le16(p + 0, a.attr_id);
    put_le16(p + 2, a.inst_count);
    put_le16(p + 4, a.first_patch);
    put_le16(p + 6, a.type);
    put_le16(p + 8, a.size);
    put_le16(p + 10, a.oid_length);
    put_le16(p + 12, a.checksum);
    put_le32(p + 14, a.match_mask);
    // A value held in the attribute's buffer has no room in the fixed record, so 0 is written
    // instead. decode_request does not read this field back.
    put_le32(p + 18, a.buffer.empty() ? a.value : 0);
    put_le32(p + 22, a.delta);
    put_le16(p + 26, static_cast<WORD>(a.threshold_state));
    put_le32(p + 28, a.low);
    put_le32(p + 32, a.high);
    put_le16(p + 36, a.threshold_msg);
    put_le16(p + 38, static_cast<WORD>(a.notify_on_change));
    put_le16(p + 40, static_cast<WORD>(a.delta_mode));
    put_le16(p + 42, static_cast<WORD>(a.oid_value));
    put_le16(p + 44, static_cast<WORD>(a.composite));
    put_le16(p + 46, static_cast<WORD>(a.present));
    put_double(p + 48, a.comp_value);
    put_double(p + 56, a.comp_delta);
  }
  return out;
}

// A start at or past the end of REQ gives nullopt, so decode_request can pass a stored index
// without checking its upper bound.
std::optional<size_t> program_end(std::span<const LONG> req, size_t first) {
  for (size_t i = first; i < req.size(); ++i)
    if (req[i] == END_ENTRY) return i;
  return std::nullopt;
}

std::optional<Template> parse_template(std::span<const LONG> req, size_t patch_count) {
  // REQ opens with a 0 and the attribute count; the entries follow from index 2.
  if (req.size() < 2 || req[0] != 0 || req[1] < 0 || req[1] > QUERYOBJ_MAX_ATTRIBUTES) return std::nullopt;
  std::vector<TemplateEntry> entries;
  size_t p = 2;
  for (LONG k = 0; k < req[1]; ++k) {
    if (p >= req.size()) return std::nullopt;
    // The sign of the length picks the form. A scalar with length 9 has 8 OID entries and the 0
    // instance, and takes 12 entries with its length, type and size.
    const LONG length = req[p];
    TemplateEntry e{};
    e.at = p;
    e.oid_at = p + 1;
    if (length > 0) {
      // Scalar: the OID, its ".0" instance, type, size.
      if (length < 2 || length > QUERYOBJ_MAX_OID + 1 || req.size() - p < static_cast<size_t>(length) + 3)
        return std::nullopt;
      if (req[p + length] != 0) return std::nullopt;
      // The instance is left out of the OID length, so the checksum in decode_request covers the
      // OID alone.
      e.oid_length = static_cast<WORD>(length - 1);
      e.type = req[p + 1 + length];
      e.size = req[p + 2 + length];
      p += static_cast<size_t>(length) + 3;
    } else {
      // Indexed: the OID, n PATCH indexes, type, size, n and the positions -n..-1.
      if (length == 0 || length < -(QUERYOBJ_MAX_OID + QUERYOBJ_MAX_INSTANCES)) return std::nullopt;
      // m counts the OID and the PATCH indexes together. With length -12 and n = 2, the OID has 10
      // entries and the whole attribute takes 12 + 4 + 2 = 18.
      const size_t m = static_cast<size_t>(-length);
      if (req.size() - p < m + 4) return std::nullopt;
      const LONG n = req[p + 3 + m];
      if (n < 1 || n > QUERYOBJ_MAX_INSTANCES || static_cast<size_t>(n) >= m || m - n > QUERYOBJ_MAX_OID)
        return std::nullopt;
      // The room is tested twice because n itself can be read only once the first m + 4 entries
      // are known to be there.
      if (req.size() - p < m + 4 + static_cast<size_t>(n)) return std::nullopt;
      e.oid_length = static_cast<WORD>(m - n);
      e.instances = static_cast<WORD>(n);
      for (LONG j = 0; j < n; ++j) {
        const LONG index = req[p + 1 + e.oid_length + j];
        if (index < 0 || static_cast<size_t>(index) >= patch_count) return std::nullopt;
        // The trailing positions must count up to -1: for n = 3 they are -3, -2, -1.
        if (req[p + 4 + m + j] != j - n) return std::nullopt;
      }
      e.type = req[p + 1 + m];
      e.size = req[p + 2 + m];
      p += m + 4 + static_cast<size_t>(n);
    }
    if (!size_fits(e.type, e.size)) return std::nullopt;
    entries.push_back(e);
  }
  return Template{std::move(entries), p};
}

std::optional<StoredRequest> decode_request(std::span<const BYTE> req, std::span<const BYTE> patch,
                                            std::span<const BYTE> xref) {
  if (req.size() % 4 || patch.size() % 4 || xref.size() % QUERYOBJ_XREF_RECORD) return std::nullopt;
  if (req.size() / 4 > QUERYOBJ_REQ_ENTRIES || patch.size() / 4 > QUERYOBJ_PATCH_ENTRIES) return std::nullopt;
  const size_t records = xref.size() / QUERYOBJ_XREF_RECORD;
  if (records == 0 || records > QUERYOBJ_XREF_RECORDS) return std::nullopt;
  StoredRequest out;
  for (size_t i = 0; i < req.size(); i += 4) out.req.push_back(static_cast<LONG>(le32(req.data() + i)));
  for (size_t i = 0; i < patch.size(); i += 4) out.patch.push_back(static_cast<LONG>(le32(patch.data() + i)));
  // The template is parsed before the records, since they are checked against its entries and its
  // end.
  const auto shape = parse_template(out.req, out.patch.size());
  if (!shape) return std::nullopt;
  const std::vector<TemplateEntry>* entries = &shape->entries;
  std::set<WORD> ids;
  size_t plain = 0;
  for (size_t i = 0; i < records; ++i) {
    const BYTE* p = xref.data() + i * QUERYOBJ_XREF_RECORD;
    const WORD id = le16(p);
    if (i == records - 1) {
      if (id != 0) return std::nullopt;  // the terminator must end the records
      break;
    }
    // An id of 0 before the last record would be an early terminator, and a repeated id would make
    // two attributes indistinguishable, so both are refused.
    if (id == 0 || !ids.insert(id).second) return std::nullopt;
    AttributeRecord a;
    a.attr_id = id;
    a.inst_count = le16(p + 2);
    a.first_patch = le16(p + 4);
    a.type = le16(p + 6);
    a.size = le16(p + 8);
    a.oid_length = le16(p + 10);
    a.checksum = le16(p + 12);
    a.match_mask = le32(p + 14);
    a.low = le32(p + 28);
    a.high = le32(p + 32);
    a.threshold_msg = le16(p + 36);
    a.notify_on_change = static_cast<int16_t>(le16(p + 38));
    a.delta_mode = static_cast<int16_t>(le16(p + 40));
    a.oid_value = static_cast<int16_t>(le16(p + 42));
    a.composite = static_cast<int16_t>(le16(p + 44));
    // Values, thresholds states and flags of the last run are not taken: a loaded request starts
    // without values.
    if (a.composite) {
      // For a composite, match_mask is the REQ index where its program starts. It must not point
      // into the template, and an end token must follow it.
      if (a.match_mask < shape->end || !program_end(out.req, a.match_mask))
        return std::nullopt;
    } else {
      // Plain attributes come first, one per template entry, in order.
      if (plain >= entries->size() || i != plain) return std::nullopt;
      const TemplateEntry& e = (*entries)[plain++];
      DWORD oid[QUERYOBJ_MAX_OID];
      // The copy fits in oid because parse_template has already limited oid_length to
      // QUERYOBJ_MAX_OID.
      for (WORD k = 0; k < e.oid_length; ++k) oid[k] = static_cast<DWORD>(out.req[e.oid_at + k]);
      if (a.oid_length != e.oid_length || a.inst_count != e.instances || a.type != e.type || a.size != e.size ||
          a.checksum != oid_checksum(oid, e.oid_length))
        return std::nullopt;
      if (static_cast<size_t>(a.first_patch) + e.instances > out.patch.size()) return std::nullopt;
      // PATCH indexes run downwards in REQ: with first_patch 4 and three instances they must read
      // 6, 5, 4.
      for (WORD j = 0; j < e.instances; ++j)
        if (out.req[e.oid_at + e.oid_length + j] != a.first_patch + e.instances - 1 - j) return std::nullopt;
    }
    out.xref.push_back(std::move(a));
  }
  // Template entries left without a record make the request incomplete.
  if (plain != entries->size()) return std::nullopt;
  return out;
}

}  // namespace queryobj
