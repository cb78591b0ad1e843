// Tests of the stand-in PC: DPMI and the packet driver, used the way the packet-driver NICDRV build uses
// them through the C interface: conventional buffers, a selector that looks at real-mode memory, the
// search for "PKT DRVR", simulated interrupts into the driver, and the receiver callback that the
// driver calls twice per frame; with the failures injected.
#include <gtest/gtest.h>

#include <cstring>

#include "pc/pktdrv.h"
#include "pc_fixture.h"
#include "win16/dpmi.h"
#include "win16/pc.h"

using namespace pc::pktdrv;

namespace {

constexpr pc::MacAddress DRIVER_MAC = {0x02, 0x00, 0x4E, 0x00, 0x00, 0x07};

// The packet-driver NICDRV build's side, written down for the tests.
struct Host {
  // Each value packs two views of one DOS block: the high word is the real-mode segment the driver
  // gets, and the low word is the selector the tests read and write through.
  DWORD rx = 0, tx = 0, stack = 0;
  WORD look = 0;  // the selector that looks at real-mode memory
  // DPMI fills this structure for each callback, so it must stay in place for as long as the
  // callback is allocated.
  DPMI_RMCS callback_regs{};
  WORD callback_seg = 0, callback_off = 0;
  uint8_t intno = 0;
  bool pending = false;
  // When false, receiver() leaves out the far return, which is how a test provokes a callback
  // return error.
  bool pop_return = true;
  uint16_t smallest = 60, largest = 1516;
  std::vector<std::vector<uint8_t>> frames;
  std::vector<uint16_t> upcalls;  // AX of each upcall
  // The DPMI callback is a plain function with no context argument, so receiver() finds its host
  // here. One Host at a time: a second constructor would take over the pointer.
  static inline Host* self = nullptr;

  Host() { self = this; }
  ~Host() { self = nullptr; }

  // Checks for a DPMI host first, then takes the DOS blocks, then one descriptor. The three blocks
  // are requested before they are tested, so a fault that lets two requests through hits the stack
  // block.
  bool set_up() {
    REGS in{}, out{};
    in.x.ax = 0x1686;
    int86(0x2F, &in, &out);
    if (out.x.ax != 0) return false;
    rx = GlobalDosAlloc(1516);
    tx = GlobalDosAlloc(1516);
    stack = GlobalDosAlloc(512);
    if (!rx || !tx || !stack) return false;
    DPMI_REGS r{};
    r.ax = 0x0000;
    r.cx = 1;
    DPMI_Int31(&r);
    if (r.cflag) return false;
    look = r.ax;
    return true;
  }

  // Searches 0x60..0x80 for the signature at offset 3 of the handler.
  bool find_driver() {
    for (int n = 0x60; n <= 0x80; ++n) {
      DPMI_REGS r{};
      r.ax = 0x0200;
      r.bx = static_cast<WORD>(n);
      DPMI_Int31(&r);
      // A real-mode segment counts 16-byte paragraphs: a handler at C800:0000 has linear base
      // 0xC8000, which function 0007h below takes as cx = 0x000C and dx = 0x8000.
      const DWORD base = (DWORD(r.cx) << 4) + r.dx;
      DPMI_REGS b{};
      b.ax = 0x0007;
      b.bx = look;
      b.cx = static_cast<WORD>(base >> 16);
      b.dx = static_cast<WORD>(base);
      DPMI_Int31(&b);
      DPMI_REGS l{};
      l.ax = 0x0008;
      l.bx = look;
      // A descriptor limit is the last valid offset, so 12 allows 13 bytes, enough for the
      // signature at offsets 3 to 11.
      l.dx = 12;
      DPMI_Int31(&l);
      if (b.cflag || l.cflag) return false;
      const void* p = SelectorPointer(look, 3, 9);
      // Nine bytes, because the terminating zero after the eight characters is part of the match.
      if (p && std::memcmp(p, "PKT DRVR", 9) == 0) {
        intno = static_cast<uint8_t>(n);
        return true;
      }
    }
    return false;
  }

