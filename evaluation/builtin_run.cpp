#include "evaluation/detail/builtin_run.hpp"

#include <array>
#include <bit>

#if defined(__SSE2__)
#include <cpuid.h>
#include <immintrin.h>
#endif

// Each chunk becomes two masks and 64 candidate ids: the white space, the places where a
// built-in name could begin, and for each place the id of the name that would begin there.
// The words' starts then pick the ids out, with no branch per name.

namespace routecheck::detail {
namespace {

bool isAsciiSpace(unsigned char byte) {
  return byte == ' ' || (byte >= '\t' && byte <= '\r');
}

bool isDigit(unsigned char byte) {
  return byte >= '0' && byte <= '9';
}

// The starts of the words that begin in a chunk whose white space is `space`; `inWord` says
// whether the byte before the chunk is in a word already taken.
std::uint64_t wordStarts(std::uint64_t space, std::uint64_t inWord) {
  const std::uint64_t inWords = ~space;
  return inWords & ~((inWords << 1) | inWord);
}

}  // namespace

BuiltinRun builtinRunPortable(const unsigned char* text, std::size_t size, std::size_t at,
                              std::uint64_t inWord, BuiltinId* out) {
  std::size_t count = 0;
  for (; size - at >= builtinRunLookahead; at += builtinChunkSize) {
    const unsigned char* const chunk = text + at;
    std::uint64_t space = 0;
    std::uint64_t names = 0;
    std::array<BuiltinId, builtinChunkSize> ids{};
    for (unsigned k = 0; k < builtinChunkSize; ++k) {
      const unsigned char* const c = chunk + k;
      space |= std::uint64_t{isAsciiSpace(c[0])} << k;
      if ((c[0] | 0x20) != 'p' || c[1] < '1' || c[1] > '9') {
        continue;
      }
      const unsigned tens = c[1] - '0';
      if (isAsciiSpace(c[2])) {
        names |= std::uint64_t{1} << k;
        ids[k] = static_cast<BuiltinId>(tens - 1);
      } else if (isDigit(c[2]) && isAsciiSpace(c[3]) && tens * 10 + (c[2] - '0') <= builtinCount) {
        names |= std::uint64_t{1} << k;
        ids[k] = static_cast<BuiltinId>(tens * 10 + (c[2] - '0') - 1);
      }
    }
    std::uint64_t starts = wordStarts(space, inWord);
    if ((starts & ~names) != 0) {
      break;
    }
    for (; starts != 0; starts &= starts - 1) {
      out[count++] = ids[static_cast<unsigned>(std::countr_zero(starts))];
    }
    inWord = ~space >> 63;
  }
  return {at, count, inWord};
}

#if defined(__SSE2__)

namespace {

// 16 bytes at a time, as signed bytes where that does not matter.
__m128i all16(char c) {
  return _mm_set1_epi8(c);
}

// The bytes at most `high` as unsigned numbers.
__m128i atMost16(__m128i bytes, char high) {
  return _mm_cmpeq_epi8(_mm_min_epu8(bytes, all16(high)), bytes);
}

__m128i space16(__m128i bytes) {
  return _mm_or_si128(atMost16(_mm_sub_epi8(bytes, all16('\t')), '\r' - '\t'),
                      _mm_cmpeq_epi8(bytes, all16(' ')));
}

struct Chunk16 {
  unsigned space;
  unsigned names;
  __m128i ids;
};

// One id per place, worth only where `names` has the place. For the number, tens * 10 + ones
// is taken where a digit follows the tens, else the tens alone.
[[gnu::always_inline]] inline Chunk16 chunk16(const unsigned char* at) {
  const auto load = [at](unsigned k) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + k));
  };
  const __m128i b0 = load(0);
  const __m128i b1 = load(1);
  const __m128i b2 = load(2);
  const __m128i space0 = space16(b0);
  const __m128i tens = _mm_sub_epi8(b1, all16('0'));
  const __m128i ones = _mm_sub_epi8(b2, all16('0'));
  const __m128i p = _mm_cmpeq_epi8(_mm_or_si128(b0, all16(0x20)), all16('p'));
  const __m128i tensValid = atMost16(_mm_sub_epi8(tens, all16(1)), 8);
  const __m128i onesValid = atMost16(ones, 9);
  const __m128i twice = _mm_add_epi8(tens, tens);
  const __m128i twoDigits =
      _mm_add_epi8(_mm_add_epi8(_mm_add_epi8(twice, twice), _mm_add_epi8(twice, twice)),
                   _mm_add_epi8(twice, ones));
  const __m128i shortName = space16(b2);
  const __m128i longName =
      _mm_and_si128(_mm_and_si128(onesValid, space16(load(3))),
                    _mm_cmpgt_epi8(all16(static_cast<char>(builtinCount + 1)), twoDigits));
  const __m128i names =
      _mm_and_si128(_mm_and_si128(p, tensValid), _mm_or_si128(shortName, longName));
  const __m128i number =
      _mm_or_si128(_mm_and_si128(onesValid, twoDigits), _mm_andnot_si128(onesValid, tens));
  return {static_cast<unsigned>(_mm_movemask_epi8(space0)),
          static_cast<unsigned>(_mm_movemask_epi8(names)), _mm_sub_epi8(number, all16(1))};
}

}  // namespace

