#include "evaluation/day.hpp"

#include <utility>

#include "data/fatal.hpp"
#include "evaluation/detail/unicode.hpp"

namespace routecheck {
namespace {

using detail::decodeUtf8;
using detail::isWhiteSpace;

class Cursor {
 public:
  explicit Cursor(std::string_view text) : rest_(text) {}

  bool atEnd() const { return rest_.empty(); }
  char peek() const { return rest_.empty() ? '\0' : rest_.front(); }
  // Needs a non-empty rest, as remove_prefix past the end is undefined; callers test a character
  // first.
  void advance() { rest_.remove_prefix(1); }

  bool take(char c) {
    if (atEnd() || rest_.front() != c) {
      return false;
    }
    advance();
    return true;
  }

  void skipWhiteSpace() {
    while (const auto c = decodeUtf8(rest_)) {
      if (!isWhiteSpace(c->value)) {
        return;
      }
      rest_.remove_prefix(c->length);
    }
  }

  // After a literal: white space, ")" or the end.
  bool atLiteralEnd() const {
    if (atEnd() || peek() == ')') {
      return true;
    }
    const auto c = decodeUtf8(rest_);
    return c && isWhiteSpace(c->value);
  }

 private:
  std::string_view rest_;
};

int digitValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  // Above every radix, so any other character, including the '\0' that peek() gives at the end,
  // stops the digit loop.
  return 99;
}

// Unsigned arithmetic wraps, which is exactly the reduction modulo 2^64.
std::optional<std::uint64_t> unsignedLiteral(Cursor& in) {
  int radix = 10;
  bool anyDigit = false;
  if (in.take('0')) {
    if (in.take('x') || in.take('X')) {
      radix = 16;
    } else if (in.take('o') || in.take('O')) {
      radix = 8;
    } else {
      anyDigit = true;  // the zero is a decimal literal's first digit
    }
  }
  std::uint64_t value = 0;
  // A digit too large for the radix also ends the loop: "0o18" stops at the 8, which
  // atLiteralEnd() then rejects.
  for (int digit; (digit = digitValue(in.peek())) < radix; in.advance()) {
    value = value * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    anyDigit = true;
  }
  if (!anyDigit) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<std::int64_t> convertDay(std::string_view text) {
  Cursor in(text);
  // Parentheses are counted, not recursed into, so any depth is safe.
  std::size_t depth = 0;
  in.skipWhiteSpace();
  while (in.take('(')) {
    ++depth;
    in.skipWhiteSpace();
  }
  // The sign comes after the parentheses, so "(-5)" is read but "-(5)" fails for want of a digit.
  const bool negative = in.take('-');
  if (negative) {
    in.skipWhiteSpace();
  }
  const auto magnitude = unsignedLiteral(in);
  if (!magnitude || !in.atLiteralEnd()) {
    return std::nullopt;
  }
  for (; depth > 0; --depth) {
    in.skipWhiteSpace();
    if (!in.take(')')) {
      return std::nullopt;
    }
  }
  in.skipWhiteSpace();
  if (!in.atEnd()) {
    return std::nullopt;
  }
  // Negating modulo 2^64 turns 1 into 2^64 - 1, which the cast reads as -1.
  const std::uint64_t value = negative ? 0 - *magnitude : *magnitude;
  return static_cast<std::int64_t>(value);
}

DeferredDay DeferredDay::absent() {
  return DeferredDay(Kind::absent, {});
}

DeferredDay DeferredDay::fromText(std::string text) {
  return DeferredDay(Kind::text, std::move(text));
}

DeferredDay DeferredDay::undecodable() {
  return DeferredDay(Kind::undecodable, {});
}

std::int64_t DeferredDay::request() {
  if (day_) {
    return *day_;
  }
  if (kind_ == Kind::absent) {
    throw FatalError("no day argument");
  }
  const auto day = kind_ == Kind::text ? convertDay(text_) : std::nullopt;
  if (!day) {
    throw FatalError("the day argument is not an integer");
  }
  // Reached only on success, so a failed request throws again when repeated; the text is not
  // needed once day_ is set.
  day_ = day;
  text_.clear();
  return *day_;
}

}  // namespace routecheck
