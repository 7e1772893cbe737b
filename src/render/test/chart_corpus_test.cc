// Every chart frame of the shared corpus decks is drawn as a chart with
// children (unless it has no series), never as the "Chart" placeholder, and within the primitive
// budget; skipped without the shared data.
#include <gtest/gtest.h>

#include <functional>

#include "edit/session/open_from_bytes.h"
#include "edit/test/corpus_decks.h"
#include "render/scene/render_slide.h"
#include "text/test/text_test_support.h"

namespace vmq::render {
namespace {

// Calls `f` on a primitive before descending into it, and descends into chart content alone, so
// primitives nested in charts are seen too.
void visit(const std::vector<display::Primitive>& primitives, const std::function<void(const display::Primitive&)>& f) {
  for (const display::Primitive& p : primitives) {
    f(p);
    if (const auto* chart = std::get_if<display::ChartContent>(&p.content)) visit(chart->primitives, f);
  }
}

TEST(ChartCorpus, EveryChartFrameIsDrawn) {
  const auto decks = edit::testing::corpus_decks();
  if (decks.empty()) GTEST_SKIP() << "shared corpus not found";
  text::FontStore fonts;
  // Carlito is registered under the name Calibri so that text asking for Calibri finds a face;
  // without it, the bundled test face lets layout run.
  if (auto carlito = text::testing::system_face("Carlito", "Regular")) {
    text::testing::must_register(fonts, "Calibri", *carlito);
  } else {
    text::testing::must_register(fonts, "Test Sans", text::testing::test_face("test_sans.ttf"));
  }
  size_t chart_decks = 0, charts = 0;
  for (const auto& path : decks) {
    const std::vector<uint8_t> bytes = edit::testing::read_bytes(path);
    auto session = edit::open_session_from_bytes(bytes, pptx::ParseLimits{}, 1);
    // Decks that do not open or hold no charts are passed over, not counted as failures.
    if (!session.ok() || (*session)->package().charts.empty()) continue;
    ++chart_decks;
    // The loop has no slide count to go by: it ends when rendering reports an index outside the
    // deck. Any other failure stops the test through the assertion below.
    for (uint64_t index = 0;; ++index) {
      SessionRender out = render_session_slide(**session, &fonts, index);
      if (!out.ok()) {
        const auto& failure = std::get<RenderFailure>(out.outcome);
        const auto* layout = std::get_if<display::LayoutError>(&failure);
        ASSERT_TRUE(layout != nullptr && layout->kind == display::LayoutErrorKind::SlideIndexOutsideDeck)
            << path.filename() << " slide " << index;
        break;
      }
      // Counted per slide: the direct children of all its charts are added together, including
      // those of nested charts.
      uint64_t children = 0;
      visit(std::get<display::DisplayList>(out.outcome).primitives, [&](const display::Primitive& p) {
        if (const auto* placeholder = std::get_if<display::PlaceholderContent>(&p.content)) {
          // Other placeholder labels are accepted; just the one that stands in for an undrawn
          // chart fails.
          EXPECT_NE(placeholder->label, std::optional<std::string>("Chart")) << path.filename() << " slide " << index;
        }
        if (const auto* chart = std::get_if<display::ChartContent>(&p.content)) {
          ++charts;
          children += chart->primitives.size();
          // A chart without series and without fill or title has nothing to draw.
          const bool empty_chart = chart->label.find(", 0 series,") != std::string::npos;
          EXPECT_TRUE(empty_chart || !chart->primitives.empty())
              << path.filename() << " slide " << index << " " << chart->label;
        }
      });
      EXPECT_LE(children, 100000u);
    }
  }
  // Without these two checks the test would pass if no deck opened or no chart was found.
  EXPECT_GT(chart_decks, 0u);
  EXPECT_GT(charts, 0u);
}

}  // namespace
}  // namespace vmq::render
