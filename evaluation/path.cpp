#include "evaluation/path.hpp"

#include <array>

#include "data/positions.hpp"

namespace routecheck {
namespace {

// An other word is stored as this byte, its length in 7-bit groups (low first, high bit
// meaning "more follows"), then its bytes.
constexpr unsigned char otherMarker = 0xFF;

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

struct Decoded {
  Word word;
  const unsigned char* next;
};

Decoded decodeAt(const unsigned char* at) {
  if (*at != otherMarker) {
    return {Word::builtin(*at), at + 1};
  }
  ++at;
  std::size_t length = 0;
  for (unsigned shift = 0;; shift += 7) {
    const unsigned char group = *at++;
    length |= static_cast<std::size_t>(group & 0x7F) << shift;
    if ((group & 0x80) == 0) {
      break;
    }
  }
  const std::string_view text(reinterpret_cast<const char*>(at), length);
  return {Word::of(text), at + length};
}

}  // namespace

static_assert(builtinCount == positionCount);

std::string_view builtinName(BuiltinId id) { return positions[id].name; }

std::strong_ordering operator<=>(Word a, Word b) {
  if (a.isBuiltin() && b.isBuiltin()) {
    return builtinRanks[a.id_] <=> builtinRanks[b.id_];
  }
  return a.text_ <=> b.text_;
}

Word Path::Iterator::operator*() const { return decodeAt(at_).word; }

Path::Iterator& Path::Iterator::operator++() {
  at_ = decodeAt(at_).next;
  return *this;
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
