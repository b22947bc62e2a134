// Runs a harness's checks without libFuzzer: each argument is an input file or a folder of
// them (a corpus), and every input is given to LLVMFuzzerTestOneInput once, in name order.
// A broken property aborts; no input at all is a failure too, so that a lost corpus shows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> inputsOf(const std::filesystem::path& argument) {
  if (!std::filesystem::is_directory(argument)) {
    return {argument};
  }
  std::vector<std::filesystem::path> inputs;
  for (const auto& entry : std::filesystem::directory_iterator(argument)) {
    if (entry.is_regular_file()) {
      inputs.push_back(entry.path());
    }
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t replayed = 0;
  for (int k = 1; k < argc; ++k) {
    std::error_code error;
    if (!std::filesystem::exists(argv[k], error)) {
      std::fprintf(stderr, "no such input: %s\n", argv[k]);
      return 1;
    }
    for (const auto& input : inputsOf(argv[k])) {
      // Exactly the input's size, so that the address sanitizer sees a read past its end.
      std::vector<std::uint8_t> data(std::filesystem::file_size(input));
      std::ifstream file(input, std::ios::binary);
      if (!file.read(reinterpret_cast<char*>(data.data()),
                     static_cast<std::streamsize>(data.size()))) {
        std::fprintf(stderr, "cannot read %s\n", input.c_str());
        return 1;
      }
      std::printf("%s\n", input.c_str());
      std::fflush(stdout);
      LLVMFuzzerTestOneInput(data.data(), data.size());
      ++replayed;
    }
  }
  if (replayed == 0) {
    std::fprintf(stderr, "no inputs to replay\n");
    return 1;
  }
  std::printf("%zu inputs replayed\n", replayed);
  return 0;
}
