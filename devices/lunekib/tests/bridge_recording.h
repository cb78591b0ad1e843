// The bridgeboard family's recording, written in sim/records so the demo LAN serves the same objects.
#pragma once

#include "sim/records/bridgeboard.h"

namespace lunekib_test {
using namespace sim::records::bridgeboard;
}  // namespace lunekib_test
