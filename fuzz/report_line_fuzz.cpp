// The report line writer on any bytes: printable ASCII in double quotes and one final line
// feed, the same bytes as a writer made from the table of written forms, and, for UTF-8
// input, a reader of the escapes gives the text back.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "evaluation/report_line.hpp"
#include "fuzz/reference.hpp"

namespace routecheck::fuzz {
namespace {

// After the backslash: the escapes of 0 to 31, then that of 127.
constexpr std::array<std::string_view, 33> names{
    "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "a",   "b",   "t",   "n",
    "v",   "f",   "r",   "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
    "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US",  "DEL"};

bool isDigit(char32_t c) {
  return c >= U'0' && c <= U'9';
}

std::string expectedLine(std::string_view text) {
  std::string line = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const auto c = readUtf8(text, at);
    if (!c) {
      constexpr std::string_view hex = "0123456789abcdef";
      const auto byte = static_cast<unsigned char>(text[at]);
      line += "\\x";
      line += hex[byte / 16];
      line += hex[byte % 16];
      ++at;
      continue;
    }
    at += c->length;
    const auto next = readUtf8(text, at);
    const char32_t following = next ? next->value : 0;
    if (c->value == U'"' || c->value == U'\\') {
      line += '\\';
      line += static_cast<char>(c->value);
    } else if (c->value >= 32 && c->value < 127) {
      line += static_cast<char>(c->value);
    } else if (c->value < 32 || c->value == 127) {
      line += '\\';
      line += names[c->value == 127 ? 32 : c->value];
      if (c->value == 14 && next && following == U'H') {
        line += "\\&";
      }
    } else {
      line += '\\' + std::to_string(static_cast<std::uint32_t>(c->value));
      if (next && isDigit(following)) {
        line += "\\&";
      }
    }
  }
  return line + "\"\n";
}

// Reads the text back from between the quotes; an escape name is taken as long as it goes,
// so a missing "\&" shows as a different text.
std::optional<std::vector<char32_t>> readBack(std::string_view line) {
  std::string_view body = line.substr(1, line.size() - 3);
  std::vector<char32_t> text;
  while (!body.empty()) {
    if (body.front() != '\\') {
      text.push_back(static_cast<unsigned char>(body.front()));
      body.remove_prefix(1);
      continue;
    }
    body.remove_prefix(1);
    if (body.empty()) {
      return std::nullopt;
    }
    if (body.front() == '"' || body.front() == '\\') {
      text.push_back(static_cast<unsigned char>(body.front()));
      body.remove_prefix(1);
    } else if (body.front() == '&') {
      body.remove_prefix(1);
    } else if (isDigit(static_cast<unsigned char>(body.front()))) {
      std::uint64_t value = 0;
      while (!body.empty() && isDigit(static_cast<unsigned char>(body.front())) &&
             value < 0x110000) {
        value = value * 10 + static_cast<std::uint64_t>(body.front() - '0');
        body.remove_prefix(1);
      }
      if (value < 128 || value > 0x10FFFF) {
        return std::nullopt;
      }
      text.push_back(static_cast<char32_t>(value));
    } else {
      std::size_t longest = 0;
      char32_t code = 0;
      for (std::size_t k = 0; k < names.size(); ++k) {
        if (body.starts_with(names[k]) && names[k].size() > longest) {
          longest = names[k].size();
          code = k == 32 ? 127 : static_cast<char32_t>(k);
        }
      }
      if (longest == 0) {
        return std::nullopt;
      }
      text.push_back(code);
      body.remove_prefix(longest);
    }
  }
  return text;
}

}  // namespace
}  // namespace routecheck::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace routecheck;
  using namespace routecheck::fuzz;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string line = reportLine(text);
  require(line.size() >= 3 && line.front() == '"' && line.ends_with("\"\n"),
          "quotes and one line feed");
  for (std::size_t k = 0; k + 1 < line.size(); ++k) {
    require(line[k] >= 32 && line[k] <= 126, "printable ASCII before the line feed");
  }
  require(line == expectedLine(text), "written forms of the table");
  const Utf8Reading reading = readAllUtf8(text);
  if (!reading.invalidAt) {
    const auto back = readBack(line);
    require(back && *back == reading.codePoints, "escapes read back to the text");
  }

  // The writer that the program uses: in pieces of about a size that the first byte picks.
  const std::size_t pieceBytes = size == 0 ? 1 : 1 + data[0] % 128;
  std::vector<std::size_t> sizes;
  std::string joined;
  require(reportLinePieces(text, pieceBytes,
                           [&](std::string_view piece) {
                             sizes.push_back(piece.size());
                             joined += piece;
                             return true;
                           }),
          "the pieces run to the end");
  require(joined == line, "the pieces make the line");
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    require(sizes[k] > 0, "no piece is empty");
    // The longest escape, a code point and "\&", takes a piece at most 10 bytes past it.
    require(k + 1 == sizes.size() || (sizes[k] >= pieceBytes && sizes[k] < pieceBytes + 11),
            "every piece but the last about the size asked");
  }
  // A sink that refuses a piece stops the line there.
  const std::size_t refused = size == 0 ? 0 : data[size - 1] % sizes.size();
  std::size_t calls = 0;
  require(!reportLinePieces(text, pieceBytes, [&](std::string_view) { return calls++ != refused; }),
          "a refused piece is reported");
  require(calls == refused + 1, "no piece after the refused one");
  return 0;
}
