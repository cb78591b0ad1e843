// Internal interface of the recorded interaction (interaction.cpp) for tests and the display layers.
#pragma once

#include <string>
#include <vector>

namespace win {

// Answers given to message boxes (by the script or a handler) that were not one of the box's buttons, one
// description each, since the last interaction_records_clear or interaction_reset. A test that scripts
// boxes checks it is empty.
std::vector<std::string> msgbox_script_errors();

}  // namespace win
