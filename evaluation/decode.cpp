#include "evaluation/decode.hpp"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "evaluation/detail/ascii_run.hpp"
#include "evaluation/detail/decode_blocks.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace routecheck {
namespace {

bool sameName(std::string_view a, std::string_view b) {
  const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return upper(x) == upper(y); });
}

bool oneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::any_of(names.begin(), names.end(),
                     [&](std::string_view n) { return sameName(name, n); });
}

// Charsets whose glibc converters keep no state from one character to the next and read
// every byte below 0x80 as that ASCII character, so that a block of ASCII alone that begins
// at a character boundary decodes to itself. Not among them: those that compose characters
// (CP1255, CP1258, TCVN) or shift (ISO-2022, UTF-7), and those not built on ASCII.
bool keepsAsciiAsItIs(std::string_view charset) {
  for (const std::string_view family : {"ISO-8859-", "ISO8859-", "ISO_8859-"}) {
    if (charset.size() > family.size() && sameName(charset.substr(0, family.size()), family)) {
      return true;
    }
  }
  return oneOf(charset, {"KOI8-R", "KOI8-U", "CP1250", "CP1251", "CP1252", "CP1253", "CP1254",
                         "CP1256", "CP1257", "TIS-620", "EUC-JP", "EUC-KR", "EUC-TW", "GB2312",
                         "GBK", "GB18030", "BIG5"});
}

constexpr std::uint64_t highBits = 0x8080808080808080u;

std::uint64_t load8(const unsigned char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

}  // namespace

std::size_t detail::asciiRunPortable(const unsigned char* at, std::size_t size) {
  std::size_t i = 0;
  while (size - i >= 16 && ((load8(at + i) | load8(at + i + 8)) & highBits) == 0) {
    i += 16;
  }
  while (i < size && at[i] < 0x80) {
    ++i;
  }
  return i;
}

std::size_t detail::asciiRun(const unsigned char* at, std::size_t size) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const auto load16 = [at](std::size_t k) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + k));
  };
  for (; size - i >= 64; i += 64) {
    const __m128i any = _mm_or_si128(_mm_or_si128(load16(i), load16(i + 16)),
                                     _mm_or_si128(load16(i + 32), load16(i + 48)));
    if (_mm_movemask_epi8(any) != 0) {
      break;
    }
  }
#endif
  return i + asciiRunPortable(at + i, size - i);
}

namespace {

using detail::asciiRun;

enum class Stop { end, incomplete, invalid };

struct Utf8Scan {
  std::size_t valid;  // bytes of whole, valid characters from the start
  Stop stop;          // what follows them
};

// The length of the sequence that a lead byte begins; 0 for a byte that begins none.
std::size_t utf8Length(unsigned char lead) {
  if (lead < 0x80) {
    return 1;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF) {
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    return 4;
  }
  return 0;
}

// Strict UTF-8: the second byte's range rules out overlong forms, surrogates and code
// points above U+10FFFF.
Utf8Scan scanUtf8(std::string_view text) {
  const auto* at = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    i += asciiRun(at + i, size - i);
    if (i == size) {
      break;
    }
    const unsigned char lead = at[i];
    const std::size_t length = utf8Length(lead);
    if (length == 0) {
      return {i, Stop::invalid};
    }
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    for (std::size_t k = 1; k < length; ++k) {
      if (i + k == size) {
        return {i, Stop::incomplete};
      }
      const unsigned char byte = at[i + k];
      const bool fits = k == 1 ? byte >= low && byte <= high : (byte & 0xC0) == 0x80;
      if (!fits) {
        return {i, Stop::invalid};
      }
    }
    i += length;
  }
  return {size, Stop::end};
}

void closeIconv(void* descriptor) {
  iconv_close(static_cast<iconv_t>(descriptor));
}

}  // namespace

