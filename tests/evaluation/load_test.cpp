/*
 * Runs the load functions against tables of expected results, in which loads, paths and name lists
 * are written as blank-separated text. The single steps upload, unload and readyUnload come first,
 * then simulate, which combines shops and customers along a route, then test6, which takes a whole
 * path and a day. walk() derives simulate's customers and shops from the day's order list, so a
 * table row needs just a day and names. Two kinds of bad outcome are kept apart: a customer who
 * finds the wrong top gives a returned text, while inconsistent input throws FatalError.
 */
#include "evaluation/load.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/fatal.hpp"
#include "data/orders.hpp"
#include "evaluation/checks.hpp"
#include "tests/evaluation/names.hpp"

namespace routecheck {
namespace {

using Names = std::vector<std::string_view>;

// Loads are written top first.
Load loadOf(std::string_view text) {
  const Names names = namesOf(text);
  return Load(names.begin(), names.end());
}

// The walk of the load check: the day's customers and shops, from an empty load.
std::string walk(std::int64_t day, std::string_view names) {
  const OrderList list = orders(day);
  Names customers, shops;
  for (const Order& order : list) {
    // A name is collected once per order, so a customer with three orders is pushed three times;
    // unique is applied to both lists before simulate gets them.
    customers.push_back(order.customer);
    shops.push_back(order.shop);
  }
  return simulate(unique(customers), unique(shops), list, namesOf(names), Load{});
}

// The same pair twice means two items from "s" are due to "c", so these functions must count
// orders and not distinct pairs.
const std::vector<Order> repeatedOrder{{"c", "s"}, {"c", "s"}, {"d", "t"}};

TEST(Upload, PutsOneItemPerOrderOfTheShopOnTop) {
  EXPECT_EQ(upload(orders(2), "p10", Load{}), loadOf("p10"));
  // Four orders name p24 on day 3, so four items go on top and the older load keeps its order
  // below them.
  EXPECT_EQ(upload(orders(3), "p24", loadOf("p27 p1")), loadOf("p24 p24 p24 p24 p27 p1"));
  EXPECT_EQ(upload(repeatedOrder, "s", loadOf("t")), loadOf("s s t"));
  // Not a shop of the list: a customer, the depot, any text.
  for (std::string_view name : {"p7", "p1", "x"}) {
    EXPECT_EQ(upload(orders(2), name, loadOf("a b")), loadOf("a b")) << name;
  }
}

TEST(Unload, TakesOffOneTopItemPerOrderOfTheCustomer) {
  // Items come off by number, not by name: p7 has three orders on day 2, so "a b c" goes and "d"
  // stays.
  EXPECT_EQ(unload(orders(2), "p7", loadOf("a b c d")), loadOf("d"));
  EXPECT_EQ(unload(orders(2), "p7", loadOf("a b c")), Load{});
  // With fewer items than orders the load ends up empty instead of failing; judging whether the
  // items fit is left to readyUnload.
  EXPECT_EQ(unload(orders(2), "p7", loadOf("a")), Load{});
  EXPECT_EQ(unload(repeatedOrder, "c", loadOf("a b c")), loadOf("c"));
  for (std::string_view name : {"p10", "p1", "x"}) {
    EXPECT_EQ(unload(orders(2), name, loadOf("a b")), loadOf("a b")) << name;
  }
}

TEST(ReadyUnload, WantsExactlyTheCustomersShopsOnTopInAnyOrder) {
  struct Case {
    OrderList list;
    std::string_view customer;
    std::string_view load;
    bool ready;
  };
  // As many top items as the customer has orders are compared, with repeats counted. On day 4 p38
  // is due one p20 and one p5, so "p20 p5 p20 p5" is ready while "p20 p20 p5 p5" is not, although
  // both loads hold the same items.
  for (const Case& c :
       {Case{orders(2), "p7", "p14 p21 p10", true}, Case{orders(2), "p7", "p10 p14 p21 p48", true},
        Case{orders(2), "p7", "p14 p48 p21 p10", false}, Case{orders(2), "p7", "p14 p21", false},
        Case{orders(2), "p7", "p14 p14 p10", false}, Case{orders(1), "p30", "", false},
        Case{orders(1), "p30", "p18", true}, Case{orders(4), "p38", "p20 p20 p5 p5", false},
        Case{orders(4), "p38", "p20 p5 p20 p5", true}, Case{repeatedOrder, "c", "s t", false},
        Case{repeatedOrder, "c", "s s t", true},
        // No customer of the list: nothing is due.
        Case{orders(2), "p10", "", true}, Case{orders(2), "x", "p7", true}}) {
    EXPECT_EQ(readyUnload(c.list, c.customer, loadOf(c.load)), c.ready)
        << c.customer << " with " << c.load;
  }
}

struct Walk {
  std::int64_t day;
  std::string names;
  std::string result;
};

// GoogleTest finds this overload through the parameter's namespace and prints rows with it; the
// cut at 80 characters keeps whole-day routes short.
void PrintTo(const Walk& w, std::ostream* os) {
  *os << "day " << w.day << ", " << w.names.substr(0, 80);
}

class Simulate : public testing::TestWithParam<Walk> {};

TEST_P(Simulate, EndsWhereTheFirstCustomerFindsTheWrongTop) {
  EXPECT_EQ(walk(GetParam().day, GetParam().names), GetParam().result);
}

// Cuts "p1 " from the front and " p1" from the back, three characters each, because simulate
// treats the depot as an unexpected node. The route must start and end with a two-character name.
std::string inner(const std::string& route) {
  return route.substr(3, route.size() - 6);
}

// In "p10 p21 p48 p14 p7" the load before p7 is p14 p48 p21 p10, so p48 sits among the top three
// and p7 fails. In "p10 p21 p14 p7 p7" the first visit empties the load and the second finds
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Walks, Simulate,
    testing::Values(
        Walk{2, "", ""}, Walk{2, "p10 p21 p14 p7", ""}, Walk{2, "p14 p10 p21 p7", ""},
        Walk{2, "p10 p21 p48 p14 p7", "unable unload for: p7"},
        // Last in, first out.
        Walk{2, "p10 p21 p14 p48 p16 p51 p7", ""},
        Walk{2, "p10 p21 p14 p48 p16 p7 p51", "unable unload for: p7"},
        // Items below the top ones are not examined.
        Walk{2, "p48 p10 p21 p14 p7 p16 p51", ""},
        // One visit to a shop loads all of its items.
        Walk{3, "p24 p28 p42 p32 p44", ""}, Walk{3, "p24 p27 p42", "unable unload for: p42"},
        Walk{2, "p10 p21 p7", "unable unload for: p7"}, Walk{1, "p30", "unable unload for: p30"},
        Walk{2, "p10 p21 p14 p7 p7", "unable unload for: p7"},
        // The walk stops at the failing customer: the depot after it is not seen.
        Walk{2, "p7 p1", "unable unload for: p7"}, Walk{4, "p5 p20 p38", "unable unload for: p38"},
        Walk{2, inner(day2Route), ""}, Walk{2, inner(day2RouteP18Moved), "unable unload for: p7"}));

TEST(SimulateArguments, StartsFromTheGivenLoadAndTakesANameInBothListsAsAShop) {
  const Names customers = unique(namesOf("p7 p27"));
  const Names shops = unique(namesOf("p10 p21 p14"));
  EXPECT_EQ(simulate(customers, shops, orders(2), namesOf("p7"), loadOf("p10 p14 p21")), "");

  // "a" is a customer and a shop: taken as a shop it loads the item that "c" needs.
  const std::vector<Order> both{{"a", "s"}, {"c", "a"}};
  // Visiting "a" as a shop loads one "a", which "c" then takes, leaving nothing. Taken as a
  // customer, "a" would want an "s" from an empty load and the walk would stop there.
  EXPECT_EQ(simulate(namesOf("a c"), namesOf("a s"), both, namesOf("a c"), Load{}), "");
}

TEST(SimulateArguments, WalksPathWordsAsWell) {
  const Path path = pathOf("p10 p21 p48 p14 p7");
  EXPECT_EQ(simulate(unique(namesOf("p7 p51")), unique(namesOf("p10 p21 p14 p48 p16")), orders(2),
                     path, Load{}),
            "unable unload for: p7");
}

struct Inconsistent {
  std::int64_t day;
  std::string names;
  std::string text;
};

void PrintTo(const Inconsistent& c, std::ostream* os) {
  *os << "day " << c.day << ", " << c.names;
}

class SimulateFailure : public testing::TestWithParam<Inconsistent> {};

TEST_P(SimulateFailure, IsFatalAndNamesThePlace) {
  const Inconsistent& c = GetParam();
  try {
    (void)walk(c.day, c.names);
    // This records a failure without throwing, so the handler below does not see it.
    ADD_FAILURE() << "no failure";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.text(), c.text);
    const std::string& message = error.message();
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test.
    EXPECT_EQ(message.rfind(c.text + "\n", 0), 0u) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 2) << message;
    // The search starts behind the text, so a match has to come from the part that names the
    // place.
    EXPECT_NE(message.find("simulate", c.text.size()), std::string::npos) << message;
  }
}

