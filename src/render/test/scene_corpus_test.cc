// Every slide of every shared corpus deck renders, writes valid JSON and
// writes it again byte for byte; skipped without the shared data.
#include <gtest/gtest.h>

#include "display/json/display_list_json.h"
#include "edit/session/open_from_bytes.h"
#include "edit/test/corpus_decks.h"
#include "json/codec.h"
#include "json/value.h"
#include "render/scene/render_slide.h"

namespace vmq::render {
namespace {

TEST(SceneCorpus, EverySlideRendersRepeatably) {
  const auto decks = edit::testing::corpus_decks();
  if (decks.empty()) GTEST_SKIP() << "shared corpus not found";
  size_t slides = 0;
  for (const auto& path : decks) {
    const std::vector<uint8_t> bytes = edit::testing::read_bytes(path);
    auto session = edit::open_session_from_bytes(bytes, pptx::ParseLimits{}, 1);
    if (!session.ok()) continue;  // decks the loader refuses are its tests' concern
    for (uint64_t index = 0;; ++index) {
      SessionRender first = render_session_slide(**session, nullptr, index);
      if (!first.ok()) {
        const auto& failure = std::get<RenderFailure>(first.outcome);
        const auto* layout = std::get_if<display::LayoutError>(&failure);
        ASSERT_TRUE(layout != nullptr && layout->kind == display::LayoutErrorKind::SlideIndexOutsideDeck)
            << path.filename() << " slide " << index;
        break;
      }
      std::string text, again;
      display::display_list_json(std::get<display::DisplayList>(first.outcome), text);
      SessionRender second = render_session_slide(**session, nullptr, index);
      ASSERT_TRUE(second.ok());
      display::display_list_json(std::get<display::DisplayList>(second.outcome), again);
      EXPECT_EQ(text, again) << path.filename() << " slide " << index;
      EXPECT_TRUE(json::from_bytes<json::Value>(text).ok()) << path.filename() << " slide " << index;
      ++slides;
    }
  }
  EXPECT_GT(slides, 0u);
}

}  // namespace
}  // namespace vmq::render
