#include "app/command_line.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <span>
#include <utility>

#include "data/fatal.hpp"
#include "evaluation/decode.hpp"
#include "evaluation/file_name.hpp"
#include "evaluation/read.hpp"
#include "evaluation/report.hpp"
#include "evaluation/report_line.hpp"

namespace routecheck {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) {
      close(fd_);
    }
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

[[noreturn]] void failOnFile(std::string_view what, std::string_view name, std::string_view charset,
                             int error) {
  throw FatalError(std::string(what) + " route file " + quotedFileName(name, charset) + ": " +
                   std::strerror(error));
}

// The block source over an open file: read(2) into the buffer, again after a signal.
BlockSource fileBlocks(int fd, std::string_view name, std::string_view charset) {
  return [fd, name, charset](std::span<char> buffer) -> std::size_t {
    for (;;) {
      const ssize_t got = read(fd, buffer.data(), buffer.size());
      if (got >= 0) {
        return static_cast<std::size_t>(got);
      }
      if (errno != EINTR) {
        failOnFile("cannot read", name, charset, errno);
      }
    }
  };
}

}  // namespace

std::string getFileName(const Arguments& arguments) {
  if (arguments.empty()) {
    throw FatalError("no route file name");
  }
  return arguments[0];
}

DeferredDay getDay(const Arguments& arguments, std::string_view charset) {
  if (arguments.size() < 2) {
    return DeferredDay::absent();
  }
  auto text = decodeText(charset, arguments[1]);
  return text ? DeferredDay::fromText(std::move(*text)) : DeferredDay::undecodable();
}

std::string interactiveMain(DeferredDay day, std::string fileName, const Encoding& encoding) {
  const std::string_view charset = encoding.charset;
  // A name with a NUL byte names no file; open would see only its start.
  if (fileName.find('\0') != std::string::npos) {
    failOnFile("cannot open", fileName, charset, EINVAL);
  }
  const FileDescriptor file(open(fileName.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) {
    failOnFile("cannot open", fileName, charset, errno);
  }
  struct stat status {};
  const bool known = fstat(file.get(), &status) == 0;
  // A directory opens, but holds no text.
  if (known && S_ISDIR(status.st_mode)) {
    failOnFile("cannot open", fileName, charset, EISDIR);
  }
  const bool sized = known && S_ISREG(status.st_mode) && status.st_size > 0;
  Path path =
      readRoute(fileBlocks(file.get(), fileName, charset), charset, fileName,
                sized ? std::optional(static_cast<std::size_t>(status.st_size)) : std::nullopt,
                encoding.missingLocale);
  return processing({std::move(day), std::move(path)});
}

void main(const Arguments& arguments, const Encoding& encoding, const LineSink& put) {
  std::string fileName = getFileName(arguments);
  DeferredDay day = getDay(arguments, encoding.charset);
  const std::string report = interactiveMain(std::move(day), std::move(fileName), encoding);
  // In pieces: the report of a route file full of unknown words is as large as the file, and
  // its line need not exist whole beside it. Nothing can fail from here on but the writes.
  constexpr std::size_t pieceBytes = std::size_t{1} << 20;
  reportLinePieces(report, pieceBytes, put);
}

std::string_view programName(std::string_view startedAs) {
  const auto slash = startedAs.rfind('/');
  return slash == std::string_view::npos ? startedAs : startedAs.substr(slash + 1);
}

}  // namespace routecheck
