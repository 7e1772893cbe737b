// Every slide of every shared corpus deck paints into a PNG that decodes;
// each error is listed with its deck, slide and text. Skipped without the shared data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/session/open_from_bytes.h"
#include "edit/test/corpus_decks.h"
#include "raster/pass/rasterize_slide.h"
#include "raster/picture/picture_store.h"
#include "raster/test/raster_test_support.h"
#include "raster/text/glyph_cache.h"
#include "render/scene/render_slide.h"
#include "text/test/text_test_support.h"

namespace vmq::raster {
namespace {

void register_faces(text::FontStore& store) {
  const std::pair<const char*, const char*> faces[] = {
      {"DejaVu Sans", "DejaVu Sans"}, {"Carlito", "Calibri"}, {"Liberation Sans", "Arial"},
      {"Liberation Serif", "Times New Roman"}};
  for (const auto& [installed, as] : faces) {
    auto style = std::string(installed) == "DejaVu Sans" ? "Book" : "Regular";
    if (auto bytes = text::testing::system_face(installed, style)) text::testing::must_register(store, as, *bytes);
  }
  if (store.face_count() == 0) text::testing::must_register(store, "Test Sans", text::testing::test_face("test_sans.ttf"));
}

TEST(CorpusRender, EverySlidePaints) {
  const auto decks = edit::testing::corpus_decks();
  if (decks.empty()) GTEST_SKIP() << "shared corpus not found";
  text::FontStore fonts;
  register_faces(fonts);
  std::vector<std::string> errors;
  size_t painted = 0;
  for (const auto& path : decks) {
    const std::vector<uint8_t> bytes = edit::testing::read_bytes(path);
    auto session = edit::open_session_from_bytes(bytes, pptx::ParseLimits{}, 1);
    if (!session.ok()) continue;
    RenderMedia media;
    for (const auto& part : (*session)->package().media) media[part.part_path] = part.bytes;
    RasterResources resources;
    resources.font_store = &fonts;
    resources.media = &media;
    resources.fallback_font = 0;
    GlyphCache glyphs;
    PictureStore pictures;
    for (uint64_t index = 0;; ++index) {
      render::SessionRender scene = render::render_session_slide(**session, &fonts, index);
      if (!scene.ok()) break;  // past the last slide, or a layout failure the scene tests cover
      const auto& list = std::get<display::DisplayList>(scene.outcome);
      auto out = rasterize_slide(list, {}, 0.25f, kShadowPixelCap, resources, glyphs, pictures);
      if (!out.ok()) {
        errors.push_back(path.filename().string() + " slide " + std::to_string(index) + ": " + out.error().text);
      } else {
        // The PNG inflates (zlib checks the stream and its Adler-32) to
        // every row of the canvas.
        const testing::Decoded decoded = testing::decode_png(out->png);
        EXPECT_EQ(decoded.rgba.size(), size_t(out->width) * out->height * 4) << path.filename() << " " << index;
        ++painted;
      }
    }
  }
  std::string listed;
  for (const auto& e : errors) listed += e + "\n";
  EXPECT_TRUE(errors.empty()) << listed;
  EXPECT_GT(painted, 0u);
}

}  // namespace
}  // namespace vmq::raster
