// Times routecheck on large and hostile generated route files, and on the day-1 example
// route, against wc -w and cat, and prints median wall times and peak memory.
//
//   routecheck_bench ROUTECHECK_BINARY [RUNS]

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Generates the input files in a temporary folder, then spawns the commands one at a time, timing
// each with a monotonic clock and taking its peak memory from wait4. benchmark drives the whole:
// for each input, measure first checks one report through checkReport, then repeats the timed runs
// and reduces them to medians in a Row, and the rows are sorted and printed at the end. The signal
// handler only sets caughtSignal, which writeAll and run poll through stopIfInterrupted; the
// exception that follows unwinds to main, so that TemporaryFolder's destructor gets to delete the
// files.
extern char** environ;

namespace {

constexpr std::uint64_t bytesPerMiB = 1024 * 1024;
// Every buffer of this program stays this small: Linux hands the parent's peak resident
// memory on to a child at exec, so a big buffer here would inflate every reading.
constexpr std::size_t blockSize = 64 * 1024;

constexpr int defaultRuns = 5;
constexpr int shortRouteRunsPerRun = 40;  // the short route needs many runs to time start-up

// Zero means no signal yet, and a later signal overwrites an earlier one. A handler may set an
// object of this type without undefined behaviour.
volatile std::sig_atomic_t caughtSignal = 0;

void onSignal(int signal) {
  caughtSignal = signal;
}

// Thrown after a signal so that the temporary folder is removed on the way out.
struct Interrupted {
  int signal;
};

void stopIfInterrupted() {
  if (caughtSignal != 0) {
    throw Interrupted{caughtSignal};
  }
}

// The default argument reads errno at the call. The posix_spawn functions return their error
// instead of setting errno, so their callers pass it as `code`.
std::system_error systemError(const std::string& what, int code = errno) {
  return std::system_error(code, std::generic_category(), what);
}

class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}

  // The state moves by an odd step and wraps at 2^64, so it takes every 64-bit value before it
  // repeats. The same seed gives the same sequence, hence the same file from run to run.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
  }

 private:
  std::uint64_t state_;
};

// Gathers small pieces into large blocks before writing them.
class FileWriter {
 public:
  explicit FileWriter(const std::string& path)
      : path_(path),
        fd_(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600)),
        buffer_(blockSize) {
    if (fd_ < 0) {
      throw systemError("cannot create " + path);
    }
  }
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;
  // Closes without flushing: bytes still in the buffer are lost unless close() ran first. This
  // path serves only when an exception cuts the writing short.
  ~FileWriter() {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }

  void put(std::string_view piece) {
    // The buffered bytes must go out first, or a long piece written directly would overtake them.
    if (used_ + piece.size() > buffer_.size()) {
      flush();
    }
    if (piece.size() > buffer_.size()) {
      writeAll(piece);
    } else {
      std::memcpy(buffer_.data() + used_, piece.data(), piece.size());
      used_ += piece.size();
    }
    // Counts bytes accepted, flushed or not, so that callers can size a file by written() while
    // part of it is still in the buffer.
    written_ += piece.size();
  }

  std::uint64_t written() const { return written_; }

  // Also waits for the disk, so that write-back does not disturb the timed runs.
  void close() {
    flush();
    // EINVAL means that the target, such as a device, cannot be synced, which is no write error.
    if (::fdatasync(fd_) != 0 && errno != EINVAL) {
      throw systemError("cannot write " + path_);
    }
    const int fd = fd_;
    // Cleared before the call, so that the destructor does not close the descriptor a second time
    // when ::close fails and this throws.
    fd_ = -1;
    if (::close(fd) != 0) {
      throw systemError("cannot write " + path_);
    }
  }

 private:
  void flush() {
    writeAll(std::string_view(buffer_.data(), used_));
    used_ = 0;
  }

  void writeAll(std::string_view bytes) {
    // A write may take only part of the bytes, or none when a signal interrupts it; the loop goes
    // on with the rest.
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno != EINTR) {
        throw systemError("cannot write " + path_);
      }
      // Checked after each write, so a signal ends the making of a large file within about a
      // block.
      stopIfInterrupted();
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
      }
    }
  }

  std::string path_;
  int fd_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  std::uint64_t written_ = 0;
};

