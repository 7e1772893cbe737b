// Writes the seed texts of the package_text fuzz target into the folder
// given as its argument: the sample package whole and cut down to a few of
// its record kinds, each well under the fuzzer's input size.
// Build by hand against a build tree's libraries, e.g.
//   g++ -std=c++20 -Isrc src/pptx/fuzz/package_text_seeds.cc -o /tmp/seeds \
//     build/x/src/pptx/libvmq_pptx.a build/x/src/drawingml/libvmq_drawingml.a \
//     build/x/src/opc/libvmq_opc.a build/x/src/json/libvmq_json.a
//   /tmp/seeds src/pptx/fuzz/corpus/package_text
#include <cstdio>
#include <fstream>
#include <string>

#include "pptx/model/package/pptx_package_json.h"
#include "pptx/testing/sample_package.h"

namespace {

void save(const std::string& folder, const char* name, const vmq::pptx::PptxPackage& package) {
  std::string text;
  vmq::pptx::write_pptx_package(package, text);
  std::ofstream(folder + "/" + name, std::ios::binary).write(text.data(), static_cast<std::streamsize>(text.size()));
  std::printf("%s: %zu bytes\n", name, text.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  const vmq::pptx::PptxPackage sample = vmq::pptx::testing::make_sample_package();
  save(folder, "sample", sample);

  vmq::pptx::PptxPackage slides_only = sample;
  slides_only.layouts.clear();
  slides_only.masters.clear();
  slides_only.themes.clear();
  slides_only.media.clear();
  slides_only.charts.clear();
  slides_only.diagram_drawings.clear();
  slides_only.table_styles = {};
  save(folder, "slides_only", slides_only);

  vmq::pptx::PptxPackage parts_only = sample;
  parts_only.slides.clear();
  parts_only.comments.clear();
  parts_only.comment_authors.clear();
  save(folder, "parts_only", parts_only);

  vmq::pptx::PptxPackage empty;
  save(folder, "empty", empty);
  return 0;
}
