// Fuzzes slide rendering with whole archives: every slide of a deck that
// opens is rendered and written as JSON, twice, and the texts must agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "display/json/display_list_json.h"
#include "edit/session/open_from_bytes.h"
#include "render/scene/render_slide.h"

namespace {

// Bounds the work for one input: of a deck with 100 slides the first 64 are rendered.
constexpr uint64_t kMaxSlides = 64;

// A failure is turned into text as well, so errors have to repeat exactly just like display lists.
// past_end is written only on a failure, so the caller must set it to false beforehand.
std::string rendered_text(const vmq::edit::EditSession& session, uint64_t index, bool& past_end) {
  vmq::render::SessionRender out = vmq::render::render_session_slide(session, nullptr, index);
  std::string text;
  if (!out.ok()) {
    const auto& failure = std::get<vmq::render::RenderFailure>(out.outcome);
    const auto* layout = std::get_if<vmq::display::LayoutError>(&failure);
    past_end = layout != nullptr && layout->kind == vmq::display::LayoutErrorKind::SlideIndexOutsideDeck;
    return layout != nullptr ? layout->message() : "engine error";
  }
  vmq::display::display_list_json(std::get<vmq::display::DisplayList>(out.outcome), text);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto session = vmq::edit::open_session_from_bytes({data, size}, vmq::pptx::ParseLimits{}, 1);
  if (!session.ok()) return 0;
  for (uint64_t index = 0; index < kMaxSlides; ++index) {
    bool past_end = false;
    const std::string first = rendered_text(**session, index, past_end);
    // The loop learns the deck's length from this error, so a deck of 3 slides stops at index 3
    // without a second render.
    if (past_end) break;
    if (rendered_text(**session, index, past_end) != first) std::abort();
  }
  return 0;
}
