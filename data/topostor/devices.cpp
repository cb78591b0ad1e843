// Devices of the model database: a container with a DEVICE record (addresses, polling data), its
// community and binary image owners, and the source route and remote driver records hanging from it.
#include <cstring>

#include "records.h"
#include "topostor.h"

using namespace topostor;

namespace {

// Offsets in the DEVICE record.
constexpr int DEV_IP = 0, DEV_MAC = 4, DEV_FLAGS = 10, DEV_POLL = 14, DEV_MAXPACKET = 18, DEV_PROTOCOL = 20,
              DEV_BOARDS = 22, DEV_PORTS = 24;
constexpr int MAC_SIZE = 6;

}  // namespace

// The class keeps its own database pointer and status beside those of the base class, whose calls
// report to m_status; that is why CREATE and DELETE copy m_status over.
DB_DEVICE::DB_DEVICE(VISTADB* db) : DB_CONTAINER(db), m_dev_db(db), m_dev_status(0), m_device{} {}

DWORD DB_DEVICE::CREATE(const char* name, DWORD ip, const BYTE* mac) {
  if (!m_dev_db) return 0;
  // A new device carries only what it is given: never the fields of the record read last.
  std::memset(m_device, 0, sizeof m_device);
  put_field(m_device + DEV_IP, ip, 4);
  if (mac) std::memcpy(m_device + DEV_MAC, mac, MAC_SIZE);
  const DWORD made = create_typed(name, REC_DEVICE, m_device);
  m_dev_status = m_status;
  return made;
}

// Works from the outside in: the records hanging from the device record, then that record, then
// the container. Community and image are owners of the device, not members, and stay. as_one is
// entered again in delete_typed and once more in the container's DELETE, so it has to bear
// nesting.
int DB_DEVICE::DELETE() {
  return as_one(m_dev_db, m_dev_status, [&]() -> int {
    if (!m_dev_db || !m_current) return 0;
    if (const DWORD device = typed_member(REC_DEVICE)) {
      LONG d = static_cast<LONG>(device);
      if (!dev_ok(m_dev_db->CRSET(&d)) || !dev_ok(m_dev_db->SETOR(SET_DEVICEOF))) return 0;
      while (m_dev_db->FINDNM(SET_DEVICEOF) == 0) m_dev_db->DISDEL();
    }
    const int deleted = delete_typed(REC_DEVICE);
    m_dev_status = m_status;
    return deleted;
  });
}

// The key leads to the DEVICE record, whose owner in SET_CONTAINEROF is the container that becomes
// current. Without a match neither m_device nor the current container changes.
bool DB_DEVICE::find_by(LONG field, const void* key) {
  BYTE record[TOPO_DEVICE_SIZE];
  LONG container = 0;
  if (!m_dev_db || !dev_ok(m_dev_db->KEYFIND(field, const_cast<void*>(key))) || !dev_ok(m_dev_db->RECREAD(record)) ||
      !dev_ok(m_dev_db->FINDCO(SET_CONTAINEROF)) || !dev_ok(m_dev_db->CRGET(&container)))
    return false;
  std::memcpy(m_device, record, sizeof record);
  return SET(static_cast<DWORD>(container)) == 1;
}

int DB_DEVICE::FINDIP(DWORD ip) {
  BYTE key[4];
  // The key is built with the same put_field as the stored address, so that the bytes compare
  // equal.
  put_field(key, ip, 4);
  return find_by(FLD_IPADDRESS, key) ? 1 : 0;
}

int DB_DEVICE::FINDETHER(const BYTE* mac) {
  if (!mac) return 0;
  BYTE key[MAC_SIZE];
  std::memcpy(key, mac, MAC_SIZE);
  return find_by(FLD_ETHERADDRESS, key) ? 1 : 0;
}

int DB_DEVICE::set_field(int offset, DWORD value, int size) {
  const DWORD device = typed_member(REC_DEVICE);
  LONG d = static_cast<LONG>(device);
  // The whole record is read before one field is changed, because m_device may hold another
  // device's data, which RECWRITE would otherwise store here.
  if (!device || !dev_ok(m_dev_db->CRSET(&d)) || !dev_ok(m_dev_db->RECREAD(m_device))) return 0;
  put_field(m_device + offset, value, size);
  return dev_ok(m_dev_db->RECWRITE(m_device)) ? 1 : 0;
}

int DB_DEVICE::get_field(int offset, DWORD& out, int size) {
  out = 0;
  const DWORD device = typed_member(REC_DEVICE);
  LONG d = static_cast<LONG>(device);
  if (!device || !dev_ok(m_dev_db->CRSET(&d)) || !dev_ok(m_dev_db->RECREAD(m_device))) return 0;
  out = topostor::get_field(m_device + offset, size);
  return 1;
}

