/*
 * Owns the registered faces together with the caches and tools that layout uses on them.
 * Registration checks and copies a font file, appends it to the face list and files an entry under
 * its family and style. Layout then goes from a family key to an entry, and from the entry's
 * FontId to the face record. Since ids are positions in the face list, faces are only ever
 * appended.
 */
#include "text/font_store/font_store.h"

#include <atomic>
#include <variant>

#include "text/breaking/line_breaker.h"
#include "text/font_store/face_metrics.h"
#include "text/font_store/face_record.h"
#include "text/lines/line_layout_cache.h"
#include "text/metrics/metric_checks.h"
#include "text/shaping/shape_cache.h"
#include "text/shaping/shaping_buffer.h"
#include "text/support/unicode.h"

namespace vmq::text {

namespace {

// Numbers start at 1 and are shared by all stores in the process. Relaxed order is enough because
// only the uniqueness of the number matters, and the atomic increment gives that.
uint64_t next_store_identity() {
  static std::atomic<uint64_t> counter{0};
  return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

FontStore::FontStore()
    : identity_(next_store_identity()),
      shape_cache_(std::make_unique<ShapeCache>()),
      layout_cache_(std::make_unique<LineLayoutCache>()),
      line_breaker_(std::make_unique<LineBreaker>()),
      shaping_buffer_(std::make_unique<ShapingBuffer>()) {}

FontStore::~FontStore() = default;

// Every check that can refuse the font comes before the first change to the store, so a refused
// font leaves the faces, families and caches as they were.
display::LayoutResult<FontId> FontStore::register_face(std::string_view family, std::span<const uint8_t> data,
                                                       bool bold, bool italic) {
  using display::LayoutError;
  // Tested before the bytes are copied; a font of exactly the limit is accepted.
  if (data.size() > kMaxFontBytes) {
    return LayoutError::resource_limit("font exceeds " + std::to_string(kMaxFontBytes) + " bytes");
  }
  if (registered_count_ >= kMaxFontFaces) {
    return LayoutError::resource_limit("more than " + std::to_string(kMaxFontFaces) + " font faces");
  }
  const std::string_view trimmed = trim_white_space(family);
  if (trimmed.empty()) return LayoutError::font_error("font family is empty");

  // The caller's bytes are copied because the face record keeps its own file; the tables are
  // parsed from this copy.
  std::vector<uint8_t> bytes(data.begin(), data.end());
  auto directory = read_table_directory(bytes);
  if (auto* reason = std::get_if<std::string>(&directory)) {
    return LayoutError::font_error(format_font_store_error(FontStoreError::font_parse(*reason)));
  }
  auto metrics = read_face_metrics(bytes, std::get<TableDirectory>(directory));
  if (auto* error = std::get_if<FontStoreError>(&metrics)) {
    return LayoutError::font_error(format_font_store_error(*error));
  }
  // A face of unitsPerEm 0 would make every shaping scale infinite.
  if (std::get<FaceMetrics>(metrics).units_per_em == 0) {
    return LayoutError::font_error(format_font_store_error(FontStoreError::font_parse("unitsPerEm is 0")));
  }

  // The size before the append is the new face's index: the third face gets id 2.
  const auto id = static_cast<FontId>(faces_.size());
  // Must come before the comparisons below, which are given the store and the id and so need the
  // face to be in the list.
  faces_.push_back(std::make_unique<FaceRecord>(std::move(bytes), std::get<FaceMetrics>(metrics)));

  FamilyEntry entry;
  entry.name = std::string(trimmed);
  entry.key = lowercase(trimmed);
  entry.face = id;
  entry.origin_face = id;
  // Without a reference row for this family and style, both overrides stay null. With one, the
  // widths and the vertical metrics are compared separately, so either may be overridden alone.
  if (const FamilyMetrics* row = find_family_metrics(entry.key, bold, italic)) {
    if (!advance_widths_match(*this, id, *row)) entry.advance_override = row;
    if (!vertical_metrics_match(*this, id, *row)) entry.vertical_override = row;
  }
  // The first face registered becomes the default and later ones do not replace it. The entry is
  // copied here because the next step moves it into the map.
  if (!default_entry_) default_entry_ = entry;
  if (!default_family_key_) default_family_key_ = entry.key;
  // Registering the same family and style again replaces the entry, but the earlier face stays in
  // the list and its FontId remains valid.
  families_.insert_or_assign(FamilyStyleKey{entry.key, bold, italic}, std::move(entry));
  ++registered_count_;
  // Shaping results stay: their keys carry the FontId and faces never change.
  layout_cache_->clear();
  return id;
}

// An id past the end of the list gives null, not an error; face_or_error() turns that null into
// one.
const FaceRecord* FontStore::face(FontId font) const {
  return font < faces_.size() ? faces_[font].get() : nullptr;
}

FontResult<const FaceRecord*> FontStore::face_or_error(FontId font) const {
  if (const FaceRecord* record = face(font)) return record;
  return FontStoreError::unknown_font_id();
}

FontResult<GlyphInfo> FontStore::glyph_index(FontId font, uint32_t code_point) const {
  const FaceRecord* record = face(font);
  if (record == nullptr) return FontStoreError::unknown_font_id();
  return record->glyph_index(code_point);
}

// Matches key, bold and italic exactly, with no fallback to another style or to the default face.
// Keys are stored trimmed and in lower case, so the caller must pass them in that form.
const FamilyEntry* FontStore::find_family(std::string_view key, bool bold, bool italic) const {
  auto found = families_.find(FamilyStyleView{key, bold, italic});
  return found == families_.end() ? nullptr : &found->second;
}

std::optional<FontId> FontStore::default_face() const {
  if (!default_entry_) return std::nullopt;
  return default_entry_->face;
}

}  // namespace vmq::text