  // Runs twice for an accepted frame. With AX = 0 the driver asks for a buffer and CX holds the
  // length; with AX = 1 the frame is already in the buffer and is copied into frames.
  static void receiver(BYTE* rm_stack, DPMI_RMCS* r) {
    Host& h = *self;
    h.upcalls.push_back(static_cast<uint16_t>(r->eax));
    if ((r->eax & 0xFFFF) == 0) {
      const uint16_t length = static_cast<uint16_t>(r->ecx);
      if (h.pending || length < h.smallest || length > h.largest) {
        // A null ES:DI tells the driver to drop the frame, so no AX = 1 call follows.
        r->es = 0;
        r->edi = 0;
      } else {
        r->es = HIWORD(h.rx);
        r->edi = 0;
        // Nothing here clears the flag again, not even the AX = 1 call: it stands for a buffer the
        // host has not emptied yet, and a test resets it by hand.
        h.pending = true;
      }
    } else {
      const auto* data = static_cast<const uint8_t*>(SelectorPointer(LOWORD(h.rx), 0, r->ecx));
      h.frames.emplace_back(data, data + r->ecx);
    }
    // Does the work of a RETF: takes the return address off the real-mode stack, offset word
    // first, and steps SP over its 4 bytes. Bytes 34 12 00 C8 give ip = 0x1234 and cs = 0xC800.
    if (h.pop_return) {
      r->ip = static_cast<WORD>(rm_stack[0] | rm_stack[1] << 8);
      r->cs = static_cast<WORD>(rm_stack[2] | rm_stack[3] << 8);
      r->sp = static_cast<WORD>(r->sp + 4);
    }
  }

  bool alloc_callback() {
    DPMI_REGS r{};
    r.ax = 0x0303;
    r.callback = &Host::receiver;
    r.es_di = &callback_regs;
    DPMI_Int31(&r);
    // Function 0303h returns the callback's real-mode address in CX:DX. access_type() hands it to
    // the driver as the receiver, so this has to run first.
    callback_seg = r.cx;
    callback_off = r.dx;
    return !r.cflag;
  }

  // A driver call through INT 31h 0300h on the host's 512-byte stack.
  DPMI_RMCS call(uint8_t function, DPMI_RMCS regs = {}) {
    // Replaces AH and keeps the rest, so a caller may preload AL: eax = 0x0001 with function 2
    // becomes 0x0201.
    regs.eax = (regs.eax & 0xFFFF00FFu) | (uint32_t(function) << 8);
    regs.ss = HIWORD(stack);
    // The stack grows downwards, so SP starts just past the end of the block and the first push
    // lands at offset 510.
    regs.sp = 512;
    DPMI_REGS r{};
    r.ax = 0x0300;
    r.bx = intno;
    r.es_di = &regs;
    const WORD flags = pc_save_disable();
    DPMI_Int31(&r);
    pc_restore(flags);
    // This carry belongs to the DPMI service itself. The driver's own verdict comes back in
    // regs.flags, which carry() reads.
    EXPECT_EQ(r.cflag, 0);
    return regs;
  }
  static bool carry(const DPMI_RMCS& r) { return r.flags & DPMI_FLAG_CARRY; }
  static uint8_t dh(const DPMI_RMCS& r) { return static_cast<uint8_t>(r.edx >> 8); }

