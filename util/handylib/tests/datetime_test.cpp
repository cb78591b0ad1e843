// Tests of HANDYLIB's date and time conversions and of the PC clock readers.
#include <string>

#include "handylib_fixture.h"

namespace {

using handylib_test::HandyLibTest;

DATETIME make(WORD month, WORD day, WORD year, WORD hour = 0, WORD minute = 0, WORD second = 0) {
  return DATETIME{month, day, year, hour, minute, second};
}

bool same(const DATETIME& a, const DATETIME& b) {
  return a.month == b.month && a.day == b.day && a.year == b.year && a.hour == b.hour && a.minute == b.minute &&
         a.second == b.second;
}

TEST_F(HandyLibTest, SecondsAndRecordsRoundTrip) {
  struct Case {
    DWORD seconds;
    DATETIME dt;
  };
  const Case cases[] = {
      {0, make(1, 1, 1970)},
      {86399, make(1, 1, 1970, 23, 59, 59)},
      {86400, make(1, 2, 1970)},
      {951782400, make(2, 29, 2000)},
      {951868800, make(3, 1, 2000)},
      {821664000, make(1, 15, 1996)},
      {825638400, make(3, 1, 1996)},
      {915148799, make(12, 31, 1998, 23, 59, 59)},
      {4102444800u, make(1, 1, 2100)},
  };
  for (const Case& c : cases) {
    DATETIME got{};
    HL(SECSTODATETIME)(c.seconds, &got);
    EXPECT_TRUE(same(got, c.dt)) << c.seconds << ": " << got.month << "/" << got.day << "/" << got.year;
    DWORD out = 0;
    EXPECT_EQ(HL(DATETIMETOSECS)(&out, c.dt), c.seconds);
    EXPECT_EQ(out, c.seconds);
  }
}

TEST_F(HandyLibTest, TextFormsOfSecondsAndRecords) {
  char out[32];
  EXPECT_STREQ(HL(CTIME)(0, out), "01/01/70 00:00:00");
  // Two-digit years throughout: a date in 2000 shows 00, never 100.
  EXPECT_STREQ(HL(CTIME)(951782400 + 3723, out), "02/29/00 01:02:03");
  EXPECT_STREQ(HL(TIME_L2A)(90000, out), "01:00:00");
  EXPECT_STREQ(HL(TIME_L2A)(86399, out), "23:59:59");
  EXPECT_EQ(HL(TIME_A2L)("01:02:03"), 3723u);
  EXPECT_EQ(HL(TIME_A2L)("01:02"), 3720u);  // what is missing counts as 0
  const DATETIME dt = make(7, 4, 2003, 9, 8, 7);
  EXPECT_STREQ(HL(DATETIME2_ASCIIDATE)(&dt, out), "07/04/03");
  EXPECT_STREQ(HL(DATETIME2_ASCIITIME)(&dt, out), "09:08:07");
}

TEST_F(HandyLibTest, DeviceTextsMoveByPosition) {
  char out[16];
  EXPECT_STREQ(HL(TIME_DEV2A)("123456", out), "12:34:56");
  EXPECT_STREQ(HL(TIME_A2DEV)("12:34:56", out), "123456");
  EXPECT_STREQ(HL(DATE_DEV2A)("070403", out), "07/04/03");
  EXPECT_STREQ(HL(DATE_A2DEV)("07/04/03", out), "070403");
  EXPECT_STREQ(HL(DATE_DEV2A)("0704", out), "07/04");  // a short text ends the copy
}

TEST_F(HandyLibTest, DeviceYearsUseTheSuitePivot) {
  struct Case {
    const char* date;
    WORD year;
  };
  const Case cases[] = {{"010170", 1970}, {"123199", 1999}, {"010100", 2000}, {"063069", 2069}, {"022904", 2004}};
  for (const Case& c : cases) {
    DATETIME dt{};
    HL(DEVICEDATETIME2STRUCT)(c.date, "235958", &dt);
    EXPECT_EQ(dt.year, c.year) << c.date;
    EXPECT_EQ(dt.hour, 23);
    EXPECT_EQ(dt.minute, 59);
    EXPECT_EQ(dt.second, 58);
  }
  DATETIME dt{};
  HL(DEVICEDATETIME2STRUCT)("022904", "000000", &dt);
  EXPECT_EQ(dt.month, 2);
  EXPECT_EQ(dt.day, 29);
}

TEST_F(HandyLibTest, ValidateChecksTwoDigitYearRecords) {
  struct Case {
    DATETIME dt;
    int ok;
  };
  const Case cases[] = {
      {make(12, 31, 99, 24, 59, 59), 1}, {make(0, 1, 95), 0},          {make(1, 32, 95), 0},
      {make(1, 1, 95, 0, 60, 0), 0},     {make(1, 1, 95, 0, 0, 60), 0}, {make(1, 1, 1995), 0},
      {make(13, 1, 95), 0},              {make(1, 0, 95), 0},           {make(1, 1, 95, 25), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(HL(VALIDATEDATETIMESTRUCT)(&c.dt), c.ok) << c.dt.month << "/" << c.dt.day;
}

TEST_F(HandyLibTest, PcClockReadersFollowTheSessionClock) {
  // 2004-02-29 13:05:09 local wall time.
  win::clock_set_wall(int64_t{1078059909} * 1000);
  DATETIME dt{};
  HL(_DATETIME_STRUCT)(&dt);
  EXPECT_TRUE(same(dt, make(2, 29, 2004, 13, 5, 9)));
  char out[32];
  HL(_COMPLETE_DATE_ASCII)(out);
  EXPECT_STREQ(out, "02/29/2004");
  HL(_DATE_ASCII)(out);
  EXPECT_STREQ(out, "02/29/04");
  HL(_TIME_ASCII)(out);
  EXPECT_STREQ(out, "13:05:09");
  HL(_DATETIME_ASCII)(out);
  EXPECT_STREQ(out, "02/29/04 13:05:09");
  HL(_DATE_DEVICE)(out);
  EXPECT_STREQ(out, "022904");
  HL(_TIME_DEVICE)(out);
  EXPECT_STREQ(out, "130509");
  DWORD secs = 0;
  EXPECT_EQ(HL(GETSYSTIMESECS)(&secs), static_cast<WORD>(1078059909u & 0xFFFF));
  EXPECT_EQ(secs, 1078059909u);
}

}  // namespace
