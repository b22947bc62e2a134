#include "evaluation/report_line.hpp"

#include <array>

#include "evaluation/unicode.hpp"

namespace routecheck {
namespace {

// The escapes of the control characters 0 to 31, after the backslash.
constexpr std::array<std::string_view, 32> controlNames{
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "a",   "b",   "t",   "n",
    "v",   "f",   "r",   "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::string reportLine(std::string_view reportUtf8) {
  std::string line;
  line.reserve(reportUtf8.size() + 3);
  line += '"';
  std::size_t i = 0;
  while (i < reportUtf8.size()) {
    const char c = reportUtf8[i];
    const auto byte = static_cast<unsigned char>(c);
    // What follows the character, to tell where an escape ends.
    const auto next = [&](std::size_t length) {
      return i + length < reportUtf8.size() ? reportUtf8[i + length] : '\0';
    };
    if (c == '"' || c == '\\') {
      line += '\\';
      line += c;
      ++i;
    } else if (byte >= 32 && byte < 127) {
      line += c;
      ++i;
    } else if (byte == 127) {
      line += "\\DEL";
      ++i;
    } else if (byte < 32) {
      line += '\\';
      line += controlNames[byte];
      // "\SO" then "H" would read as "\SOH".
      if (byte == 14 && next(1) == 'H') {
        line += "\\&";
      }
      ++i;
    } else if (const auto decoded = decodeUtf8(reportUtf8.substr(i))) {
      line += '\\';
      line += std::to_string(static_cast<std::uint32_t>(decoded->value));
      // A digit after the code point would read as part of it.
      if (isDigit(next(decoded->length))) {
        line += "\\&";
      }
      i += decoded->length;
    } else {
      constexpr std::string_view hex = "0123456789abcdef";
      line += "\\x";
      line += hex[byte >> 4];
      line += hex[byte & 0xF];
      ++i;
    }
  }
  line += "\"\n";
  return line;
}

}  // namespace routecheck
