#pragma once

#include <iterator>
#include <string>

namespace routecheck {

// The 22 white-space characters in UTF-8, which separate route file words and may surround
// the day argument.
inline constexpr const char* whiteSpaceCharacters[] = {
    "\t",     "\n",     "\v",     "\f",     "\r",     " ",      "\u00a0", "\u1680",
    "\u2000", "\u2001", "\u2002", "\u2003", "\u2004", "\u2005", "\u2006", "\u2007",
    "\u2008", "\u2009", "\u200a", "\u202f", "\u205f", "\u3000"};
static_assert(std::size(whiteSpaceCharacters) == 22);

// All of them, one after the other.
inline std::string allWhiteSpace() {
  std::string all;
  for (const char* space : whiteSpaceCharacters) {
    all += space;
  }
  return all;
}

}  // namespace routecheck
