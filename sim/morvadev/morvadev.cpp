// Simulated maker's device: reads management frames addressed to it and answers them in their own
// form (802.3 and SNAP, or IPv4 and UDP port 0x8001), and sends unsolicited frames for trap tests.
#include "sim/morvadev.h"

#include <cstring>

namespace sim {

namespace {

constexpr size_t BODY = 90;
constexpr size_t MIN_FRAME = 129;
constexpr uint8_t SIGNATURE[6] = {'M', 'o', 'r', 'v', 'a', 0};

uint16_t le16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
void put_le16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void put_be16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
}
bool long_kind(uint16_t type) { return type == 0x0002 || type == 0x0003; }

uint16_t ip_checksum(const uint8_t* h) {
  uint32_t sum = 0;
  for (int i = 0; i < 20; i += 2) sum += static_cast<uint32_t>(h[i] << 8 | h[i + 1]);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

}  // namespace

MorvaDevice::MorvaDevice(wire::Segment& segment, std::string name, const wire::Mac& mac, std::optional<wire::Ipv4> ip)
    : m_segment(segment), m_station(segment.attach(std::move(name))), m_mac(mac), m_ip(ip) {
  m_station.set_receiver([this](std::span<const uint8_t> f) { on_receive(f); });
}

MorvaDevice::~MorvaDevice() { m_segment.detach(m_station); }

std::optional<MorvaDevice::Request> MorvaDevice::read_request(std::span<const uint8_t> f) {
  if (f.size() < MIN_FRAME || std::memcmp(&f[78], SIGNATURE, 6) != 0) return std::nullopt;
  const uint16_t length = le16(f, 88);
  if (length < 39 || BODY + length > f.size()) return std::nullopt;
  Request r;
  r.type = le16(f, 84);
  r.routed = f[12] == 0x08 && f[13] == 0x00;
  const auto body = f.subspan(BODY, length);
  r.command = body[0];
  r.sub_command = body[1];
  r.param1 = body[2];
  r.param2 = body[3];
  r.flags = le16(body, 8);
  std::memcpy(r.station.data(), &body[14], 6);
  r.log = le16(body, 35);
  r.reply_window = le16(body, 37);
  size_t data_at = 39;
  if (long_kind(r.type)) {
    if (length < 46) return std::nullopt;
    std::memcpy(r.header.data(), &body[41], 5);
    data_at = 46;
  }
  r.data.assign(body.begin() + static_cast<long>(data_at), body.end());
  return r;
}

wire::Frame MorvaDevice::frame_to(const wire::Mac& dst, bool routed, const std::array<uint8_t, 4>& dst_ip,
                                  uint16_t type, std::span<const uint8_t> body) const {
  wire::Frame f(BODY + body.size() + 64, 0);
  std::memcpy(&f[0], dst.data(), 6);
  std::memcpy(&f[6], m_mac.data(), 6);
  const uint16_t after_header = static_cast<uint16_t>(f.size() - 14);
  if (routed) {
    f[12] = 0x08;
    uint8_t* ip = &f[14];
    ip[0] = 0x45;
    put_be16(ip + 2, after_header);
    ip[6] = 0x40;
    ip[8] = 64;
    ip[9] = 17;
    if (m_ip) std::memcpy(ip + 12, m_ip->data(), 4);
    std::memcpy(ip + 16, dst_ip.data(), 4);
    put_be16(ip + 10, ip_checksum(ip));
    put_be16(ip + 20, 0x8001);
    put_be16(ip + 22, 0x8001);
  } else {
    put_be16(&f[12], after_header);
    const uint8_t snap[8] = {0xAA, 0xAA, 0x03, 0x00, 0x00, 0x1D, 0x00, 0x01};
    std::memcpy(&f[14], snap, 8);
  }
  std::memcpy(&f[78], SIGNATURE, 6);
  put_le16(&f[84], type);
  f[86] = 3;
  put_le16(&f[88], static_cast<uint16_t>(body.size()));
  std::memcpy(&f[BODY], body.data(), body.size());
  return f;
}

void MorvaDevice::on_receive(std::span<const uint8_t> f) {
  if (f.size() < 14 || std::memcmp(f.data(), m_mac.data(), 6) != 0) return;
  auto request = read_request(f);
  if (!request) return;
  m_seen.push_back(*request);
  if (m_silent) return;
  const Request& r = *request;
  const auto answer = m_answers.find(r.command);
  const std::vector<uint8_t>& data = answer != m_answers.end() ? answer->second : r.data;
  const size_t data_at = long_kind(r.type) ? 46 : 39;
  std::vector<uint8_t> body(data_at + data.size(), 0);
  body[0] = r.command;
  body[1] = r.sub_command;
  body[2] = r.param1;
  body[3] = r.param2;
  put_le16(&body[6], 2);  // a reply of type 0x0100 must carry this flag
  put_le16(&body[8], r.flags);
  put_le16(&body[12], static_cast<uint16_t>(body.size()));
  std::memcpy(&body[14], m_mac.data(), 6);
  put_le16(&body[35], r.log);
  put_le16(&body[37], r.reply_window);
  if (long_kind(r.type)) {
    body[40] = 64;
    std::memcpy(&body[41], r.header.data(), 5);
  }
  std::copy(data.begin(), data.end(), body.begin() + static_cast<long>(data_at));
  wire::Mac to;
  std::memcpy(to.data(), &f[6], 6);
  std::array<uint8_t, 4> to_ip{};
  if (r.routed) std::memcpy(to_ip.data(), &f[26], 4);
  m_station.send(frame_to(to, r.routed, to_ip, r.type, body));
  ++m_answered;
}

void MorvaDevice::send_unsolicited(const wire::Mac& to, uint16_t type, std::string_view text) {
  // The text sits at frame offset 129, body offset 39.
  std::vector<uint8_t> body(39 + text.size() + 1, 0);
  body[0] = 1;
  put_le16(&body[6], 2);
  put_le16(&body[12], static_cast<uint16_t>(body.size()));
  std::memcpy(&body[14], m_mac.data(), 6);
  std::memcpy(&body[39], text.data(), text.size());
  m_station.send(frame_to(to, false, {}, type, body));
}

}  // namespace sim
