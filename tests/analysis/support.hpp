#pragma once

#include <ostream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "analysis/queries.hpp"
#include "data/fatal.hpp"
#include "data/orders.hpp"

namespace routecheck {

// A fatal failure as a value: its text and the operation its message names.
struct Failure {
  std::string text;
  std::string operation;

  friend bool operator==(const Failure&, const Failure&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Failure& failure) {
    return os << '"' << failure.text << "\" raised in " << failure.operation;
  }
};

inline Failure failureOf(const FatalError& error) {
  return {error.text(), error.place() ? error.place()->operation : ""};
}

template <typename T>
using Outcome = std::variant<T, Failure>;

// The call's result, or the failure it ends in.
template <typename Call>
auto outcomeOf(Call&& call) -> Outcome<decltype(call())> {
  try {
    return call();
  } catch (const FatalError& error) {
    return failureOf(error);
  }
}

// The same orders with customer and shop exchanged.
inline std::vector<Order> swapped(const std::vector<Order>& list) {
  std::vector<Order> result;
  for (const Order& order : list) {
    result.push_back({order.shop, order.customer});
  }
  return result;
}

}  // namespace routecheck
