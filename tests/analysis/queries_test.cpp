/*
 * Checks the four lookups on an order list: nCust and nShops give the names with exactly n orders
 * in a role, shopForCust and custForShop the partners of one name. For the built-in days the
 * number of names is compared first for every n from 1 to 4, then the names themselves for chosen
 * n. The two kinds of lookup differ in order, since names by adjacency come sorted as text while
 * partners keep the order of the list. Small lists made here add repeated orders, names in both
 * roles and the empty list.
 */
#include "analysis/queries.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "data/orders.hpp"

namespace routecheck {
namespace {

constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();

// Entry n - 1 of each vector belongs to adjacency n, and the test reads the entries for n from 1
// to 4 unchecked, so both vectors need four entries, zeros included.
struct AdjacencyCounts {
  std::int64_t day;
  std::vector<std::size_t> customers;  // of adjacency 1, 2, 3, 4
  std::vector<std::size_t> shops;
};

class CountsByAdjacency : public testing::TestWithParam<AdjacencyCounts> {};

TEST_P(CountsByAdjacency, MatchTheDay) {
  const AdjacencyCounts& c = GetParam();
  const OrderList list = orders(c.day);
  for (std::int64_t n = 1; n <= 4; ++n) {
    EXPECT_EQ(nCust(list, n).size(), c.customers[n - 1]) << "n = " << n;
    EXPECT_EQ(nShops(list, n).size(), c.shops[n - 1]) << "n = " << n;
  }
  // No built-in day has a name with more than four orders. Zero and negative values, down to the
  // smallest, are accepted and give an empty result, not a failure.
  for (std::int64_t n : {std::int64_t{5}, std::int64_t{6}, std::int64_t{7}, std::int64_t{0},
                         std::int64_t{-1}, int64Min}) {
    EXPECT_TRUE(nCust(list, n).empty()) << "n = " << n;
    EXPECT_TRUE(nShops(list, n).empty()) << "n = " << n;
  }
}

// Each row can be checked by hand, as both roles must add up to the same number of orders. Day 2
// has 6 * 1 + 3 * 2 + 6 * 3 + 1 * 4 = 34 for the customers and 34 * 1 for the shops.
INSTANTIATE_TEST_SUITE_P(BuiltIn, CountsByAdjacency,
                         testing::Values(AdjacencyCounts{1, {25, 0, 0, 0}, {25, 0, 0, 0}},
                                         AdjacencyCounts{2, {6, 3, 6, 1}, {34, 0, 0, 0}},
                                         AdjacencyCounts{3, {36, 0, 0, 0}, {2, 5, 4, 3}},
                                         AdjacencyCounts{4, {16, 11, 0, 0}, {8, 15, 0, 0}}),
                         [](const auto& info) { return "Day" + std::to_string(info.param.day); });

// The flag picks the lookup: nShops if true, nCust if false. The length of names must agree with
// the table of counts above, as with the three customers of adjacency 2 on day 2.
struct ByAdjacency {
  std::int64_t day;
  bool shops;
  std::int64_t n;
  Names names;
};

void PrintTo(const ByAdjacency& c, std::ostream* os) {
  *os << "day " << c.day << (c.shops ? " shops" : " customers") << " of adjacency " << c.n;
}

class NamesByAdjacency : public testing::TestWithParam<ByAdjacency> {};

TEST_P(NamesByAdjacency, InNameOrder) {
  const ByAdjacency& c = GetParam();
  EXPECT_EQ(c.shops ? nShops(orders(c.day), c.n) : nCust(orders(c.day), c.n), c.names);
}

INSTANTIATE_TEST_SUITE_P(
    BuiltIn, NamesByAdjacency,
    testing::Values(
        ByAdjacency{2, false, 2, {"p25", "p32", "p51"}},
        // "p7" sorts after "p50".
        ByAdjacency{2, false, 3, {"p34", "p38", "p47", "p50", "p7", "p9"}},
        ByAdjacency{2, false, 4, {"p27"}}, ByAdjacency{3, true, 1, {"p20", "p36"}},
        ByAdjacency{3, true, 2, {"p12", "p2", "p21", "p6", "p9"}},
        ByAdjacency{3, true, 3, {"p10", "p25", "p37", "p46"}},
        ByAdjacency{3, true, 4, {"p23", "p24", "p27"}},
        ByAdjacency{4,
                    false,
                    2,
                    {"p19", "p2", "p23", "p26", "p29", "p31", "p32", "p38", "p40", "p41", "p6"}},
        ByAdjacency{4, true, 1, {"p21", "p33", "p35", "p42", "p45", "p47", "p49", "p50"}},
        ByAdjacency{4,
                    true,
                    2,
                    {"p11", "p12", "p13", "p15", "p17", "p20", "p22", "p25", "p30", "p36", "p37",
                     "p46", "p5", "p7", "p9"}}));

struct Partners {
  std::int64_t day;
  std::string name;
  Names shops;      // shopForCust
  Names customers;  // custForShop
};

void PrintTo(const Partners& c, std::ostream* os) {
  *os << "day " << c.day << ' ' << c.name;
}

class PartnersInListOrder : public testing::TestWithParam<Partners> {};

TEST_P(PartnersInListOrder, RepeatsKeptUnsorted) {
  const Partners& c = GetParam();
  EXPECT_EQ(shopForCust(orders(c.day), c.name), c.shops);
  EXPECT_EQ(custForShop(orders(c.day), c.name), c.customers);
}

// The shops of p27 would start with p15 if they were sorted. A name without orders in the role
// asked for gives an empty result, and so does the depot p1 in both roles on each day.
INSTANTIATE_TEST_SUITE_P(BuiltIn, PartnersInListOrder,
                         testing::Values(Partners{2, "p27", {"p18", "p43", "p15", "p49"}, {}},
                                         Partners{2, "p3", {"p4"}, {}},
                                         Partners{3, "p24", {}, {"p28", "p42", "p32", "p44"}},
                                         Partners{1, "p18", {}, {"p30"}},
                                         Partners{4, "p19", {"p11", "p46"}, {}},
                                         Partners{1, "p1", {}, {}}, Partners{2, "p1", {}, {}},
                                         Partners{3, "p1", {}, {}}, Partners{4, "p1", {}, {}}));

// Up to 4 is far enough, since CountsByAdjacency finds no names for the higher values it tries.
TEST(Queries, NeverListTheDepot) {
  for (std::int64_t day = 1; day <= 4; ++day) {
    for (std::int64_t n = 1; n <= 4; ++n) {
      for (const Names& names : {nCust(orders(day), n), nShops(orders(day), n)}) {
        EXPECT_EQ(std::find(names.begin(), names.end(), "p1"), names.end()) << day << ' ' << n;
      }
    }
  }
}

// Lists the built-in days never hold: repeats, names in both roles, nothing at all.
struct SmallList {
  std::string label;
  std::vector<Order> list;
  // The adjacency asked for in both roles; one list appears in several cases with different
  // values.
  std::int64_t n;
  Names customers;  // nCust
  Names shops;      // nShops
};

void PrintTo(const SmallList& c, std::ostream* os) {
  *os << c.label << ", n = " << c.n;
}

class OtherLists : public testing::TestWithParam<SmallList> {};

TEST_P(OtherLists, CountEachRoleWithRepeats) {
  const SmallList& c = GetParam();
  EXPECT_EQ(nCust(c.list, c.n), c.customers);
  EXPECT_EQ(nShops(c.list, c.n), c.shops);
}

// Both orders count, so p3 and p4 have adjacency 2 and neither is found under 1.
const std::vector<Order> twice{{"p3", "p4"}, {"p3", "p4"}};
// p6 is the shop of one order and the customer of the other. The roles are counted apart, so it
// has adjacency 1 in each and is not found under 2.
const std::vector<Order> bothRoles{{"p5", "p6"}, {"p6", "p7"}};

// For n = 0 the result stays empty although p5 is a shop of no order and p7 a customer of none: a
// name is listed only in a role it has in some order.
INSTANTIATE_TEST_SUITE_P(
    Small, OtherLists,
    testing::Values(SmallList{"repeated order", twice, 2, {"p3"}, {"p4"}},
                    SmallList{"repeated order", twice, 1, {}, {}},
                    SmallList{"p6 in both roles", bothRoles, 1, {"p5", "p6"}, {"p6", "p7"}},
                    SmallList{"p6 in both roles", bothRoles, 2, {}, {}},
                    SmallList{"p6 in both roles", bothRoles, 0, {}, {}},
                    SmallList{"p6 in both roles", bothRoles, -1, {}, {}},
                    SmallList{"empty", {}, 1, {}, {}}, SmallList{"empty", {}, 0, {}, {}}));

TEST(Queries, PartnersOfOtherLists) {
  // A partner is given once for each order, so the repeated order yields the same name twice.
  EXPECT_EQ(shopForCust(twice, "p3"), (Names{"p4", "p4"}));
  EXPECT_EQ(custForShop(twice, "p4"), (Names{"p3", "p3"}));
  EXPECT_EQ(shopForCust(bothRoles, "p6"), (Names{"p7"}));
  EXPECT_EQ(custForShop(bothRoles, "p6"), (Names{"p5"}));
  EXPECT_TRUE(shopForCust({}, "p3").empty());
  EXPECT_TRUE(custForShop({}, "p3").empty());
}

}  // namespace
}  // namespace routecheck
