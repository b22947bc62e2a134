#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "data/orders.hpp"

namespace routecheck::detail {

// One role of an order list, customers or shops: each name of the role once, in name
// order, with the other name of each of its orders in list order. Made afresh by each
// operation, so a long list from a caller costs n log n, not a scan of the list per name.
class RoleIndex {
 public:
  using Role = std::string_view Order::*;

  RoleIndex(OrderList list, Role role, Role partner);

  // The names whose adjacency in the role is exactly n, in name order.
  std::vector<std::string_view> withAdjacency(std::int64_t n) const;
  // The other name of each of the name's orders, in list order, repeats kept; its size is
  // the name's adjacency.
  std::span<const std::string_view> partners(std::string_view name) const;
  std::size_t adjacency(std::string_view name) const { return partners(name).size(); }

 private:
  std::vector<std::string_view> names_;
  // The partners of names_[k] are partners_[starts_[k]] up to partners_[starts_[k + 1]].
  std::vector<std::size_t> starts_;
  std::vector<std::string_view> partners_;
};

inline RoleIndex customerIndex(OrderList list) {
  return RoleIndex(list, &Order::customer, &Order::shop);
}
inline RoleIndex shopIndex(OrderList list) {
  return RoleIndex(list, &Order::shop, &Order::customer);
}

}  // namespace routecheck::detail
