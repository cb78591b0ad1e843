// FRAMEBUF: the arena allocator on its own, and the module's filter, queue and send guard over the
// recording NICDRV stand-in on the hand-driven clock.
#include <cstring>
#include <deque>

#include "arena.h"
#include "fakenic/fakenic.h"
#include "framebuf/framebuf.h"
#include "net_session.h"
#include "pc/machine.h"
#include "win16/pc.h"

namespace {

using net_test::Build;
using net_test::StackSession;

// ---- Arena ---------------------------------------------------------------------------------------

class ArenaTest : public ::testing::Test {
 protected:
  // Each test starts with a single free block of 0x4000 bytes.
  void SetUp() override { arena.attach(bytes, sizeof bytes); }
  uint16_t free_blocks(uint16_t* largest = nullptr) { return arena.free_blocks(largest); }
  uint8_t bytes[0x4000] = {};
  framebuf::Arena arena;
};

TEST_F(ArenaTest, ReleasedFramesMergeBackIntoOneBlockInAnyOrder) {
  // Blocks are cut from the end of the arena, so frame 0 lies highest. Releasing 0 to 4 merges
  // upwards into the next block, 4 to 0 merges downwards into the front block, and the mixed
  // orders also close gaps between two free blocks.
  const int orders[][5] = {{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {1, 3, 0, 4, 2}, {2, 0, 4, 1, 3}};
  for (const auto& order : orders) {
    uint8_t* frames[5];
    // The frames are 100, 400, 700, 1000 and 1300 bytes long. Each round needs the arena whole
    // again, which the checks at the end of the round before establish.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(frames[i] = arena.append_frame(static_cast<uint16_t>(100 + i * 300)));
    for (int i : order) ASSERT_EQ(arena.release_frame(frames[i]), 0);
    uint16_t largest = 0;
    EXPECT_EQ(free_blocks(&largest), 1);
    EXPECT_EQ(largest, 0x4000);
  }
}

TEST_F(ArenaTest, FillsUpAndTakesFramesAgainOnceReleased) {
  std::vector<uint8_t*> frames;
  while (uint8_t* f = arena.append_frame(1518)) frames.push_back(f);
  // Each frame takes 1534 bytes, so ten use 15340 and the 1044 left over cannot hold an eleventh.
  EXPECT_EQ(frames.size(), 0x4000u / (1518 + 10 + 6));
  EXPECT_EQ(arena.append_frame(1518), nullptr);
  // The hole left is exactly 1534 bytes and touches no free block. The next frame fits it with
  // nothing to split off, so the block is taken whole.
  ASSERT_EQ(arena.release_frame(frames[3]), 0);
  EXPECT_NE(arena.append_frame(1518), nullptr);
}

// Frames are released in the order they came (DISPATCH delivers from the head), so the space the
// allocator leaves unusable stays below one frame: whatever the sizes, a frame of up to 1518 bytes
// always fits while fewer than ten are queued.
TEST_F(ArenaTest, TenFramesOfAnySizeFitWhenReleasedInArrivalOrder) {
  // The fixed seed makes each run take the same steps, so the step number in a failure message can
  // be reproduced.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t range) {
    // The result comes from the upper half of the state because the low bits of such a generator
    // repeat after short periods.
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  std::deque<uint8_t*> queued;
  for (int step = 0; step < 200000; ++step) {
    // A full queue of ten must release and an empty one must append; in between it is an even
    // choice. An append therefore happens with at most nine frames queued.
    if (queued.size() == 10 || (!queued.empty() && next(2) == 0)) {
      ASSERT_EQ(arena.release_frame(queued.front()), 0);
      queued.pop_front();
      continue;
    }
    // The shortest and the longest frame are picked often on purpose; the third entry is anything
    // from 60 to 60 + 1458 = 1518.
    const uint16_t sizes[] = {60, 1518, static_cast<uint16_t>(60 + next(1459))};
    const uint16_t length = sizes[next(3)];
    uint8_t* f = arena.append_frame(length);
    ASSERT_NE(f, nullptr) << "a frame of " << length << " bytes with " << queued.size() << " queued, step " << step;
    queued.push_back(f);
  }
}

TEST_F(ArenaTest, ForeignPointersAndDoubleReleasesLeaveTheArenaUnchanged) {
  uint8_t* a = arena.append_frame(200);
  uint8_t* b = arena.append_frame(200);
  uint8_t outside[32] = {};
  struct Case {
    uint8_t* p;
    int16_t code;
  };
  // The first two fail the ownership test and give 3. The last two point into the arena, but the
  // bytes where the marks should be are not the marks, which gives 4.
  const Case cases[] = {{nullptr, 3}, {outside + 16, 3}, {a + 1, 4}, {b + 50, 4}};
  uint16_t largest_before = 0;
  const uint16_t blocks_before = free_blocks(&largest_before);
  for (const auto& c : cases) EXPECT_EQ(arena.release_frame(c.p), c.code);
  ASSERT_EQ(arena.release_frame(a), 0);
  // The first release wrote free-list links over the marks, and that is how the second one is
  // recognised.
  EXPECT_EQ(arena.release_frame(a), 4) << "a second release";
  uint16_t largest = 0;
  // Frame a lies at the end of the arena with b, still allocated, below it. Its block has no free
  // neighbour to merge with, so the count rises by exactly one.
  EXPECT_EQ(free_blocks(&largest), blocks_before + 1);
  EXPECT_EQ(arena.frame_length(b), 200);
  // An arena that was never attached answers 1 before it looks at the pointer.
  framebuf::Arena none;
  EXPECT_EQ(none.release_frame(b), 1);
}

TEST_F(ArenaTest, DequeueMovesTheHeadOnlyAndReleaseMendsTheLinks) {
  uint8_t* f[4];
  for (int i = 0; i < 4; ++i) f[i] = arena.append_frame(static_cast<uint16_t>(60 + i));
  EXPECT_EQ(arena.queued_from_head(), 4);
  EXPECT_EQ(arena.dequeue(), f[0]);
  EXPECT_EQ(arena.queued_from_head(), 3);
  // f[1] must now link straight to f[3], which the next two dequeues show.
  ASSERT_EQ(arena.release_frame(f[2]), 0);  // out of order, before it was dequeued
  EXPECT_EQ(arena.dequeue(), f[1]);
  EXPECT_EQ(arena.dequeue(), f[3]);
  // The head has run out although f[0], f[1] and f[3] are still linked and hold their space.
  EXPECT_EQ(arena.dequeue(), nullptr);
  // The tail steps back to f[1], so the next frame is linked behind a live frame and not behind a
  // freed one.
  ASSERT_EQ(arena.release_frame(f[3]), 0);  // the tail
  uint8_t* g = arena.append_frame(70);
  EXPECT_EQ(arena.dequeue(), g) << "a frame appended after the tail was released";
}

// ---- The module over the recording driver -----------------------------------------------------------

struct Framebuf {
  // The pointers are looked up by name in the loaded module; decltype ties each one to the
  // signature declared in framebuf.h.
  decltype(&_PKTQ_STARTUP_NOTIFY) startup;
  decltype(&_SENDPACKET) send;
  decltype(&_DEQUEUE_PACKET) dequeue;
  decltype(&_RELEASE_PACKET) release;
  decltype(&_PACKET_SIZE) size;
  decltype(&_RECEIVEPACKETSQUEUED) queued;
  decltype(&_GETPACKETSLOST) lost;
  decltype(&_PKTQ_DROP_COUNT) drops;
  decltype(&_PKTQ_FREE_BLOCKS) free_blocks;
};

// Loads FRAMEBUF over the recording driver and fetches the entry points of both. Start-up is left
// to start(), so that a test can also call the module before it.
class FramebufModule : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.load_stack({"FRAMEBUF"}));
    f = Framebuf{s.proc<decltype(&_PKTQ_STARTUP_NOTIFY)>("FRAMEBUF", "_PKTQ_STARTUP_NOTIFY"),
                 s.proc<decltype(&_SENDPACKET)>("FRAMEBUF", "_SENDPACKET"),
                 s.proc<decltype(&_DEQUEUE_PACKET)>("FRAMEBUF", "_DEQUEUE_PACKET"),
                 s.proc<decltype(&_RELEASE_PACKET)>("FRAMEBUF", "_RELEASE_PACKET"),
                 s.proc<decltype(&_PACKET_SIZE)>("FRAMEBUF", "_PACKET_SIZE"),
                 s.proc<decltype(&_RECEIVEPACKETSQUEUED)>("FRAMEBUF", "_RECEIVEPACKETSQUEUED"),
                 s.proc<decltype(&_GETPACKETSLOST)>("FRAMEBUF", "_GETPACKETSLOST"),
                 s.proc<decltype(&_PKTQ_DROP_COUNT)>("FRAMEBUF", "_PKTQ_DROP_COUNT"),
                 s.proc<decltype(&_PKTQ_FREE_BLOCKS)>("FRAMEBUF", "_PKTQ_FREE_BLOCKS")};
    indicate = s.proc<decltype(&FAKENIC_INDICATE)>("NICDRV", "FAKENIC_INDICATE");
    program = s.proc<decltype(&FAKENIC_PROGRAM)>("NICDRV", "FAKENIC_PROGRAM");
    // FAKENIC_RECORD is called once here and the pointer kept, so the tests see its counters
    // change as they go.
    record = s.proc<decltype(&FAKENIC_RECORD)>("NICDRV", "FAKENIC_RECORD")();
    ASSERT_TRUE(indicate && program && record);
  }
  void start(int16_t media = 1) {
    // The arguments are the code a send returns, whether sends are confirmed at once, and the
    // adapter type. The type has to be set before start-up, which reads it once and keeps it for
    // the broadcast filter.
    program(0, 1, media);
    ASSERT_EQ(f.startup(0), 1);
  }
  // The defaults give an IP frame that is not a broadcast. The type goes big-endian into bytes 12
  // and 13, and a frame under 14 bytes has none.
  std::vector<BYTE> frame(WORD length, BYTE first = 0x02, WORD type = 0x0800) {
    std::vector<BYTE> b(length, 0);
    if (length > 0) b[0] = first;
    if (length >= 14) {
      b[12] = static_cast<BYTE>(type >> 8);
      b[13] = static_cast<BYTE>(type);
    }
    return b;
  }
  // The six bytes include the terminating zero, which the filter compares too. The frame must be
  // at least 84 bytes long.
  void sign(std::vector<BYTE>& b) { std::memcpy(b.data() + 78, "Morva", 6); }
  int drain() {
    int n = 0;
    while (BYTE* p = f.dequeue()) {
      f.release(p);
      ++n;
    }
    return n;
  }

  StackSession s{Build::FakeNic};
  Framebuf f{};
  decltype(&FAKENIC_INDICATE) indicate = nullptr;
  decltype(&FAKENIC_PROGRAM) program = nullptr;
  FakeNicRecord* record = nullptr;
};

