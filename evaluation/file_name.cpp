#include "evaluation/file_name.hpp"

#include <iconv.h>

#include <cerrno>
#include <optional>

#include "evaluation/detail/unicode.hpp"

namespace routecheck {
namespace {

// No character of a charset that the locales use takes more bytes than this, shift
// sequences included.
constexpr std::size_t longestCharacter = 16;

bool isControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Bytes that never stand in the message as they are: the C0 controls and DEL, and the quote
// and the backslash, so that a reader who takes the message byte by byte still finds every
// escape and the closing quote where they are.
bool isReserved(unsigned char byte) {
  return byte < 0x20 || byte == 0x7F || byte == '\'' || byte == '\\';
}

void appendHexEscapes(std::string& quoted, std::string_view bytes) {
  constexpr std::string_view hex = "0123456789abcdef";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    quoted += "\\x";
    quoted += hex[byte >> 4];
    quoted += hex[byte & 0xF];
  }
}

// Reads short byte sequences each on its own, from the charset's initial state.
class Reader {
 public:
  explicit Reader(const char* charset) : descriptor_(iconv_open("UTF-8", charset)) {}
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  ~Reader() {
    if (opened()) {
      iconv_close(descriptor_);
    }
  }
  bool opened() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }

  struct Reading {
    std::optional<std::string> text;  // nothing when the bytes are not whole characters
    bool incomplete = false;          // whether more bytes could make them so
  };

  // The UTF-8 text of the bytes as a whole input: converted, then the state flushed, so
  // that a letter held back for a combining mark that might follow is given too.
  Reading read(std::string_view bytes) {
    iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    char out[16 * longestCharacter + 64];
    // glibc takes the input as char** but never writes through it.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* end = out;
    std::size_t outLeft = sizeof out;
    Reading reading;
    if (iconv(descriptor_, &in, &inLeft, &end, &outLeft) == static_cast<std::size_t>(-1)) {
      reading.incomplete = errno == EINVAL;
      return reading;
    }
    if (iconv(descriptor_, nullptr, nullptr, &end, &outLeft) == static_cast<std::size_t>(-1)) {
      return reading;
    }
    reading.text.emplace(out, static_cast<std::size_t>(end - out));
    return reading;
  }

 private:
  iconv_t descriptor_;
};

bool allPrintable(std::string_view utf8) {
  for (std::string_view rest = utf8; !rest.empty();) {
    const auto c = detail::decodeUtf8(rest);
    if (!c || isControl(c->value)) {
      return false;
    }
    rest.remove_prefix(c->length);
  }
  return true;
}

// Whether a character's bytes may stand in the message as they are: they read as printable
// characters, hold no reserved byte, and leave the charset as they found it, so that what
// follows them reads as it would alone.
bool standsAsItIs(Reader& reader, std::string_view bytes, const std::string& text) {
  for (const char c : bytes) {
    if (isReserved(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  if (text.empty() || !allPrintable(text)) {
    return false;
  }
  // The closing quote is what follows the last character.
  const auto quote = reader.read("'");
  const auto followed = reader.read(std::string(bytes) + "'");
  return quote.text && followed.text && *followed.text == text + *quote.text;
}

}  // namespace

std::string quotedFileName(std::string_view name, std::string_view charset) {
  std::string quoted = "'";
  // A charset that the route file cannot be read in is shown as ASCII; the decoder, too,
  // takes no empty name and no suffix such as "//IGNORE".
  std::optional<Reader> shown;
  if (!charset.empty() && charset.find('/') == std::string_view::npos) {
    shown.emplace(std::string(charset).c_str());
  }
  if (!shown || !shown->opened()) {
    shown.emplace("ANSI_X3.4-1968");
  }
  Reader& reader = *shown;
  for (std::size_t at = 0; at < name.size();) {
    // The shortest run of bytes from here that reads as whole characters on its own.
    std::size_t length = 0;
    std::optional<std::string> text;
    for (std::size_t n = 1; n <= longestCharacter && at + n <= name.size(); ++n) {
      Reader::Reading reading = reader.read(name.substr(at, n));
      if (reading.text || !reading.incomplete) {
        text = std::move(reading.text);
        length = n;
        break;
      }
    }
    if (!text) {
      // An invalid byte: the next one may begin a character again.
      appendHexEscapes(quoted, name.substr(at, 1));
      ++at;
      continue;
    }
    const std::string_view bytes = name.substr(at, length);
    if ((bytes == "'" && *text == "'") || (bytes == "\\" && *text == "\\")) {
      quoted += '\\';
      quoted += bytes;
    } else if (standsAsItIs(reader, bytes, *text)) {
      quoted += bytes;
    } else {
      appendHexEscapes(quoted, bytes);
    }
    at += length;
  }
  quoted += '\'';
  return quoted;
}

}  // namespace routecheck
