// One behaviour suite for both NICDRV builds (the 3C503 card by programmed I/O and the packet driver),
// on an in-process segment with a scripted station, plus the start-up boxes and what only one build does.
#include <cstring>

#include "net_session.h"
#include "nicdrv/nicdrv.h"
#include "pc/3c503_regs.h"
#include "pc/machine.h"
#include "pc/pc_session.h"
#include "sim/station.h"
#include "win16/pc.h"

namespace {

using net_test::Build;
using net_test::StackSession;

const wire::Mac CARD = {0x02, 0x00, 0x4C, 0x00, 0x00, 0x01};
const wire::Mac PEER = {0x02, 0x00, 0x00, 0x00, 0x00, 0x77};

struct Driver {
  decltype(&_NICDRV_STARTUP_NOTIFY) startup;
  decltype(&_NICDRV_SHUTDOWN_NOTIFY) shutdown;
  decltype(&_NICDRVNOTIFY) notify;
  decltype(&_GET_ADAPTER_ADDRESS) address;
  decltype(&_GET_ADAPTER_TYPE) type;
  decltype(&_RESET_ADAPTER) reset;
  decltype(&_LOAD_TRANSMITTER) load;
  decltype(&_START_TRANSMISSION) start;
  decltype(&_DATA_REQUEST) request;
  decltype(&_RECEIVE_FRAME) receive;
};

// What the test's receive indication saw; it reads a frame unless told not to.
struct Indications {
  Driver* driver = nullptr;
  bool read = true;
  std::vector<wire::Frame> frames;
  int offered = 0;
  int confirms = 0;
};
Indications g_seen;

void on_indication(WORD id, WORD length, WORD) {
  ++g_seen.offered;
  if (!g_seen.read) return;
  wire::Frame f(length);
  WORD got = 0, status = 0;
  if (g_seen.driver->receive(id, f.data(), length, &got, &status) == 0) g_seen.frames.push_back(f);
}
WORD on_confirm(WORD, WORD) {
  ++g_seen.confirms;
  return 0;
}

wire::Frame frame_from_peer(const wire::Mac& to, size_t size, uint8_t tag) {
  wire::Frame f(size);
  for (size_t i = 0; i < size; ++i) f[i] = static_cast<uint8_t>(tag + i * 3);
  std::copy(to.begin(), to.end(), f.begin());
  std::copy(PEER.begin(), PEER.end(), f.begin() + 6);
  return f;
}

class BothBuilds : public ::testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.load_stack({}));
    d = Driver{s.proc<decltype(&_NICDRV_STARTUP_NOTIFY)>("NICDRV", "_NICDRV_STARTUP_NOTIFY"),
               s.proc<decltype(&_NICDRV_SHUTDOWN_NOTIFY)>("NICDRV", "_NICDRV_SHUTDOWN_NOTIFY"),
               s.proc<decltype(&_NICDRVNOTIFY)>("NICDRV", "_NICDRVNOTIFY"),
               s.proc<decltype(&_GET_ADAPTER_ADDRESS)>("NICDRV", "_GET_ADAPTER_ADDRESS"),
               s.proc<decltype(&_GET_ADAPTER_TYPE)>("NICDRV", "_GET_ADAPTER_TYPE"),
               s.proc<decltype(&_RESET_ADAPTER)>("NICDRV", "_RESET_ADAPTER"),
               s.proc<decltype(&_LOAD_TRANSMITTER)>("NICDRV", "_LOAD_TRANSMITTER"),
               s.proc<decltype(&_START_TRANSMISSION)>("NICDRV", "_START_TRANSMISSION"),
               s.proc<decltype(&_DATA_REQUEST)>("NICDRV", "_DATA_REQUEST"),
               s.proc<decltype(&_RECEIVE_FRAME)>("NICDRV", "_RECEIVE_FRAME")};
    ASSERT_TRUE(d.startup && d.shutdown && d.notify && d.address && d.type && d.reset && d.load && d.start &&
                d.request && d.receive);
    g_seen = Indications{};
    g_seen.driver = &d;
  }
  void start() {
    ASSERT_EQ(d.startup(0), 1) << (net_test::boxes().empty() ? "" : net_test::boxes().back());
    ASSERT_EQ(d.notify(on_indication, on_confirm), 0);
    peer = std::make_unique<sim::ScriptedStation>(s.segment(), "peer", PEER);
  }
  bool pktdrv() const { return GetParam() == Build::PacketDriver; }

  StackSession s{GetParam()};
  Driver d{};
  std::unique_ptr<sim::ScriptedStation> peer;
};

