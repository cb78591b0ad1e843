// The PC's wall clock keeps local time: the system time in the zone TZ names, or a time set by hand.
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "session_fixture.h"

namespace win::test {
namespace {

int64_t utc_now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Sets TZ for the length of a scope.
class ZoneScope {
 public:
  explicit ZoneScope(const char* tz) {
    if (const char* old = std::getenv("TZ")) m_old = old, m_had = true;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~ZoneScope() {
    if (m_had)
      ::setenv("TZ", m_old.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::string m_old;
  bool m_had = false;
};

TEST(ClockTest, WallClockFollowsTheLocalTimeZone) {
  struct Case {
    const char* tz;
    int64_t offset_ms;  // local minus UTC
  };
  for (const Case& c : {Case{"UTC0", 0}, Case{"EST5", -5 * 3600000LL}, Case{"IST-5:30", 5 * 3600000LL + 1800000}}) {
    SCOPED_TRACE(c.tz);
    ZoneScope zone(c.tz);
    TempDir root;
    SessionOptions o;
    o.root = root.path();
    o.debug_output = "none";
    ASSERT_TRUE(session_start(o));
    const int64_t diff = clock_wall_ms() - utc_now_ms() - c.offset_ms;
    EXPECT_LT(std::llabs(diff), 60 * 1000) << diff;
    // A time set by hand is taken as local time as it stands.
    clock_set_wall(86400000);
    EXPECT_LT(std::llabs(clock_wall_ms() - 86400000), 60 * 1000);
    session_end();
  }
}

}  // namespace
}  // namespace win::test
