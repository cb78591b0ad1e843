// The help texts the help window shows: a text file of sections, "[index]" for the contents and
// "[N]" for context number N (names without case), each followed by its lines.
#pragma once

#include <string>

namespace win::user {

// The lines of the named section, each ended by CR LF and without trailing empty lines; false when the
// text has no such section.
bool help_section(const std::string& text, const std::string& name, std::string* out);

}  // namespace win::user