  // Asks for every packet type: BX is 0xFFFF and the type length in CX stays 0. Returns the handle
  // from AX, or 0 if the driver refuses.
  uint16_t access_type(uint8_t cls) {
    DPMI_RMCS r{};
    r.eax = cls;
    r.ebx = 0xFFFF;
    r.es = callback_seg;
    r.edi = callback_off;
    const DPMI_RMCS out = call(ACCESS_TYPE, r);
    return carry(out) ? 0 : static_cast<uint16_t>(out.eax);
  }
};

class PacketDriverTest : public ::testing::Test {
 protected:
  PacketDriverTest() : machine(clock.machine_clock()), segment("pd", wire::Medium::Ethernet) {
    // The C calls such as DPMI_Int31 and GlobalDosAlloc take no machine argument, so the current
    // one must be set before the host uses them.
    pc::set_current_machine(&machine);
    machine.add_poller([this](uint32_t) { segment.deliver(); });
    peer.set_receiver([this](std::span<const uint8_t> f) { peer_received.emplace_back(f.begin(), f.end()); });
  }
  ~PacketDriverTest() override { pc::set_current_machine(nullptr); }

  pc::PacketDriver& install(uint8_t intno, uint8_t cls = CLASS_DIX, bool signature = true) {
    pc::PacketDriverConfig config;
    config.software_interrupt = intno;
    config.if_class = cls;
    config.mac = DRIVER_MAC;
    config.signature = signature;
    // The new driver is constructed before the assignment destroys the previous one, so a test
    // that installs twice resets driver first.
    driver = std::make_unique<pc::PacketDriver>(machine, config, [this](std::span<const uint8_t> f) { port.send(f); });
    port.set_receiver([this](std::span<const uint8_t> f) { driver->receive(f); });
    return *driver;
  }
  bool start(uint8_t cls = CLASS_DIX) {
    // The order matters: find_driver() needs the selector from set_up(), and access_type() needs
    // both the interrupt number and the callback address.
    if (!host.set_up() || !host.find_driver() || !host.alloc_callback()) return false;
    handle = host.access_type(cls);
    return handle != 0;
  }
  void peer_sends(const wire::Frame& f) {
    peer.send(f);
    machine.poll();
  }