int DB_DEVICE::SETFLAGS(DWORD value) { return set_field(DEV_FLAGS, value, 4); }
int DB_DEVICE::SETPOLLINTERVAL(DWORD value) { return set_field(DEV_POLL, value, 4); }
// Two-byte fields keep the low 16 bits of the value: 70000 is stored as 4464.
int DB_DEVICE::SETMAXPACKETSIZE(unsigned value) { return set_field(DEV_MAXPACKET, value, 2); }
int DB_DEVICE::SETPROTOCOL(unsigned value) { return set_field(DEV_PROTOCOL, value, 2); }
int DB_DEVICE::SETNUMBEROFBOARDS(unsigned value) { return set_field(DEV_BOARDS, value, 2); }
int DB_DEVICE::SETNUMBEROFPORTS(unsigned value) { return set_field(DEV_PORTS, value, 2); }

int DB_DEVICE::GETIPADDRESS(DWORD& out) { return get_field(DEV_IP, out, 4); }
int DB_DEVICE::GETFLAGS(DWORD& out) { return get_field(DEV_FLAGS, out, 4); }
int DB_DEVICE::GETPOLLINTERVAL(DWORD& out) { return get_field(DEV_POLL, out, 4); }

namespace {
// Lets the 16-bit getters fill an unsigned through get_field's DWORD; as get_field clears its
// output first, a failure gives 0.
template <typename Get>
int word_out(Get get, unsigned& out) {
  DWORD v = 0;
  const int result = get(v);
  out = static_cast<unsigned>(v);
  return result;
}
}  // namespace

int DB_DEVICE::GETMAXPACKETSIZE(unsigned& out) {
  return word_out([&](DWORD& v) { return get_field(DEV_MAXPACKET, v, 2); }, out);
}
int DB_DEVICE::GETPROTOCOL(unsigned& out) {
  return word_out([&](DWORD& v) { return get_field(DEV_PROTOCOL, v, 2); }, out);
}
int DB_DEVICE::GETNUMBEROFBOARDS(unsigned& out) {
  return word_out([&](DWORD& v) { return get_field(DEV_BOARDS, v, 2); }, out);
}
int DB_DEVICE::GETNUMBEROFPORTS(unsigned& out) {
  return word_out([&](DWORD& v) { return get_field(DEV_PORTS, v, 2); }, out);
}

int DB_DEVICE::GETETHERADDRESS(BYTE* out) {
  if (!out) return 0;
  std::memset(out, 0, MAC_SIZE);
  DWORD ignored;
  // Called for its side effect: it reads the whole record into m_device, from which the hardware
  // address is then copied.
  if (!get_field(DEV_IP, ignored, 4)) return 0;
  std::memcpy(out, m_device + DEV_MAC, MAC_SIZE);
  return 1;
}

// Devices that name the same community or image share one record, so it is looked up by key and
// made only if not found. The device then becomes a member of that record's set, after leaving the
// owner it had there before.
int DB_DEVICE::join_owner(const char* name, int record_type, LONG field, int set) {
  return as_one(m_dev_db, m_dev_status, [&]() -> int {
    BYTE record[TOPO_NAMED_SIZE] = {};
    if (!m_dev_db || !m_current || !text_field(record, name)) return 0;
    BYTE key[TOPO_NAME];
    std::memcpy(key, record, TOPO_NAME);
    if (m_dev_db->KEYFIND(field, key) == 0) {
      if (!dev_ok(m_dev_db->RECREAD(record)) || !dev_ok(m_dev_db->RECWRITE(record))) return 0;
    } else if (!dev_ok(m_dev_db->FILLNEW(record_type, record))) {
      return 0;
    }
    // The named record is current at this point and becomes the owner; the lines below move the
    // current record to the device.
    if (!dev_ok(m_dev_db->SETOR(set))) return 0;
    LONG c = static_cast<LONG>(m_current);
    if (!dev_ok(m_dev_db->CRSET(&c))) return 0;
    const DWORD device = typed_member(REC_DEVICE);
    LONG d = static_cast<LONG>(device);
    if (!device || !dev_ok(m_dev_db->CRSET(&d))) return 0;
    if (m_dev_db->ISMEMBER(set) == 0) {
      // Leave the former owner, keeping the new one as the set's owner.
      LONG keep = 0;
      // SETMR is needed for DISCON to act on the former owner, but it also makes that one the
      // set's owner. The new owner is therefore saved before and put back after; otherwise CONNECT
      // would return the device to its old owner.
      if (!dev_ok(m_dev_db->CSOGET(set, &keep)) || !dev_ok(m_dev_db->SETMR(set)) || !dev_ok(m_dev_db->DISCON(set)) ||
          !dev_ok(m_dev_db->CSOSET(set, &keep)) || !dev_ok(m_dev_db->CRSET(&d)))
        return 0;
    }
    return dev_ok(m_dev_db->CONNECT(set)) ? 1 : 0;
  });
}

// A device that is no member of the set gives 0 and an empty string; through GETCOMMUNITY this is
// the 0 that GETDEVICEDATA hands on.
int DB_DEVICE::owner_name(int set, char* out) {
  if (!out) return 0;
  out[0] = 0;
  const DWORD device = typed_member(REC_DEVICE);
  LONG d = static_cast<LONG>(device);
  BYTE record[TOPO_NAMED_SIZE];
  if (!device || !dev_ok(m_dev_db->CRSET(&d)) || !dev_ok(m_dev_db->ISMEMBER(set)) ||
      !dev_ok(m_dev_db->FINDCO(set)) || !dev_ok(m_dev_db->RECREAD(record)))
    return 0;
  text_out(out, record);
  return 1;
}

