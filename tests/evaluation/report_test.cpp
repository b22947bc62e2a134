/*
 * Checks the path from a route to its answer: the sequence checks, coordinate lookup, leg lengths,
 * their sum, its rounding to digits and the final report. Ordinary check failures come back as
 * message text, while unusable input raises `FatalError`, whose text is compared. The day argument
 * is wrapped in `DeferredDay`, so a bad or absent day matters just when a check needs it, and
 * several cases depend on that order. Expected lengths come from separate arithmetic, either exact
 * double expressions or a long double sum.
 */
#include "evaluation/report.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/fatal.hpp"
#include "data/positions.hpp"
#include "tests/evaluation/names.hpp"
#include "tests/routes.hpp"

namespace routecheck {
namespace {

// An absent argument and an unreadable one stay distinct, and neither fails here; the error
// appears once the day is needed.
DeferredDay dayOf(const std::optional<std::string>& text) {
  return text ? DeferredDay::fromText(*text) : DeferredDay::absent();
}

using test::day1Route;

// All shops in ascending number, then all customers; its load order fails, but not on day 4.
const std::string day4Route =
    "p1 p5 p7 p9 p11 p12 p13 p15 p17 p20 p21 p22 p25 p30 p33 p35 p36 p37 p42 p45 p46 p47 p49 "
    "p50 p2 p3 p4 p6 p8 p10 p14 p16 p18 p19 p23 p24 p26 p27 p28 p29 p31 p32 p34 p38 p39 p40 "
    "p41 p43 p44 p48 p51 p1";
// The day-1 route with the customer p30 before its shop p18.
const std::string day1RouteP30First =
    "p1 p30 p18 p44 p3 p32 p7 p38 p25 p14 p13 p45 p4 p17 p50 p43 p47 p21 p27 p5 p33 p23 p15 p34 "
    "p37 p36 p35 p24 p2 p22 p8 p20 p41 p26 p48 p40 p9 p16 p49 p42 p28 p31 p12 p46 p10 p19 p51 "
    "p11 p39 p6 p29 p1";

// `result` is the returned message in the parameterized test and the text of the fatal error in
// the failure test.
struct Sequence {
  std::optional<std::string> day;
  std::string path;
  std::string result;
};

void PrintTo(const Sequence& c, std::ostream* os) {
  *os << "day " << c.day.value_or("(none)") << ", " << c.path.substr(0, 60);
}

class CheckSequence : public testing::TestWithParam<Sequence> {};

// `testing(...)` is the function under test. Before `::` the same word still means the GoogleTest
// namespace, because lookup there ignores functions.
TEST_P(CheckSequence, GivesTheFirstFailingMessageOrOk) {
  DeferredDay day = dayOf(GetParam().day);
  EXPECT_EQ(testing(day, pathOf(GetParam().path)), GetParam().result);
}

// The cases also fix the order of the checks: "p1 p52 p1" reports the unknown name although nearly
// all others are missing. Missing names are listed in text order, so p2 follows p19.
INSTANTIATE_TEST_SUITE_P(
    Checks, CheckSequence,
    testing::Values(
        // Reported whatever the day argument, since no check before needs the day.
        Sequence{"abc", "p2 p1", "P1 is not located at the beginning of path"},
        Sequence{std::nullopt, "p1 p5", "P1 is not located at the end of path"},
        Sequence{"0", "p1 p1 p1", "Multiple occurences in path: p1"},
        Sequence{"1", "p1 p52 p1", "Unknown entities in path: p52"},
        Sequence{"1", "p1 p5 p3 p5 p1", "Multiple occurences in path: p5"},
        // test6 would fail on the residual item of p24, so it does not run.
        Sequence{"1", "p1 p24 p1",
                 "Missing in path: p10 p11 p12 p13 p14 p15 p16 p17 p18 p19 p2 p20 p21 p22 p23 "
                 "p25 p26 p27 p28 p29 p3 p30 p31 p32 p33 p34 p35 p36 p37 p38 p39 p4 p40 p41 p42 "
                 "p43 p44 p45 p46 p47 p48 p49 p5 p50 p51 p6 p7 p8 p9"},
        Sequence{"1", day1RouteP30First, "Bad order in path: p30--p18"},
        Sequence{"2", day2RouteP18Moved, "Bad load ordering, unable unload for: p7"},
        Sequence{"1", day1Route, "ok"}, Sequence{"2", day2Route, "ok"},
        Sequence{"4", day4Route, "ok"}));

TEST(CheckSequenceFailure, FatalFailuresOfTheChecksEndIt) {
  // An empty path fails before the day is looked at, even with no day. A lone "p1" counts as both
  // beginning and end, so it gets as far as needing the day. With "abc" the day fails before the
  // unknown "x" is reported.
  for (Sequence c :
       {Sequence{"1", "", "the path is empty"}, Sequence{std::nullopt, "", "the path is empty"},
        Sequence{std::nullopt, "p1 p1", "no day argument"},
        Sequence{std::nullopt, "p1", "no day argument"},
        Sequence{"abc", "p1 x p1", "the day argument is not an integer"},
        Sequence{"0", "p1 p5 p1", "no order list for day 0"}}) {
    // Stands outside the `try`, so an error raised while wrapping the day would not pass for the
    // expected one.
    DeferredDay day = dayOf(c.day);
    try {
      (void)testing(day, pathOf(c.path));
      ADD_FAILURE() << "no failure for " << c.path;
    } catch (const FatalError& error) {
      EXPECT_EQ(error.text(), c.result) << c.path;
    }
  }
}

TEST(CoordinatesOf, FindsExactNamesOnly) {
  const Coordinates depot = coordinatesOf(Word::of("p1"));
  EXPECT_EQ(depot.x, 565);
  EXPECT_EQ(depot.y, 575);
  const Coordinates last = coordinatesOf(Word::of("p51"));
  EXPECT_EQ(last.x, 1340);
  EXPECT_EQ(last.y, 725);
  // Names match byte for byte: another case, a leading zero or a number just outside the table
  // finds nothing.
  for (std::string_view name : {"P1", "p01", "p0", "p52", ""}) {
    try {
      (void)coordinatesOf(Word::of(name));
      ADD_FAILURE() << name << " has coordinates";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.text(), "no position is named " + std::string(name));
    }
  }
}

// The squares and their sum are whole numbers that a double holds exactly, so only the root rounds
// and the tests can compare for equality.
const double depotToP2 = std::sqrt(540.0 * 540.0 + 390.0 * 390.0);

TEST(LegLength, IsTheStraightLineDistance) {
  EXPECT_EQ(legLength(Word::of("p1"), Word::of("p2")), depotToP2);
  EXPECT_EQ(legLength(Word::of("p2"), Word::of("p1")), depotToP2);
  EXPECT_EQ(legLength(Word::of("p35"), Word::of("p36")), 15.0);
  EXPECT_EQ(legLength(Word::of("p2"), Word::of("p7")), 45.0);
  EXPECT_EQ(legLength(Word::of("p9"), Word::of("p9")), 0.0);
}

TEST(Evaluating, SumsTheLegsInPathOrder) {
  struct Case {
    std::string path;
    double length;
  };
  // A path with fewer than two names has no leg, so "x" gives 0 without a lookup. The last sum is
  // grouped from left to right because double addition depends on order and the comparison is
  // exact.
  for (const Case& c :
       {Case{"", 0.0}, Case{"p1", 0.0}, Case{"p1 p1", 0.0}, Case{"x", 0.0},
        Case{"p1 p2", depotToP2}, Case{"p2 p1", depotToP2}, Case{"p1 p2 p1", 2 * depotToP2},
        Case{"p1 p2 p7 p1", (depotToP2 + 45.0) + std::sqrt(540.0 * 540.0 + 345.0 * 345.0)}}) {
    EXPECT_EQ(evaluating(pathOf(c.path)), c.length) << c.path;
  }
}

TEST(Evaluating, NameWithoutCoordinatesIsFatalAtItsFirstLeg) {
  // In the last path the first two legs succeed and the leg from p1 to p52 fails.
  for (std::string path : {"p1 x", "x p1", "p1 p2 p1 p52 p1"}) {
    try {
      (void)evaluating(pathOf(path));
      ADD_FAILURE() << path;
    } catch (const FatalError& error) {
      // `rfind` with position 0 can match just at the start, so this tests for a prefix.
      EXPECT_EQ(error.text().rfind("no position is named ", 0), 0u) << error.text();
    }
  }
}

TEST(LengthDigits, RoundsTiesToEvenWithoutLosingDigits) {
  struct Case {
    double length;
    std::string digits;
  };
  // Near 0.5, adding a half and cutting off would give 1 for 0.49999999999999994, since that
  // addition rounds up. From 2^51 to 2^52 doubles are half a unit apart, so 4503599627370495.5 is
  // the last tie. The literal 9007199254740993.0 is itself stored as the even neighbour below.
  for (const Case& c :
       {Case{0.0, "0"}, Case{0.5, "0"}, Case{1.5, "2"}, Case{2.5, "2"}, Case{3.5, "4"},
        Case{2.4999, "2"}, Case{2.5001, "3"}, Case{0.49999999999999994, "0"},
        Case{28297.5, "28298"}, Case{28298.5, "28298"},
        Case{2251799813685248.5, "2251799813685248"}, Case{2251799813685249.5, "2251799813685250"},
        Case{4503599627370495.5, "4503599627370496"}, Case{9007199254740993.0, "9007199254740992"},
        Case{1e20, "100000000000000000000"}, Case{std::ldexp(1.0, 70), "1180591620717411303424"}}) {
    EXPECT_EQ(lengthDigits(c.length), c.digits) << c.length;
  }
}

// The digits as the library's own rounding and conversion give them.
std::string libraryDigits(double length) {
  // The largest double has 309 digits before the point, so the buffer holds any result with its
  // sign.
  char digits[400];
  // `nearbyint` follows the current rounding mode, which lets the same reference serve all four
  // modes.
  const auto written = std::to_chars(std::begin(digits), std::end(digits), std::nearbyint(length),
                                     std::chars_format::fixed, 0);
  return std::string(std::begin(digits), written.ptr);
}

TEST(LengthDigits, AgreesWithTheLibraryAtEveryMagnitudeAndRoundingMode) {
  // Rounded to nearest, -0.3 becomes negative zero, which the library writes as "-0"; the sign
  // must therefore survive rounding.
  std::vector<double> lengths{0.0,
                              -0.0,
                              -0.3,
                              -2.5,
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN()};
  // Around every power of two: the power, its neighbours, and the ties and near-ties by it.
  for (int exponent = -3; exponent <= 1023; ++exponent) {
    const double power = std::ldexp(1.0, exponent);
    // At the top exponent `2 * power` is infinity, yet `nextafter` still gives the next finite
    // value. For large powers the added halves vanish and the entries merely repeat.
    for (const double length : {power, std::nextafter(power, 0.0), std::nextafter(power, 2 * power),
                                power + 0.5, power - 0.5, power + 1.5, power * 1.75 + 0.25}) {
      lengths.push_back(length);
      lengths.push_back(-length);
    }
  }
  // The list is complete before the mode changes, so its values do not depend on the mode under
  // test.
  const int defaultMode = std::fegetround();
  for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    for (const double length : lengths) {
      const std::string ours = lengthDigits(length);
      const std::string theirs = libraryDigits(length);
      if (ours != theirs) {
        // `FAIL` returns from the test, so the mode is restored first; otherwise the message and
        // later tests would run with the changed rounding.
        std::fesetround(defaultMode);
        FAIL() << "mode " << mode << ", length " << length << ": " << ours << " != " << theirs;
      }
    }
  }
  std::fesetround(defaultMode);
}

