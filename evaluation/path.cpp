#include "evaluation/path.hpp"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "data/positions.hpp"

namespace routecheck {
namespace {

// Rank is the number of names that sort below, which differs from id order: "p2" has id 1 but rank
// 11, after "p1" and "p10" to "p19".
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

// A large path is tens of megabytes written once from start to end; in pages of 2 MiB
// instead of 4 KiB it takes a few hundred page faults instead of tens of thousands, which
// made a route of 256 MiB of built-in names about a quarter faster. Only a hint: where the
// system has no such pages, or none free, the memory is the same.
void askForHugePages(void* data, std::size_t size) {
#if defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t hugePage = std::uintptr_t{1} << 21;
  if (size < 4 * hugePage) {
    return;
  }
  const auto from = (reinterpret_cast<std::uintptr_t>(data) + hugePage - 1) & ~(hugePage - 1);
  const auto to = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(hugePage - 1);
  if (to > from) {
    (void)madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
  }
#else
  (void)data;
  (void)size;
#endif
}

}  // namespace

static_assert(builtinCount == positionCount);

std::strong_ordering operator<=>(Word a, Word b) {
  if (a.isBuiltin() && b.isBuiltin()) {
    return builtinRanks[a.id_] <=> builtinRanks[b.id_];
  }
  return a.text_ <=> b.text_;
}

namespace {

struct Measure {
  std::size_t length;
  const unsigned char* next;  // the byte after the length
};

Measure measureAt(const unsigned char* marker) {
  const unsigned char* at = marker + 1;
  std::size_t length = 0;
  for (unsigned shift = 0;; shift += 7) {
    const unsigned char group = *at++;
    length |= static_cast<std::size_t>(group & 0x7F) << shift;
    if ((group & 0x80) == 0) {
      return {length, at};
    }
  }
}

std::size_t unmeasuredLength(const char* text) {
  const char* end = text;
  while (*end != ' ') {
    ++end;
  }
  return static_cast<std::size_t>(end - text);
}

}  // namespace

// A stored other word never spells a built-in name, so it needs no look-up.
Word Path::Iterator::other() const {
  const std::size_t length = *at_ == otherMarker ? unmeasuredLength(text_) : measureAt(at_).length;
  return Word(Word::notBuiltin, std::string_view(text_, length));
}

void Path::Iterator::pastOther() {
  if (*at_ == otherMarker) {
    text_ += unmeasuredLength(text_) + 1;
    ++at_;
    return;
  }
  const Measure measure = measureAt(at_);
  text_ += measure.length + 1;
  at_ = measure.next;
}

Path::Path(std::initializer_list<std::string_view> words) {
  for (std::string_view word : words) {
    push_back(word);
  }
}

void Path::push_back(std::string_view word) {
  if (const auto id = builtinId(word)) {
    pushBuiltin(*id);
    return;
  }
  openOther();
  extendOther(word);
  closeOther(true);
}

void Path::expectTextBytes(std::size_t bytes) {
  // At most one word in every two bytes; other words' text with a blank each is at most the
  // text and one byte. Capacity that is never written costs no memory, so these bounds cost
  // nothing where the words turn out to be built-in names.
  (void)bytes_.tryReserve(bytes / 2 + 2);
  try {
    others_.reserve(bytes + 64);
    askForHugePages(others_.data(), others_.capacity());
  } catch (const std::bad_alloc&) {
    // grown as it goes instead
  } catch (const std::length_error&) {
  }
}

void Path::closeOtherCarefully(bool mayHoldBlank) {
  const std::string_view text = std::string_view(others_).substr(lastText_);
  if (const auto id = builtinId(text)) {
    others_.resize(lastText_);
    bytes_.back() = *id;  // the marker becomes the id
    --otherCount_;
    return;
  }
  if (text.size() > longestUnmeasured ||
      (mayHoldBlank && text.find(' ') != std::string_view::npos)) {
    bytes_.back() = measuredMarker;
    for (std::size_t length = text.size();;) {
      const auto group = static_cast<unsigned char>(length & 0x7F);
      length >>= 7;
      bytes_.push_back(length != 0 ? (group | 0x80) : group);
      if (length == 0) {
        break;
      }
    }
  }
  others_ += ' ';
}

namespace detail {

ByteBuffer::ByteBuffer(const ByteBuffer& other) {
  if (other.size_ > 0) {
    reserve(other.size_);
    std::memcpy(data_, other.data_, other.size_);
    size_ = other.size_;
  }
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

// The parameter already holds the new contents; after the swap its destructor frees the old block.
ByteBuffer& ByteBuffer::operator=(ByteBuffer other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  std::swap(capacity_, other.capacity_);
  return *this;
}

ByteBuffer::~ByteBuffer() {
  std::free(data_);
}

bool ByteBuffer::tryReserve(std::size_t capacity) {
  if (capacity <= capacity_) {
    return true;
  }
  void* const grown = std::realloc(data_, capacity);
  if (grown == nullptr) {
    return false;
  }
  data_ = static_cast<unsigned char*>(grown);
  capacity_ = capacity;
  askForHugePages(data_, capacity);
  return true;
}

void ByteBuffer::reserve(std::size_t capacity) {
  if (!tryReserve(capacity)) {
    throw std::bad_alloc();
  }
}

void ByteBuffer::grow(std::size_t count) {
  reserve(std::max({2 * capacity_, size_ + count, std::size_t{64}}));
}

}  // namespace detail

}  // namespace routecheck