BuiltinRun builtinRunSse2(const unsigned char* text, std::size_t size, std::size_t at,
                          std::uint64_t inWord, BuiltinId* out) {
  std::size_t count = 0;
  for (; size - at >= builtinRunLookahead; at += builtinChunkSize) {
    std::uint64_t space = 0;
    std::uint64_t names = 0;
    alignas(16) BuiltinId ids[builtinChunkSize];
    for (unsigned k = 0; k < builtinChunkSize; k += 16) {
      const Chunk16 part = chunk16(text + at + k);
      space |= std::uint64_t{part.space} << k;
      names |= std::uint64_t{part.names} << k;
      _mm_store_si128(reinterpret_cast<__m128i*>(ids + k), part.ids);
    }
    std::uint64_t starts = wordStarts(space, inWord);
    if ((starts & ~names) != 0) {
      break;
    }
    for (; starts != 0; starts &= starts - 1) {
      out[count++] = ids[static_cast<unsigned>(std::countr_zero(starts))];
    }
    inWord = ~space >> 63;
  }
  return {at, count, inWord};
}

namespace {

// The helpers of the AVX2 run, each inlined into it.
#define ROUTECHECK_AVX2 gnu::target("avx2,popcnt"), gnu::always_inline

[[ROUTECHECK_AVX2]] inline __m256i all32(char c) {
  return _mm256_set1_epi8(c);
}

[[ROUTECHECK_AVX2]] inline __m256i atMost32(__m256i bytes, char high) {
  return _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, all32(high)), bytes);
}

[[ROUTECHECK_AVX2]] inline __m256i space32(__m256i bytes) {
  return _mm256_or_si256(atMost32(_mm256_sub_epi8(bytes, all32('\t')), '\r' - '\t'),
                         _mm256_cmpeq_epi8(bytes, all32(' ')));
}

struct Chunk32 {
  std::uint32_t space;
  std::uint32_t names;
  __m256i ids;
};

[[ROUTECHECK_AVX2]] inline __m256i load32(const unsigned char* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

// As chunk16, 32 bytes at a time.
[[ROUTECHECK_AVX2]] inline Chunk32 chunk32(const unsigned char* at) {
  const __m256i b0 = load32(at);
  const __m256i b1 = load32(at + 1);
  const __m256i b2 = load32(at + 2);
  const __m256i space0 = space32(b0);
  const __m256i tens = _mm256_sub_epi8(b1, all32('0'));
  const __m256i ones = _mm256_sub_epi8(b2, all32('0'));
  const __m256i p = _mm256_cmpeq_epi8(_mm256_or_si256(b0, all32(0x20)), all32('p'));
  const __m256i tensValid = atMost32(_mm256_sub_epi8(tens, all32(1)), 8);
  const __m256i onesValid = atMost32(ones, 9);
  const __m256i twice = _mm256_add_epi8(tens, tens);
  const __m256i twoDigits =
      _mm256_add_epi8(_mm256_add_epi8(_mm256_add_epi8(twice, twice), _mm256_add_epi8(twice, twice)),
                      _mm256_add_epi8(twice, ones));
  const __m256i shortName = space32(b2);
  const __m256i longName =
      _mm256_and_si256(_mm256_and_si256(onesValid, space32(load32(at + 3))),
                       _mm256_cmpgt_epi8(all32(static_cast<char>(builtinCount + 1)), twoDigits));
  const __m256i names =
      _mm256_and_si256(_mm256_and_si256(p, tensValid), _mm256_or_si256(shortName, longName));
  const __m256i number = _mm256_blendv_epi8(tens, twoDigits, onesValid);
  return {static_cast<std::uint32_t>(_mm256_movemask_epi8(space0)),
          static_cast<std::uint32_t>(_mm256_movemask_epi8(names)),
          _mm256_sub_epi8(number, all32(1))};
}

// For each set of places in 8 bytes, the shuffle that gathers their bytes at the front.
constexpr auto gatherTable = [] {
  std::array<std::uint64_t, 256> table{};
  for (unsigned places = 0; places < 256; ++places) {
    std::uint64_t shuffle = 0;
    unsigned taken = 0;
    for (unsigned k = 0; k < 8; ++k) {
      if ((places >> k & 1) != 0) {
        shuffle |= std::uint64_t{k} << (8 * taken++);
      }
    }
    for (; taken < 8; ++taken) {
      shuffle |= std::uint64_t{0x80} << (8 * taken);
    }
    table[places] = shuffle;
  }
  return table;
}();

// Writes the bytes of `bytes` at the places set in `places` to `out`, in order, and gives how
// many; it may write up to 16 bytes past them.
[[ROUTECHECK_AVX2]] inline unsigned gather16(__m128i bytes, unsigned places, BuiltinId* out) {
  const unsigned low = places & 0xFF;
  const unsigned high = places >> 8;
  const __m128i shuffle =
      _mm_set_epi64x(static_cast<long long>(gatherTable[high] + 0x0808080808080808u),
                     static_cast<long long>(gatherTable[low]));
  const __m128i gathered = _mm_shuffle_epi8(bytes, shuffle);
  const auto lowCount = static_cast<unsigned>(_mm_popcnt_u32(low));
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), gathered);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out + lowCount),
                   _mm_unpackhi_epi64(gathered, gathered));
  return lowCount + static_cast<unsigned>(_mm_popcnt_u32(high));
}

}  // namespace

