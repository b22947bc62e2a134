// The order-structure analysis on small order lists against a plain reading of its
// operations over name numbers: the same groups and chains, or the same failure raised in
// the same operation, and only the failures the analysis names; every chain has the shape
// of a walk from a chain start.
//
// Input: byte 0, bit 0: whether customers and shops are kept apart (as on the built-in
// days); its other bits pick a count to query, a name to look up and the chain starts to
// walk from. Byte 1, bits 0 to 2: the number of names of a partial chain (0 to 7) that both
// walk steps go on from; they follow two to a byte, high four bits first. With bit 3 set the
// walks go on from the chain starts instead, and no names follow. Every further byte is one
// order: the high four bits name the customer, the low four the shop. Names are p2 to p17
// (apart: customers p2 to p9, shops p10 to p17).
#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <span>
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

constexpr std::size_t kNames = 16;
constexpr std::array<std::string_view, kNames> alphabet{"p2",  "p3",  "p4",  "p5",  "p6",  "p7",
                                                        "p8",  "p9",  "p10", "p11", "p12", "p13",
                                                        "p14", "p15", "p16", "p17"};

// A name as its place in the alphabet.
using Name = std::uint8_t;
using Ids = std::vector<Name>;
using IdGroups = std::vector<Ids>;

// The place of each name in name order.
constexpr std::array<std::size_t, kNames> rank = [] {
  std::array<std::size_t, kNames> ranks{};
  for (std::size_t k = 0; k < kNames; ++k) {
    for (const std::string_view other : alphabet) {
      ranks[k] += other < alphabet[k] ? 1 : 0;
    }
  }
  return ranks;
}();

bool before(Name a, Name b) {
  return rank[a] < rank[b];
}

bool chainBefore(const Ids& a, const Ids& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), before);
}

enum Role : std::size_t { customer = 0, shop = 1 };

Role other(Role role) {
  return role == customer ? shop : customer;
}

constexpr std::string_view mishmash = "Mishmash in nodes with adjacency 1";
constexpr std::string_view tooShort = "a partial chain needs two names or more, got ";

std::string_view operationAt(Role role) {
  return role == customer ? "chainContWithS" : "chainContWithC";
}

std::string prefixAt(Role role) {
  return role == customer ? "chainS: " : "chainC: ";
}

struct Failed {
  std::string text;
  std::string operation;
  friend bool operator==(const Failed&, const Failed&) = default;
};

template <typename T>
using Outcome = std::variant<T, Failed>;

// The operation that raised a failure, where it names one.
std::string operationOf(const FatalError& error) {
  return error.place() ? error.place()->operation : std::string();
}

template <typename Call>
auto outcomeOf(Call&& call) -> Outcome<decltype(call())> {
  try {
    return call();
  } catch (const FatalError& error) {
    return Failed{error.text(), operationOf(error)};
  }
}

