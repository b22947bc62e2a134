/*
 * Sorts an order list into flat arrays by one role's names, which the lookups then scan or
 * binary-search; the names stay views, so their text must outlive the index.
 */
#include "analysis/detail/role_index.hpp"

#include <algorithm>
#include <utility>

namespace routecheck::detail {

RoleIndex::RoleIndex(OrderList list, Role role, Role partner) {
  using Entry = std::pair<std::string_view, std::string_view>;
  std::vector<Entry> byName;
  byName.reserve(list.size());
  for (const Order& order : list) {
    byName.emplace_back(order.*role, order.*partner);
  }
  // Stable, so that each name's partners keep the list order.
  std::ranges::stable_sort(byName, {}, &Entry::first);
  names_.reserve(list.size());
  starts_.reserve(list.size() + 1);
  partners_.reserve(list.size());
  for (const auto& [name, other] : byName) {
    if (names_.empty() || names_.back() != name) {
      names_.push_back(name);
      starts_.push_back(partners_.size());
    }
    partners_.push_back(other);
  }
  // The closing offset ends the last name's range, so starts_[k + 1] exists for every k.
  // Customer-shop orders A-x, B-y, A-z indexed by customer give names_ A, B, starts_ 0, 2, 3 and
  // partners_ x, z, y.
  starts_.push_back(partners_.size());
}

std::vector<std::string_view> RoleIndex::withAdjacency(std::int64_t n) const {
  std::vector<std::string_view> found;
  for (std::size_t k = 0; k < names_.size(); ++k) {
    // Each indexed name has at least one order, so an n of zero or less matches nothing.
    if (std::cmp_equal(starts_[k + 1] - starts_[k], n)) {
      found.push_back(names_[k]);
    }
  }
  return found;
}

std::span<const std::string_view> RoleIndex::partners(std::string_view name) const {
  const auto it = std::ranges::lower_bound(names_, name);
  if (it == names_.end() || *it != name) {
    return {};
  }
  const auto k = static_cast<std::size_t>(it - names_.begin());
  return std::span(partners_).subspan(starts_[k], starts_[k + 1] - starts_[k]);
}

}  // namespace routecheck::detail
