#include "evaluation/parse.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "evaluation/unicode.hpp"

namespace routecheck {
namespace {

std::vector<std::string> words(const Path& path) {
  std::vector<std::string> texts;
  for (const Word word : path) {
    texts.emplace_back(word.text());
  }
  return texts;
}

struct ParseCase {
  std::string text;
  std::vector<std::string> path;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.text);
}

class Parsing : public testing::TestWithParam<ParseCase> {};

TEST_P(Parsing, GivesTheWordsInOrder) {
  const Path path = parseData(GetParam().text);
  EXPECT_EQ(words(path), GetParam().path);
  EXPECT_EQ(path.size(), GetParam().path.size());
}

// Blocks may end inside a word or a run of white space, never inside a character.
TEST_P(Parsing, GivesTheSamePathInBlocks) {
  const std::string& text = GetParam().text;
  for (std::size_t cut = 1; cut < text.size(); ++cut) {
    if ((static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
      continue;
    }
    PathBuilder builder;
    builder.expectBytes(text.size());
    builder.feed(std::string_view(text).substr(0, cut));
    builder.feed("");
    builder.feed(std::string_view(text).substr(cut));
    EXPECT_EQ(words(std::move(builder).finish()), GetParam().path) << "cut at " << cut;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Words, Parsing,
    testing::Values(
        ParseCase{"", {}}, ParseCase{" \t\r\n\v\f ", {}}, ParseCase{"\u3000\u00a0", {}},
        ParseCase{"P1 p2\r\nP1", {"p1", "p2", "p1"}}, ParseCase{"  p1  ", {"p1"}},
        ParseCase{"PP7 Q1 p7, p07", {"pp7", "Q1", "p7,", "p07"}}, ParseCase{"p1,p2", {"p1,p2"}},
        ParseCase{"p1 , p2", {"p1", ",", "p2"}},
        // Characters that look like white space or like P but are neither.
        ParseCase{
            "p1\u200bp2 p1\u0085p2 p1\u2028p2 p1\u2029p2 p1\x1cp2 p1\u180ep2",
            {"p1\u200bp2", "p1\u0085p2", "p1\u2028p2", "p1\u2029p2", "p1\x1cp2", "p1\u180ep2"}},
        ParseCase{"p1\u200cp2 p1\u200dp2 p1\u2060p2 p1\x1fp2",
                  {"p1\u200cp2", "p1\u200dp2", "p1\u2060p2", "p1\x1fp2"}},
        ParseCase{"\ufeffp1 p1", {"\ufeffp1", "p1"}},
        ParseCase{"\uff30"
                  "1 \u03a11",
                  {"\uff30"
                   "1",
                   "\u03a11"}},
        ParseCase{std::string("p\0"
                              "1 \x01P",
                              6),
                  {std::string("p\0"
                               "1",
                               3),
                   "\x01p"}},
        ParseCase{"p\u00e91 p\u00c91", {"p\u00e91", "p\u00c91"}},
        ParseCase{std::string(300, 'P') + " x", {std::string(300, 'p'), "x"}},
        // Bytes that are not UTF-8 stay in their word; no report is made from them here.
        ParseCase{"p1\xff\xe2\x80 \xc2", {"p1\xff\xe2\x80", "\xc2"}}));

// Each of the 22 white-space characters separates two names, alone and in a run.
TEST(ParseWhiteSpace, EveryWhiteSpaceCharacterSeparatesWords) {
  const char* const spaces[] = {"\t",     "\n",     "\v",     "\f",     "\r",     " ",
                                "\u00a0", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
                                "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009",
                                "\u200a", "\u202f", "\u205f", "\u3000"};
  std::string all;
  for (const char* space : spaces) {
    EXPECT_EQ(words(parseData(std::string("P1") + space + "p2")),
              (std::vector<std::string>{"p1", "p2"}))
        << testing::PrintToString(space);
    all += space;
  }
  EXPECT_EQ(words(parseData(all + "p5" + all + "p6" + all)),
            (std::vector<std::string>{"p5", "p6"}));
}

// Every character from U+0000 to U+FFFF that is no white space stays inside its word.
TEST(ParseWhiteSpace, NoOtherCharacterSeparatesWords) {
  for (char32_t c = 0; c <= 0xFFFF; ++c) {
    if (isWhiteSpace(c) || (c >= 0xD800 && c <= 0xDFFF) || c == U'P') {
      continue;
    }
    std::string encoded;
    if (c < 0x80) {
      encoded += static_cast<char>(c);
    } else if (c < 0x800) {
      encoded += static_cast<char>(0xC0 | (c >> 6));
      encoded += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      encoded += static_cast<char>(0xE0 | (c >> 12));
      encoded += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      encoded += static_cast<char>(0x80 | (c & 0x3F));
    }
    const Path path = parseData("p1" + encoded + "p2");
    ASSERT_EQ(path.size(), 1u) << "U+" << std::hex << static_cast<unsigned>(c);
    ASSERT_EQ(path.front().text(), "p1" + encoded + "p2");
  }
}

TEST(PathBuilder, JoinsAWordThatRunsAcrossManyBlocks) {
  PathBuilder builder;
  builder.feed(" p");
  builder.feed("P");
  builder.feed("1");
  builder.feed("\u3000");
  builder.feed("x");
  builder.feed("y");
  EXPECT_EQ(words(std::move(builder).finish()), (std::vector<std::string>{"pp1", "xy"}));
}

}  // namespace
}  // namespace routecheck
