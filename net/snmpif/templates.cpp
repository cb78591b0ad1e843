// Request templates on the poll road: the 32-entry cache of template resources (in the sender's
// module, or in ASKLIST), their measure, and their expansion into the variables of a request.
#include <cstring>

#include "netbytes.h"
#include "state.h"

namespace snmpif {

namespace {

// Turns request templates, from a resource or from a caller's memory, into a list of 32-bit words,
// and those words into variables. One walker parses for both measure and expand, so the two agree
// on the layout. Resource bytes pass through a fixed-size cache: REQUEST_GET locks an entry and
// returns a pointer into it, REQUEST_FREE unlocks it, and an unlocked entry may be overwritten by
// a later load. load_resource_template takes and gives back such a lock itself and returns its own
// copy.
constexpr DWORD MAX_TEMPLATE_BYTES = 32767;
// Instance indexes above this are taken for a malformed template: no caller has more values.
constexpr DWORD MAX_INSTANCE_INDEX = 255;

// An id of 0 marks a free entry. locks counts the REQUEST_GET calls not yet matched by
// REQUEST_FREE; only an entry at 0 may be replaced.
struct CacheEntry {
  WORD id = 0;
  HINSTANCE module = 0;
  std::vector<BYTE> bytes;
  WORD locks = 0;
};
std::array<CacheEntry, SNMPIF_TEMPLATE_CACHE>& cache() {
  static std::array<CacheEntry, SNMPIF_TEMPLATE_CACHE> c;
  return c;
}

// A null module stands for ASKLIST, loaded on first need. LoadLibrary results below 32 are error
// codes, not handles, so they are never stored.
HINSTANCE template_module(HINSTANCE module) {
  if (module) return module;
  State& s = state();
  if (!s.asklist) {
    HINSTANCE h = LoadLibrary("asklist.dll");
    if (h < 32) return 0;
    s.asklist = h;
    for (auto& e : cache()) e = CacheEntry{};
  }
  return s.asklist;
}

// Walks a template of long-form words read through `word` (false past the available words).
template <class WordAt>
std::optional<TemplateInfo> walk(WordAt word, Expansion* out, WORD form, const DWORD* instances, WORD instance_count,
                                 WORD* status) {
  // Leaves the walk with no result; the code reaches only a caller that passed status, as expand
  // does.
  auto fail = [&](WORD code) -> std::optional<TemplateInfo> {
    if (status) *status = code;
    return std::nullopt;
  };
  DWORD pos = 0;
  LONG w = 0;
  // Bounds each read. 8191 words make 32764 bytes and pass, the 8192nd would make 32768 and fails,
  // which also ends the walk of an inline template that never closes.
  auto next = [&](LONG& v) {
    if ((pos + 1) * 4 > MAX_TEMPLATE_BYTES || !word(pos, v)) return false;
    ++pos;
    return true;
  };
  // Word order: prefix length, prefix, variable count, then for each variable suffix length,
  // suffix, type, size and perhaps instance positions. With T as a type, the words 2, 1, 3, 1, -1,
  // 0, T, 4, 1, -1 describe 1.3.0 of size 4 whose last sub-identifier is replaced by instances[0];
  // that measures as 40 bytes, one variable and one instance needed.
  TemplateInfo info;
  LONG prefix_length;
  if (!next(prefix_length) || prefix_length < 0 || prefix_length > SNMP_MAX_SUBIDS) return fail(SNMPIF_ERR_TEMPLATE);
  DWORD prefix[SNMP_MAX_SUBIDS];
  for (LONG i = 0; i < prefix_length; ++i) {
    if (!next(w)) return fail(SNMPIF_ERR_TEMPLATE);
    prefix[i] = static_cast<DWORD>(w);
  }
  LONG count;
  if (!next(count) || count < 0 || count > 0x7FFF) return fail(SNMPIF_ERR_TEMPLATE);
  DWORD offset = 0;
  for (LONG v = 0; v < count; ++v) {
    LONG suffix_length;
    if (!next(suffix_length)) return fail(SNMPIF_ERR_TEMPLATE);
    // The sign only tells that instance positions follow the size; -2 still means two suffix
    // words.
    LONG n = suffix_length < 0 ? -suffix_length : suffix_length;
    if (n < 0 || prefix_length + n > SNMP_MAX_SUBIDS) return fail(SNMPIF_ERR_TEMPLATE);
    Variable var;
    std::memcpy(var.oid.data(), prefix, prefix_length * sizeof(DWORD));
    for (LONG i = 0; i < n; ++i) {
      if (!next(w)) return fail(SNMPIF_ERR_TEMPLATE);
      var.oid[prefix_length + i] = static_cast<DWORD>(w);
    }
    var.oid_length = static_cast<WORD>(prefix_length + n);
    if (!next(var.type) || !next(var.size) || var.size < 0 || var.size > 0x7FFF) return fail(SNMPIF_ERR_TEMPLATE);
    if (suffix_length < 0) {
      LONG k;
      if (!next(k) || k < 0 || k > SNMP_MAX_SUBIDS) return fail(SNMPIF_ERR_TEMPLATE);
      for (LONG i = 0; i < k; ++i) {
        LONG position;
        if (!next(position)) return fail(SNMPIF_ERR_TEMPLATE);
        LONG at = var.oid_length + position;  // -1 is the last sub-identifier
        bool inside = position < 0 && at >= 0;
        if (inside) {
          // Until it is replaced, the sub-identifier at an instance position holds an index into
          // the caller's values.
          DWORD index = var.oid[at];
          if (index > MAX_INSTANCE_INDEX) return fail(SNMPIF_ERR_TEMPLATE);
          // The highest index decides, not the number of positions: indexes 0 and 1 need two
          // values, and so does index 1 alone.
          if (index + 1 > info.instances_needed) info.instances_needed = static_cast<WORD>(index + 1);
          if (out) {
            if (!instances || index >= instance_count) return fail(SNMPIF_ERR_INSTANCES);
            var.oid[at] = instances[index];
          }
        } else if (out) {
          // A position outside the OID is let through when measuring and refused only when
          // expanding.
          return fail(SNMPIF_ERR_INSTANCES);
        }
      }
    }
    // The variable's field in the result record.
    DWORD size = static_cast<DWORD>(var.size);
    // An OID of size 10 takes 40 bytes in the long form and 10 in the short. A tail has its count
    // in front: size 3 takes 16 or 4.
    bool is_long = form == SNMPIF_FORM_LONG;
    switch (var.type) {
      case SNMPIF_TYPE_OID: var.result_size = is_long ? 4 * size : size; break;
      case SNMPIF_TYPE_OID_TAIL: var.result_size = is_long ? 4 * size + 4 : size + 1; break;
      case SNMPIF_TYPE_ANY: var.result_size = 254; break;
      default: var.result_size = size; break;
    }
    var.result_offset = offset;
    offset += var.result_size;
    // Two totals run side by side: this one adds the sizes as the template states them, offset
    // adds the field widths of the call's form.
    info.result_bytes += size;
    info.last_type = var.type;
    if (out) out->variables.push_back(var);
  }
  info.variables = static_cast<WORD>(count);
  info.bytes = pos * 4;
  if (out) out->result_bytes = offset;
  return info;
}

}  // namespace

std::optional<TemplateInfo> measure(std::span<const LONG> words) {
  return walk([&](DWORD i, LONG& v) {
    if (i >= words.size()) return false;
    v = words[i];
    return true;
  }, nullptr, SNMPIF_FORM_LONG, nullptr, 0, nullptr);
}

// out is emptied first. After a nonzero status it may hold the variables expanded before the
// failure, so it must not be used.
WORD expand(std::span<const LONG> words, WORD form, const DWORD* instances, WORD instance_count, Expansion& out) {
  WORD status = SNMPIF_ERR_TEMPLATE;
  out = Expansion{};
  auto info = walk([&](DWORD i, LONG& v) {
    if (i >= words.size()) return false;
    v = words[i];
    return true;
  }, &out, form, instances, instance_count, &status);
  return info ? 0 : status;
}

std::vector<LONG> load_resource_template(HINSTANCE module, WORD id) {
  const void* p = REQUEST_GET(module, id);
  if (!p) return {};
  std::vector<LONG> words;
  HINSTANCE m = template_module(module);
  for (auto& e : cache()) {
    // REQUEST_GET returns only a pointer, so the entry it has just locked is looked up again for
    // its length.
    if (e.id == id && e.module == m && e.locks) {
      // Words are sign-extended, so 0xFFFF becomes -1; negative suffix lengths and positions
      // depend on it. An odd last byte is ignored.
      netbytes::Reader r(e.bytes);
      while (r.remaining() >= 2) words.push_back(static_cast<int16_t>(r.le16()));
      break;
    }
  }
  REQUEST_FREE(module, id);
  auto info = measure(words);
  if (!info) return {};
  // Drops whatever the resource holds after the words the walk used.
  words.resize(info->bytes / 4);
  return words;
}

std::vector<LONG> read_inline_template(const void* p, WORD form) {
  std::vector<LONG> words;
  if (!p) return words;
  // The caller's template has no size of its own: it is read word by word as far as its walk goes.
  auto word = [&](DWORD i, LONG& v) {
    if (form == SNMPIF_FORM_LONG) {
      v = static_cast<LONG>(netbytes::le32(static_cast<const BYTE*>(p) + 4 * i));
    } else {
      v = static_cast<int16_t>(netbytes::le16(static_cast<const BYTE*>(p) + 2 * i));
    }
    // The walk asks for words in rising order, so appending keeps words[i] equal to word i.
    if (i >= words.size()) words.push_back(v);
    return true;
  };
  // The form matters only for result offsets, which are thrown away here; the words are already
  // widened.
  auto info = walk(word, nullptr, SNMPIF_FORM_LONG, nullptr, 0, nullptr);
  if (!info) return {};
  words.resize(info->bytes / 4);
  return words;
}

// Entries go whatever their lock count, so pointers from REQUEST_GET end here.
void reset_template_cache() {
  for (auto& e : cache()) e = CacheEntry{};
}

}  // namespace snmpif

