#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "evaluation/path.hpp"

namespace routecheck {

// Fills the start of the buffer with the next bytes of the route file and gives their number,
// 0 at the file's end. A read error is the source's own FatalError.
using BlockSource = std::function<std::size_t(std::span<char> buffer)>;

// The path of the route file that `source` gives in blocks, decoded from `charset` (the
// locale's character encoding) and tokenized as it arrives. `fileName` is for the messages;
// `sizeHint` is the file's size where known. A charset the platform cannot convert, or a
// byte sequence invalid in it, is a FatalError. `missingLocale`, when not empty, is the
// locale that the environment names but the system lacks, so that the charset fell back to
// ASCII: the message of an invalid sequence says so.
Path readRoute(const BlockSource& source, std::string_view charset, std::string_view fileName,
               std::optional<std::size_t> sizeHint = std::nullopt,
               std::string_view missingLocale = {});

}  // namespace routecheck
