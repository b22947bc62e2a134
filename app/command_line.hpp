#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "evaluation/day.hpp"

namespace routecheck {

// The command-line arguments after the program's own name, as the process got them.
using Arguments = std::vector<std::string>;

// The locale's character encoding, as the entry found it.
struct Encoding {
  // As nl_langinfo(CODESET) names it: route files and the day argument are decoded from it.
  std::string charset;
  // The locale that the environment names when it is not installed, so that the charset fell
  // back to ASCII; empty otherwise.
  std::string missingLocale;
};

// The route file name, argument 1; a FatalError when there is no argument at all.
std::string getFileName(const Arguments& arguments);
// The deferred day over argument 2; converts nothing and never fails.
DeferredDay getDay(const Arguments& arguments, std::string_view charset);
// The report for the route file of exactly that name: read whole, decoded, parsed, checked.
std::string interactiveMain(DeferredDay day, std::string fileName, const Encoding& encoding);
// Takes the next piece of the report line; false stops the line there.
using LineSink = std::function<bool(std::string_view)>;
// One request: the report line for the command line, handed to `put` in pieces.
void main(const Arguments& arguments, const Encoding& encoding, const LineSink& put);

// The text after the last "/" of the name that the program was started under.
std::string_view programName(std::string_view startedAs);

}  // namespace routecheck
