#pragma once

#include <algorithm>
#include <concepts>
#include <string>
#include <vector>

#include "evaluation/day.hpp"
#include "evaluation/path.hpp"

namespace routecheck {

// Each check gives the empty text when the path passes, else its whole message. Only the
// checks that need the day's order list request the day, and only where they need it.

// The depot at both ends. An empty path is a FatalError; never requests the day.
std::string test1(DeferredDay& day, const Path& path);
// Only known names; requests the day at the first name other than "p1".
std::string test2(DeferredDay& day, const Path& path);
// No name twice after the first one. An empty path is a FatalError; never requests the day.
std::string test3(DeferredDay& day, const Path& path);
// Every customer and shop of the day in the path; requests the day first.
std::string test4(DeferredDay& day, const Path& path);
// No customer before its shop; requests the day first.
std::string test5(DeferredDay& day, const Path& path);

// The distinct values in ascending order.
template <std::totally_ordered T>
std::vector<T> unique(std::vector<T> values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

}  // namespace routecheck
