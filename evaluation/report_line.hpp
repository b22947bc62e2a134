#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace routecheck {

// The report as its line on standard output: in double quotes, every character outside
// printable ASCII written as a backslash escape, then a line feed. Defined for any bytes: one
// that begins no valid UTF-8 character (no report holds one) is written as a backslash, "x"
// and its two lower-case hexadecimal digits.
std::string reportLine(std::string_view reportUtf8);

// The same line in pieces of about `pieceBytes` (an escape may take a piece a few bytes past
// it), handed to `put` in order, so that a report as large as the route file needs no second
// copy of its size. `put` returns false to stop; the result is false when it did.
bool reportLinePieces(std::string_view reportUtf8, std::size_t pieceBytes,
                      const std::function<bool(std::string_view)>& put);

}  // namespace routecheck
