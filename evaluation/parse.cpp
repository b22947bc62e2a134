#include "evaluation/parse.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "evaluation/detail/builtin_batch.hpp"
#include "evaluation/detail/builtin_run.hpp"
#include "evaluation/detail/chunk.hpp"
#include "evaluation/detail/other_words.hpp"
#include "evaluation/detail/unicode.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A large route is millions of built-in names, two or three bytes each. A tokenizer that
// decides byte by byte where words end mispredicts a branch at nearly every word, so the text
// goes in chunks of 64 bytes. Runs of chunks in which every word is a built-in name go the
// fast way (detail/builtin_run.hpp), with no branch per name. Any other chunk (other words,
// bytes beyond ASCII) goes to the careful path, which handles every word: its quick part
// takes the words of an ASCII chunk from bit masks of its byte classes (SSE2 makes them 16
// bytes at a time).

namespace routecheck {
namespace detail {

ChunkClasses classifyPortable(const unsigned char* chunk) {
  ChunkClasses classes{};
  for (unsigned k = 0; k < 64; ++k) {
    const unsigned char byte = chunk[k];
    const bool space = byte == ' ' || (byte >= '\t' && byte <= '\r');
    classes.space |= std::uint64_t{space} << k;
    classes.p |= std::uint64_t{byte == 'p' || byte == 'P'} << k;
    classes.digit |= std::uint64_t{byte >= '0' && byte <= '9'} << k;
  }
  return classes;
}

}  // namespace detail

namespace {

using detail::BuiltinBatch;
using detail::ChunkClasses;
using detail::decodeUtf8;
using detail::isWhiteSpace;
using detail::OtherWords;

constexpr std::size_t chunkSize = 64;

#if defined(__SSE2__)
__m128i all(char c) {
  return _mm_set1_epi8(c);
}

// The bytes that clamping into [low, high] leaves unchanged lie in that range.
__m128i within(__m128i bytes, char low, char high) {
  return _mm_cmpeq_epi8(_mm_min_epu8(_mm_max_epu8(bytes, all(low)), all(high)), bytes);
}

__m128i asciiSpace(__m128i bytes) {
  return _mm_or_si128(within(bytes, '\t', '\r'), _mm_cmpeq_epi8(bytes, all(' ')));
}

std::uint64_t bits(__m128i mask, unsigned k) {
  return std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(mask))} << k;
}
#endif

// Internal and always inline: the tokenizer's loop runs it once per chunk.
[[gnu::always_inline]] inline ChunkClasses classifyChunk(const unsigned char* chunk) {
#if defined(__SSE2__)
  ChunkClasses classes{};
  for (unsigned k = 0; k < 64; k += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + k));
    classes.space |= bits(asciiSpace(bytes), k);
    classes.p |= bits(_mm_cmpeq_epi8(_mm_or_si128(bytes, all(0x20)), all('p')), k);
    classes.digit |= bits(within(bytes, '0', '9'), k);
  }
  return classes;
#else
  return detail::classifyPortable(chunk);
#endif
}

bool isAsciiSpace(unsigned char byte) {
  return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

// Only these lead bytes begin one of the white-space characters above U+007F.
bool mayLeadSpace(unsigned char byte) {
  return byte == 0xC2 || (byte >= 0xE1 && byte <= 0xE3);
}

[[gnu::noinline]] std::size_t wideSpaceLength(std::string_view text, std::size_t at) {
  const auto c = decodeUtf8(text.substr(at));
  return c && isWhiteSpace(c->value) ? c->length : 0;
}

// The length of the white-space character at `at`; 0 when there is none. Bytes that are not
// valid UTF-8 count as word characters. ASCII, the common case, is decided inline.
inline std::size_t spaceLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    return isAsciiSpace(lead) ? 1 : 0;
  }
  return mayLeadSpace(lead) ? wideSpaceLength(text, at) : 0;
}

struct Space {
  std::size_t at;
  std::size_t length;  // 0: there is none, and `at` is the end of the text
};

// The first white-space character at or after `at`.
Space findSpace(std::string_view text, std::size_t at) {
  for (;; ++at) {
    at = detail::nextCandidate(text, at);
    if (at == text.size()) {
      return {at, 0};
    }
    if (const std::size_t length = spaceLength(text, at); length > 0) {
      return {at, length};
    }
  }
}

std::size_t skipSpace(std::string_view text, std::size_t at) {
  while (at < text.size()) {
    const std::size_t length = spaceLength(text, at);
    if (length == 0) {
      break;
    }
    at += length;
  }
  return at;
}

}  // namespace

ChunkClasses detail::classify(const unsigned char* chunk) {
  return classifyChunk(chunk);
}

std::size_t detail::nextCandidatePortable(std::string_view text, std::size_t at) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  while (at < text.size() && !isAsciiSpace(bytes[at]) && !mayLeadSpace(bytes[at])) {
    ++at;
  }
  return at;
}

