/*
 * Runs the four group searches over one day's order list and joins their summaries into one text.
 * A FatalError from a search passes through, so there is no partial report.
 */
#include "analysis/analysis.hpp"

#include <cstddef>
#include <string_view>

#include "data/orders.hpp"

namespace routecheck {
namespace {

// Adds up the group sizes without removing repeats: two pairs give "Pairs: 2 (4 positions)".
std::string line(std::string_view label, const Groups& groups) {
  std::size_t names = 0;
  for (const Group& group : groups) {
    names += group.size();
  }
  std::string text(label);
  text += std::to_string(groups.size());
  text += " (";
  text += std::to_string(names);
  text += " positions)\n";
  return text;
}

}  // namespace

std::string analyse(std::int64_t day) {
  // Each line asks for the list itself, the pairs line first.
  std::string report = line("Pairs: ", onlyPairs(orders(day)));
  report += line("One customer many shops: ", multiCust(orders(day)));
  report += line("Many customers one shop: ", multiShop(orders(day)));
  report += line("Chains: ", chainPattern(orders(day)));
  return report;
}

}  // namespace routecheck
