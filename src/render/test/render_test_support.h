// Packages for the scene tests, built as records, and their slides rendered
// through an opened session (so the shapes come from the deck document's
// rows, as they do for the binding).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "edit/session/open_session.h"
#include "pptx/model/package/pptx_package.h"
#include "render/scene/render_slide.h"
#include "text/font_store/font_store.h"
#include "text/test/text_test_support.h"

namespace vmq::render::testing {

// The defaults put the shape at the origin with sides of 914400 EMU, which is one inch or 96 px.
// The id also goes into the name, so shapes with different ids get different names.
inline pptx::ShapeHeader header(uint32_t id, int64_t x = 0, int64_t y = 0, int64_t w = 914400, int64_t h = 914400) {
  pptx::ShapeHeader header;
  header.id = id;
  header.name = "Shape " + std::to_string(id);
  header.transform.x = x;
  header.transform.y = y;
  header.transform.width = w;
  header.transform.height = h;
  return header;
}

inline pptx::ShapeNode rect(uint32_t id, int64_t x = 0, int64_t y = 0, int64_t w = 914400, int64_t h = 914400) {
  pptx::Shape shape;
  shape.header = header(id, x, y, w, h);
  shape.geometry = "rect";
  return shape;
}

// One slide holding `shapes`, no layout, master or theme.
inline pptx::PptxPackage one_slide(std::vector<pptx::ShapeNode> shapes) {
  pptx::PptxPackage package;
  package.presentation.part_path = "ppt/presentation.xml";
  pptx::Slide slide;
  // The slide reference and the slide have to carry the same part path. The reference reads it
  // from this object, so it is pushed before the slide is moved into the package.
  slide.part_path = "ppt/slides/slide1.xml";
  slide.shapes = std::move(shapes);
  package.presentation.slides.push_back(pptx::SlideReference{256, "rId1", slide.part_path});
  package.slides.push_back(std::move(slide));
  return package;
}

// A store holding the project's test face, registered as "Test Sans".
inline const text::FontStore& test_fonts() {
  // Built on first use and not deleted, so the returned reference and the default font pointer of
  // render_package stay valid for the whole run, static destruction included.
  static const text::FontStore* const store = [] {
    auto* fonts = new text::FontStore();
    text::testing::must_register(*fonts, "Test Sans", text::testing::test_face("test_sans.ttf"));
    return fonts;
  }();
  return *store;
}

// A package that does not open is recorded as a test failure and also returned as a RenderFailure.
// A failed render is just returned, so a test can ask for an error it expects.
inline SessionRender render_package(pptx::PptxPackage package, uint64_t index = 0,
                                    const text::FontStore* fonts = &test_fonts()) {
  auto session = edit::open_session(std::move(package), 1);
  EXPECT_TRUE(session.ok()) << (session.ok() ? "" : edit::fmt_edit_error(session.error()));
  if (!session.ok()) return {RenderFailure(session.error())};
  return render_session_slide(**session, fonts, index);
}

// For packages that must render: a failure is reported with its message and an empty list comes
// back, so callers check sizes with ASSERT before they index.
inline display::DisplayList rendered(pptx::PptxPackage package) {
  SessionRender out = render_package(std::move(package));
  if (!out.ok()) {
    const auto& failure = std::get<RenderFailure>(out.outcome);
    ADD_FAILURE() << (std::holds_alternative<display::LayoutError>(failure)
                          ? std::get<display::LayoutError>(failure).message()
                          : edit::fmt_edit_error(std::get<edit::EditError>(failure)));
    return {};
  }
  return std::get<display::DisplayList>(std::move(out.outcome));
}

// An empty string means the render succeeded. The "engine: " prefix keeps an edit error from being
// taken for a layout message with the same words.
inline std::string layout_message(const SessionRender& out) {
  if (out.ok()) return "";
  const auto& failure = std::get<RenderFailure>(out.outcome);
  if (const auto* layout = std::get_if<display::LayoutError>(&failure)) return layout->message();
  return "engine: " + edit::fmt_edit_error(std::get<edit::EditError>(failure));
}

}  // namespace vmq::render::testing
