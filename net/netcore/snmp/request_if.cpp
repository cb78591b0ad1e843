// NETCORE's SNMP request interface: SNMPIF's calls into the engine on the poll road, and the
// conversion of received responses and traps into the records SNMPIF's callbacks read on the
// reply road.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "dispatch.h"
#include "manager.h"
#include "netbytes.h"

namespace netcore::snmp {

namespace {

// Turns the exported request calls into messages for the SNMP manager, and received responses and
// traps into packed records for the registered callbacks. One Engine holds the shared state. A
// request is checked, rebuilt as a Pdu and passed through the dispatcher to SnmpifUser, which
// hands it to the manager. On the way back receive_datagram points the engine at the frame's
// result record, SnmpifUser fills that record, and deliver_result runs the callback later. The UDP
// layer must be attached before _NETCORE_INIT, because the manager is made there and requests are
// refused without it.
struct Engine {
  UdpService* udp = nullptr;
  std::unique_ptr<Manager> manager;
  std::function<WORD()> destination_port;
  NETCORE_RESPONSE_CALLBACK response = nullptr;
  NETCORE_TRAP_CALLBACK trap = nullptr;
  NETCORE_ECHO_CALLBACK echo = nullptr;
  NETCORE_STATION_CALLBACK station = nullptr;
  std::vector<DWORD> learnt;  // stations ARP taught during the current delivery
  NETCORE_RESULT_RECORD* delivering = nullptr;  // the record of the delivery running, while it runs
  BYTE ip[4] = {};
  BYTE mac[6] = {};
};

// A function-local static is built on first call, so objects constructed while the module loads
// can use it whatever their order.
Engine& engine() {
  static Engine e;
  return e;
}

WORD read_destination_port() {
  return static_cast<WORD>(GetPrivateProfileInt("SNMP", "DestinationUDPPort", SNMP_PORT, "QRX.INI"));
}

using netbytes::le32;
using netbytes::put_le32;

// Init treats an address of zero bytes as not given. One nonzero byte is enough to pass.
bool all_zero(const BYTE* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i]) return false;
  return true;
}

// A moveable zero-filled local block, locked while held.
template <class T>
bool block_alloc(HLOCAL& handle, T*& ptr, UINT size) {
  // LHND asks for a moveable, zero-filled block, so fields that a conversion does not write read
  // as 0.
  handle = LocalAlloc(LHND, size);
  ptr = handle ? static_cast<T*>(LocalLock(handle)) : nullptr;
  // A block that cannot be locked is freed at once, so a failure leaves both handle and pointer
  // null and the caller has nothing to undo.
  if (handle && !ptr) {
    LocalFree(handle);
    handle = 0;
  }
  return ptr != nullptr;
}

// Accepts a block that was never allocated, and clears both values so that a second call does
// nothing.
template <class T>
void block_free(HLOCAL& handle, T*& ptr) {
  if (handle) {
    LocalUnlock(handle);
    LocalFree(handle);
  }
  handle = 0;
  ptr = nullptr;
}

// The header points into the varbind and destination blocks, so the blocks go together and no
// pointer taken from the record outlives this call.
void free_result_blocks(NETCORE_RESULT_RECORD& r) {
  block_free(r.header_handle, r.header);
  block_free(r.dest_handle, r.dest);
  block_free(r.varbinds_handle, r.varbinds);
  block_free(r.trap_handle, r.trap);
}

