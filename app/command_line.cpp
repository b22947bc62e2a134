#include "app/command_line.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "data/fatal.hpp"
#include "evaluation/decode.hpp"
#include "evaluation/parse.hpp"
#include "evaluation/report.hpp"
#include "evaluation/report_line.hpp"
#include "evaluation/unicode.hpp"

namespace routecheck {
namespace {

// Large enough that a read costs little per byte, small enough that only one block is held.
constexpr std::size_t blockSize = std::size_t{1} << 20;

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

bool isControl(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

void appendEscaped(std::string& quoted, std::string_view bytes) {
  constexpr std::string_view hex = "0123456789abcdef";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    quoted += "\\x";
    quoted += hex[byte >> 4];
    quoted += hex[byte & 0xF];
  }
}

// The bytes of a name that decoded to `text`: as they are, unless the text holds a control
// character; a quote or backslash gets a backslash so that escapes stay unambiguous.
void appendShown(std::string& quoted, std::string_view bytes, std::string_view text) {
  for (std::string_view rest = text; !rest.empty();) {
    const auto c = decodeUtf8(rest);
    if (!c || isControl(c->value)) {
      appendEscaped(quoted, bytes);
      return;
    }
    rest.remove_prefix(c->length);
  }
  if (text == "'" || text == "\\") {
    quoted += '\\';
  }
  quoted += bytes;
}

// The path of the whole file, read in large blocks; `size` is 0 when it is not known.
Path readRoute(int fd, std::size_t size, std::string_view name, std::string_view charset) {
  PathBuilder builder;
  if (size > 0) {
    builder.expectBytes(size);
  }
  auto decoder = Decoder::forCharset(charset);
  if (!decoder) {
    throw FatalError("cannot read route file " + quotedFileName(name, charset) +
                     ": the locale's character encoding " + std::string(charset) +
                     " is not supported");
  }
  const auto invalid = [&] {
    return FatalError("route file " + quotedFileName(name, charset) + " is not valid " +
                      decoder->charset() + ": invalid byte sequence at byte offset " +
                      std::to_string(decoder->invalidAt()));
  };
  const auto buffer = std::make_unique_for_overwrite<char[]>(blockSize);
  for (;;) {
    const ssize_t got = read(fd, buffer.get(), blockSize);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      failOnFile("cannot read", name, charset, errno);
    }
    if (got == 0) {
      break;
    }
    const auto block =
        decoder->decode(std::string_view(buffer.get(), static_cast<std::size_t>(got)));
    if (!block) {
      throw invalid();
    }
    builder.feed(block->carried);
    builder.feed(block->text);
  }
  const auto last = decoder->finish();
  if (!last) {
    throw invalid();
  }
  builder.feed(*last);
  return std::move(builder).finish();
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

std::string interactiveMain(DeferredDay day, std::string fileName, std::string_view charset) {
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
  Path path = readRoute(file.get(), sized ? static_cast<std::size_t>(status.st_size) : 0, fileName,
                        charset);
  return processing({std::move(day), std::move(path)});
}

void main(const Arguments& arguments, std::string_view charset, const LineSink& put) {
  std::string fileName = getFileName(arguments);
  DeferredDay day = getDay(arguments, charset);
  const std::string report = interactiveMain(std::move(day), std::move(fileName), charset);
  // In pieces: the report of a route file full of unknown words is as large as the file, and
  // its line need not exist whole beside it. Nothing can fail from here on but the writes.
  constexpr std::size_t pieceBytes = std::size_t{1} << 20;
  reportLinePieces(report, pieceBytes, put);
}

std::string_view programName(std::string_view startedAs) {
  const auto slash = startedAs.rfind('/');
  return slash == std::string_view::npos ? startedAs : startedAs.substr(slash + 1);
}

std::string quotedFileName(std::string_view name, std::string_view charset) {
  std::string quoted = "'";
  // The name goes through the decoder one byte at a time, so that each character's bytes
  // are known; after an invalid byte a fresh decoder starts on the byte after it.
  std::size_t start = 0;
  while (start < name.size()) {
    auto decoder = Decoder::forCharset(charset);
    if (!decoder) {
      decoder = Decoder::forCharset("ANSI_X3.4-1968");
    }
    std::size_t shownTo = start;
    std::size_t at = start;
    for (; at < name.size(); ++at) {
      const auto block = decoder->decode(name.substr(at, 1));
      if (!block) {
        break;
      }
      const std::string text = std::string(block->carried) + std::string(block->text);
      if (!text.empty()) {
        appendShown(quoted, name.substr(shownTo, at + 1 - shownTo), text);
        shownTo = at + 1;
      }
    }
    if (at == name.size() && decoder->finish()) {
      // Bytes that gave no character of their own, such as shift sequences.
      appendEscaped(quoted, name.substr(shownTo));
      break;
    }
    const std::size_t invalid = start + static_cast<std::size_t>(decoder->invalidAt());
    appendEscaped(quoted, name.substr(shownTo, invalid + 1 - shownTo));
    start = invalid + 1;
  }
  quoted += '\'';
  return quoted;
}

std::string failureLine(std::string_view program, std::string_view message) {
  std::string line(program);
  line += ": ";
  line += message;
  line += '\n';
  return line;
}

}  // namespace routecheck
