// MORVAP's frames: the request builder of the send road and the checks of the receive road, free of
// the session so that the tables, the forms and the length checks are tested and fuzzed on their own.
#include "frame.h"

#include <cstring>

#include "netbytes.h"

namespace morvap {

namespace {

struct SubCommand {
  BYTE command;
  BYTE sub;
};
constexpr SubCommand SUB_COMMANDS[] = {{14, 2}, {15, 4}, {16, 5}, {17, 3}, {37, 16}, {40, 15}};

struct HeaderRow {
  BYTE command;
  std::array<BYTE, 5> bytes;
};
constexpr HeaderRow HEADERS[] = {
    {128, {0xA1, 0, 1, 21, 1}},  {129, {0xA1, 0, 1, 0, 1}},   {130, {0xA1, 0, 1, 2, 3}},
    {131, {0xA2, 0, 1, 1, 2}},   {132, {0xA2, 0, 1, 3, 4}},   {133, {0xA4, 3, 1, 0, 0}},
    {134, {0xA1, 0, 2, 4, 5}},   {135, {0xA1, 0, 3, 6, 7}},   {136, {0xA1, 0, 3, 8, 9}},
    {137, {0xA4, 1, 3, 9, 16}},  {138, {0xA4, 2, 3, 9, 16}},  {139, {0xA1, 0, 3, 9, 16}},
    {141, {0xA2, 0, 3, 7, 8}},   {142, {0xA1, 0, 4, 17, 18}}, {143, {0xA2, 0, 4, 18, 20}},
    {144, {0xA1, 0, 4, 19, 19}}, {145, {0xA2, 0, 4, 20, 22}}, {146, {0xA4, 4, 4, 19, 21}},
    {147, {0xA2, 0, 1, 22, 23}}, {148, {0xA1, 0, 3, 16, 17}}, {149, {0xA4, 4, 4, 20, 22}},
    {151, {0xA1, 0, 2, 4, 6}},   {152, {0xA1, 0, 3, 23, 16}}, {153, {0xA4, 1, 3, 23, 16}},
    {154, {0xA4, 2, 3, 23, 16}}, {155, {0xA2, 0, 3, 24, 16}}, {156, {0xA1, 0, 3, 24, 16}},
    {157, {0xA2, 0, 1, 25, 24}}, {158, {0xA1, 0, 1, 25, 24}}, {159, {0xA2, 0, 3, 23, 16}},
    {160, {0xA1, 0, 2, 4, 25}},
};

constexpr BYTE SIGNATURE[6] = {'M', 'o', 'r', 'v', 'a', 0};
constexpr BYTE SNAP_HEADER[8] = {0xAA, 0xAA, 0x03, 0x00, 0x00, 0x1D, 0x00, 0x01};
constexpr WORD FLAGS_LONG_KINDS = 64;
constexpr WORD FLAG_SET = 1;
constexpr WORD FLAG_ROUTED = 2;
constexpr BYTE LONG_KIND_MARK = 64;

bool long_kind(WORD kind) { return kind == 1 || kind == 3; }

void put_routed_header(const Request& r, WORD body_length, BYTE* out) {
  BYTE* ip = out + 14;
  ip[0] = 0x45;
  netbytes::put_be16(ip + 2, static_cast<WORD>(body_length + FRAME_OVERHEAD - 14));
  ip[6] = 0x40;  // don't fragment
  ip[8] = ROUTED_TTL;
  ip[9] = 17;
  netbytes::put_be32(ip + 12, r.local_ip);
  netbytes::put_be32(ip + 16, r.target_ip);
  netbytes::put_be16(ip + 10, netbytes::internet_checksum({ip, 20}));
  BYTE* udp = ip + 20;
  netbytes::put_be16(udp, UDP_PORT);
  netbytes::put_be16(udp + 2, UDP_PORT);
}

}  // namespace

WORD frame_type(WORD kind) {
  constexpr WORD TYPES[KINDS] = {TYPE_KIND0, TYPE_KIND1, TYPE_KIND2, TYPE_KIND3};
  return kind < KINDS ? TYPES[kind] : 0;
}

BYTE sub_command(BYTE command) {
  for (const auto& s : SUB_COMMANDS)
    if (s.command == command) return s.sub;
  return 0;
}

std::array<BYTE, 5> header_bytes(BYTE command) {
  for (const auto& h : HEADERS)
    if (h.command == command) return h.bytes;
  return {};
}

WORD data_limit(WORD kind) { return static_cast<WORD>(MAX_BODY - (long_kind(kind) ? B_DATA_LONG : B_DATA_SHORT)); }

WORD build(const Request& r, BYTE* out) {
  if (r.kind >= KINDS || r.data.size() > data_limit(r.kind)) return 0;
  const WORD data_at = long_kind(r.kind) ? B_DATA_LONG : B_DATA_SHORT;
  const WORD body_length = static_cast<WORD>(data_at + r.data.size());
  BYTE* body = out + BODY_OFFSET;

  body[B_COMMAND] = r.command;
  if (r.kind == 0) {
    body[B_SUB_COMMAND] = sub_command(r.command);
    body[B_PARAM1] = r.param1;
  }
  body[B_PARAM2] = r.param2;
  WORD flags = long_kind(r.kind) ? FLAGS_LONG_KINDS : 0;
  if (r.flag) flags = FLAG_SET;
  if (r.routed) flags = static_cast<WORD>(flags + FLAG_ROUTED);
  netbytes::put_le16(body + B_FLAGS, flags);
  netbytes::put_le16(body + B_LENGTH, body_length);
  std::memcpy(body + B_STATION, r.source.data(), 6);
  netbytes::put_le16(body + B_LOG, r.log);
  netbytes::put_le16(body + B_REPLY_WINDOW, r.reply_window);
  if (long_kind(r.kind)) {
    body[B_MARK] = LONG_KIND_MARK;
    const auto header = header_bytes(r.command);
    std::memcpy(body + B_HEADER, header.data(), header.size());
  }
  if (!r.data.empty()) std::memcpy(body + data_at, r.data.data(), r.data.size());

  std::memcpy(out, r.destination.data(), 6);
  std::memcpy(out + 6, r.source.data(), 6);
  if (r.routed) {
    out[12] = 0x08;
    out[13] = 0x00;
    put_routed_header(r, body_length, out);
  } else {
    netbytes::put_be16(out + 12, static_cast<WORD>(body_length + FRAME_OVERHEAD - 14));
    std::memcpy(out + 14, SNAP_HEADER, sizeof SNAP_HEADER);
  }
  std::memcpy(out + SIGNATURE_OFFSET, SIGNATURE, sizeof SIGNATURE);
  netbytes::put_le16(out + TYPE_OFFSET, frame_type(r.kind));
  out[VERSION_OFFSET] = VERSION;
  out[REVISION_OFFSET] = REVISION;
  netbytes::put_le16(out + BODY_LENGTH_OFFSET, body_length);
  return static_cast<WORD>(body_length + FRAME_OVERHEAD);
}

Received classify(std::span<const BYTE> frame) {
  if (frame.size() < MIN_RECEIVED) return {};
  const BYTE* body = frame.data() + BODY_OFFSET;
  const WORD body_length = netbytes::le16(body + B_LENGTH);
  if (frame.size() < BODY_OFFSET + static_cast<size_t>(body_length)) return {};
  const WORD type = netbytes::le16(frame.data() + TYPE_OFFSET);
  bool accepted = false;
  switch (type) {
    case TYPE_KIND1:
    case TYPE_KIND3:
      accepted = body_length <= MAX_RECEIVED_BODY_SHORT;
      break;
    case TYPE_KIND0:
      accepted = body_length <= MAX_BODY && (netbytes::le16(body + B_RECEIVED_FLAGS) & RECEIVED_FLAG_REQUIRED) != 0;
      break;
    case TYPE_KIND2:
      accepted = body_length <= MAX_RECEIVED_BODY_KIND2;
      break;
    default:
      break;
  }
  if (!accepted) return {};
  if ((type == TYPE_KIND0 || type == TYPE_KIND2) && body[B_COMMAND] == 1) return {Delivery::Trap, type, 0, body_length};
  return {Delivery::Reply, type, netbytes::le16(body + B_REPLY_WINDOW), body_length};
}

void trap_text(std::span<const BYTE> frame, char (&out)[TRAP_TEXT_MAX + 1]) {
  size_t n = 0;
  if (frame.size() > TRAP_TEXT_OFFSET) {
    const size_t available = frame.size() - TRAP_TEXT_OFFSET;
    const size_t limit = available < TRAP_TEXT_MAX ? available : TRAP_TEXT_MAX;
    while (n < limit && frame[TRAP_TEXT_OFFSET + n] != 0) {
      out[n] = static_cast<char>(frame[TRAP_TEXT_OFFSET + n]);
      ++n;
    }
  }
  out[n] = 0;
}

}  // namespace morvap
