// The concentrator family's recording, written in sim/records so the demo LAN serves the same objects.
#pragma once

#include "sim/records/concentrator.h"

namespace yrda_test {
using namespace sim::records::concentrator;
}  // namespace yrda_test
