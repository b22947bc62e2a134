#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "data/positions.hpp"
#include "evaluation/day.hpp"
#include "evaluation/path.hpp"

namespace routecheck {

// The first non-empty message of the six checks in their fixed order, or "ok".
std::string testing(DeferredDay& day, const Path& path);

// The coordinates of a named position; a name without a position is a FatalError.
Coordinates coordinatesOf(Word name);
// The straight-line distance from the earlier to the later position.
double legLength(Word earlier, Word later);
// The sum of the legs' lengths, added in path order from 0.0.
double evaluating(const Path& path);

// The length rounded to a whole number, a tie going to the even one, in decimal digits.
std::string lengthDigits(double length);

// The report: the failing check's message, or "Path length: " and the rounded length.
std::string processing(std::pair<DeferredDay, Path> request);

}  // namespace routecheck
