// snmpsim's recording text from "OID|tag|value" lines added in any order: the lines come out in OID
// order, as snmpsim wants them. The writer is the simulated devices' own (sim/records).
#pragma once

#include "../../../sim/records/include/sim/records.h"

namespace peer_agent {

using Snmprec = sim::records::Recording;
using sim::records::hex_octets;

}  // namespace peer_agent
