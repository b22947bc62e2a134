/*
 * Runs the five path checks and the helper unique on small written paths and on long generated
 * ones, and compares each returned text with a literal message. An empty message means that the
 * check has nothing to report. One table couples a check with a day, a path and its message, and
 * one test body serves all five suites built from it. A second table pairs the checks with days
 * that cannot be used, so that a failure reveals whether a check asked for the day. The remaining
 * tests cover empty paths, the shortcuts for built-in names and the counters behind the repeats.
 */
#include "evaluation/checks.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/fatal.hpp"
#include "evaluation/detail/checks.hpp"
#include "tests/evaluation/names.hpp"

namespace routecheck {
namespace {

// "p2" to "p51" except the given numbers, joined by blanks.
std::string allNamesExcept(std::vector<int> left) {
  // The names come in numeric order, p2 p3 p4 and so on, whereas the messages list names in text
  // order. A path built here therefore also shows that test4 does not simply copy an order from
  // the path. Leaving out {9, 40} gives 48 names.
  std::string names;
  for (int k = 2; k <= 51; ++k) {
    if (std::find(left.begin(), left.end(), k) == left.end()) {
      // The blank goes in front of each name but the first one added, so the result has no blank
      // at either end even when 2 is among the numbers left out.
      names += (names.empty() ? "p" : " p") + std::to_string(k);
    }
  }
  return names;
}

using Check = std::function<std::string(DeferredDay&, const Path&)>;

// A std::function cannot be printed, so the name travels with it for the failure output.
struct Named {
  const char* name;
  Check check;
};
// As the suites below show, test1 looks at the two ends of the path, test2 at unknown words, test3
// at repeats, test4 at names that do not occur and test5 at the order within pairs of names.
const Named check1{"test1", test1}, check2{"test2", test2}, check3{"test3", test3},
    check4{"test4", test4}, check5{"test5", test5};

// The 50 names p2 to p51 in text order: p10 stands before p2 because '1' sorts before '2', and p2
// before p20 because a prefix sorts first. p1 is left out, so the crowded case of the long paths
// puts it in front itself.
const std::string everyCustomerAndShop =
    "p10 p11 p12 p13 p14 p15 p16 p17 p18 p19 p2 p20 p21 p22 p23 p24 p25 p26 p27 p28 p29 p3 "
    "p30 p31 p32 p33 p34 p35 p36 p37 p38 p39 p4 p40 p41 p42 p43 p44 p45 p46 p47 p48 p49 p5 "
    "p50 p51 p6 p7 p8 p9";

// The day is kept as text because the checks take a DeferredDay, which is built from the
// unconverted argument.
struct MessageCase {
  Named check;
  const char* day;
  std::string path;
  std::string message;
};

// GoogleTest finds this overload by the argument's type and uses it to describe a failing case.
// The cut at 80 characters keeps paths of some fifty names readable.
void PrintTo(const MessageCase& c, std::ostream* os) {
  *os << c.check.name << ", day " << c.day << ", path \"" << c.path.substr(0, 80) << '"';
}

class CheckMessage : public testing::TestWithParam<MessageCase> {};

TEST_P(CheckMessage, IsTheExpectedText) {
  const MessageCase& c = GetParam();
  // The check takes the day by non-const reference and may convert it, so each case gets a day of
  // its own.
  DeferredDay day = DeferredDay::fromText(c.day);
  EXPECT_EQ(c.check.check(day, pathOf(c.path)), c.message);
}

// A single p1 is both the beginning and the end. When both ends are wrong, one combined message
// replaces the two separate ones. What stands between the ends does not matter, so "p1 p1 p2" is
// faulted for its end alone.
INSTANTIATE_TEST_SUITE_P(
    DepotAtBothEnds, CheckMessage,
    testing::Values(MessageCase{check1, "1", "p1", ""}, MessageCase{check1, "1", "p1 p1", ""},
                    MessageCase{check1, "1", "p1 p5 p2 p1", ""},
                    MessageCase{check1, "1", "p2",
                                "P1 is not located at the beginning and at the end of path"},
                    MessageCase{check1, "1", "x p1 y",
                                "P1 is not located at the beginning and at the end of path"},
                    MessageCase{check1, "1", "p2 p1", "P1 is not located at the beginning of path"},
                    MessageCase{check1, "1", "p1 p2", "P1 is not located at the end of path"},
                    MessageCase{check1, "1", "p1 p1 p2", "P1 is not located at the end of path"}));

// Names must match exactly: p07 and P1 are unknown although p7 and p1 are not. Unknown words are
// listed in path order and with their repeats, as in "p52 x p52", unlike the sorted lists of test3
// and test4. Quotes, backslashes and non-ASCII characters reach the message unescaped.
INSTANTIATE_TEST_SUITE_P(
    KnownNames, CheckMessage,
    testing::Values(MessageCase{check2, "1", "p1 p52 x p52 p1",
                                "Unknown entities in path: p52 x p52"},
                    MessageCase{check2, "1", "p1 p07 p7 p1", "Unknown entities in path: p07"},
                    MessageCase{check2, "1", "p1 P1 p0 p51 p1", "Unknown entities in path: P1 p0"},
                    MessageCase{check2, "2", "q p1 \xc3\xa9 p1 \"\\",
                                "Unknown entities in path: q \xc3\xa9 \"\\"},
                    MessageCase{check2, "3", "p1 " + allNamesExcept({}) + " p1", ""},
                    MessageCase{check2, "1", "p1 p1 p1", ""}, MessageCase{check2, "1", "", ""}));

// The first word is not counted, whatever it is: "p1 p1" and "x x p1" pass, while "p1 p1 p1"
// leaves two counted p1 and is reported. A repeated name is listed once however often it stands,
// and the list is in text order, so p10 comes before p2.
INSTANTIATE_TEST_SUITE_P(
    NoRepeats, CheckMessage,
    testing::Values(
        MessageCase{check3, "1", "p1", ""}, MessageCase{check3, "1", "p1 p1", ""},
        MessageCase{check3, "1", "p1 p1 p1", "Multiple occurences in path: p1"},
        MessageCase{check3, "1", "p1 p5 p3 p5 p1 p3 p1", "Multiple occurences in path: p1 p3 p5"},
        MessageCase{check3, "1", "p1 p10 p2 p10 p2 p1", "Multiple occurences in path: p10 p2"},
        MessageCase{check3, "1", "p1 p2 p2 p2 p1", "Multiple occurences in path: p2"},
        MessageCase{check3, "1", "p5 p5 p1", ""}, MessageCase{check3, "1", "p5 p3 p5 p1", ""},
        MessageCase{check3, "1", "x x p1", ""},
        // Other words among built-in names, all in name order.
        MessageCase{check3, "1", "p1 p2 p100 p10 x p100 p2 p10 x p1 y",
                    "Multiple occurences in path: p10 p100 p2 x"},
        MessageCase{check3, "1", "p1 p52 y p52 y y p1 P1 P1",
                    "Multiple occurences in path: P1 p52 y"}));

// p1 is not among the names asked for, so even the empty path gives the same list as "p1". P9 and
// p09 do not stand in for p9.
INSTANTIATE_TEST_SUITE_P(
    EveryCustomerAndShop, CheckMessage,
    testing::Values(MessageCase{check4, "1", "p1", "Missing in path: " + everyCustomerAndShop},
                    MessageCase{check4, "2", "p1", "Missing in path: " + everyCustomerAndShop},
                    MessageCase{check4, "3", "p1", "Missing in path: " + everyCustomerAndShop},
                    MessageCase{check4, "4", "p1", "Missing in path: " + everyCustomerAndShop},
                    MessageCase{check4, "1", "", "Missing in path: " + everyCustomerAndShop},
                    MessageCase{check4, "1", "p1 " + allNamesExcept({9, 40}) + " p1",
                                "Missing in path: p40 p9"},
                    MessageCase{check4, "1", "p1 " + allNamesExcept({9, 40}) + " P9 p09 p1",
                                "Missing in path: p40 p9"},
                    // Repeats and other words play no part.
                    MessageCase{check4, "4", "x " + allNamesExcept({}) + " p2 p2", ""}));

// A pair a--b is reported when b occurs and a's first occurrence does not lie before it in the
// accepted order, that is, after b. So "p30 p18 p30" is bad, "p18 p30 p18" is good, p18 without
// p30 is bad and p30 without p18 is good. The pair p30--p18 is listed before p29--p6 although p29
// stands first in the path.
INSTANTIATE_TEST_SUITE_P(
    ShopBeforeCustomer, CheckMessage,
    testing::Values(MessageCase{check5, "1", "p1 p30 p18 p1", "Bad order in path: p30--p18"},
                    MessageCase{check5, "1", "p1 p18 p30 p1", ""},
                    MessageCase{check5, "1", "p1 p29 p30 p18 p6 p1",
                                "Bad order in path: p30--p18 p29--p6"},
                    MessageCase{check5, "1", "p1 p18 p1", "Bad order in path: p30--p18"},
                    MessageCase{check5, "1", "p1 p30 p1", ""},
                    MessageCase{check5, "1", "p1 p30 p18 p30 p1", "Bad order in path: p30--p18"},
                    MessageCase{check5, "1", "p1 p18 p30 p18 p1", ""},
                    MessageCase{check5, "1", "x p30 y p18", "Bad order in path: p30--p18"},
                    MessageCase{check5, "1", "", ""},
                    MessageCase{check5, "2", "p1 p15 p43 p27 p18 p49 p1",
                                "Bad order in path: p27--p18 p27--p49"}));

// The other three checks accept an empty path: by the tables here, test2 and test5 return an empty
// message for it and test4 lists every name.
TEST(Checks, EmptyPathIsFatalForTheEndsAndTheRepeats) {
  for (const Named& c : {check1, check3}) {
    DeferredDay day = DeferredDay::fromText("1");
    try {
      (void)c.check(day, Path{});
      // Reached when the check returns normally; without this line a check that stopped throwing
      // would still pass.
      ADD_FAILURE() << c.name << " passed an empty path";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.text(), "the path is empty") << c.name;
    }
  }
}

// The day is requested only where a check consults the day's order list; with an unusable
// day that point is where the run fails, and a check that does not reach it leaves the day
// unconverted whatever it holds.
struct Consultation {
  // For a case with consults set, the message is not compared and stays empty in the table.
  Named check;
  std::string path;
  bool consults;
  std::string message;  // when it does not consult
};

void PrintTo(const Consultation& c, std::ostream* os) {
  *os << c.check.name << ", path \"" << c.path << '"';
}

class DayConsultation : public testing::TestWithParam<Consultation> {};

TEST_P(DayConsultation, HappensExactlyWhereTheListIsNeeded) {
  const Consultation& c = GetParam();
  struct BadDay {
    DeferredDay day;
    std::string failure;
  };
  // The first two days fail during conversion. "0" converts to the integer 0, so its failure comes
  // one step later, when the order list for that day is looked up. Each entry is copied out
  // because the check needs a day it can modify.
  for (BadDay bad : {BadDay{DeferredDay::absent(), "no day argument"},
                     BadDay{DeferredDay::fromText("abc"), "the day argument is not an integer"},
                     BadDay{DeferredDay::fromText("0"), "no order list for day 0"}}) {
    SCOPED_TRACE(bad.failure);
    // Stays empty when the check throws, so for each day exactly one of the two groups of
    // expectations below applies.
    std::optional<std::string> message;
    try {
      message = c.check.check(bad.day, pathOf(c.path));
    } catch (const FatalError& error) {
      EXPECT_TRUE(c.consults) << "failed with " << error.message();
      EXPECT_EQ(error.text(), bad.failure);
    }
    if (message) {
      EXPECT_FALSE(c.consults) << "no failure";
      EXPECT_EQ(*message, c.message);
      // This matters most for day 0: a check that requested the day without looking up its list
      // would get 0, return normally with the right message and be noticed nowhere else.
      EXPECT_FALSE(bad.day.converted());
    }
  }
}

// In these cases test1 and test3 work on the path alone. test2 needs the list as soon as a word
// other than p1 appears, and test4 and test5 need it even for an empty path.
INSTANTIATE_TEST_SUITE_P(
    Checks, DayConsultation,
    testing::Values(Consultation{check1, "p2", false,
                                 "P1 is not located at the beginning and at the end of path"},
                    Consultation{check1, "p1 p5 p1", false, ""},
                    Consultation{check2, "", false, ""},
                    Consultation{check2, "p1 p1 p1", false, ""},
                    Consultation{check2, "p1 p5 p1", true, ""},
                    // Deciding that x is unknown needs the list as well.
                    Consultation{check2, "p1 x p1", true, ""}, Consultation{check2, "x", true, ""},
                    Consultation{check3, "p1 p1 p1", false, "Multiple occurences in path: p1"},
                    Consultation{check3, "p1 p5 p1", false, ""}, Consultation{check4, "", true, ""},
                    Consultation{check4, "p1", true, ""}, Consultation{check5, "", true, ""},
                    Consultation{check5, "p1", true, ""}));

TEST(Checks, KnownNamesConvertTheDayAtTheFirstNameOtherThanTheDepot) {
  DeferredDay day = DeferredDay::fromText("2");
  EXPECT_EQ(test2(day, pathOf("p1 p1")), "");
  EXPECT_FALSE(day.converted());
  // The same day object is used again, so its change from unconverted to converted must come from
  // this call, whose one new word is p8.
  EXPECT_EQ(test2(day, pathOf("p1 p1 p8")), "");
  EXPECT_TRUE(day.converted());
}

// Long paths of built-in names only are counted over their ids; one other word makes the
// same path go word by word. Both must give the message of the plain count.
TEST(Checks, RepeatsInLongPathsOfBuiltInNames) {
  struct Long {
    std::string name;
    // Ids count from zero while names count from one: id 0 is p1 and id 6 is p7.
    std::vector<BuiltinId> ids;
    std::string message;
  };
  std::vector<BuiltinId> late;  // each once, then one repeat far into the path
  for (BuiltinId id = 0; id < builtinCount; ++id) {
    late.push_back(id);
  }
  // The 20000 copies of id 0 separate the two occurrences of p7 and make p1 a repeat as well,
  // hence the expected "p1 p7".
  late.insert(late.end(), 20000, 0);
  // The element removed is id 1, that is p2. The 0 in front of it stays and is the first word,
  // which the count skips.
  late.erase(late.begin() + 1);  // the depot once at the start, not counted
  late.push_back(6);
  std::vector<BuiltinId> crowded;  // every name many times, so the count stops early
  for (std::size_t i = 0; i < 100000; ++i) {
    // 7 has no common factor with the 51 names, so the ids 0, 7, 14, ..., 49, 5, ... pass through
    // all of them every 51 steps, and each name occurs more than 1900 times.
    crowded.push_back(static_cast<BuiltinId>(i * 7 % builtinCount));
  }
  // The ids 4 1 2 3 4 0 read p5 p2 p3 p4 p5 p1; the leading p5 is skipped, so the later one is no
  // repeat.
  const std::vector<Long> cases{
      {"late repeat", late, "Multiple occurences in path: p1 p7"},
      {"first not counted", {4, 1, 2, 3, 4, 0}, ""},
      {"crowded", crowded, "Multiple occurences in path: p1 " + everyCustomerAndShop}};
  for (const Long& c : cases) {
    Path builtins;
    for (const BuiltinId id : c.ids) {
      builtins.pushBuiltin(id);
    }
    // Makes sure the path qualifies for counting over ids; otherwise both calls of test3 below
    // would go word by word and the comparison would show nothing.
    ASSERT_TRUE(builtins.allBuiltin());
    DeferredDay day = DeferredDay::fromText("1");
    EXPECT_EQ(test3(day, builtins), c.message) << c.name;
    Path mixed = builtins;
    // The added x occurs once, so it changes the way of counting but not the expected message.
    mixed.push_back("x");
    EXPECT_EQ(test3(day, mixed), c.message) << c.name << ", with another word";
    EXPECT_EQ(test2(day, builtins), "") << c.name;
  }
}

// In a run, test2 may take the path's text of its other words for its message: the message is
// test2's, and the path is left empty only when the message is not.
TEST(Checks, KnownNamesTakingThePathGiveTheSameMessage) {
  for (const std::string route : {"p1 x p2 y z p1", "p1 p2 p1", "p1 p1", "x", "p1 P1 p7 p1", "",
                                  "p1 a b c d e f g h i j k l m n o p q r s t u v w x y z p1"}) {
    for (const char* dayText : {"1", "4"}) {
      DeferredDay day = DeferredDay::fromText(dayText);
      const Path path = pathOf(route);
      const std::string expected = test2(day, path);
      // test2Taking may empty the path it is given, so it works on a copy and the original stays
      // available for the comparison.
      Path taken = path;
      EXPECT_EQ(detail::test2Taking(day, taken), expected) << route;
      // The path is emptied exactly when there is a message. The second condition is for the route
      // "", which has no message but is empty from the start.
      EXPECT_EQ(taken.empty(), !expected.empty() || path.empty()) << route;
    }
  }
  DeferredDay noDay = DeferredDay::fromText("5");
  Path path = pathOf("p1 p1 p1");
  EXPECT_EQ(detail::test2Taking(noDay, path), "");
  EXPECT_EQ(path.size(), 3u);
}

// The counters are cut back to two as they go, so that none wraps however often a name
// stands; 8-bit counters show it with a few hundred copies instead of four billion.
TEST(Checks, CountsOfRepeatsCannotWrap) {
  struct Copies {
    std::size_t count;
    std::uint8_t upToTwo;
  };
  // The counts lie around multiples of 256, where a plain 8-bit counter would go wrong: 256 and
  // 512 copies would read as 0 and 257 as 1, and the repeat would be lost.
  for (const Copies c : {Copies{0, 0}, Copies{1, 1}, Copies{2, 2}, Copies{255, 2}, Copies{256, 2},
                         Copies{257, 2}, Copies{512, 2}, Copies{100000, 2}}) {
    // The single 3 at the end must still count as 1 after the long run of 17s. Unlike test3, this
    // function counts the first element too, as the case of one copy shows.
    std::vector<BuiltinId> ids(c.count, 17);
    ids.push_back(3);
    const auto narrow = detail::countsUpToTwo<std::uint8_t>(ids);
    EXPECT_EQ(narrow[17], c.upToTwo) << c.count << " copies";
    EXPECT_EQ(narrow[3], 1) << c.count << " copies";
    EXPECT_EQ(narrow[0], 0) << c.count << " copies";
    EXPECT_EQ(detail::countsUpToTwo<std::uint32_t>(ids), narrow) << c.count << " copies";
  }
}

TEST(Unique, SortsAndDropsEveryRepeat) {
  using Names = std::vector<std::string_view>;
  EXPECT_EQ(unique(Names{"p2", "p10", "p1", "p2", "p11", "p1"}), (Names{"p1", "p10", "p11", "p2"}));
  EXPECT_EQ(unique(Names{}), Names{});
  EXPECT_EQ(unique(std::vector<int>{3, -1, 3, 2, -1, 3}), (std::vector<int>{-1, 2, 3}));
  // Words compare by their text, whether built-in or not: the capital P sorts before the small p,
  // so P1 comes first, and x comes last.
  EXPECT_EQ(unique(std::vector<Word>{Word::of("p2"), Word::of("x"), Word::of("p10"), Word::of("p2"),
                                     Word::of("P1")}),
            (std::vector<Word>{Word::of("P1"), Word::of("p10"), Word::of("p2"), Word::of("x")}));
}

}  // namespace
}  // namespace routecheck
