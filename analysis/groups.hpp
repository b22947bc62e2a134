#pragma once

#include "analysis/queries.hpp"
#include "data/orders.hpp"

namespace routecheck {

// Each order whose customer and shop have no other order, as (customer, shop), in name
// order of the shops. Both roles are cross-checked first; a mismatch is the FatalError
// "Mishmash in nodes with adjacency 1".
Groups onlyPairs(OrderList list);

// Each customer of 3 to 6 orders whose shops have no other order, followed by those shops
// in list order; by the customer's number of orders, then by name.
Groups multiCust(OrderList list);

// Each shop of 3 to 6 orders whose customers have no other order, followed by those
// customers in list order; by the shop's number of orders, then by name.
Groups multiShop(OrderList list);

}  // namespace routecheck
