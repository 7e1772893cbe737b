#include "text/shaping/shape_cache.h"

#include <cstring>

#include "text/support/seeded_hash.h"

namespace vmq::text {

namespace {

uint64_t key_bytes(const ShapeKey& key) { return key.text.size() + 8 * key.features.size(); }

void subtract_floored(uint64_t& total, uint64_t amount) { total = amount > total ? 0 : total - amount; }

}  // namespace

size_t ShapeCache::KeyHash::operator()(const ShapeKey& key) const {
  uint64_t h = seeded_hash(key.text, seed);
  h = hash_combine(h, uint64_t{key.font} << 32 | key.size_bits);
  for (const ShapeFeature& f : key.features) {
    uint32_t tag = 0;
    std::memcpy(&tag, f.tag.data(), 4);
    h = hash_combine(h, uint64_t{tag} << 32 | f.value);
  }
  return static_cast<size_t>(h);
}

ShapeCache::ShapeCache() : current_(random_hash_seed()), previous_(random_hash_seed()) {}

std::optional<std::vector<ShapedGlyph>> ShapeCache::take_previous(const ShapeKey& key) {
  auto found = previous_.entries.find(key);
  if (found == previous_.entries.end()) return std::nullopt;
  std::vector<ShapedGlyph> glyphs = std::move(found->second);
  subtract_floored(previous_.bytes, key_bytes(key));
  subtract_floored(previous_.glyphs, glyphs.size());
  previous_.entries.erase(found);
  return glyphs;
}

std::optional<std::vector<ShapedGlyph>> ShapeCache::lookup(const ShapeKey& key) {
  BorrowFlag::Exclusive borrow(borrow_);
  auto hit = current_.entries.find(key);
  if (hit != current_.entries.end()) return hit->second;
  auto moved = take_previous(key);
  if (!moved) return std::nullopt;
  std::vector<ShapedGlyph> copy = *moved;
  insert(key, std::move(*moved));
  return copy;
}

void ShapeCache::store(ShapeKey key, const std::vector<ShapedGlyph>& glyphs) {
  if (key.features.size() > kMaxCachedFeatures || glyphs.size() > kMaxCachedGlyphs) return;
  BorrowFlag::Exclusive borrow(borrow_);
  take_previous(key);
  insert(std::move(key), glyphs);
}

void ShapeCache::insert(ShapeKey key, std::vector<ShapedGlyph> glyphs) {
  const uint64_t bytes = key_bytes(key);
  if (current_.entries.size() > kMaxGenerationEntries || current_.bytes + bytes > kMaxGenerationBytes ||
      current_.glyphs + glyphs.size() > kMaxGenerationGlyphs) {
    previous_ = std::move(current_);
    current_ = Generation(random_hash_seed());
  }
  auto existing = current_.entries.find(key);
  if (existing != current_.entries.end()) {
    subtract_floored(current_.bytes, key_bytes(existing->first));
    subtract_floored(current_.glyphs, existing->second.size());
    current_.entries.erase(existing);
  }
  current_.bytes += bytes;
  current_.glyphs += glyphs.size();
  current_.entries.emplace(std::move(key), std::move(glyphs));
}

uint64_t ShapeCache::approximate_bytes() const {
  uint64_t total = 0;
  for (const Generation* g : {&current_, &previous_}) {
    total += g->bytes + g->glyphs * sizeof(ShapedGlyph) +
             g->entries.size() * (sizeof(ShapeKey) + sizeof(std::vector<ShapedGlyph>) + 2 * sizeof(void*));
  }
  return total;
}

}  // namespace vmq::text
