// The repeater24 family's recording, written in sim/records so the demo LAN serves the same objects.
#pragma once

#include "sim/records/repeater24.h"

namespace oska24_test {
using namespace sim::records::repeater24;
}  // namespace oska24_test
