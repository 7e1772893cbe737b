// Every slide of every shared corpus deck renders, writes valid JSON and
// writes it again byte for byte; skipped without the shared data.
#include <gtest/gtest.h>

#include "display/json/display_list_json.h"
#include "edit/session/open_from_bytes.h"
#include "edit/test/corpus_decks.h"
#include "json/codec.h"
#include "json/value.h"
#include "render/scene/render_slide.h"
#include "text/test/text_test_support.h"

namespace vmq::render {
namespace {

// DejaVu Sans first (the default family), then open faces metric-compatible
// with the families decks name most; those not installed are left out.
void register_corpus_fonts(text::FontStore& store) {
  struct Face {
    const char* installed;
    const char* style;
    const char* registered_as;
    bool bold, italic;
  };
  // The first two columns find the installed face and the third is the family it is registered
  // under. Text a deck sets in Calibri is therefore measured with Carlito.
  const Face faces[] = {
      {"DejaVu Sans", "Book", "DejaVu Sans", false, false},   {"DejaVu Sans", "Bold", "DejaVu Sans", true, false},
      {"Carlito", "Regular", "Calibri", false, false},        {"Carlito", "Bold", "Calibri", true, false},
      {"Caladea", "Regular", "Cambria", false, false},        {"Liberation Sans", "Regular", "Arial", false, false},
      {"Liberation Serif", "Regular", "Times New Roman", false, false},
      {"Liberation Mono", "Regular", "Courier New", false, false},
  };
  for (const Face& face : faces) {
    if (auto bytes = text::testing::system_face(face.installed, face.style)) {
      text::testing::must_register(store, face.registered_as, *bytes, face.bold, face.italic);
    }
  }
  // A store without a face makes text layout fail with the no-font error, so the project's own
  // test face steps in on a machine that has none of the faces above.
  if (store.face_count() == 0) text::testing::must_register(store, "Test Sans", text::testing::test_face("test_sans.ttf"));
}

TEST(SceneCorpus, EverySlideRendersRepeatably) {
  const auto decks = edit::testing::corpus_decks();
  if (decks.empty()) GTEST_SKIP() << "shared corpus not found";
  text::FontStore fonts;
  register_corpus_fonts(fonts);
  size_t slides = 0;
  for (const auto& path : decks) {
    const std::vector<uint8_t> bytes = edit::testing::read_bytes(path);
    auto session = edit::open_session_from_bytes(bytes, pptx::ParseLimits{}, 1);
    if (!session.ok()) continue;  // decks the loader refuses are its tests' concern
    // The loop has no slide count to go by. It asks for the next index until a render fails, and a
    // deck of three slides ends at index 3.
    for (uint64_t index = 0;; ++index) {
      SessionRender first = render_session_slide(**session, &fonts, index);
      if (!first.ok()) {
        const auto& failure = std::get<RenderFailure>(first.outcome);
        const auto* layout = std::get_if<display::LayoutError>(&failure);
        // Running past the deck is the one failure accepted here. An edit error leaves `layout`
        // null and stops the test, as does a layout error of another kind, so a broken slide
        // cannot pass for the end of its deck.
        ASSERT_TRUE(layout != nullptr && layout->kind == display::LayoutErrorKind::SlideIndexOutsideDeck)
            << path.filename() << " slide " << index;
        break;
      }
      std::string text, again;
      display::display_list_json(std::get<display::DisplayList>(first.outcome), text);
      // The same session and store are used again, so state that the first render left behind in
      // either would show up as different text.
      SessionRender second = render_session_slide(**session, &fonts, index);
      ASSERT_TRUE(second.ok());
      display::display_list_json(std::get<display::DisplayList>(second.outcome), again);
      EXPECT_EQ(text, again) << path.filename() << " slide " << index;
      EXPECT_TRUE(json::from_bytes<json::Value>(text).ok()) << path.filename() << " slide " << index;
      ++slides;
    }
  }
  // Without this the test would pass having checked nothing, for example when the loader refuses
  // every deck found.
  EXPECT_GT(slides, 0u);
}

}  // namespace
}  // namespace vmq::render
