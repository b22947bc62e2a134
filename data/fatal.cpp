/*
 * Builds the whole message at construction, so what() only has to return a pointer.
 */
#include "data/fatal.hpp"

#include <utility>

namespace routecheck {

// message_ copies text_, not the moved-from parameter; this relies on text_ being declared first.
FatalError::FatalError(std::string text) : text_(std::move(text)), message_(text_) {}

FatalError::FatalError(std::string text, Place place) : FatalError(std::move(text)) {
  message_ += "\n  raised in ";
  message_ += place.operation;
  message_ += "\n  at ";
  message_ += place.file;
  message_ += ':';
  message_ += std::to_string(place.line);
}

}  // namespace routecheck