// A received varbind as SNMPIF reads it.
void to_record(const VarBind& vb, VARBIND_RECORD& rec) {
  // A name longer than the record holds arrives with length 0, its first 48 sub-identifiers kept.
  auto name = vb.name().subids();
  rec.oid_length = static_cast<WORD>(vb.name().too_long() ? 0 : name.size());
  // The element can keep more sub-identifiers than the record has room for, so the copy is cut to
  // the 48 of rec.oid.
  std::memcpy(rec.oid, name.data(), std::min<size_t>(name.size(), SNMP_MAX_SUBIDS) * sizeof(DWORD));
  rec.reserved = 0;
  const VarBindValue& v = vb.value();
  // The integer family takes 4 bytes whatever its encoded length was: 256 is stored as 00 01 00
  // 00.
  auto integer = [&](BYTE type) {
    rec.type = type;
    rec.value_length = 4;
    put_le32(rec.value, std::get<Integer>(v).unsigned_value());
  };
  // The copy has no bound of its own. It relies on OctetString keeping at most 250 bytes, which is
  // the size of rec.value.
  auto bytes = [&](BYTE type) {
    auto s = std::get<OctetString>(v).value();
    rec.type = type;
    rec.value_length = static_cast<WORD>(s.size());
    std::memcpy(rec.value, s.data(), s.size());
  };
  // A varbind without a value is sent to the default branch, since std::get would throw on it in
  // the others.
  switch (std::holds_alternative<std::monostate>(v) ? 0 : vb.kind()) {
    case TAG_INTEGER: integer(SNMPIF_TYPE_INTEGER); break;
    case TAG_COUNTER: integer(SNMPIF_TYPE_COUNTER); break;
    case TAG_GAUGE: integer(SNMPIF_TYPE_GAUGE); break;
    case TAG_TIMETICKS: integer(SNMPIF_TYPE_TIMETICKS); break;
    case TAG_OCTET_STRING: bytes(SNMPIF_TYPE_OCTETSTRING); break;
    case TAG_IPADDRESS: bytes(SNMPIF_TYPE_IPADDRESS); break;
    case TAG_OBJECT_ID: {
      auto subids = std::get<ObjectId>(v).subids();
      // The value field holds 250 / 4 = 62 whole sub-identifiers (248 bytes); a longer OID is cut
      // there. value_length counts sub-identifiers, not bytes, so 1.3.6 gives 3 and fills 12
      // bytes.
      size_t n = subids.size() * 4 <= SNMP_MAX_VALUE ? subids.size() : SNMP_MAX_VALUE / 4;
      rec.type = SNMPIF_TYPE_OID;
      rec.value_length = static_cast<WORD>(n);
      for (size_t i = 0; i < n; ++i) put_le32(rec.value + 4 * i, subids[i]);
      break;
    }
    default: {
      // Kept as type 7 with no value. Behind the zero first byte, for who wants to know: the tag,
      // the length of the content kept, and the content as it came (Counter64, Opaque, exceptions).
      rec.type = SNMPIF_TYPE_OTHER;
      rec.value_length = 0;
      rec.value[0] = 0;
      rec.value[1] = vb.kind();
      std::span<const BYTE> content;
      if (auto* kept = std::get_if<OctetString>(&v)) content = kept->value();
      // Three bytes are taken by the zero, the tag and the length, which leaves 247 for content
      // and lets the length fit in one byte.
      size_t n = std::min<size_t>(content.size(), SNMP_MAX_VALUE - 3);
      rec.value[2] = static_cast<BYTE>(n);
      if (n) std::memcpy(rec.value + 3, content.data(), n);
      break;
    }
  }
}

// Releases the blocks obtained before the failure. With count 0, deliver_result calls no callback
// for this record.
void conversion_failed(NETCORE_RESULT_RECORD& r) {
  free_result_blocks(r);
  r.count = 0;
  r.kind = NETCORE_RESULT_FAILED;
}

// A response as SNMPIF reads it, into the delivery's result record.
void convert_response(NETCORE_RESULT_RECORD* result, const TargetContext& t, const Pdu& pdu) {
  Engine& e = engine();
  // Without a callback or a running delivery nothing is allocated and the record stays as it was.
  if (!e.response || !result) return;
  NETCORE_RESULT_RECORD& r = *result;
  int count = pdu.varbinds().count();
  // A count outside 1..32 is not a failure: the varbind block is skipped, r.varbinds stays null
  // and the copy loop below does not run, but the count is still reported. The && chain stops at
  // the first allocation that fails.
  bool ok = (count < 1 || count > SNMP_MAX_VARBINDS ||
             block_alloc(r.varbinds_handle, r.varbinds, static_cast<UINT>(count * sizeof(VARBIND_RECORD)))) &&
            block_alloc(r.header_handle, r.header, sizeof(NETCORE_REPLY_HEADER)) &&
            block_alloc(r.dest_handle, r.dest, sizeof(DEST_RECORD));
  if (!ok) return conversion_failed(r);
  r.header->varbind_count = static_cast<WORD>(count);
  r.header->varbinds = r.varbinds;
  // Passing through int16_t extends the sign: 5 stays 5, while 0xFFFF becomes 0xFFFFFFFF.
  r.header->error_status = static_cast<DWORD>(static_cast<LONG>(static_cast<int16_t>(t.error_status)));
  r.header->error_index = t.error_index;
  r.header->dest = r.dest;
  std::memcpy(r.dest->community, t.community, sizeof t.community);
  std::memcpy(r.dest->mac, t.mac, 6);
  std::memcpy(r.dest->ip, t.ip, 4);
  // Two ids go back: the one of the message, which send_request also stores in the caller's record
  // after a send, and the caller's own.
  r.dest->sent_request_id = t.request_id;
  r.dest->request_id = t.caller_request_id;
  r.dest->caller_value = 0;
  for (int i = 0; r.varbinds && i < count; ++i) to_record(pdu.varbinds().at(i), r.varbinds[i]);
  // The count and kind that deliver_result tests are set last, after the blocks they describe have
  // been filled.
  r.count = static_cast<WORD>(count);
  r.kind = NETCORE_RESULT_RESPONSE;
}

