// NETCORE's shared machinery on its own: the layer switch, the binding table and the timer list with
// their codes, on a session whose clock the test moves by hand.
#include <gtest/gtest.h>

#include <vector>

#include <win16/session.h>

#include "layer.h"
#include "net_session.h"

// The frame send of the layers goes to FRAMEBUF, which this test does not load.
extern "C" WORD _SENDPACKET(WORD, BYTE*, WORD) { return 0; }
extern "C" {
HINSTANCE win_module_instance = 0;
}

namespace {

using namespace netcore;

class Plain : public Layer {
 public:
  explicit Plain(WORD id) : Layer(id, 1500, 0) {}
  WORD send(Chain&, WORD, Endpoint*, Endpoint*) override { return 0; }
  WORD receive(Chain&, WORD, Endpoint*, Endpoint*) override { return 0; }
};

TEST(NetcoreFramework, TheSwitchAndTheBindingTableAnswerWithTheirCodes) {
  Plain a(1), b(2);
  // The calls run while this array is built, from top to bottom, so the order of the rows is part
  // of the test: the first fills slot 3, the second is refused because of it, and the last empties
  // it again.
  struct {
    const char* what;
    WORD code;
    WORD want;
  } cases[] = {
      {"register slot 3", switch_register(3, &a), 0},
      {"register slot 3 again", switch_register(3, &b), 4134},
      {"register slot 12", switch_register(12, &b), 4135},
      {"register slot -1", switch_register(-1, &b), 4135},
      {"register no layer", switch_register(4, nullptr), 4137},
      {"free slot 4", switch_free(4), 4136},
      {"free slot 12", switch_free(12), 4135},
      {"free slot 3", switch_free(3), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.code, c.want) << c.what;
  EXPECT_EQ(layer_at(3), nullptr);
  EXPECT_EQ(layer_at(12), nullptr) << "slot 12 holds the delivery's record, not a layer";

  // The table outlives a test, so it is emptied first. The keys then run from 100 to 100 +
  // BINDINGS - 1, which leaves 999 unbound.
  bindings_clear();
  int bound = 0;
  while (bound < BINDINGS && bind(KeySpace::UdpPort, static_cast<WORD>(100 + bound), nullptr, &a) == 0) ++bound;
  EXPECT_EQ(bound, BINDINGS);
  EXPECT_EQ(bind(KeySpace::UdpPort, 999, nullptr, &a), 1301);
  // The table is still full here, yet a key already bound gives 1300 and not 1301: the duplicate
  // outranks the lack of room.
  EXPECT_EQ(bind(KeySpace::UdpPort, 100, nullptr, &a), 1300);
  EXPECT_EQ(unbind(KeySpace::UdpPort, 999), 1302);
  EXPECT_EQ(unbind(KeySpace::UdpPort, 100), 0);
  EXPECT_EQ(bind(KeySpace::Ethertype, 100, nullptr, &b), 0) << "another key space, the freed entry";
  EXPECT_EQ(bound_layer(KeySpace::Ethertype, 100), &b);
  EXPECT_EQ(bound_layer(KeySpace::UdpPort, 100), nullptr);
  // The table holds pointers to a and b, which end with this test.
  bindings_clear();
}

std::vector<WORD> g_fired;
int g_readds = 0;
void note(WORD id, void*) { g_fired.push_back(id); }
void readd(WORD id, void* context) {
  g_fired.push_back(id);
  // An id can be present once, so this add succeeds only if the list has let go of the timer
  // before calling back.
  if (g_readds-- > 0) timer_add(id, 100, readd, context);
}

TEST(NetcoreFramework, TheTimerListHoldsFortyAndARearmingTimerKeepsRunning) {
  net_test::TempDir root;
  win::SessionOptions o;
  o.root = root.path();
  o.clock = win::ClockMode::Manual;
  o.debug_output = "none";
  ASSERT_TRUE(win::session_start(o));
  timers_clear();
  g_fired.clear();
  for (WORD id = 1; id <= TIMERS; ++id) EXPECT_EQ(timer_add(id, 1000, note, nullptr), 1) << id;
  EXPECT_EQ(timer_add(TIMERS + 1, 1000, note, nullptr), 0) << "the list is full";
  EXPECT_EQ(timer_add(1, 1000, note, nullptr), 0) << "an id is present once";
  EXPECT_EQ(timer_add(0, 1000, note, nullptr), 0) << "0 is no id";
  EXPECT_EQ(timer_remove(5), 1);
  EXPECT_EQ(timer_remove(5), 0);
  // One millisecond short of the delay nothing may fire; the next makes it exactly 1000, and the
  // 39 timers left of 40 fire in one pass.
  win::clock_advance(999);
  timers_run_expired();
  EXPECT_TRUE(g_fired.empty());
  win::clock_advance(1);
  timers_run_expired();
  EXPECT_EQ(g_fired.size(), static_cast<size_t>(TIMERS - 1));
  g_fired.clear();
  // Two re-arms give three firings: at 100, 200 and 300 ms g_readds is 2, 1 and 0, and the last
  // two of the five passes find nothing to fire.
  g_readds = 2;
  ASSERT_EQ(timer_add(7, 100, readd, nullptr), 1);
  for (int i = 0; i < 5; ++i) {
    win::clock_advance(100);
    timers_run_expired();
  }
  EXPECT_EQ(g_fired, (std::vector<WORD>{7, 7, 7})) << "fired, re-armed twice, then let go";
  timers_clear();
  win::session_end();
}

}  // namespace
