#pragma once

#include <algorithm>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "data/orders.hpp"
#include "evaluation/day.hpp"
#include "evaluation/detail/name_of.hpp"
#include "evaluation/path.hpp"

namespace routecheck {

// A customer list or a shop list; only membership is asked of it.
using NameList = std::span<const std::string_view>;

// The vehicle's load: one item per order taken on, each the name of its shop. The first
// item is the top. A deque, so that items go on and off the top in constant time.
using Load = std::deque<std::string_view>;

// The load with one item of the shop `name` on top for each of its orders.
Load upload(OrderList orderList, std::string_view name, Load load);
// The load without as many top items as the customer `name` has orders.
Load unload(OrderList orderList, std::string_view name, Load load);
// Whether the top items are exactly one from the shop of each order of the customer `name`.
bool readyUnload(OrderList orderList, std::string_view name, const Load& load);

namespace detail {
// simulate's failures, raised from load.cpp so that their place names that file wherever
// the template is instantiated.
[[noreturn]] void unexpectedNode(std::string_view name);
[[noreturn]] void residualLoad();
}  // namespace detail

// Walks the names with the load: the empty text when every customer finds its goods on top
// and nothing is left, else "unable unload for: " and the first customer that does not. A
// name that is neither customer nor shop, or a load left at the end, is a FatalError.
// The names are any range of texts or path words, so a path is walked without a copy.
template <typename Names>
std::string simulate(NameList customers, NameList shops, OrderList orderList, const Names& names,
                     Load load) {
  const auto holds = [](NameList list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  for (const auto& item : names) {
    const std::string_view name = detail::nameOf(item);
    if (holds(shops, name)) {
      load = upload(orderList, name, std::move(load));
    } else if (holds(customers, name)) {
      if (!readyUnload(orderList, name, load)) {
        return "unable unload for: " + std::string(name);
      }
      load = unload(orderList, name, std::move(load));
    } else {
      detail::unexpectedNode(name);
    }
  }
  if (!load.empty()) {
    detail::residualLoad();
  }
  return {};
}

// The load check along the path without its ends; always passes on day 4. Requests the day
// first, and the order list only when there is a name between the ends. Off day 4, a path
// of fewer than two names is a FatalError.
std::string test6(DeferredDay& day, const Path& path);

}  // namespace routecheck
