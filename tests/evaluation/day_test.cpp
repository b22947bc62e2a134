/*
 * Checks how the text of the day argument becomes a 64-bit integer, and when. Three tables of
 * accepted, wrapped and rejected texts run through one test body that calls convertDay directly.
 * The tests of DeferredDay then show that conversion waits for the first request, and that an
 * unusable argument does no harm until then.
 */
#include "evaluation/day.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "data/fatal.hpp"
#include "tests/evaluation/white_space.hpp"

namespace routecheck {
namespace {

constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();

struct DayText {
  std::string text;
  // Empty when the text must be rejected.
  std::optional<std::int64_t> day;
};

// Some texts are over 200000 characters long, so the failure output shows the first 60.
void PrintTo(const DayText& c, std::ostream* os) {
  *os << '"' << c.text.substr(0, 60) << '"';
}

class ConvertDay : public testing::TestWithParam<DayText> {};

TEST_P(ConvertDay, GivesTheDayOrNothing) {
  EXPECT_EQ(convertDay(GetParam().text), GetParam().day);
}

// With a depth of 100000, a converter that called itself for each parenthesis could exhaust the
// stack.
std::string nested(std::size_t depth, const std::string& inner) {
  return std::string(depth, '(') + inner + std::string(depth, ')');
}

// White space may stand around the number, inside parentheses and between the minus and the
// digits. Leading zeros do not make a number octal; that takes the prefix 0o.
INSTANTIATE_TEST_SUITE_P(
    Accepted, ConvertDay,
    testing::Values(DayText{"4", 4}, DayText{" 4 ", 4}, DayText{"(4)", 4}, DayText{"( (4 ) )", 4},
                    DayText{"004", 4}, DayText{"0x4", 4}, DayText{"0X4", 4}, DayText{"0o4", 4},
                    DayText{"0O4", 4}, DayText{"0", 0}, DayText{"0xfF", 255}, DayText{"-4", -4},
                    DayText{"- 4", -4}, DayText{"(-4)", -4}, DayText{"( - 4 )", -4},
                    DayText{"-0", 0},
                    // The 22 white-space characters, all of them around one day.
                    DayText{allWhiteSpace() + "2\u3000\t", 2}));

// Values are reduced modulo 2^64 into the signed range. 2^63 and -2^63 both give the smallest
// integer, and 2^64 - 1 gives -1. Of a long hexadecimal or octal number only the low 64 bits
// remain, so 0x1, forty zeros and a 2 give 2.
INSTANTIATE_TEST_SUITE_P(
    Wrapped, ConvertDay,
    testing::Values(DayText{"18446744073709551617", 1},  // 2^64 + 1
                    DayText{"18446744073709551620", 4},  // 2^64 + 4
                    DayText{"9223372036854775808", int64Min},
                    DayText{"-9223372036854775808", int64Min},
                    DayText{"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
                    DayText{"18446744073709551615", -1}, DayText{std::string(5000, '0') + "3", 3},
                    DayText{"0x1" + std::string(40, '0') + "2", 2},
                    DayText{"0o7777777777777777777777777777777777", -1},
                    DayText{"0o2" + std::string(30, '0') + "1", 1}, DayText{nested(100000, "3"), 3},
                    DayText{nested(100000, " -1 "), -1}));

// A minus is accepted directly before digits but not before a parenthesis. The text with a NUL is
// built with an explicit length, since a plain literal would end at the NUL and read as a valid 4.
// The last text has one closing parenthesis too many after 100000 matched pairs.
INSTANTIATE_TEST_SUITE_P(
    Rejected, ConvertDay,
    testing::Values(DayText{"+4", {}}, DayText{"4.0", {}}, DayText{"4.", {}}, DayText{"4e0", {}},
                    DayText{"0x", {}}, DayText{"0o8", {}}, DayText{"4 4", {}}, DayText{"-(4)", {}},
                    DayText{"--4", {}}, DayText{"1_0", {}}, DayText{"abc", {}}, DayText{"", {}},
                    DayText{"   ", {}}, DayText{"()", {}}, DayText{"(4", {}}, DayText{"4)", {}},
                    DayText{"(4))", {}}, DayText{"0b1", {}}, DayText{"0x4g", {}}, DayText{"4-", {}},
                    DayText{"\u0664", {}}, DayText{"\uff14", {}}, DayText{"4\u200b", {}},
                    DayText{"4\u0085", {}}, DayText{std::string("4\0", 2), {}}, DayText{"\xff", {}},
                    DayText{"4\xc2", {}}, DayText{nested(100000, "3") + ")", {}}));

TEST(DeferredDay, ConvertsOnceAtTheFirstRequest) {
  DeferredDay day = DeferredDay::fromText(" (0x2) ");
  EXPECT_FALSE(day.converted());
  EXPECT_EQ(day.request(), 2);
  EXPECT_TRUE(day.converted());
  EXPECT_EQ(day.request(), 2);
}

TEST(DeferredDay, UnusableArgumentsFailAtTheFirstRequestOnly) {
  struct Case {
    DeferredDay day;
    std::string text;
  };
  // An argument that could not be decoded fails with the same text as one that is no integer.
  for (Case c : {Case{DeferredDay::absent(), "no day argument"},
                 Case{DeferredDay::fromText("abc"), "the day argument is not an integer"},
                 Case{DeferredDay::undecodable(), "the day argument is not an integer"}}) {
    EXPECT_FALSE(c.day.converted());
    try {
      (void)c.day.request();
      ADD_FAILURE() << "no failure for " << c.text;
    } catch (const FatalError& error) {
      EXPECT_EQ(error.message(), c.text);
    }
  }
}

TEST(DeferredDay, DayWithoutAnOrderListIsStillADay) {
  DeferredDay day = DeferredDay::fromText("-4");
  // Whether a day has an order list is not checked by request; that failure arises where the list
  // is looked up.
  EXPECT_EQ(day.request(), -4);
}

}  // namespace
}  // namespace routecheck
