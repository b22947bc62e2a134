/*
 * Checks the conversion of bytes in a given charset to UTF-8, and the reading of route files built
 * on it. Most tests reduce a run to an Outcome, either the decoded text or the offset of the first
 * invalid sequence, and require it to be the same however the input is cut into blocks. Fixed
 * tables cover the decoders written here and those that use iconv, and random input is compared
 * with iconv itself. The tests of readRoute feed it from block sources held in memory. The last
 * test compares the two scans for ASCII bytes.
 */
#include "evaluation/decode.hpp"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/fatal.hpp"
#include "evaluation/detail/ascii_run.hpp"
#include "evaluation/detail/decode_blocks.hpp"
#include "evaluation/detail/unicode.hpp"
#include "evaluation/parse.hpp"
#include "evaluation/read.hpp"

namespace routecheck {
namespace {

using detail::decodeUtf8;

// What decoding a whole input gives: the UTF-8 text, or the offset of the invalid sequence.
struct Outcome {
  // When set, invalidAt is left at 0, so that the defaulted comparison of all fields works for
  // valid outcomes too.
  std::optional<std::string> text;
  std::uint64_t invalidAt = 0;

  friend bool operator==(const Outcome&, const Outcome&) = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
  if (o.text) {
    *os << "text " << testing::PrintToString(*o.text);
  } else {
    *os << "invalid at " << o.invalidAt;
  }
}

Outcome valid(std::string text) {
  return {std::move(text), 0};
}
Outcome invalidAt(std::uint64_t at) {
  return {std::nullopt, at};
}

// The input cut into blocks at the given offsets, in ascending order.
Outcome decodeInBlocks(std::string_view charset, std::string_view input,
                       const std::vector<std::size_t>& cuts) {
  auto decoder = Decoder::forCharset(charset);
  if (!decoder) {
    ADD_FAILURE() << "no decoder for " << charset;
    // This value equals invalidAt(0), so without the failure recorded above, an unsupported
    // charset could pass for input that is invalid at its first byte.
    return {};
  }
  std::size_t next = 0;
  std::size_t from = 0;
  std::string text;
  const bool ok = detail::decodeBlocks(
      *decoder,
      [&]() -> std::optional<std::string_view> {
        // n cuts make n + 1 blocks, the last one reaching to the end of the input. With no cuts
        // the whole input is one block, and an empty input is still delivered once, as an empty
        // block.
        if (next > cuts.size()) {
          return std::nullopt;
        }
        const std::size_t to = next < cuts.size() ? cuts[next] : input.size();
        ++next;
        return input.substr(std::exchange(from, to), to - from);
      },
      [&](std::string_view piece) { text += piece; });
  return ok ? valid(text) : invalidAt(decoder->invalidAt());
}

struct DecodeCase {
  std::string charset;
  std::string input;
  Outcome expected;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
  *os << c.charset << " " << testing::PrintToString(c.input);
}

class Decoding : public testing::TestWithParam<DecodeCase> {};

// A sequence may be cut anywhere by a block's end; the outcome must not change.
TEST_P(Decoding, GivesTheSameOutcomeHoweverTheInputIsCut) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(decodeInBlocks(c.charset, c.input, {}), c.expected) << "one block";
  std::vector<std::size_t> everyByte;
  for (std::size_t i = 1; i < c.input.size(); ++i) {
    everyByte.push_back(i);
    EXPECT_EQ(decodeInBlocks(c.charset, c.input, {i}), c.expected) << "cut at " << i;
    // The cuts 0, i, i ask for an empty block at the start and another at the cut. Neither may be
    // taken for the end of the input or make the decoder forget a sequence it has begun.
    EXPECT_EQ(decodeInBlocks(c.charset, c.input, {0, i, i}), c.expected)
        << "empty blocks around " << i;
  }
  EXPECT_EQ(decodeInBlocks(c.charset, c.input, everyByte), c.expected) << "byte by byte";
}

// The offset is that of the first byte of the faulty sequence, not of the byte that reveals the
// fault: in C3 A9 E2 82 'p' it is 2, where E2 stands, although the error shows at 'p'. A leading
// byte order mark is kept in the text.
INSTANTIATE_TEST_SUITE_P(
    Utf8, Decoding,
    testing::Values(
        DecodeCase{"UTF-8", "", valid("")}, DecodeCase{"UTF-8", "p1 p2\r\n", valid("p1 p2\r\n")},
        DecodeCase{"UTF-8", "\xEF\xBB\xBFp1", valid("\xEF\xBB\xBFp1")},
        DecodeCase{"UTF-8", "p\xC3\xA9 \xE3\x80\x80 \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF",
                   valid("p\xC3\xA9 \xE3\x80\x80 \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF")},
        // The smallest and largest of each length.
        DecodeCase{"UTF-8", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80",
                   valid("\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80")},
        // Just outside the surrogates.
        DecodeCase{"UTF-8", "\xED\x9F\xBF\xEE\x80\x80", valid("\xED\x9F\xBF\xEE\x80\x80")},
        // An ASCII run long enough for the wide steps, then a character after it.
        DecodeCase{"UTF-8", std::string(40, 'p') + "\xC3\xA9" + std::string(17, '1'),
                   valid(std::string(40, 'p') + "\xC3\xA9" + std::string(17, '1'))},
        DecodeCase{"UTF-8", "p1 p1\xFF", invalidAt(5)}, DecodeCase{"UTF-8", "p1\x80", invalidAt(2)},
        DecodeCase{"UTF-8", "ab\xC0\x80", invalidAt(2)},         // overlong NUL
        DecodeCase{"UTF-8", "\xC1\xBF", invalidAt(0)},           // overlong
        DecodeCase{"UTF-8", "x\xE0\x9F\xBF", invalidAt(1)},      // overlong, 3 bytes
        DecodeCase{"UTF-8", "x\xF0\x8F\xBF\xBF", invalidAt(1)},  // overlong, 4 bytes
        DecodeCase{"UTF-8", "xy\xED\xA0\x80", invalidAt(2)},     // high surrogate
        DecodeCase{"UTF-8", "\xED\xBF\xBF", invalidAt(0)},       // low surrogate
        DecodeCase{"UTF-8", "\xF4\x90\x80\x80", invalidAt(0)},   // above U+10FFFF
        DecodeCase{"UTF-8", "\xF5\x80\x80\x80", invalidAt(0)},
        DecodeCase{"UTF-8", "p\xC3", invalidAt(1)},  // cut at the end
        DecodeCase{"UTF-8", "p\xE2\x82", invalidAt(1)},
        DecodeCase{"UTF-8", "p1\xF0\x9F\x98", invalidAt(2)},
        DecodeCase{"UTF-8", "\xC3\xA9\xE2\x82p", invalidAt(2)},  // cut in the middle
        DecodeCase{"UTF-8", "\xE2\x82\xAC\xE2\x82\xAC\xC3(", invalidAt(6)},
        DecodeCase{"UTF-8", std::string(33, 'a') + "\xBF", invalidAt(33)}));

// ANSI_X3.4-1968 is glibc's name for ASCII. Control characters pass, and each byte from 0x80 on is
// invalid.
INSTANTIATE_TEST_SUITE_P(
    Ascii, Decoding,
    testing::Values(DecodeCase{"ANSI_X3.4-1968", "p1\tp2\x7F\x01", valid("p1\tp2\x7F\x01")},
                    DecodeCase{"ANSI_X3.4-1968", "p1 p1\x80", invalidAt(5)},
                    DecodeCase{"ANSI_X3.4-1968", "\xC3\xA9", invalidAt(0)},
                    DecodeCase{"ANSI_X3.4-1968", std::string(20, ' ') + "\xFF", invalidAt(20)}));

// Each byte is a character here, so no input is invalid; those from 0x80 on become two bytes, E9
// giving C3 A9. The literals are split after \xE9 because a hexadecimal escape would otherwise
// take in the digit 1 that follows.
INSTANTIATE_TEST_SUITE_P(
    Latin1, Decoding,
    testing::Values(DecodeCase{"ISO-8859-1",
                               "p\xE9"
                               "1",
                               valid("p\xC3\xA9"
                                     "1")},
                    DecodeCase{"ISO-8859-1", "\xC3\xA9", valid("\xC3\x83\xC2\xA9")},
                    DecodeCase{
                        "ISO-8859-1", "\x80\xA0\xFF" + std::string(20, 'x') + "\x85",
                        valid("\xC2\x80\xC2\xA0\xC3\xBF" + std::string(20, 'x') + "\xC2\x85")}));

// Charsets of neither kind go through iconv.
INSTANTIATE_TEST_SUITE_P(
    Iconv, Decoding,
    testing::Values(DecodeCase{"ISO-8859-15",
                               "p\xA4"
                               "1",
                               valid("p\xE2\x82\xAC"
                                     "1")},
                    DecodeCase{"KOI8-R", "\xC1 p1", valid("\xD0\xB0 p1")},
                    // Two bytes each; an ideographic space; a truncated last character.
                    DecodeCase{"EUC-JP", "p1\xA1\xA1\xB0\xA1", valid("p1\xE3\x80\x80\xE4\xBA\x9C")},
                    DecodeCase{"EUC-JP", "p1 \xB0\xA1\xB0", invalidAt(5)},
                    DecodeCase{"EUC-JP", "\xB0\xA1 \xA1\x20", invalidAt(3)},
                    // Greek has bytes without a character.
                    DecodeCase{"ISO-8859-7", "p1 \xE1\xFF", invalidAt(4)},
                    // ASCII bytes inside a character: a second or fourth byte.
                    DecodeCase{"BIG5", "x\xA4\x40y", valid("x\xE4\xB8\x80y")},
                    DecodeCase{"GB18030", "p1\x81\x30\x81\x30", valid("p1\xC2\x80")},
                    // Stateful: ASCII bytes that shift, or that mean other characters.
                    DecodeCase{"ISO-2022-JP", "p\x1B$B\x30\x21\x1B(B1",
                               valid("p\xE4\xBA\x9C"
                                     "1")},
                    DecodeCase{"UTF-7", "p+AOk-1",
                               valid("p\xC3\xA9"
                                     "1")}));

TEST(Decoder, AcceptsTheCharsetNamesInAnyCase) {
  for (const char* name : {"utf-8", "UTF8", "ascii", "iso-8859-1", "ANSI_X3.4-1968"}) {
    EXPECT_TRUE(Decoder::forCharset(name)) << name;
  }
}

TEST(Decoder, RefusesACharsetThatThePlatformCannotConvert) {
  EXPECT_FALSE(Decoder::forCharset("NO-SUCH-CHARSET"));
  // iconv_open can take an empty name to mean the charset of the current locale, so this name
  // needs a refusal of its own.
  EXPECT_FALSE(Decoder::forCharset(""));
  // With glibc the suffix //IGNORE makes iconv drop invalid input, which would hide the errors
  // that the decoder must report.
  EXPECT_FALSE(Decoder::forCharset("ISO-8859-7//IGNORE"));
}

TEST(Decoder, PassesValidUtf8AndAsciiOnWithoutCopying) {
  const std::string block = "p1 p2 p3 " + std::string(100, 'x');
  for (const char* charset : {"UTF-8", "ANSI_X3.4-1968", "ISO-8859-1", "ISO-8859-15", "EUC-JP"}) {
    auto decoder = Decoder::forCharset(charset);
    const auto decoded = decoder->decode(block);
    ASSERT_TRUE(decoded);
    // Equal pointers show that the result is a view into the caller's block, so that block must
    // outlive the use of the text. This also holds for charsets that otherwise go through iconv,
    // as long as the block is pure ASCII.
    EXPECT_EQ(decoded->text.data(), block.data()) << charset;
    EXPECT_EQ(decoded->text.size(), block.size()) << charset;
  }
}

TEST(Decoder, StaysFailedAfterAnInvalidSequence) {
  auto decoder = Decoder::forCharset("UTF-8");
  EXPECT_FALSE(decoder->decode("ab\xFF"));
  // The bytes are valid in themselves but are refused because of the earlier failure, and the
  // reported offset stays at 2.
  EXPECT_FALSE(decoder->decode("cd"));
  EXPECT_FALSE(decoder->finish());
  EXPECT_EQ(decoder->invalidAt(), 2u);
}

TEST(Decoder, CountsOffsetsAcrossBlocks) {
  auto decoder = Decoder::forCharset("ISO-8859-15");
  EXPECT_TRUE(decoder->decode(std::string(1000, 'a')));
  EXPECT_TRUE(decoder->decode("b"));
  // An incomplete multi-byte character is held back; its first byte is the offset.
  auto euc = Decoder::forCharset("EUC-JP");
  // B0 begins a two-byte character, so the block succeeds with that byte held back. An empty block
  // changes nothing; only finish knows that no second byte will come and fails, at the offset of
  // B0, which is 1000.
  EXPECT_TRUE(euc->decode(std::string(1000, 'a') + "\xB0"));
  EXPECT_TRUE(euc->decode(""));
  EXPECT_FALSE(euc->finish());
  EXPECT_EQ(euc->invalidAt(), 1000u);
}

TEST(DecodeText, DecodesWholeTexts) {
  EXPECT_EQ(decodeText("ISO-8859-1", "1\xA0"), "1\xC2\xA0");
  EXPECT_EQ(decodeText("UTF-8", "4"), "4");
  EXPECT_EQ(decodeText("UTF-8", "4\xFF"), std::nullopt);
  EXPECT_EQ(decodeText("ANSI_X3.4-1968",
                       "\xA0"
                       "4"),
            std::nullopt);
  // An unknown charset gives the same empty result as invalid bytes, so the caller cannot tell the
  // two apart.
  EXPECT_EQ(decodeText("NO-SUCH-CHARSET", "4"), std::nullopt);
}

// A route file given in blocks of `blockBytes`, as reads of a file give it.
BlockSource blocksOf(std::string_view bytes, std::size_t blockBytes) {
  // The lambda is mutable because it shortens its own view with each call, and it returns 0 once
  // the bytes are used up, which marks the end of the file. It does not own the bytes, so the
  // string behind them must outlive the source.
  return [bytes, blockBytes](std::span<char> buffer) mutable {
    const std::size_t length = std::min({blockBytes, bytes.size(), buffer.size()});
    std::copy_n(bytes.begin(), length, buffer.begin());
    bytes.remove_prefix(length);
    return length;
  };
}

std::vector<std::string> words(const Path& path) {
  std::vector<std::string> out;
  for (const Word word : path) {
    // The text is copied into a string of its own, so the list stays usable after the path, a
    // temporary in the tests below, is gone.
    out.emplace_back(word.text());
  }
  return out;
}

std::string readFailure(const BlockSource& source, std::string_view charset,
                        std::string_view fileName) {
  try {
    readRoute(source, charset, fileName);
  } catch (const FatalError& error) {
    return error.text();
  }
  // Equal to no expected failure, so a read that succeeds by mistake shows up in the comparison.
  return "(no failure)";
}

// Characters and words cut by the blocks' ends, in charsets decoded here and by iconv.
TEST(ReadRoute, GivesThePathOfTheWholeTextHoweverTheFileIsCut) {
  const std::pair<std::string, std::string> files[] = {
      {"UTF-8", "p1 p\xC3\xA9 P2\xE3\x80\x80x\xF0\x9F\x98\x80y\n p1"},
      {"ISO-8859-1", "p1\xA0p\xE9 p51"},
      {"ANSI_X3.4-1968", "\tp1 p10 p2\r\n"},
      {"EUC-JP", "p1\xA1\xA1\xB0\xA1 p3"},
      {"UTF-8", ""}};
  for (const auto& [charset, bytes] : files) {
    // The reference is the file decoded and parsed in one go, without any blocks.
    const auto expected = words(parseData(*decodeText(charset, bytes)));
    // The last size is one more than the file, so that one read does not fill its block. For the
    // empty file the loop still runs once.
    for (std::size_t blockBytes = 1; blockBytes <= bytes.size() + 1; ++blockBytes) {
      EXPECT_EQ(words(readRoute(blocksOf(bytes, blockBytes), charset, "r")), expected)
          << charset << " in blocks of " << blockBytes;
      // The size hint must not influence the path.
      EXPECT_EQ(words(readRoute(blocksOf(bytes, blockBytes), charset, "r", bytes.size())), expected)
          << charset << " with a size hint, in blocks of " << blockBytes;
    }
  }
}

TEST(ReadRoute, NamesTheFileAndTheOffsetOfAnInvalidSequence) {
  // The control character in the file name appears escaped as \x01 in the message, and
  // ANSI_X3.4-1968 is shown as ASCII.
  const struct {
    std::string charset;
    std::string bytes;
    std::string failure;
  } cases[] = {
      {"UTF-8", "p1 p1\xFF",
       "route file 'r\\x01' is not valid UTF-8: invalid byte sequence at byte offset 5"},
      {"UTF-8", "p1 p\xC3",  // cut at the end of the file
       "route file 'r\\x01' is not valid UTF-8: invalid byte sequence at byte offset 4"},
      {"ANSI_X3.4-1968", "p1 \xC3\xA9",
       "route file 'r\\x01' is not valid ASCII: invalid byte sequence at byte offset 3"},
      {"EUC-JP", "p1 \xB0\xA1\xB0",
       "route file 'r\\x01' is not valid EUC-JP: invalid byte sequence at byte offset 5"}};
  for (const auto& c : cases) {
    // With one-byte and two-byte blocks the offset must still count from the start of the file,
    // not of the block.
    for (const std::size_t blockBytes : {std::size_t{1}, std::size_t{2}, c.bytes.size()}) {
      EXPECT_EQ(readFailure(blocksOf(c.bytes, blockBytes), c.charset, "r\x01"), c.failure)
          << "in blocks of " << blockBytes;
    }
  }
}

TEST(ReadRoute, RefusesAnUnsupportedCharsetBeforeReading) {
  bool read = false;
  const BlockSource source = [&read](std::span<char>) {
    read = true;
    return std::size_t{0};
  };
  EXPECT_EQ(readFailure(source, "NO-SUCH-CHARSET", "r"),
            "cannot read route file 'r': the locale's character encoding NO-SUCH-CHARSET is not "
            "supported");
  EXPECT_FALSE(read);
}

TEST(ReadRoute, PassesOnTheFailureOfTheSource) {
  std::size_t calls = 0;
  const BlockSource source = [&calls](std::span<char> buffer) -> std::size_t {
    // The first call delivers a byte, so the failure arrives in the middle of the file. Its text
    // must come through unchanged, with nothing added about encoding.
    if (++calls == 2) {
      throw FatalError("cannot read route file 'r': Input/output error");
    }
    buffer[0] = 'p';
    return 1;
  };
  EXPECT_EQ(readFailure(source, "UTF-8", "r"), "cannot read route file 'r': Input/output error");
}

// A read into a buffer that starts inside a page makes the kernel copy several times slower.
TEST(ReadRoute, ReadsIntoLargePageAlignedBlocks) {
  std::vector<std::size_t> sizes;
  const BlockSource source = [&sizes](std::span<char> buffer) {
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(buffer.data()) % 4096, 0u);
    sizes.push_back(buffer.size());
    // Reporting the end of the file at once means that the list compared below must hold a single
    // size, 1 MiB: one read and no further one after the end.
    return std::size_t{0};
  };
  readRoute(source, "UTF-8", "r");
  EXPECT_EQ(sizes, std::vector<std::size_t>{std::size_t{1} << 20});
}

