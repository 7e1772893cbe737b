// Writes the seed texts of the chart_text fuzz target into the folder given
// as its argument: generated chart parts, a few to a file.
// Build by hand against a build tree's libraries, e.g.
//   g++ -std=c++20 -Isrc src/pptx/fuzz/chart_text_seeds.cc -o /tmp/seeds \
//     build/x/src/pptx/libvmq_pptx.a build/x/src/drawingml/libvmq_drawingml.a \
//     build/x/src/opc/libvmq_opc.a build/x/src/json/libvmq_json.a
//   /tmp/seeds src/pptx/fuzz/corpus/chart_text
#include <cstdio>
#include <fstream>
#include <string>

#include "pptx/model/chart/chart_part_json.h"
#include "pptx/testing/chart_generator.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  for (int file = 0; file < 12; ++file) {
    std::string text = "[";
    for (int i = 0; i < 3; ++i) {
      if (i) text += ",";
      vmq::pptx::ChartPart part;
      const uint64_t seed = static_cast<uint64_t>(file * 3 + i);
      part.part_path = "ppt/charts/chart" + std::to_string(seed) + ".xml";
      if (seed % 2) part.theme_part_path = "ppt/theme/theme1.xml";
      part.chart = vmq::pptx::testing::make_random_chart(seed);
      vmq::pptx::write_chart_part(part, text);
    }
    text += "]";
    const std::string name = folder + "/generated_" + std::to_string(file);
    std::ofstream(name, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
    std::printf("%s: %zu bytes\n", name.c_str(), text.size());
  }
  return 0;
}
