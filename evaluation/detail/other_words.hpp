#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "evaluation/path.hpp"

namespace routecheck::detail {

// A path's other words as one text: each word's text followed by one blank, in path order.
class OtherWords {
 public:
  // The tokenizer writes an other word as it arrives: open, then its parts with every "P"
  // made "p", then close. Nothing else may be appended to the path while a word is open, and
  // the word holds no white space.
  static void open(Path& path) { path.openOther(); }
  static void extendLowering(Path& path, std::string_view part) {
    std::string& text = path.others_;
    const std::size_t from = text.size();
    if (part.size() <= 64) {
      // Short, the common case: lowered as it is copied, with no branch per byte.
      text.resize(from + part.size());
      std::transform(part.begin(), part.end(), text.begin() + static_cast<std::ptrdiff_t>(from),
                     [](char c) { return c == 'P' ? 'p' : c; });
      return;
    }
    path.extendOther(part);
    char* at = text.data() + from;
    char* const end = text.data() + text.size();
    while ((at = static_cast<char*>(std::memchr(at, 'P', static_cast<std::size_t>(end - at)))) !=
           nullptr) {
      *at++ = 'p';
    }
  }
  static void close(Path& path) { path.closeOther(false); }

  static std::string_view joined(const Path& path) { return path.others_; }
  // The same text, taken from the path, which is left empty.
  static std::string take(Path& path) {
    std::string joined = std::move(path.others_);
    path = Path();
    return joined;
  }
};

}  // namespace routecheck::detail
