// Tests of the stand-in PC: the 8259 (mask, EOI, edges, nesting), the interrupt points of the machine,
// the CPU flag as the drivers save and restore it, the C interface, and the BIOS clock services.
#include <gtest/gtest.h>

#include <vector>

#include "pc/machine.h"
#include "pc_fixture.h"
#include "win16/kernel.h"
#include "win16/pc.h"

namespace {

std::vector<int> g_log;
pc::Machine* g_machine = nullptr;

void handler_irq3() {
  g_log.push_back(3);
  g_machine->outb(0x20, 0x20);
}
void handler_irq5_without_eoi() { g_log.push_back(5); }
void handler_irq4_nesting() {
  g_log.push_back(4);
  g_machine->outb(0x20, 0x20);  // EOI at once, then interrupts on, as NICDRV's handler does
  g_machine->sti();
  g_machine->set_irq_line(2, true);  // a higher-priority request nests
  g_log.push_back(40);
}
void handler_irq2() {
  g_log.push_back(2);
  g_machine->outb(0x20, 0x20);
}

class MachineTest : public ::testing::Test {
 protected:
  MachineTest() : machine(clock.machine_clock()) {
    g_log.clear();
    g_machine = &machine;
    machine.set_vector(0x0B, handler_irq3);
    machine.set_vector(0x0D, handler_irq5_without_eoi);
    machine.set_vector(0x0C, handler_irq4_nesting);
    machine.set_vector(0x0A, handler_irq2);
    machine.outb(0x21, 0x00);
  }
  pc_test::HandClock clock;
  pc::Machine machine;
};

TEST_F(MachineTest, RequestIsLatchedOnTheRisingEdgeOnly) {
  machine.set_irq_line(3, true);
  machine.set_irq_line(3, true);  // still high: no new edge
  EXPECT_EQ(g_log, std::vector<int>{3});
  machine.set_irq_line(3, false);
  machine.set_irq_line(3, true);
  EXPECT_EQ(g_log, (std::vector<int>{3, 3}));
}

TEST_F(MachineTest, MaskedRequestWaitsAndIsDeliveredWhenTheMaskIsLifted) {
  machine.outb(0x21, 1 << 3);
  machine.set_irq_line(3, true);
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(machine.inb(0x20) & (1 << 3), 1 << 3) << "IRR shows the request";
  machine.outb(0x21, 0);
  EXPECT_EQ(g_log, std::vector<int>{3});
}

TEST_F(MachineTest, RequestWithTheFlagClearIsDeliveredWhenTheFlagComesBack) {
  const bool was = machine.save_and_cli();
  machine.set_irq_line(3, true);
  EXPECT_TRUE(g_log.empty());
  machine.restore(was);
  EXPECT_EQ(g_log, std::vector<int>{3});
  // A nested save/restore with the flag already clear keeps it clear and delivers nothing.
  machine.cli();
  machine.set_irq_line(3, false);
  machine.set_irq_line(3, true);
  const bool inner = machine.save_and_cli();
  machine.restore(inner);
  EXPECT_EQ(g_log.size(), 1u);
  machine.sti();
  EXPECT_EQ(g_log.size(), 2u);
}

TEST_F(MachineTest, WithoutEoiTheSameAndLowerLinesWaitInService) {
  machine.set_irq_line(5, true);
  EXPECT_EQ(g_log, std::vector<int>{5});
  EXPECT_EQ(machine.pic().isr(), 1 << 5);
  machine.set_irq_line(5, false);
  machine.set_irq_line(5, true);
  EXPECT_EQ(g_log.size(), 1u) << "IRQ 5 is still in service";
  machine.set_irq_line(3, true);
  EXPECT_EQ(g_log, (std::vector<int>{5, 3})) << "a higher priority line gets through";
  machine.outb(0x20, 0x20);  // EOI of IRQ 5 lets its second request in
  EXPECT_EQ(g_log, (std::vector<int>{5, 3, 5}));
}

TEST_F(MachineTest, HandlerThatEnablesInterruptsIsNestedByAHigherPriorityOne) {
  machine.set_irq_line(4, true);
  EXPECT_EQ(g_log, (std::vector<int>{4, 2, 40}));
  EXPECT_EQ(machine.stats().deepest_nesting, 2);
  EXPECT_TRUE(machine.interrupts_enabled()) << "IRET brings the flag back";
}

TEST_F(MachineTest, VectorWithoutHandlerIsEndedByTheMachine) {
  machine.set_vector(0x0B, nullptr);
  machine.set_irq_line(3, true);
  EXPECT_EQ(machine.stats().interrupts_unhandled, 1u);
  EXPECT_EQ(machine.pic().isr(), 0);
}

TEST_F(MachineTest, OcwReadsAndSpecificEoi) {
  machine.outb(0x21, 0xFF);
  machine.set_irq_line(6, true);
  machine.outb(0x20, 0x0A);  // OCW3: read IRR
  EXPECT_EQ(machine.inb(0x20), 1 << 6);
  machine.outb(0x21, static_cast<uint8_t>(~(1 << 5)));
  machine.set_irq_line(5, true);
  machine.outb(0x20, 0x0B);  // OCW3: read ISR
  EXPECT_EQ(machine.inb(0x20), 1 << 5);
  machine.outb(0x20, 0x60 | 5);  // specific EOI
  EXPECT_EQ(machine.inb(0x20), 0);
}

TEST(CInterface, PortsFlagsVectorsAndWinFlagsWorkOnTheCurrentMachine) {
  EXPECT_EQ(_inp(0x300), 0xFF) << "no machine: the bus floats";
  pc_test::HandClock clock;
  pc::Machine machine(clock.machine_clock());
  pc::set_current_machine(&machine);
  EXPECT_EQ(_inp(0x300), 0xFF);
  EXPECT_EQ(_inpw(0x300), 0xFFFFu);
  _outp(0x21, 0xF3);
  EXPECT_EQ(_inp(0x21), 0xF3);
  const WORD flags = pc_save_disable();
  EXPECT_TRUE(flags & PC_FLAG_IF);
  EXPECT_FALSE(machine.interrupts_enabled());
  pc_restore(flags);
  EXPECT_TRUE(machine.interrupts_enabled());
  _dos_setvect(0x0B, handler_irq3);
  EXPECT_EQ(_dos_getvect(0x0B), handler_irq3);
  EXPECT_EQ(GetWinFlags() & (WF_PMODE | WF_ENHANCED), DWORD(WF_PMODE | WF_ENHANCED));
  machine.set_win_flags(0);
  EXPECT_EQ(GetWinFlags(), 0u);
  pc::set_current_machine(nullptr);
}

// A port that hands out 1, 2, 3 ... and keeps what is written to it.
struct CountingPort : pc::IoDevice {
  uint16_t next = 1;
  std::vector<uint16_t> written;
  uint16_t io_read(uint16_t, int) override { return next++; }
  void io_write(uint16_t, uint16_t value, int) override { written.push_back(value); }
};

// The string forms are the word accesses one after another, as the device and the trace see them.
TEST(CInterface, StringPortIoIsOneWordAccessPerWord) {
  WORD words[4] = {};
  pc_insw(0x300, words, 4);
  EXPECT_EQ(std::vector<WORD>(words, words + 4), std::vector<WORD>(4, 0xFFFF)) << "no machine: the bus floats";
  pc_test::HandClock clock;
  pc::Machine machine(clock.machine_clock());
  CountingPort port;
  machine.map_ports(0x300, 2, &port);
  pc::set_current_machine(&machine);
  machine.set_port_trace(true);
  pc_insw(0x300, words, 3);
  EXPECT_EQ(std::vector<WORD>(words, words + 3), (std::vector<WORD>{1, 2, 3}));
  const WORD out[3] = {0x1234, 0, 0xFFFF};
  pc_outsw(0x300, out, 3);
  EXPECT_EQ(port.written, (std::vector<uint16_t>{0x1234, 0, 0xFFFF}));
  pc_insw(0x302, words, 1);  // unmapped
  EXPECT_EQ(words[0], 0xFFFF);
  const auto& trace = machine.port_trace();
  ASSERT_EQ(trace.size(), 7u);
  for (size_t i = 0; i < trace.size(); ++i) {
    EXPECT_EQ(trace[i].write, i >= 3 && i < 6) << i;
    EXPECT_EQ(trace[i].width, 16) << i;
  }
  EXPECT_EQ(trace[1].value, 2);
  EXPECT_EQ(trace[3].value, 0x1234);
  EXPECT_EQ(machine.stats().port_reads, 4u);
  EXPECT_EQ(machine.stats().port_writes, 3u);
  machine.unmap_ports(&port);
  pc::set_current_machine(nullptr);
}

// ---- BIOS clock -----------------------------------------------------------------------------------

constexpr int64_t DAY_MS = 86'400'000;
constexpr int64_t LEAP_DAY_2024 = 19782LL * DAY_MS;  // 2024-02-29 00:00 local

struct TickCase {
  int64_t ms_of_day;
  uint32_t ticks;
};

TEST(BiosTicks, CountFromMidnightAtTheBiosRate) {
  const TickCase cases[] = {
      {0, 0}, {54, 0}, {55, 1}, {1000, 18}, {3'600'000, 65543}, {DAY_MS / 2, 0x1800B0 / 2}, {DAY_MS - 1, 0x1800AF}};
  for (const auto& c : cases) {
    int64_t wall = LEAP_DAY_2024 + c.ms_of_day;
    pc::Bios bios([&wall] { return wall; });
    EXPECT_EQ(bios.read_ticks().ticks, c.ticks) << c.ms_of_day;
  }
}

TEST(BiosTicks, MidnightFlagIsReportedOnceByTheFirstReadAfterIt) {
  int64_t wall = LEAP_DAY_2024 + DAY_MS - 100;
  pc::Bios bios([&wall] { return wall; });
  EXPECT_EQ(bios.read_ticks().midnight, 0);
  wall += 200;
  const pc::BiosTicks after = bios.read_ticks();
  EXPECT_EQ(after.midnight, 1);
  EXPECT_LT(after.ticks, 10u);
  EXPECT_EQ(bios.read_ticks().midnight, 0);
}

TEST(BiosClock, Int1AGivesTimeAndDateInBcdFromTheSessionClock) {
  pc_test::HandClock clock;
  clock.wall = LEAP_DAY_2024 + ((13 * 60 + 45) * 60 + 9) * 1000LL;
  pc::Machine machine(clock.machine_clock());
  pc::set_current_machine(&machine);
  REGS in{}, out{};
  in.h.ah = 0x02;
  int86(0x1A, &in, &out);
  EXPECT_EQ(out.x.cflag, 0);
  EXPECT_EQ(out.h.ch, 0x13);
  EXPECT_EQ(out.h.cl, 0x45);
  EXPECT_EQ(out.h.dh, 0x09);
  in.h.ah = 0x04;
  int86(0x1A, &in, &out);
  EXPECT_EQ(out.h.ch, 0x20);
  EXPECT_EQ(out.h.cl, 0x24);
  EXPECT_EQ(out.h.dh, 0x02);
  EXPECT_EQ(out.h.dl, 0x29);
  in.h.ah = 0x00;
  int86(0x1A, &in, &out);
  EXPECT_EQ((uint32_t(out.x.cx) << 16) | out.x.dx, uint32_t(((13 * 60 + 45) * 60 + 9) * 1000LL * 0x1800B0 / DAY_MS));
  in.h.ah = 0x33;
  int86(0x1A, &in, &out);
  EXPECT_EQ(out.x.cflag, 1);
  pc::set_current_machine(nullptr);
}

TEST(BiosClock, DatesAcrossCenturiesAndYearEnds) {
  struct DateCase {
    int64_t day;
    uint8_t century, year, month, dayb;
  } cases[] = {{0, 0x19, 0x70, 0x01, 0x01}, {10957, 0x20, 0x00, 0x01, 0x01}, {10956, 0x19, 0x99, 0x12, 0x31},
               {11016, 0x20, 0x00, 0x02, 0x29}};
  for (const auto& c : cases) {
    int64_t wall = c.day * DAY_MS;
    pc::Bios bios([&wall] { return wall; });
    const pc::RtcDate d = bios.read_date();
    EXPECT_EQ(d.century, c.century) << c.day;
    EXPECT_EQ(d.year, c.year) << c.day;
    EXPECT_EQ(d.month, c.month) << c.day;
    EXPECT_EQ(d.day, c.dayb) << c.day;
  }
}

}  // namespace
