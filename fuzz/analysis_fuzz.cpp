// The order-structure analysis on small order lists against a plain reading of its
// operations: the same groups and chains, or the same consistency failure, and only those
// the analysis names; every chain has the shape of a walk from a chain start.
//
// Input: byte 0, bit 0: whether customers and shops are kept apart (as on the built-in
// days); its other bits pick a count to query and the start of a single walk. Every further byte is
// one order: the high four bits name the customer, the low four the shop, from p2 to p17 (apart:
// customers p2 to p9, shops p10 to p17).
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis/chains.hpp"
#include "analysis/groups.hpp"
#include "analysis/queries.hpp"
#include "data/fatal.hpp"
#include "data/orders.hpp"
#include "fuzz/reference.hpp"

namespace routecheck::fuzz {
namespace {

constexpr std::array<std::string_view, 16> alphabet{"p2",  "p3",  "p4",  "p5",  "p6",  "p7",
                                                    "p8",  "p9",  "p10", "p11", "p12", "p13",
                                                    "p14", "p15", "p16", "p17"};

constexpr std::string_view chainS = "chainS: unexpected number of nodes";
constexpr std::string_view chainC = "chainC: unexpected number of nodes";
constexpr std::string_view mishmash = "Mishmash in nodes with adjacency 1";

struct Failed {
  std::string text;
  friend bool operator==(const Failed&, const Failed&) = default;
};

template <typename T>
using Outcome = std::variant<T, Failed>;

// A walk that the reading below cannot finish; no walk from a chain start is one.
struct Endless {};

template <typename Call>
auto outcomeOf(Call&& call) -> Outcome<decltype(call())> {
  try {
    return call();
  } catch (const FatalError& error) {
    return Failed{error.text()};
  }
}

// The operations as plain loops over the list, with names as owned texts.
class Reading {
 public:
  explicit Reading(const std::vector<Order>& list) : list_(list) {
    for (const Order& order : list) {
      ++customers_[std::string(order.customer)];
      ++shops_[std::string(order.shop)];
    }
  }

  Names nShops(std::int64_t n) const { return withCount(shops_, n); }
  Names nCust(std::int64_t n) const { return withCount(customers_, n); }

  Names shopForCust(std::string_view customer) const {
    Names found;
    for (const Order& order : list_) {
      if (order.customer == customer) {
        found.emplace_back(order.shop);
      }
    }
    return found;
  }

  Names custForShop(std::string_view shop) const {
    Names found;
    for (const Order& order : list_) {
      if (order.shop == shop) {
        found.emplace_back(order.customer);
      }
    }
    return found;
  }

  Groups onlyPairs() const {
    const Names shops = nShops(1);
    const Names customers = nCust(1);
    Groups pairs;
    Names shopSide;
    Names customerSide;
    for (const std::string& shop : shops) {
      const std::string customer = custForShop(shop).front();
      if (contains(customers, customer)) {
        pairs.push_back({customer, shop});
        shopSide.push_back(shop);
        shopSide.push_back(customer);
      }
    }
    for (const std::string& customer : customers) {
      const std::string shop = shopForCust(customer).front();
      if (contains(shops, shop)) {
        customerSide.push_back(customer);
        customerSide.push_back(shop);
      }
    }
    std::sort(shopSide.begin(), shopSide.end());
    std::sort(customerSide.begin(), customerSide.end());
    require(shopSide == customerSide, "the two sides of the pairs agree");
    return pairs;
  }

  Groups multiCust() const { return stars(true); }
  Groups multiShop() const { return stars(false); }

  Group walk(Group partial, bool atCustomer) const {
    for (std::size_t steps = 0; steps <= list_.size() + 2; ++steps) {
      const Names next = atCustomer ? shopForCust(partial[0]) : custForShop(partial[0]);
      if (next.size() == 1) {
        return reverseIfNeeded(std::move(partial));
      }
      if (next.size() != 2) {
        throw Failed{std::string(atCustomer ? chainS : chainC)};
      }
      Group front;
      for (const std::string& name : next) {
        if (name != partial[1]) {
          front.push_back(name);
        }
      }
      partial.insert(partial.begin(), front.begin(), front.end());
      atCustomer = !atCustomer;
    }
    throw Endless{};
  }

