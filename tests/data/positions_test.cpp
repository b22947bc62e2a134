/*
 * Checks the built-in table of positions: its naming, its coordinates, the look-up by name and the
 * extreme distances between pairs. Exact comparison of doubles works here because the coordinates
 * are whole numbers, whose squares and sums are exact.
 */
#include "data/positions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>

namespace routecheck {
namespace {

double distance(const Position& a, const Position& b) {
  const double dx = a.x - b.x;
  const double dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

TEST(Positions, AreNamedInTableOrder) {
  for (std::size_t k = 0; k < positions.size(); ++k) {
    // Index k holds the name with number k + 1, so positions[0] is p1.
    EXPECT_EQ(positions[k].name, "p" + std::to_string(k + 1));
  }
}

TEST(Positions, CoordinatesAreWholeMultiplesOfFiveWithinTheirBounds) {
  // The starting values lie far outside the table, so the first position replaces all four.
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  std::set<std::pair<double, double>> seen;
  for (const Position& p : positions) {
    for (double c : {p.x, p.y}) {
      EXPECT_EQ(std::fmod(c, 5.0), 0.0) << p.name;
    }
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
    EXPECT_TRUE(seen.insert({p.x, p.y}).second) << p.name << " shares its coordinates";
  }
  EXPECT_EQ(minX, 25);
  EXPECT_EQ(maxX, 1605);
  EXPECT_EQ(minY, 5);
  EXPECT_EQ(maxY, 1175);
}

TEST(Positions, LookUpByExactName) {
  const auto depot = findPosition("p1");
  ASSERT_TRUE(depot);
  EXPECT_EQ(depot->x, 565);
  EXPECT_EQ(depot->y, 575);
  const auto last = findPosition("p51");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->x, 1340);
  EXPECT_EQ(last->y, 725);
  // Near misses: another case, a leading zero, the numbers next to 1 and 51, nothing, and a
  // trailing blank.
  for (const char* name : {"P1", "p01", "p0", "p52", "", "p1 "}) {
    EXPECT_FALSE(findPosition(name)) << '"' << name << '"';
  }
}

TEST(Positions, SmallestAndLargestDistances) {
  std::pair<std::string_view, std::string_view> closest, farthest;
  double smallest = 1e18, largest = 0;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    // Starting at i + 1 visits each pair once and keeps a position from being paired with itself
    // at distance 0.
    for (std::size_t j = i + 1; j < positions.size(); ++j) {
      const double d = distance(positions[i], positions[j]);
      // The strict comparison keeps the first of several equally close pairs.
      if (d < smallest) {
        smallest = d;
        closest = {positions[i].name, positions[j].name};
      }
      if (d > largest) {
        largest = d;
        farthest = {positions[i].name, positions[j].name};
      }
    }
  }
  EXPECT_EQ(smallest, 15.0);
  EXPECT_EQ(closest, std::make_pair(std::string_view("p35"), std::string_view("p36")));
  EXPECT_EQ(farthest, std::make_pair(std::string_view("p2"), std::string_view("p11")));
  EXPECT_EQ(distance(positions[0], positions[1]), std::sqrt(540.0 * 540.0 + 390.0 * 390.0));
}

}  // namespace
}  // namespace routecheck
