// Writes and reads the charts list of one large chart (64 series of 3,000
// points with labels and styles) and prints one JSON line with the best
// time of each; the text is saved for the peer to read and write.
// Usage: bench_charts <rounds> <text path>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "pptx/model/chart/chart_part_json.h"
#include "pptx/testing/chart_generator.h"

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
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <rounds> <text path>\n", argv[0]);
    return 2;
  }
  const int rounds = std::max(1, std::atoi(argv[1]));
  std::vector<vmq::pptx::ChartPart> charts(1);
  charts[0].part_path = "ppt/charts/chart1.xml";
  charts[0].theme_part_path = "ppt/theme/theme1.xml";
  charts[0].chart = vmq::pptx::testing::make_large_chart(64, 3000);

  std::string text;
  const double write_seconds = best_seconds(rounds, [&] {
    text.clear();
    text.shrink_to_fit();
    vmq::pptx::write_chart_parts(charts, text);
  });
  bool ok = true;
  const double read_seconds = best_seconds(rounds, [&] {
    auto read = vmq::pptx::read_chart_parts_json_bytes(text);
    ok = ok && read.ok();
  });
  ok = ok && *vmq::pptx::read_chart_parts_json_bytes(text) == charts;

  std::ofstream(argv[2], std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  std::printf("{\"bytes\":%zu,\"writeSeconds\":%.9f,\"readSeconds\":%.9f,\"ok\":%s}\n", text.size(), write_seconds,
              read_seconds, ok ? "true" : "false");
  return ok ? 0 : 1;
}
