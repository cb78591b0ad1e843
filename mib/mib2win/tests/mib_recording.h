// The mib2 family's recording, written in sim/records so the demo LAN serves the same objects.
#pragma once

#include "sim/records/mib2.h"

namespace mib_test {
using namespace sim::records::mib2;
}  // namespace mib_test
