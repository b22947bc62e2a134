#include "evaluation/file_name.hpp"

#include "evaluation/decode.hpp"
#include "evaluation/detail/unicode.hpp"

namespace routecheck {
namespace {

bool isControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

// Every byte as \xHH, with lower-case digits.
void appendHexEscapes(std::string& quoted, std::string_view bytes) {
  constexpr std::string_view hex = "0123456789abcdef";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    quoted += "\\x";
    quoted += hex[byte >> 4];
    quoted += hex[byte & 0xF];
  }
}

// The bytes of a name that decoded to `text`: as they are, unless the text holds a control
// character; a quote or backslash gets a backslash so that escapes stay unambiguous.
void appendShown(std::string& quoted, std::string_view bytes, std::string_view text) {
  for (std::string_view rest = text; !rest.empty();) {
    const auto c = detail::decodeUtf8(rest);
    if (!c || isControl(c->value)) {
      appendHexEscapes(quoted, bytes);
      return;
    }
    rest.remove_prefix(c->length);
  }
  if (text == "'" || text == "\\") {
    quoted += '\\';
  }
  quoted += bytes;
}

}  // namespace

std::string quotedFileName(std::string_view name, std::string_view charset) {
  std::string quoted = "'";
  // The name goes through the decoder one byte at a time, so that each character's bytes
  // are known; after an invalid byte a fresh decoder starts on the byte after it.
  std::size_t start = 0;
  while (start < name.size()) {
    auto decoder = Decoder::forCharset(charset);
    if (!decoder) {
      decoder = Decoder::forCharset("ANSI_X3.4-1968");
    }
    std::size_t shownTo = start;
    std::size_t at = start;
    for (; at < name.size(); ++at) {
      const auto block = decoder->decode(name.substr(at, 1));
      if (!block) {
        break;
      }
      const std::string text = std::string(block->carried) + std::string(block->text);
      if (!text.empty()) {
        appendShown(quoted, name.substr(shownTo, at + 1 - shownTo), text);
        shownTo = at + 1;
      }
    }
    if (at == name.size() && decoder->finish()) {
      // Bytes that gave no character of their own, such as shift sequences.
      appendHexEscapes(quoted, name.substr(shownTo));
      break;
    }
    const std::size_t invalid = start + static_cast<std::size_t>(decoder->invalidAt());
    appendHexEscapes(quoted, name.substr(shownTo, invalid + 1 - shownTo));
    start = invalid + 1;
  }
  quoted += '\'';
  return quoted;
}

}  // namespace routecheck
