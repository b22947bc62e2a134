// The day text conversion on any bytes against a recursive reading of the day grammar:
// white space, nested parentheses, one minus sign, a decimal, 0x or 0o literal; the value
// modulo 2^64. The deferred day converts once and fails with the fixed text.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/fatal.hpp"
#include "evaluation/day.hpp"
#include "fuzz/reference.hpp"

namespace routecheck::fuzz {
namespace {

// A byte that begins no UTF-8 character; it matches nothing of the grammar.
constexpr char32_t notACharacter = 0xFFFFFFFF;

// One left-to-right reading of the text: at_ moves forward and is not set back, so an object can
// answer day() once. A reader that fails returns nullopt and leaves at_ where it stopped, since
// the whole text is then refused.
class Grammar {
 public:
  // Decoding first lets isSpace see multi-byte white space as one character. An undecodable byte
  // still takes a place in chars_, so "4" followed by the byte FF is two characters and is
  // refused.
  explicit Grammar(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
      const auto c = readUtf8(text, at);
      chars_.push_back(c ? c->value : notACharacter);
      at += c ? c->length : 1;
    }
  }

  std::optional<std::uint64_t> day() {
    spaces();
    const auto value = expression();
    spaces();
    // Left-over characters refuse the text: "(2))" yields 2 but stops with one parenthesis unread.
    if (!value || at_ != chars_.size()) {
      return std::nullopt;
    }
    return value;
  }

 private:
  char32_t peek(std::size_t ahead = 0) const {
    // Zero past the end matches no digit, sign or parenthesis, so the readers stop there. A NUL in
    // the text reads the same, which is why the end is tested with at_ where the two must differ.
    return at_ + ahead < chars_.size() ? chars_[at_ + ahead] : 0;
  }
  void spaces() {
    while (at_ < chars_.size() && isSpace(chars_[at_])) {
      ++at_;
    }
  }

  std::optional<std::uint64_t> expression() {
    if (peek() != U'(') {
      return signedLiteral();
    }
    ++at_;
    spaces();
    const auto value = expression();
    spaces();
    if (!value || peek() != U')') {
      return std::nullopt;
    }
    ++at_;
    return value;
  }

  // The sign belongs to a literal, not to a parenthesis: "(-2)" and "- 2" are read, "-(2)" and
  // "--2" are refused.
  std::optional<std::uint64_t> signedLiteral() {
    const bool negative = peek() == U'-';
    if (negative) {
      ++at_;
      spaces();
    }
    const auto value = unsignedLiteral();
    if (!value) {
      return std::nullopt;
    }
    // Unsigned subtraction wraps: 0 - 1 is 2^64 - 1, the bit pattern of the signed day -1.
    return negative ? 0 - *value : *value;
  }

  // Gives -1 for what is no digit in this radix: "f" counts 15, too much for radix 10 but fine for
  // 16.
  static int digit(char32_t c, int radix) {
    int value = 99;
    if (c >= U'0' && c <= U'9') {
      value = static_cast<int>(c - U'0');
    } else if (c >= U'a' && c <= U'f') {
      value = static_cast<int>(c - U'a') + 10;
    } else if (c >= U'A' && c <= U'F') {
      value = static_cast<int>(c - U'A') + 10;
    }
    return value < radix ? value : -1;
  }

  std::optional<std::uint64_t> unsignedLiteral() {
    int radix = 10;
    if (peek() == U'0' && (peek(1) == U'x' || peek(1) == U'X')) {
      radix = 16;
      at_ += 2;
    } else if (peek() == U'0' && (peek(1) == U'o' || peek(1) == U'O')) {
      radix = 8;
      at_ += 2;
    }
    // Taken after the prefix, so a bare "0x" has no digits and is refused.
    const std::size_t first = at_;
    std::uint64_t value = 0;
    for (; digit(peek(), radix) >= 0; ++at_) {
      value = value * static_cast<std::uint64_t>(radix) +
              static_cast<std::uint64_t>(digit(peek(), radix));
    }
    if (at_ == first) {
      return std::nullopt;
    }
    if (at_ != chars_.size() && !isSpace(peek()) && peek() != U')') {
      return std::nullopt;
    }
    return value;
  }

  std::vector<char32_t> chars_;
  std::size_t at_ = 0;
};

}  // namespace
}  // namespace routecheck::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace routecheck;
  using namespace routecheck::fuzz;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto expected = Grammar(text).day();
  const auto day = convertDay(text);
  require(day.has_value() == expected.has_value(), "accepted as the grammar says");
  if (day) {
    require(static_cast<std::uint64_t>(*day) == *expected, "value modulo 2^64");
  }

  DeferredDay deferred = DeferredDay::fromText(std::string(text));
  try {
    const std::int64_t first = deferred.request();
    // Testing day first makes a day returned for a refused text fail here instead of reading an
    // empty optional.
    require(day && first == *day, "request gives the converted day");
    require(deferred.converted() && deferred.request() == first, "second request the same");
  } catch (const FatalError& error) {
    require(!day, "only a text that is no integer fails");
    require(error.text() == "the day argument is not an integer", "failure text");
    require(!deferred.converted(), "a failed conversion stores no day");
  }
  return 0;
}
