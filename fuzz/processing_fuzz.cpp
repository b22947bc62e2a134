// processing on a day and a path against a plain reading of the six checks and the path
// length: the same report, or the same fatal failure, and only those a run can meet (an
// empty path, no day argument, a day that is no integer, a day without orders).
//
// Input: byte 0 picks the day argument (mod 17) and how the path is built (the quotient
// mod 3): word by word with push_back, or from a text of the words through parseData or
// through the tokenizer fed in pieces. Every further byte is one word of the path, from the
// 51 built-in names and some unknown ones (the low six bits), and in a text the white space
// after it (the high two bits).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/fatal.hpp"
#include "data/orders.hpp"
#include "data/positions.hpp"
#include "evaluation/day.hpp"
#include "evaluation/parse.hpp"
#include "evaluation/path.hpp"
#include "evaluation/report.hpp"
#include "evaluation/report_line.hpp"
#include "fuzz/reference.hpp"

namespace routecheck::fuzz {
namespace {

// One choice of day for a run, paired with the answer the reference reading expects from it.
// `absent` and `undecodable` carry no value either, so `kind` has to be looked at before `value`
// to tell a missing argument from one that does not convert.
struct DayArgument {
  enum Kind { absent, undecodable, given } kind;
  std::string_view text;
  std::optional<std::int64_t> value;  // what the text converts to
};

// The values are written out by hand, so the program's conversion is compared with them and not
// with itself. Large numbers wrap modulo 2^64: 18446744073709551617 is 2^64 + 1 and gives 1, a day
// with orders, while 9223372036854775808 is 2^63 and gives the lowest 64-bit integer.
const std::array<DayArgument, 17> dayArguments{{
    {DayArgument::absent, "", std::nullopt},
    {DayArgument::undecodable, "", std::nullopt},
    {DayArgument::given, "1", 1},
    {DayArgument::given, "2", 2},
    {DayArgument::given, "3", 3},
    {DayArgument::given, "4", 4},
    {DayArgument::given, "0", 0},
    {DayArgument::given, "5", 5},
    {DayArgument::given, "-1", -1},
    {DayArgument::given, " ( 2 ) ", 2},
    {DayArgument::given, "0x4", 4},
    {DayArgument::given, "18446744073709551617", 1},
    {DayArgument::given, "9223372036854775808", std::numeric_limits<std::int64_t>::min()},
    {DayArgument::given, "abc", std::nullopt},
    {DayArgument::given, "", std::nullopt},
    {DayArgument::given, "4.0", std::nullopt},
    {DayArgument::given, "+4", std::nullopt},
}};

// Turns a table row into what `processing` takes. The text goes over unconverted, so a bad day can
// fail only once the program asks for it.
DeferredDay deferredDay(const DayArgument& argument) {
  switch (argument.kind) {
    case DayArgument::absent:
      return DeferredDay::absent();
    case DayArgument::undecodable:
      return DeferredDay::undecodable();
    case DayArgument::given:
      return DeferredDay::fromText(std::string(argument.text));
  }
  fail("unknown day argument");
}

// Words a route file could hold that name no position, some written with escapes.
constexpr std::array<std::string_view, 13> unknownWords{"p0",
                                                        "p52",
                                                        "p01",
                                                        "p100",
                                                        "x",
                                                        "P1",
                                                        "q1",
                                                        "\xc3\xa9",
                                                        "\x0eH",
                                                        "\"\\",
                                                        "p1,",
                                                        "\x7f",
                                                        "\xf0\x9f\x98\x80"};

std::string wordFor(std::uint8_t byte) {
  // 0 to 50 give "p1" to "p51", and 51 to 63 index the 13 unknown words: 50 gives "p51", 51 gives
  // "p0". The size of `unknownWords` must stay 64 - 51, or the index runs past its end or leaves
  // words unused.
  const unsigned k = byte % 64;
  return k < 51 ? "p" + std::to_string(k + 1) : std::string(unknownWords[k - 51]);
}

// Indexed by the top two bits of a word's byte, hence exactly four. Byte 0x81 gives the word "p2"
// followed by entry 2, a tab and U+3000. Some entries hold several characters, so a run of white
// space must not make empty words.
constexpr std::array<std::string_view, 4> separators{" ", "\r\n", "\t\u3000", "\u00a0 \u2009"};

enum class Built { pushBack, parsed, fedInPieces };

// The path of the words as a route file holds them, each followed by its white space; the
// tokenizer gets each word cut after its first character, so that words cross its blocks.
Path pathFromText(const std::vector<std::string>& words, const std::vector<std::uint8_t>& bytes,
                  Built built) {
  // `bytes` runs parallel to `words`, one byte per word. Every value of `built` but `parsed` takes
  // the builder below.
  if (built == Built::parsed) {
    std::string text;
    for (std::size_t k = 0; k < words.size(); ++k) {
      text += words[k];
      text += separators[bytes[k] >> 6];
    }
    return parseData(text);
  }
  PathBuilder builder;
  for (std::size_t k = 0; k < words.size(); ++k) {
    const std::string_view word = words[k];
    // The cut falls after a whole character, never inside one: "\xc3\xa9" goes in as its two bytes
    // and then an empty piece, "p12" as "p" and "12".
    const auto first = readUtf8(word, 0);
    require(first.has_value(), "the words are UTF-8");
    builder.feed(word.substr(0, first->length));
    builder.feed(word.substr(first->length));
    builder.feed(separators[bytes[k] >> 6]);
  }
  return std::move(builder).finish();
}

// A fatal failure of the reading below: the text the program's must carry.
struct Fatal {
  std::string text;
};

// The reference answer for one run. `report` tries the checks in order and returns the first
// message; an empty string means that a check passed. The day is resolved by the first check that
// needs the orders, so a bad day goes unnoticed when an earlier check already has a message: with
// no day argument, the path "p2" still gives the P1 report, while "p1 p1" gets as far as `test4`
// and fails.
class Expected {
 public:
  Expected(const DayArgument& argument, std::vector<std::string> path)
      : argument_(argument), path_(std::move(path)) {}

