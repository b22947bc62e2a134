#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace routecheck {

// Where in the program a failure was raised: the operation, and the source line.
struct Place {
  std::string operation;
  std::string file;
  unsigned line = 0;

  friend bool operator==(const Place&, const Place&) = default;
};

// The caller's source position comes from the default arguments. These are the compiler's
// builtins rather than std::source_location, which libstdc++ 12 does not give clang 14 (the
// fuzz build).
inline Place here(std::string_view operation, const char* file = __builtin_FILE(),
                  unsigned line = __builtin_LINE()) {
  return Place{std::string(operation), file, line};
}

// A failure of the system's own logic: the entry catches it and writes its message. The entry
// ends a run that runs out of memory, or gets a fatal signal, with such a line too.
class FatalError : public std::exception {
 public:
  explicit FatalError(std::string text);
  FatalError(std::string text, Place place);

  // The failure's own text, without the place.
  const std::string& text() const noexcept { return text_; }
  // Where the failure was raised, when the raiser named it.
  const std::optional<Place>& place() const noexcept { return place_; }
  // The whole message: the text, then, where known, two lines naming the place.
  const std::string& message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string text_;
  std::optional<Place> place_;
  std::string message_;
};

}  // namespace routecheck
