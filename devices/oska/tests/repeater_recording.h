// The repeater family's recording, written in sim/records so the demo LAN serves the same objects.
#pragma once

#include "sim/records/repeater.h"

namespace oska_test {
using namespace sim::records::repeater;
}  // namespace oska_test
