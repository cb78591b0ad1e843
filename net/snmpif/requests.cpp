// SNMPIF's request calls, the start of the poll road: they check the arguments, copy what the
// request needs into SNMPIF's memory and hand a request descriptor to the host's server window,
// whose answer (SEND_SNMP_REQUEST's) is the call's result.
#include <cstring>

#include "netbytes.h"
#include "state.h"

namespace snmpif {

namespace {

// Windows passes an integer resource id in the place of a pointer, and such a value lies below
// 64K: 0x0065 is resource 101, not an address. Null passes this test too, so a caller must rule it
// out first.
bool is_resource_id(const void* t) { return reinterpret_cast<uintptr_t>(t) < 0x10000; }

// The exported request calls end here and differ only in kind, form and the arguments they leave
// null. The descriptor points at locals of this function (dest, words, value_copy, instance_copy),
// which works because SendMessage comes back only once the window has answered; a posted message
// would leave those pointers dangling. Each check returns its own error code before anything is
// sent.
WORD request_call(WORD req_id, HINSTANCE module, HWND reply, WORD per_packet, const ST_SNMPIF_ADDRS* addrs,
                  LPCSTR community, const void* request_template, const void* value, const void* instances,
                  WORD tries, WORD kind, WORD form) {
  State& s = state();
  if (!s.started) return SNMPIF_ERR_NOT_STARTED;
  if (!IsWindow(s.server_window)) return SNMPIF_ERR_SERVER_WINDOW;
  // Null and empty both select the default, and this has to come before strlen, which needs a real
  // string.
  if (!community || !community[0]) community = SNMPIF_DEFAULT_COMMUNITY;
  // The length has to stay below the limit so that the terminating zero fits as well; the strcpy
  // below has no bound of its own.
  if (std::strlen(community) >= SNMP_COMMUNITY_SIZE) return SNMPIF_ERR_COMMUNITY_TOO_LONG;
  if (!addrs) return SNMPIF_ERR_NULL_ADDRESS;

  DEST_RECORD dest{};
  std::strcpy(dest.community, community);
  std::memcpy(dest.mac, addrs->mac, 6);
  std::memcpy(dest.ip, addrs->ip, 4);
  // The result is not looked at: the caller's MAC is already in dest as the starting value, and
  // the request goes on either way.
  gate_address(dest.ip, dest.mac);

  SNMPIF_REQUEST_RECORD desc{};
  desc.form = form;
  // Null has to be refused before is_resource_id, which would take it for resource 0.
  if (!request_template) return SNMPIF_ERR_TEMPLATE;
  std::vector<LONG> words;
  TemplateInfo info;
  if (is_resource_id(request_template)) {
    SNMPIF_INFO_RECORD rec{};
    rec.template_id = static_cast<DWORD>(reinterpret_cast<uintptr_t>(request_template));
    rec.template_module = module;
    LRESULT r = SendMessage(s.server_window, SNMPIF_MSG_REQUESTINFO, 0, reinterpret_cast<LPARAM>(&rec));
    // A nonzero answer is the window's error code and becomes the result of this call, cut to 16
    // bits.
    if (r) return static_cast<WORD>(r);
    info.variables = rec.variables;
    info.instances_needed = rec.instances_needed;
    info.last_type = static_cast<int16_t>(rec.last_type);
    // A set value's format follows its variable's type and size: the template is expanded below.
    if (kind == SNMPIF_KIND_SET) words = load_resource_template(module, LOWORD(reinterpret_cast<uintptr_t>(request_template)));
  } else {
    // From here on the template is a copy in LONG words whatever the form, so the caller's array
    // is not needed after this.
    words = read_inline_template(request_template, form);
    auto m = measure(words);
    if (words.empty() || !m) return SNMPIF_ERR_TEMPLATE;
    info = *m;
  }
  // A poll is refused as soon as its template needs instances, since SNMPIF_POLL has no parameter
  // to supply them.
  if (info.instances_needed && (!instances || kind == SNMPIF_KIND_POLL)) return SNMPIF_ERR_INSTANCES;
  // Exactly as many instance values as the template uses: the caller's array is read no further.
  std::vector<DWORD> instance_copy(info.instances_needed);
  // Short-form instances are bytes and are widened here: the bytes {1, 12} become the DWORDs 1 and
  // 12.
  for (WORD i = 0; i < info.instances_needed; ++i)
    instance_copy[i] = form == SNMPIF_FORM_LONG ? static_cast<const DWORD*>(instances)[i]
                                                : static_cast<const BYTE*>(instances)[i];

  std::vector<BYTE> value_copy;
  if (kind == SNMPIF_KIND_SET) {
    // One value can serve only one variable. A count of zero gets past this line and is caught
    // after the expansion.
    if (info.variables > 1) return SNMPIF_ERR_SET_MANY;
    if (!value) return SNMPIF_ERR_SET_NO_VALUE;
    if (form == SNMPIF_FORM_LONG && info.last_type == SNMPIF_TYPE_OID &&
        netbytes::le32(static_cast<const BYTE*>(value)) > SNMPIF_MAX_SET_OID)
      return SNMPIF_ERR_SET_OID_TOO_LONG;
    // The expansion that decides the value's type takes the instances, as the request will.
    Expansion expansion;
    // Only a resource template can be empty here; an inline one was already refused above.
    if (words.empty()) return SNMPIF_ERR_TEMPLATE;
    if (WORD r = expand(words, form, instance_copy.data(), info.instances_needed, expansion)) return r;
    if (expansion.variables.empty()) return SNMPIF_ERR_NO_VARIABLES;
    if (WORD r = copy_set_value(value, form, expansion.variables.back(), value_copy)) return r;
  }

  desc.reply_window = reply;
  desc.template_module = module;
  desc.request_id = req_id;
  desc.kind = kind;
  // Zero means no limit from the caller, so the packet limit is SNMP_MAX_VARBINDS.
  desc.per_packet = per_packet == 0 ? SNMP_MAX_VARBINDS : per_packet;
  // A resource template travels on as its id, to be looked up with template_module, even when a
  // set has loaded its words above; an inline one travels as the copied words.
  desc.request_template = is_resource_id(request_template) ? request_template : words.data();
  desc.dest = &dest;
  // data() of an empty vector need not be null, so null is written out to say that there is no
  // value; the instances below are treated alike.
  desc.set_value = value_copy.empty() ? nullptr : value_copy.data();
  desc.instances = instance_copy.empty() ? nullptr : instance_copy.data();
  desc.tries = kind == SNMPIF_KIND_POLL ? 1 : tries;
  // Template and instance copies are in the long form; the set value keeps the call's form.
  return static_cast<WORD>(SendMessage(s.server_window, SNMPIF_MSG_SENDREQUEST, 0, reinterpret_cast<LPARAM>(&desc)));
}

// The vectors above can throw when memory runs out, and no exception may leave the extern "C"
// calls. Whatever is thrown comes back as SNMPIF_ERR_NO_MEMORY.
WORD guarded(auto&& f) {
  try {
    return f();
  } catch (...) {
    return SNMPIF_ERR_NO_MEMORY;
  }
}

}  // namespace

// Copies a set value in the layout its variable's type calls for, keeping any count or length in
// front. The value comes without a size of its own, so the caller's buffer must hold as much as
// its prefix or the variable's size says. On an error out is left empty.
WORD copy_set_value(const void* value, WORD form, const Variable& var, std::vector<BYTE>& out) {
  const BYTE* p = static_cast<const BYTE*>(value);
  out.clear();
  if (!p) return SNMPIF_ERR_SET_NO_VALUE;
  switch (var.type) {
    case SNMPIF_TYPE_OID: {
      // A count, then that many sub-identifiers: bytes in the short form, 32-bit words in the long.
      DWORD count = form == SNMPIF_FORM_LONG ? netbytes::le32(p) : p[0];
      // Checked before the arithmetic below, where a count of 0xFFFFFFFF would wrap count + 1 to
      // zero.
      if (count > SNMPIF_MAX_SET_OID) return SNMPIF_ERR_SET_OID_TOO_LONG;
      DWORD unit = form == SNMPIF_FORM_LONG ? 4 : 1;
      // The extra unit is the count itself: three sub-identifiers take 4 * (3 + 1) = 16 bytes in
      // the long form and 4 in the short.
      out.assign(p, p + unit * (count + 1));
      return 0;
    }
    case SNMPIF_TYPE_OCTETSTRING:
    case SNMPIF_TYPE_OID_TAIL:
    case SNMPIF_TYPE_ANY:
      // A length byte and the bytes.
      if (p[0] > SNMP_MAX_VALUE) return SNMPIF_ERR_SET_TOO_LONG;
      // A length byte of 5 copies 6 bytes. A length of 0 still copies the length byte, so an empty
      // string is a value and not a missing one.
      out.assign(p, p + p[0] + 1);
      return 0;
    case SNMPIF_TYPE_TEXT: {
      // A zero-ended text: its characters up to the terminator, within the field.
      size_t bound = var.size < SNMP_MAX_VALUE ? static_cast<size_t>(var.size) : SNMP_MAX_VALUE;
      // strnlen stops at the bound, so a text that fills its field needs no terminator.
      size_t n = strnlen(reinterpret_cast<const char*>(p), bound);
      out.assign(p, p + n);
      // The zero is added even when the bound cut the text short, so the copy can be one byte
      // longer than the field.
      out.push_back(0);
      return 0;
    }
    default:
      // The field's bytes; an empty field holds no value to send.
      if (var.size > SNMP_MAX_VALUE) return SNMPIF_ERR_SET_TOO_LONG;
      if (var.size <= 0 && var.type != SNMPIF_TYPE_OTHER) return SNMPIF_ERR_SET_NO_VALUE;
      out.assign(p, p + var.size);
      return 0;
  }
}

}  // namespace snmpif

