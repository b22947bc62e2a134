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

// A stored other word never spells a built-in name, so it needs no look-up.
Word Path::otherAt(const unsigned char* marker) {
  return Word(Word::notBuiltin, decodeOther(marker).text);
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
  if (const auto id = builtinId(word)) {
    pushBuiltin(*id);
    return;
  }
  lastStart_ = bytes_.size();
  ++size_;
  ++otherCount_;
  constexpr std::size_t maxLengthBytes = (sizeof(std::size_t) * 8 + 6) / 7;
  unsigned char* const start = bytes_.room(1 + maxLengthBytes + word.size());
  unsigned char* at = start;
  *at++ = otherMarker;
  std::size_t length = word.size();
  do {
    const auto group = static_cast<unsigned char>(length & 0x7F);
    length >>= 7;
    *at++ = length != 0 ? (group | 0x80) : group;
  } while (length != 0);
  if (!word.empty()) {
    std::memcpy(at, word.data(), word.size());
  }
  bytes_.commit(static_cast<std::size_t>(at - start) + word.size());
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
