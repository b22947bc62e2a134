#pragma once

#include <string>
#include <string_view>

namespace routecheck {

// The report as its line on standard output: in double quotes, every character outside
// printable ASCII written as a backslash escape, then a line feed. Defined for any bytes: one
// that begins no valid UTF-8 character (no report holds one) is written as a backslash, "x"
// and its two lower-case hexadecimal digits.
std::string reportLine(std::string_view reportUtf8);

}  // namespace routecheck
