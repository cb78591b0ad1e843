// RUNA's port numbering: which picture and cell show a port, on the 12- and 24-port models.
#pragma once

#include <windows.h>

#include "runa.h"

namespace runa {

struct PortPlace {
  WORD picture = 0;  // child id (2, 3, 15 or 16); 0: the port has no picture
  int cell = 0;
};

// The picture and cell of a port (1-26).
inline PortPlace place_of_port(WORD model, int port) {
  if (port >= 1 && port <= 12) return {RUNA_C_PICTURE3, port};
  if (port == 25 || port == 26) return {static_cast<WORD>(RUNA_C_RING15 + port - 25), 1};
  if (runa_is_12_port_model(model)) {
    if (port == 13 || port == 14) return {static_cast<WORD>(RUNA_C_RING15 + port - 13), 1};
    return {};
  }
  if (port >= 13 && port <= 24) return {RUNA_C_PICTURE2, port - 12};
  return {};
}

// The port of a ring picture (15 or 16).
inline int ring_port_of(WORD model, WORD picture) {
  const int first = runa_is_12_port_model(model) ? 13 : 25;
  return first + (picture - RUNA_C_RING15);
}

// The port of a station picture's cell (picture 2 holds ports 13-24).
inline int station_port_of(WORD picture, int cell) { return picture == RUNA_C_PICTURE2 ? cell + 12 : cell; }

// Models with the second station picture: all but the 12-port codes.
inline bool has_second_picture(WORD model) { return !runa_is_12_port_model(model); }

}  // namespace runa
