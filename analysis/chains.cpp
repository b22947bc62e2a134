#include "analysis/chains.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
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

[[noreturn]] void doesNotEnd(Kind at) {
  if (at == Kind::customer) {
    throw FatalError("chainS: the walk does not end", here("chainContWithS"));
  }
  throw FatalError("chainC: the walk does not end", here("chainContWithC"));
}

void requireTwoNames(const Group& partial, std::string_view operation) {
  if (partial.size() < 2) {
    throw FatalError(
        "a partial chain needs two names or more, got " + std::to_string(partial.size()),
        here(operation));
  }
}

// All that the next step depends on: the partial chain's first two names and the kind of
// name the step stands at. A walk whose state comes round again goes round for ever.
struct State {
  std::string_view first;
  std::string_view second;
  Kind at;

  friend bool operator==(const State&, const State&) = default;
};

// Takes the step that stands at `state`. False where the walk finishes, at a name of one
// order; otherwise `state` becomes the next one and the names put in front are appended to
// `chain`, which is held start first, when there is one. A name of no or of 3 and more
// orders fails.
bool step(const Graph& graph, State& state, std::vector<std::string_view>* chain) {
  const std::span<const std::string_view> neighbours = graph.neighbours(state.first, state.at);
  if (neighbours.size() == 1) {
    return false;
  }
  if (neighbours.size() != 2) {
    unexpectedNodes(state.at);
  }
  std::array<std::string_view, 2> front;
  std::size_t count = 0;
  for (const std::string_view name : neighbours) {
    if (name != state.second) {
      front[count++] = name;
    }
  }
  if (chain != nullptr) {
    for (std::size_t k = count; k-- > 0;) {
      chain->push_back(front[k]);
    }
  }
  // When both neighbours are the second name the chain does not grow, and the next step
  // stands at the same two names in the other kind.
  if (count == 1) {
    state.second = state.first;
  } else if (count == 2) {
    state.second = front[1];
  }
  if (count > 0) {
    state.first = front[0];
  }
  state.at = other(state.at);
  return true;
}

// The kind of name at the first state of a walk that comes round again, given that its
// states repeat every `cycle` steps: one cursor `cycle` steps ahead of the other meets it
// there.
Kind firstRepeated(const Graph& graph, State start, std::size_t cycle) {
  State ahead = start;
  for (std::size_t k = 0; k < cycle; ++k) {
    step(graph, ahead, nullptr);
  }
  while (!(start == ahead)) {
    step(graph, start, nullptr);
    step(graph, ahead, nullptr);
  }
  return start.at;
}

// Both walk steps as one loop that alternates the kinds, so a long chain needs no deep
// stack. The chain is held reversed, start first, so that putting a name in front is an
// append. Repeats are found as Brent's cycle search finds them: each state is compared with
// one saved state, which moves on whenever the steps since it reach a power of two. That
// keeps no state behind and catches a repeating walk within a few rounds of its cycle.
Group walk(const Graph& graph, std::vector<std::string_view> chain, Kind at) {
  const State start{chain.back(), chain[chain.size() - 2], at};
  State state = start;
  State saved = start;
  std::size_t round = 1;
  std::size_t since = 0;
  while (step(graph, state, &chain)) {
    ++since;
    if (state == saved) {
      doesNotEnd(firstRepeated(graph, start, since));
    }
    if (since == round) {
      saved = state;
      round *= 2;
      since = 0;
    }
  }
  return reverseIfNeeded(Group(chain.rbegin(), chain.rend()));
}

std::vector<std::string_view> startFirst(const Group& partial) {
  return std::vector<std::string_view>(partial.rbegin(), partial.rend());
}

// Walks from every name of one order in the role `end` whose partner has two orders.
Groups walksFrom(const Graph& graph, Kind end) {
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
  return walksFrom(Graph(list), Kind::shop);
}

Groups chainStartCust(OrderList list) {
  return walksFrom(Graph(list), Kind::customer);
}

Groups chainPattern(OrderList list) {
  // One index of the list serves the walks from both kinds of start.
  const Graph graph(list);
  Groups chains = walksFrom(graph, Kind::shop);
  Groups fromCustomers = walksFrom(graph, Kind::customer);
  chains.insert(chains.end(), std::make_move_iterator(fromCustomers.begin()),
                std::make_move_iterator(fromCustomers.end()));
  std::ranges::sort(chains);
  chains.erase(std::unique(chains.begin(), chains.end()), chains.end());
  return chains;
}

}  // namespace routecheck
