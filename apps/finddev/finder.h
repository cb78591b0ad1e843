// FINDDEV's discovery object: its window, settings, slots and databases, shared by the program's
// frame and scan loop (finddev.cpp) and its handling of replies and device records (replies.cpp).
#pragma once

#include <cstdint>
#include <vector>

#include <windows.h>

#include "convert.h"
#include "corekit.h"
#include "dbwrap.h"
#include "finddev.h"
#include "identify.h"
#include "oidbook.h"
#include "panecore.h"
#include "probectx.h"
#include "topostor.h"
#include "walk.h"

namespace finddev {

inline constexpr int TEXT = 128;  // INI strings: at most 127 characters
inline constexpr int COMMUNITY = 32;
inline constexpr int PROBE_SIZE = 48;
// The first probe asks in the long form: sysObjectID's field holds a count and 48 sub-identifiers
// of 32 bits.
inline constexpr int OBJECT_ID_SIZE = 4 + 4 * PROBE_SIZE;
inline constexpr int TYPE_OBJECTS = 5;  // the objects that name a maker's device's type
// The four group containers, in the order a new database gets them.
inline constexpr const char* GROUPS[4] = {"Other Device", "IP Device", "SNMP Device", "Morvane Device"};
enum Group { GROUP_OTHER = 0, GROUP_IP = 1, GROUP_SNMP = 2, GROUP_MAKER = 3 };

inline void finddev_setting(const char* section, const char* key, const char* def, char (&out)[TEXT]) {
  GetPrivateProfileString(section, key, def, out, sizeof out, FINDDEV_INI);
}

// One probe in flight: the first probe of an address, then a maker's device's type probes.
struct Slot {
  WORD request_id;  // 0: free
  int16_t probing;  // device-type probing
  int16_t type_index;  // the device-type object asked, 0 to 4
  DWORD container;     // the device's record
};

class FINDDEV : public PANECORE {
 public:
  explicit FINDDEV(HINSTANCE instance);
  ~FINDDEV() override;

  // Start-up steps 3 to 8; false ends the run (the window is destroyed).
  bool start(STRARGS& args);
  void database_error(int code, const char* text);

 protected:
  LRESULT WNDPROC(UINT msg, WPARAM wp, LPARAM lp) override;

 private:
  void log(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void report_error(WPARAM category, LPARAM detail, const char* text);
  bool fail(WPARAM category, LPARAM detail, const char* text) {
    report_error(category, detail, text);
    return false;
  }
  bool parent_alive() const { return m_parent && IsWindow(m_parent); }
  void debug_sinks();
  bool open_mib_database();
  bool open_discover_database();
  void timer_step();
  void send_probes();
  void complete();
  void end_run();
  void close_databases();
  void free_slot(int slot);
  int slot_of(WPARAM request_id) const;
  LPARAM address_of(int slot) const {
    return static_cast<LPARAM>(message_address(reply_address(m_current, m_slots[slot].request_id)));
  }
  void reply(UINT msg, WPARAM request_id, LPARAM lp);
  void own_message(UINT msg, WPARAM slot, LPARAM address);
  void post_self(UINT msg, WPARAM wp, LPARAM lp);
  void refused(int slot, WORD status, const char* box_format);
  bool address_text(LPARAM address, char (&text)[STRCONVERT::BUFFER_SIZE]);
  void snmp_device(int slot, LPARAM address);
  void address_device(int slot, LPARAM address, Group group);
  void adopt(Group group, DWORD device, const char* parent);
  void type_request(int slot);
  void type_reply(int slot, const BYTE* result);
  void type_failure(int slot);
  void type_name(uint32_t number, char (&name)[DEVICE_NAME]);
  void set_binary_image(DWORD device, const char* name);
  bool build_type_contexts();
  void build_probe_template();
  void save_interval(int16_t run_interval);

  // Fields, in the order of the original object.
  int16_t m_debug_on = 0;
  int16_t m_stop = 0;
  HWND m_parent = 0;
  int16_t m_outstanding = 0;
  int16_t m_status = 0;
  int16_t m_saved_interval = 3;
  int16_t m_retries = 3;
  BYTE m_mac[6] = {};
  char m_community[COMMUNITY + 1] = {};
  char m_debug_line[160] = {};
  int16_t m_busy = 0;
  int16_t m_stops = 0;
  char m_platform_ini[TEXT] = {};
  VISTATASK* m_mib_task = nullptr;
  VISTADB* m_mib_db = nullptr;
  OIDBOOK* m_book = nullptr;
  VISTATASK* m_task = nullptr;
  VISTADB* m_db = nullptr;
  STRCONVERT* m_convert = nullptr;
  int16_t m_created = 0;
  DB_MODELUTILS* m_utils = nullptr;
  DB_CONTAINER* m_container = nullptr;
  DB_DEVICE* m_device = nullptr;
  DWORD m_groups[4] = {};
  Address m_first{}, m_last{}, m_current{}, m_next{};
  COMMCONTEXT* m_contexts = nullptr;  // one per slot
  int16_t m_wrap = 0;
  Slot* m_slots = nullptr;
  COMMCONTEXT* m_types = nullptr;  // one per device-type object
  // The first probe's template and instance values in the long form, widened from a slot's context.
  std::vector<DWORD> m_probe_template, m_probe_instances;

  // Kept beside them.
  bool m_mib_open = false;
  bool m_db_open = false;
  bool m_fatal = false;
  bool m_ended = false;
  bool m_timer = false;
  int m_ticks = 0;
  unsigned m_drive = 0;  // of DbPath, for the disk-space test (1 = A:)
  char m_data_path[TEXT] = {};
  char m_db_path[TEXT] = {};
  char m_db_name[TEXT] = {};
};

}  // namespace finddev
