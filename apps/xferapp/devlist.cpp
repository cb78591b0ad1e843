// The device list of the upload/download program: entries built from the map's records, and the add
// that searches by IP address first so that a device met twice on the map is reported, not listed.
#include "devlist.h"

#include <algorithm>
#include <cstring>

#include "netbytes.h"

namespace xferapp {

namespace {

using netbytes::le16;
using netbytes::le32;
using netbytes::put_le16;
using netbytes::put_le32;

bool mac_zero(const BYTE* e) {
  return std::all_of(e + DE_OFF_MAC, e + DE_OFF_MAC + 6, [](BYTE b) { return b == 0; });
}
bool same_mac(const BYTE* a, const BYTE* b) { return std::memcmp(a + DE_OFF_MAC, b + DE_OFF_MAC, 6) == 0; }

// The list's own callback: the same device is the same MAC, IP address and object.
int16_t same_device(const BYTE FAR* element, const BYTE FAR* wanted) {
  return same_mac(element, wanted) && le32(element + DE_OFF_IP) == le32(wanted + DE_OFF_IP) &&
         le16(element + DE_OFF_OBJECT) == le16(wanted + DE_OFF_OBJECT);
}

int16_t same_ip(const BYTE FAR* element, const BYTE FAR* wanted) {
  return le32(element + DE_OFF_IP) == le32(wanted + DE_OFF_IP);
}

bool polled(WORD symbol) {
  return symbol != SYMBOL_SNMP_NODE && symbol != SYMBOL_FDDI_BRIDGE && symbol != SYMBOL_NOT_POLLED;
}

}  // namespace

DeviceEntry make_device_entry(const DeviceFields& f) {
  DeviceEntry e{};
  std::memcpy(e.data() + DE_OFF_MAC, f.mac.data(), 6);
  put_le32(e.data() + DE_OFF_IP, f.ip);
  std::memcpy(e.data() + DE_OFF_NAME, f.name.data(), std::min(f.name.size(), DE_NAME_FIELD - 1));
  put_le16(e.data() + DE_OFF_OBJECT, f.object_id);
  put_le16(e.data() + DE_OFF_SYMBOL, f.symbol);
  put_le16(e.data() + DE_OFF_POLL, polled(f.symbol) ? 0xFFFF : 0);
  put_le16(e.data() + DE_OFF_STATE + 4, 0xFFFF);
  put_le16(e.data() + DE_OFF_INI, f.ini_value);
  const bool valid = f.valid && !(mac_zero(e.data()) && f.ip == 0);
  e[DE_OFF_FLAGS] = valid ? DE_FLAG_VALID : 0;
  return e;
}

DeviceFields read_device_entry(const DeviceEntry& e) {
  DeviceFields f;
  std::memcpy(f.mac.data(), e.data() + DE_OFF_MAC, 6);
  f.ip = le32(e.data() + DE_OFF_IP);
  const char* name = reinterpret_cast<const char*>(e.data() + DE_OFF_NAME);
  f.name.assign(name, strnlen(name, DE_NAME_FIELD));
  f.object_id = le16(e.data() + DE_OFF_OBJECT);
  f.symbol = le16(e.data() + DE_OFF_SYMBOL);
  f.valid = (e[DE_OFF_FLAGS] & DE_FLAG_VALID) != 0;
  f.ini_value = le16(e.data() + DE_OFF_INI);
  return f;
}

HGLOBAL create_device_list() { return keyed_list_create(0, DEVICE_ENTRY_SIZE, same_device, DEVICE_LIST_STEP); }

AddResult add_device(HGLOBAL list, const DeviceEntry& entry) {
  const BYTE* e = entry.data();
  const WORD object = le16(e + DE_OFF_OBJECT);
  if ((e[DE_OFF_FLAGS] & DE_FLAG_VALID) && le32(e + DE_OFF_IP) != 0) {
    BYTE saved[KEYED_LIST_HEADER_SIZE];
    if (keyed_list_backup(list, saved) != KL_OK) return {AddOutcome::Failed, 0, DEVLIST_ERR_BACKUP};
    DeviceEntry found{};
    const int16_t searched = keyed_list_search(list, e, same_ip, KL_SEARCH_MATCH, found.data(), nullptr, nullptr);
    if (keyed_list_restore(list, saved) != KL_OK) return {AddOutcome::Failed, 0, DEVLIST_ERR_RESTORE};
    if (searched == KL_OK) {
      const BYTE* f = found.data();
      const WORD found_object = le16(f + DE_OFF_OBJECT);
      const WORD symbol = le16(e + DE_OFF_SYMBOL), found_symbol = le16(f + DE_OFF_SYMBOL);
      if (found_object == object) return {AddOutcome::Known};
      if (!same_mac(e, f) && symbol != SYMBOL_SNMP_NODE && found_symbol != SYMBOL_SNMP_NODE && symbol != found_symbol)
        return {AddOutcome::Conflict};
      if (same_mac(e, f) && !mac_zero(e)) return {AddOutcome::Duplicate, found_object};
    } else if (searched != KL_ERR_END) {
      return {AddOutcome::Failed, 0, searched};
    }
  }
  // The element's word marks it live; object ids are never 0.
  if (const int16_t code = keyed_list_add(list, object ? object : 1, e, nullptr)) return {AddOutcome::Failed, 0, code};
  return {AddOutcome::Added};
}

}  // namespace xferapp
