// The built routecheck run as a process: arguments, route files, locales, and what comes out
// on standard output, standard error and as the exit status.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// This test has no include path of its own: the shared routes by their relative name.
#include "../routes.hpp"

// POSIX leaves it to the program to declare this variable. run() copies from it, and makeLocale()
// hands it to localedef unchanged.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The path comes from the build as a macro. run() executes this file whatever argv[0] says, which
// lets the ProgramName tests start it under other names.
const std::string program = ROUTECHECK_EXE;

// If the child cannot be started, both texts stay empty and the status stays -1. A status of 127
// comes from the child itself, when its set-up or execve failed.
struct Result {
  std::string out;
  std::string err;
  int status = -1;  // the exit status, or 128 and the signal's number
};

// Tests fill the first three fields by position, as in {{"LC_ALL=C.UTF-8"}, -1, full}, so their
// order must stay: environment, input, output.
struct Options {
  std::vector<std::string> environment;  // NAME=VALUE, over ours without locale variables
  // A descriptor given here or in `out` still belongs to the caller: run() duplicates it for the
  // child and does not close it.
  int in = -1;                           // standard input; /dev/null when -1
  int out = -1;                          // standard output; captured when -1
  // Called in the parent after the fork and before any output is read. A program that writes more
  // than a pipe holds therefore waits until this returns.
  std::function<void(pid_t)> whileRunning = nullptr;
  // Limits set in the child before it starts the program.
  std::optional<rlim_t> addressSpace = std::nullopt;
  // Applies to regular files and not to pipes, so a test of it passes a file as `out`.
  std::optional<rlim_t> fileSize = std::nullopt;
  // Needs a test run by root: otherwise setgroups is refused and the child ends with 127.
  bool unprivileged = false;    // run as nobody, without groups
  // Goes with `out` at -1, since the flag is set on the pipe that run() makes itself.
  bool nonBlockingOut = false;  // the captured standard output is a non-blocking pipe
};

bool isLocaleVariable(std::string_view entry) {
  // "LC_" covers LC_ALL and each single category. The others are compared with their equals sign,
  // so LANG= does not match LANGUAGE= and a variable such as LANGUAGES is kept. LANGUAGE would
  // change the language of messages, and LOCPATH the place where glibc looks for locales.
  return entry.starts_with("LC_") || entry.starts_with("LANG=") || entry.starts_with("LANGUAGE=") ||
         entry.starts_with("LOCPATH=");
}

// Reads all sources side by side until each has ended. Reading one to its end first could hang:
// the program may be blocked on the other pipe, full and unread. Each descriptor is closed here
// when it ends, so the caller must not close it again.
void readAll(std::vector<std::pair<int, std::string*>> sources) {
  while (!sources.empty()) {
    std::vector<pollfd> fds;
    for (const auto& source : sources) {
      fds.push_back({source.first, POLLIN, 0});
    }
    // The wait has no time limit. A signal that interrupts it leads to a new round with a fresh
    // list; any other error ends the function through the assertion.
    if (poll(fds.data(), fds.size(), -1) < 0) {
      ASSERT_EQ(errno, EINTR);
      continue;
    }
    // Backwards, because erasing source i shifts those behind it, while fds keeps the old
    // positions. If both of two sources end in one round, 1 is erased first and index 0 still
    // means the same pipe in both lists.
    for (std::size_t i = fds.size(); i-- > 0;) {
      // Any event counts, not just POLLIN: a pipe whose writers are gone may report POLLHUP alone,
      // and the read below then returns 0, which marks the end.
      if (fds[i].revents == 0) {
        continue;
      }
      char buffer[65536];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sources[i].second->append(buffer, static_cast<std::size_t>(got));
      } else {
        // Reached at the end of the input and also on a read error; in both cases the source is
        // dropped, so that the loop can finish.
        close(fds[i].fd);
        sources.erase(sources.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  }
}

// Runs the program under argv, argv[0] included; an empty argv starts it without any name.
Result run(const std::vector<std::string>& argv, const Options& options = {}) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!isLocaleVariable(*entry)) {
      environment.emplace_back(*entry);
    }
  }
  // The test's own variables go in after the inherited locale variables were left out, so a case
  // with an empty list runs without any locale setting.
  environment.insert(environment.end(), options.environment.begin(), options.environment.end());
  // Builds the null-terminated pointer array that execve expects. The pointers lead into the
  // strings themselves, so the vector passed in must neither change nor go away before the exec.
  // An empty vector gives an array that holds just the null pointer.
  const auto pointers = [](std::vector<std::string>& texts) {
    std::vector<char*> list;
    for (std::string& text : texts) {
      list.push_back(text.data());
    }
    list.push_back(nullptr);
    return list;
  };
  // A copy, since execve takes pointers to non-const characters and argv is const.
  std::vector<std::string> arguments = argv;
  std::vector<char*> argvList = pointers(arguments);
  std::vector<char*> environmentList = pointers(environment);

  // Stays at -1 when the caller brings its own output; the later steps ask options.out before they
  // touch it.
  int outPipe[2] = {-1, -1};
  int errPipe[2];
  // Close-on-exec keeps the program from inheriting the pipe ends, its own read end among them.
  // The duplicates that dup2 puts at 0, 1 and 2 do not carry the flag and survive the exec.
  EXPECT_EQ(pipe2(errPipe, O_CLOEXEC), 0);
  if (options.out < 0) {
    EXPECT_EQ(pipe2(outPipe, O_CLOEXEC), 0);
  }
  if (options.nonBlockingOut) {
    // O_NONBLOCK belongs to the open file description, so the child's standard output, a duplicate
    // of this end, has it too. The read end is a description of its own and keeps blocking.
    EXPECT_EQ(fcntl(outPipe[1], F_SETFL, O_NONBLOCK), 0);
  }
  const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  const int in = options.in >= 0 ? options.in : devNull;
  const int out = options.out >= 0 ? options.out : outPipe[1];
  // Only what is async-signal-safe between fork and exec.
  const pid_t child = fork();
  if (child == 0) {
    const auto limit = [](int resource, rlim_t bytes) {
      // Soft and hard limit are the same, so the program cannot raise its limit again without
      // privilege.
      const rlimit value{bytes, bytes};
      return setrlimit(resource, &value) == 0;
    };
    // The steps run from left to right and stop at the first that fails. Groups and group id must
    // be given up before the user id: once setresuid has left root, the process may no longer
    // change them.
    const bool ready = dup2(in, 0) == 0 && dup2(out, 1) == 1 && dup2(errPipe[1], 2) == 2 &&
                       (!options.addressSpace || limit(RLIMIT_AS, *options.addressSpace)) &&
                       (!options.fileSize || limit(RLIMIT_FSIZE, *options.fileSize)) &&
                       (!options.unprivileged ||
                        (setgroups(0, nullptr) == 0 && setresgid(65534, 65534, 65534) == 0 &&
                         setresuid(65534, 65534, 65534) == 0));
    if (ready) {
      // The file to run and the name it is started under are separate here; the second is
      // argvList's first entry, if there is one.
      execve(program.c_str(), argvList.data(), environmentList.data());
    }
    // _exit and not exit: the child is a copy of the test process, and exit would run its exit
    // handlers and write out its buffered output a second time.
    _exit(127);
  }
  // Saved at once, because the close calls below may change errno before the message is made.
  const int spawnError = errno;
  close(devNull);
  // The parent has to give up its copies of the write ends. As long as one is open, the pipes do
  // not end and readAll would wait for ever.
  close(errPipe[1]);
  if (options.out < 0) {
    close(outPipe[1]);
  }
  Result result;
  if (child < 0) {
    ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(spawnError);
    return result;
  }
  // Runs before the reading starts, so that a test can feed a fifo, send a signal or play the slow
  // reader.
  if (options.whileRunning) {
    options.whileRunning(child);
  }
  std::vector<std::pair<int, std::string*>> sources{{errPipe[0], &result.err}};
  if (options.out < 0) {
    sources.emplace_back(outPipe[0], &result.out);
  }
  readAll(sources);
  int status = 0;
  // Both pipes have ended by now, so this collects the child's status; a wait interrupted by a
  // signal is repeated.
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // The shell's way of showing a death by signal: SIGSEGV, number 11, becomes 139. A test that
  // expects 1 can so tell a reported failure from a process that was killed.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// Locales. Those that glibc does not ship are made once with localedef into a folder of the
