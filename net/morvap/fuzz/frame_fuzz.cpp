// Fuzz target: received management frames through MORVAP's receive checks and trap-text copy.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact copy, so that any read past the frame's end is caught.
  const std::vector<uint8_t> frame(data, data + size);
  const auto received = morvap::classify(frame);
  if (received.delivery == morvap::Delivery::Trap) {
    char text[morvap::TRAP_TEXT_MAX + 1];
    morvap::trap_text(frame, text);
  }
  return 0;
}
