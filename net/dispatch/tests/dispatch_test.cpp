// DISPATCH over FRAMEBUF and the recording NICDRV stand-in: selectors, the registration table and the
// ten frames a call.
#include <cstring>
#include <map>

#include "dispatch/dispatch.h"
#include "fakenic/fakenic.h"
#include "framebuf/framebuf.h"
#include "net_session.h"

namespace {

using net_test::Build;
using net_test::StackSession;

// Feeds made-up frames through the recording NICDRV into FRAMEBUF's queue, calls PD_DELIVER_PACKET
// and checks which handlers ran. The handlers log the frame lengths in this map, so the lengths in
// a test serve to tell its frames apart.
std::map<int, std::vector<WORD>> g_calls;  // handler number -> lengths it got
// Each number makes a separate function, so the table sees distinct handler pointers.
template <int N>
int handler(WORD length, BYTE*) {
  g_calls[N].push_back(length);
  return N;
}

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // The map is global and would otherwise carry calls over from the test before.
    g_calls.clear();
    ASSERT_TRUE(s.load_stack({"FRAMEBUF", "DISPATCH"}));
    ASSERT_EQ(s.proc<decltype(&_PKTQ_STARTUP_NOTIFY)>("FRAMEBUF", "_PKTQ_STARTUP_NOTIFY")(0), 1);
    ASSERT_EQ(s.proc<decltype(&_DISPATCH_STARTUP_NOTIFY)>("DISPATCH", "_DISPATCH_STARTUP_NOTIFY")(), 1);
    reg = s.proc<decltype(&_PD_REGISTER)>("DISPATCH", "_PD_REGISTER");
    unreg = s.proc<decltype(&_PD_UNREGISTER)>("DISPATCH", "_PD_UNREGISTER");
    deliver = s.proc<decltype(&PD_DELIVER_PACKET)>("DISPATCH", "PD_DELIVER_PACKET");
    indicate = s.proc<decltype(&FAKENIC_INDICATE)>("NICDRV", "FAKENIC_INDICATE");
  }
  void queue(WORD length, WORD type = 0x0800, bool signature = false) {
    std::vector<BYTE> b(length, 0);
    b[0] = 0x02;
    // The type is stored high byte first, as on the wire, so 0x0800 becomes 08 00.
    b[12] = static_cast<BYTE>(type >> 8);
    b[13] = static_cast<BYTE>(type);
    // At 83 bytes only the five letters fit, at offsets 78 to 82; the sixth byte, the closing
    // zero, needs a length of 84.
    if (signature) std::memcpy(b.data() + 78, "Morva", length > 83 ? 6 : 5);
    indicate(b.data(), length, 1);
  }

  StackSession s{Build::FakeNic};
  decltype(&_PD_REGISTER) reg = nullptr;
  decltype(&_PD_UNREGISTER) unreg = nullptr;
  decltype(&PD_DELIVER_PACKET) deliver = nullptr;
  decltype(&FAKENIC_INDICATE) indicate = nullptr;
};

TEST_F(Dispatch, SelectorsPickTheirFrames) {
  ASSERT_EQ(reg(PD_SELECT_ALL, handler<1>), 0);
  ASSERT_EQ(reg(PD_SELECT_MANAGEMENT, handler<2>), 0);
  ASSERT_EQ(reg(0x0008, handler<3>), 0);  // ethertype 0x0800 as stored in memory
  ASSERT_EQ(reg(0x0608, handler<4>), 0);  // ARP
  queue(84, 0x9000, true);  // management frame
  queue(83, 0x9000, true);  // one byte short of one
  queue(60, 0x0800);
  queue(60, 0x0806);
  queue(60, 0x8035);
  deliver();
  // The handler for every frame gets all five in queue order, including the 0x8035 one that no
  // other selector takes.
  EXPECT_EQ(g_calls[1], (std::vector<WORD>{84, 83, 60, 60, 60}));
  EXPECT_EQ(g_calls[2], (std::vector<WORD>{84}));
  EXPECT_EQ(g_calls[3], (std::vector<WORD>{60}));
  EXPECT_EQ(g_calls[4], (std::vector<WORD>{60}));
}

TEST_F(Dispatch, DeliversTenFramesACall) {
  ASSERT_EQ(reg(PD_SELECT_ALL, handler<1>), 0);
  for (int i = 0; i < 25; ++i) queue(60);
  // 25 frames go out as 10, 10 and 5; the fourth call finds the queue empty and adds nothing.
  const size_t expected[] = {10, 20, 25, 25};
  for (size_t total : expected) {
    deliver();
    EXPECT_EQ(g_calls[1].size(), total);
  }
  EXPECT_EQ(s.proc<decltype(&_RECEIVEPACKETSQUEUED)>("FRAMEBUF", "_RECEIVEPACKETSQUEUED")(), 0);
}

TEST_F(Dispatch, TheTableHoldsTwentyAndReusesFreedEntries) {
  for (int16_t i = 0; i < 20; ++i) ASSERT_EQ(reg(static_cast<int16_t>(0x100 + i), handler<1>), 0);
  EXPECT_EQ(reg(0x200, handler<1>), PD_TABLE_FULL);
  EXPECT_EQ(reg(0x100, handler<1>), 0) << "already registered: no new entry needed";
  // Frees one slot in the middle of the full table; the next new selector takes it, and the one
  // after is refused again.
  EXPECT_EQ(unreg(0x105, handler<1>), 0);
  EXPECT_EQ(reg(0x200, handler<1>), 0);
  EXPECT_EQ(reg(0x201, handler<1>), PD_TABLE_FULL);
}

TEST_F(Dispatch, TheSameRegistrationTwiceDeliversOnce) {
  ASSERT_EQ(reg(PD_SELECT_ALL, handler<1>), 0);
  ASSERT_EQ(reg(PD_SELECT_ALL, handler<1>), 0);
  queue(60);
  deliver();
  EXPECT_EQ(g_calls[1].size(), 1u);
  // One call is enough, because the second registration added no entry of its own.
  EXPECT_EQ(unreg(PD_SELECT_ALL, handler<1>), 0);
  queue(60);
  deliver();
  EXPECT_EQ(g_calls[1].size(), 1u);
}

}  // namespace
