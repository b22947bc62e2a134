#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "data/positions.hpp"
#include "evaluation/detail/byte_buffer.hpp"

namespace routecheck {

// The built-in names "p1" to "p51" have the ids 0 to 50, in table order.
using BuiltinId = std::uint8_t;
inline constexpr std::size_t builtinCount = 51;

// The id of a built-in name, spelled exactly ("p" and 1 to 51 without leading zero).
constexpr std::optional<BuiltinId> builtinId(std::string_view name) {
  if (name.size() < 2 || name.size() > 3 || name[0] != 'p' || name[1] < '1' || name[1] > '9') {
    return std::nullopt;
  }
  unsigned number = static_cast<unsigned>(name[1] - '0');
  if (name.size() == 3) {
    if (name[2] < '0' || name[2] > '9') {
      return std::nullopt;
    }
    number = number * 10 + static_cast<unsigned>(name[2] - '0');
  }
  if (number > builtinCount) {
    return std::nullopt;
  }
  return static_cast<BuiltinId>(number - 1);
}

inline std::string_view builtinName(BuiltinId id) {
  return positions[id].name;
}

// One word of a path: a built-in name, or any other text. A view: the text of a built-in
// name is the table's and always valid; any other text lies in its path and stays valid only
// until the path is changed or destroyed, as an append may move the path's bytes.
class Word {
 public:
  static Word builtin(BuiltinId id) { return Word(id, builtinName(id)); }
  static Word of(std::string_view text) {
    const auto id = builtinId(text);
    return id ? builtin(*id) : Word(notBuiltin, text);
  }

  std::string_view text() const { return text_; }
  bool isBuiltin() const { return id_ != notBuiltin; }
  // Only for a built-in word.
  BuiltinId id() const { return id_; }

  friend bool operator==(Word a, Word b) {
    return a.isBuiltin() && b.isBuiltin() ? a.id_ == b.id_ : a.text_ == b.text_;
  }
  // Name order: by character codes, a proper prefix first.
  friend std::strong_ordering operator<=>(Word a, Word b);

 private:
  friend class Path;
  static constexpr BuiltinId notBuiltin = 0xFF;
  Word(BuiltinId id, std::string_view text) : id_(id), text_(text) {}

  BuiltinId id_;
  std::string_view text_;
};

namespace detail {
class BuiltinBatch;
class OtherWords;
}  // namespace detail

// The words of a route in visiting order, packed: a built-in name takes one byte; any other
// word one byte here and its text, followed by one blank, in a text of its own.
class Path {
  // The byte of an other word whose text runs to the next blank: it is short and holds none.
  static constexpr unsigned char otherMarker = 0xFF;
  // The byte of any other other word, followed by its length in 7-bit groups (low first,
  // high bit meaning "more follows").
  static constexpr unsigned char measuredMarker = 0xFE;

 public:
  class Iterator {
   public:
    // Multi-pass, but its reference is a value: a forward iterator to C++20 ranges, an input
    // iterator to the older rules, which want a reference to an object.
    using iterator_concept = std::forward_iterator_tag;
    using iterator_category = std::input_iterator_tag;
    using value_type = Word;
    using difference_type = std::ptrdiff_t;
    using reference = Word;
    using pointer = void;

    Iterator() = default;
    // Built-in names, the common case, are decoded here; other words out of line.
    Word operator*() const { return *at_ < measuredMarker ? Word::builtin(*at_) : other(); }
    Iterator& operator++() {
      if (*at_ < measuredMarker) {
        ++at_;
      } else {
        pastOther();
      }
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(Iterator a, Iterator b) { return a.at_ == b.at_; }

   private:
    friend class Path;
    Iterator(const unsigned char* at, const char* text) : at_(at), text_(text) {}
    Word other() const;
    void pastOther();

    const unsigned char* at_ = nullptr;
    const char* text_ = nullptr;  // where the next other word's text begins
  };

  Path() = default;
  Path(std::initializer_list<std::string_view> words);

  // Appends a word; a text that spells a built-in name is stored as that name.
  void push_back(std::string_view word);
  // Appends a built-in name by its id (below builtinCount).
  void pushBuiltin(BuiltinId id) {
    lastStart_ = bytes_.size();
    bytes_.push_back(id);
    ++size_;
  }
  // A hint: the words are to come from a text of about this many bytes. Where that much
  // memory cannot be had, the path grows as it goes instead.
  void expectTextBytes(std::size_t bytes);

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Iterator begin() const { return Iterator(bytes_.data(), others_.data()); }
  Iterator end() const {
    return Iterator(bytes_.data() + bytes_.size(), others_.data() + others_.size());
  }
  // Only for a non-empty path.
  Word front() const { return *begin(); }
  Word back() const { return *Iterator(bytes_.data() + lastStart_, others_.data() + lastText_); }

  // The common case of a large route, seen as plain bytes so that checks can run tight loops
  // over it: whether every word is built in, and then (only then) their ids in path order.
  bool allBuiltin() const { return otherCount_ == 0; }
  std::span<const BuiltinId> builtinIds() const { return {bytes_.data(), bytes_.size()}; }

 private:
  friend class detail::BuiltinBatch;
  friend class detail::OtherWords;

  // An other word is written in three steps, so that one cut by a block's end can be written
  // as its parts arrive; a word that turns out to spell a built-in name is stored as that.
  void openOther() {
    lastStart_ = bytes_.size();
    lastText_ = others_.size();
    bytes_.push_back(otherMarker);
    ++size_;
    ++otherCount_;
  }
  void extendOther(std::string_view text) { others_.append(text); }
  // `mayHoldBlank`: whether the word's text may hold a blank, which it must then be measured
  // for; a route file's words hold none.
  void closeOther(bool mayHoldBlank) {
    const std::size_t length = others_.size() - lastText_;
    if (mayHoldBlank || length <= 3 || length > longestUnmeasured) {
      closeOtherCarefully(mayHoldBlank);
      return;
    }
    others_ += ' ';
  }
  void closeOtherCarefully(bool mayHoldBlank);

  // The longest other word that is stored without its length. Longer ones are measured, so
  // that taking a word never means a long search for its end.
  static constexpr std::size_t longestUnmeasured = 32;

  detail::ByteBuffer bytes_;
  std::string others_;
  std::size_t size_ = 0;
  std::size_t lastStart_ = 0;
  std::size_t lastText_ = 0;  // in others_, where the text of the last other word begins
  std::size_t otherCount_ = 0;
};

}  // namespace routecheck
