/*
 * Decodes the single UTF-8 character at the front of a text: the lead byte sets the length and the
 * smallest value allowed, and the assembled value is checked last.
 */
#include "evaluation/detail/unicode.hpp"

namespace routecheck::detail {

std::optional<DecodedChar> decodeUtf8(std::string_view text) {
  if (text.empty()) {
    return std::nullopt;
  }
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) {
    return DecodedChar{lead, 1};
  }
  std::size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
    smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  // Must come before the loop, because `byte` indexes without a bounds check.
  if (text.size() < length) {
    return std::nullopt;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) {
      return std::nullopt;
    }
    // E2 82 AC goes 0x2, 0x82, 0x20AC.
    value = (value << 6) | (byte(i) & 0x3F);
  }
  const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
  // Lead ranges alone let through E0 80 80 (0, overlong) and F4 90 80 80 (0x110000).
  if (value < smallest || value > 0x10FFFF || surrogate) {
    return std::nullopt;
  }
  return DecodedChar{value, length};
}

}  // namespace routecheck::detail
