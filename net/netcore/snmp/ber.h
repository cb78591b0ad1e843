// BER elements of NETCORE's SNMP version 1 codec: one class per ASN.1 type, each encoding into an
// area of its own (the pieces of an outgoing datagram) and decoding in place from received bytes
// through a reader bounded by what was received.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include <win16/types.h>

namespace netcore::snmp {

inline constexpr BYTE TAG_INTEGER = 0x02;
inline constexpr BYTE TAG_OCTET_STRING = 0x04;
inline constexpr BYTE TAG_NULL = 0x05;
inline constexpr BYTE TAG_OBJECT_ID = 0x06;
inline constexpr BYTE TAG_SEQUENCE = 0x30;
inline constexpr BYTE TAG_IPADDRESS = 0x40;
inline constexpr BYTE TAG_COUNTER = 0x41;
inline constexpr BYTE TAG_GAUGE = 0x42;
inline constexpr BYTE TAG_TIMETICKS = 0x43;
inline constexpr BYTE TAG_OPAQUE = 0x44;

inline constexpr int MAX_SUBIDS = 48;     // sub-identifiers of one OBJECT IDENTIFIER
inline constexpr int MAX_KEPT_SUBIDS = 62;  // kept of a received one: what a 250-byte value field holds
inline constexpr int MAX_STRING = 250;    // bytes kept of one OCTET STRING
inline constexpr int MAX_HEADER = 4;      // tag and a length of up to three octets
inline constexpr WORD MAX_ELEMENT = 32767;

// One piece of an outgoing packet: an element's encoded bytes, sent as they lie.
struct ChainPiece {
  const BYTE* base;
  WORD length;
};

// The pieces of one datagram in wire order. A request of 32 varbinds needs 8 + 3 x 32 pieces.
class Chain {
 public:
  static constexpr int MAX_PIECES = 112;
  bool append(std::span<const BYTE> bytes) {
    if (m_count == MAX_PIECES) return false;
    m_pieces[m_count++] = {bytes.data(), static_cast<WORD>(bytes.size())};
    return true;
  }
  int pieces() const { return m_count; }
  const ChainPiece& operator[](int i) const { return m_pieces[i]; }
  size_t total() const;
  // Gathers the pieces into out; returns the bytes written (0 when out is too small).
  size_t gather(std::span<BYTE> out) const;
  void clear() { m_count = 0; }

 private:
  std::array<ChainPiece, MAX_PIECES> m_pieces;
  int m_count = 0;
};

// Reads BER from received bytes without ever running past them. Every header's length is checked
// against the bytes that remain, so a content never reaches beyond the element that encloses it.
class BerReader {
 public:
  BerReader() = default;
  explicit BerReader(std::span<const BYTE> bytes) : m_pos(bytes.data()), m_end(bytes.data() + bytes.size()) {}
  BerReader(const BYTE* pos, const BYTE* end) : m_pos(pos), m_end(end) {}

  size_t remaining() const { return static_cast<size_t>(m_end - m_pos); }
  bool empty() const { return m_pos == m_end; }
  const BYTE* position() const { return m_pos; }
  bool next_byte(BYTE& out);

  // Reads a tag and a definite length of the short form or one or two long-form octets, then takes
  // the content as a reader of its own and moves past it. False (nothing moved) on a refused length
  // form or a content longer than what remains.
  bool read_header(BYTE& tag, WORD& length, BerReader& content);

 private:
  const BYTE* m_pos = nullptr;
  const BYTE* m_end = nullptr;
};

// Inline: every element of a received datagram starts here.
inline bool BerReader::read_header(BYTE& tag, WORD& length, BerReader& content) {
  const BYTE* p = m_pos;
  if (m_end - p < 2) return false;
  BYTE t = *p++;
  BYTE first = *p++;
  size_t len = first;
  if (first & 0x80) {
    int octets = first & 0x7F;
    // The indefinite form (0) and lengths of more than two octets are refused.
    if (octets < 1 || octets > 2 || m_end - p < octets) return false;
    len = 0;
    for (int i = 0; i < octets; ++i) len = (len << 8) | *p++;
  }
  if (static_cast<size_t>(m_end - p) < len) return false;
  tag = t;
  length = static_cast<WORD>(len);
  content = BerReader(p, p + len);
  m_pos = p + len;
  return true;
}

// Writes tag and definite length into out (at least MAX_HEADER bytes); returns the bytes written.
int write_header(BYTE* out, BYTE tag, WORD length);
// Bytes that write_header takes for a length.
constexpr int header_size(WORD length) { return length < 128 ? 2 : (length < 256 ? 3 : 4); }

// Fields common to every element: its tag, the bytes written (or the content length read) and an
// encoding area that goes out as one chain piece. A primitive keeps its contents MAX_HEADER bytes into
// the area and writes its header just in front of them, so nothing is copied twice.
template <size_t AreaSize>
class Element {
 public:
  BYTE tag() const { return m_tag; }
  WORD byte_count() const { return m_count; }
  void reset() { m_count = 0; }
  std::span<const BYTE> written() const { return {m_area.data() + m_start, m_count}; }
  // Writes the tag and the content length (composites: the content follows as other pieces).
  WORD write_header(WORD content_length) {
    m_start = 0;
    m_count = static_cast<WORD>(snmp::write_header(m_area.data(), m_tag, content_length));
    return m_count;
  }

