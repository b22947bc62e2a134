#include "evaluation/path.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace routecheck {
namespace {

std::vector<std::string> texts(const Path& path) {
  std::vector<std::string> out;
  for (Word word : path) {
    out.emplace_back(word.text());
  }
  return out;
}

TEST(Path, KeepsWordsInOrder) {
  const std::string longWord(300, 'x');  // a length of more than one 7-bit group
  Path path{"p1", "p51", "p52", "", longWord, "p1"};
  EXPECT_EQ(path.size(), 6u);
  EXPECT_EQ(texts(path), (std::vector<std::string>{"p1", "p51", "p52", "", longWord, "p1"}));
  EXPECT_EQ(path.front().text(), "p1");
  EXPECT_EQ(path.back().text(), "p1");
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

}  // namespace
}  // namespace routecheck
