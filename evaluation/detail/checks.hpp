#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "evaluation/day.hpp"

#include "evaluation/path.hpp"

namespace routecheck::detail {

// test2 for a path that is not needed once the check fails, as in a run: the message of a
// route full of unknown words, as long as the route file, may then take over the path's own
// text of those words instead of standing beside it, and the path is left empty. A path that
// passes is left as it was.
std::string test2Taking(DeferredDay& day, Path& path);

// How often each id stands among the ids, counted up to two, in counters of type Count. A
// long route of built-in names often has every id twice early on, and after that nothing can
// change, so the count stops there; up to that point it is a plain histogram, taken in
// stretches after each of which the counts are cut back to two, so that no count wraps
// however many ids there are.
template <typename Count>
std::array<std::uint8_t, builtinCount> countsUpToTwo(std::span<const BuiltinId> ids) {
  constexpr std::size_t stretch =
      std::min<std::size_t>(4096, std::numeric_limits<Count>::max() - 2);
  std::array<Count, builtinCount> counts{};
  for (std::size_t from = 0; from < ids.size(); from += stretch) {
    for (const BuiltinId id : ids.subspan(from, std::min(stretch, ids.size() - from))) {
      ++counts[id];
    }
    bool allTwice = true;
    for (Count& count : counts) {
      count = std::min<Count>(count, 2);
      allTwice = allTwice && count == 2;
    }
    if (allTwice) {
      break;
    }
  }
  std::array<std::uint8_t, builtinCount> upToTwo{};
  for (std::size_t id = 0; id < builtinCount; ++id) {
    upToTwo[id] = static_cast<std::uint8_t>(counts[id]);
  }
  return upToTwo;
}

}  // namespace routecheck::detail
