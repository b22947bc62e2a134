// Route file bytes in the charsets that go through iconv: the read of a route file, cut at
// random block boundaries, against one iconv call over all the bytes and a plain split into
// words; and the same bytes as a file name in messages: quoted so that they read back byte
// for byte, with no control byte raw and no control character in the charset.
//
// Input: byte 0 picks the charset; byte 1 is the number n of block lengths (mod 16) that
// follow it, each one byte (from 128 up, 16 times the excess, so that blocks can be long) and
// used in turn; the rest is the route file. The read always gets the size hint: decode_fuzz
// runs it without, and the 1 MiB buffer of a read without one costs much under the sanitizers.
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/fatal.hpp"
#include "evaluation/decode.hpp"
#include "evaluation/file_name.hpp"
#include "evaluation/path.hpp"
#include "evaluation/read.hpp"
#include "fuzz/reference.hpp"
#include "fuzz/route_words.hpp"

namespace routecheck::fuzz {
namespace {

// Single-byte ones decoded in one step, combining ones that hold a letter back for a mark,
// multi-byte ones with ASCII below 0x80 or with ASCII bytes inside characters, ones that give
// several characters for one sequence, and a stateful one with shift sequences.
constexpr std::string_view charsets[] = {
    "ISO-8859-15", "ISO-8859-7",   "KOI8-R",         "CP1251",      "CP1255",
    "CP1258",      "TCVN5712-1",   "EUC-JP",         "EUC-KR",      "EUC-TW",
    "GB2312",      "GBK",          "GB18030",        "BIG5",        "BIG5-HKSCS",
    "SHIFT_JIS",   "EUC-JISX0213", "SHIFT_JISX0213", "ISO-2022-JP", "TSCII"};
constexpr std::size_t charsetCount = std::size(charsets);

// One iconv call over all the bytes, then the shift state flushed: the UTF-8 text, or where
// the first invalid or unfinished sequence begins.
struct Converted {
  std::optional<std::string> text;
  std::size_t invalidAt = 0;
};

Converted convertAtOnce(std::string_view charset, std::string_view bytes,
                        std::string_view to = "UTF-8") {
  const iconv_t descriptor = iconv_open(std::string(to).c_str(), std::string(charset).c_str());
  require(descriptor != reinterpret_cast<iconv_t>(-1), "iconv knows the charset");
  std::string out(16 * bytes.size() + 64, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* end = out.data();
  std::size_t outLeft = out.size();
  Converted converted;
  const bool whole =
      iconv(descriptor, &in, &inLeft, &end, &outLeft) != static_cast<std::size_t>(-1) &&
      iconv(descriptor, nullptr, nullptr, &end, &outLeft) != static_cast<std::size_t>(-1);
  require(whole || errno != E2BIG, "room for the converted text");
  iconv_close(descriptor);
  if (whole) {
    out.resize(static_cast<std::size_t>(end - out.data()));
    converted.text = std::move(out);
  } else {
    converted.invalidAt = static_cast<std::size_t>(in - bytes.data());
  }
  return converted;
}

struct Read {
  std::optional<Path> path;
  std::string failure;
};

// Through the program's read, the source giving the blocks that the lengths say, in turn.
Read readInBlocks(std::string_view charset, std::string_view bytes,
                  const std::vector<std::size_t>& lengths) {
  std::string_view rest = bytes;
  std::size_t next = 0;
  const BlockSource source = [&](std::span<char> buffer) {
    // A read gives an empty block only at the end.
    std::size_t length = 0;
    for (std::size_t tries = 0; length == 0 && tries < lengths.size(); ++tries) {
      length = lengths[next++ % lengths.size()];
    }
    length = std::min({length == 0 ? rest.size() : length, rest.size(), buffer.size()});
    std::copy_n(rest.begin(), length, buffer.begin());
    rest.remove_prefix(length);
    return length;
  };
  try {
    return {readRoute(source, charset, "route", bytes.size()), {}};
  } catch (const FatalError& error) {
    return {std::nullopt, error.text()};
  }
}

void checkQuoting(std::string_view charset, std::string_view name) {
  const std::string quoted = quotedFileName(name, charset);
  const auto back = unquoted(quoted);
  require(back.has_value(), "the quoted name is well formed, no control byte raw");
  require(*back == name, "the quoted name reads back byte for byte");
  const Converted shown = convertAtOnce(charset, quoted);
  require(shown.text.has_value(), "the quoted name is valid in the charset");
  const Utf8Reading reading = readAllUtf8(*shown.text);
  require(std::none_of(reading.codePoints.begin(), reading.codePoints.end(),
                       [](char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }),
          "the quoted name reads as no control character");
}

}  // namespace
}  // namespace routecheck::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace routecheck;
  using namespace routecheck::fuzz;
  if (size < 2) {
    return 0;
  }
  const std::string_view charset = charsets[data[0] % charsetCount];
  const std::size_t count = data[1] % 16;
  if (size < 2 + count) {
    return 0;
  }
  std::vector<std::size_t> lengths;
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t byte = data[2 + k];
    lengths.push_back(byte < 128 ? byte : std::size_t{16} * (byte - 127u));
  }
  if (lengths.empty()) {
    lengths.push_back(0);  // one block
  }
  const std::string_view bytes(reinterpret_cast<const char*>(data + 2 + count), size - 2 - count);

  const Converted expected = convertAtOnce(charset, bytes);
  const std::optional<std::string> whole = decodeText(charset, bytes);
  require(whole == expected.text, "decodeText gives what iconv gives");
  const Read read = readInBlocks(charset, bytes, lengths);
  if (expected.text) {
    require(read.path.has_value(), "a valid file reads");
    require(wordsOf(*read.path) == expectedWords(*expected.text), "the words of iconv's text");
  } else {
    require(!read.path && read.failure == "route file 'route' is not valid " +
                                              std::string(charset) +
                                              ": invalid byte sequence at byte offset " +
                                              std::to_string(expected.invalidAt),
            "the read fails where iconv does");
  }
  checkQuoting(charset, bytes.substr(0, 128));
  return 0;
}