  std::string report() {
    // The order is part of the result: later checks rely on what earlier ones have ruled out, and
    // it decides whether a message or a fatal failure comes first.
    for (const auto check : {&Expected::test1, &Expected::test2, &Expected::test3, &Expected::test4,
                             &Expected::test5, &Expected::test6}) {
      std::string message = (this->*check)();
      if (!message.empty()) {
        return message;
      }
    }
    double length = 0.0;
    for (std::size_t k = 1; k < path_.size(); ++k) {
      const Position& from = position(path_[k - 1]);
      const Position& to = position(path_[k]);
      const double dx = from.x - to.x;
      const double dy = from.y - to.y;
      // Summed from left to right in double, since another order could round differently and
      // change the printed integer. `nearbyint` then takes halves to the even neighbour in the
      // default rounding mode, so 2.5 becomes 2.
      length = length + std::sqrt(dx * dx + dy * dy);
    }
    return "Path length: " + std::to_string(static_cast<std::int64_t>(std::nearbyint(length)));
  }

 private:
  static const Position& position(const std::string& name) {
    for (const Position& p : positions) {
      if (p.name == name) {
        return p;
      }
    }
    fail("the path length met a name without a position");
  }

  // Gives the day's orders, or throws the failure a run meets on first needing them. The absent
  // case is tested first because its `value` is empty too; undecodable and non-integer arguments
  // share one text.
  std::vector<Order> list() {
    if (!day_) {
      if (argument_.kind == DayArgument::absent) {
        throw Fatal{"no day argument"};
      }
      if (!argument_.value) {
        throw Fatal{"the day argument is not an integer"};
      }
      day_ = argument_.value;
    }
    if (*day_ < 1 || *day_ > 4) {
      throw Fatal{"no order list for day " + std::to_string(*day_)};
    }
    const OrderList list = orders(*day_);
    return std::vector<Order>(list.begin(), list.end());
  }

  // No items give an empty string, without the prefix, which `report` takes as a pass.
  static std::string joined(std::string prefix, const std::vector<std::string>& items) {
    for (std::size_t k = 0; k < items.size(); ++k) {
      prefix += (k == 0 ? "" : " ") + items[k];
    }
    return items.empty() ? std::string() : prefix;
  }

