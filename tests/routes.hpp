#pragma once

#include <string>

namespace routecheck::test {

// The day-1 route that passes every check: it takes on each order's goods and delivers them
// at once, orders in table order. Its path length rounds to 28298.
inline const std::string day1Route =
    "p1 p18 p30 p44 p3 p32 p7 p38 p25 p14 p13 p45 p4 p17 p50 p43 p47 p21 p27 p5 p33 p23 p15 p34 "
    "p37 p36 p35 p24 p2 p22 p8 p20 p41 p26 p48 p40 p9 p16 p49 p42 p28 p31 p12 p46 p10 p19 p51 "
    "p11 p39 p6 p29 p1";

}  // namespace routecheck::test
