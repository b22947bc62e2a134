#pragma once

#include <cstddef>

#include "evaluation/path.hpp"

namespace routecheck::detail {

// The tokenizer's way to append built-in names in batches, past push_back's work per word.
class BuiltinBatch {
 public:
  // Room for `count` more ids at the end of the path, of which `append` then takes the first
  // `used` (each below builtinCount).
  static BuiltinId* room(Path& path, std::size_t count) { return path.bytes_.room(count); }
  static void append(Path& path, std::size_t used) {
    if (used > 0) {
      path.bytes_.commit(used);
      path.size_ += used;
      path.lastStart_ = path.bytes_.size() - 1;
    }
  }
};

}  // namespace routecheck::detail
