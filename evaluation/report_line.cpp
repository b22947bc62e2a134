#include "evaluation/report_line.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "evaluation/detail/report_line.hpp"
#include "evaluation/detail/unicode.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace routecheck {
namespace {

using detail::decodeUtf8;

// The escapes of the control characters 0 to 31, after the backslash.
constexpr std::array<std::string_view, 32> controlNames{
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "a",   "b",   "t",   "n",
    "v",   "f",   "r",   "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool standsForItself(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 32 && byte < 127 && c != '"' && c != '\\';
}

}  // namespace

std::size_t detail::plainRunPortable(std::string_view text, std::size_t at, std::size_t most) {
  const std::size_t end = at + std::min(most, text.size() - at);
  const std::size_t start = at;
  while (at < end && standsForItself(text[at])) {
    ++at;
  }
  return at - start;
}

std::size_t detail::plainRun(std::string_view text, std::size_t at, std::size_t most) {
#if defined(__SSE2__)
  text = text.substr(0, at + std::min(most, text.size() - at));
  const std::size_t start = at;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (; text.size() - at >= 16; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    // Signed compares: the bytes from 128 up are negative, so below 32.
    const __m128i printable =
        _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(31)), _mm_cmplt_epi8(v, _mm_set1_epi8(127)));
    const __m128i special =
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
    const auto plain =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_andnot_si128(special, printable)));
    if (plain != 0xFFFF) {
      return at + static_cast<std::size_t>(std::countr_one(plain)) - start;
    }
  }
  return at - start + plainRunPortable(text, at, text.size() - at);
#else
  return plainRunPortable(text, at, most);
#endif
}

namespace {

// Appends the written form of the character at `at`; gives the number of bytes it took.
std::size_t appendCharacterEscape(std::string& line, std::string_view text, std::size_t at) {
  const char c = text[at];
  const auto byte = static_cast<unsigned char>(c);
  // What follows the character, to tell where an escape ends.
  const auto next = [&](std::size_t length) {
    return at + length < text.size() ? text[at + length] : '\0';
  };
  if (c == '"' || c == '\\') {
    line += '\\';
    line += c;
    return 1;
  }
  if (byte == 127) {
    line += "\\DEL";
    return 1;
  }
  if (byte < 32) {
    line += '\\';
    line += controlNames[byte];
    // "\SO" then "H" would read as "\SOH".
    if (byte == 14 && next(1) == 'H') {
      line += "\\&";
    }
    return 1;
  }
  if (const auto decoded = decodeUtf8(text.substr(at))) {
    line += '\\';
    line += std::to_string(static_cast<std::uint32_t>(decoded->value));
    // A digit after the code point would read as part of it.
    if (isDigit(next(decoded->length))) {
      line += "\\&";
    }
    return decoded->length;
  }
  constexpr std::string_view hex = "0123456789abcdef";
  line += "\\x";
  line += hex[byte >> 4];
  line += hex[byte & 0xF];
  return 1;
}

// Writes the line into `piece`, handing it to `put` whenever it holds `pieceBytes` or more,
// and at the end.
template <typename Put>
bool writeLine(std::string_view text, std::string& piece, std::size_t pieceBytes, Put put) {
  piece += '"';
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t plain =
        detail::plainRun(text, i, pieceBytes - std::min(pieceBytes, piece.size()));
    piece.append(text.substr(i, plain));
    i += plain;
    if (i < text.size() && !standsForItself(text[i])) {
      i += appendCharacterEscape(piece, text, i);
    }
    if (piece.size() >= pieceBytes) {
      if (!put(std::string_view(piece))) {
        return false;
      }
      piece.clear();
    }
  }
  piece += "\"\n";
  return put(std::string_view(piece));
}

}  // namespace

bool reportLinePieces(std::string_view reportUtf8, std::size_t pieceBytes,
                      const std::function<bool(std::string_view)>& put) {
  pieceBytes = std::max<std::size_t>(pieceBytes, 1);  // each piece takes something
  std::string piece;
  piece.reserve(std::min(reportUtf8.size() + 3, pieceBytes) + 16);
  return writeLine(reportUtf8, piece, pieceBytes, put);
}

std::string reportLine(std::string_view reportUtf8) {
  std::string line;
  line.reserve(reportUtf8.size() + 3);
  // One piece: the line itself.
  writeLine(reportUtf8, line, static_cast<std::size_t>(-1), [](std::string_view) { return true; });
  return line;
}

}  // namespace routecheck
