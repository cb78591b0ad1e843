// The Windows 3.1 programming interface of the suite's stand-in platform.
#pragma once

#include "win16/types.h"
#include "win16/kernel.h"
#include "win16/user.h"
#include "win16/resources.h"
#if __has_include("win16/gdi.h")
#include "win16/gdi.h"
#endif
#if __has_include("win16/ui.h")
#include "win16/ui.h"
#endif
