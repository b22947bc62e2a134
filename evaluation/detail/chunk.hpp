#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace routecheck::detail {

// How the tokenizer sees 64 bytes of text: bit k stands for byte k.
struct ChunkClasses {
  std::uint64_t space;  // ASCII white space: tab to carriage return, and the blank
  std::uint64_t p;      // "p" or "P"
  std::uint64_t digit;  // "0" to "9"

  friend bool operator==(const ChunkClasses&, const ChunkClasses&) = default;
};

// With SSE2 where the compiler offers it, else the same as classifyPortable.
ChunkClasses classify(const unsigned char* chunk);
ChunkClasses classifyPortable(const unsigned char* chunk);

// The tokenizer's careful way. The first byte at or after `at` that is ASCII white space or
// may begin other white space (0xC2, 0xE1 to 0xE3); the end of the text when there is none.
std::size_t nextCandidate(std::string_view text, std::size_t at);
std::size_t nextCandidatePortable(std::string_view text, std::size_t at);
// Whether the 64 bytes are all ASCII.
bool isAscii(const unsigned char* chunk);
bool isAsciiPortable(const unsigned char* chunk);

}  // namespace routecheck::detail
