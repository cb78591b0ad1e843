// Tests of the stand-in PC inside a real session: the PC is built from machine.ini on first use, its
// clocks follow the session clock, frames on its segment reach it through the kernel's hand-over of
// outside work, and COMn follows machine.ini [comm].
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <windows.h>

#include "pc/session_glue.h"
#include "sim/station.h"
#include "win16/comm.h"
#include "win16/kernel.h"
#include "win16/pc.h"
#include "win16/session.h"

namespace {

class SessionGlue : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = std::filesystem::temp_directory_path() / ("pcglue" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_root);
    std::ofstream(m_root / "machine.ini") << "[nic]\nkind=3c503\nmac=02:00:4C:00:00:09\nbase=0x280\nirq=5\n"
                                             "wire=segment:glue\n[comm]\nCOM2="
                                          << (m_root / "com2.txt").string() << "\n";
    ASSERT_TRUE(start());
  }
  bool start() {
    win::SessionOptions o;
    o.root = m_root.string();
    o.clock = win::ClockMode::Manual;
    o.debug_output = "none";
    return win::session_start(o);
  }
  void TearDown() override {
    pc::session_pc_stop();
    wire::clear_named_segments();
    win::session_end();
    std::filesystem::remove_all(m_root);
  }
  std::filesystem::path m_root;
};

TEST_F(SessionGlue, PcFollowsMachineIniAndTheSessionClock) {
  EXPECT_EQ(_inp(0x280 + 0x403), 0x04) << "the card answers at the base machine.ini names";
  ASSERT_NE(pc::session_pc(), nullptr) << pc::session_pc_error();
  EXPECT_EQ(pc::session_pc()->card()->mac()[5], 0x09);
  EXPECT_TRUE(GetWinFlags() & WF_ENHANCED);
  win::clock_set_wall(19782LL * 86'400'000 + ((13 * 60 + 45) * 60 + 9) * 1000LL);  // 2024-02-29 13:45:09
  REGS in{}, out{};
  in.h.ah = 0x02;
  int86(0x1A, &in, &out);
  EXPECT_EQ(out.h.ch, 0x13);
  EXPECT_EQ(out.h.cl, 0x45);
  EXPECT_EQ(out.h.dh, 0x09);
}

TEST_F(SessionGlue, FramesOnTheSegmentArriveThroughTheKernel) {
  ASSERT_EQ(_inp(0x280 + 0x403), 0x04);
  pc::SessionPc* spc = pc::session_pc();
  ASSERT_NE(spc, nullptr);
  sim::ScriptedStation station(wire::named_segment("glue"), "station", {0x02, 0, 0, 0, 0, 0x42});
  station.send(station.frame_to(spc->card()->mac(), 0x88B5, wire::Frame(50, 1)));
  EXPECT_EQ(spc->card()->stats().dropped_receiver_off, 0u) << "nothing is delivered inside send()";
  win::run_until_idle();
  EXPECT_EQ(spc->card()->stats().dropped_receiver_off, 1u) << "the kernel ran the poll the wire asked for";
}

TEST_F(SessionGlue, SerialPortFollowsMachineIniComm) {
  const int id = OpenComm("COM2", 32, 8192);
  ASSERT_EQ(id, 1);
  EXPECT_EQ(WriteComm(id, "NETVIEW", 7), 7);
  CloseComm(id);
  std::ifstream in(m_root / "com2.txt");
  std::string text;
  in >> text;
  EXPECT_EQ(text, "NETVIEW");
}

// A program that touches the card while the session ends (a driver's shutdown after the PC's end hook)
// leaves no PC behind: the next session builds its own from its machine.ini.
LRESULT CALLBACK touch_card_at_end(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_ENDSESSION) _inp(0x280 + 0x403);
  return DefWindowProc(hwnd, msg, wp, lp);
}

TEST_F(SessionGlue, ACardTouchedWhileTheSessionEndsIsNotTheNextSessionsPc) {
  ASSERT_EQ(_inp(0x280 + 0x403), 0x04);
  WNDCLASS wc{};
  wc.lpfnWndProc = touch_card_at_end;
  wc.lpszClassName = "GlueEndToucher";
  ASSERT_NE(RegisterClass(&wc), 0);
  ASSERT_NE(CreateWindow("GlueEndToucher", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0, nullptr), 0);
  win::session_end();
  wire::clear_named_segments();

  std::ofstream(m_root / "machine.ini") << "[nic]\nkind=3c503\nmac=02:00:4C:00:00:0A\nbase=0x300\nirq=5\nwire=segment:glue2\n";
  ASSERT_TRUE(start());
  EXPECT_EQ(_inp(0x300 + 0x403), 0x80) << "the card answers at the new base, and reports it";
  ASSERT_NE(pc::session_pc(), nullptr) << pc::session_pc_error();
  EXPECT_EQ(pc::session_pc()->card()->mac()[5], 0x0A);
}

}  // namespace