// A trap as SNMPIF reads it, into the delivery's result record.
void convert_trap(NETCORE_RESULT_RECORD* result, const TargetContext& t, const TrapPdu& trap) {
  Engine& e = engine();
  if (!e.trap || !result) return;
  NETCORE_RESULT_RECORD& r = *result;
  int count = trap.varbinds().count();
  bool ok = (count < 1 || count > SNMP_MAX_VARBINDS ||
             block_alloc(r.varbinds_handle, r.varbinds, static_cast<UINT>(count * sizeof(VARBIND_RECORD)))) &&
            block_alloc(r.trap_handle, r.trap, sizeof(NETCORE_TRAP_RECORD));
  if (!ok) return conversion_failed(r);
  NETCORE_TRAP_RECORD& rec = *r.trap;
  std::memcpy(rec.community, t.community, sizeof t.community);
  auto ent = trap.enterprise().subids();
  // Same rule as for varbind names: an enterprise that is too long gets length 0, with its first
  // 48 sub-identifiers still copied.
  rec.enterprise_length = static_cast<WORD>(trap.enterprise().too_long() ? 0 : ent.size());
  std::memcpy(rec.enterprise, ent.data(), std::min<size_t>(ent.size(), SNMP_MAX_SUBIDS) * sizeof(DWORD));
  std::memcpy(rec.agent, t.ip, 4);
  std::memcpy(rec.mac, t.mac, 6);
  rec.generic_trap = static_cast<WORD>(t.generic_trap);
  rec.specific_trap = static_cast<WORD>(t.specific_trap);
  rec.time_stamp = t.time_stamp;
  rec.varbind_count = static_cast<WORD>(count);
  for (int i = 0; r.varbinds && i < count; ++i) to_record(trap.varbinds().at(i), r.varbinds[i]);
  r.count = static_cast<WORD>(count);
  r.kind = NETCORE_RESULT_TRAP;
}

// What the manager decoded goes through the dispatcher to the user its context names.
class ToDispatcher : public ReceiveSink {
 public:
  // The list needs a pointer to a modifiable target, so a copy is made. Copy and list live on the
  // stack, and are valid only until the dispatcher returns.
  void on_response(const TargetContext& target, const Pdu& pdu) override {
    TargetContext t = target;
    VarbindList l{&t, nullptr, &pdu, nullptr};
    request_dispatcher().response(&l);
  }
  void on_trap(const TargetContext& target, const TrapPdu& trap) override {
    TargetContext t = target;
    VarbindList l{&t, nullptr, nullptr, &trap};
    request_dispatcher().trap(&l);
  }
};

// SNMPIF's user object (index 0): requests go to the manager, responses and traps to SNMPIF's
// records. Built when the module is loaded, after the table and the dispatcher.
class SnmpifUser : public Dispatcher {
 public:
  SnmpifUser() {
    (void)request_dispatcher();
    service_users().enrol(0, this);
  }
  ~SnmpifUser() override { service_users().withdraw(0); }
  WORD get(VarbindList* l) override { return send(l); }
  WORD getnext(VarbindList* l) override { return send(l); }
  WORD set(VarbindList* l) override { return send(l); }
  WORD response(VarbindList* l) override {
    // engine().delivering is null outside receive_datagram, and the conversion then does nothing.
    // A failed conversion shows in the record's kind, not in this return value.
    if (l->response) convert_response(engine().delivering, *l->target, *l->response);
    return 0;
  }
  WORD trap(VarbindList* l) override {
    if (l->trap) convert_trap(engine().delivering, *l->target, *l->trap);
    return 0;
  }

