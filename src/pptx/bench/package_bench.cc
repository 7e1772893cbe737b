// Writes and reads the package text of a generated package and prints one
// JSON line with the best time of each, so the Python side can compare them
// with another JSON library on the very same text (saved to <text path>).
// Usage: bench_package <target bytes> <rounds> <text path>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "pptx/model/package/pptx_package_json.h"
#include "pptx/testing/sample_package.h"

namespace {

template <typename F>
double best_seconds(int rounds, F&& run) {
  double best = 1e300;
  for (int round = 0; round < rounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    run();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <target bytes> <rounds> <text path>\n", argv[0]);
    return 2;
  }
  const size_t target = std::strtoull(argv[1], nullptr, 10);
  const int rounds = std::max(1, std::atoi(argv[2]));
  const vmq::pptx::PptxPackage package = vmq::pptx::testing::make_large_package(target);

  std::string text;
  const double write_seconds = best_seconds(rounds, [&] {
    text.clear();
    text.shrink_to_fit();  // each round grows its buffer from nothing, as the deck document does
    vmq::pptx::write_pptx_package(package, text);
  });
  bool ok = true;
  const double read_seconds = best_seconds(rounds, [&] {
    auto read = vmq::pptx::package_from_json(text);
    ok = ok && read.ok();
  });
  ok = ok && vmq::pptx::package_from_json(text)->same_content(package);

  std::ofstream(argv[3], std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  std::printf("{\"bytes\":%zu,\"slides\":%zu,\"media\":%zu,\"writeSeconds\":%.9f,\"readSeconds\":%.9f,\"ok\":%s}\n",
              text.size(), package.slides.size(), package.media.size(), write_seconds, read_seconds,
              ok ? "true" : "false");
  return ok ? 0 : 1;
}
