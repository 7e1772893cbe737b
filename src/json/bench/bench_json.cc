// Benchmark driver: reads a deck-like JSON text (a list of example slides)
// repeatedly for a while, then writes the parsed records repeatedly, and
// prints one JSON line with both throughputs.
//
//   bench_json <file> <seconds>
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

  size_t reads = 0;
  size_t slides = 0;
  auto start = clock::now();
  double read_elapsed = 0;
  do {
    auto deck = vmq::json::from_bytes<bench::Deck>(text);
    slides += deck->slides.size();
    ++reads;
    read_elapsed = std::chrono::duration<double>(clock::now() - start).count();
  } while (read_elapsed < seconds);

  size_t writes = 0;
  size_t written = 0;
  start = clock::now();
  double write_elapsed = 0;
  do {
    std::string out = vmq::json::to_json(*first);
    written += out.size();
    ++writes;
    write_elapsed = std::chrono::duration<double>(clock::now() - start).count();
  } while (write_elapsed < seconds);

  std::printf(
      "{\"bytes\":%zu,\"written_bytes\":%zu,\"slides\":%zu,\"read_mb_per_s\":%.3f,\"write_mb_per_s\":%.3f}\n",
      text.size(), written / writes, slides / reads, text.size() * reads / read_elapsed / 1e6,
      written / write_elapsed / 1e6);
  return 0;
}
