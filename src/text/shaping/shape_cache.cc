/*
 * Keeps shaped glyphs in two hash maps, each with running sums of key bytes and glyphs that decide
 * when to rotate. A search tries current_ first, then moves a hit out of previous_ by way of
 * insert; new results enter through store or keep_missed. find, store and keep_missed hold borrow_
 * while they touch the maps, and the private helpers count on that.
 */
#include "text/shaping/shape_cache.h"

#include <cstring>

#include "text/support/seeded_hash.h"

namespace vmq::text {

namespace {

// A feature counts 8 bytes, four of tag and four of value: "office" with two features is 6 + 16 =
// 22.
uint64_t key_bytes(const ShapeKey& key) { return key.text.size() + 8 * key.features.size(); }
uint64_t key_bytes(const ShapeKeyView& key) { return key.text.size() + 8 * key.features.size(); }

// Stops at zero, because a wrapped unsigned sum would look full and rotate on the next insert.
void subtract_floored(uint64_t& total, uint64_t amount) { total = amount > total ? 0 : total - amount; }

}  // namespace

// Goes through the view overload so that a stored key and a borrowed one hash alike, which the
// copy-free lookup depends on.
size_t ShapeCache::KeyHash::operator()(const ShapeKey& key) const { return (*this)(KeyEqual::view(key)); }

size_t ShapeCache::KeyHash::operator()(const ShapeKeyView& key) const {
  uint64_t h = seeded_hash(key.text, seed);
  h = hash_combine(h, uint64_t{key.font} << 32 | key.size_bits);
  // Features are hashed in order and KeyEqual compares them in order, so the same settings in
  // another order make a separate entry.
  for (const ShapeFeature& f : key.features) {
    uint32_t tag = 0;
    std::memcpy(&tag, f.tag.data(), 4);
    h = hash_combine(h, uint64_t{tag} << 32 | f.value);
  }
  return static_cast<size_t>(h);
}

ShapeCache::ShapeCache() : current_(random_hash_seed()), previous_(random_hash_seed()) {}

std::optional<std::vector<ShapedGlyph>> ShapeCache::take_previous(const ShapeKeyView& key) {
  auto found = previous_.entries.find(key);
  if (found == previous_.entries.end()) return std::nullopt;
  std::vector<ShapedGlyph> glyphs = std::move(found->second);
  subtract_floored(previous_.bytes, key_bytes(key));
  subtract_floored(previous_.glyphs, glyphs.size());
  previous_.entries.erase(found);
  return glyphs;
}

std::optional<std::vector<ShapedGlyph>> ShapeCache::lookup(const ShapeKey& key) {
  const std::vector<ShapedGlyph>* found = find(KeyEqual::view(key));
  if (found == nullptr) return std::nullopt;
  return *found;
}

const std::vector<ShapedGlyph>* ShapeCache::find(const ShapeKeyView& key) {
  BorrowFlag::Exclusive borrow(borrow_);
  auto hit = current_.entries.find(key);
  if (hit != current_.entries.end()) return &hit->second;
  // Taken out before insert runs, since insert may rotate and drop all of previous_, this entry
  // included.
  auto moved = take_previous(key);
  if (!moved) return nullptr;
  return &insert(ShapeKey{key.font, key.size_bits, std::string(key.text),
                          std::vector<ShapeFeature>(key.features.begin(), key.features.end())},
                 std::move(*moved));
}

void ShapeCache::store(ShapeKey key, const std::vector<ShapedGlyph>& glyphs) {
  if (refused(key.features.size(), glyphs.size())) return;
  BorrowFlag::Exclusive borrow(borrow_);
  take_previous(KeyEqual::view(key));
  insert(std::move(key), glyphs);
}

const std::vector<ShapedGlyph>* ShapeCache::keep_missed(const ShapeKeyView& key, std::vector<ShapedGlyph>& glyphs) {
  // Only feature and glyph counts are tested here; shape_text_view tests the text length before it
  // calls.
  if (refused(key.features.size(), glyphs.size())) return nullptr;
  BorrowFlag::Exclusive borrow(borrow_);
  return &insert_absent(ShapeKey{key.font, key.size_bits, std::string(key.text),
                                 std::vector<ShapeFeature>(key.features.begin(), key.features.end())},
                        std::move(glyphs));
}

void ShapeCache::rotate_if_full(uint64_t bytes, size_t glyphs) {
  // The entry test ignores the newcomer, so a generation can reach 4096 entries before the next
  // insert rotates. The byte and glyph tests include it.
  if (current_.entries.size() > kMaxGenerationEntries || current_.bytes + bytes > kMaxGenerationBytes ||
      current_.glyphs + glyphs > kMaxGenerationGlyphs) {
    // The hasher moves along with its map, so old entries keep the seed they were placed with
    // while the new map draws another.
    previous_ = std::move(current_);
    current_ = Generation(random_hash_seed());
  }
}

std::vector<ShapedGlyph>& ShapeCache::insert(ShapeKey key, std::vector<ShapedGlyph> glyphs) {
  rotate_if_full(key_bytes(key), glyphs.size());
  // Searched after the rotation, so the iterator belongs to the map being changed. The old entry
  // must go, because try_emplace would keep its glyphs.
  auto existing = current_.entries.find(key);
  if (existing != current_.entries.end()) {
    subtract_floored(current_.bytes, key_bytes(existing->first));
    subtract_floored(current_.glyphs, existing->second.size());
    current_.entries.erase(existing);
  }
  return add_to_current(std::move(key), std::move(glyphs));
}

std::vector<ShapedGlyph>& ShapeCache::insert_absent(ShapeKey key, std::vector<ShapedGlyph> glyphs) {
  rotate_if_full(key_bytes(key), glyphs.size());
  return add_to_current(std::move(key), std::move(glyphs));
}

std::vector<ShapedGlyph>& ShapeCache::add_to_current(ShapeKey key, std::vector<ShapedGlyph> glyphs) {
  // Measured first, because try_emplace may move the key and glyphs away.
  const uint64_t bytes = key_bytes(key);
  const size_t count = glyphs.size();
  auto [at, added] = current_.entries.try_emplace(std::move(key), std::move(glyphs));
  // A key already there keeps its entry and its sums.
  if (added) {
    current_.bytes += bytes;
    current_.glyphs += count;
  }
  return at->second;
}

uint64_t ShapeCache::approximate_bytes() const {
  uint64_t total = 0;
  for (const Generation* g : {&current_, &previous_}) {
    // Two pointers an entry stand for the map's node overhead; bucket arrays and spare vector
    // capacity are left out.
    total += g->bytes + g->glyphs * sizeof(ShapedGlyph) +
             g->entries.size() * (sizeof(ShapeKey) + sizeof(std::vector<ShapedGlyph>) + 2 * sizeof(void*));
  }
  return total;
}

}  // namespace vmq::text
