#pragma once

#include <cstddef>

namespace routecheck::detail {

// How many bytes from the start are ASCII: the decoders' fast way over what is nearly all of
// a route file. With SSE2 (64 bytes at a time) where the compiler offers it, finishing with
// the portable version, which takes 16 bytes at a time in 64-bit words.
std::size_t asciiRun(const unsigned char* at, std::size_t size);
std::size_t asciiRunPortable(const unsigned char* at, std::size_t size);

}  // namespace routecheck::detail
