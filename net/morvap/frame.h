// MORVAP's wire format: the maker's management frames in their direct form (IEEE 802.3 length and
// SNAP) and routed form (IPv4 and UDP port 0x8001), the sub-command and header tables of the request
// kinds, and the checks a received frame must pass before any of its fields is read.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include <windows.h>

namespace morvap {

constexpr WORD BUFFER_BYTES = 1026;       // the send buffer; a frame never exceeds it
constexpr WORD BODY_OFFSET = 90;
constexpr WORD TRAILER_BYTES = 64;        // zeros after the body
constexpr WORD FRAME_OVERHEAD = BODY_OFFSET + TRAILER_BYTES;
constexpr WORD MAX_BODY = BUFFER_BYTES - FRAME_OVERHEAD;  // 872
constexpr WORD SIGNATURE_OFFSET = 78;
constexpr WORD TYPE_OFFSET = 84;
constexpr WORD VERSION_OFFSET = 86;
constexpr WORD REVISION_OFFSET = 87;
constexpr WORD BODY_LENGTH_OFFSET = 88;
constexpr BYTE VERSION = 3;
constexpr BYTE REVISION = 0;
constexpr WORD UDP_PORT = 0x8001;
constexpr BYTE ROUTED_TTL = 255;

// Body offsets.
constexpr WORD B_COMMAND = 0;
constexpr WORD B_SUB_COMMAND = 1;
constexpr WORD B_PARAM1 = 2;
constexpr WORD B_PARAM2 = 3;
constexpr WORD B_RECEIVED_FLAGS = 6;
constexpr WORD B_FLAGS = 8;
constexpr WORD B_LENGTH = 12;
constexpr WORD B_STATION = 14;
constexpr WORD B_LOG = 35;
constexpr WORD B_REPLY_WINDOW = 37;
constexpr WORD B_DATA_SHORT = 39;   // kinds 0 and 2
constexpr WORD B_MARK = 40;         // kinds 1 and 3: 64
constexpr WORD B_HEADER = 41;       // kinds 1 and 3: five bytes from the command table
constexpr WORD B_DATA_LONG = 46;    // kinds 1 and 3

// A received frame is read only when it holds the whole body it announces and at least the trap text's
// start; the trap text is at most this many characters from TRAP_TEXT_OFFSET.
constexpr WORD MIN_RECEIVED = 129;
constexpr WORD TRAP_TEXT_OFFSET = 129;
constexpr WORD TRAP_TEXT_MAX = 88;

// Frame type words (offset 84, little-endian) by request kind.
constexpr WORD TYPE_KIND0 = 0x0100;
constexpr WORD TYPE_KIND1 = 0x0002;
constexpr WORD TYPE_KIND2 = 0xFF01;
constexpr WORD TYPE_KIND3 = 0x0003;
constexpr WORD KINDS = 4;

// Largest body a received frame of each type may announce.
constexpr WORD MAX_RECEIVED_BODY_SHORT = 566;  // types 2 and 3
constexpr WORD MAX_RECEIVED_BODY_KIND2 = 241;  // type 0xFF01
constexpr WORD RECEIVED_FLAG_REQUIRED = 2;     // type 0x0100 needs this flag at body offset 6

WORD frame_type(WORD kind);
// Kind 0: the sub-command a command carries.
BYTE sub_command(BYTE command);
// Kinds 1 and 3: the five header bytes of a command (zeros for commands not in the table).
std::array<BYTE, 5> header_bytes(BYTE command);
// The largest data a request of this kind can carry (the body is at most MAX_BODY).
WORD data_limit(WORD kind);

struct Request {
  WORD kind = 0;
  BYTE command = 0;
  bool flag = false;
  BYTE param1 = 0;
  BYTE param2 = 0;
  std::span<const BYTE> data;
  WORD log = 0;
  WORD reply_window = 0;
  std::array<BYTE, 6> source{};       // this station
  std::array<BYTE, 6> destination{};  // the target, or the next hop when routed
  bool routed = false;
  DWORD local_ip = 0;   // host form; routed only
  DWORD target_ip = 0;  // host form; routed only
};

// Builds the frame into out (BUFFER_BYTES, zeroed by the caller) and returns its length; 0 when the
// kind is not 0 to 3 or the data does not fit.
WORD build(const Request& request, BYTE* out);

enum class Delivery { Ignored, Trap, Reply };
struct Received {
  Delivery delivery = Delivery::Ignored;
  WORD type = 0;
  WORD reply_window = 0;  // replies
  WORD body_length = 0;   // at most MAX_BODY; the frame holds the whole body
};
// What a received frame is, checked against its real length first.
Received classify(std::span<const BYTE> frame);
// A trap's text (frame offset 129, at most 88 characters, cut at the frame's end) into out, zero-ended.
void trap_text(std::span<const BYTE> frame, char (&out)[TRAP_TEXT_MAX + 1]);

}  // namespace morvap
