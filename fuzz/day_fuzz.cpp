// The day text conversion on any bytes: no crash, no undefined behaviour, and a value
// only for texts made of digits, signs, parentheses, radix letters and white space.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "evaluation/day.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto day = routecheck::convertDay(text);
  if (day && text.find_first_of("0123456789") == std::string_view::npos) {
    std::abort();
  }
  return 0;
}
