// Tests of the shared poll timer on the hand-driven clock. The windows and the timer belong to a
// task of their own that runs a message loop, as a device window's task does.
#include <functional>
#include <map>
#include <vector>

#include "handylib_fixture.h"

namespace {

using handylib_test::HandyLibTest;

struct Ticks {
  std::vector<HWND> order;        // each WM_TIMER with id 0, in order
  std::map<HWND, int> count;
  std::function<void(HWND)> on_tick;  // runs inside the handler
};
Ticks g_ticks;

LRESULT ticked_proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER && wp == 0 && lp == 0) {
    g_ticks.order.push_back(hwnd);
    ++g_ticks.count[hwnd];
    if (g_ticks.on_tick) g_ticks.on_tick(hwnd);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

constexpr UINT kRunWork = WM_USER + 51;
std::function<void()> g_work;

class PollTimerTest : public HandyLibTest {
 protected:
  void SetUp() override {
    HandyLibTest::SetUp();
    g_ticks = {};
    util_test::register_class("Ticked", ticked_proc);
    m_poller = win::task_start("POLLER", [] {
      MSG m;
      while (GetMessage(&m, 0, 0, 0)) {
        if (!m.hwnd && m.message == kRunWork) {
          auto work = std::move(g_work);
          g_work = nullptr;
          if (work) work();
          continue;
        }
        DispatchMessage(&m);
      }
      return 0;
    });
    win::run_until_idle();
  }
  void TearDown() override {
    g_ticks = {};
    g_work = nullptr;
    HandyLibTest::TearDown();
  }

  // Runs work on the poller task, so that the windows and the system timers are the poller's.
  void on_poller(std::function<void()> work) {
    g_work = std::move(work);
    ASSERT_TRUE(PostAppMessage(m_poller, kRunWork, 0, 0));
    win::run_until_idle();
    ASSERT_FALSE(g_work) << "the poller did not run the work";
  }

  HWND window() {
    HWND h = 0;
    on_poller([&] { h = CreateWindow("Ticked", "", WS_OVERLAPPED, 0, 0, 10, 10, 0, 0, 0, nullptr); });
    return h;
  }

  int16_t create(const char* kind, HWND hwnd, LONG ticks = 0) {
    int16_t r = -1;
    on_poller([&] {
      const std::string k = kind;
      if (k == "interval") r = HL(INTERVALTIMER_CREATE)(hwnd, ticks);
      if (k == "millis") r = HL(MILLISECTIMER_CREATE)(hwnd, ticks);
      if (k == "poll") r = HL(POLLTIMER_CREATE)(hwnd);
    });
    return r;
  }

  void destroy(HWND hwnd) {
    on_poller([&] { EXPECT_EQ(HL(POLLTIMER_DESTROY)(hwnd), 0); });
  }

  HTASK m_poller = 0;
};

TEST_F(PollTimerTest, ACountOfNFallsDueEveryNExpiries) {
  HWND every = window(), third = window();
  ASSERT_EQ(create("interval", every, 1), POLLTIMER_OK);
  ASSERT_EQ(create("interval", third, 3), POLLTIMER_OK);
  win::clock_advance(999);
  EXPECT_TRUE(g_ticks.order.empty());
  win::clock_advance(1);
  EXPECT_EQ(g_ticks.count[every], 1);
  EXPECT_EQ(g_ticks.count[third], 0);
  win::clock_advance(2000);
  EXPECT_EQ(g_ticks.count[every], 3);
  EXPECT_EQ(g_ticks.count[third], 1);
}

TEST_F(PollTimerTest, EachKindOfClientKeepsItsOwnUnit) {
  for (bool seconds_first : {true, false}) {
    g_ticks = {};
    HWND poll = window(), repeat = window();
    if (seconds_first) {
      ASSERT_EQ(create("interval", poll, 2), POLLTIMER_OK);
      ASSERT_EQ(create("millis", repeat, 500), POLLTIMER_OK);
    } else {
      ASSERT_EQ(create("millis", repeat, 500), POLLTIMER_OK);
      ASSERT_EQ(create("interval", poll, 2), POLLTIMER_OK);
    }
    win::clock_advance(1000);
    EXPECT_EQ(g_ticks.count[repeat], 2) << seconds_first;
    EXPECT_EQ(g_ticks.count[poll], 0) << seconds_first;
    win::clock_advance(1000);
    EXPECT_EQ(g_ticks.count[repeat], 4) << seconds_first;
    EXPECT_EQ(g_ticks.count[poll], 1) << seconds_first;
    destroy(poll);
    destroy(repeat);
  }
}

TEST_F(PollTimerTest, CountsOfZeroOrBelowTickOnEveryExpiry) {
  HWND zero = window(), negative = window();
  ASSERT_EQ(create("interval", zero, 0), POLLTIMER_OK);
  ASSERT_EQ(create("interval", negative, -5), POLLTIMER_OK);
  win::clock_advance(3000);
  EXPECT_EQ(g_ticks.count[zero], 3);
  EXPECT_EQ(g_ticks.count[negative], 3);
}

TEST_F(PollTimerTest, SixtyFifthCreateFindsTheTableFull) {
  HWND w = window();
  for (int i = 0; i < POLLTIMER_SLOTS; ++i) ASSERT_EQ(create("interval", w, 1), POLLTIMER_OK) << i;
  HWND late = window();
  EXPECT_EQ(create("interval", late, 1), POLLTIMER_FULL);
  EXPECT_EQ(create("millis", late, 1), POLLTIMER_FULL);
  win::clock_advance(1000);
  EXPECT_EQ(g_ticks.count[w], POLLTIMER_SLOTS);  // one window, many slots
  destroy(w);
  EXPECT_EQ(create("interval", late, 1), POLLTIMER_OK);
  win::clock_advance(1000);
  EXPECT_EQ(g_ticks.count[w], 2 * POLLTIMER_SLOTS - 1);
  EXPECT_EQ(g_ticks.count[late], 1);
}

TEST_F(PollTimerTest, DestroyInsideAHandlerTakesEffectInTheSamePass) {
  HWND a = window(), b = window(), c = window();
  for (HWND w : {a, b, c}) ASSERT_EQ(create("interval", w, 1), POLLTIMER_OK);
  g_ticks.on_tick = [&](HWND hwnd) {
    if (hwnd == a) HL(POLLTIMER_DESTROY)(b);
  };
  win::clock_advance(1000);
  EXPECT_EQ(g_ticks.order, (std::vector<HWND>{a, c}));
  g_ticks.on_tick = nullptr;
  win::clock_advance(1000);
  EXPECT_EQ(g_ticks.order, (std::vector<HWND>{a, c, a, c}));
}

TEST_F(PollTimerTest, LastSlotFreedInItsHandlerEndsTheServiceAndANewCreateStartsAfresh) {
  HWND a = window(), b = window();
  ASSERT_EQ(create("interval", a, 1), POLLTIMER_OK);
  ASSERT_EQ(create("interval", b, 1), POLLTIMER_OK);
  g_ticks.on_tick = [&](HWND hwnd) {
    HL(POLLTIMER_DESTROY)(a);
    HL(POLLTIMER_DESTROY)(b);
  };
  win::clock_advance(1000);
  EXPECT_EQ(g_ticks.order, (std::vector<HWND>{a}));
  g_ticks.on_tick = nullptr;
  win::clock_advance(5000);
  EXPECT_EQ(g_ticks.order.size(), 1u);
  // A new system timer, with the period of the new client's kind.
  ASSERT_EQ(create("millis", b, 10), POLLTIMER_OK);
  win::clock_advance(30);
  EXPECT_EQ(g_ticks.count[b], 3);
}

TEST_F(PollTimerTest, SlotOfADestroyedWindowIsFreedAtItsExpiry) {
  HWND gone = window();
  ASSERT_EQ(create("interval", gone, 2), POLLTIMER_OK);
  HWND w = window();
  for (int i = 1; i < POLLTIMER_SLOTS; ++i) ASSERT_EQ(create("interval", w, 1), POLLTIMER_OK);
  on_poller([&] { DestroyWindow(gone); });
  EXPECT_EQ(create("interval", w, 1), POLLTIMER_FULL);
  win::clock_advance(1000);
  EXPECT_EQ(create("interval", w, 1), POLLTIMER_FULL);  // not due yet
  win::clock_advance(1000);
  EXPECT_EQ(g_ticks.count[gone], 0);
  EXPECT_EQ(create("interval", w, 1), POLLTIMER_OK);
}

TEST_F(PollTimerTest, DestroyOfAnUnknownWindowChangesNothing) {
  HWND a = window();
  on_poller([&] { EXPECT_EQ(HL(POLLTIMER_DESTROY)(a), 0); });
  ASSERT_EQ(create("interval", a, 1), POLLTIMER_OK);
  destroy(static_cast<HWND>(a + 100));
  win::clock_advance(1000);
  EXPECT_EQ(g_ticks.count[a], 1);
}

TEST_F(PollTimerTest, PollCreateTakesThePlatformBackgroundInterval) {
  set_platform("BackgroundInterval", "3");
  HWND a = window();
  ASSERT_EQ(create("poll", a), POLLTIMER_OK);
  win::clock_advance(2999);
  EXPECT_EQ(g_ticks.count[a], 0);
  win::clock_advance(3001);
  EXPECT_EQ(g_ticks.count[a], 2);
}

TEST_F(PollTimerTest, PollCreateWithoutTheKeyTicksEverySecond) {
  set_platform("BackgroundInterval", nullptr);
  HWND a = window();
  ASSERT_EQ(create("poll", a), POLLTIMER_OK);
  win::clock_advance(3000);
  EXPECT_EQ(g_ticks.count[a], 3);
}

TEST_F(PollTimerTest, SlotsOfOtherTasksKeepTickingWhenTheTimersMakerEnds) {
  // The short-lived task makes the system timer with its slot, then the poller's window joins; the
  // poller's ticks must not stop when the maker ends.
  HTASK maker = win::task_start("MAKER", [this] {
    HL(INTERVALTIMER_CREATE)(CreateWindow("Ticked", "", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, 0, nullptr), 1);
    MSG m;
    while (GetMessage(&m, 0, 0, 0)) DispatchMessage(&m);
    return 0;
  });
  win::run_until_idle();
  const HWND w = window();
  ASSERT_EQ(create("interval", w, 1), POLLTIMER_OK);
  ASSERT_TRUE(PostAppMessage(maker, WM_QUIT, 0, 0));
  win::task_wait(maker);
  win::clock_advance(3000);
  EXPECT_EQ(g_ticks.count[w], 3);
  // A later create neither doubles the ticks nor stops them.
  const HWND second = window();
  ASSERT_EQ(create("interval", second, 1), POLLTIMER_OK);
  win::clock_advance(2000);
  EXPECT_EQ(g_ticks.count[w], 5);
  EXPECT_EQ(g_ticks.count[second], 2);
}

TEST_F(PollTimerTest, TicksGoOnWhenTheTaskThatMadeTheTimerEnds) {
  HWND w = 0;
  HTASK other = win::task_start("SHORTLIVED", [&] {
    HL(INTERVALTIMER_CREATE)(CreateWindow("Ticked", "", WS_OVERLAPPED, 0, 0, 1, 1, 0, 0, 0, nullptr), 1);
    return 0;
  });
  win::task_wait(other);
  w = window();
  ASSERT_EQ(create("interval", w, 1), POLLTIMER_OK);
  win::clock_advance(2000);
  EXPECT_EQ(g_ticks.count[w], 2);
}

}  // namespace