std::optional<Decoder> Decoder::forCharset(std::string_view charset) {
  if (oneOf(charset, {"UTF-8", "UTF8"})) {
    return Decoder(Kind::utf8, std::string(charset));
  }
  if (oneOf(charset, {"ANSI_X3.4-1968", "ASCII", "US-ASCII"})) {
    return Decoder(Kind::ascii, std::string(charset));
  }
  if (oneOf(charset, {"ISO-8859-1", "ISO8859-1", "ISO_8859-1", "LATIN1"})) {
    return Decoder(Kind::latin1, std::string(charset));
  }
  // iconv would take an empty name for the global locale's charset, and a suffix such as
  // "//IGNORE" for leave to skip invalid sequences.
  if (charset.empty() || charset.find('/') != std::string_view::npos) {
    return std::nullopt;
  }
  Decoder decoder(Kind::iconv, std::string(charset));
  // Neither //TRANSLIT nor //IGNORE: a sequence without a character must stop the decoding.
  const iconv_t descriptor = iconv_open("UTF-8", decoder.charset_.c_str());
  if (descriptor == reinterpret_cast<iconv_t>(-1)) {
    return std::nullopt;
  }
  decoder.iconv_ = {descriptor, closeIconv};
  if (keepsAsciiAsItIs(charset)) {
    // Checked on this platform's converter as well: all of ASCII must come out unchanged.
    char ascii[128];
    char converted[sizeof ascii];
    for (std::size_t c = 0; c < sizeof ascii; ++c) {
      ascii[c] = static_cast<char>(c);
    }
    char* in = ascii;
    std::size_t inLeft = sizeof ascii;
    char* out = converted;
    std::size_t outLeft = sizeof converted;
    decoder.asciiUnchanged_ = iconv(descriptor, &in, &inLeft, &out, &outLeft) == 0 && inLeft == 0 &&
                              outLeft == 0 && std::memcmp(ascii, converted, sizeof ascii) == 0;
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  }
  return decoder;
}

std::nullopt_t Decoder::fail(std::uint64_t at) {
  failed_ = true;
  invalidAt_ = at;
  return std::nullopt;
}

std::optional<DecodedBlock> Decoder::decode(std::string_view block) {
  if (failed_) {
    return std::nullopt;
  }
  switch (kind_) {
    case Kind::utf8:
      return decodeUtf8Block(block);
    case Kind::ascii:
      return decodeAsciiBlock(block);
    case Kind::latin1:
      return decodeLatin1Block(block);
    case Kind::iconv:
      return decodeIconvBlock(block);
  }
  return std::nullopt;
}

std::optional<DecodedBlock> Decoder::decodeUtf8Block(std::string_view block) {
  const std::uint64_t blockAt = taken_;
  taken_ += block.size();
  DecodedBlock decoded;
  std::string_view rest = block;
  if (!heldBack_.empty()) {
    const std::uint64_t heldAt = blockAt - heldBack_.size();
    const std::size_t missing =
        utf8Length(static_cast<unsigned char>(heldBack_[0])) - heldBack_.size();
    const std::size_t moved = std::min(missing, rest.size());
    heldBack_.append(rest.substr(0, moved));
    rest.remove_prefix(moved);
    const Utf8Scan scan = scanUtf8(heldBack_);
    if (scan.stop == Stop::invalid) {
      return fail(heldAt);
    }
    if (scan.stop == Stop::incomplete) {
      return decoded;  // the block was shorter than the rest of the character
    }
    carried_ = std::exchange(heldBack_, {});
    decoded.carried = carried_;
  }
  const std::uint64_t restAt = taken_ - rest.size();
  const Utf8Scan scan = scanUtf8(rest);
  if (scan.stop == Stop::invalid) {
    return fail(restAt + scan.valid);
  }
  if (scan.stop == Stop::incomplete) {
    heldBack_.assign(rest.substr(scan.valid));
  }
  decoded.text = rest.substr(0, scan.valid);
  return decoded;
}

std::optional<DecodedBlock> Decoder::decodeAsciiBlock(std::string_view block) {
  const std::uint64_t blockAt = taken_;
  taken_ += block.size();
  const std::size_t valid =
      asciiRun(reinterpret_cast<const unsigned char*>(block.data()), block.size());
  if (valid != block.size()) {
    return fail(blockAt + valid);
  }
  return DecodedBlock{{}, block};
}

DecodedBlock Decoder::decodeLatin1Block(std::string_view block) {
  taken_ += block.size();
  const auto* in = reinterpret_cast<const unsigned char*>(block.data());
  // ASCII is the same in UTF-8; a route file is nearly all of it.
  if (asciiRun(in, block.size()) == block.size()) {
    return DecodedBlock{{}, block};
  }
  if (out_.size() < 2 * block.size()) {
    out_.resize(2 * block.size());
  }
  char* out = out_.data();
  std::size_t i = 0;
  while (i < block.size()) {
    const std::size_t ascii = asciiRun(in + i, block.size() - i);
    std::memcpy(out, in + i, ascii);
    out += ascii;
    i += ascii;
    // Code points 0x80 to 0xFF: two bytes, 110000xx 10xxxxxx.
    for (; i < block.size() && in[i] >= 0x80; ++i) {
      *out++ = static_cast<char>(0xC0 | (in[i] >> 6));
      *out++ = static_cast<char>(0x80 | (in[i] & 0x3F));
    }
  }
  return DecodedBlock{{},
                      std::string_view(out_.data(), static_cast<std::size_t>(out - out_.data()))};
}

