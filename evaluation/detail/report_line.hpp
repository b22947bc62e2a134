#pragma once

#include <cstddef>
#include <string_view>

namespace routecheck::detail {

// How many bytes from `at` on, up to `most`, stand for themselves in the report line
// (printable ASCII but the double quote and the backslash); a report of route file words is
// mostly such runs, which are then copied whole. With SSE2 where the compiler offers it,
// else the same as plainRunPortable.
std::size_t plainRun(std::string_view text, std::size_t at, std::size_t most);
std::size_t plainRunPortable(std::string_view text, std::size_t at, std::size_t most);

}  // namespace routecheck::detail