[[gnu::target("avx2,popcnt")]] BuiltinRun builtinRunAvx2(const unsigned char* text,
                                                         std::size_t size, std::size_t at,
                                                         std::uint64_t inWord, BuiltinId* out) {
  std::size_t count = 0;
  for (; size - at >= builtinRunLookahead; at += builtinChunkSize) {
    const Chunk32 low = chunk32(text + at);
    const Chunk32 high = chunk32(text + at + 32);
    const std::uint64_t space = low.space | std::uint64_t{high.space} << 32;
    const std::uint64_t names = low.names | std::uint64_t{high.names} << 32;
    const std::uint64_t starts = wordStarts(space, inWord);
    if ((starts & ~names) != 0) {
      break;
    }
    const auto quarter = [starts](unsigned k) {
      return static_cast<unsigned>(starts >> (16 * k)) & 0xFFFF;
    };
    count += gather16(_mm256_castsi256_si128(low.ids), quarter(0), out + count);
    count += gather16(_mm256_extracti128_si256(low.ids, 1), quarter(1), out + count);
    count += gather16(_mm256_castsi256_si128(high.ids), quarter(2), out + count);
    count += gather16(_mm256_extracti128_si256(high.ids, 1), quarter(3), out + count);
    inWord = ~space >> 63;
  }
  return {at, count, inWord};
}

#undef ROUTECHECK_AVX2

namespace {

// By CPUID itself, not __builtin_cpu_supports: that links in a start-up routine that asks the
// processor about every feature, and on a virtual machine each question traps to the host,
// which was a noticeable part of a short run.
bool detectAvx2() {
  unsigned a = 0;
  unsigned b = 0;
  unsigned c = 0;
  unsigned d = 0;
  if (__get_cpuid(1, &a, &b, &c, &d) == 0) {
    return false;
  }
  constexpr unsigned popcnt = 1u << 23;
  constexpr unsigned osxsave = 1u << 27;
  constexpr unsigned avx = 1u << 28;
  if ((c & (popcnt | osxsave | avx)) != (popcnt | osxsave | avx)) {
    return false;
  }
  // The system must save the vector registers' upper halves too.
  unsigned low = 0;
  unsigned high = 0;
  __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
  if ((low & 6) != 6) {
    return false;
  }
  constexpr unsigned avx2 = 1u << 5;
  return __get_cpuid_count(7, 0, &a, &b, &c, &d) != 0 && (b & avx2) != 0;
}

}  // namespace

bool hasAvx2() {
  static const bool has = detectAvx2();
  return has;
}

#endif

BuiltinRun builtinRun(const unsigned char* text, std::size_t size, std::size_t at,
                      std::uint64_t inWord, BuiltinId* out) {
#if defined(__SSE2__)
  // A short text is not worth asking the processor about AVX2.
  constexpr std::size_t worthAvx2 = std::size_t{4} << 10;
  return size - at >= worthAvx2 && hasAvx2() ? builtinRunAvx2(text, size, at, inWord, out)
                                             : builtinRunSse2(text, size, at, inWord, out);
#else
  return builtinRunPortable(text, size, at, inWord, out);
#endif
}

}  // namespace routecheck::detail
