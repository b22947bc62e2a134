#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/orders.hpp"

namespace routecheck {

// Position names the caller owns: nothing returned points into the order list.
using Names = std::vector<std::string>;
// One pair, one-customer-many-shops group, many-customers-one-shop group or chain.
using Group = std::vector<std::string>;
using Groups = std::vector<Group>;

// Every name that is the shop of exactly n orders of the list, each once, in name order.
Names nShops(OrderList list, std::int64_t n);
// Every name that is the customer of exactly n orders of the list, each once, in name order.
Names nCust(OrderList list, std::int64_t n);

// The shop of every order of the customer, in list order, repeats kept.
Names shopForCust(OrderList list, std::string_view customer);
// The customer of every order of the shop, in list order, repeats kept.
Names custForShop(OrderList list, std::string_view shop);

}  // namespace routecheck