using namespace snmpif;

extern "C" {

// Each non-null return needs one REQUEST_FREE with the same module and id. Null comes back for id
// 0, a missing module or resource, a cache with every entry locked, or an exception, which must
// not cross the C boundary.
WIN_EXPORT const void* REQUEST_GET(HINSTANCE module, WORD id) {
  try {
    HINSTANCE m = template_module(module);
    if (!m || !id) return nullptr;
    auto& c = cache();
    for (auto& e : c) {
      if (e.id == id && e.module == m) {
        ++e.locks;
        return e.bytes.data();
      }
    }
    // A free entry is taken first, otherwise the first unlocked one in array order, whatever its
    // age.
    CacheEntry* slot = nullptr;
    for (auto& e : c)
      if (e.id == 0) {
        slot = &e;
        break;
      }
    if (!slot)
      for (auto& e : c)
        if (e.locks == 0) {
          slot = &e;
          break;
        }
    if (!slot) return nullptr;
    // The resource is found and locked before the slot is touched, so a missing one costs no
    // cached template.
    HRSRC r = FindResource(m, MAKEINTRESOURCE(id), MAKEINTRESOURCE(SNMPIF_TEMPLATE_TYPE));
    if (!r) return nullptr;
    DWORD size = SizeofResource(m, r);
    HGLOBAL g = LoadResource(m, r);
    const BYTE* data = g ? static_cast<const BYTE*>(LockResource(g)) : nullptr;
    if (!data || size == 0) {
      if (g) FreeResource(g);
      return nullptr;
    }
    slot->bytes.assign(data, data + size);
    slot->id = id;
    slot->module = m;
    slot->locks = 1;
    UnlockResource(g);
    FreeResource(g);
    return slot->bytes.data();
  } catch (...) {
    return nullptr;
  }
}

// Unlike REQUEST_GET this does not load ASKLIST; a pair that is not locked is ignored.
WIN_EXPORT void REQUEST_FREE(HINSTANCE module, WORD id) {
  HINSTANCE m = module ? module : state().asklist;
  for (auto& e : cache())
    if (e.id == id && e.module == m && e.locks) {
      --e.locks;
      return;
    }
}

WIN_EXPORT WORD SNMPIF_GET_REQUEST_INFO(SNMPIF_INFO_RECORD* info) {
  try {
    if (!info) return SNMPIF_ERR_NULL_INFO;
    // Only a resource id is accepted: a nonzero high word would be a pointer to an inline
    // template.
    if (HIWORD(info->template_id) != 0 || LOWORD(info->template_id) == 0) return SNMPIF_ERR_TEMPLATE;
    auto words = load_resource_template(info->template_module, LOWORD(info->template_id));
    auto m = measure(words);
    if (words.empty() || !m) return SNMPIF_ERR_TEMPLATE;
    // The record is filled only once the template has measured, so on an error its fields keep the
    // caller's values.
    info->template_bytes = static_cast<WORD>(m->bytes);
    info->variables = m->variables;
    info->result_bytes = static_cast<WORD>(m->result_bytes);
    info->last_type = static_cast<WORD>(m->last_type);
    info->instances_needed = m->instances_needed;
    return 0;
  } catch (...) {
    return SNMPIF_ERR_NO_MEMORY;
  }
}

}  // extern "C"