TEST_P(BothBuilds, StartsAndReportsTheCardsAddressAndEthernet) {
  EXPECT_EQ(d.type(0), NIC_MEDIA_NONE);
  start();
  BYTE mac[6] = {};
  EXPECT_EQ(d.address(0x300, mac), 0);
  EXPECT_EQ(0, std::memcmp(mac, CARD.data(), 6));
  EXPECT_EQ(d.type(0), NIC_MEDIA_ETHERNET);
  EXPECT_TRUE(net_test::boxes().empty());
}

TEST_P(BothBuilds, FramesTravelBothWaysUnchanged) {
  start();
  wire::Frame in = frame_from_peer(CARD, 300, 1);
  peer->send(in);
  s.poll();
  ASSERT_EQ(g_seen.frames.size(), 1u);
  EXPECT_EQ(g_seen.frames[0], in);

  wire::Frame out = frame_from_peer(PEER, 64, 9);
  std::copy(CARD.begin(), CARD.end(), out.begin() + 6);
  EXPECT_EQ(d.request(0x300, out.data(), static_cast<WORD>(out.size())), 0);
  s.poll();
  ASSERT_EQ(peer->received().size(), 1u);
  EXPECT_EQ(peer->received()[0], out);
  EXPECT_EQ(g_seen.confirms, 1);
}

TEST_P(BothBuilds, ManyFramesInARowAllArriveInOrder) {
  start();
  std::vector<wire::Frame> sent;
  for (int i = 0; i < 40; ++i) {
    sent.push_back(frame_from_peer(CARD, 60 + i * 37, static_cast<uint8_t>(i)));
    peer->send(sent.back());
    if (i % 4 == 3) s.poll();
  }
  s.poll();
  EXPECT_EQ(g_seen.frames, sent);
}

TEST_P(BothBuilds, RefusesFramesOfBadLengthAndSendsWithoutLoad) {
  start();
  struct Case {
    WORD length;
    WORD card_code, pktdrv_code;
  };
  const Case cases[] = {
      {63, NIC_FRAME_TOO_SHORT, 0},       // the packet driver takes 60 and more
      {59, NIC_FRAME_TOO_SHORT, 0x2113},
      {1519, NIC_FRAME_TOO_LONG, 0x2113},
      {0, NIC_FRAME_TOO_SHORT, 0x2130},
  };
  std::vector<BYTE> frame(1600, 0);
  for (const auto& c : cases) {
    const WORD want = pktdrv() ? c.pktdrv_code : c.card_code;
    EXPECT_EQ(d.load(0x300, frame.data(), c.length), want) << c.length;
    if (want == 0) (void)d.start(0x300);
  }
  EXPECT_EQ(d.start(0x300), pktdrv() ? 0x2230 : NIC_NOTHING_LOADED) << "nothing loaded";
}

TEST_P(BothBuilds, TruncatedReceiveReportsItAndKeepsTheFirstBytes) {
  start();
  static wire::Frame got;
  static WORD code, status;
  g_seen.read = false;
  static Driver* drv;
  drv = &d;
  d.notify(
      [](WORD id, WORD, WORD) {
        got.assign(100, 0);
        WORD n = 0;
        code = drv->receive(id, got.data(), 100, &n, &status);
        got.resize(n);
      },
      on_confirm);
  wire::Frame in = frame_from_peer(CARD, 200, 5);
  peer->send(in);
  s.poll();
  EXPECT_EQ(code, pktdrv() ? 0x3013 : NIC_FRAME_TRUNCATED);
  EXPECT_EQ(got, wire::Frame(in.begin(), in.begin() + 100));
  if (!pktdrv()) {
    EXPECT_TRUE(status & NIC_RX_TRUNCATED);
  }
}

