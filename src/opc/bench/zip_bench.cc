// Inflates every entry of the given decks, several passes, and prints one
// JSON line: {"bytes": inflated bytes per pass, "seconds": best pass}.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "opc/package/package_entries.h"

int main(int argc, char** argv) {
  int passes = 5;
  std::vector<std::vector<uint8_t>> decks;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--passes" && i + 1 < argc) {
      passes = std::atoi(argv[++i]);
      continue;
    }
    std::ifstream in(arg, std::ios::binary);
    decks.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  uint64_t bytes = 0;
  double best = 1e30;
  size_t failures = 0;
  for (int pass = 0; pass < passes; ++pass) {
    uint64_t pass_bytes = 0;
    failures = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const auto& deck : decks) {
      auto entries = vmq::opc::read_package_entries(deck);
      if (auto* read = std::get_if<vmq::opc::PackageEntries>(&entries)) {
        for (const auto& part : read->parts) pass_bytes += part.bytes.size();
      } else {
        ++failures;
      }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    best = std::min(best, seconds);
    bytes = pass_bytes;
  }
  std::printf("{\"bytes\": %llu, \"seconds\": %.6f, \"decks\": %zu, \"failures\": %zu}\n",
              static_cast<unsigned long long>(bytes), best, decks.size(), failures);
  return 0;
}
