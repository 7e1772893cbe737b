// Fuzzes chart drawing with chart records read from JSON bytes: the chart
// is laid out with the project's test face and must stay within its op
// budget, twice alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "drawingml/theme_defaults/default_scheme.h"
#include "pptx/model/chart/chart_json.h"
#include "render/chart/render_chart.h"
#include "render/chart_label/chart_label.h"
#include "text/font_store/font_store.h"

namespace {

// Serves both as the limit given to the sink and as the bound checked after drawing.
constexpr uint64_t kBudget = 100000;

// The face is registered once, on the first call, and the store is kept for the whole process, so
// inputs do not pay for loading it again. A face that is refused aborts at once, because no label
// could be tested without it.
const vmq::text::FontStore& fonts() {
  static const vmq::text::FontStore* const store = [] {
    auto* fonts = new vmq::text::FontStore();
    std::ifstream in(std::filesystem::path(VMQ_REPO_ROOT) / "src" / "text" / "test" / "faces" / "test_sans.ttf",
                     std::ios::binary);
    const std::vector<uint8_t> face((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!fonts->register_face("Test Sans", face, false, false)) std::abort();
    return fonts;
  }();
  return *store;
}

// The log and the sink are new on each call, so the second drawing starts from the same state as
// the first.
size_t drawn_children(const vmq::render::chart::ChartLayout& layout) {
  vmq::display::SubstitutionLog log;
  const vmq::render::ChartLabelContext labels{fonts(), {vmq::drawingml::default_theme_colors(), {}}, "chart", log};
  vmq::render::chart::ChartOpSink sink(
      [&](const vmq::render::ChartLabelRequest& r) { return vmq::render::layout_chart_label(labels, r); }, kBudget, 1);
  vmq::render::chart::render_chart(layout, 10, 20, 640, 360, sink);
  if (sink.primitives.size() > kBudget) std::abort();
  return sink.primitives.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto chart = vmq::pptx::read_chart_space_json_bytes(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!chart.ok()) return 0;
  const vmq::render::chart::ChartLayout layout = vmq::render::chart::build_chart_layout(*chart, "Test Sans");
  // The layout is built once and drawn twice; what must agree is the number of primitives, not
  // their contents.
  if (drawn_children(layout) != drawn_children(layout)) std::abort();
  return 0;
}
