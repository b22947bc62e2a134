#pragma once

#include <string>
#include <string_view>

namespace routecheck {

// A file name as messages show it: in single quotes, the characters that could split the
// message or drive a terminal (C0, DEL, C1, and bytes invalid in the charset) as \xHH.
// `charset` is the locale's character encoding, as for the route file.
std::string quotedFileName(std::string_view name, std::string_view charset);

}  // namespace routecheck