TEST_P(BothBuilds, ShutsDownOnceThenReportsTheBox) {
  start();
  EXPECT_EQ(d.shutdown(), 1);
  EXPECT_TRUE(net_test::boxes().empty());
  EXPECT_EQ(d.shutdown(), 0);
  ASSERT_EQ(net_test::boxes().size(), 1u);
  EXPECT_EQ(net_test::boxes()[0], "Terminal Application Error|Unable to stop the adapter card in the NICDRV DLL.");
}

TEST_P(BothBuilds, ResetKeepsTheAdapterWorking) {
  start();
  EXPECT_EQ(d.reset(0x300), 0);
  peer->send(frame_from_peer(CARD, 80, 3));
  s.poll();
  EXPECT_EQ(g_seen.frames.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Nicdrv, BothBuilds, ::testing::Values(Build::Card3c503, Build::PacketDriver),
                         net_test::build_label);

// ---- Start-up boxes ------------------------------------------------------------------------------

void set_platform(StackSession& s, const char* key, const char* value) {
  WritePrivateProfileString("OpenView", key, value, "C:\\OV\\OVWIN.INI");
}

TEST(NicdrvCardStartup, FailsWithTheBoxForBadSettings) {
  struct Case {
    const char* key;
    const char* value;
  };
  const Case cases[] = {{"ether_level", nullptr}, {"ether_level", "6"}, {"ether_base", "310"}};
  for (const auto& c : cases) {
    StackSession s(Build::Card3c503);
    ASSERT_TRUE(s.load_stack({}));
    set_platform(s, c.key, c.value);
    auto startup = s.proc<decltype(&_NICDRV_STARTUP_NOTIFY)>("NICDRV", "_NICDRV_STARTUP_NOTIFY");
    EXPECT_EQ(startup(0), 0) << c.key;
    ASSERT_EQ(net_test::boxes().size(), 1u) << c.key;
    EXPECT_EQ(net_test::boxes()[0], "Terminal Application Error|Error in the NICDRV DLL initializing the adapter card.");
    EXPECT_EQ(s.proc<decltype(&_GET_ADAPTER_TYPE)>("NICDRV", "_GET_ADAPTER_TYPE")(0), NIC_MEDIA_ETHERNET)
        << "the media type is known even after a failed start-up";
  }
}

TEST(NicdrvCardStartup, TimesOutOnACardThatNeverStops) {
  StackSession s(Build::Card3c503);
  ASSERT_TRUE(s.load_stack({}));
  pc::session_pc()->card()->faults().reset_never_completes = true;
  EXPECT_EQ(s.proc<decltype(&_NICDRV_STARTUP_NOTIFY)>("NICDRV", "_NICDRV_STARTUP_NOTIFY")(0), 0);
  EXPECT_EQ(net_test::boxes().size(), 1u);
}

TEST(NicdrvCard, AFrameLeftUnreadIsOfferedAgainAtTheNextInterrupt) {
  StackSession s(Build::Card3c503);
  ASSERT_TRUE(s.load_stack({}));
  Driver d{};
  d.receive = s.proc<decltype(&_RECEIVE_FRAME)>("NICDRV", "_RECEIVE_FRAME");
  g_seen = Indications{};
  g_seen.driver = &d;
  ASSERT_EQ(s.proc<decltype(&_NICDRV_STARTUP_NOTIFY)>("NICDRV", "_NICDRV_STARTUP_NOTIFY")(0), 1);
  s.proc<decltype(&_NICDRVNOTIFY)>("NICDRV", "_NICDRVNOTIFY")(on_indication, on_confirm);
  sim::ScriptedStation peer(s.segment(), "peer", PEER);
  g_seen.read = false;
  const wire::Frame first = frame_from_peer(CARD, 100, 1);
  peer.send(first);
  s.poll();
  EXPECT_EQ(g_seen.offered, 1);
  g_seen.read = true;
  const wire::Frame second = frame_from_peer(CARD, 100, 2);
  peer.send(second);
  s.poll();
  ASSERT_EQ(g_seen.frames.size(), 2u);
  EXPECT_EQ(g_seen.frames[0], first);
  EXPECT_EQ(g_seen.frames[1], second);
}

// ---- The programmed-I/O build on the emulated card, register by register ----------------------

// The card started by NICDRV in a session of its own, with the test's indication and a peer.
class CardDirect : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(s.started());
    ASSERT_TRUE(s.load_stack({}));
    d.receive = s.proc<decltype(&_RECEIVE_FRAME)>("NICDRV", "_RECEIVE_FRAME");
    d.request = s.proc<decltype(&_DATA_REQUEST)>("NICDRV", "_DATA_REQUEST");
    g_seen = Indications{};
    g_seen.driver = &d;
    machine = pc::current_machine();
    ASSERT_NE(machine, nullptr);
  }
  void start() {
    ASSERT_EQ(s.proc<decltype(&_NICDRV_STARTUP_NOTIFY)>("NICDRV", "_NICDRV_STARTUP_NOTIFY")(0), 1);
    s.proc<decltype(&_NICDRVNOTIFY)>("NICDRV", "_NICDRVNOTIFY")(on_indication, on_confirm);
    card = pc::session_pc()->card();
    peer = std::make_unique<sim::ScriptedStation>(s.segment(), "peer", PEER);
  }
  // The ring holds no frame: the page after the boundary is the current page.
  bool ring_empty() const {
    const auto& st = card->state();
    const int next = st.bnry + 1 >= st.pstop ? st.pstart : st.bnry + 1;
    return next == st.curr;
  }

  StackSession s{Build::Card3c503};
  Driver d{};
  pc::Machine* machine = nullptr;
  pc::Nic3c503* card = nullptr;
  std::unique_ptr<sim::ScriptedStation> peer;
};

