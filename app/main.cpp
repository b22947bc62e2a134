// The process entry: the only place that touches the locale, the environment, argv, signals,
// standard output and standard error.
#include <langinfo.h>
#include <poll.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/command_line.hpp"
#include "data/fatal.hpp"

namespace {

// The failure line is written without allocating, also from a signal handler: the program
// name is a view of argv[0], set before anything can fail.
std::string_view programShown;

// A write that took none of the bytes of a non-empty buffer.
constexpr int noProgress = -1;

// 0, or the errno of the write that failed (noProgress when it made none). A descriptor
// that its reader set non-blocking is waited for.
int writeAll(int fd, iovec* pieces, int count) {
  while (count > 0) {
    if (pieces->iov_len == 0) {
      ++pieces;
      --count;
      continue;
    }
    const ssize_t written = writev(fd, pieces, count);
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        pollfd ready{fd, POLLOUT, 0};
        if (poll(&ready, 1, -1) < 0 && errno != EINTR) {
          return errno;
        }
        continue;
      }
      return errno;
    }
    if (written == 0) {
      return noProgress;
    }
    for (auto done = static_cast<std::size_t>(written); done > 0; ++pieces, --count) {
      if (done < pieces->iov_len) {
        pieces->iov_base = static_cast<char*>(pieces->iov_base) + done;
        pieces->iov_len -= done;
        break;
      }
      done -= pieces->iov_len;
    }
  }
  return 0;
}

iovec piece(std::string_view text) {
  return {const_cast<char*>(text.data()), text.size()};
}

// Writes "PROGRAM: MESSAGE" and a line break on standard error, in one write where it can.
void writeFailure(std::string_view message, std::string_view more = {}) {
  iovec line[] = {piece(programShown), piece(": "), piece(message), piece(more), piece("\n")};
  writeAll(STDERR_FILENO, line, 5);
}

constexpr std::string_view outOfMemory = "out of memory";

// Whatever escaped the run ends it as a fatal failure, never as an abort; an exception that
// the program did not foresee too.
void writeFailureFor(const std::exception_ptr& escaped) {
  try {
    std::rethrow_exception(escaped);
  } catch (const routecheck::FatalError& failure) {
    writeFailure(failure.message());
  } catch (const std::bad_alloc&) {
    writeFailure(outOfMemory);
  } catch (const std::length_error&) {
    // A size past what a string or vector can hold: more memory than there is.
    writeFailure(outOfMemory);
  } catch (const std::exception& other) {
    writeFailure("internal failure: ", other.what());
  } catch (...) {
    writeFailure("internal failure: an unknown exception");
  }
}

[[noreturn]] void failNow(std::string_view message) {
  writeFailure(message);
  _exit(1);
}

void onTerminate() {
  // An exception thrown where none may pass, such as out of a destructor.
  if (const std::exception_ptr escaped = std::current_exception()) {
    writeFailureFor(escaped);
    _exit(1);
  }
  failNow("internal failure: terminated");
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define ROUTECHECK_SANITIZED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ROUTECHECK_SANITIZED 1
#endif

#if defined(ROUTECHECK_SANITIZED)
// The sanitizers' builds keep their own reports of the fatal signals.
void catchFatalSignals() {}
#else
struct FatalSignal {
  int number;
  std::string_view message;
};

constexpr FatalSignal fatalSignals[] = {
    {SIGSEGV, "internal failure: invalid memory access or stack overflow (SIGSEGV)"},
    {SIGBUS, "internal failure: bus error (SIGBUS)"},
    {SIGFPE, "internal failure: arithmetic exception (SIGFPE)"},
    {SIGILL, "internal failure: illegal instruction (SIGILL)"},
    {SIGABRT, "internal failure: aborted (SIGABRT)"},
    {SIGSYS, "internal failure: bad system call (SIGSYS)"},
    {SIGXCPU, "CPU time limit exceeded"}};

extern "C" void onFatalSignal(int number) {
  for (const FatalSignal& fatal : fatalSignals) {
    if (fatal.number == number) {
      failNow(fatal.message);
    }
  }
  failNow("internal failure: a fatal signal");
}

// The handlers run on a stack of their own, so that a stack overflow reaches them too.
alignas(64) char signalStack[1 << 16];

void catchFatalSignals() {
  stack_t stack{};
  stack.ss_sp = signalStack;
  stack.ss_size = sizeof signalStack;
  sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_handler = onFatalSignal;
  sigfillset(&action.sa_mask);
  // A fault inside the handler ends the process the default way rather than looping.
  action.sa_flags = SA_ONSTACK | SA_RESETHAND;
  for (const FatalSignal& fatal : fatalSignals) {
    sigaction(fatal.number, &action, nullptr);
  }
}
#endif

// Shown in a message: printable ASCII as it is, every other byte and the backslash as \xHH.
std::string shownPlainly(std::string_view text) {
  constexpr std::string_view hex = "0123456789abcdef";
  std::string shown;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '\\') {
      shown += c;
    } else {
      shown += "\\x";
      shown += hex[byte >> 4];
      shown += hex[byte & 0xF];
    }
  }
  return shown;
}

