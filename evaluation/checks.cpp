#include "evaluation/checks.hpp"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string_view>

#include "data/fatal.hpp"
#include "data/orders.hpp"
#include "evaluation/detail/checks.hpp"
#include "evaluation/detail/other_words.hpp"

namespace routecheck {
namespace {

using detail::OtherWords;

constexpr BuiltinId depotId = 0;

bool isDepot(Word word) {
  return word.isBuiltin() && word.id() == depotId;
}

// The built-in order lists name only built-in positions.
BuiltinId listId(std::string_view name) {
  return builtinId(name).value();
}

using BuiltinSet = std::bitset<builtinCount>;

// The day's known names besides the depot: its customers and shops. They are built-in
// names, so a word that is not built in is never one of them.
BuiltinSet customersAndShops(OrderList list) {
  BuiltinSet names;
  for (const Order& order : list) {
    names.set(listId(order.customer));
    names.set(listId(order.shop));
  }
  return names;
}

bool contains(const BuiltinSet& names, Word word) {
  return word.isBuiltin() && names[word.id()];
}

// The prefix, then the items joined by one blank; empty when there is no item. `eachItem`
// calls the visitor it gets once per item, with the item's text in pieces. It runs twice,
// first to size the message and then to write it, since a list of route file words can be as
// long as the file.
template <typename EachItem>
std::string listMessage(std::string_view prefix, const EachItem& eachItem) {
  std::size_t count = 0;
  std::size_t bytes = 0;
  eachItem([&](const auto&... pieces) {
    ++count;
    bytes += (std::string_view(pieces).size() + ...);
  });
  if (count == 0) {
    return {};
  }
  std::string message;
  message.reserve(prefix.size() + bytes + count - 1);
  message += prefix;
  bool first = true;
  eachItem([&](const auto&... pieces) {
    if (!first) {
      message += ' ';
    }
    first = false;
    ((message += std::string_view(pieces)), ...);
  });
  return message;
}

// The visitor over a list of names.
auto eachOf(const std::vector<std::string_view>& names) {
  return [&names](const auto& visit) {
    for (const std::string_view name : names) {
      visit(name);
    }
  };
}

constexpr std::string_view unknownPrefix = "Unknown entities in path: ";

// The names that test2 takes as known; nothing when no name but the depot stands in the path,
// since then the day's order list is not consulted.
std::optional<BuiltinSet> knownNames(DeferredDay& day, const Path& path) {
  if (std::all_of(path.begin(), path.end(), isDepot)) {
    return std::nullopt;
  }
  BuiltinSet known = customersAndShops(orders(day.request()));
  known.set(depotId);
  return known;
}

FatalError emptyPath() {
  return FatalError("the path is empty");
}

}  // namespace

std::string test1(DeferredDay&, const Path& path) {
  if (path.empty()) {
    throw emptyPath();
  }
  const bool startsAtDepot = isDepot(path.front());
  const bool endsAtDepot = isDepot(path.back());
  if (startsAtDepot && endsAtDepot) {
    return {};
  }
  std::string message = "P1 is not located ";
  if (!startsAtDepot && !endsAtDepot) {
    message += "at the beginning and at the end of path";
  } else if (!startsAtDepot) {
    message += "at the beginning of path";
  } else {
    message += "at the end of path";
  }
  return message;
}

std::string test2(DeferredDay& day, const Path& path) {
  const std::optional<BuiltinSet> known = knownNames(day, path);
  if (!known) {
    return {};
  }
  // When the day knows every built-in name, as each built-in day does, the unknown entities
  // are the other words, whose joined text is the list; no need to walk the path.
  if (known->all()) {
    if (path.allBuiltin()) {
      return {};
    }
    const std::string_view joined = detail::OtherWords::joined(path);
    return listMessage(unknownPrefix,
                       [&](const auto& visit) { visit(joined.substr(0, joined.size() - 1)); });
  }
  return listMessage(unknownPrefix, [&](const auto& visit) {
    for (const Word word : path) {
      if (!contains(*known, word)) {
        visit(word.text());
      }
    }
  });
}

std::string detail::test2Taking(DeferredDay& day, Path& path) {
  const std::optional<BuiltinSet> known = knownNames(day, path);
  if (!known || !known->all() || path.allBuiltin()) {
    return test2(day, path);
  }
  std::string message = OtherWords::take(path);
  message.pop_back();
  message.insert(0, unknownPrefix);
  return message;
}

std::string test3(DeferredDay&, const Path& path) {
  if (path.empty()) {
    throw emptyPath();
  }
  // Built-in names are counted up to two. Other words are sorted to bring repeats together,
  // in a vector sized by a first pass.
  std::array<std::uint8_t, builtinCount> counts{};
  std::size_t otherCount = 0;
  if (path.allBuiltin()) {
    counts = detail::countsUpToTwo<std::uint32_t>(path.builtinIds().subspan(1));
  } else {
    for (auto it = std::next(path.begin()); it != path.end(); ++it) {
      if (const Word word = *it; !word.isBuiltin()) {
        ++otherCount;
      } else if (counts[word.id()] < 2) {
        ++counts[word.id()];
      }
    }
  }
  std::vector<std::string_view> others;
  if (otherCount > 0) {
    others.reserve(otherCount);
    for (auto it = std::next(path.begin()); it != path.end(); ++it) {
      if (const Word word = *it; !word.isBuiltin()) {
        others.push_back(word.text());
      }
    }
    std::sort(others.begin(), others.end());
  }

  std::vector<std::string_view> repeated;
  for (std::size_t id = 0; id < builtinCount; ++id) {
    if (counts[id] == 2) {
      repeated.push_back(builtinName(static_cast<BuiltinId>(id)));
    }
  }
  for (auto run = others.begin(); run != others.end();) {
    const auto next =
        std::find_if(run, others.end(), [run](std::string_view w) { return w != *run; });
    if (next - run >= 2) {
      repeated.push_back(*run);
    }
    run = next;
  }
  if (repeated.empty()) {
    return {};
  }
  std::sort(repeated.begin(), repeated.end());
  return listMessage("Multiple occurences in path: ", eachOf(repeated));
}

std::string test4(DeferredDay& day, const Path& path) {
  const OrderList list = orders(day.request());
  // As built-in words, which compare in name order by their ids, not by their text.
  std::vector<Word> names;
  names.reserve(2 * list.size());
  for (const Order& order : list) {
    names.push_back(Word::builtin(listId(order.customer)));
  }
  for (const Order& order : list) {
    names.push_back(Word::builtin(listId(order.shop)));
  }
  names = unique(std::move(names));

  BuiltinSet visited;
  for (Word word : path) {
    if (word.isBuiltin()) {
      visited.set(word.id());
    }
  }
  std::vector<std::string_view> missing;
  for (const Word name : names) {
    if (!visited[name.id()]) {
      missing.push_back(name.text());
    }
  }
  return listMessage("Missing in path: ", eachOf(missing));
}

std::string test5(DeferredDay& day, const Path& path) {
  const OrderList list = orders(day.request());
  // A name's place list is compared by its first place alone, since two names never share a
  // place; -1 stands for the empty list, which is smaller than every other.
  std::array<std::int64_t, builtinCount> firstPlace;
  firstPlace.fill(-1);
  std::int64_t place = 0;
  for (Word word : path) {
    if (word.isBuiltin() && firstPlace[word.id()] < 0) {
      firstPlace[word.id()] = place;
    }
    ++place;
  }

  return listMessage("Bad order in path: ", [&](const auto& visit) {
    for (const Order& order : list) {
      if (firstPlace[listId(order.customer)] < firstPlace[listId(order.shop)]) {
        visit(order.customer, "--", order.shop);
      }
    }
  });
}

}  // namespace routecheck
