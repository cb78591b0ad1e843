// Internal numbers of the request engine's hidden window.
#pragma once

#include <windows.h>

namespace queryobj {

// Posted by the poster to the object's own window: hand one queued notification on (lParam: it).
inline constexpr UINT MSG_RELAY = WM_USER + 300;

}  // namespace queryobj
