// Without X11 the session is always headless.
#include <win16/input.h>

namespace win {
bool viewer_start() { return false; }
void viewer_stop() {}
bool viewer_running() { return false; }
int viewer_frames() { return 0; }
}  // namespace win
