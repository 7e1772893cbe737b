#include "python/presentation/render_display_list.h"

#include "display/json/display_list_json.h"
#include "python/presentation/engine_session.h"
#include "render/scene/render_slide.h"

namespace vmq::python {

namespace {

BindingError layout_failure(const display::LayoutError& error) {
  return LayoutFailure{static_cast<LayoutFailure::Kind>(error.kind), error.index, error.text};
}

}  // namespace

Result<display::DisplayList> build_display_list(const edit::EditSession& session, const text::FontStore& fonts,
                                                std::uint64_t index) {
  render::SessionRender rendered = render::render_session_slide(session, &fonts, index);
  if (!rendered.ok()) {
    const auto& failure = std::get<render::RenderFailure>(rendered.outcome);
    if (const auto* layout = std::get_if<display::LayoutError>(&failure)) return layout_failure(*layout);
    return binding_error_of(std::get<edit::EditError>(failure));
  }
  return std::move(std::get<display::DisplayList>(rendered.outcome));
}

Result<DisplayListRecord> render_display_list(const edit::EditSession& session, const text::FontStore& fonts,
                                              std::uint64_t index) {
  Result<display::DisplayList> built = build_display_list(session, fonts, index);
  if (!built.ok()) return std::move(built.error());
  const display::DisplayList& list = built.value();
  DisplayListRecord record;
  record.width = list.width;
  record.height = list.height;
  record.contract_version = list.contractVersion;
  record.primitive_count = list.primitives.size();
  record.json.reserve(128);
  display::display_list_json(list, record.json);
  return record;
}

}  // namespace vmq::python
