/*
 * Checks how report text becomes a double-quoted line of printable ASCII ending in a line feed. A
 * table fixes the exact output for chosen inputs, and random texts go through `encodeUtf8` and
 * `reportLine`, then back through `readBack`, an independent decoder. The piecewise writer is
 * compared with the whole line, so an error in `reportLine` shows in the first two tests and a
 * splitting error in the third. The last test holds the scan for plain bytes to its portable
 * counterpart.
 */
#include "evaluation/report_line.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "evaluation/detail/report_line.hpp"

namespace routecheck {
namespace {

struct LineCase {
  std::string report;
  std::string line;
};

// GoogleTest calls this when it prints a parameter; `PrintToString` keeps control bytes in the
// report readable.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.report);
}

class ReportLine : public testing::TestWithParam<LineCase> {};

TEST_P(ReportLine, WritesEveryCharacterInItsForm) {
  EXPECT_EQ(reportLine(GetParam().report), GetParam().line);
}

// Texts with a NUL carry an explicit length, because construction from a plain `const char*` would
// stop at it. Literals are split after some hex escapes because such an escape takes in all hex
// digits that follow: "\x7f1" would be one oversized character, not DEL and "1".
INSTANTIATE_TEST_SUITE_P(
    Forms, ReportLine,
    testing::Values(
        LineCase{"Path length: 28298", "\"Path length: 28298\"\n"},
        LineCase{"P1 is not located at the end of path",
                 "\"P1 is not located at the end of path\"\n"},
        LineCase{"", "\"\"\n"}, LineCase{" ~!'", "\" ~!'\"\n"},
        LineCase{"a\"b\\c", "\"a\\\"b\\\\c\"\n"},
        LineCase{std::string("\0\x01\x06", 3), "\"\\NUL\\SOH\\ACK\"\n"},
        LineCase{"\a\b\t\n\v\f\r", "\"\\a\\b\\t\\n\\v\\f\\r\"\n"},
        LineCase{"\x0f\x10\x11\x14\x15\x1a\x1b\x1c\x1f",
                 "\"\\SI\\DLE\\DC1\\DC4\\NAK\\SUB\\ESC\\FS\\US\"\n"},
        LineCase{"\x7f", "\"\\DEL\"\n"},
        // "\SO" then "H" would read as "\SOH": the separator goes between them, only there.
        LineCase{"\x0eH", "\"\\SO\\&H\"\n"}, LineCase{"\x0eh\x0eI\x0e", "\"\\SOh\\SOI\\SO\"\n"},
        LineCase{"\x0e\x0eH", "\"\\SO\\SO\\&H\"\n"},
        // A code point, then a digit that would read as part of it.
        LineCase{"p\u00e91", "\"p\\233\\&1\"\n"}, LineCase{"p\u00e9x", "\"p\\233x\"\n"},
        LineCase{"\u00e90\u00e99", "\"\\233\\&0\\233\\&9\"\n"},
        LineCase{"\u00e9\u00e9\"", "\"\\233\\233\\\"\"\n"}, LineCase{"\u00e9", "\"\\233\"\n"},
        LineCase{std::string("\u00e9\0", 3), "\"\\233\\NUL\"\n"},
        // No separator after any other escape, digits or "H" notwithstanding.
        LineCase{"\x7f"
                 "1\x01H",
                 "\"\\DEL1\\SOHH\"\n"},
        LineCase{std::string("\x01H\0"
                             "5\n2",
                             6),
                 "\"\\SOHH\\NUL5\\n2\"\n"},
        LineCase{"\u0080\u009f\u00a0\u00ff\u0100\u07ff\u0800\ufeff\uffff",
                 "\"\\128\\159\\160\\255\\256\\2047\\2048\\65279\\65535\"\n"},
        LineCase{"\U0001F600\U0010FFFF2", "\"\\128512\\1114111\\&2\"\n"},
        LineCase{"Unknown entities in path: p\u00c3\u00a91 \x0eH a\"b",
                 "\"Unknown entities in path: p\\195\\169\\&1 \\SO\\&H a\\\"b\"\n"},
        // Bytes that begin no UTF-8 character.
        LineCase{"a\xff"
                 "1\xe2\x82 \xc3",
                 "\"a\\xff1\\xe2\\x82 \\xc3\"\n"},
        LineCase{"\xed\xa0\x80", "\"\\xed\\xa0\\x80\"\n"}));

// The reading of a report line, as a user of the line would do it.
std::optional<std::string> readBack(std::string_view line) {
  // The index of a name is the byte it stands for: "a" is at 7, "SO" at 14 and "US" at 31.
  // Reordering the table would change what is decoded.
  static constexpr std::string_view names[] = {
      "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "a",   "b",   "t",   "n",
      "v",   "f",   "r",   "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
      "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
  // The shortest line, for an empty text, is two quotes and a line feed. Testing the size first
  // keeps `size() - 2` from wrapping on shorter input.
  if (line.size() < 3 || line.front() != '"' || line.substr(line.size() - 2) != "\"\n") {
    return std::nullopt;
  }
  // Drops the opening quote and the closing quote with its line feed, three bytes in all.
  line = line.substr(1, line.size() - 3);
  std::string text;
  while (!line.empty()) {
    if (line.front() != '\\') {
      text += line.front();
      line.remove_prefix(1);
      continue;
    }
    line.remove_prefix(1);
    // The separator adds no text; it just ends the escape before it, so `\SO\&H` gives byte 14 and
    // then "H".
    if (line.starts_with("&")) {
      line.remove_prefix(1);
    } else if (line.starts_with("\"") || line.starts_with("\\")) {
      text += line.front();
      line.remove_prefix(1);
    } else if (line.starts_with("DEL")) {
      text += '\x7f';
      line.remove_prefix(3);
    } else if (!line.empty() && line.front() >= '0' && line.front() <= '9') {
      // Takes as many digits as follow, which is why the separator matters: `\233\&1` is 233 and
      // then "1", while `\2331` would be the single number 2331.
      char32_t c = 0;
      while (!line.empty() && line.front() >= '0' && line.front() <= '9') {
        c = c * 10 + static_cast<char32_t>(line.front() - '0');
        line.remove_prefix(1);
      }
      // There is no one-byte case, since ASCII is not written by number. For 233 this adds 0xC3,
      // and the shared last step below adds 0xA9.
      if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
      } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      }
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // The longest name first: "SOH" before "SO".
      std::size_t best = std::size(names);
      // `std::size(names)` means that nothing has matched yet. For "SOH" the match at index 1
      // stays, because "SO" at index 14 is shorter; for "SOh" just index 14 matches.
      for (std::size_t i = 0; i < std::size(names); ++i) {
        if (line.starts_with(names[i]) &&
            (best == std::size(names) || names[i].size() > names[best].size())) {
          best = i;
        }
      }
      // Byte escapes such as `\xff` end here too, so texts with invalid UTF-8 cannot be read back
      // by this function.
      if (best == std::size(names)) {
        return std::nullopt;
      }
      text += static_cast<char>(best);
      line.remove_prefix(names[best].size());
    }
  }
  return text;
}

