#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace routecheck {

struct Position {
  std::string_view name;
  double x;
  double y;
};

struct Coordinates {
  double x;
  double y;
};

inline constexpr std::size_t positionCount = 51;

// The built-in instance's positions; entry k is named "p" followed by k, and "p1" is the depot.
inline constexpr std::array<Position, positionCount> positions{{
    {"p1", 565, 575},    {"p2", 25, 185},    {"p3", 345, 750},   {"p4", 945, 685},
    {"p5", 845, 655},    {"p6", 880, 660},   {"p7", 25, 230},    {"p8", 525, 1000},
    {"p9", 580, 1175},   {"p10", 650, 1130}, {"p11", 1605, 620}, {"p12", 1220, 580},
    {"p13", 1465, 200},  {"p14", 1530, 5},   {"p15", 845, 680},  {"p16", 725, 370},
    {"p17", 145, 665},   {"p18", 415, 635},  {"p19", 510, 875},  {"p20", 560, 365},
    {"p21", 300, 465},   {"p22", 520, 585},  {"p23", 480, 415},  {"p24", 835, 625},
    {"p25", 975, 580},   {"p26", 1215, 245}, {"p27", 1320, 315}, {"p28", 1250, 400},
    {"p29", 660, 180},   {"p30", 410, 250},  {"p31", 420, 555},  {"p32", 575, 665},
    {"p33", 1150, 1160}, {"p34", 700, 580},  {"p35", 685, 595},  {"p36", 685, 610},
    {"p37", 770, 610},   {"p38", 795, 645},  {"p39", 720, 635},  {"p40", 760, 650},
    {"p41", 475, 960},   {"p42", 95, 260},   {"p43", 875, 920},  {"p44", 700, 500},
    {"p45", 555, 815},   {"p46", 830, 485},  {"p47", 1170, 65},  {"p48", 830, 610},
    {"p49", 605, 625},   {"p50", 595, 360},  {"p51", 1340, 725},
}};

// The coordinates of the position of that exact name, or nothing when no position has it.
constexpr std::optional<Coordinates> findPosition(std::string_view name) {
  for (const Position& position : positions) {
    if (position.name == name) {
      return Coordinates{position.x, position.y};
    }
  }
  return std::nullopt;
}

}  // namespace routecheck
