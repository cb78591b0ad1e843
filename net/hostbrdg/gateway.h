// The two gateways behind HOSTBRDG's entries.
#pragma once

#include "hostbrdg.h"

namespace hostbrdg {

int16_t lan_call(bool token_ring_build, int16_t code, BYTE* record);
int16_t serial_call(int16_t code, BYTE* buffer, WORD word);
// Forget everything of an earlier load (the module may stay mapped between loads).
void lan_reset();
void serial_reset();

}  // namespace hostbrdg
