/*
 * Answers name lookups on an order list with strings copied out of it, through a temporary role
 * index for adjacency counts and a direct scan for partners.
 */
#include "analysis/queries.hpp"

#include "analysis/detail/role_index.hpp"

namespace routecheck {
namespace {

Names owned(const std::vector<std::string_view>& names) {
  return Names(names.begin(), names.end());
}

// One pass suffices for a single name, without the sort an index would cost, and it keeps list
// order and repeats by itself. A name with no order in the role gives an empty result.
Names partnersInListOrder(OrderList list, detail::RoleIndex::Role role,
                          detail::RoleIndex::Role partner, std::string_view name) {
  Names found;
  for (const Order& order : list) {
    if (order.*role == name) {
      found.emplace_back(order.*partner);
    }
  }
  return found;
}

}  // namespace

Names nShops(OrderList list, std::int64_t n) {
  return owned(detail::shopIndex(list).withAdjacency(n));
}

Names nCust(OrderList list, std::int64_t n) {
  return owned(detail::customerIndex(list).withAdjacency(n));
}

Names shopForCust(OrderList list, std::string_view customer) {
  return partnersInListOrder(list, &Order::customer, &Order::shop, customer);
}

Names custForShop(OrderList list, std::string_view shop) {
  return partnersInListOrder(list, &Order::shop, &Order::customer, shop);
}

}  // namespace routecheck
