#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace routecheck::detail {

// The 22 characters that separate route file words and may surround the day argument.
constexpr bool isWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x205F || c == 0x3000;
}

struct DecodedChar {
  char32_t value;
  std::size_t length;  // bytes taken from the text
};

// The character at the start of well-formed UTF-8 text; nothing at its end or on a bad sequence.
std::optional<DecodedChar> decodeUtf8(std::string_view text);

}  // namespace routecheck::detail