  // Members are built in this order and destroyed in reverse: the clock exists before the machine
  // that reads it, and the driver goes before its machine and port.
  pc_test::HandClock clock;
  pc::Machine machine;
  wire::Segment segment;
  wire::Station& port = segment.attach("pktdrv");
  wire::Station& peer = segment.attach("peer");
  std::vector<wire::Frame> peer_received;
  std::unique_ptr<pc::PacketDriver> driver;
  Host host;
  uint16_t handle = 0;
};

TEST_F(PacketDriverTest, FoundBySignatureAtItsInterruptAndNotElsewhere) {
  install(0x69);
  ASSERT_TRUE(host.set_up());
  ASSERT_TRUE(host.find_driver());
  EXPECT_EQ(host.intno, 0x69);
  driver.reset();
  install(0x69, CLASS_DIX, false);
  EXPECT_FALSE(host.find_driver()) << "no signature at offset 3";
}

TEST_F(PacketDriverTest, DriverInfoAccessTypeModesAndAddress) {
  install(0x60);
  ASSERT_TRUE(start());
  const DPMI_RMCS info = host.call(DRIVER_INFO, DPMI_RMCS{.eax = 0xFF});
  EXPECT_FALSE(Host::carry(info));
  // CH holds the interface class, and DS:SI points to the driver's name.
  EXPECT_EQ((info.ecx >> 8) & 0xFF, CLASS_DIX);
  const char* name = reinterpret_cast<const char*>(machine.real_memory().at(pc::RealAddress{info.ds, uint16_t(info.esi)}, 7));
  EXPECT_STREQ(name, "EMUPKT");

  DPMI_RMCS mode{};
  mode.ebx = handle;
  EXPECT_EQ(host.call(GET_RCV_MODE, mode).eax & 0xFFFF, MODE_BROADCAST);
  mode.ecx = MODE_DIRECT;
  EXPECT_FALSE(Host::carry(host.call(SET_RCV_MODE, mode)));
  EXPECT_EQ(driver->receive_mode(), MODE_DIRECT);
  mode.ecx = 7;
  EXPECT_EQ(Host::dh(host.call(SET_RCV_MODE, mode)), BAD_MODE);

  DPMI_RMCS address{};
  address.ebx = handle;
  address.es = HIWORD(host.tx);
  address.ecx = 6;
  EXPECT_FALSE(Host::carry(host.call(GET_ADDRESS, address)));
  EXPECT_EQ(std::memcmp(SelectorPointer(LOWORD(host.tx), 0, 6), DRIVER_MAC.data(), 6), 0);
  EXPECT_EQ(host.access_type(CLASS_DIX), 0) << "a second every-type handle is refused";
  // BX is left 0 here, so the call succeeds without a handle; DH = 0 means no error.
  EXPECT_EQ(Host::dh(host.call(DRIVER_INFO, DPMI_RMCS{.eax = 0x0201})), 0) << "driver_info needs no handle";
}

TEST_F(PacketDriverTest, SendPktPutsTheBufferOnTheWire) {
  install(0x60);
  ASSERT_TRUE(start());
  const wire::Frame frame = pc_test::frame_to(pc_test::PEER_MAC, 64, 9);
  std::memcpy(SelectorPointer(LOWORD(host.tx), 0, 64), frame.data(), 64);
  DPMI_RMCS send{};
  send.ds = HIWORD(host.tx);
  send.ecx = 64;
  EXPECT_FALSE(Host::carry(host.call(SEND_PKT, send)));
  // Sending just queues the frame on the segment; the poller delivers it to the peer.
  machine.poll();
  ASSERT_EQ(peer_received.size(), 1u);
  EXPECT_EQ(peer_received[0], frame);
}

TEST_F(PacketDriverTest, ReceiverIsCalledTwicePerFrameAndASecondFrameWhilePendingIsRefused) {
  install(0x60);
  ASSERT_TRUE(start());
  const wire::Frame first = pc_test::frame_to(DRIVER_MAC, 100, 1);
  peer_sends(first);
  EXPECT_EQ(host.upcalls, (std::vector<uint16_t>{0, 1}));
  ASSERT_EQ(host.frames.size(), 1u);
  EXPECT_EQ(host.frames[0], first);
  peer_sends(pc_test::frame_to(DRIVER_MAC, 100, 2));  // the host has not taken the first yet
  // The refused frame adds the length query alone, a single 0, and no copy-done call.
  EXPECT_EQ(host.upcalls, (std::vector<uint16_t>{0, 1, 0}));
  EXPECT_EQ(driver->stats().refused_by_receiver, 1u);
  EXPECT_EQ(machine.dpmi().stats().callback_return_errors, 0u);
}

TEST_F(PacketDriverTest, UpcallsWaitWhileInterruptsAreDisabled) {
  install(0x60);
  ASSERT_TRUE(start());
  const WORD flags = pc_save_disable();
  peer_sends(pc_test::frame_to(DRIVER_MAC, 80, 1));
  EXPECT_TRUE(host.upcalls.empty());
  pc_restore(flags);
  // Both held upcalls run from pc_restore(), without another poll.
  EXPECT_EQ(host.upcalls.size(), 2u);
}

TEST_F(PacketDriverTest, ReceiveModeFiltersOtherStationsAndBroadcast) {
  install(0x60);
  ASSERT_TRUE(start());
  host.largest = 2000;
  peer_sends(pc_test::frame_to({0x02, 0, 0, 0, 0, 0x33}, 80, 1));
  peer_sends(pc_test::frame_to({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 80, 2));
  // The broadcast frame left the buffer pending. Clearing it makes sure the next broadcast is
  // stopped by the mode and not by a busy host.
  host.pending = false;
  EXPECT_EQ(host.frames.size(), 1u) << "mode 3: own address and broadcast";
  DPMI_RMCS mode{};
  mode.ebx = handle;
  mode.ecx = MODE_DIRECT;
  host.call(SET_RCV_MODE, mode);
  peer_sends(pc_test::frame_to({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 80, 3));
  EXPECT_EQ(host.frames.size(), 1u);
  // One drop is the frame for station 0x33 in mode 3, the other the broadcast in direct mode.
  EXPECT_EQ(driver->stats().dropped_by_mode, 2u);
}

TEST_F(PacketDriverTest, CallbackThatForgetsTheFarReturnIsCaught) {
  install(0x60);
  ASSERT_TRUE(start());
  host.pop_return = false;
  peer_sends(pc_test::frame_to(DRIVER_MAC, 80, 1));
  EXPECT_EQ(machine.dpmi().stats().callback_return_errors, 1u);
  EXPECT_EQ(driver->stats().upcall_errors, 1u);
  EXPECT_TRUE(host.frames.empty()) << "the driver gives up on the frame";
}

TEST_F(PacketDriverTest, InjectedFailuresSetTheCarryAndTheCode) {
  install(0x60);
  ASSERT_TRUE(start());
  struct Case {
    uint8_t function;
    uint8_t error;
  } cases[] = {{DRIVER_INFO, BAD_COMMAND}, {ACCESS_TYPE, NO_SPACE},    {RELEASE_TYPE, BAD_HANDLE},
               {SEND_PKT, CANT_SEND},      {GET_ADDRESS, NO_SPACE},    {RESET_INTERFACE, CANT_RESET},
               {SET_RCV_MODE, BAD_MODE},   {GET_RCV_MODE, BAD_HANDLE}, {GET_PARAMETERS, BAD_COMMAND}};
  for (const Case& c : cases) {
    driver->inject_failure(c.function, c.error);
    DPMI_RMCS r{};
    r.ebx = handle;
    const DPMI_RMCS out = host.call(c.function, r);
    EXPECT_TRUE(Host::carry(out)) << int(c.function);
    EXPECT_EQ(Host::dh(out), c.error) << int(c.function);
  }
  DPMI_RMCS r{};
  r.ebx = handle;
  EXPECT_FALSE(Host::carry(host.call(RESET_INTERFACE, r))) << "an injected failure is used up";
  EXPECT_EQ(Host::dh(host.call(TERMINATE, r)), CANT_TERMINATE);
  EXPECT_EQ(Host::dh(host.call(0x55, r)), BAD_COMMAND);
  // Succeeds because the injected RELEASE_TYPE failure in the loop left the handle open; the
  // second release then finds it gone.
  EXPECT_FALSE(Host::carry(host.call(RELEASE_TYPE, r)));
  EXPECT_EQ(Host::dh(host.call(RELEASE_TYPE, r)), BAD_HANDLE);
}

TEST_F(PacketDriverTest, TokenRingClassCarriesAccessAndFrameControl) {
  // This ring is not hooked to the machine's poller, so the test calls ring.deliver() itself. The
  // driver's transmit and receive paths are moved over from the Ethernet port.
  wire::Segment ring("ring", wire::Medium::TokenRing);
  auto& ring_port = ring.attach("pktdrv");
  auto& ring_peer = ring.attach("peer");
  std::vector<wire::Frame> seen;
  ring_peer.set_receiver([&](std::span<const uint8_t> f) { seen.emplace_back(f.begin(), f.end()); });
  install(0x60, CLASS_802_5);
  driver->set_transmit([&](std::span<const uint8_t> f) { ring_port.send(f); });
  ring_port.set_receiver([&](std::span<const uint8_t> f) { driver->receive(f); });
  ASSERT_TRUE(start(CLASS_802_5));
  EXPECT_EQ((host.call(DRIVER_INFO, DPMI_RMCS{.eax = 0xFF}).ecx >> 8) & 0xFF, CLASS_802_5);
  // A 100-byte frame goes out as 102 bytes beginning 0x10 0x40.
  const wire::Frame payload(100 - 12, 0x5A);
  // Two control bytes, two 6-byte addresses and 88 bytes of payload: 2 + 12 + 88 = 102.
  wire::Frame frame = wire::token_ring_frame({0x10, 0, 0x5A, 1, 2, 3}, DRIVER_MAC, {}, payload);
  ASSERT_EQ(frame.size(), 102u);
  std::memcpy(SelectorPointer(LOWORD(host.tx), 0, 102), frame.data(), 102);
  DPMI_RMCS send{};
  send.ds = HIWORD(host.tx);
  send.ecx = 102;
  host.call(SEND_PKT, send);
  ring.deliver();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0][0], 0x10);
  EXPECT_EQ(seen[0][1], 0x40);
  // And a frame to the driver arrives with its AC and FC in front.
  ring_peer.send(wire::token_ring_frame(DRIVER_MAC, {0x10, 0, 0x5A, 1, 2, 3}, {}, payload));
  ring.deliver();
  machine.poll();
  ASSERT_EQ(host.frames.size(), 1u);
  EXPECT_EQ(host.frames[0][0], wire::TR_AC);
  EXPECT_EQ(host.frames[0][1], wire::TR_FC_LLC);
}

// ---- DPMI -----------------------------------------------------------------------------------------

TEST_F(PacketDriverTest, DosBlocksAreDistinctZeroedAndFreedOnce) {
  const DWORD a = GlobalDosAlloc(1516), b = GlobalDosAlloc(512);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  // Segments count paragraphs, rounded up: (1516 + 15) / 16 = 95, so the second block starts at
  // least 95 segments higher.
  EXPECT_GE(HIWORD(b), HIWORD(a) + (1516 + 15) / 16);
  EXPECT_NE(SelectorPointer(LOWORD(a), 1515, 1), nullptr);
  EXPECT_EQ(SelectorPointer(LOWORD(a), 1516, 1), nullptr) << "past the limit";
  EXPECT_EQ(GlobalDosFree(LOWORD(a)), 0u);
  // GlobalDosFree returns 0 on success and the selector itself on failure, here because the block
  // is already freed.
  EXPECT_EQ(GlobalDosFree(LOWORD(a)), LOWORD(a));
  EXPECT_EQ(SelectorPointer(LOWORD(a), 0, 1), nullptr);
  EXPECT_EQ(GlobalDosAlloc(0x20000), 0u);
  EXPECT_EQ(GlobalDosFree(LOWORD(b)), 0u);
  EXPECT_EQ(machine.dpmi().dos_blocks(), 0u);
}

TEST_F(PacketDriverTest, InjectedDpmiFailuresAndAbsentHost) {
  install(0x60);
  // The arguments are how many requests to let through and how many to fail: rx and tx succeed,
  // stack does not.
  machine.dpmi().inject_failure(pc::DpmiFault::DosAlloc, 2, 1);
  EXPECT_FALSE(host.set_up()) << "the third buffer fails";
  machine.dpmi().inject_failure(pc::DpmiFault::CallbackAlloc, 0, 1);
  EXPECT_FALSE(host.alloc_callback());
  EXPECT_TRUE(host.alloc_callback());
  machine.dpmi().set_present(false);
  REGS in{}, out{};
  in.x.ax = 0x1686;
  int86(0x2F, &in, &out);
  EXPECT_NE(out.x.ax, 0);
  DPMI_REGS r{};
  r.ax = 0x0000;
  r.cx = 1;
  DPMI_Int31(&r);
  EXPECT_EQ(r.cflag, 1);
}

TEST_F(PacketDriverTest, SimulatedInterruptThroughAnEmptyVectorDoesNothing) {
  DPMI_RMCS regs{};
  regs.eax = 0x0100;
  DPMI_REGS r{};
  r.ax = 0x0300;
  r.bx = 0x7F;
  r.es_di = &regs;
  DPMI_Int31(&r);
  EXPECT_EQ(r.cflag, 0);
  // No handler ran, so the registers come back as they went in, and DPMI still reports success.
  EXPECT_EQ(regs.eax, 0x0100u);
  r = DPMI_REGS{};
  r.ax = 0x0304;
  r.cx = 0x1234;
  DPMI_Int31(&r);
  EXPECT_EQ(r.cflag, 1) << "freeing a callback that was never allocated";
}

}  // namespace
