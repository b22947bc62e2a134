#pragma once

#include "analysis/queries.hpp"
#include "data/orders.hpp"

namespace routecheck {

// The names reversed when the last is smaller than the first, otherwise as they are. An
// empty sequence is a FatalError.
Group reverseIfNeeded(Group names);

// Walk steps on a partial chain: the name added last first, the chain start last.
// chainContWithS stands at a customer and takes its shops, chainContWithC stands at a shop
// and takes its customers; each hands on to the other until a name of one order ends the
// chain, which is returned with its smaller end first. A name of no or of 3 and more
// orders, or coming back to a name already in the partial chain, is the FatalError
// "chainS: unexpected number of nodes" at a customer, "chainC: unexpected number of nodes"
// at a shop. A partial chain of fewer than two names is a FatalError.
Group chainContWithS(OrderList list, const Group& partial);
Group chainContWithC(OrderList list, const Group& partial);

// The chain walked from each shop of one order whose customer has two orders, in name
// order of those shops.
Groups chainStartShop(OrderList list);
// The chain walked from each customer of one order whose shop has two orders, in name
// order of those customers.
Groups chainStartCust(OrderList list);

// Every chain of the list once, in ascending order.
Groups chainPattern(OrderList list);

}  // namespace routecheck
