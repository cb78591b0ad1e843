// The upload/download program's device list: one 58-byte DEVICE_ENTRY key per map device in a keyed
// list (no data blocks), and the rule that keeps two map objects from claiming one IP address.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

#include "keyedlist.h"

namespace xferapp {

// DEVICE_ENTRY, field offsets (numbers little-endian).
inline constexpr WORD DEVICE_ENTRY_SIZE = 58;
inline constexpr size_t DE_OFF_MAC = 0;       // 6 bytes
inline constexpr size_t DE_OFF_IP = 6;        // 32 bits, host order (first octet high)
inline constexpr size_t DE_OFF_NAME = 10;     // 32 characters and an end
inline constexpr size_t DE_NAME_FIELD = 33;
inline constexpr size_t DE_OFF_OBJECT = 43;   // platform object id
inline constexpr size_t DE_OFF_SYMBOL = 45;   // symbol type
inline constexpr size_t DE_OFF_POLL = 47;     // poll flag
inline constexpr size_t DE_OFF_STATE = 49;    // three state words
inline constexpr size_t DE_OFF_INI = 55;      // the platform INI value kept at start
inline constexpr size_t DE_OFF_FLAGS = 57;    // bit 0: the addresses are valid
inline constexpr BYTE DE_FLAG_VALID = 0x01;
inline constexpr BYTE DEVICE_LIST_STEP = 4;

// Symbol types of the map that the program deals with.
inline constexpr WORD SYMBOL_REPEATER = 8986;
inline constexpr WORD SYMBOL_TR_CHASSIS = 8985;
inline constexpr WORD SYMBOL_TR_CHASSIS_OLD = 1056;  // read as SYMBOL_TR_CHASSIS
inline constexpr WORD SYMBOL_TR_REPEATER = 9109;
inline constexpr WORD SYMBOL_SNMP_NODE = 8996;
inline constexpr WORD SYMBOL_FDDI_BRIDGE = 9111;
inline constexpr WORD SYMBOL_NOT_POLLED = 9152;

// Failures of the device-list add (shown as "Device list access failure %d.").
inline constexpr int16_t DEVLIST_ERR_BACKUP = 5;
inline constexpr int16_t DEVLIST_ERR_RESTORE = 6;

struct DeviceFields {
  std::array<uint8_t, 6> mac{};
  DWORD ip = 0;  // host order
  std::string name;
  WORD object_id = 0;
  WORD symbol = 0;
  bool valid = false;
  WORD ini_value = 0;
};

using DeviceEntry = std::array<BYTE, DEVICE_ENTRY_SIZE>;

// The entry of a map device: the valid bit is cleared when the MAC is all zero and the IP is 0; the
// poll flag is 0 for symbol types that are not polled, else -1; state words 0, 0, -1.
DeviceEntry make_device_entry(const DeviceFields& f);
DeviceFields read_device_entry(const DeviceEntry& e);

// A new device list (key DEVICE_ENTRY, no data blocks), 0 when it cannot be made.
HGLOBAL create_device_list();

enum class AddOutcome {
  Added,      // at the end of the list
  Known,      // this object is in the list already
  Conflict,   // another device of another kind has its IP address: left out
  Duplicate,  // another object has its MAC and IP address: left out, `other` names it
  Failed,     // the list could not be read or changed: `code`
};
struct AddResult {
  AddOutcome outcome = AddOutcome::Failed;
  WORD other = 0;
  int16_t code = 0;
};
AddResult add_device(HGLOBAL list, const DeviceEntry& entry);

}  // namespace xferapp