std::optional<DecodedBlock> Decoder::decodeIconvBlock(std::string_view block) {
  taken_ += block.size();
  // The converter is at a character boundary unless bytes were held back.
  if (asciiUnchanged_ && heldBack_.empty() &&
      asciiRun(reinterpret_cast<const unsigned char*>(block.data()), block.size()) ==
          block.size()) {
    return DecodedBlock{{}, block};
  }
  // A sequence cut by the last block's end is joined to this one; only this path copies.
  std::string joined;
  std::string_view input = block;
  if (!heldBack_.empty()) {
    joined = std::exchange(heldBack_, {});
    joined += block;
    input = joined;
  }
  const std::uint64_t inputAt = taken_ - input.size();
  // glibc's converters that give several characters for one sequence go wrong when they run
  // out of room between them (TSCII gives wrong characters, the JISX0213 ones repeat one for
  // ever), so every call gets room for the most that its input can give: the input goes in
  // slices, each with 16 bytes of room a byte (TSCII gives at most 12).
  constexpr std::size_t sliceBytes = std::size_t{1} << 16;
  constexpr std::size_t roomPerByte = 16;
  // glibc takes the input as char** but never writes through it.
  char* in = const_cast<char*>(input.data());
  std::size_t inLeft = input.size();
  std::size_t written = 0;
  bool stalled = false;
  while (inLeft > 0) {
    const std::size_t slice = std::min(inLeft, sliceBytes);
    if (out_.size() - written < roomPerByte * slice + 64) {
      out_.resize(written + roomPerByte * slice + 64);
    }
    char* out = out_.data() + written;
    std::size_t outLeft = out_.size() - written;
    const char* before = in;
    std::size_t sliceLeft = slice;
    const std::size_t result =
        iconv(static_cast<iconv_t>(iconv_.get()), &in, &sliceLeft, &out, &outLeft);
    written = static_cast<std::size_t>(out - out_.data());
    const bool last = slice == inLeft;
    inLeft -= static_cast<std::size_t>(in - before);
    if (result != static_cast<std::size_t>(-1)) {
      continue;
    }
    if (errno == E2BIG) {
      // Twice out of room without taking any input: a converter that would fill any room.
      if (in == before && stalled) {
        return fail(inputAt + static_cast<std::uint64_t>(in - input.data()));
      }
      stalled = in == before;
      out_.resize(2 * out_.size());
    } else if (errno == EINVAL) {
      // A sequence cut by the slice's end goes on in the next slice; by the block's end, in
      // the next block.
      if (last) {
        heldBack_.assign(in, inLeft);
        break;
      }
    } else {
      return fail(inputAt + static_cast<std::uint64_t>(in - input.data()));
    }
  }
  return DecodedBlock{{}, std::string_view(out_.data(), written)};
}

std::optional<std::string_view> Decoder::finish() {
  if (failed_) {
    return std::nullopt;
  }
  if (!heldBack_.empty()) {
    return fail(taken_ - heldBack_.size());
  }
  if (kind_ != Kind::iconv) {
    return std::string_view();
  }
  // Back to the initial shift state: a stateful charset may give characters here.
  std::size_t written = 0;
  for (;;) {
    if (out_.size() < written + 64) {
      out_.resize(written + 64);
    }
    char* out = out_.data() + written;
    std::size_t outLeft = out_.size() - written;
    const std::size_t result =
        iconv(static_cast<iconv_t>(iconv_.get()), nullptr, nullptr, &out, &outLeft);
    written = static_cast<std::size_t>(out - out_.data());
    if (result != static_cast<std::size_t>(-1)) {
      return std::string_view(out_.data(), written);
    }
    if (errno != E2BIG) {
      return fail(taken_);
    }
    out_.resize(2 * out_.size());
  }
}

std::optional<std::string> decodeText(std::string_view charset, std::string_view bytes) {
  auto decoder = Decoder::forCharset(charset);
  if (!decoder) {
    return std::nullopt;
  }
  std::optional<std::string_view> block = bytes;
  std::string text;
  const bool valid = detail::decodeBlocks(
      *decoder, [&] { return std::exchange(block, std::nullopt); },
      [&](std::string_view piece) { text += piece; });
  if (!valid) {
    return std::nullopt;
  }
  return text;
}

}  // namespace routecheck
