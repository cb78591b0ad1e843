// TFTP packets and BootP replies as bytes (see fileproto.h).
#include "fileproto.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace netcore::fileproto {

namespace {

uint16_t be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
void put_be16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}

// The zero-ended string at from, if its zero lies before end.
bool ended_string(const uint8_t* from, const uint8_t* end, std::string_view* out) {
  if (from >= end) return false;
  const void* zero = std::memchr(from, 0, static_cast<size_t>(end - from));
  if (!zero) return false;
  *out = std::string_view(reinterpret_cast<const char*>(from), static_cast<size_t>(static_cast<const uint8_t*>(zero) - from));
  return true;
}

}  // namespace

bool TftpPacket::mail() const {
  if (mode.size() != 4) return false;
  for (size_t i = 0; i < 4; ++i)
    if (std::toupper(static_cast<unsigned char>(mode[i])) != "MAIL"[i]) return false;
  return true;
}

TftpPacket read_tftp(const uint8_t* packet, size_t length) {
  TftpPacket t;
  if (!packet || length < 2) return t;
  t.opcode = be16(packet);
  const uint8_t* end = packet + length;
  switch (t.opcode) {
    case TFTP_RRQ:
    case TFTP_WRQ:
      t.valid = ended_string(packet + 2, end, &t.name) && ended_string(packet + 3 + t.name.size(), end, &t.mode);
      return t;
    case TFTP_DATA:
    case TFTP_ACK:
    case TFTP_ERROR:
      t.valid = length >= 4;
      if (t.valid) t.word = be16(packet + 2);
      return t;
    default: t.valid = true; return t;
  }
}

size_t write_tftp_data(uint8_t* out, uint16_t block, const uint8_t* data, size_t length) {
  length = std::min(length, TFTP_BLOCK);
  put_be16(out, TFTP_DATA);
  put_be16(out + 2, block);
  if (length) std::memcpy(out + 4, data, length);
  return 4 + length;
}

size_t write_tftp_error(uint8_t* out, uint16_t code) {
  put_be16(out, TFTP_ERROR);
  put_be16(out + 2, code);
  out[4] = 0;
  return TFTP_ERROR_BYTES;
}

bool is_bootp_request(const uint8_t* message, size_t length) {
  return message && length >= BOOTP_MESSAGE && message[0] == 1 && message[2] == 6;
}

void make_bootp_reply(uint8_t* message, std::string_view boot_file, const uint8_t server_ip[4]) {
  message[0] = 2;
  message[BOOTP_SNAME] = 0;
  std::memcpy(message + BOOTP_SIADDR, server_ip, 4);
  std::memset(message + BOOTP_FILE, 0, BOOTP_FILE_FIELD);
  const size_t n = std::min(boot_file.size(), BOOTP_FILE_FIELD - 1);
  if (n) std::memcpy(message + BOOTP_FILE, boot_file.data(), n);
}

bool bootp_relayed(const uint8_t* message) {
  const uint8_t* g = message + BOOTP_GIADDR;
  return g[0] || g[1] || g[2] || g[3];
}

}  // namespace netcore::fileproto
