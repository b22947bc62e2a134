#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "evaluation/path.hpp"

namespace routecheck {

// Names separated by single blanks, as the test tables write them.
inline std::vector<std::string_view> namesOf(std::string_view text) {
  std::vector<std::string_view> names;
  while (!text.empty()) {
    const auto blank = text.find(' ');
    names.push_back(text.substr(0, blank));
    text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
  }
  return names;
}

inline Path pathOf(std::string_view text) {
  Path path;
  for (std::string_view name : namesOf(text)) {
    path.push_back(name);
  }
  return path;
}

// A day-2 route that passes all six checks, and the same with p18 just before p7, which
// puts p18's item on top of p7's three.
inline const std::string day2Route =
    "p1 p48 p16 p51 p46 p19 p25 p20 p39 p36 p34 p4 p3 p11 p5 p41 p29 p40 p50 p10 p21 p14 p7 "
    "p18 p43 p15 p49 p27 p12 p42 p26 p47 p45 p35 p23 p31 p24 p9 p33 p30 p44 p17 p8 p38 p37 p13 "
    "p6 p2 p22 p28 p32 p1";
inline const std::string day2RouteP18Moved =
    "p1 p48 p16 p51 p46 p19 p25 p20 p39 p36 p34 p4 p3 p11 p5 p41 p29 p40 p50 p10 p21 p14 p18 "
    "p7 p43 p15 p49 p27 p12 p42 p26 p47 p45 p35 p23 p31 p24 p9 p33 p30 p44 p17 p8 p38 p37 p13 "
    "p6 p2 p22 p28 p32 p1";

}  // namespace routecheck
