// Fuzz target of the help text reader: the first line names the section, the rest is the text file.
// Whatever the bytes, a section comes back as whole CR LF lines without a trailing empty one, and a
// text without the section gives nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "help_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  const size_t nl = all.find('\n');
  const std::string name = all.substr(0, nl == std::string::npos ? all.size() : nl);
  const std::string text = nl == std::string::npos ? std::string() : all.substr(nl + 1);
  std::string out;
  const bool found = win::user::help_section(text, name, &out);
  if (!found && !out.empty()) __builtin_trap();
  if (!out.empty() && (out.size() < 2 || out.compare(out.size() - 2, 2, "\r\n") != 0)) __builtin_trap();
  if (out.size() >= 4 && out.compare(out.size() - 4, 4, "\r\n\r\n") == 0) __builtin_trap();
  if (out == "\r\n") __builtin_trap();
  return 0;
}