Name idOf(std::string_view name) {
  unsigned number = 0;
  for (const char c : name.substr(std::min<std::size_t>(1, name.size()))) {
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  require(number >= 2 && number < 2 + kNames && alphabet[number - 2] == name,
          "names come from the list or the partial chain");
  return static_cast<Name>(number - 2);
}

Ids idsOf(const std::vector<std::string>& names) {
  Ids ids;
  ids.reserve(names.size());
  for (const std::string& name : names) {
    ids.push_back(idOf(name));
  }
  return ids;
}

IdGroups idsOf(const Groups& groups) {
  IdGroups ids;
  ids.reserve(groups.size());
  for (const Group& group : groups) {
    ids.push_back(idsOf(group));
  }
  return ids;
}

struct IdOrder {
  Name customer;
  Name shop;
};

// The operations as plain loops over the orders, read step by step.
class Reading {
 public:
  explicit Reading(const std::vector<IdOrder>& orders) : orders_(orders) {
    for (Role role : {customer, shop}) {
      neighbours_[role].resize(kNames * orders.size());
    }
    for (const IdOrder& order : orders) {
      add(customer, order.customer, order.shop);
      add(shop, order.shop, order.customer);
    }
  }

  // The other name of each order of the name in the role, in list order, repeats kept.
  std::span<const Name> neighbours(Name name, Role role) const {
    return std::span(neighbours_[role]).subspan(name * orders_.size(), counts_[role][name]);
  }
  std::size_t adjacency(Name name, Role role) const { return counts_[role][name]; }

  Ids withAdjacency(Role role, std::int64_t n) const {
    Ids found;
    for (Name name = 0; name < kNames; ++name) {
      // A name outside the role takes no part in it, whatever n is.
      if (adjacency(name, role) > 0 && static_cast<std::int64_t>(adjacency(name, role)) == n) {
        found.push_back(name);
      }
    }
    std::sort(found.begin(), found.end(), before);
    return found;
  }

  bool isOrder(Name customerName, Name shopName) const {
    return std::any_of(orders_.begin(), orders_.end(), [&](const IdOrder& order) {
      return order.customer == customerName && order.shop == shopName;
    });
  }

  IdGroups onlyPairs() const {
    Ids shopSide;
    Ids customerSide;
    IdGroups pairs;
    for (const Name name : withAdjacency(shop, 1)) {
      const Name partner = neighbours(name, shop)[0];
      if (adjacency(partner, customer) == 1) {
        pairs.push_back({partner, name});
        shopSide.insert(shopSide.end(), {name, partner});
      }
    }
    for (const Name name : withAdjacency(customer, 1)) {
      const Name partner = neighbours(name, customer)[0];
      if (adjacency(partner, shop) == 1) {
        customerSide.insert(customerSide.end(), {name, partner});
      }
    }
    std::sort(shopSide.begin(), shopSide.end());
    std::sort(customerSide.begin(), customerSide.end());
    require(shopSide == customerSide, "the two sides of the pairs agree");
    return pairs;
  }

  // Centres of 3 to 6 orders in the role whose partners have no other order.
  IdGroups stars(Role centres) const {
    IdGroups groups;
    for (std::int64_t n = 3; n <= 6; ++n) {
      for (const Name centre : withAdjacency(centres, n)) {
        const std::span<const Name> around = neighbours(centre, centres);
        if (std::all_of(around.begin(), around.end(),
                        [&](Name name) { return adjacency(name, other(centres)) == 1; })) {
          Ids group{centre};
          group.insert(group.end(), around.begin(), around.end());
          groups.push_back(group);
        }
      }
    }
    return groups;
  }

  // The walk steps as written: each takes the first name's neighbours, finishes at one,
  // puts every one but the second name in front at two, fails at any other number. The
  // state, the first two names and the role, is kept; one that comes again never ends.
  Ids walk(Ids partial, Role at, bool fromStart) const {
    if (partial.size() < 2) {
      throw Failed{std::string(tooShort) + std::to_string(partial.size()),
                   std::string(operationAt(at))};
    }
    std::bitset<2 * kNames * kNames> seen;
    for (;;) {
      const std::size_t state = (at * kNames + partial[0]) * kNames + partial[1];
      if (seen[state]) {
        require(!fromStart, "a walk from a chain start ends");
        throw Failed{prefixAt(at) + "the walk does not end", std::string(operationAt(at))};
      }
      seen.set(state);
      const std::span<const Name> next = neighbours(partial[0], at);
      if (next.size() == 1) {
        if (before(partial.back(), partial.front())) {
          std::reverse(partial.begin(), partial.end());
        }
        return partial;
      }
      if (next.size() != 2) {
        throw Failed{prefixAt(at) + "unexpected number of nodes", std::string(operationAt(at))};
      }
      std::array<Name, 2> front{};
      std::size_t count = 0;
      for (const Name name : next) {
        if (name != partial[1]) {
          front[count++] = name;
        }
      }
      partial.insert(partial.begin(), front.begin(), front.begin() + count);
      at = other(at);
    }
  }

  // Walks from each name of one order in the role `end` whose partner has two orders.
  IdGroups chainsFrom(Role end) const {
    IdGroups chains;
    for (const Name start : withAdjacency(end, 1)) {
      const Name next = neighbours(start, end)[0];
      if (adjacency(next, other(end)) == 2) {
        chains.push_back(walk({next, start}, other(end), true));
      }
    }
    return chains;
  }

  IdGroups chainPattern() const {
    IdGroups chains = chainsFrom(shop);
    const IdGroups more = chainsFrom(customer);
    chains.insert(chains.end(), more.begin(), more.end());
    std::sort(chains.begin(), chains.end(), chainBefore);
    chains.erase(std::unique(chains.begin(), chains.end()), chains.end());
    return chains;
  }

  // The shape of a chain walked from a chain start whose first name has the role `first`:
  // customers and shops alternate along orders, the ends have one order, the inner names two.
  bool hasChainShape(const Ids& chain, Role first) const {
    Role role = first;
    for (std::size_t k = 0; k < chain.size(); ++k, role = other(role)) {
      const bool end = k == 0 || k + 1 == chain.size();
      if (adjacency(chain[k], role) != (end ? 1u : 2u)) {
        return false;
      }
      if (k > 0 &&
          !(role == customer ? isOrder(chain[k], chain[k - 1]) : isOrder(chain[k - 1], chain[k]))) {
        return false;
      }
    }
    return true;
  }

 private:
  void add(Role role, Name name, Name partner) {
    neighbours_[role][name * orders_.size() + counts_[role][name]++] = partner;
  }

  const std::vector<IdOrder>& orders_;
  // The neighbours of name k in a role start at k times the number of orders.
  std::array<std::vector<Name>, 2> neighbours_;
  std::array<std::array<std::size_t, kNames>, 2> counts_{};
};

template <typename Call>
auto expectedOf(Call&& call) -> Outcome<decltype(call())> {
  try {
    return call();
  } catch (const Failed& failed) {
    return failed;
  }
}

void requireChains(const Reading& reading, const IdGroups& chains) {
  for (const Ids& chain : chains) {
    require(chain.size() >= 3, "a chain holds three names or more");
    require(!before(chain.back(), chain.front()), "a chain begins with its smaller end");
    require(reading.hasChainShape(chain, customer) || reading.hasChainShape(chain, shop),
            "a chain alternates customers and shops along orders");
  }
}

// The consistency failures, and the walk steps' own on a partial chain of fewer than two.
bool isNamedFailure(const Failed& failed) {
  for (const Role role : {customer, shop}) {
    if (failed.operation == operationAt(role) &&
        (failed.text == prefixAt(role) + "unexpected number of nodes" ||
         failed.text == prefixAt(role) + "the walk does not end" ||
         failed.text.starts_with(tooShort))) {
      return true;
    }
  }
  return failed.operation == "onlyPairs" && failed.text == mishmash;
}

template <typename T>
void requireSame(const Outcome<T>& actual, const Outcome<T>& expected, std::string_view what) {
  if (const auto* failed = std::get_if<Failed>(&actual)) {
    require(isNamedFailure(*failed), "only the named consistency failures");
  }
  require(actual == expected, what);
}

// Where the walk steps go on from: a partial chain the input names, or a chain start.
struct Walks {
  std::vector<Name> partial;
  bool fromStarts = false;
};

}  // namespace
}  // namespace routecheck::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace routecheck;
  using namespace routecheck::fuzz;
  if (size < 2) {
    return 0;
  }
  const bool apart = (data[0] & 1) != 0;
  const unsigned pick = data[0] >> 1;
  Walks walks;
  walks.fromStarts = (data[1] & 8) != 0;
  std::size_t at = 2;
  if (!walks.fromStarts) {
    const std::size_t length = data[1] & 7;
    if (size < at + (length + 1) / 2) {
      return 0;
    }
    for (std::size_t k = 0; k < length; ++k) {
      walks.partial.push_back(k % 2 == 0 ? data[at + k / 2] >> 4 : data[at + k / 2] & 15);
    }
    at += (length + 1) / 2;
  }
  std::vector<IdOrder> ids;
  std::vector<Order> list;
  for (; at < size; ++at) {
    const unsigned customerName = data[at] >> 4;
    const unsigned shopName = data[at] & 15;
    const IdOrder order =
        apart ? IdOrder{static_cast<Name>(customerName % 8), static_cast<Name>(8 + shopName % 8)}
              : IdOrder{static_cast<Name>(customerName), static_cast<Name>(shopName)};
    ids.push_back(order);
    list.push_back({alphabet[order.customer], alphabet[order.shop]});
  }
  const Reading reading(ids);

  // One count from -1 to 8 and one name, both picked by byte 0.
  const std::int64_t n = static_cast<std::int64_t>(pick % 10) - 1;
  require(idsOf(nShops(list, n)) == reading.withAdjacency(shop, n), "nShops");
  require(idsOf(nCust(list, n)) == reading.withAdjacency(customer, n), "nCust");
  const Name name = static_cast<Name>(pick % kNames);
  const auto expectedNeighbours = [&](Role role) {
    const std::span<const Name> found = reading.neighbours(name, role);
    return Ids(found.begin(), found.end());
  };
  require(idsOf(shopForCust(list, alphabet[name])) == expectedNeighbours(customer), "shopForCust");
  require(idsOf(custForShop(list, alphabet[name])) == expectedNeighbours(shop), "custForShop");

  requireSame(outcomeOf([&] { return idsOf(onlyPairs(list)); }),
              expectedOf([&] { return reading.onlyPairs(); }), "onlyPairs");
  requireSame(outcomeOf([&] { return idsOf(multiCust(list)); }),
              expectedOf([&] { return reading.stars(customer); }), "multiCust");
  requireSame(outcomeOf([&] { return idsOf(multiShop(list)); }),
              expectedOf([&] { return reading.stars(shop); }), "multiShop");

  const auto fromShops = outcomeOf([&] { return idsOf(chainStartShop(list)); });
  const auto fromCustomers = outcomeOf([&] { return idsOf(chainStartCust(list)); });
  const auto chains = outcomeOf([&] { return idsOf(chainPattern(list)); });
  requireSame(fromShops, expectedOf([&] { return reading.chainsFrom(shop); }), "chainStartShop");
  requireSame(fromCustomers, expectedOf([&] { return reading.chainsFrom(customer); }),
              "chainStartCust");
  requireSame(chains, expectedOf([&] { return reading.chainPattern(); }), "chainPattern");
  for (const auto* outcome : {&fromShops, &fromCustomers, &chains}) {
    if (const auto* found = std::get_if<IdGroups>(outcome)) {
      requireChains(reading, *found);
    }
  }
  if (const auto* found = std::get_if<IdGroups>(&chains)) {
    require(std::adjacent_find(found->begin(), found->end(),
                               [](const Ids& a, const Ids& b) { return !chainBefore(a, b); }) ==
                found->end(),
            "chainPattern ascending and distinct");
  }

  // Each walk step on the partial chain, or on one as a chain start makes it, also where the
  // start's neighbour has one order or three and more.
  const auto walk = [&](Role role, const Ids& partial) {
    Group names;
    for (const Name id : partial) {
      names.emplace_back(alphabet[id]);
    }
    const auto step = role == customer ? chainContWithS : chainContWithC;
    requireSame(outcomeOf([&] { return idsOf(step(list, names)); }),
                expectedOf([&] { return reading.walk(partial, role, false); }), operationAt(role));
  };
  if (!walks.fromStarts) {
    walk(customer, walks.partial);
    walk(shop, walks.partial);
    return 0;
  }
  for (const Role end : {shop, customer}) {
    const Ids starts = reading.withAdjacency(end, 1);
    if (!starts.empty()) {
      const Name start = starts[pick % starts.size()];
      walk(other(end), {reading.neighbours(start, end)[0], start});
    }
  }
  return 0;
}
