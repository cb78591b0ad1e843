// The dot1dbridge family's recording, written in sim/records so the demo LAN serves the same objects.
#pragma once

#include "sim/records/dot1dbridge.h"

namespace spanview_test {
using namespace sim::records::dot1dbridge;
}  // namespace spanview_test