TEST_F(CardDirect, StartUpProgramsTheCardInTheDocumentedOrder) {
  machine->set_port_trace(true);
  start();
  machine->set_port_trace(false);
  // The writes of the reset and start, in order (other accesses may come between them).
  struct Write {
    uint16_t port;
    uint8_t value;
  };
  std::vector<Write> order = {
      {0x706, 1},    {0x706, 0},    {0x706, 0},    {0x705, 0xC0}, {0x300, 0x21}, {0x700, 0x26}, {0x701, 0x40},
      {0x70B, 0xFF}, {0x70C, 0xFF}, {0x70D, 0xFF}, {0x30E, 0x48}, {0x30C, 0x04}, {0x30D, 0x02}, {0x303, 0x3F},
      {0x301, 0x26}, {0x302, 0x40}, {0x307, 0xFF}, {0x30F, 0x3F}, {0x300, 0x61}};
  for (int i = 0; i < 6; ++i) order.push_back({static_cast<uint16_t>(0x301 + i), CARD[i]});
  order.insert(order.end(), {{0x307, 0x26}, {0x708, 0x20}, {0x707, 0xFF}, {0x705, 0x00}, {0x300, 0x21},
                             {0x307, 0xFF}, {0x300, 0x22}, {0x30D, 0x00}});
  size_t at = 0;
  bool station_writes_protected = true;
  for (const auto& a : machine->port_trace()) {
    if (!a.write) continue;
    if (at < order.size() && a.port == order[at].port && (a.value & 0xFF) == order[at].value) {
      // The station address goes in with interrupts disabled (page 1 must not change under it).
      if (at >= 19 && at < 25 && a.interrupts_enabled) station_writes_protected = false;
      ++at;
    }
  }
  EXPECT_EQ(at, order.size()) << "the sequence stops matching at write " << at << " (port 0x" << std::hex
                              << (at < order.size() ? order[at].port : 0) << ")";
  EXPECT_TRUE(station_writes_protected);
  const auto& st = card->state();
  EXPECT_EQ(std::vector<uint8_t>(st.par, st.par + 6), std::vector<uint8_t>(CARD.begin(), CARD.end()));
  EXPECT_EQ(st.cr & (el2::CR_STA | el2::CR_STP), el2::CR_STA) << "started";
  EXPECT_EQ(st.tcr, 0) << "out of loopback";
  EXPECT_EQ(st.idcfr, 0x20) << "IRQ 3";
  EXPECT_EQ(st.gacfr, 0) << "card interrupts on";
  EXPECT_TRUE(ring_empty());
}

