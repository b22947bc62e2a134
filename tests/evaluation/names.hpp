#pragma once

#include <string_view>
#include <vector>

#include "evaluation/path.hpp"

namespace routecheck {

// Names separated by single blanks, as the test tables write them.
inline std::vector<std::string_view> namesOf(std::string_view text) {
  std::vector<std::string_view> names;
  while (!text.empty()) {
    const auto blank = text.find(' ');
    names.push_back(text.substr(0, blank));
    text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
  }
  return names;
}

inline Path pathOf(std::string_view text) {
  Path path;
  for (std::string_view name : namesOf(text)) {
    path.push_back(name);
  }
  return path;
}

}  // namespace routecheck
