// The stack family's recording, written in sim/records so the demo LAN serves the same objects.
#pragma once

#include "sim/records/stack.h"

namespace towrview_test {
using namespace sim::records::stack;
}  // namespace towrview_test
