#pragma once

#include <optional>
#include <string_view>

#include "evaluation/decode.hpp"

namespace routecheck::detail {

// The one loop over a decoder: the blocks that `next` gives (nothing after the last) go in,
// and `take` gets all their text in order, a carried character before the text after it.
// False at the first invalid sequence, whose offset the decoder then holds.
template <typename NextBlock, typename TakeText>
bool decodeBlocks(Decoder& decoder, NextBlock&& next, TakeText&& take) {
  while (const std::optional<std::string_view> block = next()) {
    const auto decoded = decoder.decode(*block);
    if (!decoded) {
      return false;
    }
    take(decoded->carried);
    take(decoded->text);
  }
  const auto last = decoder.finish();
  if (!last) {
    return false;
  }
  take(*last);
  return true;
}

}  // namespace routecheck::detail