TEST_F(CardDirect, FifoTransfersHoldWhenAnInterruptIsOfferedAtEveryPortAccess) {
  start();
  const wire::Frame incoming = frame_from_peer(CARD, 64, 7);
  int arrivals = 0;
  machine->set_test_probe([&] {
    if (arrivals < 40 && machine->pic().irr() == 0 && !card->state().line) {
      card->receive(incoming);
      ++arrivals;
    }
  });
  std::vector<wire::Frame> sent;
  wire::Frame last;
  peer->add_rule([&](std::span<const uint8_t> f, sim::ScriptedStation&) {
    sent.emplace_back(f.begin(), f.end());
    return true;
  });
  const wire::Frame outgoing = frame_from_peer(PEER, 300, 3);
  std::vector<WORD> codes;
  for (int i = 0; i < 3; ++i) {
    codes.push_back(d.request(0x300, const_cast<BYTE*>(outgoing.data()), static_cast<WORD>(outgoing.size())));
    for (int k = 0; k < 5 && card->state().transmitting; ++k) {
      win::clock_advance(1);
      s.poll();
    }
  }
  machine->set_test_probe({});
  s.poll();
  EXPECT_EQ(codes, (std::vector<WORD>{0, 0, 0}));
  EXPECT_GT(machine->stats().probes_offered, 0u);
  EXPECT_GT(arrivals, 0);
  ASSERT_EQ(sent.size(), 3u);
  for (const auto& f : sent) EXPECT_EQ(wire::Frame(f.begin(), f.begin() + outgoing.size()), outgoing);
  EXPECT_GT(g_seen.frames.size(), 0u) << "interrupts came in around the protected transfers";
  for (const auto& f : g_seen.frames) EXPECT_EQ(f, incoming);
  EXPECT_EQ(card->stats().fifo_overflows + card->stats().fifo_underflows + card->stats().bad_dma_accesses, 0u);
}

TEST_F(CardDirect, AnOverrunEmptiesTheRingAndReceivingGoesOn) {
  start();
  g_seen.read = false;  // frames stay in the ring until it overflows
  for (int i = 0; i < 12 && card->stats().dropped_overrun == 0; ++i) {
    peer->send(frame_from_peer(CARD, 1514, static_cast<uint8_t>(i)));
    s.poll();
  }
  ASSERT_GT(card->stats().dropped_overrun, 0u) << "the ring overflowed";
  s.poll();
  EXPECT_TRUE(ring_empty()) << "the unread frames were stepped over";
  g_seen.read = true;
  const wire::Frame after = frame_from_peer(CARD, 200, 9);
  const int offered = g_seen.offered;
  peer->send(after);
  s.poll();
  EXPECT_EQ(g_seen.offered, offered + 1);
  ASSERT_EQ(g_seen.frames.size(), 1u);
  EXPECT_EQ(g_seen.frames[0], after);
}

// An indication that spoils the boundary register before it reads, as a stray write would.
WORD g_code_after_spoiling = 0;
void spoiling_indication(WORD id, WORD length, WORD) {
  _outp(0x300 + 0x03, 0x10);  // page 0 BNRY: outside the ring
  wire::Frame f(length);
  WORD got = 0, status = 0;
  g_code_after_spoiling = g_seen.driver->receive(id, f.data(), length, &got, &status);
}

TEST_F(CardDirect, RingPointersOutOfRangeAnswer10AndTheCardIsStartedAgain) {
  start();
  s.proc<decltype(&_NICDRVNOTIFY)>("NICDRV", "_NICDRVNOTIFY")(spoiling_indication, on_confirm);
  peer->send(frame_from_peer(CARD, 100, 1));
  s.poll();
  EXPECT_EQ(g_code_after_spoiling, NIC_RING_POINTERS_BAD);
  EXPECT_EQ(card->state().bnry, 0x3F) << "reset: the ring as start-up leaves it";
  EXPECT_TRUE(ring_empty());
  s.proc<decltype(&_NICDRVNOTIFY)>("NICDRV", "_NICDRVNOTIFY")(on_indication, on_confirm);
  const wire::Frame after = frame_from_peer(CARD, 100, 2);
  peer->send(after);
  s.poll();
  ASSERT_EQ(g_seen.frames.size(), 1u);
  EXPECT_EQ(g_seen.frames[0], after);
}

