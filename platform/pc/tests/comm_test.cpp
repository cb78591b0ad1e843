// Tests of the stand-in PC: the serial ports over a pseudo-terminal and a file, BuildCommDCB's texts,
// and the failures a serial gateway must handle.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "pc/comm_ports.h"
#include "win16/comm.h"

namespace {

// Drives the serial calls against a pseudo-terminal, a plain file and injected faults. Ports,
// settings and faults are shared by the whole process, so TearDown resets them after each test,
// and a test may leave its ports open.
class CommTest : public ::testing::Test {
 protected:
  void TearDown() override {
    pc::comm_reset();
    pc::comm_set_settings({});
  }
};

TEST_F(CommTest, PseudoTerminalCarriesBothWays) {
  // The id is the port number less one, so COM1 gives 0.
  const int id = OpenComm("COM1", 32, 8192);
  ASSERT_EQ(id, 0);
  const std::string pts = pc::comm_device_path(id);
  ASSERT_FALSE(pts.empty());
  // O_NOCTTY keeps the terminal from becoming the test's controlling one, and O_NONBLOCK makes the
  // read below fail instead of hanging if nothing arrived.
  const int other = ::open(pts.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(other, 0);
  EXPECT_EQ(WriteComm(id, "ALERT", 5), 5);
  char buf[16] = {};
  // Gives the bytes time to cross the pseudo-terminal.
  usleep(20000);
  EXPECT_EQ(::read(other, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "ALERT");
  ASSERT_EQ(::write(other, "ok", 2), 2);
  usleep(20000);
  COMSTAT stat{};
  EXPECT_EQ(GetCommError(id, &stat), 0);
  EXPECT_EQ(stat.cbInQue, 2);
  EXPECT_EQ(ReadComm(id, buf, sizeof buf), 2);
  ::close(other);
  EXPECT_EQ(CloseComm(id), 0);
  EXPECT_EQ(CloseComm(id), -1);
}

TEST_F(CommTest, FileNamedBySettingReceivesTheWrites) {
  const std::string path = ::testing::TempDir() + "/com2.out";
  std::remove(path.c_str());
  // Must be set before OpenComm so that COM2 is opened on the file.
  pc::comm_set_settings([&](int n) { return n == 2 ? path : std::string("pty"); });
  const int id = OpenComm("com2:", 32, 8192);
  ASSERT_EQ(id, 1);
  EXPECT_EQ(WriteComm(id, "HOSTBRDG", 8), 8);
  // Closed first, so that the file is complete when it is read back.
  CloseComm(id);
  std::ifstream in(path);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "HOSTBRDG");
}

TEST_F(CommTest, OpenRefusesBadNamesSecondOpensAndInjectedHardwareFaults) {
  EXPECT_EQ(OpenComm("LPT1", 32, 32), IE_BADID);
  EXPECT_EQ(OpenComm("COM9", 32, 32), IE_BADID);
  ASSERT_EQ(OpenComm("COM3", 32, 32), 2);
  EXPECT_EQ(OpenComm("COM3", 32, 32), IE_OPEN);
  pc::comm_inject_failure(pc::CommFault::Open, 1);
  EXPECT_EQ(OpenComm("COM4", 32, 32), IE_HARDWARE);
  // The single fault was used up by the call before, and that failed open must not leave COM4
  // marked as open.
  EXPECT_EQ(OpenComm("COM4", 32, 32), 3);
}

TEST_F(CommTest, BuildCommDcbReadsTheModeText) {
  // The short form "96" must read as 9600 baud. For a text that is refused only the result is
  // checked, so the zeros in those rows are fillers.
  struct Case {
    const char* text;
    int result;
    BYTE id;
    UINT baud;
    BYTE parity, size, stop;
  } cases[] = {{"COM1:9600,n,8,1", 0, 0, 9600, NOPARITY, 8, ONESTOPBIT},
               {"com2:19200,e,7,2", 0, 1, 19200, EVENPARITY, 7, TWOSTOPBITS},
               {"COM1:96,o,8,1.5", 0, 0, 9600, ODDPARITY, 8, ONE5STOPBITS},
               {"COM1:9600,q,8,1", -1, 0, 0, 0, 0, 0},
               {"COM1:9600,n,9,1", -1, 0, 0, 0, 0, 0},
               {"junk", -1, 0, 0, 0, 0, 0}};
  for (const auto& c : cases) {
    DCB dcb{};
    EXPECT_EQ(BuildCommDCB(c.text, &dcb), c.result) << c.text;
    if (c.result != 0) continue;
    EXPECT_EQ(dcb.Id, c.id) << c.text;
    EXPECT_EQ(dcb.BaudRate, c.baud) << c.text;
    EXPECT_EQ(dcb.Parity, c.parity) << c.text;
    EXPECT_EQ(dcb.ByteSize, c.size) << c.text;
    EXPECT_EQ(dcb.StopBits, c.stop) << c.text;
  }
}

TEST_F(CommTest, StateIsKeptAndRefusedWhenClosedOrInjected) {
  DCB dcb{};
  ASSERT_EQ(BuildCommDCB("COM1:9600,n,8,1", &dcb), 0);
  // The DCB names port 0 through its Id, and that port is not open yet.
  EXPECT_EQ(SetCommState(&dcb), IE_NOPEN);
  ASSERT_EQ(OpenComm("COM1", 32, 8192), 0);
  dcb.XonLim = dcb.XoffLim = 100;
  dcb.fBinary = 1;
  dcb.fOutxCtsFlow = 1;
  EXPECT_EQ(SetCommState(&dcb), 0);
  // A fresh block, so the values checked below must come from the port.
  DCB back{};
  EXPECT_EQ(GetCommState(0, &back), 0);
  EXPECT_EQ(back.XonLim, 100);
  EXPECT_EQ(back.fOutxCtsFlow, 1u);
  pc::comm_inject_failure(pc::CommFault::SetState, 1);
  // Any negative result will do here; no particular code is expected.
  EXPECT_LT(SetCommState(&dcb), 0);
}

TEST_F(CommTest, FailedWriteReportsItsErrorBitsOnce) {
  ASSERT_EQ(OpenComm("COM1", 32, 8192), 0);
  UINT* events = SetCommEventMask(0, EV_ERR | EV_TXEMPTY);
  ASSERT_NE(events, nullptr);
  pc::comm_inject_failure(pc::CommFault::Write, 1, CE_IOE | CE_DNS);
  EXPECT_EQ(WriteComm(0, "x", 1), 0);
  EXPECT_EQ(GetCommEventMask(0, EV_ERR) & EV_ERR, UINT(EV_ERR));
  // Reading the error also clears it, so the second call must give 0, and the next write succeeds
  // because only one fault was injected.
  EXPECT_EQ(GetCommError(0, nullptr), CE_IOE | CE_DNS);
  EXPECT_EQ(GetCommError(0, nullptr), 0);
  EXPECT_EQ(WriteComm(0, "x", 1), 1);
  // Both queues, 0 and 1, must accept a flush.
  EXPECT_EQ(FlushComm(0, 0), 0);
  EXPECT_EQ(FlushComm(0, 1), 0);
}

}  // namespace