// The reference sums the same legs in long double with its own square root, so it comes
// from other arithmetic than the double sum; it decides the rounding only away from a tie.
std::string referenceLength(std::string_view route) {
  std::map<std::string_view, const Position*> byName;
  for (const Position& position : positions) {
    byName[position.name] = &position;
  }
  const auto names = namesOf(route);
  long double sum = 0;
  for (std::size_t i = 1; i < names.size(); ++i) {
    // `at` throws for a name without a position, so the route must consist of known names.
    const long double dx = static_cast<long double>(byName.at(names[i - 1])->x) -
                           static_cast<long double>(byName.at(names[i])->x);
    const long double dy = static_cast<long double>(byName.at(names[i - 1])->y) -
                           static_cast<long double>(byName.at(names[i])->y);
    sum += std::sqrt(dx * dx + dy * dy);
  }
  // `llround` takes ties away from zero rather than to even, and the two sums may differ slightly,
  // so the reference needs distance from a half. A fraction of 0.4996 is 0.0004 away and fails the
  // test.
  const long double fraction = sum - std::floor(sum);
  EXPECT_GT(std::fabs(fraction - 0.5L), 1e-3L) << "too close to a tie to decide";
  return std::to_string(std::llround(sum));
}

TEST(Processing, ReportsTheLengthOfARouteThatPassesEveryCheck) {
  struct Case {
    const char* day;
    std::string route;
  };
  // These are the routes that get "ok" for the same days in the sequence test, so the answer is
  // the length.
  for (const Case& c : {Case{"1", day1Route}, Case{"4", day4Route}, Case{"2", day2Route}}) {
    EXPECT_EQ(processing({DeferredDay::fromText(c.day), pathOf(c.route)}),
              "Path length: " + referenceLength(c.route))
        << "day " << c.day;
  }
}

TEST(Processing, ReportsTheFailingCheckUnchanged) {
  EXPECT_EQ(processing({DeferredDay::fromText("abc"), pathOf("p2 p1")}),
            "P1 is not located at the beginning of path");
  // Unknown names keep their path order; text order would put p52 first.
  EXPECT_EQ(processing({DeferredDay::fromText("1"), pathOf("p1 x p52 y p1")}),
            "Unknown entities in path: x p52 y");
  EXPECT_EQ(processing({DeferredDay::fromText("1"), pathOf("p1 p2 p2 p1")}),
            "Multiple occurences in path: p2");
  EXPECT_EQ(processing({DeferredDay::fromText("2"), pathOf(day2RouteP18Moved)}),
            "Bad load ordering, unable unload for: p7");
}

}  // namespace
}  // namespace routecheck