// A route file of exactly `size` bytes: "p1", then the words of nextWord, each after a
// separator (mostly a blank, now and then a line feed), then blanks and a final "p1".
template <typename NextWord>
void writeRoute(const std::string& path, std::uint64_t size, NextWord nextWord) {
  constexpr std::string_view ending = " p1\n";
  // Seeded by the size, so files of different sizes get different sequences. The size must be at
  // least 6, the length of "p1" and the ending together.
  SplitMix64 random(size);
  FileWriter out(path);
  out.put("p1");
  for (;;) {
    const std::uint64_t r = random.next();
    const std::string_view word = nextWord(r);
    // The 1 is the separator. A word that no longer fits with the ending is dropped, and blanks
    // fill the gap: with 10 bytes left and a word of 6, 1 + 6 + 4 is 11, so 6 blanks and the
    // ending follow.
    if (out.written() + 1 + word.size() + ending.size() > size) {
      break;
    }
    // One separator in 16 on average is a line feed. This uses the low four bits of r, while
    // writeRandomNames picks its name by the high 32, so the two choices do not share bits.
    out.put((r & 15) == 0 ? "\n" : " ");
    out.put(word);
  }
  while (out.written() + ending.size() < size) {
    out.put(" ");
  }
  out.put(ending);
  out.close();
}

void writeRandomNames(const std::string& path, std::uint64_t size) {
  std::vector<std::string> names;
  for (int i = 1; i <= 51; ++i) {
    names.push_back("p" + std::to_string(i));
  }
  writeRoute(path, size, [&names](std::uint64_t r) -> std::string_view {
    // Scales a 32-bit number to an index below 51 without a division: 2^31 * 51 >> 32 is 25, which
    // gives "p26". The largest, 2^32 - 1, gives 50, so the index stays in range.
    return names[((r >> 32) * names.size()) >> 32];
  });
}

// "x" and a counter in base 36, least significant digit first: distinct and never known.
void writeUnknownWords(const std::string& path, std::uint64_t size) {
  constexpr std::string_view digits = "0123456789abcdefghijklmnopqrstuvwxyz";
  std::uint64_t counter = 0;
  // Room enough for 'x' and the 13 base-36 digits of the largest 64-bit counter. The returned view
  // points here and holds only until the next call; writeRoute copies the word out before it asks
  // for another.
  char word[16];
  writeRoute(path, size, [&](std::uint64_t) {
    std::size_t length = 0;
    word[length++] = 'x';
    // The digits are not padded, so no two counters give the same word: 0 gives "x0", 35 gives
    // "xz" and 36 gives "x01".
    for (std::uint64_t c = counter++;; c /= digits.size()) {
      word[length++] = digits[c % digits.size()];
      if (c < digits.size()) {
        break;
      }
    }
    return std::string_view(word, length);
  });
}

void writeOneWord(const std::string& path, std::uint64_t size) {
  const std::string block(blockSize, 'q');
  FileWriter out(path);
  while (out.written() < size) {
    // The last piece is cut to what is still missing, so the file ends at exactly `size` bytes,
    // with no white space and no line feed anywhere.
    out.put(std::string_view(block).substr(0, size - out.written()));
  }
  out.close();
}

