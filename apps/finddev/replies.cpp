// FINDDEV's replies: each answer to a probe becomes a device record of one of the four groups in
// the discover database, and a maker's device is asked, object by object, for its type.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "finder.h"
#include "netbytes.h"
#include "snmpif.h"

namespace finddev {

namespace {

// The objects that name the type of one of the maker's devices, asked in this order until one
// answers. The last is asked with a get-next, through the long-form template below.
struct TypeObject {
  const char* oid;
  int type;
  const char* name;
};
constexpr int MODULE_TYPE_INDEX = 4;
constexpr TypeObject TYPE_OBJECT[TYPE_OBJECTS] = {
    {"1.3.6.1.4.1.52.1.1.1.1", PROBECTX_ANY_TYPE, "deviceType1"},
    {"1.3.6.1.4.1.52.1.3.1.1.6", 1, "deviceType2"},
    {"1.3.6.1.4.1.52.1.6.4.1.22", 1, "lunekibDeviceType"},
    {"1.3.6.1.4.1.52.1.6.12.1.5", 1, "WY20DeviceType"},
    {"1.3.6.1.4.1.52.4.1.1.2.5.1.4", 2, "chSlotModuleType"},
};
// No prefix, one variable: chSlotModuleType as a suffix of 14, an OBJECT IDENTIFIER of 256 bytes.
constexpr DWORD MODULE_TYPE_TEMPLATE[] = {0, 1, 14, 1, 3, 6, 1, 4, 1, 52, 4, 1, 1, 2, 5, 1, 4, 2, 256};

}  // namespace

bool FINDDEV::build_type_contexts() {
  m_types = new (std::nothrow) COMMCONTEXT[TYPE_OBJECTS];
  if (!m_types) return false;
  for (int i = 0; i < TYPE_OBJECTS; ++i) {
    const TypeObject& o = TYPE_OBJECT[i];
    m_types[i].SETTOP(nullptr);
    m_types[i].ADDATTRIBUTE(o.oid, o.type, PROBE_SIZE, nullptr);
    m_types[i].REGISTERCATTRNAME(o.name, o.oid, nullptr);
  }
  return true;
}

// SNMPIF's replies to a probe, found by request id: a first probe's go on as a message to the
// window itself; a device-type probe's are handled at once.
void FINDDEV::reply(UINT msg, WPARAM request_id, LPARAM lp) {
  const int slot = slot_of(request_id);
  if (slot < 0) return;
  const LPARAM address = address_of(slot);
  const DWORD ip = static_cast<DWORD>(address);
  const bool probing = m_slots[slot].probing != 0;
  if (msg == SNMPIF_MSG_RECEIVEPKT) {
    BYTE mac[6] = {};
    SNMPIF_GET_PHYSICAL_ADDRESS(ip, mac);
    log("Reply from %u.%u.%u.%u (%02X-%02X-%02X-%02X-%02X-%02X)", ip & 0xFF, ip >> 8 & 0xFF, ip >> 16 & 0xFF,
        ip >> 24, mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    if (probing) return type_reply(slot, reinterpret_cast<const BYTE*>(lp));
    m_contexts[slot].SETRECEIVEDATA(reinterpret_cast<const BYTE*>(lp));
    post_self(FINDDEV_MSG_ANSWERED, slot, address);
  } else if (msg == SNMPIF_MSG_NORESPONSE) {
    if (probing) {
      set_binary_image(m_slots[slot].container, "Unknown");
      return free_slot(slot);
    }
    if (SNMPIF_GET_PHYSICAL_ADDRESS(ip, m_mac) == 0)
      post_self(FINDDEV_MSG_SILENT, slot, address);
    else
      free_slot(slot);
  } else if (probing) {
    type_failure(slot);
  } else {
    post_self(FINDDEV_MSG_FAILED, slot, address);
  }
}

void FINDDEV::own_message(UINT msg, WPARAM slot, LPARAM address) {
  if (slot >= FINDDEV_MAX_PROBES || !m_slots[slot].request_id) return;
  const int s = static_cast<int>(slot);
  if (msg == FINDDEV_MSG_ANSWERED)
    m_slots[s].probing ? type_request(s) : snmp_device(s, address);
  else
    address_device(s, address, msg == FINDDEV_MSG_SILENT ? GROUP_IP : GROUP_OTHER);
}

bool FINDDEV::address_text(LPARAM address, char (&text)[STRCONVERT::BUFFER_SIZE]) {
  BYTE ip[4];
  netbytes::put_le32(ip, static_cast<DWORD>(address));
  text[0] = 0;
  return m_convert->PUT(ip, STRCONVERT::IPADDRESS) && m_convert->GET(text, STRCONVERT::TEXT);
}

// The device joins a group container; a failure is logged and the step goes on.
void FINDDEV::adopt(Group group, DWORD device, const char* parent) {
  if (!m_container->SET(m_groups[group]))
    log("ProcessSNMPPacket Error:  Can't do SET for %s Parent", parent);
  else if (!m_container->ADOPTCONTAINER(device))
    log("ProcessSNMPPacket Error:  Can't Adopt Child for %s Parent", parent);
}

void FINDDEV::set_binary_image(DWORD device, const char* name) {
  if (!m_device->SET(device) || !m_device->SETBINARYIMAGE(name)) log("---> Can't set BinaryImage name to |%s|", name);
}

// An SNMP answer with the description and object id: a device of the SNMP group, or of the maker's,
// whose type is asked next.
void FINDDEV::snmp_device(int slot, LPARAM address) {
  if (parent_alive()) SendMessage(m_parent, FINDDEV_MSG_FOUND, m_hwnd, address);
  std::memset(m_mac, 0, sizeof m_mac);
  char name[STRCONVERT::BUFFER_SIZE];
  address_text(address, name);
  COMMCONTEXT& c = m_contexts[slot];
  DATA_TYPE descr{}, object{};
  const char* caption = c.GETDATA("sysDescr", &descr) ? reinterpret_cast<const char*>(descr.value) : "";
  std::string oid;
  if (c.GETDATA("sysObjectID", &object) && object.length >= 4) {
    // The long form: a 32-bit count, then as many 32-bit sub-identifiers as the field holds.
    const size_t count = std::min<size_t>(netbytes::le32(object.value), static_cast<size_t>(object.length - 4) / 4);
    oid = oid_text(object.value + 4, count);
  }
  // The device with its display, owners and group is kept whole, or none of it.
  DB_WORK work(m_db);
  const DWORD device = m_device->CREATE(name, static_cast<DWORD>(address), m_mac);
  if (!device) {
    log("Dev Container for |%s| already exists - leaving data unchanged", name);
    return free_slot(slot);
  }
  const char* parent = is_maker_device(oid) ? "Morva" : "SNMP";
  if (!m_device->SET(device)) log("ProcessSNMPPacket Error:  Can't do SET for %s Device", parent);
  if (!m_device->SETCAPTION(caption)) log("ProcessSNMPPacket Error:  Can't Set Caption");
  if (!m_device->SETCOMMUNITY(m_community)) log("ProcessSNMPPacket Error:  Can't Set Community Name");
  char enterprise[TEXT] = {};
  if (const long number = enterprise_of(oid); number >= 0 && number != MAKER_ENTERPRISE) {
    char key[24];
    std::snprintf(key, sizeof key, "ENT%03ld", number);
    finddev_setting("Enterprises", key, "", enterprise);
    if (!enterprise[0]) log("Invalid enterprise name");
  }
  if (!m_device->SETICONNAME(oid.c_str())) log("ProcessSNMPPacket Error:  Can't Set Icon Name");
  if (is_maker_device(oid)) {
    set_binary_image(device, "Morvane Device");
    adopt(GROUP_MAKER, device, parent);
    work.KEEP();
    m_slots[slot].probing = 1;
    m_slots[slot].type_index = 0;
    m_slots[slot].container = device;
    post_self(FINDDEV_MSG_ANSWERED, slot, address);
    return;
  }
  set_binary_image(device, enterprise[0] ? enterprise : "SNMP Device");
  adopt(GROUP_SNMP, device, parent);
  work.KEEP();
  free_slot(slot);
}

// No SNMP answer from an address whose MAC is known (an IP device, reported found), or an SNMP
// failure (another device).
void FINDDEV::address_device(int slot, LPARAM address, Group group) {
  const bool ip_device = group == GROUP_IP;
  const char* kind = ip_device ? "IP" : "Other";
  if (ip_device && parent_alive()) SendMessage(m_parent, FINDDEV_MSG_FOUND, m_hwnd, address);
  const DWORD ip = static_cast<DWORD>(address);
  std::memset(m_mac, 0, sizeof m_mac);
  SNMPIF_GET_PHYSICAL_ADDRESS(ip, m_mac);
  char name[STRCONVERT::BUFFER_SIZE];
  address_text(address, name);
  if (m_device->FINDIP(ip)) {
    log("%s Address %s already exists in the database!", kind, name);
  } else {
    // The device with its display, owners and group is kept whole, or none of it.
    DB_WORK work(m_db);
    if (const DWORD device = m_device->CREATE(name, ip, m_mac)) {
      if (!m_device->SET(device)) log("ProcessSNMPPacket Error:  Can't do SET for %s Device", kind);
      if (ip_device && !m_device->SETCAPTION(name)) log("ProcessSNMPPacket Error:  Can't Set Caption");
      if (!m_device->SETCOMMUNITY(m_community)) log("ProcessSNMPPacket Error:  Can't Set Community Name");
      set_binary_image(device, GROUPS[group]);
      adopt(group, device, kind);
      work.KEEP();
    } else {
      log("ERROR: %s Container failure on %s", kind, name);
    }
  }
  free_slot(slot);
}

// The next device-type object of a maker's device goes to the address its record holds.
void FINDDEV::type_request(int slot) {
  Slot& s = m_slots[slot];
  DWORD ip = 0;
  ST_SNMPIF_ADDRS to{};
  if (!m_device->SET(s.container)) {
    log("DoMorvaDevice Error:  Can't Set DevContainer");
    return free_slot(slot);
  }
  if (!m_device->GETIPADDRESS(ip)) {
    log("DoMorvaDevice Error:  Can't GetIpAddress");
    return free_slot(slot);
  }
  if (!m_device->GETETHERADDRESS(to.mac)) {
    log("DoMorvaDevice Error:  Can't GetEtherAddress");
    return free_slot(slot);
  }
  netbytes::put_le32(to.ip, ip);
  log("Sending out deviceType%d OID for %d.%d.%d.%d (%02X-%02X-%02X-%02X-%02X-%02X)", s.type_index + 1, to.ip[0],
      to.ip[1], to.ip[2], to.ip[3], to.mac[0], to.mac[1], to.mac[2], to.mac[3], to.mac[4], to.mac[5]);
  WORD status;
  if (s.type_index < MODULE_TYPE_INDEX) {
    COMMCONTEXT& c = m_types[s.type_index];
    status = SNMPIF_GET(s.request_id, 0, m_hwnd, 1, &to, m_community, c.GETATTRINTARRAY(),
                        reinterpret_cast<const BYTE*>(c.GETPATCHARRAY()), static_cast<WORD>(m_retries));
  } else {
    status = SNMPIF_GETNEXT_32(s.request_id, 0, m_hwnd, 1, &to, m_community, MODULE_TYPE_TEMPLATE, nullptr,
                               static_cast<WORD>(m_retries));
  }
  if (status) refused(slot, status, "Communications Error %X");
}

// A device-type object answered: its text, or its number looked up in FINDDEV.INI, names the type.
void FINDDEV::type_reply(int slot, const BYTE* result) {
  Slot& s = m_slots[slot];
  char name[DEVICE_NAME] = {};
  if (s.type_index == MODULE_TYPE_INDEX) {
    type_name(module_type_number(result), name);
  } else if (s.type_index >= 0 && s.type_index < MODULE_TYPE_INDEX) {
    COMMCONTEXT& c = m_types[s.type_index];
    c.SETRECEIVEDATA(result);
    DATA_TYPE d{};
    if (!c.GETDATA(TYPE_OBJECT[s.type_index].name, &d))
      std::snprintf(name, sizeof name, "UNKNOWN");  // the context kept no value
    else if (s.type_index == 0)
      type_name(netbytes::le32(d.value), name);
    else
      std::snprintf(name, sizeof name, "%s", reinterpret_cast<const char*>(d.value));
  }
  set_binary_image(s.container, name);
  free_slot(slot);
}

// A device-type object the device does not have: the next one is asked, after the last none is.
void FINDDEV::type_failure(int slot) {
  Slot& s = m_slots[slot];
  set_binary_image(s.container, "Morvane");
  if (s.type_index < MODULE_TYPE_INDEX) {
    ++s.type_index;
    post_self(FINDDEV_MSG_ANSWERED, slot, 0);
  } else {
    free_slot(slot);
  }
}

// FINDDEV.INI [DEVICES] DEV052001, DEV052002 ... up to the first missing key: the first entry of the
// number names the type.
void FINDDEV::type_name(uint32_t number, char (&name)[DEVICE_NAME]) {
  for (int i = 1;; ++i) {
    char key[24], value[TEXT] = {};
    std::snprintf(key, sizeof key, "DEV%03d%03d", MAKER_ENTERPRISE, i);
    finddev_setting("DEVICES", key, "", value);
    if (!value[0]) break;
    if (device_entry_names(value, number, name)) return;
  }
  log("UNKNOWN Device Type - NOT IN FINDDEV.INI");
  std::snprintf(name, sizeof name, "UNKNOWN");
}

}  // namespace finddev
