// Route file bytes in UTF-8, ISO-8859-1 or ASCII to the path: the decoder and the read of a
// route file against a plain reading of the same bytes, once whole and once cut into blocks.
//
// Input: byte 0 picks the charset (and, bit 2, whether the read gets a size hint);
// byte 1 is the number n of block lengths (mod 16) that follow it, each one byte (from 128
// up, 16 times the excess, so that blocks run past the tokenizer's 64-byte chunks) and used
// in turn until the input is used up; the rest is the route file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/fatal.hpp"
#include "evaluation/decode.hpp"
#include "evaluation/detail/decode_blocks.hpp"
#include "evaluation/parse.hpp"
#include "evaluation/path.hpp"
#include "evaluation/read.hpp"
#include "fuzz/reference.hpp"
#include "fuzz/route_words.hpp"

namespace routecheck::fuzz {
namespace {

enum class Charset { utf8, latin1, ascii };

struct Named {
  Charset charset;
  std::string_view name;   // as nl_langinfo(CODESET) gives it
  std::string_view shown;  // as messages name it
};

constexpr Named charsets[] = {{Charset::utf8, "UTF-8", "UTF-8"},
                              {Charset::latin1, "ISO-8859-1", "ISO-8859-1"},
                              {Charset::ascii, "ANSI_X3.4-1968", "ASCII"}};

// The UTF-8 text, or where the first invalid sequence begins.
struct Decoded {
  std::optional<std::string> text;
  std::uint64_t invalidAt = 0;
};

Decoded expectedDecoding(Charset charset, std::string_view bytes) {
  Decoded expected;
  switch (charset) {
    case Charset::utf8: {
      const Utf8Reading reading = readAllUtf8(bytes);
      if (reading.invalidAt) {
        expected.invalidAt = *reading.invalidAt;
      } else {
        expected.text = std::string(bytes);
      }
      return expected;
    }
    case Charset::latin1: {
      std::string text;
      for (const char byte : bytes) {
        appendUtf8(text, static_cast<unsigned char>(byte));
      }
      expected.text = std::move(text);
      return expected;
    }
    case Charset::ascii:
      for (std::size_t at = 0; at < bytes.size(); ++at) {
        if (static_cast<unsigned char>(bytes[at]) > 0x7F) {
          expected.invalidAt = at;
          return expected;
        }
      }
      expected.text = std::string(bytes);
      return expected;
  }
  fail("unknown charset");
}

// The input cut by the lengths in turn until it is used up, at least one block.
class Blocks {
 public:
  Blocks(std::string_view bytes, const std::vector<std::size_t>& lengths)
      : rest_(bytes), lengths_(lengths) {}

  // Nothing after the last block; empty blocks come as the lengths say.
  std::optional<std::string_view> next(std::size_t most) {
    if (next_ > 0 && rest_.empty()) {
      return std::nullopt;
    }
    const std::size_t length = std::min({lengths_[next_++ % lengths_.size()], rest_.size(), most});
    const std::string_view block = rest_.substr(0, length);
    rest_.remove_prefix(length);
    return block;
  }
  // Without the empty blocks, which a read gives only at the end.
  std::string_view nextRead(std::size_t most) {
    while (const auto block = next(most)) {
      if (!block->empty()) {
        return *block;
      }
    }
    return {};
  }

 private:
  std::string_view rest_;
  const std::vector<std::size_t>& lengths_;
  std::size_t next_ = 0;
};

// The decoder alone, block by block.
Decoded decodedInBlocks(std::string_view charset, std::string_view bytes,
                        const std::vector<std::size_t>& lengths) {
  auto decoder = Decoder::forCharset(charset);
  require(decoder.has_value(), "charset is supported");
  require(decoder->charset() == charset, "decoder keeps the charset name");
  Blocks blocks(bytes, lengths);
  std::string text;
  Decoded result;
  const bool valid = detail::decodeBlocks(
      *decoder, [&] { return blocks.next(bytes.size()); },
      [&](std::string_view piece) { text += piece; });
  if (!valid) {
    result.invalidAt = decoder->invalidAt();
    require(!decoder->decode("x"), "a failed decoder stays failed");
    return result;
  }
  result.text = std::move(text);
  return result;
}

// The path as the program reads it from a file, or the text of its failure.
struct Read {
  std::optional<Path> path;
  std::string failure;
};

Read readInBlocks(std::string_view charset, std::string_view bytes,
                  const std::vector<std::size_t>& lengths, bool hint) {
  Blocks blocks(bytes, lengths);
  const BlockSource source = [&](std::span<char> buffer) {
    const std::string_view block = blocks.nextRead(buffer.size());
    std::copy(block.begin(), block.end(), buffer.begin());
    return block.size();
  };
  try {
    return {readRoute(source, charset, "route", hint ? std::optional(bytes.size()) : std::nullopt),
            {}};
  } catch (const FatalError& error) {
    return {std::nullopt, error.text()};
  }
}

}  // namespace
}  // namespace routecheck::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace routecheck;
  using namespace routecheck::fuzz;
  if (size < 2) {
    return 0;
  }
  const Named& charset = charsets[data[0] % 3];
  const bool hint = (data[0] & 4) != 0;
  const std::size_t count = data[1] % 16;
  if (size < 2 + count) {
    return 0;
  }
  std::vector<std::size_t> lengths;
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t byte = data[2 + k];
    lengths.push_back(byte < 128 ? byte : std::size_t{16} * (byte - 127u));
  }
  // Empty blocks go to the decoder too, but the input must get used up; no lengths make one
  // block.
  if (std::all_of(lengths.begin(), lengths.end(), [](std::size_t n) { return n == 0; })) {
    lengths.push_back(size);
  }
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2 + count), size - 2 - count);

  const Decoded expected = expectedDecoding(charset.charset, bytes);
  const std::optional<std::string> whole = decodeText(charset.name, bytes);
  require(whole.has_value() == expected.text.has_value(), "whole text accepted as expected");
  if (whole) {
    require(*whole == *expected.text, "whole text decoded as expected");
  }

  const Decoded blocks = decodedInBlocks(charset.name, bytes, lengths);
  require(blocks.text == expected.text, "text the same in blocks");
  const Read read = readInBlocks(charset.name, bytes, lengths, hint);
  if (!expected.text) {
    require(blocks.invalidAt == expected.invalidAt, "invalid sequence found where it begins");
    require(!read.path && read.failure == "route file 'route' is not valid " +
                                              std::string(charset.shown) +
                                              ": invalid byte sequence at byte offset " +
                                              std::to_string(expected.invalidAt),
            "reading fails at the invalid sequence");
    return 0;
  }
  const std::vector<std::string> words = expectedWords(*expected.text);
  require(wordsOf(parseData(*expected.text)) == words, "parseData splits as expected");
  require(read.path.has_value(), "a valid file reads");
  require(wordsOf(*read.path) == words, "blocks split as the whole text");
  return 0;
}
