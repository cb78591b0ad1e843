// Stand-in PC: the session's PC as the Windows stand-in kernel and the stand-in programs see it
// (libpc only; it needs a running session). Built from <session root>/machine.ini on first use.
#pragma once

#include <string>

#include "pc/pc_session.h"

namespace pc {

// The session's PC, built on first use; null outside a session or when it could not be built
// (session_pc_error says why: a TAP device that cannot be opened, a segment of the other medium).
SessionPc* session_pc();
const std::string& session_pc_error();
// Lets waiting frames in and due device events happen; the glue posts it to the kernel by itself
// whenever a wire has frames, so callers need it only to force a pass.
void session_pc_poll();
// Ends the session's PC (the session's end): TAP reader stopped, ports closed, settings forgotten.
void session_pc_stop();

}  // namespace pc
