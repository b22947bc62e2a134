#pragma once

#include <cstdint>
#include <string>

#include "analysis/chains.hpp"
#include "analysis/groups.hpp"
#include "analysis/queries.hpp"

namespace routecheck {

// The day's order-structure report: four lines, each a label, the number of groups and
// " (", the number of names in them and " positions)", for the pairs, the
// one-customer-many-shops groups, the many-customers-one-shop groups and the chains.
// A day without an order list, or a consistency failure, is a FatalError.
std::string analyse(std::int64_t day);

}  // namespace routecheck
