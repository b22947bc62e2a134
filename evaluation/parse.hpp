#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "evaluation/path.hpp"

namespace routecheck {

namespace detail {
struct ChunkClasses;
}  // namespace detail

// The route file's tokenizer: turns UTF-8 text that arrives in blocks into the path. Every
// "P" becomes "p"; the white-space characters separate words; a word may run across blocks.
class PathBuilder {
 public:
  // A hint: about this many bytes of text are to come.
  void expectBytes(std::size_t textBytes);
  // The next block of text. No character may run across two blocks.
  void feed(std::string_view utf8Text);
  // The path of all the text fed.
  Path finish() &&;

 private:
  std::size_t asciiWords(const unsigned char* chunk, const detail::ChunkClasses& here,
                         std::uint64_t carry);
  std::size_t anyWords(std::string_view text, std::size_t at, std::size_t until);
  void addWord(std::string_view word);

  Path path_;
  // Whether the last block's end cut a word, which the path then holds open.
  bool open_ = false;
};

// The path of a whole route file's text.
Path parseData(std::string_view utf8Text);

}  // namespace routecheck