TEST(NicdrvCard, TransmitThroughAFifoThatNeverGetsReadyFailsInsteadOfHanging) {
  StackSession s(Build::Card3c503);
  ASSERT_TRUE(s.load_stack({}));
  ASSERT_EQ(s.proc<decltype(&_NICDRV_STARTUP_NOTIFY)>("NICDRV", "_NICDRV_STARTUP_NOTIFY")(0), 1);
  pc::session_pc()->card()->faults().fifo_never_ready = true;
  std::vector<BYTE> frame(64, 0);
  EXPECT_EQ(s.proc<decltype(&_DATA_REQUEST)>("NICDRV", "_DATA_REQUEST")(0x300, frame.data(), 64), NIC_TRANSMITTER_BUSY);
  pc::session_pc()->card()->faults().fifo_never_ready = false;
  EXPECT_EQ(s.proc<decltype(&_DATA_REQUEST)>("NICDRV", "_DATA_REQUEST")(0x300, frame.data(), 64), 0);
}

TEST(NicdrvPacketDriverStartup, NamesTheStepThatFailed) {
  struct Case {
    const char* name;
    std::function<void(StackSession&)> arrange;
    const char* text;
  };
  const Case cases[] = {
      {"buffers", [](StackSession&) { pc::session_pc()->machine().dpmi().inject_failure(pc::DpmiFault::DosAlloc, 0, 1); },
       "Error allocating buffers for the NICDRV DLL."},
      {"real mode", [](StackSession&) { pc::session_pc()->machine().set_win_flags(0); },
       "The NICDRV DLL is unable to run in Windows REAL mode."},
      {"no DPMI", [](StackSession&) { pc::session_pc()->machine().dpmi().set_present(false); },
       "DPMI not available for use by the NICDRV DLL."},
      // Each conventional block takes a selector of its own first.
      {"selector", [](StackSession&) { pc::session_pc()->machine().dpmi().inject_failure(pc::DpmiFault::SelectorAlloc, 4, 1); },
       "Selector use error in the NICDRV DLL startup."},
      {"not at the named interrupt",
       [](StackSession&) { WritePrivateProfileString("nicdrv", "PacketDriverSoftInt", "61", "QRX.INI"); },
       "The NICDRV DLL can not find the packet driver at the software interrupt number requested in the \"QRX.INI\" file."},
      {"callback", [](StackSession&) { pc::session_pc()->machine().dpmi().inject_failure(pc::DpmiFault::CallbackAlloc, 0, 1); },
       "Unable to set up the minimum functionality necessary to use the NICDRV DLL."},
      {"driver refuses", [](StackSession&) { pc::session_pc()->packet_driver()->inject_failure(2, 10); },
       "Error in the NICDRV DLL initializing the adapter card."},
  };
  for (const auto& c : cases) {
    StackSession s(Build::PacketDriver);
    ASSERT_TRUE(s.load_stack({}));
    ASSERT_TRUE(pc::session_pc()) << pc::session_pc_error();
    c.arrange(s);
    const size_t blocks = pc::session_pc()->machine().dpmi().dos_blocks();
    EXPECT_EQ(s.proc<decltype(&_NICDRV_STARTUP_NOTIFY)>("NICDRV", "_NICDRV_STARTUP_NOTIFY")(0), 0) << c.name;
    ASSERT_EQ(net_test::boxes().size(), 1u) << c.name;
    EXPECT_EQ(net_test::boxes()[0], std::string("Terminal Application Error|") + c.text) << c.name;
    EXPECT_EQ(pc::session_pc()->machine().dpmi().dos_blocks(), blocks) << c.name << ": buffers freed";
  }
}

TEST(NicdrvPacketDriverStartup, SearchesTheWholeRangeWhenTheSettingIsOutOfIt) {
  for (const char* setting : {"5F", "81", ""}) {
    net_test::NicSetup nic;
    nic.soft_int = "0x7A";
    StackSession s(Build::PacketDriver, nic);
    ASSERT_TRUE(s.load_stack({}));
    WritePrivateProfileString("nicdrv", "PacketDriverSoftInt", setting, "QRX.INI");
    EXPECT_EQ(s.proc<decltype(&_NICDRV_STARTUP_NOTIFY)>("NICDRV", "_NICDRV_STARTUP_NOTIFY")(0), 1) << setting;
  }
  net_test::NicSetup nic;
  nic.soft_int = "0x7A";
  StackSession s(Build::PacketDriver, nic);
  ASSERT_TRUE(s.load_stack({}));
  WritePrivateProfileString("nicdrv", "PacketDriverSoftInt", "60", "QRX.INI");
  EXPECT_EQ(s.proc<decltype(&_NICDRV_STARTUP_NOTIFY)>("NICDRV", "_NICDRV_STARTUP_NOTIFY")(0), 0);
  ASSERT_EQ(net_test::boxes().size(), 1u);
  EXPECT_NE(net_test::boxes()[0].find("QRX.INI"), std::string::npos);
}

