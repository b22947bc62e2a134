#include "evaluation/checks.hpp"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>

#include "data/fatal.hpp"
#include "data/orders.hpp"

namespace routecheck {
namespace {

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

// How often each id stands among the ids, counted up to two: a plain histogram, in stretches.
// Once every id has been seen twice nothing can change, so the count stops there; a long
// route of built-in names often gets there early, but need not.
std::array<std::uint8_t, builtinCount> countsUpToTwo(std::span<const BuiltinId> ids) {
  constexpr std::size_t stretch = 4096;
  std::array<std::uint32_t, builtinCount> counts{};
  for (std::size_t from = 0; from < ids.size(); from += stretch) {
    for (const BuiltinId id : ids.subspan(from, std::min(stretch, ids.size() - from))) {
      ++counts[id];
    }
    if (std::all_of(counts.begin(), counts.end(), [](std::uint32_t n) { return n >= 2; })) {
      break;
    }
  }
  std::array<std::uint8_t, builtinCount> upToTwo{};
  for (std::size_t id = 0; id < builtinCount; ++id) {
    upToTwo[id] = static_cast<std::uint8_t>(std::min<std::uint32_t>(counts[id], 2));
  }
  return upToTwo;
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
  // The depot is known without the list; the first other name needs it.
  const auto firstOther = std::find_if_not(path.begin(), path.end(), isDepot);
  if (firstOther == path.end()) {
    return {};
  }
  BuiltinSet known = customersAndShops(orders(day.request()));
  known.set(depotId);
  // Among built-in names only, nothing is unknown when the day knows every built-in name, as
  // each built-in day does; no need to walk a route of millions of them.
  if (path.allBuiltin() && known.all()) {
    return {};
  }
  return listMessage("Unknown entities in path: ", [&](const auto& visit) {
    for (auto it = firstOther; it != path.end(); ++it) {
      if (const Word word = *it; !contains(known, word)) {
        visit(word.text());
      }
    }
  });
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
    counts = countsUpToTwo(path.builtinIds().subspan(1));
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
  std::vector<std::string_view> names;
  names.reserve(2 * list.size());
  for (const Order& order : list) {
    names.push_back(order.customer);
  }
  for (const Order& order : list) {
    names.push_back(order.shop);
  }
  names = unique(std::move(names));

  BuiltinSet visited;
  for (Word word : path) {
    if (word.isBuiltin()) {
      visited.set(word.id());
    }
  }
  std::vector<std::string_view> missing;
  for (std::string_view name : names) {
    if (!visited[listId(name)]) {
      missing.push_back(name);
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
