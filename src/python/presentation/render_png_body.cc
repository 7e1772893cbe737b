#include "python/presentation/render_png_body.h"

#include <mutex>
#include <new>

#include "edit/rows/root_access.h"
#include "edit/rows/row_values.h"
#include "python/presentation/engine_session.h"
#include "python/presentation/render_display_list.h"
#include "pptx/model/package/base64.h"

namespace vmq::python {

namespace {

constexpr std::string_view kPendingPrefix = "pending-media:";

BindingError raster_failure(const raster::RasterError& error) {
  if (error.kind == raster::RasterErrorKind::OutOfMemory) return MemoryFailure{error.text};
  return BindingText{error.text};
}

Result<PngRecord> paint(const RenderRequest& request, const display::DisplayList& list,
                        const raster::RenderMedia& media) {
  raster::RasterResources resources;
  resources.font_store = request.fonts;
  resources.media = &media;
  if (request.fonts->face_count() > 0) resources.fallback_font = 0;
  // Glyph cache first, picture store second; released in reverse order.
  std::lock_guard glyph_guard(request.caches->glyph_lock);
  std::lock_guard picture_guard(request.caches->picture_lock);
  auto out = raster::rasterize_slide(list, request.background, request.scale, request.shadow_pixel_cap, resources,
                                     request.caches->glyphs, request.caches->pictures);
  if (!out.ok()) return raster_failure(out.error());
  PngRecord record;
  record.width = out->width;
  record.height = out->height;
  record.skipped_images = out->skipped_pictures;
  record.bytes = std::move(out->png);
  return record;
}

}  // namespace

Result<std::vector<std::pair<std::string, std::vector<std::uint8_t>>>> resolve_render_media(
    const std::vector<display::Primitive>& primitives, const edit::EditSession& session) {
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> out;
  for (const auto& primitive : primitives) {
    const auto* image = std::get_if<display::ImageContent>(&primitive.content);
    if (image == nullptr || !image->assetId) continue;
    const std::string& asset = *image->assetId;
    if (asset.size() < kPendingPrefix.size() || asset.compare(0, kPendingPrefix.size(), kPendingPrefix) != 0) continue;
    const std::string shape_id = asset.substr(kPendingPrefix.size());
    auto row = edit::shape_row(session.doc(), shape_id);
    if (!row) return binding_error_of(row.error());
    auto base64 = edit::map_get_string(*row, "pendingMediaBase64");
    if (!base64) return binding_error_of(edit::EditError::deck_state("pending media was not found"));
    std::string bytes, message;
    if (!pptx::base64_decode(*base64, bytes, message)) {
      return binding_error_of(edit::EditError::deck_state("invalid pending image data: " + message));
    }
    out.emplace_back(asset, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  }
  return out;
}

Result<PngRecord> render_png_body(const RenderRequest& request) {
  try {
    Result<display::DisplayList> list = build_display_list(*request.session, *request.fonts, request.slide_index);
    if (!list.ok()) return std::move(list.error());

    raster::RenderMedia media;
    for (const auto& part : request.session->package().media) media[part.part_path] = part.bytes;
    auto pending = resolve_render_media(list.value().primitives, *request.session);
    if (!pending.ok()) return std::move(pending.error());
    for (auto& [asset, bytes] : pending.value()) media[asset] = opc::SharedBytes(std::move(bytes));

    return paint(request, list.value(), media);
  } catch (const std::bad_alloc&) {
    return BindingError(MemoryFailure{"out of memory"});
  }
}

}  // namespace vmq::python
