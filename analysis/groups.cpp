/*
 * Finds isolated pairs and stars by comparing adjacencies across two indexes of the same order
 * list, one per role. Pairs are derived from both roles and must agree before any is returned,
 * while stars are searched from the centre's role alone. Names stay views during the search and
 * are copied into strings for the returned groups.
 */
#include "analysis/groups.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/detail/pairs_check.hpp"
#include "analysis/detail/role_index.hpp"
#include "data/fatal.hpp"

namespace routecheck {
namespace {

using detail::RoleIndex;

// The names of adjacency 1 in one role whose only partner has adjacency 1 too.
struct PairSide {
  std::vector<std::string_view> names;
  std::vector<std::string_view> partners;

  std::vector<std::string_view> joined() const {
    std::vector<std::string_view> all = names;
    all.insert(all.end(), partners.begin(), partners.end());
    return all;
  }
};

PairSide pairSide(const RoleIndex& from, const RoleIndex& to) {
  PairSide side;
  for (std::string_view name : from.withAdjacency(1)) {
    // Adjacency 1 guarantees exactly one partner, so front() has an element to return.
    const std::string_view partner = from.partners(name).front();
    if (to.adjacency(partner) == 1) {
      side.names.push_back(name);
      side.partners.push_back(partner);
    }
  }
  return side;
}

// Centres of 3 to 6 orders whose partners all have no other order.
Groups stars(const RoleIndex& centres, const RoleIndex& partners) {
  Groups groups;
  for (std::int64_t n = 3; n <= 6; ++n) {
    for (std::string_view centre : centres.withAdjacency(n)) {
      const std::span<const std::string_view> around = centres.partners(centre);
      // With orders A-x, A-y, A-z the group is A, x, y, z; one more order B-z gives z adjacency 2
      // and drops the whole group. A partner repeated within the centre's own orders fails the
      // same way.
      if (std::ranges::all_of(
              around, [&](std::string_view name) { return partners.adjacency(name) == 1; })) {
        Group group{std::string(centre)};
        group.insert(group.end(), around.begin(), around.end());
        groups.push_back(std::move(group));
      }
    }
  }
  return groups;
}

}  // namespace

namespace detail {

// Sorting is needed because the sides list the roles in opposite order: the single pair A-x
// arrives as x, A from the shops and as A, x from the customers.
void crossCheckPairs(std::vector<std::string_view> shopSide,
                     std::vector<std::string_view> customerSide) {
  std::ranges::sort(shopSide);
  std::ranges::sort(customerSide);
  if (shopSide != customerSide) {
    throw FatalError("Mishmash in nodes with adjacency 1", here("onlyPairs"));
  }
}

}  // namespace detail

Groups onlyPairs(OrderList list) {
  const RoleIndex shops = detail::shopIndex(list);
  const RoleIndex customers = detail::customerIndex(list);
  const PairSide fromShops = pairSide(shops, customers);
  detail::crossCheckPairs(fromShops.joined(), pairSide(customers, shops).joined());
  Groups pairs;
  for (std::size_t k = 0; k < fromShops.names.size(); ++k) {
    // The search started from the shops, so the customer is the partner here and has to be put
    // first.
    pairs.push_back(Group{std::string(fromShops.partners[k]), std::string(fromShops.names[k])});
  }
  return pairs;
}

Groups multiCust(OrderList list) {
  return stars(detail::customerIndex(list), detail::shopIndex(list));
}

Groups multiShop(OrderList list) {
  return stars(detail::shopIndex(list), detail::customerIndex(list));
}

}  // namespace routecheck
