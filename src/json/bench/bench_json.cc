// Benchmark driver: reads a deck-like JSON text (a list of example slides)
// repeatedly for a while, then writes the parsed records repeatedly, and
// prints one JSON line with both throughputs.
//
//   bench_json <file> <seconds>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "json/describe.h"
#include "json/test/example_records.h"

namespace bench {
struct Deck {
  std::vector<vmq::json::example::Slide> slides;
};
}  // namespace bench

VMQ_JSON_DECLARE(bench::Deck)
template <>
struct vmq::json::Describe<bench::Deck> {
  static constexpr auto shape = record<bench::Deck>("Deck", field("slides", &bench::Deck::slides));
};
VMQ_JSON_DEFINE(bench::Deck)

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_json <file> <seconds>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  double seconds = std::atof(argv[2]);
  using clock = std::chrono::steady_clock;

  auto first = vmq::json::from_bytes<bench::Deck>(text);
  if (!first.ok()) {
    std::fprintf(stderr, "read failed: %s\n", first.error().text().c_str());
    return 1;
  }

  // The fastest round of each, like the Python side.
  auto since = [](clock::time_point t) { return std::chrono::duration<double>(clock::now() - t).count(); };
  size_t slides = first->slides.size();
  double best_read = 1e30;
  auto start = clock::now();
  do {
    auto t0 = clock::now();
    auto deck = vmq::json::from_bytes<bench::Deck>(text);
    best_read = std::min(best_read, since(t0));
    if (deck->slides.size() != slides) return 1;
  } while (since(start) < seconds);

  size_t written = 0;
  double best_write = 1e30;
  start = clock::now();
  do {
    auto t0 = clock::now();
    std::string out = vmq::json::to_json(*first);
    best_write = std::min(best_write, since(t0));
    written = out.size();
  } while (since(start) < seconds);

  std::printf(
      "{\"bytes\":%zu,\"written_bytes\":%zu,\"slides\":%zu,\"read_mb_per_s\":%.3f,\"write_mb_per_s\":%.3f}\n",
      text.size(), written, slides, text.size() / best_read / 1e6, written / best_write / 1e6);
  return 0;
}
