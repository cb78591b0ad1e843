// Stand-in PC: BIOS INT 1Ah clock services computed from the session's wall clock (see bios.h).
#include "pc/bios.h"

namespace pc {

namespace {

constexpr int64_t MS_PER_DAY = 86'400'000;

int64_t floor_div(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Civil date of a day count since 1970-01-01 (Howard Hinnant's algorithm).
void civil_from_days(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = floor_div(z, 146097);
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

}  // namespace

Bios::Bios(std::function<int64_t()> wall_ms) : m_wall_ms(std::move(wall_ms)) {
  m_last_day = floor_div(wall(), MS_PER_DAY);
}

int64_t Bios::wall() const { return m_wall_ms ? m_wall_ms() : 0; }

BiosTicks Bios::read_ticks() {
  const int64_t now = wall();
  const int64_t day = floor_div(now, MS_PER_DAY);
  const int64_t ms_of_day = now - day * MS_PER_DAY;
  BiosTicks result;
  result.ticks = static_cast<uint32_t>(ms_of_day * TICKS_PER_DAY / MS_PER_DAY);
  result.midnight = day > m_last_day ? 1 : 0;
  m_last_day = day;
  return result;
}

RtcTime Bios::read_time() const {
  const int64_t now = wall();
  const int64_t seconds_of_day = (now - floor_div(now, MS_PER_DAY) * MS_PER_DAY) / 1000;
  RtcTime t;
  t.hours = to_bcd(static_cast<int>(seconds_of_day / 3600));
  t.minutes = to_bcd(static_cast<int>(seconds_of_day / 60 % 60));
  t.seconds = to_bcd(static_cast<int>(seconds_of_day % 60));
  t.dst = 0;
  return t;
}

RtcDate Bios::read_date() const {
  int year, month, day;
  civil_from_days(floor_div(wall(), MS_PER_DAY), year, month, day);
  RtcDate d;
  d.century = to_bcd(year / 100);
  d.year = to_bcd(year % 100);
  d.month = to_bcd(month);
  d.day = to_bcd(day);
  return d;
}

}  // namespace pc
