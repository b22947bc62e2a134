#pragma once

#include <cstddef>
#include <cstdint>

#include "evaluation/path.hpp"

namespace routecheck::detail {

// The tokenizer's fast way through a large route of built-in names: chunks of 64 bytes, each
// taken whole when every word that begins in it is a built-in name ("p" or "P", then 1 to 51
// without leading zero) followed by ASCII white space, which also makes the chunk pure ASCII.
struct BuiltinRun {
  std::size_t end;       // where the first chunk that is not so begins, or too near the end
  std::size_t ids;       // the ids written
  std::uint64_t inWord;  // 1 when the byte before `end` belongs to a word already taken
};

// A chunk is looked at with the three bytes after it, where its last name may end.
inline constexpr std::size_t builtinChunkSize = 64;
inline constexpr std::size_t builtinRunLookahead = builtinChunkSize + 3;

// Takes such chunks from `at` on while at least `builtinRunLookahead` bytes are left, writing
// the ids of their words to `out`, which must have room for (size - at) / 2 + 16 of them.
// `inWord` is 1 when the byte before `at` belongs to a word already taken.
BuiltinRun builtinRun(const unsigned char* text, std::size_t size, std::size_t at,
                      std::uint64_t inWord, BuiltinId* out);

// The same, one byte at a time; and, where the platform has them, with SSE2 and with AVX2
// (only when the processor has AVX2; see hasAvx2). builtinRun is the fastest of them here.
BuiltinRun builtinRunPortable(const unsigned char* text, std::size_t size, std::size_t at,
                              std::uint64_t inWord, BuiltinId* out);
#if defined(__SSE2__)
BuiltinRun builtinRunSse2(const unsigned char* text, std::size_t size, std::size_t at,
                          std::uint64_t inWord, BuiltinId* out);
BuiltinRun builtinRunAvx2(const unsigned char* text, std::size_t size, std::size_t at,
                          std::uint64_t inWord, BuiltinId* out);
bool hasAvx2();
#endif

}  // namespace routecheck::detail