  Groups chainStartShop() const {
    Groups chains;
    const Names inner = nCust(2);
    for (const std::string& shop : nShops(1)) {
      const std::string customer = custForShop(shop).front();
      if (contains(inner, customer)) {
        chains.push_back(walk({customer, shop}, true));
      }
    }
    return chains;
  }

  Groups chainStartCust() const {
    Groups chains;
    const Names inner = nShops(2);
    for (const std::string& customer : nCust(1)) {
      const std::string shop = shopForCust(customer).front();
      if (contains(inner, shop)) {
        chains.push_back(walk({shop, customer}, false));
      }
    }
    return chains;
  }

  Groups chainPattern() const {
    Groups chains = chainStartShop();
    const Groups more = chainStartCust();
    chains.insert(chains.end(), more.begin(), more.end());
    std::sort(chains.begin(), chains.end());
    chains.erase(std::unique(chains.begin(), chains.end()), chains.end());
    return chains;
  }

  static Group reverseIfNeeded(Group names) {
    if (names.back() < names.front()) {
      std::reverse(names.begin(), names.end());
    }
    return names;
  }

  static bool contains(const Names& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  }

 private:
  // A map ordered by name holds each name once with its number of orders.
  static Names withCount(const std::map<std::string, std::int64_t>& counts, std::int64_t n) {
    Names found;
    for (const auto& [name, count] : counts) {
      if (count == n) {
        found.push_back(name);
      }
    }
    return found;
  }

  Groups stars(bool customerCentres) const {
    const Names partnersOfOne = customerCentres ? nShops(1) : nCust(1);
    Groups groups;
    for (std::int64_t n = 3; n <= 6; ++n) {
      for (const std::string& centre : customerCentres ? nCust(n) : nShops(n)) {
        const Names around = customerCentres ? shopForCust(centre) : custForShop(centre);
        if (std::all_of(around.begin(), around.end(),
                        [&](const std::string& name) { return contains(partnersOfOne, name); })) {
          Group group{centre};
          group.insert(group.end(), around.begin(), around.end());
          groups.push_back(group);
        }
      }
    }
    return groups;
  }

