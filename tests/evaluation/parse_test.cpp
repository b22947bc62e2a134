#include "evaluation/parse.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "evaluation/detail/builtin_run.hpp"
#include "evaluation/detail/chunk.hpp"
#include "evaluation/detail/unicode.hpp"
#include "tests/evaluation/white_space.hpp"

namespace routecheck {
namespace {

using detail::decodeUtf8;
using detail::isWhiteSpace;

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
  for (const char* space : whiteSpaceCharacters) {
    EXPECT_EQ(words(parseData(std::string("P1") + space + "p2")),
              (std::vector<std::string>{"p1", "p2"}))
        << testing::PrintToString(space);
  }
  const std::string all = allWhiteSpace();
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

// The words as a plain reading of the rules gives them, character by character: split at the
// white-space characters, every "P" made "p". Bytes that are no valid UTF-8 stay in words.
std::vector<std::string> plainReading(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  while (!text.empty()) {
    const auto c = decodeUtf8(text);
    const std::size_t length = c ? c->length : 1;
    if (c && isWhiteSpace(c->value)) {
      if (!word.empty()) {
        words.push_back(std::exchange(word, {}));
      }
    } else {
      for (const char byte : text.substr(0, length)) {
        word += byte == 'P' ? 'p' : byte;
      }
    }
    text.remove_prefix(length);
  }
  if (!word.empty()) {
    words.push_back(word);
  }
  return words;
}

// Checks the path of the text against the plain reading, built-in names stored as such, with
// the text whole and cut into two blocks at each of the given places that is no character's
// continuation.
void expectPlainReading(const std::string& text, const std::vector<std::size_t>& cuts) {
  const std::vector<std::string> expected = plainReading(text);
  const auto check = [&](const Path& path, const std::string& how) {
    ASSERT_EQ(words(path), expected) << how;
    bool allBuiltin = true;
    for (const Word word : path) {
      ASSERT_EQ(word.isBuiltin(), builtinId(word.text()).has_value()) << how << " " << word.text();
      allBuiltin = allBuiltin && word.isBuiltin();
    }
    ASSERT_EQ(path.allBuiltin(), allBuiltin) << how;
  };
  check(parseData(text), "whole");
  for (const std::size_t cut : cuts) {
    if (cut > text.size() ||
        (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)) {
      continue;
    }
    PathBuilder builder;
    builder.expectBytes(text.size());
    builder.feed(std::string_view(text).substr(0, cut));
    builder.feed(std::string_view(text).substr(cut));
    check(std::move(builder).finish(), "cut at " + std::to_string(cut));
  }
}

// Exactly `size` bytes of built-in names and blanks, ending in white space unless empty, so
// that what follows starts at that offset; long stretches of them go the fast way.
std::string namesOfSize(std::size_t size, unsigned seed) {
  std::string text;
  while (size - text.size() >= 4) {
    const unsigned number = 1 + (seed++ * 7) % 51;
    text += (size - text.size() == 4 && number >= 10 ? "P" : "p") + std::to_string(number % 10 + 1);
    text += seed % 5 == 0 ? '\n' : ' ';
  }
  text.append(size - text.size(), ' ');
  return text;
}

// Block ends in and just around what stands at `at`, and one that moves the chunks' start.
std::vector<std::size_t> cutsAround(std::size_t at) {
  return {at - std::min<std::size_t>(at, 63),
          at - std::min<std::size_t>(at, 1),
          at,
          at + 1,
          at + 2,
          at + 3};
}

// The tokenizer takes 64 bytes at a time, judged with the 64 after them; whatever stands at
// any offset of such a chunk, and wherever a block ends, the path must be the same.
class AtEveryOffset : public testing::TestWithParam<std::string> {};

TEST_P(AtEveryOffset, GivesThePlainReading) {
  for (std::size_t offset = 0; offset <= 200; ++offset) {
    SCOPED_TRACE("at offset " + std::to_string(offset));
    const std::string text = namesOfSize(offset, 1) + GetParam() + " " + namesOfSize(300, 2);
    expectPlainReading(text, cutsAround(offset));
    // Glued to the names before it as well.
    if (offset > 0) {
      std::string glued = text;
      glued[offset - 1] = 'p';
      expectPlainReading(glued, cutsAround(offset));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BuiltInAndNearNames, AtEveryOffset,
                         testing::Values("p1", "p9", "p10", "p51", "P1", "P51", "p5", "p50", "p0",
                                         "p00", "p01", "p09", "p52", "p59", "p60", "p99", "p510",
                                         "p100", "p1x", "pp1", "pP1", "Pp", "p", "P", "q1", "p1,",
                                         "x",
                                         "p\x1c"
                                         "1",
                                         "p1\x7f", std::string("p1\0", 3), "p:1", "p1:"));

INSTANTIATE_TEST_SUITE_P(BeyondAscii, AtEveryOffset,
                         testing::Values("p\u00e91", "\u00e9", "p1\u00a0p2", "p2\u3000P3", "\u3000",
                                         "\u2009p4", "p1\u0085p2", "p1\u200bp2", "\U0001F600",
                                         "p\U0001F6001", "\ufeffp1", "p1\u00a0", "\u1680p5\u205f",
                                         "p1\xff", "\xc2", "p1\xe3\x80"));

// Every white-space character, alone and in runs, at every offset of a chunk.
TEST(ParseWhiteSpace, SeparatesAtEveryOffsetOfAChunk) {
  for (const char* space : whiteSpaceCharacters) {
    for (std::size_t offset = 0; offset <= 140; ++offset) {
      SCOPED_TRACE(testing::PrintToString(space) + " at offset " + std::to_string(offset));
      std::string text = namesOfSize(offset, 3) + "P1" + space + "p2" + space + space + "p33";
      text += namesOfSize(200, 4);
      expectPlainReading(text, {offset, offset + 1, offset + 2, offset + 3});
      // In place of the blank that ends the names before.
      if (offset > 0) {
        std::string instead = namesOfSize(offset - 1, 3) + space + "p7" + namesOfSize(200, 5);
        expectPlainReading(instead, {offset - 1, offset});
      }
    }
  }
}

TEST(ParseLongWords, KeepsThemWholeAcrossBlocks) {
  std::string word;
  for (std::size_t i = 0; i < 100000; ++i) {
    word += static_cast<char>(i % 97 == 0 ? 'P' : 'a' + i % 26);
  }
  const std::string text = namesOfSize(130, 6) + word + " " + namesOfSize(130, 7) + word;
  const std::vector<std::string> expected = plainReading(text);
  for (const std::size_t block : {std::size_t{1}, std::size_t{63}, std::size_t{64},
                                  std::size_t{1000}, std::size_t{65536}, text.size()}) {
    PathBuilder builder;
    for (std::size_t at = 0; at < text.size(); at += block) {
      builder.feed(std::string_view(text).substr(at, block));
    }
    EXPECT_EQ(words(std::move(builder).finish()), expected) << "blocks of " << block;
  }
}

// Random texts over the bytes that matter, fed in random blocks.
TEST(ParseRandomText, GivesThePlainReading) {
  const std::vector<std::string> pieces{
      "p",      "P",      "1",      "5",      "0",   "9",    "2",   " ",   " ",
      " ",      "\n",     "\t",     "\r",     "\v",  "\f",   "x",   ",",   "\u00a0",
      "\u00e9", "\u3000", "\u2028", "\u0085", "p1 ", "p51 ", "p2 ", "P17 "};
  std::mt19937 random(64);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const std::size_t length = random() % 400;
    while (text.size() < length) {
      text += pieces[random() % pieces.size()];
    }
    std::vector<std::size_t> cuts;
    for (int i = 0; i < 4; ++i) {
      cuts.push_back(random() % (text.size() + 1));
    }
    expectPlainReading(text, cuts);
    if (testing::Test::HasFatalFailure()) {
      FAIL() << testing::PrintToString(text);
    }
  }
}

// The vector classification is the portable one, for every byte at every place of a chunk.
TEST(ChunkClassification, AgreesWithThePortableOne) {
  std::mt19937 random(7);
  unsigned char chunk[64];
  for (unsigned byte = 0; byte < 256; ++byte) {
    for (std::size_t place = 0; place < 64; ++place) {
      for (unsigned char& b : chunk) {
        b = static_cast<unsigned char>(random());
      }
      chunk[place] = static_cast<unsigned char>(byte);
      ASSERT_EQ(detail::classify(chunk), detail::classifyPortable(chunk))
          << "byte " << byte << " at " << place;
    }
  }
  // And the portable one is right, next to the edges of each range.
  std::string text = "p1 P2\t\r\v\f\n09/:\x08\x0e\x1f!o\xf0";
  text.resize(64, 'a');
  const auto bitsAt = [](std::initializer_list<unsigned> places) {
    std::uint64_t mask = 0;
    for (const unsigned place : places) {
      mask |= std::uint64_t{1} << place;
    }
    return mask;
  };
  EXPECT_EQ(
      detail::classifyPortable(reinterpret_cast<const unsigned char*>(text.data())),
      (detail::ChunkClasses{bitsAt({2, 5, 6, 7, 8, 9}), bitsAt({0, 3}), bitsAt({1, 4, 10, 11})}));
}

// The careful way's vector scans are the portable ones, for each byte value at each place of
// texts around the vector widths.
TEST(CarefulScans, AgreeWithThePortableOnes) {
  for (std::size_t size = 0; size <= 70; ++size) {
    for (std::size_t place = 0; place < size; ++place) {
      for (unsigned byte = 0; byte < 256; ++byte) {
        std::string text(size, 'a');
        text[place] = static_cast<char>(byte);
        for (const std::size_t at : {std::size_t{0}, std::size_t{1}, place}) {
          if (at <= size) {
            ASSERT_EQ(detail::nextCandidate(text, at), detail::nextCandidatePortable(text, at))
                << "byte " << byte << " at " << place << " of " << size << ", from " << at;
          }
        }
      }
    }
  }
  for (unsigned byte = 0; byte < 256; ++byte) {
    for (std::size_t place = 0; place < 64; ++place) {
      unsigned char chunk[64];
      std::fill(std::begin(chunk), std::end(chunk), static_cast<unsigned char>('a'));
      chunk[place] = static_cast<unsigned char>(byte);
      ASSERT_EQ(detail::isAscii(chunk), detail::isAsciiPortable(chunk)) << byte << " at " << place;
      ASSERT_EQ(detail::isAsciiPortable(chunk), byte < 0x80);
    }
  }
  // The bytes that may begin white space, and those next to them that do not.
  for (const unsigned char lead : {0x09, 0x0D, 0x20, 0xC2, 0xE1, 0xE2, 0xE3}) {
    EXPECT_EQ(detail::nextCandidatePortable(std::string("ab") + static_cast<char>(lead), 0), 2u);
  }
  for (const unsigned char other : {0x08, 0x0E, 0x1F, 0x21, 0xC1, 0xC3, 0xE0, 0xE4, 0xA0}) {
    EXPECT_EQ(detail::nextCandidatePortable(std::string("ab") + static_cast<char>(other), 0), 3u);
  }
}

// The fast way through built-in names, in each version this platform has, against the
// portable one: where it stops, what it writes and what it says of the byte before.
struct RunResult {
  detail::BuiltinRun run;
  std::vector<BuiltinId> ids;
};

template <typename Run>
RunResult runOf(Run run, const std::string& text, std::size_t at, std::uint64_t inWord) {
  std::vector<BuiltinId> out((text.size() - at) / 2 + 16, 0xEE);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  const detail::BuiltinRun result = run(bytes, text.size(), at, inWord, out.data());
  out.resize(result.ids);
  return {result, out};
}

void expectSameRun(const RunResult& a, const RunResult& b, const std::string& what) {
  ASSERT_EQ(a.run.end, b.run.end) << what;
  ASSERT_EQ(a.run.ids, b.run.ids) << what;
  ASSERT_EQ(a.run.inWord, b.run.inWord) << what;
  ASSERT_EQ(a.ids, b.ids) << what;
}

void expectEveryRunAgrees(const std::string& text, std::size_t at, std::uint64_t inWord) {
  const RunResult portable = runOf(detail::builtinRunPortable, text, at, inWord);
  const std::string what = testing::PrintToString(text) + " from " + std::to_string(at);
  expectSameRun(runOf(detail::builtinRun, text, at, inWord), portable, what);
#if defined(__SSE2__)
  expectSameRun(runOf(detail::builtinRunSse2, text, at, inWord), portable, what + " (SSE2)");
  if (detail::hasAvx2()) {
    expectSameRun(runOf(detail::builtinRunAvx2, text, at, inWord), portable, what + " (AVX2)");
  }
#endif
}

#if defined(__SSE2__)
TEST(BuiltinRun, FindsAvx2WhereTheProcessorHasIt) {
  EXPECT_EQ(detail::hasAvx2(), __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt"));
}
#endif

TEST(BuiltinRun, EveryVersionAgreesWithThePortableOne) {
  // Names that are built in, near misses, and a byte of every value, at every place of a
  // chunk and of the bytes after it.
  const std::vector<std::string> words{"p1",  "p9",  "p10", "p19", "p50", "p51", "P1",    "P51",
                                       "p0",  "p52", "p59", "p60", "p99", "p01", "p100",  "p5x",
                                       "pp1", "p",   "x",   "q1",  "p1,", "p:",  "\u00e9"};
  std::mt19937 random(11);
  const auto names = [&](std::size_t size) {
    std::string text;
    while (text.size() < size) {
      text += words[random() % 6];
      text += " \t\n\r\v\f"[random() % 6];
    }
    return text;
  };
  for (unsigned byte = 0; byte < 256; ++byte) {
    for (std::size_t place = 0; place < 67; place += 1 + byte % 3) {
      std::string text = names(200);
      text[place] = static_cast<char>(byte);
      for (const std::uint64_t inWord : {0u, 1u}) {
        expectEveryRunAgrees(text, 0, inWord);
      }
    }
  }
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const std::size_t length = random() % 400;
    while (text.size() < length) {
      text += random() % 8 == 0 ? words[random() % words.size()] : words[random() % 6];
      text += random() % 4 == 0 ? "  " : " ";
    }
    for (const std::size_t at : {std::size_t{0}, std::size_t{1}, std::size_t{2}, text.size() / 3}) {
      if (at <= text.size()) {
        expectEveryRunAgrees(text, at, random() % 2);
      }
    }
  }
  // The lengths around the last chunk that can be taken.
  for (std::size_t size = 60; size <= 140; ++size) {
    std::string text = names(size);
    text.resize(size, ' ');
    expectEveryRunAgrees(text, 0, 0);
  }
}

// And the portable one is right: the ids of built-in names, stopping at the first chunk with
// anything else, and only where enough bytes follow.
TEST(BuiltinRun, TakesWholeChunksOfBuiltInNames) {
  std::string names;
  std::vector<BuiltinId> ids;
  for (unsigned number = 1; names.size() < 64 * 3 - 4; number = number % 51 + 1) {
    names +=
        (number % 2 == 0 ? "P" : "p") + std::to_string(number) + (number % 7 == 0 ? "\n" : " ");
    ids.push_back(static_cast<BuiltinId>(number - 1));
  }
  names.resize(64 * 3, ' ');
  const auto idsBefore = [&](std::size_t end) {
    const std::size_t words = static_cast<std::size_t>(
        std::count_if(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(end),
                      [](char c) { return c == 'p' || c == 'P'; }));
    return std::vector<BuiltinId>(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(words));
  };
  const RunResult all = runOf(detail::builtinRunPortable, names + "   ", 0, 0);
  EXPECT_EQ(all.run.end, 64u * 3);
  EXPECT_EQ(all.ids, idsBefore(names.find_last_of("pP") + 1));
  // Too few bytes after the last chunk: it is left to the careful way.
  EXPECT_EQ(runOf(detail::builtinRunPortable, names, 0, 0).run.end, 64u * 2);
  for (const std::string bad : {"p52", "p0", "x", "p1x", "\u00a0"}) {
    std::string text = names + "   ";
    const std::size_t at = text.find(' ', 64 + 10) + 1;
    text.replace(at, 0, bad + " ");
    const RunResult stopped = runOf(detail::builtinRunPortable, text, 0, 0);
    EXPECT_EQ(stopped.run.end, 64u) << bad;
    EXPECT_EQ(stopped.ids, idsBefore(64)) << bad;
  }
}

}  // namespace
}  // namespace routecheck