// Picks the UTF-8 length by range: 0xE9 gives C3 A9, and 0x800 gives E0 A0 80. Surrogates and
// values above 0x10FFFF are not rejected, so callers must not pass them.
std::string encodeUtf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Random texts over the characters where the forms meet: the line is printable ASCII with
// one final line feed, and reading it back gives the text.
TEST(ReportLineReadBack, GivesTheTextBack) {
  // Byte 14 with "H", and numbers from 128 up with digits, make the separator necessary; the other
  // values sit largely at the edges of escape forms and UTF-8 lengths.
  const char32_t alphabet[] = {0,   1,   9,    10,   14,    15,    27,     31,      32,      '"',
                               '&', '0', '5',  '9',  'H',   'S',   'O',    '\\',    'p',     126,
                               127, 128, 0x9F, 0xE9, 0x7FF, 0x800, 0xFEFF, 0x10000, 0x10FFFF};
  // The fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    const std::size_t length = random() % 8;
    for (std::size_t i = 0; i < length; ++i) {
      text += encodeUtf8(alphabet[random() % std::size(alphabet)]);
    }
    const std::string line = reportLine(text);
    // Leaves out the last byte, the line feed. Writing `i + 1 < size()` also avoids wrapping if
    // the line were empty.
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
      ASSERT_TRUE(line[i] >= 32 && line[i] <= 126) << testing::PrintToString(text);
    }
    ASSERT_EQ(line.back(), '\n');
    ASSERT_EQ(readBack(line), text) << line;
  }
}

