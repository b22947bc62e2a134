#include "evaluation/parse.hpp"

#include <algorithm>
#include <utility>

#include "evaluation/unicode.hpp"

namespace routecheck {
namespace {

// The length of the white-space character at the start of the text; 0 when there is none.
// Bytes that are not valid UTF-8 count as word characters.
std::size_t whiteSpaceLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  if (lead < 0x80) {
    return lead == ' ' || (lead >= '\t' && lead <= '\r') ? 1 : 0;
  }
  // Only these lead bytes begin one of the white-space characters above U+007F.
  if (lead != 0xC2 && lead != 0xE1 && lead != 0xE2 && lead != 0xE3) {
    return 0;
  }
  const auto c = decodeUtf8(text);
  return c && isWhiteSpace(c->value) ? c->length : 0;
}

}  // namespace

void PathBuilder::expectBytes(std::size_t textBytes) {
  // A word takes at most 1.5 times its text with one separator, and capacity that is
  // never written costs no memory, so the hint can be that bound.
  path_.reserveBytes(textBytes + textBytes / 2 + 2);
}

void PathBuilder::feed(std::string_view utf8Text) {
  bool inWord = !partial_.empty();
  std::size_t wordStart = 0;
  // Whether the word so far holds a "P"; noticed on the way instead of searched for again.
  bool capital = partialCapital_;
  std::size_t i = 0;
  while (i < utf8Text.size()) {
    const std::size_t space = whiteSpaceLength(utf8Text.substr(i));
    if (space == 0) {
      if (!inWord) {
        inWord = true;
        wordStart = i;
      }
      capital |= utf8Text[i] == 'P';
      // A continuation byte never begins white space, so a word may be walked bytewise.
      ++i;
      continue;
    }
    if (inWord) {
      const std::string_view piece = utf8Text.substr(wordStart, i - wordStart);
      if (partial_.empty()) {
        addWord(piece, capital);
      } else {
        partial_ += piece;
        addWord(partial_, capital);
        partial_.clear();
      }
      inWord = false;
      capital = false;
    }
    i += space;
  }
  if (inWord) {
    partial_ += utf8Text.substr(wordStart);
  }
  partialCapital_ = capital;
}

void PathBuilder::addWord(std::string_view word, bool capital) {
  if (!capital) {
    path_.push_back(word);
    return;
  }
  scratch_.assign(word);
  std::replace(scratch_.begin(), scratch_.end(), 'P', 'p');
  path_.push_back(scratch_);
}

Path PathBuilder::finish() && {
  if (!partial_.empty()) {
    addWord(partial_, partialCapital_);
    partial_.clear();
  }
  return std::move(path_);
}

Path parseData(std::string_view utf8Text) {
  PathBuilder builder;
  builder.feed(utf8Text);
  return std::move(builder).finish();
}

}  // namespace routecheck
