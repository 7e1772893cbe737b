// ShapeCache: shaping results by (face, size, text, features) in two
// generations. New entries go into the current one; when it is full it
// becomes the previous one and the old previous is dropped whole, so a burst
// of new text pushes out old entries in bulk. A hit in the previous
// generation moves the entry back into the current one.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/font_store/font_id.h"
#include "text/shaping/shaped_glyph.h"
#include "text/support/borrow_flag.h"

namespace vmq::text {

inline constexpr size_t kMaxCachedTextBytes = 65536;
inline constexpr size_t kMaxCachedFeatures = 64;
inline constexpr size_t kMaxCachedGlyphs = 65536;
inline constexpr size_t kMaxGenerationEntries = 4095;  // rotation when more are held
inline constexpr uint64_t kMaxGenerationBytes = 8388608;
inline constexpr uint64_t kMaxGenerationGlyphs = 1000000;

struct ShapeKey {
  FontId font = 0;
  uint32_t size_bits = 0;  // the f32 size's bit pattern
  std::string text;
  std::vector<ShapeFeature> features;

  bool operator==(const ShapeKey&) const = default;
};

// The same key over borrowed text and features, for lookups that should not
// copy them.
struct ShapeKeyView {
  FontId font = 0;
  uint32_t size_bits = 0;
  std::string_view text;
  std::span<const ShapeFeature> features;
};

class ShapeCache {
 public:
  ShapeCache();

  // The stored glyphs for `key` (moving an entry of the previous generation
  // back into the current one), or nothing.
  std::optional<std::vector<ShapedGlyph>> lookup(const ShapeKey& key);
  // Keeps a shaping result unless it breaks a limit.
  void store(ShapeKey key, const std::vector<ShapedGlyph>& glyphs);

  // The stored glyphs for `key` as `lookup` finds them, without copying:
  // null when absent; the pointer holds until the cache is next used.
  const std::vector<ShapedGlyph>* find(const ShapeKeyView& key);
  // Keeps the result for a key that `find` just missed, moving it out of
  // `glyphs`; the kept glyphs (valid like find's), or null when a limit
  // refused them and `glyphs` still holds them.
  const std::vector<ShapedGlyph>* keep_missed(const ShapeKeyView& key, std::vector<ShapedGlyph>& glyphs);

  size_t current_entries() const { return current_.entries.size(); }
  size_t previous_entries() const { return previous_.entries.size(); }
  uint64_t current_bytes() const { return current_.bytes; }
  uint64_t current_glyphs() const { return current_.glyphs; }
  // Rough heap use of both generations, for reports.
  uint64_t approximate_bytes() const;

 private:
  struct KeyHash {
    using is_transparent = void;
    uint64_t seed = 0;
    size_t operator()(const ShapeKey& key) const;
    size_t operator()(const ShapeKeyView& key) const;
  };
  struct KeyEqual {
    using is_transparent = void;
    static ShapeKeyView view(const ShapeKey& k) { return {k.font, k.size_bits, k.text, k.features}; }
    static const ShapeKeyView& view(const ShapeKeyView& k) { return k; }
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      const ShapeKeyView& x = view(a);
      const ShapeKeyView& y = view(b);
      return x.font == y.font && x.size_bits == y.size_bits && x.text == y.text &&
             std::equal(x.features.begin(), x.features.end(), y.features.begin(), y.features.end());
    }
  };
  struct Generation {
    explicit Generation(uint64_t seed) : entries(16, KeyHash{seed}) {}
    std::unordered_map<ShapeKey, std::vector<ShapedGlyph>, KeyHash, KeyEqual> entries;
    uint64_t bytes = 0;
    uint64_t glyphs = 0;
  };

  // Takes the key out of the previous generation, with its sums.
  std::optional<std::vector<ShapedGlyph>> take_previous(const ShapeKeyView& key);
  // Rotates first when the current generation is full; the stored glyphs.
  std::vector<ShapedGlyph>& insert(ShapeKey key, std::vector<ShapedGlyph> glyphs);
  // insert for a key known to be in neither generation.
  std::vector<ShapedGlyph>& insert_absent(ShapeKey key, std::vector<ShapedGlyph> glyphs);
  void rotate_if_full(uint64_t bytes, size_t glyphs);
  std::vector<ShapedGlyph>& add_to_current(ShapeKey key, std::vector<ShapedGlyph> glyphs);
  bool refused(size_t feature_count, size_t glyph_count) const {
    return feature_count > kMaxCachedFeatures || glyph_count > kMaxCachedGlyphs;
  }

  Generation current_;
  Generation previous_;
  BorrowFlag borrow_;
};

}  // namespace vmq::text