// Long runs that stand for themselves are copied whole; escapes at every place around them,
// and a line handed on in pieces of any size, must give the same line.
TEST(ReportLinePieces, GiveTheSameLineAsAWhole) {
  const std::string escapes[] = {"\"", "\\",   "\x0e", "H",          "\u00e9",
                                 "1",  "\x7f", "\n",   "\U0001F600", "\xff"};
  for (const std::string& escape : escapes) {
    // The two runs total 50 bytes, so moving the escape lengthens one as it shortens the other.
    for (std::size_t at = 0; at < 40; ++at) {
      const std::string report =
          std::string(at, 'a') + escape + "1H" + escape + std::string(50 - at, ' ') + escape;
      const std::string line = reportLine(report);
      // `readBack` does not know byte escapes, so this case is checked just for equal pieces
      // below.
      if (escape != "\xff") {
        ASSERT_EQ(readBack(line), report) << testing::PrintToString(report);
      }
      // Zero must still deliver the whole line, and 1000 is longer than any line built here.
      for (const std::size_t pieceBytes : {0, 1, 2, 3, 7, 16, 17, 1000}) {
        std::string joined;
        std::size_t pieces = 0;
        const bool all = reportLinePieces(report, pieceBytes, [&](std::string_view piece) {
          joined += piece;
          ++pieces;
          return true;
        });
        EXPECT_TRUE(all);
        ASSERT_EQ(joined, line) << testing::PrintToString(report) << " in pieces of " << pieceBytes;
        // Guards against handing over everything at once, allowing 16 bytes beyond the requested
        // size. A 58-byte line with a size of 1 needs at least 58 / 17 = 3 pieces; with 1000 the
        // bound is 0.
        EXPECT_GE(pieces, line.size() / (pieceBytes + 16));
      }
    }
  }
}

TEST(ReportLinePieces, StopWhenTheReceiverDoes) {
  std::size_t pieces = 0;
  // The third call returns false. The count then shows that the receiver is not called again after
  // refusing.
  EXPECT_FALSE(
      reportLinePieces(std::string(100, 'x'), 10, [&](std::string_view) { return ++pieces < 3; }));
  EXPECT_EQ(pieces, 3u);
}

// The vector scan of plain bytes is the portable one: each byte value at each place of texts
// around the vector width, from several starts and with several limits.
TEST(PlainRun, AgreesWithThePortableOne) {
  for (std::size_t length = 0; length <= 70; ++length) {
    for (std::size_t place = 0; place < length; ++place) {
      // An `unsigned` counter can reach 256 and end the loop; an 8-bit one would wrap to 0.
      for (unsigned byte = 0; byte < 256; ++byte) {
        std::string text(length, 'a');
        text[place] = static_cast<char>(byte);
        // From 0 the scan must cross the plain bytes before `place`; from `place` it meets the
        // byte under test at once.
        for (const std::size_t at : {std::size_t{0}, place}) {
          for (const std::size_t most : {std::size_t{15}, std::size_t{33}, std::string::npos}) {
            ASSERT_EQ(detail::plainRun(text, at, most), detail::plainRunPortable(text, at, most))
                << "byte " << byte << " at " << place << " of " << length << ", from " << at
                << ", at most " << most;
          }
        }
      }
    }
  }
  // And the portable one stops at the first byte that needs an escape.
  EXPECT_EQ(detail::plainRunPortable("ab\"c", 0, 10), 2u);
  // The result is a count from the start position, not an index: from 1 there is one plain byte
  // before the backslash at 2.
  EXPECT_EQ(detail::plainRunPortable("ab\\c", 1, 10), 1u);
  EXPECT_EQ(detail::plainRunPortable(" ~\x7f", 0, 10), 2u);
  EXPECT_EQ(detail::plainRunPortable("x\x1f", 0, 10), 1u);
  EXPECT_EQ(detail::plainRunPortable("x\xc3\xa9", 0, 10), 1u);
  // The limit ends the run although the next byte is plain too.
  EXPECT_EQ(detail::plainRunPortable("plain", 0, 3), 3u);
}

}  // namespace
}  // namespace routecheck
