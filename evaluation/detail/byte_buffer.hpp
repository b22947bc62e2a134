#pragma once

#include <cstddef>

namespace routecheck::detail {

// A growable byte array for a path's packed words, which can be tens of megabytes. It grows
// with realloc, which moves a large block by remapping its pages instead of copying them, and
// gives room at its end without first filling it; a large one asks for huge pages.
class ByteBuffer {
 public:
  ByteBuffer() = default;
  ByteBuffer(const ByteBuffer& other);
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(ByteBuffer other) noexcept;
  ~ByteBuffer();

  const unsigned char* data() const { return data_; }
  std::size_t size() const { return size_; }
  void reserve(std::size_t capacity);
  // False, and nothing changed, when the memory cannot be had.
  bool tryReserve(std::size_t capacity);
  // Room for `count` more bytes at the end; `commit` then takes those written.
  unsigned char* room(std::size_t count) {
    if (capacity_ - size_ < count) {
      grow(count);
    }
    return data_ + size_;
  }
  void commit(std::size_t count) { size_ += count; }
  // Only for a non-empty buffer.
  unsigned char& back() { return data_[size_ - 1]; }
  void push_back(unsigned char byte) {
    *room(1) = byte;
    ++size_;
  }

 private:
  void grow(std::size_t count);

  unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace routecheck::detail
