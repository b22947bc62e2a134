/*
 * Turns a request into its report text: the checks run first, and only a path that passes them is
 * measured leg by leg and its length rounded. The string "ok" is the signal between the two
 * stages, so any other text becomes the report as it is. A name without coordinates ends the
 * measuring with an exception.
 */
#include "evaluation/report.hpp"

#include <charconv>
#include <cmath>
#include <iterator>

#include "data/fatal.hpp"
#include "evaluation/checks.hpp"
#include "evaluation/load.hpp"

namespace routecheck {

std::string testing(DeferredDay& day, const Path& path) {
  for (const auto check : {test1, test2, test3, test4, test5, test6}) {
    std::string message = check(day, path);
    if (!message.empty()) {
      return message;
    }
  }
  return "ok";
}

Coordinates coordinatesOf(Word name) {
  const auto coordinates = findPosition(name.text());
  if (!coordinates) {
    throw FatalError("no position is named " + std::string(name.text()));
  }
  return *coordinates;
}

double legLength(Word earlier, Word later) {
  const Coordinates from = coordinatesOf(earlier);
  const Coordinates to = coordinatesOf(later);
  const double dx = from.x - to.x;
  const double dy = from.y - to.y;
  return std::sqrt(dx * dx + dy * dy);
}

double evaluating(const Path& path) {
  double length = 0.0;
  // No leg exists below two words, and an empty path has no first word to read.
  if (path.size() < 2) {
    return length;
  }
  auto it = path.begin();
  Word earlier = *it;
  for (++it; it != path.end(); ++it) {
    const Word later = *it;
    length += legLength(earlier, later);
    earlier = later;
  }
  return length;
}

std::string lengthDigits(double length) {
  // Rounding to an integral value is exact, ties to even under the default rounding mode;
  // fixed notation with no fraction digits then writes that whole number exactly.
  const double rounded = std::nearbyint(length);
  // The largest finite double has 309 digits before the point, so it fits with its sign.
  char digits[400];
  const auto written =
      std::to_chars(std::begin(digits), std::end(digits), rounded, std::chars_format::fixed, 0);
  return std::string(std::begin(digits), written.ptr);
}

std::string processing(std::pair<DeferredDay, Path> request) {
  auto& [day, path] = request;
  std::string report = testing(day, path);
  if (report != "ok") {
    return report;
  }
  return "Path length: " + lengthDigits(evaluating(path));
}

}  // namespace routecheck
