#include "evaluation/read.hpp"

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "data/fatal.hpp"
#include "evaluation/decode.hpp"
#include "evaluation/detail/decode_blocks.hpp"
#include "evaluation/file_name.hpp"
#include "evaluation/parse.hpp"

namespace routecheck {
namespace {

// Large enough that a read costs little per byte, small enough that only one block is held.
constexpr std::size_t blockSize = std::size_t{1} << 20;
// Page-aligned: the kernel copies into a buffer that starts inside a page several times slower.
constexpr std::size_t pageSize = 4096;

struct FreeBytes {
  void operator()(char* bytes) const { std::free(bytes); }
};

// The charset as users know it: glibc names ASCII, the C locale's, ANSI_X3.4-1968.
std::string_view shownCharset(std::string_view charset) {
  return charset == "ANSI_X3.4-1968" ? "ASCII" : charset;
}

}  // namespace

Path readRoute(const BlockSource& source, std::string_view charset, std::string_view fileName,
               std::optional<std::size_t> sizeHint, std::string_view missingLocale) {
  auto decoder = Decoder::forCharset(charset);
  if (!decoder) {
    throw FatalError("cannot read route file " + quotedFileName(fileName, charset) +
                     ": the locale's character encoding " + std::string(charset) +
                     " is not supported");
  }
  PathBuilder builder;
  if (sizeHint) {
    builder.expectBytes(*sizeHint);
  }
  // A short file needs no more than its size and a byte to see its end; such a buffer comes
  // from the heap, not from a fresh mapping, which saved a measurable part of a short run.
  const std::size_t bufferSize =
      sizeHint && *sizeHint < blockSize ? (*sizeHint / pageSize + 1) * pageSize : blockSize;
  const std::unique_ptr<char, FreeBytes> buffer(
      static_cast<char*>(std::aligned_alloc(pageSize, bufferSize)));
  if (!buffer) {
    throw std::bad_alloc();
  }
  const auto next = [&]() -> std::optional<std::string_view> {
    const std::size_t got = source(std::span<char>(buffer.get(), bufferSize));
    if (got == 0) {
      return std::nullopt;
    }
    return std::string_view(buffer.get(), got);
  };
  if (!detail::decodeBlocks(*decoder, next, [&](std::string_view text) { builder.feed(text); })) {
    const std::string why =
        missingLocale.empty() ? std::string()
                              : " (the locale " + std::string(missingLocale) + " is not installed)";
    throw FatalError("route file " + quotedFileName(fileName, charset) + " is not valid " +
                     std::string(shownCharset(decoder->charset())) + why +
                     ": invalid byte sequence at byte offset " +
                     std::to_string(decoder->invalidAt()));
  }
  return std::move(builder).finish();
}

}  // namespace routecheck
