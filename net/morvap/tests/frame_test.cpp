// Tests of MORVAP's frames without a session: the sub-command and header tables, both forms of a
// request of every kind, the data limits of the send buffer, and the receive checks that keep every
// read inside the frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "frame.h"
#include "netbytes.h"
#include "test_frames.h"

namespace {

using namespace morvap;

const std::array<BYTE, 6> PC = {0x02, 0, 0x4C, 0, 0, 1}, DEVICE = {0x02, 0, 0x1D, 0, 0, 7};

TEST(MorvapTables, SubCommandsOfKindZero) {
  struct Case {
    BYTE command, sub;
  };
  for (const Case c : {Case{14, 2}, Case{15, 4}, Case{16, 5}, Case{17, 3}, Case{37, 16}, Case{40, 15}, Case{20, 0},
                       Case{0, 0}, Case{13, 0}, Case{41, 0}, Case{255, 0}})
    EXPECT_EQ(sub_command(c.command), c.sub) << int(c.command);
}

TEST(MorvapTables, HeaderBytesOfKindsOneAndThree) {
  struct Case {
    BYTE command;
    std::array<BYTE, 5> bytes;
  };
  const Case cases[] = {
      {128, {0xA1, 0, 1, 21, 1}},  {129, {0xA1, 0, 1, 0, 1}},   {130, {0xA1, 0, 1, 2, 3}},
      {131, {0xA2, 0, 1, 1, 2}},   {132, {0xA2, 0, 1, 3, 4}},   {133, {0xA4, 3, 1, 0, 0}},
      {134, {0xA1, 0, 2, 4, 5}},   {135, {0xA1, 0, 3, 6, 7}},   {136, {0xA1, 0, 3, 8, 9}},
      {137, {0xA4, 1, 3, 9, 16}},  {138, {0xA4, 2, 3, 9, 16}},  {139, {0xA1, 0, 3, 9, 16}},
      {140, {0, 0, 0, 0, 0}},      {141, {0xA2, 0, 3, 7, 8}},   {142, {0xA1, 0, 4, 17, 18}},
      {143, {0xA2, 0, 4, 18, 20}}, {144, {0xA1, 0, 4, 19, 19}}, {145, {0xA2, 0, 4, 20, 22}},
      {146, {0xA4, 4, 4, 19, 21}}, {147, {0xA2, 0, 1, 22, 23}}, {148, {0xA1, 0, 3, 16, 17}},
      {149, {0xA4, 4, 4, 20, 22}}, {150, {0, 0, 0, 0, 0}},      {151, {0xA1, 0, 2, 4, 6}},
      {152, {0xA1, 0, 3, 23, 16}}, {153, {0xA4, 1, 3, 23, 16}}, {154, {0xA4, 2, 3, 23, 16}},
      {155, {0xA2, 0, 3, 24, 16}}, {156, {0xA1, 0, 3, 24, 16}}, {157, {0xA2, 0, 1, 25, 24}},
      {158, {0xA1, 0, 1, 25, 24}}, {159, {0xA2, 0, 3, 23, 16}}, {160, {0xA1, 0, 2, 4, 25}},
      {127, {0, 0, 0, 0, 0}},      {161, {0, 0, 0, 0, 0}},      {15, {0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(header_bytes(c.command), c.bytes) << int(c.command);
}

std::vector<BYTE> build_frame(const Request& r) {
  std::vector<BYTE> buffer(BUFFER_BYTES, 0);
  const WORD n = build(r, buffer.data());
  buffer.resize(n);
  return buffer;
}

Request request(WORD kind, BYTE command, std::vector<BYTE>* data) {
  Request r;
  r.kind = kind;
  r.command = command;
  r.param1 = 0x11;
  r.param2 = 0x22;
  r.data = *data;
  r.log = 0x0304;
  r.reply_window = 0x5A01;
  r.source = PC;
  r.destination = DEVICE;
  return r;
}

TEST(MorvapBuild, DirectFormOfEachKind) {
  struct Case {
    WORD kind;
    BYTE command;
    bool flag;
    BYTE type_lo, type_hi;
    WORD data_at;
    WORD flags;
  };
  const Case cases[] = {
      {0, 15, false, 0x00, 0x01, 39, 0},  {0, 20, true, 0x00, 0x01, 39, 1},   {1, 128, false, 0x02, 0x00, 46, 64},
      {1, 140, true, 0x02, 0x00, 46, 1},  {2, 15, false, 0x01, 0xFF, 39, 0},  {3, 137, false, 0x03, 0x00, 46, 64},
  };
  for (const auto& c : cases) {
    std::vector<BYTE> data = {0xD0, 0xD1, 0xD2};
    Request r = request(c.kind, c.command, &data);
    r.flag = c.flag;
    const auto f = build_frame(r);
    const std::string at = "kind " + std::to_string(c.kind) + " command " + std::to_string(c.command);
    const WORD body_length = static_cast<WORD>(c.data_at + 3);
    ASSERT_EQ(f.size(), body_length + 154u) << at;
    EXPECT_TRUE(std::equal(DEVICE.begin(), DEVICE.end(), f.begin())) << at;
    EXPECT_TRUE(std::equal(PC.begin(), PC.end(), f.begin() + 6)) << at;
    EXPECT_EQ(netbytes::be16(&f[12]), body_length + 140) << at << ": 802.3 length";
    EXPECT_EQ(std::vector<BYTE>(f.begin() + 14, f.begin() + 22),
              (std::vector<BYTE>{0xAA, 0xAA, 0x03, 0x00, 0x00, 0x1D, 0x00, 0x01}))
        << at;
    EXPECT_TRUE(std::all_of(f.begin() + 22, f.begin() + 78, [](BYTE b) { return b == 0; })) << at;
    EXPECT_EQ(std::memcmp(&f[78], "Morva", 6), 0) << at;
    EXPECT_EQ(f[84], c.type_lo) << at;
    EXPECT_EQ(f[85], c.type_hi) << at;
    EXPECT_EQ(f[86], 3) << at;
    EXPECT_EQ(f[87], 0) << at;
    EXPECT_EQ(netbytes::le16(&f[88]), body_length) << at;
    const BYTE* b = &f[90];
    EXPECT_EQ(b[0], c.command) << at;
    EXPECT_EQ(b[1], c.kind == 0 ? sub_command(c.command) : 0) << at;
    EXPECT_EQ(b[2], c.kind == 0 ? 0x11 : 0) << at << ": the first parameter byte is kind 0's";
    EXPECT_EQ(b[3], 0x22) << at;
    EXPECT_EQ(netbytes::le16(b + 8), c.flags) << at;
    EXPECT_EQ(netbytes::le16(b + 12), body_length) << at;
    EXPECT_TRUE(std::equal(PC.begin(), PC.end(), b + 14)) << at;
    EXPECT_EQ(netbytes::le16(b + 35), 0x0304) << at;
    EXPECT_EQ(netbytes::le16(b + 37), 0x5A01) << at;
    if (c.data_at == 46) {
      EXPECT_EQ(b[40], 64) << at;
      const auto h = header_bytes(c.command);
      EXPECT_TRUE(std::equal(h.begin(), h.end(), b + 41)) << at;
    }
    EXPECT_EQ(std::vector<BYTE>(b + c.data_at, b + c.data_at + 3), data) << at;
    EXPECT_TRUE(std::all_of(f.end() - 64, f.end(), [](BYTE x) { return x == 0; })) << at << ": 64 zeros";
  }
}

TEST(MorvapBuild, RoutedFormCarriesIpv4AndUdpWithAValidChecksum) {
  std::vector<BYTE> data(10, 0x5C);
  for (const bool flag : {false, true}) {
    Request r = request(1, 130, &data);
    r.flag = flag;
    r.routed = true;
    r.local_ip = 0x0A010001;
    r.target_ip = 0xC0A80909;
    const auto f = build_frame(r);
    ASSERT_EQ(f.size(), 46u + 10 + 154);
    EXPECT_EQ(f[12], 0x08);
    EXPECT_EQ(f[13], 0x00);
    const BYTE* ip = &f[14];
    EXPECT_EQ(ip[0], 0x45);
    EXPECT_EQ(ip[1], 0);
    EXPECT_EQ(netbytes::be16(ip + 2), 46 + 10 + 140);
    EXPECT_EQ(netbytes::be16(ip + 4), 0);
    EXPECT_EQ(ip[6], 0x40);
    EXPECT_EQ(ip[7], 0);
    EXPECT_EQ(ip[8], 255);
    EXPECT_EQ(ip[9], 17);
    EXPECT_EQ(netbytes::internet_checksum({ip, 20}), 0) << "the header sums to all ones";
    EXPECT_EQ(netbytes::be32(ip + 12), 0x0A010001u);
    EXPECT_EQ(netbytes::be32(ip + 16), 0xC0A80909u);
    EXPECT_EQ(netbytes::be16(ip + 20), 0x8001);
    EXPECT_EQ(netbytes::be16(ip + 22), 0x8001);
    EXPECT_EQ(netbytes::be32(ip + 24), 0u) << "UDP length and checksum 0";
    EXPECT_EQ(netbytes::le16(&f[90 + 8]), flag ? 1 + 2 : 64 + 2);
  }
}

TEST(MorvapBuild, DataThatWouldOverrunTheBufferIsRefused) {
  struct Case {
    WORD kind;
    size_t data;
    WORD length;  // 0: refused
  };
  for (const Case c : {Case{0, 833, 1026}, Case{0, 834, 0}, Case{2, 833, 1026}, Case{2, 5000, 0}, Case{1, 826, 1026},
                       Case{1, 827, 0}, Case{3, 826, 1026}, Case{3, 833, 0}, Case{4, 0, 0}, Case{0xFFFF, 0, 0}}) {
    std::vector<BYTE> data(c.data, 0x77);
    // A guard after the buffer shows any write past it.
    std::vector<BYTE> buffer(BUFFER_BYTES + 16, 0);
    Request r = request(c.kind, 20, &data);
    EXPECT_EQ(build(r, buffer.data()), c.length) << c.kind << " " << c.data;
    EXPECT_TRUE(std::all_of(buffer.begin() + BUFFER_BYTES, buffer.end(), [](BYTE b) { return b == 0; }));
    if (c.length == 0) {
      EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](BYTE b) { return b == 0; }));
    }
  }
}

// A received frame of a type whose body offset 12 announces body_length bytes, cut or padded to
// frame_length bytes.
std::vector<BYTE> received(WORD type, WORD body_length, size_t frame_length, BYTE command = 20, WORD flags6 = 2,
                           WORD window = 0x0101) {
  return morvap_test::incoming({type, body_length, frame_length, command, flags6, window});
}

TEST(MorvapClassify, AcceptsByTypeBodyLengthAndFlag) {
  struct Case {
    const char* name;
    std::vector<BYTE> frame;
    Delivery delivery;
  };
  const Case cases[] = {
      {"type 2, body 566", received(0x0002, 566, 90 + 566), Delivery::Reply},
      {"type 2, body 567", received(0x0002, 567, 90 + 567), Delivery::Ignored},
      {"type 3, body 566", received(0x0003, 566, 90 + 566), Delivery::Reply},
      {"type 3, body 567", received(0x0003, 567, 90 + 567), Delivery::Ignored},
      {"type 0x0100, body 872", received(0x0100, 872, 90 + 872), Delivery::Reply},
      {"type 0x0100, body 873", received(0x0100, 873, 90 + 873), Delivery::Ignored},
      {"type 0x0100 without flag 2", received(0x0100, 50, 200, 20, 1), Delivery::Ignored},
      {"type 0x0100 with flags 3", received(0x0100, 50, 200, 20, 3), Delivery::Reply},
      {"type 0xFF01, body 241", received(0xFF01, 241, 90 + 241), Delivery::Reply},
      {"type 0xFF01, body 242", received(0xFF01, 242, 90 + 242), Delivery::Ignored},
      {"type 0x0100, command 1", received(0x0100, 50, 200, 1), Delivery::Trap},
      {"type 0xFF01, command 1", received(0xFF01, 50, 200, 1), Delivery::Trap},
      {"type 2, command 1 is a reply", received(0x0002, 50, 200, 1), Delivery::Reply},
      {"unknown type 0x0004", received(0x0004, 50, 200), Delivery::Ignored},
      {"128 bytes", received(0x0002, 38, 128), Delivery::Ignored},
      {"129 bytes", received(0x0002, 39, 129), Delivery::Reply},
      {"shorter than its body", received(0x0002, 100, 189), Delivery::Ignored},
      {"exactly its body", received(0x0002, 100, 190), Delivery::Reply},
  };
  for (const auto& c : cases) EXPECT_EQ(classify(c.frame).delivery, c.delivery) << c.name;
  const auto r = classify(received(0x0003, 60, 200, 20, 0, 0xBEEF));
  EXPECT_EQ(r.type, 0x0003);
  EXPECT_EQ(r.reply_window, 0xBEEF);
}

TEST(MorvapClassify, TrapTextIsCutAt88CharactersAndAtTheFramesEnd) {
  struct Case {
    const char* name;
    size_t frame_length;
    std::string text;
    std::string expected;
  };
  const std::string long_text(120, 'x');
  const Case cases[] = {
      {"short text", 300, "fan failed", "fan failed"},
      {"cut at 88", 300, long_text, std::string(88, 'x')},
      {"cut at the frame's end", 129 + 5, "abcdefghij", "abcde"},
      {"nothing after 129", 129, "abc", ""},
  };
  for (const auto& c : cases) {
    auto f = received(0x0100, 39, 300, 1);
    std::memcpy(&f[129], c.text.data(), std::min<size_t>(c.text.size(), f.size() - 129));
    f.resize(c.frame_length);
    const auto before = f;
    char out[TRAP_TEXT_MAX + 1];
    std::memset(out, 'Z', sizeof out);
    trap_text(f, out);
    EXPECT_EQ(std::string(out), c.expected) << c.name;
    EXPECT_EQ(f, before) << c.name << ": the frame is not written";
  }
}

}  // namespace