TEST(NicdrvPacketDriver, AFrameTheIndicationDoesNotReadDoesNotBlockTheNext) {
  StackSession s(Build::PacketDriver);
  ASSERT_TRUE(s.load_stack({}));
  Driver d{};
  d.receive = s.proc<decltype(&_RECEIVE_FRAME)>("NICDRV", "_RECEIVE_FRAME");
  g_seen = Indications{};
  g_seen.driver = &d;
  ASSERT_EQ(s.proc<decltype(&_NICDRV_STARTUP_NOTIFY)>("NICDRV", "_NICDRV_STARTUP_NOTIFY")(0), 1);
  s.proc<decltype(&_NICDRVNOTIFY)>("NICDRV", "_NICDRVNOTIFY")(on_indication, on_confirm);
  sim::ScriptedStation peer(s.segment(), "peer", PEER);
  g_seen.read = false;
  peer.send(frame_from_peer(CARD, 100, 1));
  s.poll();
  g_seen.read = true;
  peer.send(frame_from_peer(CARD, 100, 2));
  s.poll();
  EXPECT_EQ(g_seen.offered, 2);
  ASSERT_EQ(g_seen.frames.size(), 1u);
  EXPECT_EQ(g_seen.frames[0][14], frame_from_peer(CARD, 100, 2)[14]);
  EXPECT_EQ(pc::session_pc()->packet_driver()->stats().refused_by_receiver, 0u);
}

TEST(NicdrvPacketDriver, TokenRingFramesCarryAccessAndFrameControlOnTheWire) {
  net_test::NicSetup nic;
  nic.if_class = 3;
  StackSession s(Build::PacketDriver, nic);
  ASSERT_TRUE(s.load_stack({}));
  Driver d{};
  d.receive = s.proc<decltype(&_RECEIVE_FRAME)>("NICDRV", "_RECEIVE_FRAME");
  g_seen = Indications{};
  g_seen.driver = &d;
  ASSERT_EQ(s.proc<decltype(&_NICDRV_STARTUP_NOTIFY)>("NICDRV", "_NICDRV_STARTUP_NOTIFY")(0), 1);
  s.proc<decltype(&_NICDRVNOTIFY)>("NICDRV", "_NICDRVNOTIFY")(on_indication, on_confirm);
  EXPECT_EQ(s.proc<decltype(&_GET_ADAPTER_TYPE)>("NICDRV", "_GET_ADAPTER_TYPE")(0), NIC_MEDIA_TOKEN_RING);
  auto& seg = s.segment(wire::Medium::TokenRing);
  seg.set_capture(true);
  wire::Frame out = frame_from_peer(PEER, 100, 4);
  std::copy(CARD.begin(), CARD.end(), out.begin() + 6);
  ASSERT_EQ(s.proc<decltype(&_DATA_REQUEST)>("NICDRV", "_DATA_REQUEST")(0x300, out.data(), 100), 0);
  ASSERT_EQ(seg.captured().size(), 1u);
  const auto& wire_frame = seg.captured()[0].frame;
  ASSERT_EQ(wire_frame.size(), 102u);
  EXPECT_EQ(wire_frame[0], 0x10);
  EXPECT_EQ(wire_frame[1], 0x40);
  EXPECT_TRUE(std::equal(out.begin(), out.end(), wire_frame.begin() + 2));

  wire::Frame in = {0x10, 0x40};
  wire::Frame body = frame_from_peer(CARD, 80, 7);
  in.insert(in.end(), body.begin(), body.end());
  seg.inject(in);
  s.poll();
  ASSERT_EQ(g_seen.frames.size(), 1u);
  EXPECT_EQ(g_seen.frames[0], body) << "the two prefix bytes are skipped on receipt";
}

}  // namespace
