// FontStore: the faces the host registered for one open deck, the family map
// that answers lookups by family and style, and the caches that shaping and
// line layout fill. The module carries no fonts: every face comes through
// register_face.
//
// One thread uses a store at a time: registering holds it exclusively,
// rendering and measuring hold it shared (const). The glyph and shaping
// caches are filled by const operations under single-thread borrow flags;
// the line-layout cache sits behind the store's one mutex.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "display/layout_error.h"
#include "text/font_store/font_id.h"
#include "text/font_store/font_result.h"

namespace vmq::text {

class FaceRecord;
class ShapeCache;
class LineLayoutCache;
class LineBreaker;
class ShapingBuffer;
struct GlyphInfo;

inline constexpr size_t kMaxFontBytes = 33554432;
inline constexpr uint64_t kMaxFontFaces = 256;

// (family key, bold, italic), and its borrowed form for lookups.
struct FamilyStyleKey {
  std::string key;
  bool bold = false;
  bool italic = false;
};
struct FamilyStyleView {
  std::string_view key;
  bool bold = false;
  bool italic = false;
};
struct FamilyStyleOrder {
  using is_transparent = void;
  static auto tie(const FamilyStyleKey& k) { return std::tuple<std::string_view, bool, bool>(k.key, k.bold, k.italic); }
  static auto tie(const FamilyStyleView& k) { return std::tuple<std::string_view, bool, bool>(k.key, k.bold, k.italic); }
  template <typename A, typename B>
  bool operator()(const A& a, const B& b) const {
    return tie(a) < tie(b);
  }
};

class FontStore {
 public:
  FontStore();
  ~FontStore();
  FontStore(const FontStore&) = delete;
  FontStore& operator=(const FontStore&) = delete;

  // Checks and adds a face; its FontId, or a resource-limit or font error
  // that leaves the store unchanged. `data` is copied only once the size,
  // the count and the family have passed.
  display::LayoutResult<FontId> register_face(std::string_view family, std::span<const uint8_t> data, bool bold,
                                              bool italic);

  size_t face_count() const { return faces_.size(); }
  // The face of `font`, or null for an id this store never handed out.
  const FaceRecord* face(FontId font) const;
  FontResult<const FaceRecord*> face_or_error(FontId font) const;

  // Glyph id and advance of one character in one face.
  FontResult<GlyphInfo> glyph_index(FontId font, uint32_t code_point) const;

  const FamilyEntry* find_family(std::string_view key, bool bold, bool italic) const;
  const std::map<FamilyStyleKey, FamilyEntry, FamilyStyleOrder>& families() const { return families_; }
  const std::optional<FamilyEntry>& default_entry() const { return default_entry_; }
  const std::optional<std::string>& default_family_key() const { return default_family_key_; }
  // The face of the default entry: what painting uses for the few texts it
  // draws itself. Absent before the first registration.
  std::optional<FontId> default_face() const;
  uint64_t registered_count() const { return registered_count_; }
  // Distinct for every store the process creates: what caches bound to one
  // store's faces compare against.
  uint64_t identity() const { return identity_; }

  ShapeCache& shape_cache() const { return *shape_cache_; }
  LineLayoutCache& layout_cache() const { return *layout_cache_; }
  LineBreaker& line_breaker() const { return *line_breaker_; }
  ShapingBuffer& shaping_buffer() const { return *shaping_buffer_; }

 private:
  std::vector<std::unique_ptr<FaceRecord>> faces_;
  std::map<FamilyStyleKey, FamilyEntry, FamilyStyleOrder> families_;
  std::optional<FamilyEntry> default_entry_;
  std::optional<std::string> default_family_key_;
  uint64_t registered_count_ = 0;
  uint64_t identity_ = 0;
  std::unique_ptr<ShapeCache> shape_cache_;
  std::unique_ptr<LineLayoutCache> layout_cache_;
  std::unique_ptr<LineBreaker> line_breaker_;
  std::unique_ptr<ShapingBuffer> shaping_buffer_;
};

}  // namespace vmq::text
