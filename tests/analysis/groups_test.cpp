/*
 * Runs onlyPairs, multiCust and multiShop over the built-in order lists of days 1 to 4 and over
 * small lists written out here, and compares whole results, so the order of the groups and of the
 * names in a group counts. Small lists are also searched with customer and shop exchanged, which
 * makes one expectation serve both star searches. The last test calls detail::crossCheckPairs
 * directly with two name sequences. It needs outcomeOf, which turns a fatal failure into a value
 * that can be compared.
 */
#include "analysis/groups.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/detail/pairs_check.hpp"
#include "data/orders.hpp"
#include "tests/analysis/support.hpp"

namespace routecheck {
namespace {

struct DayGroups {
  std::int64_t day;
  // Customer first, then shop. The pairs stand in the text order of their shop names, so in day 1
  // the pair of p46 comes before that of p5.
  Groups pairs;
  // The customer leads its group and its shops follow in the order of their orders in the list;
  // smaller groups come before larger ones.
  Groups oneCustomer;  // multiCust
  Groups oneShop;      // multiShop
};

class GroupsOfEachDay : public testing::TestWithParam<DayGroups> {};

TEST_P(GroupsOfEachDay, InResultOrder) {
  const DayGroups& c = GetParam();
  EXPECT_EQ(onlyPairs(orders(c.day)), c.pairs);
  EXPECT_EQ(multiCust(orders(c.day)), c.oneCustomer);
  EXPECT_EQ(multiShop(orders(c.day)), c.oneShop);
}

INSTANTIATE_TEST_SUITE_P(
    BuiltIn, GroupsOfEachDay,
    testing::Values(
        DayGroups{1,
                  {{"p39", "p11"}, {"p13", "p14"}, {"p49", "p16"}, {"p50", "p17"}, {"p30", "p18"},
                   {"p51", "p19"}, {"p41", "p20"}, {"p27", "p21"}, {"p8", "p22"},  {"p15", "p23"},
                   {"p2", "p24"},  {"p48", "p26"}, {"p12", "p31"}, {"p7", "p32"},  {"p37", "p34"},
                   {"p35", "p36"}, {"p25", "p38"}, {"p9", "p40"},  {"p28", "p42"}, {"p47", "p43"},
                   {"p3", "p44"},  {"p4", "p45"},  {"p10", "p46"}, {"p33", "p5"},  {"p29", "p6"}},
                  {},
                  {}},
        // The customer p27 of four orders comes after those of three, though its name is
        // smaller; p25, p32 and p51 with two orders form no group.
        DayGroups{2,
                  {{"p5", "p11"},
                   {"p30", "p33"},
                   {"p13", "p37"},
                   {"p3", "p4"},
                   {"p35", "p45"},
                   {"p2", "p6"}},
                  {{"p34", "p20", "p39", "p36"},
                   {"p38", "p44", "p17", "p8"},
                   {"p47", "p12", "p42", "p26"},
                   {"p50", "p41", "p29", "p40"},
                   {"p7", "p10", "p21", "p14"},
                   {"p9", "p23", "p31", "p24"},
                   {"p27", "p18", "p43", "p15", "p49"}},
                  {}},
        DayGroups{3,
                  {{"p34", "p20"}, {"p14", "p36"}},
                  {},
                  {{"p10", "p4", "p48", "p8"},
                   {"p25", "p3", "p26", "p45"},
                   {"p37", "p11", "p19", "p7"},
                   {"p46", "p49", "p38", "p15"},
                   {"p23", "p22", "p29", "p50", "p31"},
                   {"p24", "p28", "p42", "p32", "p44"},
                   {"p27", "p47", "p16", "p5", "p39"}}},
        DayGroups{4,
                  {{"p39", "p33"}, {"p8", "p35"}, {"p43", "p42"}, {"p24", "p45"}, {"p18", "p49"}},
                  {},
                  {}}),
    [](const auto& info) { return "Day" + std::to_string(info.param.day); });

struct SmallList {
  std::string label;
  std::vector<Order> list;
  Groups pairs;
  Groups oneCustomer;  // multiCust
  Groups oneShop;      // multiShop
};

// GoogleTest finds this overload by argument-dependent lookup and shows the label in a failure
// message in place of the struct's raw bytes.
void PrintTo(const SmallList& c, std::ostream* os) {
  *os << c.label;
}

class GroupsOfOtherLists : public testing::TestWithParam<SmallList> {};

TEST_P(GroupsOfOtherLists, FoundByAdjacency) {
  const SmallList& c = GetParam();
  EXPECT_EQ(onlyPairs(c.list), c.pairs);
  EXPECT_EQ(multiCust(c.list), c.oneCustomer);
  EXPECT_EQ(multiShop(c.list), c.oneShop);
  // The two star searches differ in the roles alone.
  EXPECT_EQ(multiShop(swapped(c.list)), c.oneCustomer);
  // Exchanging the roles turns customer p2 with the shops p10, p11 and p12 into shop p2 with three
  // customers, so the expected group stays the same, name for name.
  EXPECT_EQ(multiCust(swapped(c.list)), c.oneShop);
}

// A customer with `count` orders, at shops of no other order.
std::vector<Order> customerWithShops(std::size_t count) {
  // Static, and made of literals, because the orders hold views of these names after the function
  // returns. There are seven names and the index is not checked, so `count` may be 7 at most.
  static const std::vector<std::string_view> shops{"p10", "p11", "p12", "p13", "p14", "p15", "p16"};
  std::vector<Order> list;
  for (std::size_t k = 0; k < count; ++k) {
    list.push_back({"p2", shops[k]});
  }
  return list;
}

// The list is taken by value, so the caller's list is left as it was.
std::vector<Order> withOrder(std::vector<Order> list, Order order) {
  list.push_back(order);
  return list;
}

// Three to six orders make a star; the cases of two and of seven stand just outside that range.
// Each shop of a star must have that one order alone: a second order at p12 spoils the group of
// p2, and p3 forms no pair either, as its shop p12 then has two orders.
INSTANTIATE_TEST_SUITE_P(
    Small, GroupsOfOtherLists,
    testing::Values(
        SmallList{"empty list", {}, {}, {}, {}},
        SmallList{"one order", {{"p2", "p3"}}, {{"p2", "p3"}}, {}, {}},
        SmallList{"one order twice", {{"p2", "p3"}, {"p2", "p3"}}, {}, {}, {}},
        SmallList{"names in both roles",
                  {{"p3", "p2"}, {"p2", "p3"}},
                  {{"p3", "p2"}, {"p2", "p3"}},
                  {},
                  {}},
        SmallList{"customer is its own shop", {{"p2", "p2"}}, {{"p2", "p2"}}, {}, {}},
        SmallList{"customer of three", customerWithShops(3), {}, {{"p2", "p10", "p11", "p12"}}, {}},
        SmallList{"a shop of the three has another order",
                  withOrder(customerWithShops(3), {"p3", "p12"}),
                  {},
                  {},
                  {}},
        SmallList{"customer of two", customerWithShops(2), {}, {}, {}},
        SmallList{"customer of six",
                  customerWithShops(6),
                  {},
                  {{"p2", "p10", "p11", "p12", "p13", "p14", "p15"}},
                  {}},
        SmallList{"customer of seven", customerWithShops(7), {}, {}, {}},
        SmallList{"one shop named twice", {{"p2", "p3"}, {"p2", "p3"}, {"p2", "p4"}}, {}, {}, {}},
        SmallList{"a pair beside a star",
                  {{"p4", "p5"}, {"p2", "p3"}, {"p4", "p7"}, {"p4", "p6"}},
                  {{"p2", "p3"}},
                  {{"p4", "p5", "p7", "p6"}},
                  {}},
        SmallList{"adjacency before name",
                  {{"p2", "p10"},
                   {"p9", "p20"},
                   {"p2", "p11"},
                   {"p9", "p21"},
                   {"p2", "p12"},
                   {"p9", "p22"},
                   {"p2", "p13"}},
                  {},
                  {{"p9", "p20", "p21", "p22"}, {"p2", "p10", "p11", "p12", "p13"}},
                  {}}));

TEST(OnlyPairs, CrossCheckFailsOnlyWhenTheSidesDiffer) {
  using Side = std::vector<std::string_view>;
  struct Case {
    Side shopSide;
    Side customerSide;
    bool passes;
  };
  // The two sides may list the names in different order: p3, p2 against p2, p3 passes. A differing
  // name, a shorter side and an empty side against a filled one all give the same failure.
  for (const Case& c : {Case{{"p3", "p2"}, {"p2", "p3"}, true}, Case{{}, {}, true},
                        Case{{"p3", "p2"}, {"p2", "p4"}, false}, Case{{"p3", "p2"}, {"p2"}, false},
                        Case{{}, {"p2", "p3"}, false}}) {
    // The check has no result of its own to compare, so the lambda returns true to mark that it
    // came through without a failure.
    const Outcome<bool> outcome = outcomeOf([&] {
      detail::crossCheckPairs(c.shopSide, c.customerSide);
      return true;
    });
    const Failure mishmash{"Mishmash in nodes with adjacency 1", "onlyPairs"};
    EXPECT_EQ(outcome, c.passes ? Outcome<bool>{true} : Outcome<bool>{mishmash});
  }
}

}  // namespace
}  // namespace routecheck
