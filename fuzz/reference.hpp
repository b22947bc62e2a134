#pragma once

// What the harnesses share: the check that stops a run with a message, and readings of UTF-8
// and white space written apart from the program's, so that a harness compares two answers.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace routecheck::fuzz {

[[noreturn]] inline void fail(std::string_view what) {
  std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

inline void require(bool holds, std::string_view what) {
  if (!holds) {
    fail(what);
  }
}

struct CodePoint {
  char32_t value;
  std::size_t length;
};

// Well-formed UTF-8 by the table of the Unicode standard: each lead byte range with the
// range its second byte must fall in; later bytes are 80 to BF.
inline std::optional<CodePoint> readUtf8(std::string_view text, std::size_t at) {
  struct Row {
    unsigned char leadLow, leadHigh, secondLow, secondHigh;
    std::size_t length;
  };
  constexpr std::array<Row, 9> rows{{{0x00, 0x7F, 0, 0, 1},
                                     {0xC2, 0xDF, 0x80, 0xBF, 2},
                                     {0xE0, 0xE0, 0xA0, 0xBF, 3},
                                     {0xE1, 0xEC, 0x80, 0xBF, 3},
                                     {0xED, 0xED, 0x80, 0x9F, 3},
                                     {0xEE, 0xEF, 0x80, 0xBF, 3},
                                     {0xF0, 0xF0, 0x90, 0xBF, 4},
                                     {0xF1, 0xF3, 0x80, 0xBF, 4},
                                     {0xF4, 0xF4, 0x80, 0x8F, 4}}};
  constexpr std::array<unsigned char, 5> leadMask{0, 0x7F, 0x1F, 0x0F, 0x07};
  if (at >= text.size()) {
    return std::nullopt;
  }
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  if (byte(0) < 0x80) {
    return CodePoint{byte(0), 1};  // the first row, which most characters take
  }
  for (const Row& row : rows) {
    if (byte(0) < row.leadLow || byte(0) > row.leadHigh) {
      continue;
    }
    if (text.size() - at < row.length) {
      return std::nullopt;
    }
    char32_t value = byte(0) & leadMask[row.length];
    for (std::size_t k = 1; k < row.length; ++k) {
      const unsigned char low = k == 1 ? row.secondLow : 0x80;
      const unsigned char high = k == 1 ? row.secondHigh : 0xBF;
      if (byte(k) < low || byte(k) > high) {
        return std::nullopt;
      }
      value = value << 6 | (byte(k) & 0x3F);
    }
    return CodePoint{value, row.length};
  }
  return std::nullopt;
}

// The code points of well-formed UTF-8, or the offset of the first sequence that is not.
struct Utf8Reading {
  std::vector<char32_t> codePoints;
  std::optional<std::size_t> invalidAt;
};

inline Utf8Reading readAllUtf8(std::string_view text) {
  Utf8Reading reading;
  for (std::size_t at = 0; at < text.size();) {
    const auto c = readUtf8(text, at);
    if (!c) {
      reading.invalidAt = at;
      return reading;
    }
    reading.codePoints.push_back(c->value);
    at += c->length;
  }
  return reading;
}

inline void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The 22 characters that separate route file words, listed one by one.
inline bool isSpace(char32_t c) {
  constexpr std::array<char32_t, 22> spaces{
      0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0xA0,   0x1680, 0x2000, 0x2001, 0x2002,
      0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x202F, 0x205F, 0x3000};
  // Most characters of a route file are printable ASCII, and none of those but the blank is
  // white space; the search is for the rest.
  if (c > 0x20 && c < 0x7F) {
    return false;
  }
  return std::find(spaces.begin(), spaces.end(), c) != spaces.end();
}

// Whether the text spells one of "p1" to "p51": "p", then 1 to 51 without a leading zero.
inline bool isBuiltinName(std::string_view text) {
  if (text.size() < 2 || text.size() > 3 || text[0] != 'p' || text[1] == '0') {
    return false;
  }
  int number = 0;
  for (const char c : text.substr(1)) {
    if (c < '0' || c > '9') {
      return false;
    }
    number = number * 10 + (c - '0');
  }
  return number >= 1 && number <= 51;
}

// A file name back from its quoted form in a message, or nothing when the form is broken:
// quote and backslash escaped, other bytes as they are or as \xHH, no control byte raw.
inline std::optional<std::string> unquoted(std::string_view quoted) {
  if (quoted.size() < 2 || quoted.front() != '\'' || quoted.back() != '\'') {
    return std::nullopt;
  }
  const auto hexDigit = [](char c) -> int {
    return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  };
  std::string name;
  for (std::size_t at = 1; at + 1 < quoted.size();) {
    const char c = quoted[at];
    if (c == '\'' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
      return std::nullopt;
    }
    if (c != '\\') {
      name += c;
      ++at;
    } else if (at + 2 < quoted.size() && (quoted[at + 1] == '\'' || quoted[at + 1] == '\\')) {
      name += quoted[at + 1];
      at += 2;
    } else if (at + 4 < quoted.size() && quoted[at + 1] == 'x' && hexDigit(quoted[at + 2]) >= 0 &&
               hexDigit(quoted[at + 3]) >= 0) {
      name += static_cast<char>(hexDigit(quoted[at + 2]) * 16 + hexDigit(quoted[at + 3]));
      at += 4;
    } else {
      return std::nullopt;
    }
  }
  return name;
}

}  // namespace routecheck::fuzz