const std::string residual = "Unexpected residual load remaining";
// The offending name follows directly, with no blank between, as in "shop)p1".
const std::string unexpected = "Unexpected node in path (neither customer nor shop)";

// A residual is reported when the walk ends with items left: the second p10 in "p10 p21 p10 p14
// p7" loads another item, p7 takes the top three, and one p10 remains. An unexpected node fails as
// soon as it is reached, so "p10 x p21" reports x and not the residual.
INSTANTIATE_TEST_SUITE_P(
    Walks, SimulateFailure,
    testing::Values(
        Inconsistent{1, "p18", residual}, Inconsistent{2, "p48 p10 p21 p14 p7", residual},
        Inconsistent{2, "p10 p21 p10 p14 p7", residual}, Inconsistent{1, "p1", unexpected + "p1"},
        Inconsistent{2, "p1", unexpected + "p1"}, Inconsistent{3, "p1", unexpected + "p1"},
        Inconsistent{4, "p1", unexpected + "p1"}, Inconsistent{2, "p10 x p21", unexpected + "x"},
        Inconsistent{2, "p10 p21 p14 p7 p52", unexpected + "p52"}));

struct LoadCheck {
  const char* day;
  std::string path;
  std::string message;
};

void PrintTo(const LoadCheck& c, std::ostream* os) {
  *os << "day " << c.day << ", " << c.path.substr(0, 80);
}