  bool inPath(std::string_view name) const {
    return std::find(path_.begin(), path_.end(), name) != path_.end();
  }

  std::string test1() {
    if (path_.empty()) {
      throw Fatal{"the path is empty"};
    }
    // A path of the single word "p1" passes, being both first and last.
    const bool first = path_.front() == "p1";
    const bool last = path_.back() == "p1";
    if (first && last) {
      return {};
    }
    return std::string("P1 is not located ") + (!first && !last
                                                    ? "at the beginning and at the end of path"
                                                : !first ? "at the beginning of path"
                                                         : "at the end of path");
  }

  std::string test2() {
    std::vector<std::string> unknown;
    // Filled at the first name other than "p1", so a path made only of "p1" passes here without
    // touching the day. Unknown names are reported in path order, repeats included.
    std::optional<std::set<std::string_view>> known;
    for (const std::string& name : path_) {
      if (name == "p1") {
        continue;
      }
      if (!known) {
        known.emplace();
        for (const Order& order : list()) {
          known->insert(order.customer);
          known->insert(order.shop);
        }
      }
      if (!known->contains(name)) {
        unknown.push_back(name);
      }
    }
    return joined("Unknown entities in path: ", unknown);
  }

  std::string test3() {
    std::map<std::string, int> counts;
    // Starts at 1 so that the opening "p1" does not count against the closing one: "p1 p2 p3 p2
    // p1" reports only "p2". The map gives each name once in byte order, "p10" before "p2".
    for (std::size_t k = 1; k < path_.size(); ++k) {
      ++counts[path_[k]];
    }
    std::vector<std::string> repeated;
    for (const auto& [name, count] : counts) {
      if (count >= 2) {
        repeated.push_back(name);
      }
    }
    return joined("Multiple occurences in path: ", repeated);
  }

  std::string test4() {
    std::vector<std::string> names;
    for (const Order& order : list()) {
      names.emplace_back(order.customer);
      names.emplace_back(order.shop);
    }
    // Byte order here too, and each name once even when several orders share it.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::erase_if(names, [&](const std::string& name) { return inPath(name); });
    return joined("Missing in path: ", names);
  }

  std::vector<std::size_t> places(std::string_view name) const {
    std::vector<std::size_t> found;
    for (std::size_t k = 0; k < path_.size(); ++k) {
      if (path_[k] == name) {
        found.push_back(k);
      }
    }
    return found;
  }

  std::string test5() {
    std::vector<std::string> bad;
    for (const Order& order : list()) {
      // Compares lists of indices lexicographically. After `test3` and `test4` a name other than
      // "p1" has one place, so this asks whether the customer comes before the shop: {2} < {5} is
      // a bad order. Each bad order adds an entry, in list order.
      if (places(order.customer) < places(order.shop)) {
        bad.push_back(std::string(order.customer) + "--" + std::string(order.shop));
      }
    }
    return joined("Bad order in path: ", bad);
  }

  // Within a run the first five checks have passed, so the walk cannot meet a consistency
  // failure; the reading stops the harness if it does.
  std::string test6() {
    // Called for its effect: it sets `day_`, or throws, before `day_` is read below.
    list();
    if (*day_ == 4) {
      return {};
    }
    require(path_.size() >= 2, "test6 meets a path of two names or more");
    const std::vector<Order> orderList = list();
    std::vector<std::string_view> load;  // the top is the back
    // Leaves out both ends, the "p1" that `test1` demands there.
    for (std::size_t k = 1; k + 1 < path_.size(); ++k) {
      const std::string& name = path_[k];
      std::vector<std::string_view> due;
      bool shop = false;
      for (const Order& order : orderList) {
        if (order.shop == name) {
          shop = true;
          // Pushed once per order of the shop, so a shop with two orders lies on the load twice.
          load.push_back(order.shop);
        }
        if (order.customer == name) {
          due.push_back(order.shop);
        }
      }
      // A name that is a shop in some order only loads, even if it is a customer in another.
      if (shop) {
        continue;
      }
      require(!due.empty(), "the load walk meets only customers and shops");
      // Must come before `top` is built, whose start would otherwise lie before the beginning of
      // `load`.
      if (load.size() < due.size()) {
        return "Bad load ordering, unable unload for: " + name;
      }
      std::vector<std::string_view> top(load.end() - static_cast<std::ptrdiff_t>(due.size()),
                                        load.end());
      // Both are sorted, so the shops due may lie in any order among themselves, but nothing else
      // may lie between them. With p2 then p3 loaded, a customer due both passes; one due only p2
      // fails, as p3 is on top.
      std::sort(top.begin(), top.end());
      std::sort(due.begin(), due.end());
      if (top != due) {
        return "Bad load ordering, unable unload for: " + name;
      }
      load.resize(load.size() - due.size());
    }
    require(load.empty(), "the load walk ends with an empty load");
    return {};
  }

