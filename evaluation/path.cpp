#include "evaluation/path.hpp"

#include <array>

#include "data/positions.hpp"

namespace routecheck {
namespace {

constexpr std::array<std::uint8_t, builtinCount> builtinRanks = [] {
  std::array<std::uint8_t, builtinCount> ranks{};
  for (std::size_t i = 0; i < builtinCount; ++i) {
    for (std::size_t j = 0; j < builtinCount; ++j) {
      if (positions[j].name < positions[i].name) {
        ++ranks[i];
      }
    }
  }
  return ranks;
}();

struct Other {
  std::string_view text;
  const unsigned char* next;
};

Other decodeOther(const unsigned char* marker) {
  const unsigned char* at = marker + 1;
  std::size_t length = 0;
  for (unsigned shift = 0;; shift += 7) {
    const unsigned char group = *at++;
    length |= static_cast<std::size_t>(group & 0x7F) << shift;
    if ((group & 0x80) == 0) {
      break;
    }
  }
  return {std::string_view(reinterpret_cast<const char*>(at), length), at + length};
}

}  // namespace

static_assert(builtinCount == positionCount);

std::strong_ordering operator<=>(Word a, Word b) {
  if (a.isBuiltin() && b.isBuiltin()) {
    return builtinRanks[a.id_] <=> builtinRanks[b.id_];
  }
  return a.text_ <=> b.text_;
}

Word Path::otherAt(const unsigned char* marker) {
  return Word::of(decodeOther(marker).text);
}

const unsigned char* Path::afterOther(const unsigned char* marker) {
  return decodeOther(marker).next;
}

Path::Path(std::initializer_list<std::string_view> words) {
  for (std::string_view word : words) {
    push_back(word);
  }
}

void Path::push_back(std::string_view word) {
  lastStart_ = bytes_.size();
  ++size_;
  if (const auto id = builtinId(word)) {
    bytes_.push_back(*id);
    return;
  }
  bytes_.push_back(otherMarker);
  std::size_t length = word.size();
  do {
    const auto group = static_cast<unsigned char>(length & 0x7F);
    length >>= 7;
    bytes_.push_back(length != 0 ? (group | 0x80) : group);
  } while (length != 0);
  bytes_.insert(bytes_.end(), word.begin(), word.end());
}

}  // namespace routecheck