// Acts on the record of that name in the whole database; the current device plays no part.
int DB_DEVICE::delete_named(const char* name, LONG field) {
  BYTE key[TOPO_NAME];
  if (!m_dev_db || !text_field(key, name) || !dev_ok(m_dev_db->KEYFIND(field, key))) return 0;
  return dev_ok(m_dev_db->DISDEL()) ? 1 : 0;
}

int DB_DEVICE::SETCOMMUNITY(const char* name) {
  return join_owner(name, REC_COMMUNITY, FLD_COMMUNITYNAME, SET_COMMUNITYOF);
}
int DB_DEVICE::SETBINARYIMAGE(const char* name) {
  return join_owner(name, REC_BINARYIMAGE, FLD_BINARYIMAGENAME, SET_BINARYIMAGEOF);
}
int DB_DEVICE::GETCOMMUNITY(char* out) { return owner_name(SET_COMMUNITYOF, out); }
int DB_DEVICE::GETBINARYIMAGE(char* out) { return owner_name(SET_BINARYIMAGEOF, out); }
int DB_DEVICE::DELETECOMMUNITY(const char* name) { return delete_named(name, FLD_COMMUNITYNAME); }
int DB_DEVICE::DELETEBINARYIMAGE(const char* name) { return delete_named(name, FLD_BINARYIMAGENAME); }

// An existing record of the type is overwritten in place, keeping its bytes outside the given
// range; only when the search finds none is a new one filled from zeros and connected.
int DB_DEVICE::write_member(int record_type, int offset, const void* data, int size) {
  return as_one(m_dev_db, m_dev_status, [&]() -> int {
    const DWORD device = typed_member(REC_DEVICE);
    LONG d = static_cast<LONG>(device);
    if (!device || !dev_ok(m_dev_db->CRSET(&d)) || !dev_ok(m_dev_db->SETOR(SET_DEVICEOF))) return 0;
    BYTE record[TOPO_NAMED_SIZE] = {};
    bool found = false;
    while (!found && m_dev_db->FINDNM(SET_DEVICEOF) == 0) {
      int type = 0;
      found = m_dev_db->CRTYPE(&type) == 0 && type == record_type;
    }
    if (found && !dev_ok(m_dev_db->RECREAD(record))) return 0;
    std::memcpy(record + offset, data, size);
    if (found) return dev_ok(m_dev_db->RECWRITE(record)) ? 1 : 0;
    if (!dev_ok(m_dev_db->FILLNEW(record_type, record))) return 0;
    if (dev_ok(m_dev_db->CONNECT(SET_DEVICEOF))) return 1;
    // A record that could not be connected would hang from no device, so it is deleted and the
    // first error kept.
    const int16_t failed = m_dev_status;
    m_dev_db->DISDEL();
    m_dev_status = failed;
    return 0;
  });
}

int DB_DEVICE::read_member(int record_type, int offset, void* out, int size) {
  const DWORD device = typed_member(REC_DEVICE);
  LONG d = static_cast<LONG>(device);
  if (!device || !dev_ok(m_dev_db->CRSET(&d)) || !dev_ok(m_dev_db->SETOR(SET_DEVICEOF))) return 0;
  while (m_dev_db->FINDNM(SET_DEVICEOF) == 0) {
    int type = 0;
    // Members of other types are passed over, since source route and remote driver records share
    // this set.
    if (m_dev_db->CRTYPE(&type) != 0 || type != record_type) continue;
    BYTE record[TOPO_NAMED_SIZE];
    if (!dev_ok(m_dev_db->RECREAD(record))) return 0;
    std::memcpy(out, record + offset, size);
    return 1;
  }
  return 0;
}

int DB_DEVICE::SETREMOTNICDRV(const char* text) {
  BYTE field[TOPO_NAME];
  cut_text_field(field, text);
  return write_member(REC_REMOTNICDRV, 0, field, TOPO_NAME);
}

// Takes TOPO_SOURCEROUTE_DATA bytes from the buffer whatever the length of the route in it, so the
// caller must provide that many.
int DB_DEVICE::SETSOURCEROUTE(const BYTE* route) {
  if (!route) return 0;
  return write_member(REC_SOURCEROUTE, 0, route, TOPO_SOURCEROUTE_DATA);
}

int DB_DEVICE::GETREMOTNICDRV(char* out) {
  if (!out) return 0;
  out[0] = 0;
  BYTE field[TOPO_NAME];
  if (!read_member(REC_REMOTNICDRV, 0, field, TOPO_NAME)) return 0;
  text_out(out, field);
  return 1;
}

// The buffer must have room for TOPO_SOURCEROUTE_DATA bytes; when no route is found it is left as
// it was, whereas GETREMOTNICDRV empties its output.
int DB_DEVICE::GETSOURCEROUTE(BYTE* route) {
  if (!route) return 0;
  return read_member(REC_SOURCEROUTE, 0, route, TOPO_SOURCEROUTE_DATA);
}