TEST_F(FramebufModule, KeepsAndDropsFramesByLengthStatusAndBroadcastKind) {
  start();
  struct Case {
    const char* name;
    std::vector<BYTE> bytes;
    WORD status;
    bool kept;
  };
  // Type 0x9000 would be filtered by itself, so only the signature can save these frames. At 132
  // bytes the signature is complete but the frame is one byte below the filter's minimum.
  auto signed_broadcast = [&](WORD length) {
    auto b = frame(length, 0xFF, 0x9000);
    sign(b);
    return b;
  };
  const Case cases[] = {
      {"unicast 1518", frame(1518), 1, true},
      {"unicast 1519", frame(1519), 1, false},
      {"status bit 0 clear", frame(100), 2, false},
      {"broadcast IP", frame(60, 0xFF, 0x0800), 1, true},
      {"broadcast ARP", frame(60, 0xFF, 0x0806), 1, true},
      {"broadcast RARP", frame(60, 0xFF, 0x8035), 1, true},
      {"broadcast 802.3 length 1500", frame(60, 0xFF, 1500), 1, true},
      {"broadcast other type", frame(60, 0xFF, 0x86DD), 1, false},
      {"broadcast signature 133", signed_broadcast(133), 1, true},
      {"broadcast signature 132", signed_broadcast(132), 1, false},
      {"broadcast too short for a type", frame(10, 0xFF), 1, false},
  };
  // The queue is empty at the start of each case, because a kept frame is taken out and released
  // at the end of the one before.
  for (const auto& c : cases) {
    const int calls_before = record->receive_calls;
    indicate(c.bytes.data(), static_cast<WORD>(c.bytes.size()), c.status);
    EXPECT_EQ(f.queued(), c.kept ? 1 : 0) << c.name;
    EXPECT_EQ(record->receive_calls, calls_before + 1) << c.name << ": every frame is read out of the driver";
    if (BYTE* p = f.dequeue()) {
      EXPECT_EQ(f.size(p), c.bytes.size()) << c.name;
      EXPECT_EQ(0, std::memcmp(p, c.bytes.data(), c.bytes.size())) << c.name;
      f.release(p);
    }
  }
  EXPECT_EQ(f.drops(FRAMEBUF_DROP_TOO_LONG), 1u);
  EXPECT_EQ(f.drops(FRAMEBUF_DROP_BAD_STATUS), 1u);
  // The three are the other type, the 132-byte signature and the frame too short for a type.
  EXPECT_EQ(f.drops(FRAMEBUF_DROP_BROADCAST_FILTERED), 3u);
  WORD largest = 0;
  // Filtered broadcasts were already copied into the arena when they were refused. One free block
  // of full size shows that their buffers came back as well.
  EXPECT_EQ(f.free_blocks(&largest), 1);
  EXPECT_EQ(largest, FRAMEBUF_ARENA_SIZE);
}

