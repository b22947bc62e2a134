// File names in messages, under charsets of every kind: single-byte, multi-byte, combining
// (a letter held back for a tone mark) and stateful (shift sequences).
#include <iconv.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "evaluation/file_name.hpp"
#include "fuzz/reference.hpp"

namespace routecheck {
namespace {

struct Case {
  const char* charset;
  std::string name;
  std::string quoted;
};

class QuotedFileName : public testing::TestWithParam<Case> {};

TEST_P(QuotedFileName, ShowsTheBytesSafely) {
  EXPECT_EQ(quotedFileName(GetParam().name, GetParam().charset), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Charsets, QuotedFileName,
    testing::Values(
        // The base letter held back for a tone mark must not take the next byte's place.
        Case{"CP1258", "/no/a\x7f", "'/no/a\\x7f'"}, Case{"CP1258", "a'", "'a\\''"},
        Case{"CP1258", "a\\", "'a\\\\'"}, Case{"CP1258", "a'b", "'a\\'b'"},
        Case{"CP1258", "a\xEC", "'a\xEC'"}, Case{"CP1258", "\xEC\x01", "'\xEC\\x01'"},
        // Shift sequences are bytes of no character; the bytes after them are shown as they
        // read without the shift.
        Case{"ISO-2022-JP", "\x1B$B0!\x1B(Bx", "'\\x1b\\x24\\x420!\\x1b\\x28\\x42x'"},
        Case{"ISO-2022-JP", "a'\x0E", "'a\\'\\x0e'"},
        Case{"GB18030", "\xC4\xE3\x81\x30\x84\x36", "'\xC4\xE3\x81\x30\x84\x36'"},
        Case{"GB18030", "\x81\x30\x81\x30", "'\\x81\\x30\\x81\\x30'"},  // U+0080, a C1 control
        Case{"GB18030", "\x81\x30x", "'\\x810x'"},
        // A character of two code points; one whose second byte is a backslash.
        Case{"BIG5-HKSCS", "\x88\x62", "'\x88\x62'"},
        Case{"BIG5-HKSCS", "\xA5\x5C", "'\\xa5\\x5c'"}, Case{"BIG5-HKSCS", "\x80", "'\\x80'"},
        Case{"SHIFT_JIS", "\x82\xA0\x95\x5C", "'\x82\xA0\\x95\\x5c'"},
        Case{"SHIFT_JIS", "\\", "'\\x5c'"},  // a yen sign
        Case{"UTF-8", "caf\xC3\xA9\xFF\xE2\x82", "'caf\xC3\xA9\\xff\\xe2\\x82'"},
        Case{"UTF-8", "\x1B[2J\x7F\xC2\x9Bx", "'\\x1b[2J\\x7f\\xc2\\x9bx'"},
        Case{"UTF-8", "it's\\", "'it\\'s\\\\'"}, Case{"UTF-8", std::string("a\0b", 3), "'a\\x00b'"},
        Case{"ISO-8859-1", "\xE9\x85\x7F", "'\xE9\\x85\\x7f'"},
        Case{"ANSI_X3.4-1968", "caf\xC3\xA9", "'caf\\xc3\\xa9'"},
        // A charset that the route file cannot be read in is shown as ASCII.
        Case{"NO-SUCH-CHARSET", "caf\xC3\xA9\n", "'caf\\xc3\\xa9\\x0a'"}));

// The properties on every name of one and two bytes: the quoted name reads back to the name
// byte by byte, holds no raw control byte, and in the charset reads as valid text without a
// control character.
class EveryShortName : public testing::TestWithParam<const char*> {};

std::optional<std::u32string> readIn(const char* charset, const std::string& bytes) {
  const iconv_t descriptor = iconv_open("UTF-32LE", charset);
  if (descriptor == reinterpret_cast<iconv_t>(-1)) {
    return std::nullopt;
  }
  std::string out(4 * bytes.size() + 64, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* end = out.data();
  std::size_t outLeft = out.size();
  const bool read =
      iconv(descriptor, &in, &inLeft, &end, &outLeft) != static_cast<std::size_t>(-1) &&
      iconv(descriptor, nullptr, nullptr, &end, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(descriptor);
  if (!read) {
    return std::nullopt;
  }
  std::u32string text;
  for (const char* at = out.data(); at < end; at += 4) {
    const auto byte = [&](int k) {
      return static_cast<char32_t>(static_cast<unsigned char>(at[k]));
    };
    text += byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
  }
  return text;
}

TEST_P(EveryShortName, ReadsBackAndHoldsNoControl) {
  const char* charset = GetParam();
  std::vector<std::string> names;
  for (int first = 0; first < 256; ++first) {
    names.emplace_back(1, static_cast<char>(first));
    for (int second = 0; second < 256; ++second) {
      names.push_back({static_cast<char>(first), static_cast<char>(second)});
    }
  }
  int broken = 0;
  for (const std::string& name : names) {
    const std::string quoted = quotedFileName(name, charset);
    const auto back = fuzz::unquoted(quoted);
    const auto text = readIn(charset, quoted);
    const bool controls = !text || std::any_of(text->begin(), text->end(), [](char32_t c) {
      return c < 0x20 || (c >= 0x7F && c <= 0x9F);
    });
    if ((!back || *back != name || controls) && ++broken <= 5) {
      ADD_FAILURE() << testing::PrintToString(name) << " shows as "
                    << testing::PrintToString(quoted);
    }
  }
  EXPECT_EQ(broken, 0);
}

INSTANTIATE_TEST_SUITE_P(Charsets, EveryShortName,
                         testing::Values("CP1258", "ISO-2022-JP", "GB18030", "BIG5-HKSCS",
                                         "SHIFT_JIS", "UTF-8", "ISO-8859-1"));

}  // namespace
}  // namespace routecheck
