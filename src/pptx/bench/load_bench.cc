// Loads each given deck repeatedly and prints one JSON line per deck with
// the best time of a load, then one line with the peak resident memory.
// Usage: bench_load <rounds> <deck>...
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "pptx/load/package_loader.h"

int main(int argc, char** argv) {
  const int first = 1;
  if (argc < first + 2) {
    std::fprintf(stderr, "usage: %s <rounds> <deck>...\n", argv[0]);
    return 2;
  }
  const int rounds = std::max(1, std::atoi(argv[first]));
  for (int i = first + 1; i < argc; ++i) {
    // Held in shared ownership, as a caller that read the file itself would:
    // the package then views its stored entries instead of copying them.
    std::ifstream in(argv[i], std::ios::binary);
    const auto bytes = std::make_shared<const std::vector<uint8_t>>((std::istreambuf_iterator<char>(in)),
                                                                    std::istreambuf_iterator<char>());
    double best = 1e300;
    bool ok = false;
    for (int round = 0; round < rounds; ++round) {
      const auto start = std::chrono::steady_clock::now();
      auto result = vmq::pptx::load::parse_package(bytes, vmq::pptx::ParseLimits{});
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      ok = std::holds_alternative<vmq::pptx::PptxPackage>(result);
      best = std::min(best, seconds);
    }
    std::printf("{\"deck\":\"%s\",\"bytes\":%zu,\"seconds\":%.9f,\"ok\":%s}\n", argv[i], bytes->size(), best,
                ok ? "true" : "false");
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("{\"peakRssKb\":%ld}\n", usage.ru_maxrss);
  return 0;
}
