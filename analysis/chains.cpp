#include "analysis/chains.hpp"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "analysis/detail/role_index.hpp"
#include "data/fatal.hpp"

namespace routecheck {
namespace {

using detail::RoleIndex;

// The kind of name a walk step stands at.
enum class Kind { customer, shop };

Kind other(Kind kind) {
  return kind == Kind::customer ? Kind::shop : Kind::customer;
}

struct Graph {
  RoleIndex customers;
  RoleIndex shops;

  explicit Graph(OrderList list)
      : customers(detail::customerIndex(list)), shops(detail::shopIndex(list)) {}

  std::span<const std::string_view> neighbours(std::string_view name, Kind kind) const {
    return kind == Kind::customer ? customers.partners(name) : shops.partners(name);
  }
};

[[noreturn]] void unexpectedNodes(Kind at) {
  if (at == Kind::customer) {
    throw FatalError("chainS: unexpected number of nodes", here("chainContWithS"));
  }
  throw FatalError("chainC: unexpected number of nodes", here("chainContWithC"));
}

void requireTwoNames(const Group& partial, std::string_view operation) {
  if (partial.size() < 2) {
    throw FatalError(
        "a partial chain needs two names or more, got " + std::to_string(partial.size()),
        here(operation));
  }
}

// Both walk steps as one loop that alternates the kinds, so a long chain needs no deep
// stack. The chain is held reversed, start first, so that putting a name in front is an
// append; `behind` holds every node but the one the walk stands at. A node is a name in one
// kind: a name that is a customer and a shop is two nodes, and a walk may pass both.
Group walk(const Graph& graph, std::vector<std::string_view> chain, Kind at) {
  std::array<std::unordered_set<std::string_view>, 2> behind;
  const auto passed = [&behind](Kind kind) -> std::unordered_set<std::string_view>& {
    return behind[kind == Kind::customer ? 0 : 1];
  };
  Kind kind = at;
  for (auto name = chain.rbegin() + 1; name != chain.rend(); ++name) {
    kind = other(kind);
    passed(kind).insert(*name);
  }
  // Set by a step whose two neighbours were both the name it came from: the next step stands
  // at the same name again.
  bool stalled = false;
  for (;;) {
    const std::string_view first = chain.back();
    const std::string_view second = chain[chain.size() - 2];
    const std::span<const std::string_view> neighbours = graph.neighbours(first, at);
    if (neighbours.size() == 1) {
      break;
    }
    // Going on from a node the walk has passed would run round a cycle for ever.
    if (neighbours.size() != 2 || stalled || passed(at).contains(first)) {
      unexpectedNodes(at);
    }
    stalled = true;
    Kind backKind = at;
    for (auto next = neighbours.rbegin(); next != neighbours.rend(); ++next) {
      if (*next != second) {
        passed(backKind).insert(chain.back());
        chain.push_back(*next);
        backKind = other(at);
        stalled = false;
      }
    }
    at = other(at);
  }
  return reverseIfNeeded(Group(chain.rbegin(), chain.rend()));
}

std::vector<std::string_view> startFirst(const Group& partial) {
  return std::vector<std::string_view>(partial.rbegin(), partial.rend());
}

// Walks from every name of one order in the role `end` whose partner has two orders.
Groups walksFrom(OrderList list, Kind end) {
  const Graph graph(list);
  const RoleIndex& ends = end == Kind::shop ? graph.shops : graph.customers;
  const RoleIndex& inner = end == Kind::shop ? graph.customers : graph.shops;
  Groups chains;
  for (std::string_view start : ends.withAdjacency(1)) {
    const std::string_view next = ends.partners(start).front();
    if (inner.adjacency(next) == 2) {
      chains.push_back(walk(graph, {start, next}, other(end)));
    }
  }
  return chains;
}

}  // namespace

Group reverseIfNeeded(Group names) {
  if (names.empty()) {
    throw FatalError("an empty sequence has no first and no last name", here("reverseIfNeeded"));
  }
  if (names.back() < names.front()) {
    std::ranges::reverse(names);
  }
  return names;
}

Group chainContWithS(OrderList list, const Group& partial) {
  requireTwoNames(partial, "chainContWithS");
  return walk(Graph(list), startFirst(partial), Kind::customer);
}

Group chainContWithC(OrderList list, const Group& partial) {
  requireTwoNames(partial, "chainContWithC");
  return walk(Graph(list), startFirst(partial), Kind::shop);
}

Groups chainStartShop(OrderList list) {
  return walksFrom(list, Kind::shop);
}

Groups chainStartCust(OrderList list) {
  return walksFrom(list, Kind::customer);
}

Groups chainPattern(OrderList list) {
  Groups chains = chainStartShop(list);
  Groups fromCustomers = chainStartCust(list);
  chains.insert(chains.end(), std::make_move_iterator(fromCustomers.begin()),
                std::make_move_iterator(fromCustomers.end()));
  std::ranges::sort(chains);
  chains.erase(std::unique(chains.begin(), chains.end()), chains.end());
  return chains;
}

}  // namespace routecheck