using namespace snmpif;

extern "C" {

// In the short form the instances are bytes, and an inline template is read in that form too.
WIN_EXPORT WORD SNMPIF_GET(WORD req_id, HINSTANCE module, HWND reply, WORD per_packet, const ST_SNMPIF_ADDRS* addrs,
                           LPCSTR community, const void* request_template, const BYTE* instances, WORD tries) {
  return guarded([&] {
    return request_call(req_id, module, reply, per_packet, addrs, community, request_template, nullptr, instances,
                        tries, SNMPIF_KIND_GET, SNMPIF_FORM_SHORT);
  });
}

// The long form takes its instances as DWORDs.
WIN_EXPORT WORD SNMPIF_GET_32(WORD req_id, HINSTANCE module, HWND reply, WORD per_packet,
                              const ST_SNMPIF_ADDRS* addrs, LPCSTR community, const void* request_template,
                              const DWORD* instances, WORD tries) {
  return guarded([&] {
    return request_call(req_id, module, reply, per_packet, addrs, community, request_template, nullptr, instances,
                        tries, SNMPIF_KIND_GET, SNMPIF_FORM_LONG);
  });
}

WIN_EXPORT WORD SNMPIF_GETNEXT(WORD req_id, HINSTANCE module, HWND reply, WORD per_packet,
                               const ST_SNMPIF_ADDRS* addrs, LPCSTR community, const void* request_template,
                               const BYTE* instances, WORD tries) {
  return guarded([&] {
    return request_call(req_id, module, reply, per_packet, addrs, community, request_template, nullptr, instances,
                        tries, SNMPIF_KIND_GETNEXT, SNMPIF_FORM_SHORT);
  });
}

WIN_EXPORT WORD SNMPIF_GETNEXT_32(WORD req_id, HINSTANCE module, HWND reply, WORD per_packet,
                                  const ST_SNMPIF_ADDRS* addrs, LPCSTR community, const void* request_template,
                                  const DWORD* instances, WORD tries) {
  return guarded([&] {
    return request_call(req_id, module, reply, per_packet, addrs, community, request_template, nullptr, instances,
                        tries, SNMPIF_KIND_GETNEXT, SNMPIF_FORM_LONG);
  });
}

// The layout of value follows the type of the template's variable, as copy_set_value reads it; the
// template may name only one variable.
WIN_EXPORT WORD SNMPIF_SET(WORD req_id, HINSTANCE module, HWND reply, WORD per_packet, const ST_SNMPIF_ADDRS* addrs,
                           LPCSTR community, const void* request_template, const void* value, const BYTE* instances,
                           WORD tries) {
  return guarded([&] {
    return request_call(req_id, module, reply, per_packet, addrs, community, request_template, value, instances,
                        tries, SNMPIF_KIND_SET, SNMPIF_FORM_SHORT);
  });
}

// The form changes the layout of an OID value only, to a 32-bit count and 32-bit sub-identifiers;
// other types are laid out as in SNMPIF_SET.
WIN_EXPORT WORD SNMPIF_SET_32(WORD req_id, HINSTANCE module, HWND reply, WORD per_packet,
                              const ST_SNMPIF_ADDRS* addrs, LPCSTR community, const void* request_template,
                              const void* value, const DWORD* instances, WORD tries) {
  return guarded([&] {
    return request_call(req_id, module, reply, per_packet, addrs, community, request_template, value, instances,
                        tries, SNMPIF_KIND_SET, SNMPIF_FORM_LONG);
  });
}

// There is neither an instance nor a tries parameter: a poll is sent with a single try.
WIN_EXPORT WORD SNMPIF_POLL(WORD req_id, HINSTANCE module, HWND reply, WORD per_packet, const ST_SNMPIF_ADDRS* addrs,
                            LPCSTR community, const void* request_template) {
  return guarded([&] {
    return request_call(req_id, module, reply, per_packet, addrs, community, request_template, nullptr, nullptr, 1,
                        SNMPIF_KIND_POLL, SNMPIF_FORM_SHORT);
  });
}

// Returns 0 when the address was found and 1 when not, the reverse of gate_address's own result.
WIN_EXPORT WORD SNMPIF_GET_PHYSICAL_ADDRESS(DWORD ip, BYTE* mac) {
  BYTE wire[4] = {static_cast<BYTE>(ip), static_cast<BYTE>(ip >> 8), static_cast<BYTE>(ip >> 16),
                  static_cast<BYTE>(ip >> 24)};
  // ip is as in ST_SNMPIF_ADDRS: its bytes in memory are the wire order.
  std::memcpy(wire, &ip, 4);
  // The lookup fills a local buffer, so the caller's mac stays untouched on failure.
  BYTE found[6] = {};
  if (!mac || !gate_address(wire, found)) return 1;
  std::memcpy(mac, found, 6);
  return 0;
}

}  // extern "C"
