// Stand-in PC: the BIOS clock services of INT 1Ah from the session clock: the tick count since midnight
// (18.2 a second, 0x1800B0 a day) with the midnight flag, and the real-time clock's date and time in BCD.
#pragma once

#include <cstdint>
#include <functional>

namespace pc {

struct BiosTicks {
  uint32_t ticks;     // CX:DX of INT 1Ah AH=00h
  uint8_t midnight;   // AL: 1 when midnight has passed since the previous read (cleared by reading)
};

struct RtcTime {      // INT 1Ah AH=02h, BCD
  uint8_t hours;      // CH
  uint8_t minutes;    // CL
  uint8_t seconds;    // DH
  uint8_t dst;        // DL: 0, no daylight saving
};

struct RtcDate {      // INT 1Ah AH=04h, BCD
  uint8_t century;    // CH
  uint8_t year;       // CL
  uint8_t month;      // DH
  uint8_t day;        // DL
};

class Bios {
 public:
  static constexpr uint32_t TICKS_PER_DAY = 0x1800B0;

  // wall_ms: local wall time in milliseconds since 1970 (the session's wall clock).
  explicit Bios(std::function<int64_t()> wall_ms);

  BiosTicks read_ticks();
  RtcTime read_time() const;
  RtcDate read_date() const;

  static uint8_t to_bcd(int value) { return static_cast<uint8_t>(((value / 10) % 10) << 4 | (value % 10)); }

 private:
  int64_t wall() const;
  std::function<int64_t()> m_wall_ms;
  int64_t m_last_day;
};

}  // namespace pc
