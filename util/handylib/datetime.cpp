// Date and time of HANDYLIB: the devices' MMDDYY and HHMMSS texts, the DATETIME record, seconds
// since 1970 in local time, and the PC's own clock.
#include <cstdio>
#include <cstring>

#include <win16/session.h>

#include "handylib.h"

namespace {

constexpr DWORD kSecondsPerDay = 86400;
constexpr WORD kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool is_leap(unsigned year) { return year % 4 == 0; }

// Two-digit years of the devices: 70-99 are 19YY, 00-69 are 20YY (the suite's one pivot).
WORD full_year(unsigned two_digit) { return static_cast<WORD>(two_digit < 70 ? 2000 + two_digit : 1900 + two_digit); }

DWORD seconds_of(const DATETIME& dt) {
  const unsigned year = dt.year < 1970 ? 1970 : dt.year;
  uint32_t days = (year - 1970) * 365u;
  for (unsigned y = 1970; y < year; ++y)
    if (is_leap(y)) ++days;
  const unsigned month = dt.month < 1 ? 1 : dt.month > 12 ? 12 : dt.month;
  for (unsigned m = 1; m < month; ++m) days += kMonthDays[m - 1];
  if (is_leap(year) && month > 2) ++days;
  days += dt.day ? dt.day - 1u : 0u;
  return days * kSecondsPerDay + dt.hour * 3600u + dt.minute * 60u + dt.second;
}

// Copies the characters at the given positions of src (stopping at its end) into out.
LPSTR move_by_position(LPCSTR src, LPSTR out, const int* positions, const char* separators) {
  const size_t len = src ? strnlen(src, 16) : 0;
  char* p = out;
  for (int i = 0; i < 6; ++i) {
    if (static_cast<size_t>(positions[i]) >= len) break;
    if (separators && i > 0 && i % 2 == 0) *p++ = separators[i / 2 - 1];
    *p++ = src[positions[i]];
  }
  *p = 0;
  return out;
}

// The two digits at pos of text as a number, 0 for what is missing.
unsigned pair_at(LPCSTR text, int pos) {
  char two[3] = {0, 0, 0};
  const size_t len = text ? strnlen(text, 16) : 0;
  for (int i = 0; i < 2; ++i)
    if (static_cast<size_t>(pos + i) < len) two[i] = text[pos + i];
  return static_cast<WORD>(ATOI_FAR(two));
}

// The PC's real-time clock. The PC layer's BIOS computes INT 1Ah from the session's wall clock, so
// reading that clock gives the same date and time.
struct ClockReading {
  unsigned century, year, month, day, hour, minute, second;
};

ClockReading read_clock() {
  int64_t ms = win::clock_wall_ms();
  int64_t days = ms >= 0 ? ms / 86400000 : (ms - 86399999) / 86400000;
  int64_t in_day = (ms - days * 86400000) / 1000;
  // Civil date from days since 1970-01-01 (proleptic Gregorian).
  int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned day = doy - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  const int64_t year = static_cast<int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0);
  ClockReading r;
  r.century = static_cast<unsigned>(year / 100);
  r.year = static_cast<unsigned>(year % 100);
  r.month = month;
  r.day = day;
  r.hour = static_cast<unsigned>(in_day / 3600);
  r.minute = static_cast<unsigned>(in_day / 60 % 60);
  r.second = static_cast<unsigned>(in_day % 60);
  return r;
}

DATETIME clock_datetime() {
  const ClockReading r = read_clock();
  return DATETIME{static_cast<WORD>(r.month), static_cast<WORD>(r.day), static_cast<WORD>(r.century * 100 + r.year),
                  static_cast<WORD>(r.hour),  static_cast<WORD>(r.minute), static_cast<WORD>(r.second)};
}

}  // namespace

