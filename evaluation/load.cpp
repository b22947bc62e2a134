/*
 * Checks that goods picked up along a path can come off the top of the load where they are due.
 * The load is a stack handed by value from step to step of simulate's walk: shops push onto its
 * front, and a customer's items are compared with the front before they are removed. A bad order
 * comes back as text, while a malformed path or leftover load throws FatalError.
 */
#include "evaluation/load.hpp"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "data/fatal.hpp"
#include "evaluation/checks.hpp"

namespace routecheck {
namespace {

// The names of a path between its two ends, walked in place.
struct InnerPath {
  std::counted_iterator<Path::Iterator> first;
  std::counted_iterator<Path::Iterator> begin() const { return first; }
  std::default_sentinel_t end() const { return {}; }
};

}  // namespace

namespace detail {

void unexpectedNode(std::string_view name) {
  throw FatalError("Unexpected node in path (neither customer nor shop)" + std::string(name),
                   here("simulate"));
}

void residualLoad() {
  throw FatalError("Unexpected residual load remaining", here("simulate"));
}

}  // namespace detail

Load upload(OrderList orderList, std::string_view name, Load load) {
  for (const Order& order : orderList) {
    if (order.shop == name) {
      // Views the order's own text, not `name`, so the load does not depend on the walked name
      // staying alive.
      load.push_front(order.shop);
    }
  }
  return load;
}

Load unload(OrderList orderList, std::string_view name, Load load) {
  const auto count = std::count_if(orderList.begin(), orderList.end(),
                                   [name](const Order& order) { return order.customer == name; });
  // Clamped so that a load shorter than the customer's orders is emptied, not erased past its end.
  const auto taken = std::min(static_cast<std::size_t>(count), load.size());
  load.erase(load.begin(), load.begin() + static_cast<std::ptrdiff_t>(taken));
  return load;
}

bool readyUnload(OrderList orderList, std::string_view name, const Load& load) {
  std::vector<std::string_view> due;
  for (const Order& order : orderList) {
    if (order.customer == name) {
      due.push_back(order.shop);
    }
  }
  if (load.size() < due.size()) {
    return false;
  }
  std::vector<std::string_view> top(load.begin(),
                                    load.begin() + static_cast<std::ptrdiff_t>(due.size()));
  // Sorting ignores order within the top items but keeps duplicates: due A, B matches top B, A but
  // not A, A.
  std::sort(due.begin(), due.end());
  std::sort(top.begin(), top.end());
  return due == top;
}

std::string test6(DeferredDay& day, const Path& path) {
  const std::int64_t dayNumber = day.request();
  if (dayNumber == 4) {
    return {};
  }
  if (path.size() < 2) {
    throw FatalError("the load check needs a path of at least two names", here("test6"));
  }
  if (path.size() == 2) {
    return {};
  }
  const OrderList list = orders(dayNumber);
  std::vector<std::string_view> customers;
  std::vector<std::string_view> shops;
  for (const Order& order : list) {
    customers.push_back(order.customer);
    shops.push_back(order.shop);
  }
  // Five names give a count of 3 from the second name on; sizes below 2, which would wrap the
  // subtraction, were rejected above.
  const InnerPath inner{
      std::counted_iterator(std::next(path.begin()), static_cast<std::ptrdiff_t>(path.size() - 2))};
  std::string walk =
      simulate(unique(std::move(customers)), unique(std::move(shops)), list, inner, Load{});
  return walk.empty() ? std::string() : "Bad load ordering, " + walk;
}

}  // namespace routecheck
