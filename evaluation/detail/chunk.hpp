#pragma once

#include <cstdint>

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

}  // namespace routecheck::detail
