#include "analysis/chains.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/orders.hpp"
#include "tests/analysis/support.hpp"

namespace routecheck {
namespace {

TEST(ReverseIfNeeded, SmallerEndComesFirst) {
  struct Case {
    Group names;
    Group turned;
  };
  for (const Case& c : {Case{{"p3", "p22", "p27"}, {"p27", "p22", "p3"}},
                        Case{{"p27", "p22", "p3"}, {"p27", "p22", "p3"}},
                        Case{{"p5", "p2", "p5"}, {"p5", "p2", "p5"}}, Case{{"p5"}, {"p5"}}}) {
    EXPECT_EQ(reverseIfNeeded(c.names), c.turned);
  }
}

TEST(ReverseIfNeeded, EmptySequenceFails) {
  const Failure failure = std::get<Failure>(outcomeOf([] { return reverseIfNeeded({}); }));
  EXPECT_EQ(failure.operation, "reverseIfNeeded");
  EXPECT_FALSE(failure.text.empty());
}

const Group day4Long{"p27", "p11", "p19", "p46", "p6", "p7", "p40", "p22", "p3"};

struct DayChains {
  std::int64_t day;
  Groups fromShops;      // chainStartShop
  Groups fromCustomers;  // chainStartCust
  Groups chains;         // chainPattern
};

class ChainsOfEachDay : public testing::TestWithParam<DayChains> {};

TEST_P(ChainsOfEachDay, WalkedFromBothEnds) {
  const DayChains& c = GetParam();
  EXPECT_EQ(chainStartShop(orders(c.day)), c.fromShops);
  EXPECT_EQ(chainStartCust(orders(c.day)), c.fromCustomers);
  EXPECT_EQ(chainPattern(orders(c.day)), c.chains);
}

INSTANTIATE_TEST_SUITE_P(
    BuiltIn, ChainsOfEachDay,
    testing::Values(
        DayChains{1, {}, {}, {}},
        // From the shops p16, p19, p22, p28, p46 and p48.
        DayChains{2,
                  {{"p16", "p51", "p48"},
                   {"p19", "p25", "p46"},
                   {"p22", "p32", "p28"},
                   {"p22", "p32", "p28"},
                   {"p19", "p25", "p46"},
                   {"p16", "p51", "p48"}},
                  {},
                  {{"p16", "p51", "p48"}, {"p19", "p25", "p46"}, {"p22", "p32", "p28"}}},
        // From the customers p13, p17, p18, p30, p33, p35, p40, p41, p43 and p51.
        DayChains{3,
                  {},
                  {{"p13", "p21", "p51"},
                   {"p17", "p9", "p41"},
                   {"p18", "p12", "p30"},
                   {"p18", "p12", "p30"},
                   {"p33", "p2", "p35"},
                   {"p33", "p2", "p35"},
                   {"p40", "p6", "p43"},
                   {"p17", "p9", "p41"},
                   {"p40", "p6", "p43"},
                   {"p13", "p21", "p51"}},
                  {{"p13", "p21", "p51"},
                   {"p17", "p9", "p41"},
                   {"p18", "p12", "p30"},
                   {"p33", "p2", "p35"},
                   {"p40", "p6", "p43"}}},
        // From the shops p21, p47 and p50, and from the customers p10, p14, p16, p27, p28,
        // p3, p34, p4, p44, p48 and p51. The cycle p41, p15, p29, p12, p26, p17 gives none.
        DayChains{4,
                  {{"p21", "p32", "p36", "p44"},
                   {"p14", "p5", "p38", "p20", "p31", "p47"},
                   {"p50", "p23", "p25", "p51"}},
                  {{"p10", "p30", "p48"},
                   {"p14", "p5", "p38", "p20", "p31", "p47"},
                   {"p16", "p37", "p2", "p13", "p34"},
                   day4Long,
                   {"p28", "p9", "p4"},
                   day4Long,
                   {"p16", "p37", "p2", "p13", "p34"},
                   {"p28", "p9", "p4"},
                   {"p21", "p32", "p36", "p44"},
                   {"p10", "p30", "p48"},
                   {"p50", "p23", "p25", "p51"}},
                  {{"p10", "p30", "p48"},
                   {"p14", "p5", "p38", "p20", "p31", "p47"},
                   {"p16", "p37", "p2", "p13", "p34"},
                   {"p21", "p32", "p36", "p44"},
                   day4Long,
                   {"p28", "p9", "p4"},
                   {"p50", "p23", "p25", "p51"}}}),
    [](const auto& info) { return "Day" + std::to_string(info.param.day); });

using Step = std::function<Group(OrderList, const Group&)>;

struct WalkCase {
  std::string label;
  std::vector<Order> list;  // empty: day 4
  Step step;
  Group partial;
  Outcome<Group> outcome;
};

void PrintTo(const WalkCase& c, std::ostream* os) {
  *os << c.label;
}

class WalkSteps : public testing::TestWithParam<WalkCase> {};

TEST_P(WalkSteps, FinishOrFail) {
  const WalkCase& c = GetParam();
  const OrderList list = c.list.empty() ? orders(4) : OrderList(c.list);
  EXPECT_EQ(outcomeOf([&] { return c.step(list, c.partial); }), c.outcome);
}

const Failure chainS{"chainS: unexpected number of nodes", "chainContWithS"};
const Failure chainC{"chainC: unexpected number of nodes", "chainContWithC"};
const Failure chainSEndless{"chainS: the walk does not end", "chainContWithS"};
const Failure chainCEndless{"chainC: the walk does not end", "chainContWithC"};

// Two names joined by two orders in each direction.
const std::vector<Order> doubledBothWays{{"p2", "p3"}, {"p2", "p3"}, {"p3", "p2"}, {"p3", "p2"}};

INSTANTIATE_TEST_SUITE_P(
    Day4, WalkSteps,
    testing::Values(
        // p22's neighbours p3 and p40 put p40 in front, then p7, p6, p46, p19, p11, p27.
        WalkCase{"from the customer p3", {}, chainContWithC, {"p22", "p3"}, day4Long},
        WalkCase{"from the customer p27, turned", {}, chainContWithC, {"p11", "p27"}, day4Long},
        WalkCase{"from p3, one step on", {}, chainContWithS, {"p40", "p22", "p3"}, day4Long},
        // Round the cycle p41, p17, p26, p12, p29, p15 and back to the first two names,
        // whichever kind of name the walk enters it from.
        WalkCase{"round the cycle from the customer p41",
                 {},
                 chainContWithS,
                 {"p41", "p15"},
                 chainSEndless},
        WalkCase{"round the cycle from the shop p15",
                 {},
                 chainContWithC,
                 {"p15", "p41"},
                 chainCEndless}));

INSTANTIATE_TEST_SUITE_P(
    Small, WalkSteps,
    testing::Values(
        WalkCase{"a shop has no orders as a customer",
                 {{"p51", "p48"}, {"p51", "p16"}},
                 chainContWithS,
                 {"p48", "p51"},
                 chainS},
        WalkCase{"a customer has no orders as a shop",
                 {{"p51", "p48"}, {"p52", "p48"}},
                 chainContWithC,
                 {"p51", "p48"},
                 chainC},
        // Both neighbours are the name the walk came from: the next step stands at p2 again,
        // as a shop, which has no orders.
        WalkCase{
            "one order twice", {{"p2", "p3"}, {"p2", "p3"}}, chainContWithS, {"p2", "p3"}, chainC},
        // As above, but p2 as a shop has the customers p5 and p6: both go in front, and p5
        // has one order.
        WalkCase{"one order twice, then two customers",
                 {{"p2", "p3"}, {"p2", "p3"}, {"p5", "p2"}, {"p6", "p2"}},
                 chainContWithS,
                 {"p2", "p3"},
                 Group{"p3", "p2", "p6", "p5"}},
        // As above, but p5 has three orders: the failure is that of the step standing there.
        WalkCase{
            "one order twice, then a customer of three",
            {{"p2", "p3"}, {"p2", "p3"}, {"p5", "p2"}, {"p6", "p2"}, {"p5", "p7"}, {"p5", "p8"}},
            chainContWithS,
            {"p2", "p3"},
            chainS},
        // The walk stands at names the partial chain holds already, and finishes.
        WalkCase{"on through names already in the chain",
                 {{"p3", "p4"}, {"p2", "p4"}},
                 chainContWithC,
                 {"p4", "p2", "p4", "p2"},
                 Group{"p2", "p4", "p2", "p4", "p3"}},
        // p3 the shop is stood at twice, after p2 and after p5, before p4 ends the walk.
        WalkCase{"a shop passed twice",
                 {{"p5", "p3"}, {"p5", "p4"}, {"p4", "p3"}},
                 chainContWithC,
                 {"p3", "p2"},
                 Group{"p2", "p3", "p4", "p5", "p3", "p4"}},
        // p6 the customer stands in the partial chain; p6 the shop, next, has no orders.
        WalkCase{"a name of no orders after a name in the chain",
                 {{"p6", "p5"}, {"p6", "p5"}},
                 chainContWithS,
                 {"p6", "p5", "p6"},
                 chainC},
        // Neither shop of p4 is p6: both go in front, and p5 has three customers.
        WalkCase{"a name of three orders after a name in the chain",
                 {{"p6", "p5"}, {"p4", "p5"}, {"p4", "p5"}},
                 chainContWithS,
                 {"p4", "p6", "p4"},
                 chainC},
        // p2 as a customer and as a shop: p3 is both neighbours each time, and after two
        // steps the walk stands where it began.
        WalkCase{"two names doubled both ways",
                 doubledBothWays,
                 chainContWithS,
                 {"p2", "p3"},
                 chainSEndless},
        WalkCase{"four names in a ring",
                 {{"p2", "p3"}, {"p2", "p4"}, {"p5", "p3"}, {"p5", "p4"}},
                 chainContWithS,
                 {"p2", "p3"},
                 chainSEndless},
        // (p3 p4), then (p6 p6 ...) at a shop, (p3 p3 ...) at a customer, and (p6 p6 ...)
        // again: the walk entered at a customer comes round at a shop.
        WalkCase{"round from the second step",
                 {{"p3", "p6"}, {"p3", "p6"}},
                 chainContWithS,
                 {"p3", "p4"},
                 chainCEndless},
        // (p5 p5) at a customer, (p2 p3) at a shop, then (p5 p2) at a customer, which comes
        // again four steps later.
        WalkCase{"round from the third step",
                 {{"p5", "p2"}, {"p2", "p2"}, {"p5", "p3"}, {"p2", "p3"}},
                 chainContWithS,
                 {"p5", "p5"},
                 chainSEndless}));

TEST(WalkSteps, NeedTwoNamesBeforeLookingAtTheList) {
  struct Case {
    Step step;
    std::string operation;
  };
  for (const Case& c :
       {Case{chainContWithS, "chainContWithS"}, Case{chainContWithC, "chainContWithC"}}) {
    for (const Group& partial : {Group{}, Group{"p51"}}) {
      // The list would give a chain, had the partial chain two names.
      const Outcome<Group> outcome = outcomeOf([&] { return c.step(orders(2), partial); });
      ASSERT_TRUE(std::holds_alternative<Failure>(outcome)) << partial.size() << " names";
      const Failure& failure = std::get<Failure>(outcome);
      EXPECT_EQ(failure.operation, c.operation);
      EXPECT_NE(failure.text, chainS.text);
      EXPECT_NE(failure.text, chainC.text);
    }
  }
}

TEST(WalkSteps, FailureNamesItsPlace) {
  try {
    (void)chainContWithS(orders(2), {"p48", "p51"});
    ADD_FAILURE() << "no failure";
  } catch (const FatalError& error) {
    EXPECT_NE(error.message().find("\n  raised in chainContWithS\n  at analysis/chains.cpp:"),
              std::string::npos)
        << error.message();
  }
}

struct StartCase {
  std::string label;
  std::vector<Order> list;
  Outcome<Groups> fromShops;      // chainStartShop
  Outcome<Groups> fromCustomers;  // chainStartCust
  Outcome<Groups> chains;         // chainPattern
};

void PrintTo(const StartCase& c, std::ostream* os) {
  *os << c.label;
}

class ChainsOfOtherLists : public testing::TestWithParam<StartCase> {};

TEST_P(ChainsOfOtherLists, FromTheirStarts) {
  const StartCase& c = GetParam();
  EXPECT_EQ(outcomeOf([&] { return chainStartShop(c.list); }), c.fromShops);
  EXPECT_EQ(outcomeOf([&] { return chainStartCust(c.list); }), c.fromCustomers);
  EXPECT_EQ(outcomeOf([&] { return chainPattern(c.list); }), c.chains);
}

INSTANTIATE_TEST_SUITE_P(
    Small, ChainsOfOtherLists,
    testing::Values(
        StartCase{"empty list", {}, Groups{}, Groups{}, Groups{}},
        StartCase{"walk from p3 reaches the customer p5 of three orders",
                  {{"p2", "p3"}, {"p2", "p4"}, {"p5", "p4"}, {"p5", "p6"}, {"p5", "p7"}},
                  chainS,
                  Groups{},
                  chainS},
        StartCase{"walk from p2 reaches the shop p5 of three orders",
                  {{"p2", "p3"}, {"p4", "p3"}, {"p4", "p5"}, {"p6", "p5"}, {"p7", "p5"}},
                  Groups{},
                  chainC,
                  chainC},
        StartCase{"a customer of three shops",
                  {{"p2", "p3"}, {"p2", "p4"}, {"p2", "p5"}},
                  Groups{},
                  Groups{},
                  Groups{}},
        StartCase{"a customer of two shops",
                  {{"p2", "p3"}, {"p2", "p4"}},
                  Groups{{"p3", "p2", "p4"}, {"p3", "p2", "p4"}},
                  Groups{},
                  Groups{{"p3", "p2", "p4"}}},
        // p2 is a shop of one order and a customer of one order: each walk ends at the name
        // it started from, in the other role.
        StartCase{"a chain that ends where it began",
                  {{"p3", "p2"}, {"p3", "p4"}, {"p2", "p4"}},
                  Groups{{"p2", "p4", "p3", "p2"}},
                  Groups{{"p2", "p3", "p4", "p2"}},
                  Groups{{"p2", "p3", "p4", "p2"}, {"p2", "p4", "p3", "p2"}}},
        // The walk from the customer p2 starts next to p2 the shop: two nodes, no cycle.
        StartCase{"a chain start beside its own name",
                  {{"p2", "p2"}, {"p3", "p2"}},
                  Groups{},
                  Groups{{"p2", "p2", "p3"}, {"p2", "p2", "p3"}},
                  Groups{{"p2", "p2", "p3"}}},
        // The chain passes p2 as a shop and later as a customer.
        StartCase{
            "a chain through both roles of one name",
            {{"p3", "p4"}, {"p3", "p2"}, {"p5", "p2"}, {"p5", "p6"}, {"p2", "p6"}, {"p2", "p7"}},
            Groups{{"p4", "p3", "p2", "p5", "p6", "p2", "p7"},
                   {"p4", "p3", "p2", "p5", "p6", "p2", "p7"}},
            Groups{},
            Groups{{"p4", "p3", "p2", "p5", "p6", "p2", "p7"}}}));

// Names "<prefix>0" to "<prefix>(count - 1)", kept for the orders that view them.
std::vector<std::string> numbered(char prefix, std::size_t count) {
  std::vector<std::string> names;
  for (std::size_t k = 0; k < count; ++k) {
    names.push_back(prefix + std::to_string(k));
  }
  return names;
}

// A million orders: customer k between the shops k and k + 1.
class MillionOrders : public testing::Test {
 protected:
  static constexpr std::size_t customers = 500000;
  const std::vector<std::string> customer = numbered('c', customers);
  const std::vector<std::string> shop = numbered('s', customers + 1);

  std::vector<Order> line() const {
    std::vector<Order> list;
    for (std::size_t k = 0; k < customers; ++k) {
      list.push_back({customer[k], shop[k]});
      list.push_back({customer[k], shop[k + 1]});
    }
    return list;
  }
};

TEST_F(MillionOrders, FormOneChain) {
  Group expected;
  for (std::size_t k = 0; k < customers; ++k) {
    expected.push_back(shop[k]);
    expected.push_back(customer[k]);
  }
  expected.push_back(shop[customers]);
  EXPECT_EQ(chainPattern(line()), Groups{expected});
}

TEST_F(MillionOrders, ClosedIntoARingDoNotEnd) {
  std::vector<Order> ring = line();
  ring.back().shop = shop[0];
  EXPECT_EQ(outcomeOf([&] {
              return chainContWithS(ring, {customer[0], shop[0]});
            }),
            Outcome<Group>{chainSEndless});
  EXPECT_EQ(chainPattern(ring), Groups{});
}

}  // namespace
}  // namespace routecheck
