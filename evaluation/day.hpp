#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace routecheck {

// The day text's value modulo 2^64, or nothing when the text is not an integer.
// The text is UTF-8, already decoded from the locale's encoding.
std::optional<std::int64_t> convertDay(std::string_view text);

// The day as the checks receive it: the day argument is converted on the first request
// only, so a run whose checks never need the day never looks at it.
class DeferredDay {
 public:
  // No day argument on the command line.
  static DeferredDay absent();
  // A day argument, decoded to UTF-8.
  static DeferredDay fromText(std::string text);
  // A day argument that was not valid in the locale's encoding.
  static DeferredDay undecodable();

  // The day; the first request converts, or throws FatalError.
  std::int64_t request();

  bool converted() const { return day_.has_value(); }

 private:
  enum class Kind { absent, text, undecodable };

  DeferredDay(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

  Kind kind_;
  std::string text_;
  std::optional<std::int64_t> day_;
};

}  // namespace routecheck
