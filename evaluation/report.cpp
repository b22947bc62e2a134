#include "evaluation/report.hpp"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "data/fatal.hpp"
#include "evaluation/checks.hpp"
#include "evaluation/detail/checks.hpp"
#include "evaluation/load.hpp"

// A short route's run is mostly start-up, and loading libm for its sqrt and nearbyint alone
// was a tenth of it: both are done here without libm, bit for bit as libm does them, and the
// length is written without the floating-point to_chars, which brings libm in as well.

namespace routecheck {
namespace {

// Correctly rounded, as IEEE requires of every square root.
double squareRoot(double x) {
#if defined(__SSE2__)
  const __m128d v = _mm_set_sd(x);
  return _mm_cvtsd_f64(_mm_sqrt_sd(v, v));
#else
  return std::sqrt(x);
#endif
}

// As nearbyint: to an integral value in the current rounding mode, ties to even by default.
// At 2^52 and above every double is integral; below it, moving the value 2^52 away from zero
// leaves no fraction bits, so the sum is rounded there and moving back is exact.
double roundedToIntegral(double x) {
#if FLT_EVAL_METHOD == 0
  constexpr double noFraction = 4503599627370496.0;  // 2^52
  if (!(std::fabs(x) < noFraction)) {
    return x;  // integral already, or infinite, or NaN
  }
  const double rounded = x >= 0 ? (x + noFraction) - noFraction : (x - noFraction) + noFraction;
  return std::copysign(rounded, x);  // a zero keeps the sign of x
#else
  return std::nearbyint(x);  // wider intermediates would round twice
#endif
}

// The decimal digits of an integral, finite, non-negative double.
std::string integralDigits(double value) {
  char digits[24];
  if (value < 18446744073709551616.0) {  // 2^64
    const auto written =
        std::to_chars(std::begin(digits), std::end(digits), static_cast<std::uint64_t>(value));
    return std::string(std::begin(digits), written.ptr);
  }
  // mantissa * 2^exponent exactly, in limbs of nine decimal digits, lowest first.
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | std::uint64_t{1} << 52;
  const int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1075;
  constexpr std::uint32_t limbBase = 1000000000;
  std::vector<std::uint32_t> limbs;
  for (std::uint64_t m = mantissa; m != 0; m /= limbBase) {
    limbs.push_back(static_cast<std::uint32_t>(m % limbBase));
  }
  for (int i = 0; i < exponent; ++i) {
    std::uint32_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint32_t doubled = 2 * limb + carry;
      carry = doubled >= limbBase ? 1 : 0;
      limb = doubled - carry * limbBase;
    }
    if (carry != 0) {
      limbs.push_back(carry);
    }
  }
  auto written = std::to_chars(std::begin(digits), std::end(digits), limbs.back());
  std::string text(std::begin(digits), written.ptr);
  for (auto limb = std::next(limbs.rbegin()); limb != limbs.rend(); ++limb) {
    written = std::to_chars(std::begin(digits), std::end(digits), *limb);
    text.append(9 - static_cast<std::size_t>(written.ptr - digits), '0');
    text.append(std::begin(digits), written.ptr);
  }
  return text;
}

}  // namespace

namespace {

constexpr std::array checksInOrder{test1, test2, test3, test4, test5, test6};

// The first non-empty message of the checks from the `first`-th on, or "ok".
std::string firstMessage(DeferredDay& day, const Path& path, std::size_t first) {
  for (std::size_t k = first; k < checksInOrder.size(); ++k) {
    std::string message = checksInOrder[k](day, path);
    if (!message.empty()) {
      return message;
    }
  }
  return "ok";
}

}  // namespace

std::string testing(DeferredDay& day, const Path& path) {
  return firstMessage(day, path, 0);
}

Coordinates coordinatesOf(Word name) {
  // A built-in name's id is its place in the table: no search by text, which was most of the
  // length of a short route.
  if (name.isBuiltin()) {
    const Position& position = positions[name.id()];
    return {position.x, position.y};
  }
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
  return squareRoot(dx * dx + dy * dy);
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
  const double rounded = roundedToIntegral(length);
  if (std::isnan(rounded)) {
    return std::signbit(rounded) ? "-nan" : "nan";
  }
  const std::string sign = std::signbit(rounded) ? "-" : "";
  if (std::isinf(rounded)) {
    return sign + "inf";
  }
  return sign + integralDigits(std::fabs(rounded));
}

std::string processing(std::pair<DeferredDay, Path> request) {
  auto& [day, path] = request;
  // As testing, but the path is not needed after a failed check, so test2's list of unknown
  // words may take over its text of them.
  std::string report = test1(day, path);
  if (report.empty()) {
    report = detail::test2Taking(day, path);
  }
  if (report.empty()) {
    report = firstMessage(day, path, 2);
  }
  if (report != "ok") {
    return report;
  }
  return "Path length: " + lengthDigits(evaluating(path));
}

}  // namespace routecheck