class TemporaryFolder {
 public:
  TemporaryFolder() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the X's in place, so the name must be a
    // writable string of our own.
    std::string name =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/routecheck-bench-XXXXXX";
    if (::mkdtemp(name.data()) == nullptr) {
      throw systemError("cannot create a folder from " + name);
    }
    path_ = name;
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder() {
    // A destructor must not throw while an exception unwinds, so a failed removal is ignored.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  const std::string& path() const { return path_; }
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// The children's environment: ours without any locale setting, then `settings`.
std::vector<std::string> environment(const std::vector<std::string>& settings) {
  std::vector<std::string> result;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view e(*entry);
    // Our own settings have to go, not just be followed by new ones: with two LC_ALL entries,
    // getenv in the child would usually find the first. PATH and the rest stay, since posix_spawnp
    // and the tools need them.
    if (!e.starts_with("LC_") && !e.starts_with("LANG=") && !e.starts_with("LANGUAGE=") &&
        !e.starts_with("LOCPATH=")) {
      result.emplace_back(e);
    }
  }
  result.insert(result.end(), settings.begin(), settings.end());
  return result;
}

struct Command {
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
};

struct Outcome {
  double seconds;
  long peakKiB;
  int status;  // as wait4 gives it
};

// The pointers borrow from `texts`, which must outlive them unchanged. The null at the end marks
// the end of the list for posix_spawnp; the const_cast only meets its signature, as it does not
// write to the strings.
std::vector<char*> pointers(const std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (const std::string& text : texts) {
    result.push_back(const_cast<char*>(text.c_str()));
  }
  result.push_back(nullptr);
  return result;
}

// The monotonic clock is not set back or forward when the system time is changed, so a difference
// of two readings is a true duration.
double now() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

class FileActions {
 public:
  FileActions() { ::posix_spawn_file_actions_init(&actions_); }
  FileActions(const FileActions&) = delete;
  FileActions& operator=(const FileActions&) = delete;
  ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }

  void open(int fd, const std::string& path, int flags) {
    const int rc = ::posix_spawn_file_actions_addopen(&actions_, fd, path.c_str(), flags, 0600);
    if (rc != 0) {
      throw systemError("posix_spawn_file_actions_addopen", rc);
    }
  }
  const posix_spawn_file_actions_t* get() const { return &actions_; }

 private:
  posix_spawn_file_actions_t actions_;
};

// Runs the command to its end, its output going to the given files, stdin from /dev/null.
Outcome run(const Command& command, const std::string& out = "/dev/null",
            const std::string& err = "/dev/null") {
  // All that can be prepared is prepared before the clock starts, so building the argument lists
  // is not timed.
  FileActions actions;
  actions.open(0, "/dev/null", O_RDONLY);
  actions.open(1, out, O_WRONLY | O_CREAT | O_TRUNC);
  actions.open(2, err, O_WRONLY | O_CREAT | O_TRUNC);
  std::vector<char*> arguments = pointers(command.arguments);
  std::vector<char*> environment = pointers(command.environment);

  // The time covers creating the process, opening its three files, exec, the run itself and the
  // wait for its end. For the short route that start-up is a large part of the reading.
  const double start = now();
  pid_t pid = 0;
  // Without a slash in the name, the command is looked up in PATH; that is how wc, cat and
  // localedef are found.
  const int rc = ::posix_spawnp(&pid, arguments[0], actions.get(), nullptr, arguments.data(),
                                environment.data());
  if (rc != 0) {
    throw systemError("cannot run " + command.arguments[0], rc);
  }
  int status = 0;
  rusage usage{};
  // A signal interrupts the wait, but the loop goes on until the child is reaped, so the child has
  // ended before the folder is removed. wait4 gives the usage of this one child, not of all
  // children so far.
  while (::wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      throw systemError("wait4");
    }
  }
  const double seconds = now() - start;
  // A run during which a signal came is thrown away here, not returned as a measurement.
  stopIfInterrupted();
  // Linux gives ru_maxrss in KiB.
  return {seconds, usage.ru_maxrss, status};
}

std::string describeStatus(int status) {
  if (WIFEXITED(status)) {
    return "exit status " + std::to_string(WEXITSTATUS(status));
  }
  if (WIFSIGNALED(status)) {
    return "killed by signal " + std::to_string(WTERMSIG(status));
  }
  return "wait status " + std::to_string(status);
}

bool succeeded(const Outcome& outcome) {
  return WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0;
}

// The start of a file (up to `limit` bytes, line feeds as blanks, other unprintable bytes as
// '?'), read in blocks, and
// whether it is exactly one line between double quotes.
struct Output {
  std::uint64_t size = 0;
  std::string start;
  bool oneQuotedLine = false;
};