// build tree, and selected with LOCPATH.
// `missing` names a locale that no system has, in LANG as a user would.
enum class Locale {
  // The first three need no files of ours and are handled by name in localeEnvironment. Each one
  // after them must have an entry in madeLocales, where at() throws for a key it does not find.
  c,
  utf8,
  missing,
  latin1,
  latin9,
  eucJp,
  cp1258,
  tscii,
  sjisx0213,
  unsupported
};

struct MadeLocale {
  // Serves both as the folder name below localeFolder and as the value of LC_ALL, which is how
  // glibc finds the locale through LOCPATH.
  const char* name;
  const char* source;
  const char* charmap;  // a charmap of /usr/share/i18n, or the name of one made below
};

const std::map<Locale, MadeLocale> madeLocales{
    {Locale::latin1, {"en_US.ISO-8859-1", "en_US", "ISO-8859-1"}},
    {Locale::latin9, {"en_US.ISO-8859-15", "en_US", "ISO-8859-15"}},
    {Locale::eucJp, {"ja_JP.EUC-JP", "ja_JP", "EUC-JP"}},
    {Locale::cp1258, {"vi_VN.CP1258", "vi_VN", "CP1258"}},
    {Locale::tscii, {"ta_IN.TSCII", "ta_IN", "TSCII"}},
    {Locale::sjisx0213, {"ja_JP.SHIFT_JISX0213", "ja_JP", "SHIFT_JISX0213"}},
    {Locale::unsupported, {"xx.ROUTECHECK-UNKNOWN", "C", "ROUTECHECK-UNKNOWN"}}};

// ASCII under a name that no converter knows, so that the locale's encoding cannot be read.
std::string unknownCharmap() {
  // The escape character is set to a slash, so that a byte is written as /x41 in the lines below.
  std::string charmap = "<code_set_name> ROUTECHECK-UNKNOWN\n<escape_char> /\nCHARMAP\n";
  constexpr std::string_view hex = "0123456789ABCDEF";
  // One line for each of the 128 ASCII characters, the two hex digits taken from the upper and
  // lower half of the number: 65 is 0x41 and gives "<U0041> /x41".
  for (unsigned c = 0; c < 128; ++c) {
    charmap +=
        std::string("<U00") + hex[c >> 4] + hex[c & 15] + "> /x" + hex[c >> 4] + hex[c & 15] + "\n";
  }
  return charmap + "END CHARMAP\n";
}

const std::string localeFolder = ROUTECHECK_TEST_LOCALES;