// The decoders written here against glibc's iconv, on random bytes biased towards the
// boundaries of UTF-8: lead bytes, continuation bytes, and the leads with narrowed ranges.
class AgainstIconv : public testing::TestWithParam<const char*> {};

// The text of the outcome holds UTF-32LE bytes here, not UTF-8, so the caller compares it by code
// points.
Outcome decodeWithIconv(iconv_t descriptor, std::string_view input) {
  // The descriptor serves all rounds, and an earlier input may have ended in an error; this call
  // puts it back into its initial state.
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  // UTF-32 takes four bytes per code point, and the charsets tested give no more code points than
  // input bytes, so the output cannot run out of room.
  std::string out(4 * input.size() + 16, '\0');
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  char* at = out.data();
  std::size_t outLeft = out.size();
  if (iconv(descriptor, &in, &inLeft, &at, &outLeft) == static_cast<std::size_t>(-1)) {
    // EILSEQ stands for an invalid sequence and EINVAL for one cut off at the end. Any other
    // error, such as a full output buffer, would be a mistake in this test.
    EXPECT_TRUE(errno == EILSEQ || errno == EINVAL) << errno;
    // On these errors iconv leaves the input pointer at the start of the offending sequence, which
    // is the offset the decoders report.
    return invalidAt(static_cast<std::uint64_t>(in - input.data()));
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
  return valid(out);
}

std::u32string codePoints(std::string_view utf8) {
  std::u32string points;
  // The loop ends at the end of the text or at the first malformed sequence; the check after it
  // tells the two apart.
  while (const auto c = decodeUtf8(utf8)) {
    points += c->value;
    utf8.remove_prefix(c->length);
  }
  EXPECT_TRUE(utf8.empty()) << "the decoder gave malformed UTF-8";
  return points;
}

std::string randomInput(std::mt19937& random) {
  const auto pick = [&](unsigned low, unsigned high) {
    return static_cast<char>(std::uniform_int_distribution<unsigned>(low, high)(random));
  };
  // The order matters: the entries from index 12 on are the continuation bytes, and the second
  // byte of a sequence is drawn from them below.
  static constexpr unsigned char edges[] = {0xC0, 0xC1, 0xC2, 0xDF, 0xE0, 0xED, 0xEF, 0xF0, 0xF4,
                                            0xF5, 0xF7, 0xFF, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF};
  const std::size_t pieces = std::uniform_int_distribution<std::size_t>(0, 6)(random);
  std::string input;
  for (std::size_t i = 0; i < pieces; ++i) {
    // The values 3 and 4 both fall to the default, so two pieces in five are multi-byte sequences.
    switch (random() % 5) {
      case 0:
        input += pick(0x00, 0x7F);
        break;
      case 1:
        input += pick(0x80, 0xBF);
        break;
      case 2:
        input += static_cast<char>(edges[random() % std::size(edges)]);
        break;
      default: {
        // A lead byte and as many continuation bytes as it asks for, or one fewer or more.
        const char lead = pick(0xC0, 0xF7);
        // char may be signed, and a lead byte would then be negative and compare below 0xE0,
        // whatever its value.
        const auto byte = static_cast<unsigned char>(lead);
        std::size_t length = byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        // One sequence in eight gets longer by one, and one in eight shorter by one; when both
        // happen they cancel out.
        length += random() % 8 == 0 ? 1 : 0;
        length -= random() % 8 == 0 ? 1 : 0;
        input += lead;
        // The second byte is added whatever the length, so a two-byte lead keeps it even when its
        // length has dropped to 1. Half of these bytes come from the edges, where the narrowed
        // ranges of E0, ED, F0 and F4 begin and end.
        input += random() % 2 == 0 ? static_cast<char>(edges[12 + random() % 6]) : pick(0x80, 0xBF);
        for (std::size_t k = 2; k < length; ++k) {
          input += pick(0x80, 0xBF);
        }
      }
    }
  }
  return input;
}

TEST_P(AgainstIconv, AgreesOnRandomBytes) {
  const char* charset = GetParam();
  // Naming the byte order keeps iconv from writing a byte order mark, which would appear as an
  // extra code point.
  const iconv_t descriptor = iconv_open("UTF-32LE", charset);
  ASSERT_NE(descriptor, reinterpret_cast<iconv_t>(-1));
  // Closes the descriptor on every way out, including the early returns of the ASSERT macros in
  // the loop.
  const std::unique_ptr<void, int (*)(iconv_t)> closer(descriptor, iconv_close);
  // The fixed seed repeats the same inputs in each run, so a failure can be reproduced.
  std::mt19937 random(20240229);
  std::size_t accepted = 0;
  for (int round = 0; round < 200000; ++round) {
    const std::string input = randomInput(random);
    std::vector<std::size_t> cuts;
    // An empty input has no place to cut, and the remainder by its size would divide by zero. A
    // cut at 0 is possible and gives an empty first block.
    if (!input.empty() && random() % 2 == 0) {
      cuts.push_back(random() % input.size());
    }
    const Outcome own = decodeInBlocks(charset, input, cuts);
    const Outcome reference = decodeWithIconv(descriptor, input);
    // An ASSERT ends the test at the first difference; with 200000 rounds, a faulty decoder would
    // otherwise flood the output.
    ASSERT_EQ(own.text.has_value(), reference.text.has_value()) << testing::PrintToString(input);
    if (!own.text) {
      ASSERT_EQ(own.invalidAt, reference.invalidAt) << testing::PrintToString(input);
      continue;
    }
    ++accepted;
    const std::string& utf32 = *reference.text;
    std::u32string expected(utf32.size() / 4, U'\0');
    // The bytes are copied into char32_t units as they lie in memory, which fits UTF-32LE on a
    // little-endian machine.
    std::memcpy(expected.data(), utf32.data(), utf32.size());
    ASSERT_EQ(codePoints(*own.text), expected) << testing::PrintToString(input);
  }
  // Both outcomes must be well represented for the comparison to mean something.
  EXPECT_GT(accepted, 10000u);
}

INSTANTIATE_TEST_SUITE_P(OwnDecoders, AgainstIconv,
                         testing::Values("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968"));
// Blocks of ASCII alone skip iconv in these.
INSTANTIATE_TEST_SUITE_P(AsciiUnchanged, AgainstIconv,
                         testing::Values("ISO-8859-15", "EUC-JP", "GB18030", "BIG5"));

// The vector scan over ASCII is the portable one: a byte of each value at each place of texts
// around the vector widths, from each alignment of the start.
TEST(AsciiRun, AgreesWithThePortableOne) {
  // Large enough for the longest text at the last start, 7 + 140 bytes.
  std::vector<unsigned char> bytes(200, 'a');
  for (std::size_t size = 0; size <= 140; ++size) {
    for (std::size_t place = 0; place < size; ++place) {
      // The values run 0, 0x3F, 0x7E and then one by one up to 0xFF, so both sides of the ASCII
      // limit and all high bytes are tried at the cost of few low ones.
      for (unsigned byte = 0; byte < 256; byte += byte < 0x7E ? 0x3F : 1) {
        for (const std::size_t start : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
          // Refilling the whole buffer removes the byte of the previous round, which might
          // otherwise lie inside the text now scanned.
          std::fill(bytes.begin(), bytes.end(), 'a');
          bytes[start + place] = static_cast<unsigned char>(byte);
          ASSERT_EQ(detail::asciiRun(bytes.data() + start, size),
                    detail::asciiRunPortable(bytes.data() + start, size))
              << "byte " << byte << " at " << place << " of " << size;
        }
      }
    }
  }
  // The loop above compares two functions with each other, so both could share a mistake; these
  // fixed results rule that out. 0x7F still belongs to the run, which ends at 0x80 after three
  // bytes, and a size of 2 ends it earlier.
  const unsigned char text[] = {'a', 'b', 0x7F, 0x80, 'c'};
  EXPECT_EQ(detail::asciiRunPortable(text, 5), 3u);
  EXPECT_EQ(detail::asciiRunPortable(text, 2), 2u);
}

}  // namespace
}  // namespace routecheck
