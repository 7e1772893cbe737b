// ShapeCache: shaping results by (face, size, text, features) in two
// generations. New entries go into the current one; when it is full it
// becomes the previous one and the old previous is dropped whole, so a burst
// of new text pushes out old entries in bulk. A hit in the previous
// generation moves the entry back into the current one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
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

class ShapeCache {
 public:
  ShapeCache();

  // The stored glyphs for `key` (moving an entry of the previous generation
  // back into the current one), or nothing.
  std::optional<std::vector<ShapedGlyph>> lookup(const ShapeKey& key);
  // Keeps a shaping result unless it breaks a limit.
  void store(ShapeKey key, const std::vector<ShapedGlyph>& glyphs);

  size_t current_entries() const { return current_.entries.size(); }
  size_t previous_entries() const { return previous_.entries.size(); }
  uint64_t current_bytes() const { return current_.bytes; }
  uint64_t current_glyphs() const { return current_.glyphs; }
  // Rough heap use of both generations, for reports.
  uint64_t approximate_bytes() const;

 private:
  struct KeyHash {
    uint64_t seed = 0;
    size_t operator()(const ShapeKey& key) const;
  };
  struct Generation {
    explicit Generation(uint64_t seed) : entries(16, KeyHash{seed}) {}
    std::unordered_map<ShapeKey, std::vector<ShapedGlyph>, KeyHash> entries;
    uint64_t bytes = 0;
    uint64_t glyphs = 0;
  };

  // Takes the key out of the previous generation, with its sums.
  std::optional<std::vector<ShapedGlyph>> take_previous(const ShapeKey& key);
  void insert(ShapeKey key, std::vector<ShapedGlyph> glyphs);

  Generation current_;
  Generation previous_;
  BorrowFlag borrow_;
};

}  // namespace vmq::text
