# The harnesses need clang++ and its libFuzzer and sanitizer runtimes; say which is missing
# at configure rather than at the first link.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "ROUTECHECK_FUZZ needs clang++ (configure with -DCMAKE_CXX_COMPILER=clang++)")
endif()
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-fsanitize=fuzzer,address,undefined")
set(CMAKE_REQUIRED_LINK_OPTIONS "-fsanitize=fuzzer,address,undefined")
check_cxx_source_compiles([[
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
]] ROUTECHECK_HAVE_LIBFUZZER)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(NOT ROUTECHECK_HAVE_LIBFUZZER)
  string(REGEX MATCH "^[0-9]+" clang_major "${CMAKE_CXX_COMPILER_VERSION}")
  message(FATAL_ERROR "clang++ ${CMAKE_CXX_COMPILER_VERSION} cannot link a libFuzzer harness: "
                      "its runtime is missing (Debian and Ubuntu: libclang-rt-${clang_major}-dev)")
endif()