Output readOutput(const std::string& path, std::size_t limit) {
  Output result;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    throw systemError("cannot read " + path);
  }
  std::vector<char> block(blockSize);
  std::uint64_t lineFeeds = 0;
  char first = 0;
  char last[2] = {0, 0};
  // Reads to the end even when `start` is full, because the size, the number of line feeds and the
  // last two bytes need the whole file.
  for (std::size_t n; (n = std::fread(block.data(), 1, block.size(), file)) > 0;) {
    if (result.size == 0) {
      first = block[0];
    }
    for (std::size_t i = 0; i < n; ++i) {
      const char c = block[i];
      lineFeeds += c == '\n';
      if (result.start.size() < limit) {
        // Bytes from 128 up become '?' whether char is signed, where they are negative, or
        // unsigned, where they are above 126.
        result.start += c == '\n' ? ' ' : c >= 32 && c < 127 ? c : '?';
      }
      // Kept across blocks, so the last two bytes are right even when a block ends between them.
      last[0] = last[1];
      last[1] = c;
    }
    result.size += n;
  }
  std::fclose(file);
  // One line feed in all, and that one last, means a single line. The shortest match is two quotes
  // and a line feed; without the size test, one quote and a line feed would pass, the same quote
  // counting as first and as last.
  result.oneQuotedLine =
      result.size >= 3 && first == '"' && lineFeeds == 1 && last[0] == '"' && last[1] == '\n';
  return result;
}

struct ReportCheck {
  bool ok;
  std::string text;  // the start of the report line, or what went wrong
};

// One run, which also warms the page cache, to see that it gives one report line.
ReportCheck checkReport(const Command& command, const TemporaryFolder& folder) {
  const std::string out = folder.file("report.out");
  const std::string err = folder.file("report.err");
  const Outcome outcome = run(command, out, err);
  constexpr std::size_t shown = 64;
  const Output report = readOutput(out, shown);
  const Output failure = readOutput(err, 200);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  // Anything on stderr is a problem even when the exit status is 0 and the report is well formed.
  const bool ok = succeeded(outcome) && report.oneQuotedLine && failure.size == 0;
  std::string text = report.start;
  // The line feed was stored as a blank, so a 6-byte report "265" with its line feed loses that
  // blank here. A longer report was cut at `shown` bytes, so a blank at its end would belong to
  // the text.
  if (report.size <= shown && !text.empty() && text.back() == ' ') {
    text.pop_back();  // the final line feed
  }
  if (report.size > shown) {
    text += "... (" + std::to_string(report.size) + " bytes)";
  }
  if (ok) {
    return {true, text};
  }
  std::string problem = "PROBLEM: " + describeStatus(outcome.status);
  problem += report.oneQuotedLine ? ", stdout " + text
             : report.size == 0   ? ", nothing on stdout"
                                  : ", stdout is not one quoted line: " + text;
  if (failure.size > 0) {
    // When the text is all blanks, find_last_not_of gives npos, and npos + 1 wraps to 0, which
    // leaves an empty string.
    problem += ", stderr: " + failure.start.substr(0, failure.start.find_last_not_of(' ') + 1);
  }
  return {false, problem};
}

// Takes a copy, so sorting leaves the caller's order alone. There must be at least one value,
// which parseRuns ensures by refusing fewer than one run. For 4, 1, 3, 2 the result is (2 + 3) / 2
// = 2.5.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Input {
  std::string label;
  std::string file;
  std::string day;
  std::vector<std::string> locale;  // routecheck's locale settings
  int runs;
};

struct Row {
  std::string label;
  std::uint64_t bytes;
  double routecheckSeconds;
  double wcSeconds;
  double catSeconds;
  long peakKiB;
  std::string report;
  bool ok;
};

