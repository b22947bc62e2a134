/*
 * Compares the report text of days 1 to 4 in full, then runs the four group searches directly to
 * see that together they place each name once. The direct calls are needed because the report
 * shows counts alone, so a name missing from one group and doubled in another would leave its text
 * the same. The last test takes days that have no order list and expects the failure raised by the
 * order lookup to come out of analyse unchanged.
 */
#include "analysis/analysis.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "data/orders.hpp"
#include "tests/analysis/support.hpp"

namespace routecheck {
namespace {

struct Report {
  std::int64_t day;
  std::string text;
};

class ReportOfEachDay : public testing::TestWithParam<Report> {};

TEST_P(ReportOfEachDay, FourLinesEachEndingInALineFeed) {
  EXPECT_EQ(analyse(GetParam().day), GetParam().text);
}

// The positions are the sum of the group sizes: on day 2 six stars of four names and one of five
// give 29, and three chains of three give 9. The day also makes the test name, so two reports may
// not share a day.
INSTANTIATE_TEST_SUITE_P(BuiltIn, ReportOfEachDay,
                         testing::Values(Report{1,
                                                "Pairs: 25 (50 positions)\n"
                                                "One customer many shops: 0 (0 positions)\n"
                                                "Many customers one shop: 0 (0 positions)\n"
                                                "Chains: 0 (0 positions)\n"},
                                         Report{2,
                                                "Pairs: 6 (12 positions)\n"
                                                "One customer many shops: 7 (29 positions)\n"
                                                "Many customers one shop: 0 (0 positions)\n"
                                                "Chains: 3 (9 positions)\n"},
                                         Report{3,
                                                "Pairs: 2 (4 positions)\n"
                                                "One customer many shops: 0 (0 positions)\n"
                                                "Many customers one shop: 7 (31 positions)\n"
                                                "Chains: 5 (15 positions)\n"},
                                         Report{4,
                                                "Pairs: 5 (10 positions)\n"
                                                "One customer many shops: 0 (0 positions)\n"
                                                "Many customers one shop: 0 (0 positions)\n"
                                                "Chains: 7 (34 positions)\n"}),
                         [](const auto& info) { return "Day" + std::to_string(info.param.day); });

// How often each name stands in the groups of the four lines together.
std::map<std::string, int> timesInGroups(std::int64_t day) {
  std::map<std::string, int> times;
  for (const Groups& groups : {onlyPairs(orders(day)), multiCust(orders(day)),
                               multiShop(orders(day)), chainPattern(orders(day))}) {
    for (const Group& group : groups) {
      for (const std::string& name : group) {
        ++times[name];
      }
    }
  }
  return times;
}

TEST(Analyse, GroupsCoverEveryPositionOnceButDay4sCycle) {
  const std::vector<std::string> cycle{"p12", "p15", "p17", "p26", "p29", "p41"};
  for (std::int64_t day = 1; day <= 4; ++day) {
    const std::map<std::string, int> times = timesInGroups(day);
    for (int k = 2; k <= 51; ++k) {
      const std::string name = "p" + std::to_string(k);
      const bool onCycle = day == 4 && std::find(cycle.begin(), cycle.end(), name) != cycle.end();
      // A name that no group holds is absent from the map rather than stored with 0, hence the
      // test against end before the count is read.
      const auto it = times.find(name);
      EXPECT_EQ(it == times.end() ? 0 : it->second, onCycle ? 0 : 1)
          << "day " << day << ' ' << name;
    }
    // The loop above looks up p2 to p51 alone, so a name outside that range, such as the depot p1,
    // would show only in the size. Day 4 has the 50 names less the 6 of the cycle.
    EXPECT_EQ(times.size(), day == 4 ? 44u : 50u) << "day " << day;
  }
}

TEST(Analyse, DayWithoutAnOrderListGivesNoReport) {
  for (std::int64_t day :
       {std::int64_t{0}, std::int64_t{5}, std::int64_t{-1},
        std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}) {
    // The expected value needs its own parentheses: the comma inside its braces would otherwise
    // split the macro argument.
    EXPECT_EQ(
        outcomeOf([&] { return analyse(day); }),
        (Outcome<std::string>{Failure{"no order list for day " + std::to_string(day), "orders"}}));
  }
}

}  // namespace
}  // namespace routecheck
