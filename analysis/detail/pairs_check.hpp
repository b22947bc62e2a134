#pragma once

#include <string_view>
#include <vector>

namespace routecheck::detail {

// The pairs as found from the shops (shops, then their customers) and from the customers
// (customers, then their shops) must hold the same names; otherwise a FatalError.
void crossCheckPairs(std::vector<std::string_view> shopSide,
                     std::vector<std::string_view> customerSide);

}  // namespace routecheck::detail