// routecheck, wc -w and cat in turn on the same file, so that a change in the machine's load
// touches all three alike.
Row measure(const Input& input, const std::string& routecheck, const TemporaryFolder& folder) {
  // Progress goes to stderr, so that stdout holds only the results and can be redirected.
  std::fprintf(stderr, "routecheck_bench: %s\n", input.label.c_str());
  const Command ours{{routecheck, input.file, input.day}, environment(input.locale)};
  const std::vector<std::string> plain = environment({"LC_ALL=C.UTF-8"});
  const Command wc{{"wc", "-w", input.file}, plain};
  const Command cat{{"cat", input.file}, plain};
  ReportCheck check = checkReport(ours, folder);
  for (const Command* other : {&wc, &cat}) {
    // Warms up the other two as checkReport did routecheck. One that fails marks the row as bad
    // but is still timed; one that cannot be started at all throws and ends the benchmark.
    const Outcome warmUp = run(*other);
    if (!succeeded(warmUp)) {
      check.ok = false;
      check.text +=
          "; PROBLEM: " + other->arguments[0] + " ended with " + describeStatus(warmUp.status);
    }
  }

  std::vector<double> ourTimes;
  std::vector<double> wcTimes;
  std::vector<double> catTimes;
  long peakKiB = 0;
  for (int i = 0; i < input.runs; ++i) {
    const Outcome a = run(ours);
    wcTimes.push_back(run(wc).seconds);
    catTimes.push_back(run(cat).seconds);
    ourTimes.push_back(a.seconds);
    // The largest of routecheck's runs, not the median; the memory of wc and cat is not kept.
    peakKiB = std::max(peakKiB, a.peakKiB);
  }
  return {.label = input.label,
          .bytes = std::filesystem::file_size(input.file),
          .routecheckSeconds = median(ourTimes),
          .wcSeconds = median(wcTimes),
          .catSeconds = median(catTimes),
          .peakKiB = peakKiB,
          .report = check.text,
          .ok = check.ok};
}

// Builds the locale en_US.CHARSET in the folder; an empty result means it worked.
std::string makeLocale(const TemporaryFolder& folder, const std::string& charset) {
  // The output name holds a slash, so localedef writes a folder at that path instead of adding to
  // the system's locales. benchmark points LOCPATH at the parent folder, where this name is then
  // looked up.
  const Command localedef{
      {"localedef", "-i", "en_US", "-f", charset, folder.file("en_US." + charset)},
      environment({"LC_ALL=C.UTF-8"})};
  // A machine without localedef only loses the (d) rows, so that error becomes text. Interrupted
  // is not a system_error and passes through to main.
  try {
    const Outcome outcome = run(localedef);
    return succeeded(outcome) ? "" : "localedef ended with " + describeStatus(outcome.status);
  } catch (const std::system_error& e) {
    return e.what();
  }
}

std::string formatTime(double seconds) {
  const double ms = seconds * 1000;
  char text[32];
  // Fewer decimals as the time grows: 0.0042 s gives "4.200 ms", 0.25 s gives "250.0 ms" and 1.5 s
  // gives "1500 ms".
  std::snprintf(text, sizeof text, ms < 10 ? "%.3f ms" : ms < 1000 ? "%.1f ms" : "%.0f ms", ms);
  return text;
}

std::string formatSize(std::uint64_t bytes) {
  // Rounds down to whole MiB; the generated files are exact multiples, so they lose nothing.
  return bytes >= bytesPerMiB ? std::to_string(bytes / bytesPerMiB) + " MiB"
                              : std::to_string(bytes) + " B";
}