 protected:
  explicit Element(BYTE tag) : m_tag(tag) {}
  BYTE* contents() { return m_area.data() + MAX_HEADER; }
  const BYTE* contents() const { return m_area.data() + MAX_HEADER; }
  // The contents are in place: puts the header in front of them; returns the whole size.
  WORD finish(WORD content_length) {
    int h = header_size(content_length);
    m_start = static_cast<WORD>(MAX_HEADER - h);
    snmp::write_header(m_area.data() + m_start, m_tag, content_length);
    m_count = static_cast<WORD>(h + content_length);
    return m_count;
  }
  BYTE m_tag;
  WORD m_count = 0;
  WORD m_start = 0;
  std::array<BYTE, AreaSize> m_area;
};

// INTEGER, and the unsigned application types Counter, Gauge and TimeTicks (which may need a fifth
// content octet for values of 2^31 and more).
class Integer : public Element<MAX_HEADER + 5> {
 public:
  explicit Integer(BYTE tag = TAG_INTEGER) : Element(tag) {}
  void set(DWORD value) {
    m_value = value;
    m_length = 4;
    reset();
  }
  // Minimal two's-complement contents for INTEGER, minimal unsigned for the application types.
  WORD encode();
  // The tag must be `expected`; any content length is taken, keeping the low 32 bits.
  bool decode(BerReader& in, BYTE expected);
  // As decode, whatever the tag byte; the tag read is kept.
  bool decode_any_tag(BerReader& in);
  LONG value() const { return m_length <= 0 ? 0 : static_cast<LONG>(m_value); }
  DWORD unsigned_value() const { return m_length <= 0 ? 0 : m_value; }
  bool is_unsigned() const { return m_tag != TAG_INTEGER; }

 private:
  bool decode_content(BerReader& content);
  DWORD m_value = 0;
  int16_t m_length = 0;
};

class Null : public Element<MAX_HEADER> {
 public:
  Null() : Element(TAG_NULL) {}
  WORD encode();
  bool decode(BerReader& in);
};

class ObjectId : public Element<MAX_KEPT_SUBIDS * 5 + MAX_HEADER> {
 public:
  ObjectId() : Element(TAG_OBJECT_ID) {}
  // 0, or -1 and nothing changed for more than 48 sub-identifiers.
  int set(std::span<const DWORD> subids);
  WORD encode();
  // A received OID of any length is read whole; its first 62 sub-identifiers are kept.
  bool decode(BerReader& in);
  std::span<const DWORD> subids() const { return {m_subids.data(), m_subid_count}; }
  WORD count() const { return m_subid_count; }
  // The sub-identifiers the element had on the wire, kept or not.
  WORD total() const { return m_total; }
  // Longer than a name or a set value may be (48).
  bool too_long() const { return m_total > MAX_SUBIDS; }

 private:
  std::array<DWORD, MAX_KEPT_SUBIDS> m_subids;
  WORD m_subid_count = 0;
  WORD m_total = 0;
};

// OCTET STRING, and IpAddress and Opaque, which carry their bytes the same way.
class OctetString : public Element<MAX_HEADER + MAX_STRING + 1> {
 public:
  explicit OctetString(BYTE tag = TAG_OCTET_STRING) : Element(tag) { contents()[0] = 0; }
  void set(std::span<const BYTE> bytes);
  void set_text(const char* text);
  WORD encode();
  // The tag must be `expected`; at most 250 bytes are kept, the reader moves past the whole content.
  bool decode(BerReader& in, BYTE expected);
  bool decode_any_tag(BerReader& in);
  std::span<const BYTE> value() const { return {contents(), m_length}; }
  // The value followed by a zero byte.
  const char* text() const { return reinterpret_cast<const char*>(contents()); }
  WORD length() const { return m_length; }

 private:
  bool decode_content(BerReader& content);
  WORD m_length = 0;
};

}  // namespace netcore::snmp
