#pragma once

// A route file's words as a plain reading of the decoded text gives them, and as a path holds
// them: what the harnesses that read route files compare.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "evaluation/path.hpp"
#include "fuzz/reference.hpp"

namespace routecheck::fuzz {

// Words split at white space, every "P" read as "p".
inline std::vector<std::string> expectedWords(std::string_view utf8Text) {
  const Utf8Reading reading = readAllUtf8(utf8Text);
  require(!reading.invalidAt, "decoded text is valid UTF-8");
  std::vector<std::string> words;
  std::string word;
  for (const char32_t c : reading.codePoints) {
    if (isSpace(c)) {
      if (!word.empty()) {
        words.push_back(std::move(word));
        word.clear();
      }
    } else {
      appendUtf8(word, c == U'P' ? U'p' : c);
    }
  }
  if (!word.empty()) {
    words.push_back(std::move(word));
  }
  return words;
}

// The words of a path, with the properties that every path has.
inline std::vector<std::string> wordsOf(const Path& path) {
  std::vector<std::string> words;
  for (const Word word : path) {
    words.emplace_back(word.text());
  }
  require(words.size() == path.size(), "path size counts its words");
  if (!words.empty()) {
    require(path.front().text() == words.front(), "front is the first word");
    require(path.back().text() == words.back(), "back is the last word");
  }
  // The texts themselves are compared whole with the expected words.
  for (const Word word : path) {
    require(word.isBuiltin() == isBuiltinName(word.text()), "built-in names are recognised");
  }
  return words;
}

}  // namespace routecheck::fuzz