// The format must hold exactly one conversion, for a double. Text beyond 31 characters is cut.
std::string formatNumber(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Makes files of different sizes comparable: 0.512 s for 256 MiB is 512 / 256 = 2 ms per MiB.
double msPerMiB(const Row& row) {
  return row.routecheckSeconds * 1000 / (static_cast<double>(row.bytes) / bytesPerMiB);
}

void printTable(const std::vector<Row>& rows) {
  // Every column is a string, numbers included, so the heading and the rows share one format and
  // stay aligned.
  const char* format = "%-24s %8s %11s %10s %7s %10s %7s %10s %9s %7s\n";
  std::printf(format, "input", "size", "routecheck", "wc -w", "x wc", "cat", "x cat", "peak RSS",
              "RSS/size", "ms/MiB");
  for (const Row& row : rows) {
    // Below 1 MiB, start-up and the program's fixed memory outweigh the input, so figures per size
    // would say little and "-" stands in their place.
    const bool large = row.bytes >= bytesPerMiB;
    const double peakMiB = static_cast<double>(row.peakKiB) / 1024;
    // The c_str() pointers come from temporaries, which live until the whole printf call is done;
    // they must not be moved into variables before it.
    std::printf(format, row.label.c_str(), formatSize(row.bytes).c_str(),
                formatTime(row.routecheckSeconds).c_str(), formatTime(row.wcSeconds).c_str(),
                formatNumber("%.2f", row.routecheckSeconds / row.wcSeconds).c_str(),
                formatTime(row.catSeconds).c_str(),
                formatNumber("%.2f", row.routecheckSeconds / row.catSeconds).c_str(),
                formatNumber("%.1f MiB", peakMiB).c_str(),
                large ? formatNumber("%.2f", static_cast<double>(row.peakKiB) * 1024 /
                                                 static_cast<double>(row.bytes))
                            .c_str()
                      : "-",
                large ? formatNumber("%.2f", msPerMiB(row)).c_str() : "-");
  }
}

std::string loadAverage() {
  double load[3] = {0, 0, 0};
  if (::getloadavg(load, 3) != 3) {
    return "unknown";
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
  return text;
}

// The pointer goes into `rows` and holds only until the vector is changed or sorted.
const Row* findRow(const std::vector<Row>& rows, std::string_view label) {
  const auto found =
      std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.label == label; });
  return found == rows.end() ? nullptr : &*found;
}

void printRatio(const std::vector<Row>& rows, const char* text, std::string_view over,
                std::string_view under, bool perMiB) {
  const Row* a = findRow(rows, over);
  const Row* b = findRow(rows, under);
  // A row can be absent because its locale could not be built; its ratio is then left out.
  if (a != nullptr && b != nullptr) {
    std::printf("%s: %.2f\n", text,
                perMiB ? msPerMiB(*a) / msPerMiB(*b) : a->routecheckSeconds / b->routecheckSeconds);
  }
}

int parseRuns(const char* text) {
  int runs = 0;
  const char* end = text + std::strlen(text);
  // from_chars skips no blanks and takes no plus sign, and `rest` must reach the end, so "5x", "
  // 5" and "" are refused, as is a number too large for int.
  const auto [rest, error] = std::from_chars(text, end, runs);
  if (error != std::errc() || rest != end || runs < 1) {
    throw std::runtime_error(std::string("RUNS must be a positive number, not ") + text);
  }
  return runs;
}

