// Prints the analysis of day 2, then the message of a failure raised inside the library,
// whose place line names a file of the routecheck tree, not of this project.
#include <iostream>

#include "analysis/analysis.hpp"
#include "data/fatal.hpp"

int main() {
  std::cout << routecheck::analyse(2);
  try {
    (void)routecheck::analyse(5);
  } catch (const routecheck::FatalError& error) {
    std::cout << error.message() << '\n';
  }
}
