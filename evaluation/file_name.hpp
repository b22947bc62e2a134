#pragma once

#include <string>
#include <string_view>

namespace routecheck {

// A file name as messages show it, in single quotes, in `charset` (the locale's character
// encoding, as for the route file; ASCII when that cannot be read): a quote or backslash
// character as \' or \\, and as \xHH every byte of what could split the message or drive a
// terminal: C0, DEL and C1 characters, bytes invalid in the charset, shift sequences, and any
// character whose bytes hold a control, quote or backslash byte. Other characters stand as
// their bytes, so that the name reads as in a listing of files.
std::string quotedFileName(std::string_view name, std::string_view charset);

}  // namespace routecheck
