#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace routecheck {

// Goods are taken on at the shop and delivered to the customer.
struct Order {
  std::string_view customer;
  std::string_view shop;

  friend bool operator==(const Order&, const Order&) = default;
};

// A read-only sequence of orders: a day's list, or any list a caller makes.
using OrderList = std::span<const Order>;

// The day's orders in their fixed order; any day but 1 to 4 is a FatalError.
OrderList orders(std::int64_t day);

}  // namespace routecheck
