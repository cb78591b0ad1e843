// Simulated devices: a device of the maker that answers management frames on an in-process segment.
// It takes request frames addressed to it (direct or routed form), answers each in the same form with
// the requesting window, log word, command and sub-command echoed and the data the test chose for the
// command, and sends unsolicited frames on demand. It builds and reads frames with its own code,
// independent of the suite's.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wire/frame.h"
#include "wire/segment.h"

namespace sim {

class MorvaDevice {
 public:
  // A request as the device read it.
  struct Request {
    uint16_t type = 0;
    uint8_t command = 0, sub_command = 0, param1 = 0, param2 = 0;
    uint16_t flags = 0;
    uint16_t log = 0;
    uint16_t reply_window = 0;
    std::array<uint8_t, 6> station{};  // the requester's address in the body
    std::array<uint8_t, 5> header{};   // kinds 1 and 3
    bool routed = false;
    std::vector<uint8_t> data;
  };

  MorvaDevice(wire::Segment& segment, std::string name, const wire::Mac& mac,
              std::optional<wire::Ipv4> ip = std::nullopt);
  ~MorvaDevice();
  MorvaDevice(const MorvaDevice&) = delete;
  MorvaDevice& operator=(const MorvaDevice&) = delete;

  const wire::Mac& mac() const { return m_mac; }
  // The data of the answer to a command (default: the request's own data).
  void set_answer(uint8_t command, std::vector<uint8_t> data) { m_answers[command] = std::move(data); }
  void set_silent(bool silent) { m_silent = silent; }
  // An unsolicited frame (command 1) of type 0x0100 or 0xFF01 carrying text, to a station.
  void send_unsolicited(const wire::Mac& to, uint16_t type, std::string_view text);

  const std::vector<Request>& seen() const { return m_seen; }
  size_t answered() const { return m_answered; }

  // The request a frame carries, when it is a management frame; exposed for tests of the device.
  static std::optional<Request> read_request(std::span<const uint8_t> frame);

 private:
  void on_receive(std::span<const uint8_t> frame);
  wire::Frame frame_to(const wire::Mac& dst, bool routed, const std::array<uint8_t, 4>& dst_ip, uint16_t type,
                       std::span<const uint8_t> body) const;

  wire::Segment& m_segment;
  wire::Station& m_station;
  wire::Mac m_mac;
  std::optional<wire::Ipv4> m_ip;
  std::map<uint8_t, std::vector<uint8_t>> m_answers;
  bool m_silent = false;
  std::vector<Request> m_seen;
  size_t m_answered = 0;
};

}  // namespace sim
