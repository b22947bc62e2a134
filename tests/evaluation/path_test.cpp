#include "evaluation/path.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ranges>
#include <string>
#include <type_traits>
#include <vector>

#include "evaluation/detail/builtin_batch.hpp"
#include "evaluation/detail/other_words.hpp"

namespace routecheck {
namespace {

std::vector<std::string> texts(const Path& path) {
  std::vector<std::string> out;
  for (Word word : path) {
    out.emplace_back(word.text());
  }
  return out;
}

// Ranges may walk a path more than once; the older algorithms get no reference to a Word
// object, which their forward iterators would promise.
static_assert(std::forward_iterator<Path::Iterator>);
static_assert(std::ranges::forward_range<Path>);
static_assert(std::is_same_v<std::iterator_traits<Path::Iterator>::iterator_category,
                             std::input_iterator_tag>);

TEST(Path, KeepsWordsInOrder) {
  const std::string longWord(300, 'x');  // a length of more than one 7-bit group
  Path path{"p1", "p51", "p52", "", longWord, "p1"};
  EXPECT_EQ(path.size(), 6u);
  EXPECT_EQ(texts(path), (std::vector<std::string>{"p1", "p51", "p52", "", longWord, "p1"}));
  EXPECT_EQ(path.front().text(), "p1");
  EXPECT_EQ(path.back().text(), "p1");
  // The length 20000 is over 2^14 = 16384, so it needs a third 7-bit group.
  path.push_back(std::string(20000, 'y'));
  EXPECT_EQ(path.back().text(), std::string(20000, 'y'));
}

TEST(Path, OnlyExactBuiltInSpellingsAreBuiltIn) {
  for (const char* name : {"p1", "p9", "p10", "p51"}) {
    EXPECT_TRUE(Word::of(name).isBuiltin()) << name;
  }
  for (const char* name : {"p0", "p01", "p52", "P1", "p", "p1x", "p100", "q1", ""}) {
    EXPECT_FALSE(Word::of(name).isBuiltin()) << name;
  }
  EXPECT_EQ(Word::of("p10").id(), 9);
}

// The order is that of the texts, not of the numbers: p10 and p100 come before p11, and p2 after
// all three. Comparing built-in names by id would put p2 before p10.
TEST(Path, WordsCompareInNameOrder) {
  std::vector<std::string> names{"p2", "p10", "p1", "p11", "p", "p100", "p1x", "o", "q", "p51"};
  std::vector<Word> words;
  for (const std::string& name : names) {
    words.push_back(Word::of(name));
  }
  std::sort(words.begin(), words.end());
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  for (std::size_t i = 0; i < sorted.size(); ++i) {
    EXPECT_EQ(words[i].text(), sorted[i]);
  }
  EXPECT_EQ(Word::of("p7"), Word::builtin(6));
  EXPECT_NE(Word::of("p7"), Word::of("p07"));
}

TEST(Path, ShowsAPathOfBuiltInNamesAsItsIds) {
  Path path{"p1", "p51", "p10", "p1"};
  EXPECT_TRUE(path.allBuiltin());
  const auto ids = path.builtinIds();
  EXPECT_EQ(std::vector<BuiltinId>(ids.begin(), ids.end()), (std::vector<BuiltinId>{0, 50, 9, 0}));
  path.push_back("p52");
  EXPECT_FALSE(path.allBuiltin());
  // An empty path has no word that breaks the rule, so it counts as all built-in.
  EXPECT_TRUE(Path{}.allBuiltin());
}

// The batch appends of the tokenizer, mixed with single words, and large enough that the
// storage grows many times.
TEST(Path, TakesBuiltInNamesInBatches) {
  Path path;
  std::vector<std::string> expected;
  for (std::size_t round = 0; round < 20000; ++round) {
    BuiltinId* room = detail::BuiltinBatch::room(path, 32);
    const std::size_t used = round % 23;
    for (std::size_t i = 0; i < 32; ++i) {
      room[i] = static_cast<BuiltinId>((round + i) % builtinCount);
      if (i < used) {
        expected.emplace_back(builtinName(room[i]));
      }
    }
    detail::BuiltinBatch::append(path, used);
    if (round % 1000 == 0) {
      path.push_back("x");
      expected.emplace_back("x");
    } else if (round % 1000 == 1) {
      path.pushBuiltin(6);
      expected.emplace_back("p7");
    }
  }
  EXPECT_EQ(path.size(), expected.size());
  EXPECT_EQ(texts(path), expected);
  EXPECT_EQ(path.back().text(), expected.back());
  const Path copy = path;
  EXPECT_EQ(texts(copy), expected);
  Path assigned{"p2"};
  assigned = copy;
  EXPECT_EQ(assigned.size(), expected.size());
  EXPECT_EQ(assigned.back().text(), expected.back());
}

// Other words keep their text in one text of their own, each followed by a blank; words with
// a blank, empty words and long ones are stored with their length, others up to the blank.
TEST(Path, KeepsEveryOtherWordWhateverItHolds) {
  const std::string longWord(33, 'q');
  const std::vector<std::string> words{"x",   "a b", "", "  ", "p1",  longWord, "y z ",
                                       "p52", "p51", "", "ab", "abc", "abcd"};
  Path path;
  for (const std::string& word : words) {
    path.push_back(word);
  }
  EXPECT_EQ(texts(path), words);
  EXPECT_EQ(path.size(), words.size());
  EXPECT_EQ(path.back().text(), "abcd");
  std::string joined;
  for (const std::string& word : words) {
    if (!builtinId(word)) {
      joined += word + " ";
    }
  }
  EXPECT_EQ(detail::OtherWords::joined(path), joined);
  const Path copy = path;
  EXPECT_EQ(detail::OtherWords::take(path), joined);
  EXPECT_TRUE(path.empty());
  EXPECT_EQ(texts(path), std::vector<std::string>{});
  EXPECT_EQ(texts(copy), words);
}

// The tokenizer's way: a word written in parts, "P" made "p", stored as a built-in name when
// it spells one.
TEST(Path, TakesOtherWordsInParts) {
  Path path;
  const auto add = [&path](std::vector<std::string_view> parts) {
    detail::OtherWords::open(path);
    for (const std::string_view part : parts) {
      detail::OtherWords::extendLowering(path, part);
    }
    detail::OtherWords::close(path);
  };
  const std::string longPart(100, 'P');
  add({"P", "1"});
  add({"x", "P", "y"});
  add({longPart, "Q"});
  add({"p5", "1"});
  EXPECT_EQ(texts(path),
            (std::vector<std::string>{"p1", "xpy", std::string(100, 'p') + "Q", "p51"}));
  EXPECT_TRUE(path.front().isBuiltin());
  EXPECT_TRUE(path.back().isBuiltin());
  EXPECT_EQ(detail::OtherWords::joined(path), "xpy " + std::string(100, 'p') + "Q ");
}

}  // namespace
}  // namespace routecheck