  const std::vector<Order>& list_;
  std::map<std::string, std::int64_t> customers_;
  std::map<std::string, std::int64_t> shops_;
};

template <typename Call>
auto expectedOf(Call&& call) -> Outcome<decltype(call())> {
  try {
    return call();
  } catch (const Failed& failed) {
    return failed;
  } catch (const Endless&) {
    fail("a walk from a chain start does not end");
  }
}

bool isOrder(const std::vector<Order>& list, std::string_view customer, std::string_view shop) {
  return std::find(list.begin(), list.end(), Order{customer, shop}) != list.end();
}

// The shape of a chain walked from a chain start, its first name a customer or a shop:
// customers and shops alternate along orders of the list, the ends have one order, the
// inner names two.
bool hasChainShape(const Reading& reading, const std::vector<Order>& list, const Group& chain,
                   bool firstIsCustomer) {
  for (std::size_t k = 0; k < chain.size(); ++k) {
    const bool customer = (k % 2 == 0) == firstIsCustomer;
    const std::size_t adjacency =
        (customer ? reading.shopForCust(chain[k]) : reading.custForShop(chain[k])).size();
    if (adjacency != (k == 0 || k + 1 == chain.size() ? 1u : 2u)) {
      return false;
    }
    if (k > 0 && !(customer ? isOrder(list, chain[k], chain[k - 1])
                            : isOrder(list, chain[k - 1], chain[k]))) {
      return false;
    }
  }
  return true;
}

void requireChains(const Reading& reading, const std::vector<Order>& list, const Groups& chains) {
  for (const Group& chain : chains) {
    require(chain.size() >= 3, "a chain holds three names or more");
    require(!(chain.back() < chain.front()), "a chain begins with its smaller end");
    require(hasChainShape(reading, list, chain, true) || hasChainShape(reading, list, chain, false),
            "a chain alternates customers and shops along orders");
  }
}

template <typename T>
void requireSame(const Outcome<T>& actual, const Outcome<T>& expected, std::string_view what) {
  if (const auto* failed = std::get_if<Failed>(&actual)) {
    require(failed->text == chainS || failed->text == chainC || failed->text == mishmash,
            "only the named consistency failures");
  }
  require(actual == expected, what);
}

}  // namespace
}  // namespace routecheck::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace routecheck;
  using namespace routecheck::fuzz;
  if (size == 0) {
    return 0;
  }
  const bool apart = (data[0] & 1) != 0;
  std::vector<Order> list;
  for (std::size_t k = 1; k < size; ++k) {
    const unsigned customer = data[k] >> 4;
    const unsigned shop = data[k] & 15;
    list.push_back(apart ? Order{alphabet[customer % 8], alphabet[8 + shop % 8]}
                         : Order{alphabet[customer], alphabet[shop]});
  }
  const Reading reading(list);

  // The counts the analysis asks for, and one more that byte 0 picks from -1 to 8.
  for (const std::int64_t n :
       {std::int64_t{1}, std::int64_t{2}, std::int64_t{data[0] / 2 % 10 - 1}}) {
    require(nShops(list, n) == reading.nShops(n), "nShops");
    require(nCust(list, n) == reading.nCust(n), "nCust");
  }
  for (const std::string_view name : alphabet) {
    require(shopForCust(list, name) == reading.shopForCust(name), "shopForCust");
    require(custForShop(list, name) == reading.custForShop(name), "custForShop");
  }
  requireSame(outcomeOf([&] { return onlyPairs(list); }),
              expectedOf([&] { return reading.onlyPairs(); }), "onlyPairs");
  requireSame(outcomeOf([&] { return multiCust(list); }),
              expectedOf([&] { return reading.multiCust(); }), "multiCust");
  requireSame(outcomeOf([&] { return multiShop(list); }),
              expectedOf([&] { return reading.multiShop(); }), "multiShop");

  const auto fromShops = outcomeOf([&] { return chainStartShop(list); });
  const auto fromCustomers = outcomeOf([&] { return chainStartCust(list); });
  const auto chains = outcomeOf([&] { return chainPattern(list); });
  requireSame(fromShops, expectedOf([&] { return reading.chainStartShop(); }), "chainStartShop");
  requireSame(fromCustomers, expectedOf([&] { return reading.chainStartCust(); }),
              "chainStartCust");
  requireSame(chains, expectedOf([&] { return reading.chainPattern(); }), "chainPattern");
  for (const auto* outcome : {&fromShops, &fromCustomers, &chains}) {
    if (const auto* found = std::get_if<Groups>(outcome)) {
      requireChains(reading, list, *found);
    }
  }
  if (const auto* found = std::get_if<Groups>(&chains)) {
    require(
        std::adjacent_find(found->begin(), found->end(),
                           [](const Group& a, const Group& b) { return !(a < b); }) == found->end(),
        "chainPattern ascending and distinct");
  }

  // The walk steps on a partial chain as a chain start makes it, also where the start's
  // neighbour has one order or three and more; byte 0 picks the start.
  const Names shops = reading.nShops(1);
  if (!shops.empty()) {
    const std::string& shop = shops[data[0] / 2 % shops.size()];
    const Group partial{reading.custForShop(shop).front(), shop};
    requireSame(outcomeOf([&] { return chainContWithS(list, partial); }),
                expectedOf([&] { return reading.walk(partial, true); }), "chainContWithS");
  }
  const Names customers = reading.nCust(1);
  if (!customers.empty()) {
    const std::string& customer = customers[data[0] / 2 % customers.size()];
    const Group partial{reading.shopForCust(customer).front(), customer};
    requireSame(outcomeOf([&] { return chainContWithC(list, partial); }),
                expectedOf([&] { return reading.walk(partial, false); }), "chainContWithC");
  }
  return 0;
}
