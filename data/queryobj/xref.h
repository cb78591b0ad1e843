// The stored form of a built request, as the request cache keeps it: the REQ and PATCH buffers as
// little-endian 32-bit entries and the XREF buffer as 68-byte attribute records ending with a
// record whose attrId is 0. A request read back from the cache is checked whole before it is used.
#pragma once

#include <windows.h>

#include <optional>
#include <span>
#include <vector>

#include "queryobj.h"

namespace queryobj {

// The 16-bit checksum of an OID that replies are matched by.
WORD oid_checksum(const DWORD* ids, size_t n);

std::vector<BYTE> encode_entries(const std::vector<LONG>& entries);
std::vector<BYTE> encode_xref(const std::vector<AttributeRecord>& records);

struct StoredRequest {
  std::vector<LONG> req, patch;
  std::vector<AttributeRecord> xref;
};

// Nullopt unless the three buffers make one request the engine could have built: REQ a template of
// at most 64 attributes with OIDs of at most 48 and at most 16 instance values whose PATCH indexes
// lie in PATCH, one XREF record per template entry in order (matching its OID length, checksum,
// type, size and instances), composites whose programs lie in REQ and end with the end token, and
// attribute ids that are unique and not 0.
std::optional<StoredRequest> decode_request(std::span<const BYTE> req, std::span<const BYTE> patch,
                                            std::span<const BYTE> xref);

// The entries of one plain attribute in a REQ buffer.
struct TemplateEntry {
  size_t at;           // index of its first entry
  size_t oid_at;       // index of the OID's first sub-identifier
  WORD oid_length;
  WORD instances;
  LONG type, size;
};
struct Template {
  std::vector<TemplateEntry> entries;
  size_t end;  // index after the last entry: where composite programs begin
};
// The template entries of REQ, nullopt when it is not a well-formed template for patch_count values.
std::optional<Template> parse_template(std::span<const LONG> req, size_t patch_count);

// Where a composite program ends: the index of its end token in REQ, nullopt when there is none.
std::optional<size_t> program_end(std::span<const LONG> req, size_t first);

}  // namespace queryobj
