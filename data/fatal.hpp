#pragma once

#include <exception>
#include <string>
#include <string_view>

namespace routecheck {

// Where in the program a failure was raised: the operation, and the source line.
struct Place {
  std::string_view operation;
  std::string_view file;
  unsigned line = 0;
};

// The caller's source position comes from the default arguments.
inline Place here(std::string_view operation, const char* file = __builtin_FILE(),
                  unsigned line = __builtin_LINE()) {
  return Place{operation, file, line};
}

// The one way the system stops a run: the entry catches it and writes its message.
class FatalError : public std::exception {
 public:
  explicit FatalError(std::string text);
  FatalError(std::string text, Place place);

  // The failure's own text, without the place.
  const std::string& text() const noexcept { return text_; }
  // The whole message: the text, then, where known, two lines naming the place.
  const std::string& message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string text_;
  std::string message_;
};

}  // namespace routecheck
