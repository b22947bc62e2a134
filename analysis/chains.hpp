#pragma once

#include "analysis/queries.hpp"
#include "data/orders.hpp"

namespace routecheck {

// The names reversed when the last is smaller than the first, otherwise as they are. An
// empty sequence is a FatalError.
Group reverseIfNeeded(Group names);

// Walk steps on a partial chain: the name added last first, the chain start last.
// chainContWithS stands at a customer and takes its shops, chainContWithC stands at a shop
// and takes its customers, in list order, repeats kept. At a name of one order the walk
// finishes with the partial chain, smaller end first (reverseIfNeeded). At a name of two
// orders, each of its two neighbours that differs from the second name is put in front, in
// list order (the second name is left out wherever it stands), and the other step goes on;
// a walk may pass a name more than once. At a name of no or of 3 and more orders the walk
// fails with the FatalError "chainS: unexpected number of nodes" at a customer, "chainC:
// unexpected number of nodes" at a shop. The next step depends only on the first name, the
// second and the kind of name it stands at; a walk on which these come round again never
// ends, and fails when they first do, with "chainS: the walk does not end" or "chainC: the
// walk does not end" for the kind it then stands at. Walks from chain starts never come
// round again. A partial chain of fewer than two names is a FatalError.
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
