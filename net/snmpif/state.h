// SNMPIF's state, shared by every task through the library's one data segment: the request slots,
// the poll table, the template cache, the trap windows, and the calls it makes into the lower stack.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "snmpif.h"

namespace snmpif {

// The lower stack's entry points. The module binds them to NETCORE, IPPATHS and NICDRV; the tests
// bind their own.
struct LowerStack {
  DWORD (*netcore_get)(WORD*, DEST_RECORD*, VARBIND_RECORD*, WORD, WORD) = nullptr;
  DWORD (*netcore_getnext)(WORD*, DEST_RECORD*, VARBIND_RECORD*, WORD, WORD) = nullptr;
  DWORD (*netcore_set)(WORD*, DEST_RECORD*, VARBIND_RECORD*, WORD, WORD) = nullptr;
  WORD (*netcore_init)(NETCORE_INIT_RECORD*) = nullptr;
  WORD (*netcore_set_local_ip)(DWORD) = nullptr;
  int16_t (*netcore_arp_send_request)(DWORD ip) = nullptr;
  void (*netcore_station_notify)(NETCORE_STATION_CALLBACK) = nullptr;
  int16_t (*netcore_icmp_echo_req)(BYTE* address, BYTE ttl, WORD timeout_ms, DWORD context) = nullptr;
  int16_t (*get_gate_address)(DWORD ip, BYTE* mac6) = nullptr;
  DWORD (*ip_local_address)() = nullptr;
  int16_t (*ippaths_init_entry)(DWORD ip) = nullptr;
  int16_t (*rt_set_local_ip)() = nullptr;
  int16_t (*destroy_route_table)() = nullptr;
  int16_t (*create_route_table)() = nullptr;
  int16_t (*get_adapter_address)(WORD adapter_id, BYTE* mac6) = nullptr;
};
LowerStack& lower();

// One variable of an expanded template.
struct Variable {
  std::array<DWORD, SNMP_MAX_SUBIDS> oid;
  WORD oid_length = 0;
  LONG type = 0;
  LONG size = 0;
  DWORD result_offset = 0;
  DWORD result_size = 0;
};

// A template measured from its long-form words.
struct TemplateInfo {
  DWORD bytes = 0;  // of the long form
  WORD variables = 0;
  DWORD result_bytes = 0;
  LONG last_type = 0;
  WORD instances_needed = 0;
};
// Walks a long-form template of at most `max_words` words; nullopt when it is malformed.
std::optional<TemplateInfo> measure(std::span<const LONG> words);
// Expands it for a request: prefix and suffix joined, instance positions replaced; nullopt with the
// status when the template or the instances do not fit.
struct Expansion {
  std::vector<Variable> variables;
  DWORD result_bytes = 0;
};
WORD expand(std::span<const LONG> words, WORD form, const DWORD* instances, WORD instance_count, Expansion& out);
// Widens a resource template (16-bit words) into the long form; empty when it does not measure.
std::vector<LONG> load_resource_template(HINSTANCE module, WORD id);
// Reads an inline template in the caller's memory, of either form, into the long form.
std::vector<LONG> read_inline_template(const void* p, WORD form);

// The most sub-identifiers an OID set value may have: what a varbind's 250-byte value field holds.
inline constexpr DWORD SNMPIF_MAX_SET_OID = SNMP_MAX_VALUE / 4;
// Copies a caller's set value for the variable it is set to, in the call's form, as far as its format
// says; a status (and nothing copied) when it cannot be sent as that variable's value.
WORD copy_set_value(const void* value, WORD form, const Variable& var, std::vector<BYTE>& out);

struct RequestSlot {
  bool in_use = false;
  HWND reply_window = 0;
  WORD tries = 0;       // the tries the request was sent with
  WORD tries_left = 0;
  WORD countdown = 0;   // retry passes until the next resend
  bool awaiting_arp = false;
  WORD form = 0;
  WORD tag = 0;
  WORD kind = 0;
  WORD per_packet = 0;
  WORD counter = 0;     // the request counter last sent
  DWORD unanswered = 0; // bit n - 1 for packet n
  int packets = 0;
  HINSTANCE module = 0;
  DWORD template_id = 0;             // resource id, or 0 for an inline template
  std::vector<LONG> template_copy;   // long form of an inline template
  std::vector<DWORD> instances;
  std::vector<BYTE> set_value;       // as the caller gave it (copied)
  BYTE mac[6] = {};
  BYTE ip[4] = {};
  char community[SNMP_COMMUNITY_SIZE] = {};
  Expansion expansion;
  std::vector<BYTE> result;          // the result record, 2 spare bytes at its end
};

struct PollEntry {
  bool in_use = false;
  HWND window = 0;
  WORD request_id = 0;
  WORD countdown = 0;       // retry passes until an unanswered poll is forgotten
  bool awaiting_arp = false;
  DEST_RECORD dest{};
  std::vector<std::vector<VARBIND_RECORD>> packets;  // kept while ARP is asked
};

struct TrapWindow {
  WORD form = 0;
  HWND window = 0;
};

struct State {
  bool started = false;
  HWND host_window = 0;
  HWND server_window = 0;
  std::array<RequestSlot, SNMPIF_SLOTS> slots;
  std::vector<PollEntry> polls;
  WORD counter = 0;
  DWORD last_pass = 0;
  bool pass_clock_started = false;
  std::array<TrapWindow, SNMPIF_TRAP_WINDOWS> trap_windows;
  TrapWindow unused_trap_window;
  HINSTANCE asklist = 0;
};
State& state();

void release_slot(RequestSlot& slot);
// Sends the requests and polls waiting for ARP whose station is now known (of one IP in wire order,
// or of any when null).
void send_waiting(const BYTE* ip_wire);
// NETCORE's word that ARP learnt a station (host form): what waited for it goes out at once.
void station_learnt(DWORD ip_host);
WORD background_trys();
WORD background_interval();  // seconds, at least 2
// Next-hop MAC of an IP in wire order, through IPPATHS; false when none is known.
bool gate_address(const BYTE* ip_wire, BYTE* mac);
DWORD ip_host_form(const BYTE* ip_wire);

// Long form to short form.
void to_short(const VARBIND_RECORD& in, VARBIND_RECORD16& out);
void to_short(const TRAP_RECORD& in, TRAP_RECORD16& out);

// The platform INI's [OpenView] value (WIN.INI [OpenView] ovinistring names the file).
int platform_int(const char* key, int def);
void platform_string(const char* key, const char* def, char* out, int size);

}  // namespace snmpif