// Long words are crossed 16 bytes at a time.
std::size_t detail::nextCandidate(std::string_view text, std::size_t at) {
#if defined(__SSE2__)
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (; text.size() - at >= 16; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    const __m128i lead = _mm_or_si128(_mm_cmpeq_epi8(v, all(static_cast<char>(0xC2))),
                                      within(v, static_cast<char>(0xE1), static_cast<char>(0xE3)));
    if (const int mask = _mm_movemask_epi8(_mm_or_si128(asciiSpace(v), lead)); mask != 0) {
      return at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(mask)));
    }
  }
#endif
  return nextCandidatePortable(text, at);
}

bool detail::isAsciiPortable(const unsigned char* chunk) {
  return std::all_of(chunk, chunk + chunkSize, [](unsigned char byte) { return byte < 0x80; });
}

bool detail::isAscii(const unsigned char* chunk) {
#if defined(__SSE2__)
  const auto load = [chunk](unsigned k) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(chunk + k));
  };
  return _mm_movemask_epi8(
             _mm_or_si128(_mm_or_si128(load(0), load(16)), _mm_or_si128(load(32), load(48)))) == 0;
#else
  return isAsciiPortable(chunk);
#endif
}

void PathBuilder::expectBytes(std::size_t textBytes) {
  path_.expectTextBytes(textBytes);
}

void PathBuilder::feed(std::string_view utf8Text) {
  const auto* text = reinterpret_cast<const unsigned char*>(utf8Text.data());
  const std::size_t size = utf8Text.size();
  std::size_t at = 0;
  if (open_) {
    const Space space = findSpace(utf8Text, 0);
    OtherWords::extendLowering(path_, utf8Text.substr(0, space.at));
    if (space.length == 0) {
      return;
    }
    OtherWords::close(path_);
    open_ = false;
    at = space.at + space.length;
  }
  // From here on `at` is not inside a word, but for the rest of one already taken when
  // `inWord` is 1.
  std::uint64_t inWord = 0;
  while (size - at >= detail::builtinRunLookahead) {
    BuiltinId* const ids = BuiltinBatch::room(path_, (size - at) / 2 + 16);
    const detail::BuiltinRun run = detail::builtinRun(text, size, at, inWord, ids);
    BuiltinBatch::append(path_, run.ids);
    at = run.end;
    inWord = run.inWord;
    if (size - at < detail::builtinRunLookahead) {
      break;
    }
    // A chunk with other words: the careful way through it.
    const std::size_t end = at + chunkSize;
    at = anyWords(utf8Text, at + asciiWords(text + at, classifyChunk(text + at), inWord), end);
    inWord = 0;
  }
  if (inWord != 0) {
    while (at < size && !isAsciiSpace(text[at])) {
      ++at;
    }
  }
  anyWords(utf8Text, at, size);
}

// The careful path's quick part, for a chunk of ASCII: the words that begin in it and end
// inside it, found by the masks. Gives the offset from which the careful path goes on: the
// start of a word that runs past the chunk, or the chunk's end; or, for a chunk with a byte
// beyond ASCII, the chunk's start or the end of the word that `carry` says was taken.
std::size_t PathBuilder::asciiWords(const unsigned char* chunk, const ChunkClasses& here,
                                    std::uint64_t carry) {
  const std::uint64_t inWord = ~here.space;
  if (!detail::isAscii(chunk)) {
    return carry != 0 ? static_cast<std::size_t>(std::countr_zero(~inWord)) : 0;
  }
  std::uint64_t starts = inWord & ~((inWord << 1) | carry);
  while (starts != 0) {
    const auto start = static_cast<unsigned>(std::countr_zero(starts));
    starts &= starts - 1;
    const std::uint64_t spaceAfter = here.space >> start;
    if (spaceAfter == 0) {
      return start;
    }
    addWord(std::string_view(reinterpret_cast<const char*>(chunk) + start,
                             static_cast<std::size_t>(std::countr_zero(spaceAfter))));
  }
  return chunkSize;
}

// The careful path: every word that begins before `until`, of any length and any characters.
// Gives where it stopped: at `until` or later, not inside a word; or at the end of the text,
// with a word that the end cut kept for the next block.
std::size_t PathBuilder::anyWords(std::string_view text, std::size_t at, std::size_t until) {
  for (;;) {
    at = skipSpace(text, at);
    if (at >= until || at == text.size()) {
      return at;
    }
    const Space space = findSpace(text, at);
    if (space.length == 0) {
      OtherWords::open(path_);
      OtherWords::extendLowering(path_, text.substr(at));
      open_ = true;
      return text.size();
    }
    addWord(text.substr(at, space.at - at));
    at = space.at + space.length;
  }
}

void PathBuilder::addWord(std::string_view word) {
  OtherWords::open(path_);
  OtherWords::extendLowering(path_, word);
  OtherWords::close(path_);
}

Path PathBuilder::finish() && {
  if (open_) {
    OtherWords::close(path_);
    open_ = false;
  }
  return std::move(path_);
}

Path parseData(std::string_view utf8Text) {
  PathBuilder builder;
  builder.feed(utf8Text);
  return std::move(builder).finish();
}

}  // namespace routecheck