TEST_F(FramebufModule, IgnoredFramesAreStillReadOutOfTheDriver) {
  start();
  auto big = frame(1600);
  indicate(big.data(), static_cast<WORD>(big.size()), 1);
  EXPECT_EQ(record->receive_calls, 1);
  // 1600 is over the 1518-byte limit, so the frame is turned away before a buffer is asked for.
  EXPECT_EQ(record->last_receive_max, 0) << "read into nothing, so the card's ring moves on";
}

TEST_F(FramebufModule, TokenRingKeepsEveryFrame) {
  start(3);
  // The same frame is dropped on Ethernet; the broadcast filter applies to media type 1 alone.
  auto b = frame(60, 0xFF, 0x86DD);
  indicate(b.data(), 60, 1);
  EXPECT_EQ(f.queued(), 1);
}

TEST_F(FramebufModule, AFullArenaLosesFramesAndCountsThem) {
  start();
  auto b = frame(1518);
  // Ten frames of 1518 bytes fill the arena, so the last two indications find no buffer and raise
  // both the lost count and the drop count.
  for (int i = 0; i < 12; ++i) indicate(b.data(), 1518, 1);
  EXPECT_EQ(f.queued(), 10);
  EXPECT_EQ(f.lost(), 2);
  EXPECT_EQ(f.drops(FRAMEBUF_DROP_ARENA_FULL), 2u);
  EXPECT_EQ(drain(), 10);
  indicate(b.data(), 1518, 1);
  EXPECT_EQ(f.queued(), 1);
}

