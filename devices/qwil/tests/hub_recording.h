// The hub family's recording, written in sim/records so the demo LAN serves the same objects.
#pragma once

#include "sim/records/hub.h"

namespace qwil_test {
using namespace sim::records::hub;
}  // namespace qwil_test
