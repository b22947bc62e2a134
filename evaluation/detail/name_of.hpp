#pragma once

#include <string_view>

#include "evaluation/path.hpp"

namespace routecheck::detail {

// The text of a name that simulate walks: a plain text, or a path word.
inline std::string_view nameOf(std::string_view name) {
  return name;
}
inline std::string_view nameOf(Word name) {
  return name.text();
}

}  // namespace routecheck::detail
