// BER elements of NETCORE's SNMP codec: header forms, integer and OID packing, and the bounded
// decoders that the message layer runs on every received datagram.
#include "ber.h"

#include <cstring>

namespace netcore::snmp {

size_t Chain::total() const {
  size_t n = 0;
  for (int i = 0; i < m_count; ++i) n += m_pieces[i].length;
  return n;
}

size_t Chain::gather(std::span<BYTE> out) const {
  size_t n = total();
  if (n > out.size()) return 0;
  BYTE* p = out.data();
  for (int i = 0; i < m_count; ++i) {
    const BYTE* from = m_pieces[i].base;
    const WORD length = m_pieces[i].length;
    // Most pieces are a header or a short value: a plain loop beats a call to memcpy for them.
    if (length <= 16) {
      for (WORD k = 0; k < length; ++k) p[k] = from[k];
    } else {
      std::memcpy(p, from, length);
    }
    p += length;
  }
  return n;
}

bool BerReader::next_byte(BYTE& out) {
  if (m_pos == m_end) return false;
  out = *m_pos++;
  return true;
}

int write_header(BYTE* out, BYTE tag, WORD length) {
  out[0] = tag;
  if (length < 128) {
    out[1] = static_cast<BYTE>(length);
    return 2;
  }
  if (length < 256) {
    out[1] = 0x81;
    out[2] = static_cast<BYTE>(length);
    return 3;
  }
  out[1] = 0x82;
  out[2] = static_cast<BYTE>(length >> 8);
  out[3] = static_cast<BYTE>(length);
  return 4;
}

WORD Integer::encode() {
  BYTE* content = contents();
  int n = 0;
  if (m_tag == TAG_INTEGER) {
    // Drop leading octets while the top nine bits are all zeros or all ones.
    int bytes = 4;
    LONG v = static_cast<LONG>(m_value);
    while (bytes > 1) {
      LONG top = v >> ((bytes - 1) * 8 - 1);  // the top nine bits of the remaining octets
      if (top != 0 && top != -1) break;
      --bytes;
    }
    for (int i = bytes - 1; i >= 0; --i) content[n++] = static_cast<BYTE>(m_value >> (i * 8));
  } else {
    int bytes = 4;
    while (bytes > 1 && ((m_value >> ((bytes - 1) * 8)) & 0xFF) == 0 && !((m_value >> ((bytes - 2) * 8)) & 0x80))
      --bytes;
    if ((m_value >> ((bytes - 1) * 8)) & 0x80) content[n++] = 0;
    for (int i = bytes - 1; i >= 0; --i) content[n++] = static_cast<BYTE>(m_value >> (i * 8));
  }
  return finish(static_cast<WORD>(n));
}

bool Integer::decode_content(BerReader& content) {
  const BYTE* p = content.position();
  size_t n = content.remaining();
  DWORD v = (n > 0 && (p[0] & 0x80)) ? 0xFFFFFFFFu : 0;
  for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
  m_value = v;
  m_length = static_cast<int16_t>(n > 0x7FFF ? 0x7FFF : n);
  m_count = static_cast<WORD>(n);
  return true;
}

bool Integer::decode(BerReader& in, BYTE expected) {
  BYTE tag;
  WORD len;
  BerReader content;
  BerReader probe = in;
  if (!probe.read_header(tag, len, content) || tag != expected) return false;
  in = probe;
  m_tag = tag;
  return decode_content(content);
}

bool Integer::decode_any_tag(BerReader& in) {
  BYTE tag;
  WORD len;
  BerReader content;
  if (!in.read_header(tag, len, content)) return false;
  m_tag = tag;
  return decode_content(content);
}

WORD Null::encode() { return finish(0); }

bool Null::decode(BerReader& in) {
  BYTE tag;
  WORD len;
  BerReader content;
  BerReader probe = in;
  if (!probe.read_header(tag, len, content) || tag != TAG_NULL || len != 0) return false;
  in = probe;
  m_count = 0;
  return true;
}

int ObjectId::set(std::span<const DWORD> subids) {
  if (subids.size() > MAX_SUBIDS) return -1;
  // OIDs are short: a plain loop beats a block move's start-up here.
  for (size_t i = 0; i < subids.size(); ++i) m_subids[i] = subids[i];
  m_subid_count = m_total = static_cast<WORD>(subids.size());
  return 0;
}

namespace {

inline int put_base128(BYTE* out, DWORD v) {
  if (v < 0x80) {
    *out = static_cast<BYTE>(v);
    return 1;
  }
  int groups = 2;
  while (groups < 5 && (v >> (7 * groups)) != 0) ++groups;
  for (int g = groups - 1; g >= 0; --g) *out++ = static_cast<BYTE>(((v >> (7 * g)) & 0x7F) | (g ? 0x80 : 0));
  return groups;
}

}  // namespace

WORD ObjectId::encode() {
  BYTE* content = contents();
  int n = 0;
  if (m_subid_count >= 2) {
    n += put_base128(content, m_subids[0] * 40 + m_subids[1]);
    for (int i = 2; i < m_subid_count; ++i) n += put_base128(content + n, m_subids[i]);
  }
  return finish(static_cast<WORD>(n));
}

bool ObjectId::decode(BerReader& in) {
  BYTE tag;
  WORD len;
  BerReader content;
  BerReader probe = in;
  if (!probe.read_header(tag, len, content) || tag != TAG_OBJECT_ID) return false;
  const BYTE* p = content.position();
  const BYTE* end = p + content.remaining();
  // One base-128 value; false when the content ends inside it.
  auto next = [&](DWORD& v) {
    BYTE b = *p++;
    v = b & 0x7F;
    while (b & 0x80) {
      if (p == end) return false;
      b = *p++;
      v = (v << 7) | (b & 0x7F);
    }
    return true;
  };
  int count = 0;
  if (p == end) {
    m_subids[count++] = 0;
  } else {
    DWORD v;
    if (!next(v)) return false;
    m_subids[0] = v / 40;
    m_subids[1] = v % 40;
    count = 2;
  }
  // Past what is kept, the rest is only counted.
  while (p < end) {
    DWORD v;
    if (!next(v)) return false;
    if (count < MAX_KEPT_SUBIDS) m_subids[count] = v;
    ++count;
  }
  in = probe;
  m_total = static_cast<WORD>(count);
  m_subid_count = static_cast<WORD>(count < MAX_KEPT_SUBIDS ? count : MAX_KEPT_SUBIDS);
  m_count = len;
  return true;
}

void OctetString::set(std::span<const BYTE> bytes) {
  size_t n = bytes.size() > MAX_STRING ? MAX_STRING : bytes.size();
  if (n) std::memmove(contents(), bytes.data(), n);
  contents()[n] = 0;
  m_length = static_cast<WORD>(n);
  reset();
}

void OctetString::set_text(const char* text) {
  size_t n = 0;
  if (text)
    while (n < MAX_STRING && text[n]) ++n;
  set({reinterpret_cast<const BYTE*>(text), n});
}

WORD OctetString::encode() { return finish(m_length); }

bool OctetString::decode_content(BerReader& content) {
  size_t n = content.remaining();
  size_t keep = n > MAX_STRING ? MAX_STRING : n;
  if (keep) std::memcpy(contents(), content.position(), keep);
  contents()[keep] = 0;
  m_length = static_cast<WORD>(keep);
  m_count = static_cast<WORD>(n);
  return true;
}

bool OctetString::decode(BerReader& in, BYTE expected) {
  BYTE tag;
  WORD len;
  BerReader content;
  BerReader probe = in;
  if (!probe.read_header(tag, len, content) || tag != expected) return false;
  in = probe;
  m_tag = tag;
  return decode_content(content);
}

bool OctetString::decode_any_tag(BerReader& in) {
  BYTE tag;
  WORD len;
  BerReader content;
  if (!in.read_header(tag, len, content)) return false;
  m_tag = tag;
  return decode_content(content);
}

}  // namespace netcore::snmp