// The locale that the environment names for a category, by the precedence that setlocale
// applies: LC_ALL, then the category's own variable, then LANG.
std::string_view environmentLocale(const char* category) {
  for (const char* variable : {"LC_ALL", category, "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') {
      return value;
    }
  }
  return {};
}

// After setlocale(LC_ALL, "") failed, and so left the C locale in force: the locale of the
// environment that is missing, empty when none can be named.
std::string missingLocale() {
  struct Category {
    int id;
    const char* variable;
  };
  // The character type first: that one decides the encoding.
  constexpr Category categories[] = {{LC_CTYPE, "LC_CTYPE"},
                                     {LC_COLLATE, "LC_COLLATE"},
                                     {LC_MESSAGES, "LC_MESSAGES"},
                                     {LC_MONETARY, "LC_MONETARY"},
                                     {LC_NUMERIC, "LC_NUMERIC"},
                                     {LC_TIME, "LC_TIME"},
                                     {LC_ADDRESS, "LC_ADDRESS"},
                                     {LC_IDENTIFICATION, "LC_IDENTIFICATION"},
                                     {LC_MEASUREMENT, "LC_MEASUREMENT"},
                                     {LC_NAME, "LC_NAME"},
                                     {LC_PAPER, "LC_PAPER"},
                                     {LC_TELEPHONE, "LC_TELEPHONE"}};
  std::string missing;
  for (const Category& category : categories) {
    if (std::setlocale(category.id, "") == nullptr) {
      missing = shownPlainly(environmentLocale(category.variable));
      break;
    }
  }
  std::setlocale(LC_ALL, "C");
  return missing;
}

int run(int argc, char** argv) {
  routecheck::Encoding encoding;
  if (std::setlocale(LC_ALL, "") == nullptr) {
    encoding.missingLocale = missingLocale();
  }
  encoding.charset = nl_langinfo(CODESET);
  const routecheck::Arguments arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  int error = 0;
  routecheck::main(arguments, encoding, [&error](std::string_view bytes) {
    iovec line = piece(bytes);
    error = writeAll(STDOUT_FILENO, &line, 1);
    return error == 0;
  });
  if (error == noProgress) {
    throw routecheck::FatalError("cannot write the report line: standard output took no bytes");
  }
  if (error != 0 && error != EPIPE) {
    throw routecheck::FatalError(std::string("cannot write the report line: ") +
                                 std::strerror(error));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  programShown = argc > 0 ? routecheck::programName(argv[0]) : "";
  std::set_terminate(onTerminate);
  catchFatalSignals();
  // A reader that has gone away shows as EPIPE instead of ending the process, and a file
  // size limit as EFBIG.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  try {
    return run(argc, argv);
  } catch (...) {
    writeFailureFor(std::current_exception());
    return 1;
  }
}