extern "C" {

WORD GETSYSTIMESECS(DWORD* out) {
  const DWORD secs = seconds_of(clock_datetime());
  if (out) *out = secs;
  return static_cast<WORD>(secs & 0xFFFF);
}

void SECSTODATETIME(DWORD seconds, DATETIME* out) {
  if (!out) return;
  unsigned year = 1970, month = 1, day = 1;
  DWORD days = seconds / kSecondsPerDay;
  DWORD rest = seconds % kSecondsPerDay;
  while (days > 0) {
    const unsigned in_month = month == 2 && is_leap(year) ? 29 : kMonthDays[month - 1];
    const unsigned step = in_month - day + 1;
    if (days >= step) {
      days -= step;
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    } else {
      day += days;
      days = 0;
    }
  }
  out->month = static_cast<WORD>(month);
  out->day = static_cast<WORD>(day);
  out->year = static_cast<WORD>(year);
  out->hour = static_cast<WORD>(rest / 3600);
  out->minute = static_cast<WORD>(rest % 3600 / 60);
  out->second = static_cast<WORD>(rest % 60);
}

DWORD DATETIMETOSECS(DWORD* out, DATETIME dt) {
  const DWORD secs = seconds_of(dt);
  if (out) *out = secs;
  return secs;
}

LPSTR DATETIME2_ASCIIDATE(const DATETIME* dt, LPSTR out) {
  std::sprintf(out, "%2.2u/%2.2u/%2.2u", dt->month % 100u, dt->day % 100u, dt->year % 100u);
  return out;
}

LPSTR DATETIME2_ASCIITIME(const DATETIME* dt, LPSTR out) {
  std::sprintf(out, "%2.2u:%2.2u:%2.2u", dt->hour % 100u, dt->minute % 100u, dt->second % 100u);
  return out;
}

LPSTR CTIME(DWORD seconds, LPSTR out) {
  DATETIME dt;
  SECSTODATETIME(seconds, &dt);
  DATETIME2_ASCIIDATE(&dt, out);
  out[8] = ' ';
  DATETIME2_ASCIITIME(&dt, out + 9);
  return out;
}

LPSTR TIME_L2A(DWORD seconds, LPSTR out) {
  const DWORD t = seconds % kSecondsPerDay;
  std::sprintf(out, "%2.2u:%2.2u:%2.2u", static_cast<unsigned>(t / 3600), static_cast<unsigned>(t / 60 % 60),
               static_cast<unsigned>(t % 60));
  return out;
}

DWORD TIME_A2L(LPCSTR text) { return pair_at(text, 0) * 3600u + pair_at(text, 3) * 60u + pair_at(text, 6); }

LPSTR TIME_DEV2A(LPCSTR device, LPSTR out) {
  static const int pos[6] = {0, 1, 2, 3, 4, 5};
  return move_by_position(device, out, pos, "::");
}

LPSTR TIME_A2DEV(LPCSTR text, LPSTR out) {
  static const int pos[6] = {0, 1, 3, 4, 6, 7};
  return move_by_position(text, out, pos, nullptr);
}

LPSTR DATE_DEV2A(LPCSTR device, LPSTR out) {
  static const int pos[6] = {0, 1, 2, 3, 4, 5};
  return move_by_position(device, out, pos, "//");
}

LPSTR DATE_A2DEV(LPCSTR text, LPSTR out) { return TIME_A2DEV(text, out); }

void DEVICEDATETIME2STRUCT(LPCSTR date, LPCSTR time, DATETIME* out) {
  if (!out) return;
  out->month = static_cast<WORD>(pair_at(date, 0));
  out->day = static_cast<WORD>(pair_at(date, 2));
  out->year = full_year(pair_at(date, 4));
  out->hour = static_cast<WORD>(pair_at(time, 0));
  out->minute = static_cast<WORD>(pair_at(time, 2));
  out->second = static_cast<WORD>(pair_at(time, 4));
}

int16_t VALIDATEDATETIMESTRUCT(const DATETIME* dt) {
  if (!dt) return 0;
  return dt->month >= 1 && dt->month <= 12 && dt->day >= 1 && dt->day <= 31 && dt->year < 100 && dt->hour <= 24 &&
         dt->minute < 60 && dt->second < 60;
}

void _DATETIME_STRUCT(DATETIME* out) {
  if (out) *out = clock_datetime();
}

void _COMPLETE_DATE_ASCII(LPSTR out) {
  const ClockReading r = read_clock();
  std::sprintf(out, "%02u/%02u/%02u%02u", r.month, r.day, r.century, r.year);
}

void _DATE_ASCII(LPSTR out) {
  const ClockReading r = read_clock();
  std::sprintf(out, "%02u/%02u/%02u", r.month, r.day, r.year);
}

void _TIME_ASCII(LPSTR out) {
  const ClockReading r = read_clock();
  std::sprintf(out, "%02u:%02u:%02u", r.hour, r.minute, r.second);
}

void _DATETIME_ASCII(LPSTR out) {
  _DATE_ASCII(out);
  out[8] = ' ';
  _TIME_ASCII(out + 9);
}

void _DATE_DEVICE(LPSTR out) {
  const ClockReading r = read_clock();
  std::sprintf(out, "%02u%02u%02u", r.month, r.day, r.year);
}

void _TIME_DEVICE(LPSTR out) {
  const ClockReading r = read_clock();
  std::sprintf(out, "%02u%02u%02u", r.hour, r.minute, r.second);
}

}  // extern "C"
