// The process entry: the only place that touches the locale, argv, standard output and
// standard error.
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <string>
#include <string_view>

#include "app/command_line.hpp"
#include "data/fatal.hpp"

namespace {

// 0, or the errno of the write that failed.
int writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  // A reader that has gone away shows as EPIPE instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  const std::string charset = nl_langinfo(CODESET);
  const std::string_view program = argc > 0 ? routecheck::programName(argv[0]) : "";
  const routecheck::Arguments arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  try {
    int error = 0;
    routecheck::main(arguments, charset, [&error](std::string_view piece) {
      error = writeAll(STDOUT_FILENO, piece);
      return error == 0;
    });
    if (error != 0 && error != EPIPE) {
      throw routecheck::FatalError(std::string("cannot write the report line: ") +
                                   std::strerror(error));
    }
    return 0;
  } catch (const routecheck::FatalError& failure) {
    writeAll(STDERR_FILENO, routecheck::failureLine(program, failure.message()));
    return 1;
  }
}