class Test6 : public testing::TestWithParam<LoadCheck> {};

TEST_P(Test6, WalksTheInnerPath) {
  DeferredDay day = DeferredDay::fromText(GetParam().day);
  EXPECT_EQ(test6(day, pathOf(GetParam().path)), GetParam().message);
}

// Day 4 passes whatever the path is: "p5 p20 p38" fails in the Simulate table, yet gives an empty
// message here, as do an empty path and unknown names.
INSTANTIATE_TEST_SUITE_P(
    Paths, Test6,
    testing::Values(LoadCheck{"2", "p1 p10 p21 p48 p14 p7 p1",
                              "Bad load ordering, unable unload for: p7"},
                    LoadCheck{"2", "p1 p10 p21 p14 p7 p1", ""}, LoadCheck{"2", day2Route, ""},
                    LoadCheck{"2", day2RouteP18Moved, "Bad load ordering, unable unload for: p7"},
                    // The ends are left out whatever they are.
                    LoadCheck{"2", "x p10 p21 p14 p7 y", ""}, LoadCheck{"1", "p1 p1", ""},
                    LoadCheck{"4", "p1 p5 p20 p38 p1", ""}, LoadCheck{"4", "", ""},
                    LoadCheck{"4", "p1", ""}, LoadCheck{"4", "x y z", ""}));

// The rows fix the order of the checks: a missing or unreadable day is reported even for an empty
// path, then a path under two names, and an order list that does not exist matters only once there
// is an inner name to walk.
TEST(LoadCheckDay, IsComparedWithFourFirstAndTheListNeededOnlyForAnInnerName) {
  struct Case {
    DeferredDay day;
    std::string path;
    std::optional<std::string> failure;  // nothing: the empty text
  };
  const std::string tooShort = "the load check needs a path of at least two names";
  for (Case c :
       {Case{DeferredDay::absent(), "", "no day argument"},
        Case{DeferredDay::absent(), "p1 p1", "no day argument"},
        Case{DeferredDay::fromText("abc"), "", "the day argument is not an integer"},
        Case{DeferredDay::fromText("abc"), "p1 p5 p1", "the day argument is not an integer"},
        Case{DeferredDay::fromText("0"), "p1 p1", std::nullopt},
        Case{DeferredDay::fromText("0"), "p1 p5 p1", "no order list for day 0"},
        Case{DeferredDay::fromText("0"), "p1", tooShort},
        Case{DeferredDay::fromText("0"), "", tooShort},
        Case{DeferredDay::fromText("1"), "p1", tooShort},
        Case{DeferredDay::fromText("1"), "", tooShort}}) {
    SCOPED_TRACE(c.path);
    try {
      EXPECT_EQ(test6(c.day, pathOf(c.path)), "");
      EXPECT_FALSE(c.failure) << "no failure";
    } catch (const FatalError& error) {
      // A throw in a row that expects none is compared with the placeholder, so it fails and shows
      // the unexpected text.
      EXPECT_EQ(error.text(), c.failure.value_or("(no failure)"));
    }
  }
}

}  // namespace
}  // namespace routecheck