 private:
  // Tests the manager again because this is reached through the dispatcher, where send_request's
  // own checks cannot be assumed.
  static WORD send(VarbindList* l) {
    Engine& e = engine();
    if (!l->request) return DISPATCH_NULL_LIST;
    if (!e.manager) return NETCORE_ERR_NOT_INITIALISED;
    // The send starts from the caller's id. send_request reads this field afterwards to fill
    // sent_request_id.
    l->target->request_id = l->target->caller_request_id;
    return e.manager->send(*l->request, *l->target, e.ip, e.mac);
  }
};

// No code refers to this object by name. It exists for its constructor, which enrols it; without
// it slot 0 has no user from this file.
const SnmpifUser g_snmpif_user;

// Makes the manager once, when a UDP service is attached. A repeated init keeps the existing one.
bool ensure_manager() {
  Engine& e = engine();
  if (!e.manager && e.udp) {
    if (!e.destination_port) e.destination_port = read_destination_port;
    // The lambda looks up the reader at each call instead of copying it, so a reader set later
    // also serves a manager that already exists.
    e.manager = std::make_unique<Manager>(*e.udp, [] { return engine().destination_port(); });
  }
  return e.manager != nullptr;
}

// Fills a VarBind's value for a set from a record's type (the types are checked already).
void set_value(VarBind& vb, const VARBIND_RECORD& rec) {
  switch (rec.type) {
    case SNMPIF_TYPE_INTEGER: vb.emplace_value<Integer>(TAG_INTEGER).set(le32(rec.value)); break;
    case SNMPIF_TYPE_TIMETICKS: vb.emplace_value<Integer>(TAG_TIMETICKS).set(le32(rec.value)); break;
    case SNMPIF_TYPE_COUNTER: vb.emplace_value<Integer>(TAG_COUNTER).set(le32(rec.value)); break;
    case SNMPIF_TYPE_GAUGE: vb.emplace_value<Integer>(TAG_GAUGE).set(le32(rec.value)); break;
    case SNMPIF_TYPE_OCTETSTRING:
      vb.emplace_value<OctetString>(TAG_OCTET_STRING).set({rec.value, rec.value_length});
      break;
    case SNMPIF_TYPE_IPADDRESS: vb.emplace_value<OctetString>(TAG_IPADDRESS).set({rec.value, rec.value_length}); break;
    case SNMPIF_TYPE_OID: {
      DWORD subids[SNMP_MAX_SUBIDS];
      // send_request has limited an OID value to 48 sub-identifiers, which is what keeps this loop
      // inside subids.
      for (int i = 0; i < rec.value_length; ++i) subids[i] = le32(rec.value + 4 * i);
      vb.emplace_value<ObjectId>(TAG_OBJECT_ID).set({subids, rec.value_length});
      break;
    }
    // Type 7 passes the type check and goes out as NULL, its value bytes ignored.
    default: vb.emplace_value<Null>(TAG_NULL); break;
  }
}

