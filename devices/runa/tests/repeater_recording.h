// The token-ring repeater family's recording, written in sim/records so the demo LAN serves the same
// objects.
#pragma once

#include "sim/records/tokenring.h"

namespace runa_test {
using namespace sim::records::tokenring;
}  // namespace runa_test