int benchmark(const std::string& routecheck, int runs) {
  // Declared first, so it is destroyed last, after everything that uses its files.
  TemporaryFolder folder;
  const std::vector<std::string> utf8{"LC_ALL=C.UTF-8"};
  std::vector<Row> rows;
  std::vector<std::string> notes;

  // The short inputs first: a routecheck that does not work shows at once.
  const std::string loadBefore = loadAverage();
  const std::string shortRoute = ROUTECHECK_DAY1_ROUTE;
  rows.push_back(measure({"(e) day-1 route", shortRoute, "1", utf8, runs * shortRouteRunsPerRun},
                         routecheck, folder));
  // One argument of 120,001 bytes, just below the 128 KiB that Linux allows for a single argument
  // with 4 KiB pages; a much deeper nesting could not be started.
  const std::string nestedDay = std::string(60000, '(') + "1" + std::string(60000, ')');
  rows.push_back(
      measure({"(f) day (((...1...)))", shortRoute, nestedDay, utf8, runs}, routecheck, folder));

  for (const std::uint64_t mib : {16, 64, 256}) {
    const std::string file = folder.file("names-" + std::to_string(mib));
    writeRandomNames(file, mib * bytesPerMiB);
    rows.push_back(measure({"(a) names " + std::to_string(mib) + " MiB", file, "1", utf8, runs},
                           routecheck, folder));
    // The largest file stays for the (d) runs, so that they differ from (a) in the locale alone.
    // The others go at once to keep disk use down.
    if (mib != 256) {
      std::filesystem::remove(file);
    }
  }
  const std::string largest = folder.file("names-256");
  for (const std::string charset : {"ISO-8859-1", "ISO-8859-15"}) {
    const std::string problem = makeLocale(folder, charset);
    if (!problem.empty()) {
      notes.push_back("(d) " + charset + " skipped: " + problem);
      continue;
    }
    rows.push_back(measure({"(d) 256 MiB " + charset,
                            largest,
                            "1",
                            {"LOCPATH=" + folder.path(), "LC_ALL=en_US." + charset},
                            runs},
                           routecheck, folder));
  }
  std::filesystem::remove(largest);

  const std::string unknown = folder.file("unknown-words");
  writeUnknownWords(unknown, 64 * bytesPerMiB);
  rows.push_back(
      measure({"(b) unknown words 64 MiB", unknown, "1", utf8, runs}, routecheck, folder));
  std::filesystem::remove(unknown);

  const std::string oneWord = folder.file("one-word");
  writeOneWord(oneWord, 64 * bytesPerMiB);
  rows.push_back(measure({"(c) one word of 64 MiB", oneWord, "1", utf8, runs}, routecheck, folder));
  std::filesystem::remove(oneWord);

  // Orders by the letter after the opening parenthesis, so each label must begin like "(a)". Being
  // stable, the sort keeps the three sizes of (a) and the two locales of (d) in the order they
  // were run.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.label[1] < b.label[1]; });
  std::printf("%d runs per input (%d for (e)), routecheck, wc -w and cat in turn;\n", runs,
              runs * shortRouteRunsPerRun);
  std::printf("median wall times, largest peak RSS; all runs under LC_ALL=C.UTF-8 but (d)'s.\n");
  std::printf("load average (1, 5, 15 min): %s at the start, %s at the end\n\n", loadBefore.c_str(),
              loadAverage().c_str());
  printTable(rows);
  std::printf("\n");
  // The labels must match those given to measure exactly; a mismatch drops the line without a
  // message. This ratio is near 1 when the time grows in step with the size.
  printRatio(rows, "(a) ms/MiB at 256 MiB over 16 MiB", "(a) names 256 MiB", "(a) names 16 MiB",
             true);
  printRatio(rows, "(d) ISO-8859-1 over (a) 256 MiB", "(d) 256 MiB ISO-8859-1", "(a) names 256 MiB",
             false);
  printRatio(rows, "(d) ISO-8859-15 over (a) 256 MiB", "(d) 256 MiB ISO-8859-15",
             "(a) names 256 MiB", false);
  rusage self{};
  ::getrusage(RUSAGE_SELF, &self);
  std::printf("peak RSS includes this program's own peak, %.1f MiB (Linux carries it into exec)\n",
              static_cast<double>(self.ru_maxrss) / 1024);
  std::printf("\nreports, checked once per input:\n");
  bool allOk = true;
  for (const Row& row : rows) {
    std::printf("  %-24s %s\n", row.label.c_str(), row.report.c_str());
    // A skipped locale is only a note and leaves the exit status at 0; a row with a problem turns
    // it to 1.
    allOk = allOk && row.ok;
  }
  for (const std::string& note : notes) {
    std::printf("note: %s\n", note.c_str());
  }
  return allOk ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: routecheck_bench ROUTECHECK_BINARY [RUNS]\n");
    return 2;
  }
  struct sigaction action {};
  action.sa_handler = onSignal;  // no SA_RESTART: wait4 returns, the folder goes
  sigemptyset(&action.sa_mask);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    ::sigaction(signal, &action, nullptr);
  }
  try {
    return benchmark(argv[1], argc == 3 ? parseRuns(argv[2]) : defaultRuns);
  } catch (const Interrupted& interrupted) {
    // By now the stack is unwound and the folder removed. Raising the signal again under its
    // default action lets the caller see that the program was ended by it, not by an ordinary
    // exit.
    std::signal(interrupted.signal, SIG_DFL);
    std::raise(interrupted.signal);
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "routecheck_bench: %s\n", e.what());
    return 1;
  }
}
