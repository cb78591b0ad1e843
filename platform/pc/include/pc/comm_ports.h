// Stand-in PC: how the serial ports of win16/comm.h meet the host, for the session glue and tests.
#pragma once

#include <functional>
#include <string>

namespace pc {

// Where COMn goes: "pty" (a pseudo-terminal, also when the answer is empty) or a host file path.
// Asked at each OpenComm; the glue answers from machine.ini [comm] COMn.
void comm_set_settings(std::function<std::string(int port_number)> settings);
// The pseudo-terminal's other end (or the file) behind an open port; empty when not open.
std::string comm_device_path(int id);

enum class CommFault { Open, SetState, Write };
// The next `count` calls fail: Open with IE_HARDWARE, SetState with IE_DEFAULT, Write with the error
// bits `bits` (CE_...) and nothing written.
void comm_inject_failure(CommFault fault, int count, unsigned bits = 0x0400);
// Closes every port and forgets injected failures (the session's end).
void comm_reset();

}  // namespace pc
