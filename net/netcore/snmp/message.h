// SNMP version 1 messages and PDUs built on the BER elements: the composites that NETCORE encodes
// for each request on the poll road and decodes from each response or trap on the reply road.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <type_traits>
#include <variant>

#include "ber.h"

namespace netcore::snmp {

inline constexpr BYTE PDU_GET = 0xA0;
inline constexpr BYTE PDU_GETNEXT = 0xA1;
inline constexpr BYTE PDU_RESPONSE = 0xA2;
inline constexpr BYTE PDU_SET = 0xA3;
inline constexpr BYTE PDU_TRAP = 0xA4;

inline constexpr int MAX_VARBINDS = 32;
inline constexpr int ENTRY_SUBIDS = 50;

// Field ids of the PDU and trap accessors.
inline constexpr int FIELD_REQUEST_ID = 7;
inline constexpr int FIELD_ERROR_STATUS = 8;
inline constexpr int FIELD_ERROR_INDEX = 9;
inline constexpr int TRAP_ENTERPRISE = 1;
inline constexpr int TRAP_AGENT_ADDR = 2;
inline constexpr int TRAP_GENERIC = 3;
inline constexpr int TRAP_SPECIFIC = 4;
inline constexpr int TRAP_TIME_STAMP = 5;

// The value of a varbind: one element of the class its tag names, or nothing.
using VarBindValue = std::variant<std::monostate, Integer, OctetString, Null, ObjectId>;

// Makes the element a value kind stands for (INTEGER family, the string family, NULL, OID).
VarBindValue make_value(BYTE kind);

// How a varbind is handed over to the message layer and read back from it.
struct VarBindEntry {
  std::array<DWORD, ENTRY_SUBIDS> name;
  WORD name_count = 0;
  BYTE tag = TAG_NULL;
  WORD reserved = 0;
  VarBindValue value;           // passed to the VarBind when it is added
  const VarBindValue* exported = nullptr;  // a received value, valid while its PDU lives
};
using NETCORE_VARBIND_ENTRY = VarBindEntry;

class VarBind : public Element<MAX_HEADER> {
 public:
  VarBind() : Element(TAG_SEQUENCE) {}
  // Takes the entry's name and kind, and its value element.
  int set(VarBindEntry& entry);
  int export_to(VarBindEntry& entry) const;
  // Filling in place, without an entry: the name, then a value of the class the kind names.
  void set_name(std::span<const DWORD> subids) { m_name.set(subids); }
  template <class T>
  T& emplace_value(BYTE kind) {
    m_kind = kind;
    if constexpr (std::is_same_v<T, Null> || std::is_same_v<T, ObjectId>)
      return m_value.emplace<T>();
    else
      return m_value.emplace<T>(kind);
  }
  WORD encode();
  void link(Chain& chain) const;
  bool decode(BerReader& in);

  BYTE kind() const { return m_kind; }
  const ObjectId& name() const { return m_name; }
  const VarBindValue& value() const { return m_value; }

 private:
  BYTE m_kind = TAG_NULL;
  ObjectId m_name;
  VarBindValue m_value;
};

class VarBindList : public Element<MAX_HEADER> {
 public:
  VarBindList() : Element(TAG_SEQUENCE) {}
  // Adds at the next index (the caller adds at 0, 1, 2 ...); -1 when all 32 are taken.
  int add(int index, VarBindEntry& entry);
  // The next VarBind, to be filled in place; null when all 32 are taken.
  VarBind* append() { return m_count_vb < MAX_VARBINDS ? &m_binds[m_count_vb++] : nullptr; }
  int count() const { return m_count_vb; }
  int export_to(int index, VarBindEntry& entry) const;
  const VarBind& at(int index) const { return m_binds[index]; }
  WORD encode();
  void link(Chain& chain) const;
  bool decode(BerReader& in);

 private:
  int m_count_vb = 0;
  std::array<VarBind, MAX_VARBINDS> m_binds;
};

// GetRequest, GetNextRequest, GetResponse and SetRequest, which differ only in their tag.
class Pdu : public Element<MAX_HEADER> {
 public:
  explicit Pdu(BYTE kind = 0) : Element(kind) {}
  int set_field(int id, DWORD value);
  int get_field(int id, DWORD& value) const;
  VarBindList& varbinds() { return m_list; }
  const VarBindList& varbinds() const { return m_list; }
  BYTE kind() const { return m_tag; }
  WORD encode();
  void link(Chain& chain) const;
  // The header (whose tag becomes the kind), then the three integers and the list.
  bool decode(BerReader& in);

 private:
  Integer m_request_id, m_error_status, m_error_index;
  VarBindList m_list;
};

class TrapPdu : public Element<MAX_HEADER> {
 public:
  TrapPdu() : Element(PDU_TRAP) {}
  int get_size(int id) const;
  int get_pointer(int id, const void*& out) const;
  int get_field(int id, DWORD& value) const;
  const ObjectId& enterprise() const { return m_enterprise; }
  std::span<const BYTE> agent_addr() const { return m_agent.value(); }
  VarBindList& varbinds() { return m_list; }
  const VarBindList& varbinds() const { return m_list; }
  BYTE kind() const { return m_tag; }
  bool decode(BerReader& in);

  // Traps are only sent by the simulated agent; the manager never sends one.
  void set(std::span<const DWORD> enterprise, std::span<const BYTE> agent, LONG generic, LONG specific, DWORD stamp);
  WORD encode();
  void link(Chain& chain) const;

 private:
  ObjectId m_enterprise;
  OctetString m_agent{TAG_IPADDRESS};
  Integer m_generic, m_specific, m_stamp{TAG_TIMETICKS};
  VarBindList m_list;
};

class Message : public Element<MAX_HEADER> {
 public:
  Message() : Element(TAG_SEQUENCE) { m_version.set(0); }
  // id 0 sets the community (at most 250 bytes kept); -1 for another id.
  int set_field(int id, const char* text);
  int get_field(int id, const BYTE*& out) const;
  std::span<const BYTE> community() const { return m_community.value(); }
  LONG version() const { return m_version.value(); }
  // Encodes version and community and the header over them and a PDU of pdu_size bytes.
  WORD encode(WORD pdu_size);
  // Message header, version and community; the PDU's pieces follow.
  void link(Chain& chain) const;
  // Decodes the message's header, version and community; on success `pdu` holds the PDU's bytes.
  bool decode(BerReader& in, BerReader& pdu);
  // The PDU's tag without decoding it (0 when none).
  static BYTE peek_tag(const BerReader& pdu);

 private:
  Integer m_version;
  OctetString m_community;
};

}  // namespace netcore::snmp