// Checks all arguments before building anything, so a refused call sends nothing. The order of the
// checks decides which code is returned when several things are wrong.
DWORD send_request(BYTE kind, WORD* count, DEST_RECORD* dest, VARBIND_RECORD* varbinds) {
  Engine& e = engine();
  if (!e.manager) return NETCORE_ERR_NOT_INITIALISED;
  if (!count) return NETCORE_ERR_NULL_COUNT;
  if (*count < 1 || *count > SNMP_MAX_VARBINDS) return NETCORE_ERR_BAD_COUNT;
  if (!varbinds) return NETCORE_ERR_NULL_VARBINDS;
  for (int i = 0; i < *count; ++i) {
    const VARBIND_RECORD& r = varbinds[i];
    // The length is read as signed: 0xFFFF is -1, passes this test, and goes out with an empty
    // name below.
    if (static_cast<int16_t>(r.oid_length) > SNMP_MAX_SUBIDS) return NETCORE_ERR_TOO_LONG;
    // Refuses the template-only types 10, 11 and 15, for gets as well as sets.
    if (r.type > SNMPIF_TYPE_OTHER) return NETCORE_ERR_BAD_TYPE;
    // Only a set reads values, so a get may leave value_length unfilled.
    if (kind == PDU_SET) {
      if (r.value_length > SNMP_MAX_VALUE) return NETCORE_ERR_TOO_LONG;
      // An OID value is 32-bit sub-identifiers, and a message carries at most 48 of them.
      if (r.type == SNMPIF_TYPE_OID && r.value_length > SNMP_MAX_SUBIDS) return NETCORE_ERR_TOO_LONG;
    }
  }
  if (!dest) return NETCORE_ERR_NULL_DEST;
  if (dest->flags != 0) return NETCORE_ERR_DEST_FLAGS;
  // A community that fills the whole field has no terminator: it cannot be taken, as an empty one.
  size_t community_length = strnlen(dest->community, sizeof dest->community);
  // A community of 31 characters is accepted; 32 without a terminator is refused.
  if (community_length == 0 || community_length == sizeof dest->community) return NETCORE_ERR_EMPTY_COMMUNITY;

  TargetContext target;
  std::memcpy(target.ip, dest->ip, 4);
  std::memcpy(target.mac, dest->mac, 6);
  target.set_community(dest->community, community_length);
  target.caller_request_id = dest->request_id;
  target.caller_value = dest->caller_value;

  auto pdu = std::make_unique<Pdu>(kind);
  for (int i = 0; i < *count; ++i) {
    const VARBIND_RECORD& r = varbinds[i];
    VarBind& vb = *pdu->varbinds().append();
    // A record without sub-identifiers goes out with an empty name.
    int16_t n = static_cast<int16_t>(r.oid_length);
    if (n > 0) {
      // The record is packed: its sub-identifiers are copied out before they are read as DWORDs.
      DWORD oid[sizeof r.oid / sizeof r.oid[0]];
      const size_t take = std::min(static_cast<size_t>(n), std::size(oid));
      std::memcpy(oid, reinterpret_cast<const BYTE*>(&r) + offsetof(VARBIND_RECORD, oid), take * sizeof(DWORD));
      vb.set_name({oid, take});
    }
    if (kind == PDU_SET)
      set_value(vb, r);
    else
      vb.emplace_value<Null>(TAG_NULL);
  }
  // The list borrows the target and the Pdu, and both end with this function, so a user behind the
  // dispatcher must not keep them.
  VarbindList list{&target, pdu.get()};
  RequestDispatcher& d = request_dispatcher();
  WORD result = kind == PDU_SET ? d.set(&list) : kind == PDU_GETNEXT ? d.getnext(&list) : d.get(&list);
  // A refused or failed send leaves the caller's earlier sent_request_id untouched.
  if (result == 0) dest->sent_request_id = target.request_id;
  return result;
}

}  // namespace

// The manager holds a reference to the service it was made with, so it must go when the service
// does. The next init after a new attach makes another.
void attach_udp(UdpService* udp) {
  Engine& e = engine();
  e.udp = udp;
  if (!udp) e.manager.reset();
}

void set_destination_port_reader(std::function<WORD()> reader) { engine().destination_port = std::move(reader); }

WORD receive_datagram(WORD port, std::span<const BYTE> payload, const UdpEndpoint& source,
                      const UdpEndpoint& destination, NETCORE_RESULT_RECORD* result) {
  Engine& e = engine();
  if (!e.manager) return SNMPMGR_NO_MESSAGE;
  ToDispatcher sink;
  // Set only around the receive call, so a dispatch outside it cannot write into the record of a
  // finished frame.
  e.delivering = result;
  const WORD code = e.manager->receive(port, payload, source, destination, sink);
  e.delivering = nullptr;
  return code;
}

// Keeps each address once per delivery, and nothing while no callback is registered.
void station_learnt(DWORD ip_host) {
  Engine& e = engine();
  if (e.station && std::find(e.learnt.begin(), e.learnt.end(), ip_host) == e.learnt.end()) e.learnt.push_back(ip_host);
}

void deliver_result(NETCORE_RESULT_RECORD& r) {
  Engine& e = engine();
  // The callback may send (and so deliver nothing meanwhile): the list is taken first.
  std::vector<DWORD> learnt;
  learnt.swap(e.learnt);
  // e.station is read on each pass because a callback may unregister itself; the remaining
  // addresses are then dropped.
  for (DWORD ip : learnt)
    if (e.station) e.station(ip);
  // A response or trap without varbinds reaches no callback, though its kind is set.
  if (r.count > 0) {
    if (r.kind == NETCORE_RESULT_RESPONSE && e.response)
      e.response(1, r.count, r.header, r.dest, r.varbinds);
    else if (r.kind == NETCORE_RESULT_TRAP && e.trap)
      e.trap(1, r.count, r.trap, r.varbinds);
  }
  // The blocks end here, so a callback must copy whatever it wants to keep.
  free_result_blocks(r);
  r.kind = NETCORE_RESULT_NONE;
  r.count = 0;
}