  // A reference, so the argument must outlive this object; the harness passes an element of the
  // constant table.
  const DayArgument& argument_;
  std::vector<std::string> path_;
  // Empty until `list` first succeeds in reading the argument, then kept for later calls.
  std::optional<std::int64_t> day_;
};

// A decimal number as `to_string` writes it: "0" passes, while "", "07" and "-3" do not.
bool isDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
         (text.size() == 1 || text.front() != '0');
}

// One of the forms a report may take.
bool isReportForm(std::string_view report) {
  constexpr std::array<std::string_view, 6> prefixes{
      "P1 is not located ", "Unknown entities in path: ", "Multiple occurences in path: ",
      "Missing in path: ",  "Bad order in path: ",        "Bad load ordering, unable unload for: "};
  for (const std::string_view prefix : prefixes) {
    // The prefix alone is not enough; a report must say something after it.
    if (report.starts_with(prefix) && report.size() > prefix.size()) {
      return true;
    }
  }
  constexpr std::string_view length = "Path length: ";
  return report.starts_with(length) && isDigits(report.substr(length.size()));
}

}  // namespace
}  // namespace routecheck::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace routecheck;
  using namespace routecheck::fuzz;
  if (size == 0) {
    return 0;
  }
  const DayArgument& argument = dayArguments[data[0] % dayArguments.size()];
  // Byte 40 gives 40 % 17 = 6, the day "0", and 40 / 17 = 2, `fedInPieces`. A one-byte input has
  // no words and so tests the empty path.
  const auto built = static_cast<Built>(data[0] / dayArguments.size() % 3);
  std::vector<std::string> words;
  Path path;
  for (std::size_t k = 1; k < size; ++k) {
    words.push_back(wordFor(data[k]));
    if (built == Built::pushBack) {
      path.push_back(words.back());
    }
  }
  if (built != Built::pushBack) {
    path = pathFromText(words, std::vector<std::uint8_t>(data + 1, data + size), built);
    // In a route file every "P" is read as "p".
    for (std::string& word : words) {
      // Done only for the text builds: there "P1" counts as "p1", while through `push_back` it
      // stays an unknown word.
      std::replace(word.begin(), word.end(), 'P', 'p');
    }
  }

  std::optional<std::string> expected;
  std::string expectedFailure;
  // Leaves either `expected` set or `expectedFailure` filled, which the two branches below rely
  // on.
  try {
    expected = Expected(argument, words).report();
  } catch (const Fatal& fatal) {
    expectedFailure = fatal.text;
  }

  // `require` aborts instead of throwing, so a broken property inside this block cannot end up in
  // the handler.
  try {
    const std::string report = processing({deferredDay(argument), std::move(path)});
    require(expected.has_value(), "no report where a run fails");
    require(report == *expected, "the expected report");
    require(isReportForm(report), "one of the report forms");
    const std::string line = reportLine(report);
    // The last character, the line feed, is left out of the range.
    require(std::all_of(line.begin(), line.end() - 1, [](char c) { return c >= 32 && c < 127; }),
            "report line in printable ASCII");
  } catch (const FatalError& error) {
    require(!expected.has_value(), "a report where a run fails");
    require(error.text() == expectedFailure, "the expected fatal failure");
    if (expectedFailure.starts_with("no order list")) {
      require(error.place() && error.place()->operation == "orders", "names the operation");
    }
  }
  return 0;
}