TEST_F(FramebufModule, SendWaitsThirteenTicksForAnUnconfirmedSendThenResetsTheAdapter) {
  start();
  program(0, 0, 1);  // sends are never confirmed
  auto b = frame(64);
  ASSERT_EQ(f.send(0x300, b.data(), 64), 0);
  // That is 725 ms, a little more than 13 ticks (about 714 ms), so the second send finds the time
  // already up. It resets the adapter and still hands its frame over, hence two sends.
  s.advance(13 * 55 + 10);  // 13 BIOS ticks of 54.9 ms
  ASSERT_EQ(f.send(0x300, b.data(), 64), 0);
  EXPECT_EQ(record->resets, 1);
  EXPECT_EQ(record->sends, 2);
}

DWORD bios_ticks() {
  REGS in{}, out{};
  // With AH zero, interrupt 1Ah returns the tick count in CX:DX. The send guard reads the same
  // count, so its stamps and the test's can be compared.
  int86(0x1A, &in, &out);
  return static_cast<DWORD>(out.x.cx) << 16 | out.x.dx;
}

// The turns of the send guard's wait: the machine runs at each one, and a turn may bring the confirm
// or let a millisecond pass on the hand-driven clock.
struct WaitTurns {
  // Machine runs outside the send under test are not counted and do not move the clock.
  bool sending = false;
  int turns = 0;
  int confirm_at = 0;  // the turn whose machine run brings the confirm; 0: it never comes
  DWORD ticks_at_end = 0;
};

