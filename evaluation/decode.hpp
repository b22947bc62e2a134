#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace routecheck {

// What one block of input decodes to, in whole UTF-8 characters: `carried`, a character that
// began in the block before, comes first, then `text`.
struct DecodedBlock {
  std::string_view carried;
  std::string_view text;
};

// Turns text in a locale's charset into UTF-8, block by block and strictly: the first
// sequence that is invalid in the charset, or still incomplete at the end, stops it.
// UTF-8, ASCII and ISO-8859-1 are decoded here; every other charset goes through iconv.
class Decoder {
 public:
  // The charset as nl_langinfo(CODESET) names it; nothing when the platform cannot convert
  // it to UTF-8.
  static std::optional<Decoder> forCharset(std::string_view charset);

  // The next block. The views stay valid until the next call and may be the block itself.
  // A sequence cut by the block's end is held back for the next call. Nothing once the
  // input holds an invalid sequence.
  std::optional<DecodedBlock> decode(std::string_view block);
  // The end of the input: a sequence still held back is invalid; a stateful charset gives
  // its last characters here.
  std::optional<std::string_view> finish();

  // After a failure: where the invalid sequence begins, in bytes from the start of all input.
  std::uint64_t invalidAt() const { return invalidAt_; }
  const std::string& charset() const { return charset_; }

 private:
  enum class Kind { utf8, ascii, latin1, iconv };

  Decoder(Kind kind, std::string charset) : kind_(kind), charset_(std::move(charset)) {}

  std::optional<DecodedBlock> decodeUtf8Block(std::string_view block);
  std::optional<DecodedBlock> decodeAsciiBlock(std::string_view block);
  DecodedBlock decodeLatin1Block(std::string_view block);
  std::optional<DecodedBlock> decodeIconvBlock(std::string_view block);
  std::nullopt_t fail(std::uint64_t at);

  Kind kind_;
  std::string charset_;
  // The iconv descriptor, closed by a function of the source file.
  std::unique_ptr<void, void (*)(void*)> iconv_{nullptr, nullptr};
  // Whether the iconv charset decodes a block of ASCII alone to itself.
  bool asciiUnchanged_ = false;
  bool failed_ = false;
  std::uint64_t invalidAt_ = 0;
  // Bytes of input taken so far, the held-back ones included.
  std::uint64_t taken_ = 0;
  // The start of a sequence that the last block's end cut.
  std::string heldBack_;
  // A character completed from held-back bytes.
  std::string carried_;
  // Transcoded text, where it differs from the input.
  std::string out_;
};

// A whole text at once; nothing when the charset is unsupported or the text is invalid in it.
std::optional<std::string> decodeText(std::string_view charset, std::string_view bytes);

}  // namespace routecheck
