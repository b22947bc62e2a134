/*
 * Builds the whole message once, in the constructors, so that what() only hands out a stored
 * string; message_ is made from text_ and place_, so both must stay declared before it in the
 * class.
 */
#include "data/fatal.hpp"

#include <utility>

namespace routecheck {
namespace {

std::string messageOf(const std::string& text, const std::optional<Place>& place) {
  std::string message = text;
  if (place) {
    message += "\n  raised in ";
    message += place->operation;
    message += "\n  at ";
    message += place->file;
    message += ':';
    message += std::to_string(place->line);
  }
  return message;
}

}  // namespace

FatalError::FatalError(std::string text)
    : text_(std::move(text)), message_(messageOf(text_, place_)) {}

FatalError::FatalError(std::string text, Place place)
    : text_(std::move(text)), place_(std::move(place)), message_(messageOf(text_, place_)) {}

}  // namespace routecheck
