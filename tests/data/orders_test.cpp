/*
 * Pins the built-in order lists of days 1 to 4: their sizes, their ends, how many orders each name
 * has, and rules about who may share orders. The helpers reduce a list to counts per name and then
 * to groups of names with equal counts, for the customer or the shop side. The parameterized tests
 * run once per row of expected facts, and the plain tests after them pin particular names, places
 * in the list and the failure for a day without a list.
 */
#include "data/orders.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/fatal.hpp"
#include "data/positions.hpp"

namespace routecheck {
namespace {

using Names = std::vector<std::string_view>;

// The pointer to member selects the field, so one function counts customers or shops. A name
// without an order in that role has no entry, rather than a zero, and the contains() and count()
// checks below rely on that.
std::map<std::string_view, int> adjacency(OrderList list, std::string_view Order::*role) {
  std::map<std::string_view, int> counts;
  for (const Order& order : list) {
    ++counts[order.*role];
  }
  return counts;
}

// Names by number of orders, each set in name order.
std::map<int, Names> byAdjacency(OrderList list, std::string_view Order::*role) {
  // The counts arrive in byte order of the names, so each group comes out sorted without a sort:
  // "p10" stands before "p2".
  std::map<int, Names> groups;
  for (const auto& [name, count] : adjacency(list, role)) {
    groups[count].push_back(name);
  }
  return groups;
}

struct DayFacts {
  std::int64_t day;
  std::size_t size;
  Order first;
  Order last;
  // Index n - 1 holds how many names have n orders. For day 2, {6, 3, 6, 1} means 6*1 + 3*2 + 6*3
  // + 1*4 = 34 orders, the size of that list.
  std::vector<std::size_t> customersByAdjacency;  // 1, 2, 3, 4 orders
  std::vector<std::size_t> shopsByAdjacency;
};

class EachDay : public testing::TestWithParam<DayFacts> {};

TEST_P(EachDay, SizeEndsAndCountsByAdjacency) {
  const DayFacts& facts = GetParam();
  const OrderList list = orders(facts.day);
  // A wrong size ends the test here, because front() and back() need a list that is not empty.
  ASSERT_EQ(list.size(), facts.size);
  EXPECT_EQ(list.front(), facts.first);
  EXPECT_EQ(list.back(), facts.last);
  const auto customers = byAdjacency(list, &Order::customer);
  const auto shops = byAdjacency(list, &Order::shop);
  for (int n = 1; n <= 4; ++n) {
    const auto count = [n](const std::map<int, Names>& groups) {
      // When no name has n orders the group is absent, which counts as 0.
      const auto it = groups.find(n);
      return it == groups.end() ? std::size_t{0} : it->second.size();
    };
    EXPECT_EQ(count(customers), facts.customersByAdjacency[n - 1]) << n << " orders";
    EXPECT_EQ(count(shops), facts.shopsByAdjacency[n - 1]) << n << " orders";
  }
  // The last key is the largest count. The loop stops at 4, so a name with five orders would
  // otherwise go unnoticed.
  EXPECT_LE(customers.rbegin()->first, 4);
  EXPECT_LE(shops.rbegin()->first, 4);
}

TEST_P(EachDay, EveryPositionButTheDepotInOneRoleOnly) {
  const OrderList list = orders(GetParam().day);
  const auto customers = adjacency(list, &Order::customer);
  const auto shops = adjacency(list, &Order::shop);
  std::set<std::string_view> everyone;
  for (const auto& [name, count] : customers) {
    EXPECT_FALSE(shops.contains(name)) << name << " is customer and shop";
    everyone.insert(name);
  }
  for (const auto& [name, count] : shops) {
    everyone.insert(name);
  }
  std::set<std::string_view> expected;
  // Index 0 is the depot, p1, which must have no order.
  for (std::size_t k = 1; k < positions.size(); ++k) {
    expected.insert(positions[k].name);
  }
  // Equality works both ways: a position without an order fails, and so does an order naming
  // something outside the table.
  EXPECT_EQ(everyone, expected);
  EXPECT_FALSE(everyone.contains("p1"));
  for (std::string_view name : everyone) {
    EXPECT_TRUE(findPosition(name)) << name;
  }
}

TEST_P(EachDay, NoRepeatedOrSelfOrder) {
  const OrderList list = orders(GetParam().day);
  std::set<std::pair<std::string_view, std::string_view>> seen;
  for (const Order& order : list) {
    EXPECT_NE(order.customer, order.shop);
    EXPECT_TRUE(seen.insert({order.customer, order.shop}).second)
        << order.customer << "--" << order.shop;
  }
}

TEST_P(EachDay, PartnersOfBusyNamesHaveOneOrder) {
  const OrderList list = orders(GetParam().day);
  const auto customers = adjacency(list, &Order::customer);
  const auto shops = adjacency(list, &Order::shop);
  for (const Order& order : list) {
    // Days 1 and 4 have no name with more than two orders, so these conditions take effect on days
    // 2 and 3.
    if (customers.at(order.customer) >= 3) {
      EXPECT_EQ(shops.at(order.shop), 1) << order.shop;
    }
    if (shops.at(order.shop) >= 3) {
      EXPECT_EQ(customers.at(order.customer), 1) << order.customer;
    }
  }
}

TEST_P(EachDay, RepeatedCallsGiveTheSameList) {
  const OrderList first = orders(GetParam().day);
  for (std::int64_t other = 1; other <= 4; ++other) {
    (void)orders(other);
  }
  const OrderList again = orders(GetParam().day);
  // With both ends given for each list, std::equal also fails when the lengths differ.
  EXPECT_TRUE(std::equal(first.begin(), first.end(), again.begin(), again.end()));
}

INSTANTIATE_TEST_SUITE_P(
    BuiltIn, EachDay,
    testing::Values(DayFacts{1, 25, {"p30", "p18"}, {"p29", "p6"}, {25, 0, 0, 0}, {25, 0, 0, 0}},
                    DayFacts{2, 34, {"p51", "p48"}, {"p32", "p28"}, {6, 3, 6, 1}, {34, 0, 0, 0}},
                    DayFacts{3, 36, {"p51", "p21"}, {"p45", "p25"}, {36, 0, 0, 0}, {2, 5, 4, 3}},
                    DayFacts{4, 38, {"p38", "p5"}, {"p40", "p7"}, {16, 11, 0, 0}, {8, 15, 0, 0}}),
    [](const auto& info) { return "Day" + std::to_string(info.param.day); });

TEST(Orders, NamesWithSeveralOrders) {
  const auto customers2 = byAdjacency(orders(2), &Order::customer);
  EXPECT_EQ(customers2.at(2), (Names{"p25", "p32", "p51"}));
  EXPECT_EQ(customers2.at(3), (Names{"p34", "p38", "p47", "p50", "p7", "p9"}));
  EXPECT_EQ(customers2.at(4), (Names{"p27"}));

  const auto shops3 = byAdjacency(orders(3), &Order::shop);
  EXPECT_EQ(shops3.at(1), (Names{"p20", "p36"}));
  EXPECT_EQ(shops3.at(2), (Names{"p12", "p2", "p21", "p6", "p9"}));
  EXPECT_EQ(shops3.at(3), (Names{"p10", "p25", "p37", "p46"}));
  EXPECT_EQ(shops3.at(4), (Names{"p23", "p24", "p27"}));

  const auto customers4 = byAdjacency(orders(4), &Order::customer);
  EXPECT_EQ(customers4.at(2),
            (Names{"p19", "p2", "p23", "p26", "p29", "p31", "p32", "p38", "p40", "p41", "p6"}));
  const auto shops4 = byAdjacency(orders(4), &Order::shop);
  EXPECT_EQ(shops4.at(1), (Names{"p21", "p33", "p35", "p42", "p45", "p47", "p49", "p50"}));
  EXPECT_EQ(shops4.at(2), (Names{"p11", "p12", "p13", "p15", "p17", "p20", "p22", "p25", "p30",
                                 "p36", "p37", "p46", "p5", "p7", "p9"}));
}

// Places counted from 1, with the partner at each place.
std::vector<std::pair<std::size_t, std::string_view>> ordersOf(std::int64_t day,
                                                               std::string_view name) {
  std::vector<std::pair<std::size_t, std::string_view>> found;
  const OrderList list = orders(day);
  for (std::size_t i = 0; i < list.size(); ++i) {
    // The partner is the opposite field, so the caller need not know which role the name has on
    // that day.
    if (list[i].customer == name) {
      found.emplace_back(i + 1, list[i].shop);
    } else if (list[i].shop == name) {
      found.emplace_back(i + 1, list[i].customer);
    }
  }
  return found;
}

TEST(Orders, KeepTheirTableOrder) {
  using Found = std::vector<std::pair<std::size_t, std::string_view>>;
  EXPECT_EQ(ordersOf(2, "p27"), (Found{{8, "p18"}, {13, "p43"}, {26, "p15"}, {29, "p49"}}));
  EXPECT_EQ(ordersOf(3, "p24"), (Found{{4, "p28"}, {9, "p42"}, {12, "p32"}, {18, "p44"}}));
  EXPECT_EQ(ordersOf(4, "p19"), (Found{{2, "p11"}, {7, "p46"}}));
  // adjacency leaves out names without an order, so 0 confirms that p19 is no shop on day 4 and
  // that both partners above are shops.
  EXPECT_EQ(adjacency(orders(4), &Order::shop).count("p19"), 0u);
}

TEST(Orders, NoListForOtherDaysNamesTheOperation) {
  // The days on either side of the valid range, then a negative one and the two limits of the
  // type.
  for (std::int64_t day :
       {std::int64_t{0}, std::int64_t{5}, std::int64_t{-1},
        std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}) {
    try {
      (void)orders(day);
      ADD_FAILURE() << "day " << day << " gave a list";
    } catch (const FatalError& error) {
      EXPECT_EQ(error.text(), "no order list for day " + std::to_string(day));
      // The search text ends at the colon, so whatever follows it in the message is left open.
      EXPECT_NE(error.message().find("\n  raised in orders\n  at data/orders.cpp:"),
                std::string::npos)
          << error.message();
    }
  }
}

}  // namespace
}  // namespace routecheck