// Empty when the locale is there; otherwise why it cannot be made.
std::string makeLocale(const MadeLocale& locale) {
  const fs::path target = fs::path(localeFolder) / locale.name;
  // The LC_CTYPE file stands for the whole locale here: a locale made in an earlier run is taken
  // as it is.
  if (fs::exists(target / "LC_CTYPE")) {
    return {};
  }
  fs::create_directories(localeFolder);
  // Made aside and renamed into place, so that tests running at the same time never see
  // half a locale.
  std::string scratch = localeFolder + "/making.XXXXXX";
  // mkdtemp overwrites the six X in place, so scratch holds the real folder name afterwards.
  if (mkdtemp(scratch.data()) == nullptr) {
    return std::string("cannot make a folder for localedef: ") + std::strerror(errno);
  }
  const fs::path made = fs::path(scratch) / locale.name;
  std::string charmap = locale.charmap;
  // This charmap is not one of the system's, so it is written into the scratch folder and
  // localedef gets its path.
  if (charmap == "ROUTECHECK-UNKNOWN") {
    charmap = scratch + "/unknown.charmap";
    std::ofstream(charmap) << unknownCharmap();
  }
  // The output name contains a slash, which makes localedef write a folder at that place and leave
  // the system's locale archive alone.
  std::vector<std::string> texts{"localedef", "-i", locale.source, "-f", charmap, made.string()};
  std::vector<char*> argv;
  for (std::string& text : texts) {
    argv.push_back(text.data());
  }
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The messages of localedef are dropped; what went wrong is told by whyNot instead.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  const int spawned = posix_spawnp(&child, "localedef", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  std::string whyNot;
  // posix_spawnp returns the error number and does not promise to set errno, hence strerror of its
  // result.
  if (spawned != 0) {
    whyNot = std::string("localedef is missing (") + std::strerror(spawned) +
             "); Debian's locales package brings it";
  } else {
    int status = 0;
    waitpid(child, &status, 0);
    // The exit status is not looked at. What decides is whether the file is there, because
    // localedef may report warnings and still have written a usable locale.
    if (!fs::exists(made / "LC_CTYPE")) {
      whyNot = std::string("localedef cannot make ") + locale.name + " from the sources " +
               locale.source + " and " + locale.charmap +
               " in /usr/share/i18n; Debian's locales package brings them";
    } else if (rename(made.c_str(), target.c_str()) != 0 && !fs::exists(target / "LC_CTYPE")) {
      // A failed rename alone is no error: the target may be there already, put in place by a test
      // running at the same time, since a folder cannot be renamed onto one that is not empty. The
      // reason is set when the target lacks its file as well.
      whyNot = std::string("cannot move the locale into place: ") + std::strerror(errno);
    }
  }
  std::error_code ignored;
  // After a rename this removes what is left of the scratch folder, such as the charmap written
  // above; after a failure it removes the half-made locale too. An error here does not change the
  // result.
  fs::remove_all(scratch, ignored);
  return whyNot;
}

// The environment that selects the locale; nothing, with the reason, when it cannot be had.
std::optional<std::vector<std::string>> localeEnvironment(Locale locale, std::string& whyNot) {
  switch (locale) {
    case Locale::c:
      return std::vector<std::string>{"LC_ALL=C"};
    case Locale::utf8:
      return std::vector<std::string>{"LC_ALL=C.UTF-8"};
    case Locale::missing:
      // Goes into LANG and not LC_ALL; the case MissingLocaleIsNamed expects this very name in the
      // program's message.
      return std::vector<std::string>{"LANG=xx_XX.UTF-8"};
    default:
      break;
  }
  const MadeLocale& made = madeLocales.at(locale);
  // Made on first use, so a run that selects none of these locales does not need localedef.
  whyNot = makeLocale(made);
  if (!whyNot.empty()) {
    return std::nullopt;
  }
  return std::vector<std::string>{std::string("LC_ALL=") + made.name, "LOCPATH=" + localeFolder};
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, which has
// to be the test body. It also declares whyNot, so it can be used once in a scope.
#define SELECT_LOCALE(variable, locale)                    \
  std::string whyNot;                                      \
  const auto variable = localeEnvironment(locale, whyNot); \
  if (!variable) {                                         \
    GTEST_SKIP() << "no locale for this case: " << whyNot; \
  }

// A fresh folder for the route files of one test.
class Folder {
 public:
  Folder() {
    // mkdtemp changes the name in place, hence the local string that is stored once it is final.
    std::string path = (fs::temp_directory_path() / "routecheck-test.XXXXXX").string();
    EXPECT_NE(mkdtemp(path.data()), nullptr);
    path_ = path;
  }
  // A copy would remove the same folder a second time, and might do so while the other object is
  // still in use.
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  ~Folder() {
    // A destructor must not throw, so errors are collected in this object and dropped.
    std::error_code ignored;
    // A test may have changed the folder's permissions; its owner needs them back to empty it.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  std::string write(const std::string& name, const std::string& content) const {
    const std::string file = path_ + "/" + name;
    // The stream is a temporary: it is closed at the end of this statement, so the file is
    // complete when its path is returned. Binary mode keeps the bytes of the route as given.
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }

 private:
  std::string path_;
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains `from` is not
  // replaced again. `from` must not be empty: it would be found at each position and the text
  // would grow without end.
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

using routecheck::test::day1Route;
// The report is one line in double quotes with a line feed after it; a failed check gives a line
// of the same form.
const std::string day1Report = "\"Path length: 28298\"\n";
// The cases across blocks are built around multiples of this size. "p1" and block - 3 spaces fill
// block - 1 bytes, so the first byte of a two-byte character is the last of one block and its
// second byte the first of the next.
constexpr std::size_t block = std::size_t{1} << 20;

// Routes of several blocks, as the benchmark makes them: many built-in names (capitals and
// all kinds of white space among them), or unknown words with escapes, whose report line is
// written in pieces.
std::string manyNames(std::size_t bytes) {
  std::string text = "p1";
  for (unsigned k = 0; text.size() < bytes; ++k) {
    // For k = 0 and each multiple of 7 a line feed, for other multiples of 11 a tab and a space,
    // otherwise one space.
    text += k % 7 == 0 ? "\n" : k % 11 == 0 ? "\t " : " ";
    // 7 and 51 have no common factor, so k * 7 % 51 passes through all 51 values before it
    // repeats: k = 0, 1, 2 give the numbers 1, 8, 15, and after 51 steps each of p1 to p51 has
    // occurred. The text may end a few bytes beyond `bytes`.
    text += (k % 13 == 0 ? "P" : "p") + std::to_string(k * 7 % 51 + 1);
  }
  return text + " p1";
}

std::string everyNameInNameOrder() {
  std::vector<std::string> names;
  for (int k = 1; k <= 51; ++k) {
    names.push_back("p" + std::to_string(k));
  }
  // Sorted as text, not by number: p1, p10, p11 and so on to p19, then p2, p20. The report for
  // repeated names is expected in this order.
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const std::string& name : names) {
    joined += (joined.empty() ? "" : " ") + name;
  }
  return joined;
}

std::string repeated(const std::string& piece, std::size_t times) {
  std::string text;
  for (std::size_t i = 0; i < times; ++i) {
    text += piece;
  }
  return text;
}

// One piece of the ManyUnknownWords route is 9 bytes long, as its accented letter takes two, so
// 349525 pieces make a route of about three blocks.
const std::size_t manyWords = 3 * block / 9;

struct Case {
  std::string name;
  Locale locale;
  // "{route}" stands for the route file, "{dir}" for the folder it is in.
  std::vector<std::string> arguments;
  // No value and an empty text differ: {} leaves the file out, while "" makes a file of 0 bytes,
  // as in the case Empty.
  std::optional<std::string> route;  // the route file's content; none: no file is made
  std::string out;
  // A start is enough because the system's reason at the end of a message can depend on the
  // locale. When this is empty, standard error has to be empty too.
  std::string errStart;  // the start of standard error, "{route}" and "{dir}" replaced too
  int status;
  // Last and with a default, so that a row names it just when the file name itself is being
  // tested.
  std::string routeName = "route";
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class Routecheck : public testing::TestWithParam<Case> {};

TEST_P(Routecheck, WritesTheReportOrTheFailure) {
  const Case& c = GetParam();
  // First of all, so that a case whose locale cannot be had is skipped before a folder is made.
  SELECT_LOCALE(environment, c.locale);
  const Folder folder;
  // Set even when no file is written, since rows may name a path that does not exist.
  const std::string route = folder.path() + "/" + c.routeName;
  if (c.route) {
    folder.write(c.routeName, *c.route);
  }
  // Applied to the arguments and to the expected message alike, because the folder's name is
  // different in each run.
  const auto fill = [&](const std::string& text) {
    return replaced(replaced(text, "{route}", route), "{dir}", folder.path());
  };
  std::vector<std::string> argv{program};
  for (const std::string& argument : c.arguments) {
    argv.push_back(fill(argument));
  }
  const Result result = run(argv, {*environment});
  EXPECT_EQ(result.out, c.out);
  const std::string errStart = fill(c.errStart);
  EXPECT_EQ(result.err.substr(0, errStart.size()), errStart) << "all of it: " << result.err;
  // Every text starts with the empty string, so the comparison above proves nothing for a row
  // without a message; this one requires that nothing was written.
  if (errStart.empty()) {
    EXPECT_EQ(result.err, "");
  } else {
    EXPECT_EQ(result.err.back(), '\n');
  }
  EXPECT_EQ(result.status, c.status);
}

// The result becomes part of the test's name, so it has to be unique within its suite instance and
// made of letters, digits and underscores.
std::string name(const testing::TestParamInfo<Case>& info) {
  return info.param.name;
}

// The day is looked at late: "p2 p1" and "p1 p1 p1" give their report without a day, and "p1 x"
// does so with the malformed day abc, while "p1 p1" gets past those checks and then fails for want
// of a day. A failed check is a report with status 0; status 1 is for runs that could not check.
// In DayWrapsAround, 0x10000000000000001 is 2 to the power of 64 plus 1, which counts as day 1.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Routecheck,
    testing::Values(
        Case{"NoArgument", Locale::utf8, {}, {}, "", "routecheck: no route file name\n", 1},
        Case{"MissingFileAndNoDay",
             Locale::utf8,
             {"{dir}/missing"},
             {},
             "",
             "routecheck: cannot open route file '{dir}/missing': No such file or directory\n",
             1},
        Case{"Directory",
             Locale::utf8,
             {"{dir}", "1"},
             {},
             "",
             "routecheck: cannot open route file '{dir}': Is a directory\n",
             1},
        Case{"Passing", Locale::utf8, {"{route}", "1"}, day1Route, day1Report, "", 0},
        Case{"FurtherArgumentsIgnored",
             Locale::utf8,
             {"{route}", "1", "2", "x"},
             day1Route,
             day1Report,
             "",
             0},
        Case{"NoDayFirstCheckFails",
             Locale::utf8,
             {"{route}"},
             "p2 p1",
             "\"P1 is not located at the beginning of path\"\n",
             "",
             0},
        Case{"NoDayThreeDepots",
             Locale::utf8,
             {"{route}"},
             "p1 p1 p1",
             "\"Multiple occurences in path: p1\"\n",
             "",
             0},
        Case{"NoDayTwoDepots",
             Locale::utf8,
             {"{route}"},
             "p1 p1",
             "",
             "routecheck: no day argument\n",
             1},
        Case{"NoDayOneDepot",
             Locale::utf8,
             {"{route}"},
             "p1",
             "",
             "routecheck: no day argument\n",
             1},
        Case{"MalformedDayAtUnknownName",
             Locale::utf8,
             {"{route}", "abc"},
             "p1 x p1",
             "",
             "routecheck: the day argument is not an integer\n",
             1},
        Case{"MalformedDayFirstCheckFails",
             Locale::utf8,
             {"{route}", "abc"},
             "p1 x",
             "\"P1 is not located at the end of path\"\n",
             "",
             0},
        Case{"UnknownName",
             Locale::utf8,
             {"{route}", "1"},
             "p1 x p1",
             "\"Unknown entities in path: x\"\n",
             "",
             0},
        Case{"DayWithoutOrders",
             Locale::utf8,
             {"{route}", "5"},
             "p1 x p1",
             "",
             "routecheck: no order list for day 5\n",
             1},
        Case{"DayWrapsAround",
             Locale::utf8,
             {"{route}", " (0x10000000000000001) "},
             day1Route,
             day1Report,
             "",
             0}),
    name);

// Offsets count bytes from 0: "p1 p1" fills 0 to 4, so a character cut short after it is reported
// at 5, and "p1", two blocks of spaces and "p1" put the bad byte at 2 * block + 4. Invalid bytes
// are reported even where the text would otherwise be empty. In report lines, \& stands between an
// escape and a character that would be read as part of it, as in \233\&1 and \SO\&H.
INSTANTIATE_TEST_SUITE_P(
    RouteFile, Routecheck,
    testing::Values(
        Case{"Empty", Locale::utf8, {"{route}", "1"}, "", "", "routecheck: the path is empty\n", 1},
        Case{"OnlyWhiteSpace",
             Locale::utf8,
             {"{route}", "1"},
             " \r\n\t\u3000\u00a0",
             "",
             "routecheck: the path is empty\n",
             1},
        Case{"CapitalsAndLineEnds",
             Locale::utf8,
             {"{route}", "1"},
             replaced(replaced(day1Route, "p", "P"), " ", "\r\n") + "\r\n",
             day1Report,
             "",
             0},
        Case{"ByteOrderMarkStaysInTheFirstWord",
             Locale::utf8,
             {"{route}", "1"},
             "\xEF\xBB\xBFp1 p1 p1",
             "\"P1 is not located at the beginning of path\"\n",
             "",
             0},
        Case{"InvalidLastByte",
             Locale::utf8,
             {"{route}", "1"},
             day1Route + "\xFF",
             "",
             "routecheck: route file '{route}' is not valid UTF-8: invalid byte sequence at "
             "byte offset " +
                 std::to_string(day1Route.size()) + "\n",
             1},
        Case{"TruncatedLastCharacter",
             Locale::utf8,
             {"{route}", "1"},
             "p1 p1\xE3\x80",
             "",
             "routecheck: route file '{route}' is not valid UTF-8: invalid byte sequence at "
             "byte offset 5\n",
             1},
        Case{"InvalidBeatsEmpty",
             Locale::utf8,
             {"{route}"},
             "  \xC0\x80",
             "",
             "routecheck: route file '{route}' is not valid UTF-8: invalid byte sequence at "
             "byte offset 2\n",
             1},
        Case{"WordsInTheReportLine",
             Locale::utf8,
             {"{route}", "1"},
             "p1 p\xC3\xA9"
             "1 \x0EH a\"b\\ \xE2\x80\x8B p1",
             "\"Unknown entities in path: p\\233\\&1 \\SO\\&H a\\\"b\\\\ \\8203\"\n",
             "",
             0},
        Case{"CharacterAcrossBlocks",
             Locale::utf8,
             {"{route}", "1"},
             "p1" + std::string(block - 3, ' ') + "\xC3\xA9x p1",
             "\"Unknown entities in path: \\233x\"\n",
             "",
             0},
        Case{"WordAcrossBlocks",
             Locale::utf8,
             {"{route}", "1"},
             "p1" + std::string(block - 4, '\n') + "xy\u3000z p1",
             "\"Unknown entities in path: xy z\"\n",
             "",
             0},
        Case{"InvalidAfterTheFirstBlock",
             Locale::utf8,
             {"{route}", "1"},
             "p1" + std::string(2 * block, ' ') + "p1\xED\xA0\x80",
             "",
             "routecheck: route file '{route}' is not valid UTF-8: invalid byte sequence at "
             "byte offset " +
                 std::to_string(2 * block + 4) + "\n",
             1},
        Case{"InvalidDayArgument",
             Locale::utf8,
             {"{route}", "1\xFF"},
             "p1 x p1",
             "",
             "routecheck: the day argument is not an integer\n",
             1},
        Case{"ManyNames",
             Locale::utf8,
             {"{route}", "1"},
             manyNames(5 * block / 2),
             "\"Multiple occurences in path: " + everyNameInNameOrder() + "\"\n",
             "",
             0},
        Case{"ManyUnknownWords",
             Locale::utf8,
             {"{route}", "1"},
             "p1 " +
                 repeated("p\xC3\xA9"
                          "1 x\"y ",
                          manyWords) +
                 "p1",
             "\"Unknown entities in path: " + repeated("p\\233\\&1 x\\\"y ", manyWords - 1) +
                 "p\\233\\&1 x\\\"y\"\n",
             "",
             0},
        Case{"DayWithNoBreakSpace",
             Locale::utf8,
             {"{route}",
              "\xC2\xA0"
              "1"},
             "p1 x p1",
             "\"Unknown entities in path: x\"\n",
             "",
             0}),
    name);

// In messages, control characters and bytes that the locale cannot decode appear as \x with two
// hex digits, and quotes and backslashes get a backslash; other characters stay as they are. The
// same two bytes C3 A9 are therefore kept in UTF-8 and Latin-1 but escaped in the C locale. C2 9B
// is valid UTF-8 and is still escaped, being a control character.
INSTANTIATE_TEST_SUITE_P(
    FileName, Routecheck,
    testing::Values(
        Case{"WithLineFeed",
             Locale::utf8,
             {"{dir}/a\nb"},
             {},
             "",
             "routecheck: cannot open route file '{dir}/a\\x0ab': No such file or directory\n",
             1},
        Case{"WithLineFeedThatExists",
             Locale::utf8,
             {"{route}", "1"},
             day1Route,
             day1Report,
             "",
             0,
             "line\nfeed"},
        Case{"WithTerminalControls",
             Locale::utf8,
             {"{dir}/\x1B[2J\x7F\xC2\x9B"
              "x"},
             {},
             "",
             "routecheck: cannot open route file '{dir}/\\x1b[2J\\x7f\\xc2\\x9bx': No such file "
             "or directory\n",
             1},
        Case{"WithQuoteAndBackslash",
             Locale::utf8,
             {"{dir}/it's\\"},
             {},
             "",
             "routecheck: cannot open route file '{dir}/it\\'s\\\\': No such file or directory\n",
             1},
        Case{"InvalidInUtf8",
             Locale::utf8,
             {"{dir}/caf\xC3\xA9\xFF\xE2\x82"},
             {},
             "",
             "routecheck: cannot open route file '{dir}/caf\xC3\xA9\\xff\\xe2\\x82': No such file "
             "or directory\n",
             1},
        Case{"InvalidInAscii",
             Locale::c,
             {"{dir}/caf\xC3\xA9"},
             {},
             "",
             "routecheck: cannot open route file '{dir}/caf\\xc3\\xa9': No such file or "
             "directory\n",
             1},
        // A letter that the converter holds back for a tone mark must not take the place
        // of the byte after it.
        Case{"InCp1258",
             Locale::cp1258,
             {"{dir}/a'b\\\x7F\xEC"},
             {},
             "",
             // The system's reason is in Vietnamese here.
             "routecheck: cannot open route file '{dir}/a\\'b\\\\\\x7f\xEC': ",
             1},
        Case{"ValidInLatin1",
             Locale::latin1,
             {"{dir}/caf\xC3\xA9\xFF\x85"},
             {},
             "",
             "routecheck: cannot open route file '{dir}/caf\xC3\xA9\xFF\\x85': No such file or "
             "directory\n",
             1}),
    name);

// The locale decides what the bytes mean. E9 is character 233 in Latin-1 and invalid in ASCII; C3
// A9 is one character in UTF-8 but 195 and 169 in Latin-1; A4 is the euro sign, 8364, in
// ISO-8859-15. The no-break space A0 separates words in Latin-1, while 85 does not. With a locale
// that is not installed the file is read as ASCII, and the message names that locale.
INSTANTIATE_TEST_SUITE_P(
    Locales, Routecheck,
    testing::Values(
        Case{"AsciiPassing", Locale::c, {"{route}", "1"}, day1Route, day1Report, "", 0},
        Case{"AsciiByteAbove127",
             Locale::c,
             {"{route}", "1"},
             "p1 p\xE9"
             "1 p1",
             "",
             "routecheck: route file '{route}' is not valid ASCII: invalid byte sequence at "
             "byte offset 4\n",
             1},
        Case{"MissingLocaleIsNamed",
             Locale::missing,
             {"{route}", "1"},
             "p1 p\xC3\xA9"
             "1 p1",
             "",
             "routecheck: route file '{route}' is not valid ASCII (the locale xx_XX.UTF-8 is not "
             "installed): invalid byte sequence at byte offset 4\n",
             1},
        Case{"AsciiDay",
             Locale::c,
             {"{route}", "1\xA0"},
             "p1 x p1",
             "",
             "routecheck: the day argument is not an integer\n",
             1},
        Case{"Latin1Passing", Locale::latin1, {"{route}", "1"}, day1Route, day1Report, "", 0},
        Case{"Latin1Character",
             Locale::latin1,
             {"{route}", "1"},
             "p1 p\xE9"
             "1 p1",
             "\"Unknown entities in path: p\\233\\&1\"\n",
             "",
             0},
        Case{"Latin1ReadsUtf8AsTwoCharacters",
             Locale::latin1,
             {"{route}", "1"},
             "p1 p\xC3\xA9"
             "1 p1",
             "\"Unknown entities in path: p\\195\\169\\&1\"\n",
             "",
             0},
        Case{"Latin1NoBreakSpaceSeparates",
             Locale::latin1,
             {"{route}", "1"},
             "p1\xA0x\xA0y p1",
             "\"Unknown entities in path: x y\"\n",
             "",
             0},
        Case{"Latin1NextLineDoesNot",
             Locale::latin1,
             {"{route}", "1"},
             "p1 x\x85y p1",
             "\"Unknown entities in path: x\\133y\"\n",
             "",
             0},
        Case{"Latin1Day",
             Locale::latin1,
             {"{route}", "1\xA0"},
             "p1 x p1",
             "\"Unknown entities in path: x\"\n",
             "",
             0},
        Case{"IconvPassing", Locale::latin9, {"{route}", "1"}, day1Route, day1Report, "", 0},
        Case{"IconvCharacterAfterBlocksOfAscii",
             Locale::latin9,
             {"{route}", "1"},
             manyNames(5 * block / 2) + " p\xA4"
                                        "1 p1",
             "\"Unknown entities in path: p\\8364\\&1\"\n",
             "",
             0},
        Case{"IconvCharacter",
             Locale::latin9,
             {"{route}", "1"},
             "p1 p\xA4"
             "1 p1",
             "\"Unknown entities in path: p\\8364\\&1\"\n",
             "",
             0},
        Case{"IconvMultiByte",
             Locale::eucJp,
             {"{route}", "1"},
             "p1\xA1\xA1x \xB0\xA1 p1",
             "\"Unknown entities in path: x \\20124\"\n",
             "",
             0},
        Case{"IconvAcrossBlocks",
             Locale::eucJp,
             {"{route}", "1"},
             "p1" + std::string(block - 3, ' ') + "\xB0\xA1 p1",
             "\"Unknown entities in path: \\20124\"\n",
             "",
             0},
        // Three bytes of text for each byte, over several of the converter's slices.
        Case{"IconvOutputGrows",
             Locale::latin9,
             {"{route}", "1"},
             "p1 " + std::string(200000, '\xA4') + " p1",
             "\"Unknown entities in path: " + repeated("\\8364", 200000) + "\"\n",
             "",
             0},
        // Four characters for one byte; glibc's converter gave wrong ones where it ran out of
        // room among them.
        Case{"IconvFourCharactersForOneByte",
             Locale::tscii,
             {"{route}", "1"},
             "p1 " + std::string(64, '\x82') + " p1",
             "\"Unknown entities in path: " + repeated("\\3000\\3021\\2992\\3008", 64) + "\"\n",
             "",
             0},
        // glibc's converter, stopped for room while it holds the second of two characters
        // back, gave that character for ever.
        Case{"IconvTwoCharactersInOne",
             Locale::sjisx0213,
             {"{route}", "1"},
             "p1 " + std::string(62, '\xB0') + repeated("\x86\x86", 20) + " p1",
             "\"Unknown entities in path: " + repeated("\\65392", 62) + repeated("\\741\\745", 20) +
                 "\"\n",
             "",
             0},
        Case{"UnsupportedEncoding",
             Locale::unsupported,
             {"{route}", "1"},
             "p1 p1",
             "",
             "routecheck: cannot read route file '{route}': the locale's character encoding "
             "ROUTECHECK-UNKNOWN is not supported\n",
             1},
        Case{"IconvTruncatedAtTheEnd",
             Locale::eucJp,
             {"{route}", "1"},
             "p1 p1\xB0",
             "",
             "routecheck: route file '{route}' is not valid EUC-JP: invalid byte sequence at "
             "byte offset 5\n",
             1}),
    name);

struct Example {
  std::string file;
  std::string day;
  // Without the quotes and the line feed, which the test adds.
  std::string report;
};

class Examples : public testing::TestWithParam<Example> {};

TEST_P(Examples, GiveTheirReport) {
  const Result result =
      run({program, std::string(ROUTECHECK_EXAMPLES) + "/" + GetParam().file, GetParam().day},
          {{"LC_ALL=C.UTF-8"}});
  EXPECT_EQ(result.out, "\"" + GetParam().report + "\"\n");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

// Three routes that pass, for days 1, 2 and 4, and one for each of six failed checks. All of them
// end with status 0, because a failed check is a result and not a failure of the program.
INSTANTIATE_TEST_SUITE_P(
    Routes, Examples,
    testing::Values(Example{"day1.route", "1", "Path length: 28298"},
                    Example{"day2.route", "2", "Path length: 29309"},
                    Example{"day4.route", "4", "Path length: 25093"},
                    Example{"not-at-depot.route", "1", "P1 is not located at the end of path"},
                    Example{"unknown-names.route", "1", "Unknown entities in path: p52 x"},
                    Example{"repeated.route", "1", "Multiple occurences in path: p18"},
                    Example{"missing.route", "1", "Missing in path: p40 p9"},
                    Example{"bad-order.route", "1", "Bad order in path: p30--p18"},
                    Example{"bad-load.route", "2", "Bad load ordering, unable unload for: p7"}));

TEST(ProgramName, IsTheLastComponentOfTheNameStartedUnder) {
  for (const auto& [startedAs, shown] :
       std::vector<std::pair<std::string, std::string>>{{"/usr/local/bin/rc-renamed", "rc-renamed"},
                                                        {"tools/../routecheck", "routecheck"},
                                                        {"plain", "plain"},
                                                        {"ends/in/slash/", ""}}) {
    // The name is the whole argument list, so the program stops at the missing route file and its
    // message shows what it calls itself: the part after the last slash, which is empty for
    // "ends/in/slash/".
    const Result result = run({startedAs}, {{"LC_ALL=C.UTF-8"}});
    EXPECT_EQ(result.err, shown + ": no route file name\n") << startedAs;
    EXPECT_EQ(result.status, 1);
  }
}

TEST(ProgramName, IsEmptyWithoutAName) {
  // With an empty list the argument array holds just its closing null pointer, so there is no
  // argv[0] to take a name from.
  const Result result = run({}, {{"LC_ALL=C.UTF-8"}});
  EXPECT_EQ(result.err, ": no route file name\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 1);
}

class Streams : public testing::Test {
 protected:
  // Declared before `route`, since members are initialised in this order and the route is written
  // into this folder.
  Folder folder;
  const std::string route = folder.write("route", day1Route);
};

TEST_F(Streams, ReaderGoneIsSilentSuccess) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  // With the read end closed before the start, the program's first write finds a pipe without a
  // reader. That is expected to end quietly, as when a user closes a pager.
  close(ends[0]);
  const Result result = run({program, route, "1"}, {{"LC_ALL=C.UTF-8"}, -1, ends[1]});
  // run() leaves a descriptor of the caller's open, so it is closed here.
  close(ends[1]);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.status, 0);
}

TEST_F(Streams, AnyOtherWriteErrorIsAFailure) {
  // Each write to this device fails with "No space left on device", which makes the error certain
  // without filling a disk.
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  const Result result = run({program, route, "1"}, {{"LC_ALL=C.UTF-8"}, -1, full});
  close(full);
  EXPECT_EQ(result.err, "routecheck: cannot write the report line: No space left on device\n");
  EXPECT_EQ(result.status, 1);
}

TEST_F(Streams, ReadsStandardInputFromAFile) {
  const int in = open(route.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(in, 0);
  // The program opens /dev/stdin like any other file name, and the child's descriptor 0 is the
  // file opened above.
  const Result result = run({program, "/dev/stdin", "1"}, {{"LC_ALL=C.UTF-8"}, in});
  close(in);
  EXPECT_EQ(result.out, day1Report);
  EXPECT_EQ(result.status, 0);
}

TEST_F(Streams, ReadsStandardInputFromAPipe) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  // The whole route is written before anyone reads, which works as long as it fits into the pipe's
  // buffer; a longer one would block here for ever.
  ASSERT_EQ(write(ends[1], day1Route.data(), day1Route.size()),
            static_cast<ssize_t>(day1Route.size()));
  // Without this the program would wait for more input after the last byte, as the pipe would
  // still have a writer.
  close(ends[1]);
  const Result result = run({program, "/dev/stdin", "1"}, {{"LC_ALL=C.UTF-8"}, ends[0]});
  close(ends[0]);
  EXPECT_EQ(result.out, day1Report);
  EXPECT_EQ(result.status, 0);
}

TEST_F(Streams, ReadsAFifo) {
  const std::string fifo = folder.path() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Options options{{"LC_ALL=C.UTF-8"}};
  // Has to run while the program does: opening a fifo for writing blocks until someone opens it
  // for reading.
  options.whileRunning = [&](pid_t) {
    const int writer = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    // In two writes, so that the reader may see the text in pieces.
    const std::size_t half = day1Route.size() / 2;
    EXPECT_EQ(write(writer, day1Route.data(), half), static_cast<ssize_t>(half));
    EXPECT_EQ(write(writer, day1Route.data() + half, day1Route.size() - half),
              static_cast<ssize_t>(day1Route.size() - half));
    // Closing the one writer gives the program its end of file.
    close(writer);
  };
  const Result result = run({program, fifo, "1"}, options);
  EXPECT_EQ(result.out, day1Report);
  EXPECT_EQ(result.status, 0);
}

TEST_F(Streams, UnreadableFileIsAFailure) {
  Options options{{"LC_ALL=C.UTF-8"}};
  // Root may read any file; nobody may not, once the folder lets it look inside.
  options.unprivileged = geteuid() == 0;
  // mkdtemp makes the folder for its owner alone. Execute permission lets others reach a file in
  // it by name, so that the refusal comes from the file and not from the folder.
  fs::permissions(folder.path(), fs::perms::others_exec, fs::perm_options::add);
  // No permission for the owner either, so the test also holds when it is not run by root.
  fs::permissions(route, fs::perms::none);
  const Result result = run({program, route, "1"}, options);
  EXPECT_EQ(result.err, "routecheck: cannot open route file '" + route + "': Permission denied\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 1);
}

TEST(ReadError, IsAFailureThatNamesTheFile) {
  // The kernel refuses to read a process's memory at address 0.
  const Result result = run({program, "/proc/self/mem", "1"}, {{"LC_ALL=C.UTF-8"}});
  // Opening this file succeeds and reading it fails, so the message says "cannot read" and not
  // "cannot open".
  EXPECT_EQ(result.err,
            "routecheck: cannot read route file '/proc/self/mem': Input/output error\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 1);
}

// About 3.6 million bytes, and the report line is longer still: far more than a pipe holds by
// default, so writing it takes many steps.
const std::string unknownWordsRoute = "p1 " + repeated("xy ", 1200000) + "p1";
// One repetition fewer with its space, because the last word is followed by the closing quote.
const std::string unknownWordsReport =
    "\"Unknown entities in path: " + repeated("xy ", 1199999) + "xy\"\n";

TEST(NonBlockingOutput, IsWaitedFor) {
  const Folder folder;
  const std::string route = folder.write("route", unknownWordsRoute);
  Options options{{"LC_ALL=C.UTF-8"}};
  // A write to the full pipe now fails with EAGAIN instead of blocking. The program has to wait
  // and go on from where it stopped, or the report would lack bytes or hold some twice.
  options.nonBlockingOut = true;
  // A slow reader: the pipe fills long before it starts.
  options.whileRunning = [](pid_t) { usleep(200000); };
  const Result result = run({program, route, "1"}, options);
  EXPECT_EQ(result.err, "");
  // Compared inside EXPECT_TRUE so that a difference prints the size and not two texts of millions
  // of bytes.
  EXPECT_TRUE(result.out == unknownWordsReport) << result.out.size() << " bytes";
  EXPECT_EQ(result.status, 0);
}

TEST(FileSizeLimit, IsAFailureToWrite) {
  const Folder folder;
  const std::string route = folder.write("route", unknownWordsRoute);
  const std::string outFile = folder.path() + "/out";
  // A regular file, as the size limit does not act on pipes; standard error is still a pipe, so
  // the message gets through.
  const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(out, 0);
  Options options{{"LC_ALL=C.UTF-8"}, -1, out};
  // Below the 3.6 million bytes of the report, so the limit is met in the middle of the line. A
  // write beyond it raises SIGXFSZ, whose default is to kill the process, and fails with EFBIG
  // where the signal is ignored or caught; the expected text is that of EFBIG.
  options.fileSize = 1000000;
  const Result result = run({program, route, "1"}, options);
  close(out);
  EXPECT_EQ(result.err, "routecheck: cannot write the report line: File too large\n");
  EXPECT_EQ(result.status, 1);
}

// The sanitizers reserve terabytes of address space and catch the fatal signals themselves.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with this macro. The definition is the same as the one
// above, so meeting both is no conflict.
#define SANITIZED 1
#endif
#if defined(SANITIZED)
// A constant and not an #if around the tests, so that they are still compiled in a sanitized build
// and show up there as skipped.
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif

struct MemoryCase {
  std::string name;
  // A function, so that a text of up to 128 MiB is made when its test runs and not for each case
  // while the tests are being registered.
  std::function<std::string()> route;
  std::string report;  // the report line when the memory suffices; empty: not compared
};

void PrintTo(const MemoryCase& c, std::ostream* os) {
  *os << c.name;
}

class OutOfMemory : public testing::TestWithParam<MemoryCase> {};

constexpr std::size_t mebibyte = std::size_t{1} << 20;

// At each limit the run either gives its report or ends as the failure, never as an abort;
// the smallest limit is too small for any of these routes.
TEST_P(OutOfMemory, IsAFailure) {
  if (sanitized) {
    GTEST_SKIP() << "the sanitizers reserve address space of their own";
  }
  const Folder folder;
  // Written once and read by all four runs. The limits hold in the child alone, so the test itself
  // can build the large text.
  const std::string route = folder.write("route", GetParam().route());
  for (const std::size_t limit : {16 * mebibyte, 32 * mebibyte, 64 * mebibyte, 96 * mebibyte}) {
    Options options{{"LC_ALL=C.UTF-8"}};
    options.addressSpace = limit;
    const Result result = run({program, route, "1"}, options);
    // At 16 MiB a success is not accepted: the run falls through to the checks below and fails
    // them. Above that, either end is right, because how much memory the program needs is not
    // fixed here.
    if (result.status == 0 && limit > 16 * mebibyte) {
      EXPECT_EQ(result.err, "");
      if (!GetParam().report.empty()) {
        EXPECT_TRUE(result.out == GetParam().report) << result.out.size() << " bytes";
      }
      continue;
    }
    EXPECT_EQ(result.err, "routecheck: out of memory\n") << limit / mebibyte << " MiB";
    // No part of a report may have been written before the memory ran out.
    EXPECT_EQ(result.out, "") << limit / mebibyte << " MiB";
    EXPECT_EQ(result.status, 1) << limit / mebibyte << " MiB";
  }
}

// An empty report leaves the line uncompared, but a run that succeeds must still have an empty
// standard error.
INSTANTIATE_TEST_SUITE_P(
    Routes, OutOfMemory,
    testing::Values(MemoryCase{"ManyNames", [] { return manyNames(128 * mebibyte); },
                               "\"Multiple occurences in path: " + everyNameInNameOrder() + "\"\n"},
                    MemoryCase{"ManyUnknownWords",
                               [] { return "p1 " + repeated("xy ", 64 * mebibyte / 3) + "p1"; },
                               ""},
                    MemoryCase{"OneLongWord",
                               [] { return "p1 " + std::string(64 * mebibyte, 'x') + " p1"; }, ""}),
    [](const testing::TestParamInfo<MemoryCase>& info) { return info.param.name; });

// One word without end: any limit is reached.
TEST(OutOfMemory, EndlessInput) {
  if (sanitized) {
    GTEST_SKIP() << "the sanitizers reserve address space of their own";
  }
  Options options{{"LC_ALL=C.UTF-8"}};
  // The limit is also what ends this test, since /dev/zero gives bytes without end and none of
  // them is white space.
  options.addressSpace = 256 * mebibyte;
  const Result result = run({program, "/dev/zero", "1"}, options);
  EXPECT_EQ(result.err, "routecheck: out of memory\n");
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.status, 1);
}

struct SignalCase {
  int number;
  // Without the program's name and the line feed, which the test adds.
  std::string message;
};

// A fatal signal, here sent from outside while the program waits for its route file, ends the
// run as a failure too.
TEST(FatalSignal, IsAFailure) {
  if (sanitized) {
    GTEST_SKIP() << "the sanitizers catch these signals themselves";
  }
  // Each signal gets a folder and a fifo of its own, so nothing is left over from the run before.
  for (const SignalCase& sent : std::vector<SignalCase>{
           {SIGSEGV, "internal failure: invalid memory access or stack overflow (SIGSEGV)"},
           {SIGBUS, "internal failure: bus error (SIGBUS)"},
           {SIGFPE, "internal failure: arithmetic exception (SIGFPE)"},
           {SIGILL, "internal failure: illegal instruction (SIGILL)"},
           {SIGABRT, "internal failure: aborted (SIGABRT)"},
           {SIGSYS, "internal failure: bad system call (SIGSYS)"},
           {SIGXCPU, "CPU time limit exceeded"}}) {
    const Folder folder;
    const std::string fifo = folder.path() + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    int writer = -1;
    Options options{{"LC_ALL=C.UTF-8"}};
    // The writer is kept open and nothing is written, so the program is still waiting for its
    // route when the signal arrives.
    options.whileRunning = [&](pid_t child) {
      // Opening returns once the program has opened its end, well after it started.
      writer = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);
      kill(child, sent.number);
    };
    const Result result = run({program, fifo, "1"}, options);
    // Closed after the run has ended; closed earlier, the fifo would look like an empty route file
    // and the program could end with that failure instead.
    close(writer);
    EXPECT_EQ(result.err, "routecheck: " + sent.message + "\n");
    EXPECT_EQ(result.out, "");
    // Status 1 shows that the program itself reported the signal and exited. Had the signal killed
    // it, run() would give 128 and the number, 139 for SIGSEGV.
    EXPECT_EQ(result.status, 1) << sent.message;
  }
}

}  // namespace