// These pointers lead into the engine itself, so a later init or address change shows through
// them.
const BYTE* local_ip() { return engine().ip; }
const BYTE* local_mac() { return engine().mac; }
NETCORE_ECHO_CALLBACK echo_callback() { return engine().echo; }

// The manager goes first, while the port reader its lambda calls is still set. The delivery record
// is not touched: its blocks belong to whoever runs the delivery.
void reset_engine() {
  Engine& e = engine();
  e.manager.reset();
  e.udp = nullptr;
  e.destination_port = nullptr;
  e.response = nullptr;
  e.trap = nullptr;
  e.echo = nullptr;
  e.station = nullptr;
  e.learnt.clear();
  std::memset(e.ip, 0, 4);
  std::memset(e.mac, 0, 6);
}

}  // namespace netcore::snmp

using namespace netcore::snmp;

extern "C" {

WIN_EXPORT WORD _NETCORE_INIT(NETCORE_INIT_RECORD* init) {
  try {
    // Runs before the checks, so even a refused init can make the manager. Its result is not
    // reported: without a UDP service init may still return 0, and requests then answer
    // NETCORE_ERR_NOT_INITIALISED.
    ensure_manager();
    if (!init) return NETCORE_ERR_NULL_INIT;
    if (all_zero(init->mac, 6)) return NETCORE_ERR_NO_MAC;
    if (all_zero(init->ip, 4)) return NETCORE_ERR_NO_LOCAL_IP;
    if (!init->trap) return NETCORE_ERR_NULL_TRAP_CALLBACK;
    if (!init->response) return NETCORE_ERR_NULL_RESPONSE_CALLBACK;
    if (!init->echo) return NETCORE_ERR_NULL_ECHO_CALLBACK;
    // Nothing is stored until every check has passed, so a refused init leaves the earlier
    // addresses and callbacks in force.
    Engine& e = engine();
    std::memcpy(e.ip, init->ip, 4);
    std::memcpy(e.mac, init->mac, 6);
    e.response = init->response;
    e.trap = init->trap;
    e.echo = init->echo;
    return 0;
  } catch (...) {
    // No C++ exception may cross the C interface. Whatever was thrown is reported with this one
    // code.
    return NETCORE_ERR_NO_MEMORY;
  }
}

WIN_EXPORT DWORD _NETCORE_GET(WORD* count, DEST_RECORD* dest, VARBIND_RECORD* varbinds, WORD, WORD) {
  try {
    return send_request(PDU_GET, count, dest, varbinds);
  } catch (...) {
    return NETCORE_ERR_NO_MEMORY;
  }
}

WIN_EXPORT DWORD _NETCORE_GETNEXT(WORD* count, DEST_RECORD* dest, VARBIND_RECORD* varbinds, WORD, WORD) {
  try {
    return send_request(PDU_GETNEXT, count, dest, varbinds);
  } catch (...) {
    return NETCORE_ERR_NO_MEMORY;
  }
}

WIN_EXPORT DWORD _NETCORE_SET(WORD* count, DEST_RECORD* dest, VARBIND_RECORD* varbinds, WORD, WORD) {
  try {
    return send_request(PDU_SET, count, dest, varbinds);
  } catch (...) {
    return NETCORE_ERR_NO_MEMORY;
  }
}

WIN_EXPORT void _NETCORE_STATION_NOTIFY(NETCORE_STATION_CALLBACK callback) {
  engine().station = callback;
  // Addresses still waiting are dropped, so a callback registered later does not hear of them.
  if (!callback) engine().learnt.clear();
}

// Takes host form and stores wire order: 0x0A000001 becomes 0A 00 00 01. Requests pass e.ip at
// each send, so the next one uses the new address. Unlike init, zero is accepted.
WIN_EXPORT WORD _NETCORE_SET_LOCAL_IP(DWORD ip) {
  Engine& e = engine();
  e.ip[0] = static_cast<BYTE>(ip >> 24);
  e.ip[1] = static_cast<BYTE>(ip >> 16);
  e.ip[2] = static_cast<BYTE>(ip >> 8);
  e.ip[3] = static_cast<BYTE>(ip);
  return 0;
}

}  // extern "C"