TEST_F(FramebufModule, TheSendGuardRunsTheMachineWhileItWaitsUpToThirteenTicks) {
  start();
  struct Case {
    const char* what;
    int ticks_after;  // since the unconfirmed send
    int confirm_at;
    int turns;        // -1: until 13 ticks have passed
    int resets;
  } cases[] = {
      {"the confirm comes during the wait", 0, 1, 1, 0},
      {"12 ticks after, the confirm comes late", 12, 3, 3, 0},
      {"12 ticks after, no confirm: the wait runs out", 12, 0, -1, 1},
      {"13 ticks after: no wait, the adapter is reset", 13, 0, 0, 1},
  };
  auto confirm = s.proc<decltype(&FAKENIC_CONFIRM)>("NICDRV", "FAKENIC_CONFIRM");
  // Static, so the poller's lambda can use it without capturing it.
  static WaitTurns w;
  pc::Machine* machine = pc::current_machine();
  ASSERT_NE(machine, nullptr);
  const auto poller = machine->add_poller([confirm](uint32_t) {
    if (!w.sending) return;
    ++w.turns;
    // turns is at least 1 here, so a confirm_at of 0 never matches. In the other turns the clock
    // has to move, or a wait without a confirm would never reach its 13 ticks.
    if (w.turns == w.confirm_at) {
      confirm();
    } else {
      win::clock_advance(1);
    }
  });
  auto b = frame(64);
  for (const auto& c : cases) {
    program(0, 0, 1);  // sends are confirmed only by the test
    // Starts the unconfirmed send at the beginning of a tick, so that whole ticks follow it.
    const DWORD tick = bios_ticks();
    while (bios_ticks() == tick) s.advance(1);
    // The record counts across all cases, so each case compares against its own starting value.
    const int resets = record->resets;
    ASSERT_EQ(f.send(0x300, b.data(), 64), 0) << c.what;
    const DWORD stamp = bios_ticks();
    // At about 54.9 ms a tick, 12 * 55 = 660 ms lies between 12 and 13 ticks and 13 * 55 = 715 ms
    // is just past 13. This works only because the send began right after a tick.
    s.advance(static_cast<DWORD>(c.ticks_after) * 55);
    w = WaitTurns{true, 0, c.confirm_at, 0};
    ASSERT_EQ(f.send(0x300, b.data(), 64), 0) << c.what;
    w.sending = false;
    if (c.turns >= 0) {
      EXPECT_EQ(w.turns, c.turns) << c.what;
    } else {
      EXPECT_GT(w.turns, 0) << c.what;
      // The clock moves 1 ms a turn, so the wait cannot overshoot: it ends on the thirteenth tick
      // exactly.
      EXPECT_EQ(bios_ticks() - stamp, 13u) << c.what << ": the reset comes at 13 ticks";
    }
    EXPECT_EQ(record->resets - resets, c.resets) << c.what;
    // Without this the stamp would stay set, and the first send of the next case would wait as
    // well.
    confirm();  // nothing outstanding for the next case
  }
  // The poller holds a procedure of this session's NICDRV, so it is removed before the session
  // ends.
  machine->remove_poller(poller);
}

TEST_F(FramebufModule, ConfirmedAndRefusedSendsLeaveNothingToWaitFor) {
  start();
  auto b = frame(64);
  // The confirm can arrive while the driver is still inside the request. It counts because the
  // module sets its stamp before the request, not after it.
  ASSERT_EQ(f.send(0x300, b.data(), 64), 0);  // confirmed at once
  ASSERT_EQ(f.send(0x300, b.data(), 64), 0);
  program(7, 0, 1);  // refused
  EXPECT_EQ(f.send(0x300, b.data(), 64), 7);
  program(0, 1, 1);
  EXPECT_EQ(f.send(0x300, b.data(), 64), 0) << "a refused send gets no confirm and must not be waited for";
  EXPECT_EQ(record->resets, 0);
  // The refused send is in the record too, so four calls reached the driver.
  EXPECT_EQ(record->sends, 4);
}

TEST_F(FramebufModule, AConfirmArrivingLateClearsTheWait) {
  start();
  program(0, 0, 1);
  auto b = frame(64);
  ASSERT_EQ(f.send(0x300, b.data(), 64), 0);
  // The confirm comes after the send has returned and clears the stamp, so the next send does not
  // enter the wait.
  s.proc<decltype(&FAKENIC_CONFIRM)>("NICDRV", "FAKENIC_CONFIRM")();
  ASSERT_EQ(f.send(0x300, b.data(), 64), 0);
  EXPECT_EQ(record->resets, 0);
}

// start() is not called, so the module is loaded but its arena has no memory. Release answers 1
// for that without looking at the pointer, and the other calls report nothing queued.
TEST_F(FramebufModule, QueueCallsAnswerAsEmptyBeforeStartUp) {
  EXPECT_EQ(f.dequeue(), nullptr);
  EXPECT_EQ(f.queued(), 0);
  BYTE local[16] = {};
  EXPECT_EQ(f.release(local + 10), 1);
  EXPECT_EQ(f.size(local + 10), 0);
}

}  // namespace
