// The datagrams of the TFTP and BootP servers as bytes: TFTP packets read within their datagram (a
// name or mode without its zero is refused) and written, and the check and in-place reply of a BootP
// request. Pure functions of their input, shared by the layers and the fuzz target.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace netcore::fileproto {

enum : uint16_t { TFTP_RRQ = 1, TFTP_WRQ = 2, TFTP_DATA = 3, TFTP_ACK = 4, TFTP_ERROR = 5 };
constexpr size_t TFTP_BLOCK = 512;
constexpr size_t TFTP_DATA_MAX = 4 + TFTP_BLOCK;
constexpr size_t TFTP_ERROR_BYTES = 5;

struct TftpPacket {
  bool valid = false;   // an opcode, and for RRQ and WRQ both strings ended inside the datagram
  uint16_t opcode = 0;
  std::string_view name, mode;  // RRQ and WRQ
  uint16_t word = 0;            // DATA and ACK: the block; ERROR: the code
  bool mail() const;            // the mode is "mail" in any case
};
TftpPacket read_tftp(const uint8_t* packet, size_t length);
// Writes into out (TFTP_DATA_MAX, TFTP_ERROR_BYTES); returns the length. An ERROR has an empty message.
size_t write_tftp_data(uint8_t* out, uint16_t block, const uint8_t* data, size_t length);
size_t write_tftp_error(uint8_t* out, uint16_t code);

constexpr size_t BOOTP_MESSAGE = 300;
constexpr size_t BOOTP_CIADDR = 12, BOOTP_YIADDR = 16, BOOTP_SIADDR = 20, BOOTP_GIADDR = 24, BOOTP_CHADDR = 28,
                 BOOTP_SNAME = 44, BOOTP_FILE = 108, BOOTP_FILE_FIELD = 128;
// 300 bytes or more, op 1 (request), hardware address length 6.
bool is_bootp_request(const uint8_t* message, size_t length);
// Turns the first 300 bytes of a request into its reply: op 2, sname emptied, siaddr the server, the
// boot file cut to 127 characters and a zero; the rest as the client sent it.
void make_bootp_reply(uint8_t* message, std::string_view boot_file, const uint8_t server_ip[4]);
bool bootp_relayed(const uint8_t* message);

}  // namespace netcore::fileproto
