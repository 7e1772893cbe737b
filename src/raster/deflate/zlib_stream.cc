#include "raster/deflate/zlib_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "raster/deflate/adler32.h"

namespace vmq::raster {

namespace {

// New bytes taken in at a time; the window keeps kMaxDistance bytes of
// history before them.
constexpr size_t kBlockBytes = 262144;
// Symbols of one block at most (the last ones may take the remaining bytes
// of the window as literals).
constexpr size_t kMaxBlockSymbols = 32768;
constexpr size_t kWindowBytes = kMaxDistance + kBlockBytes;
// Matches are verified by comparing bytes, so hash collisions cost only speed.
constexpr unsigned kHashBits = 15;
constexpr uint32_t kMinMatch = 4;
// Positions count from here, so that a table entry still 0 is farther back
// than any distance.
constexpr uint32_t kFirstPosition = 2 * kMaxDistance;
// Positions are rebased before they pass this.
constexpr uint32_t kRebaseAt = 0x80000000u;

inline uint32_t load32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

inline uint64_t load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline uint32_t hash4(uint32_t word) { return (word * 2654435761u) >> (32 - kHashBits); }

// Length of the common prefix of `a` and `b`, at most `limit`, eight bytes at a time.
inline uint32_t common_length(const uint8_t* a, const uint8_t* b, uint32_t limit) {
  uint32_t n = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; n + 8 <= limit; n += 8) {
      const uint64_t diff = load64(a + n) ^ load64(b + n);
      if (diff != 0) return n + uint32_t(std::countr_zero(diff) >> 3);
    }
  }
  while (n < limit && a[n] == b[n]) ++n;
  return n;
}

}  // namespace

ZlibStream::ZlibStream(std::vector<uint8_t>& out)
    : bits_(out),
      window_(kWindowBytes),
      window_position_(kFirstPosition),
      head_(size_t(1) << kHashBits, 0),
      symbols_(kMaxBlockSymbols + kMaxMatch + 1) {
  bits_.reserve(2);
  bits_.put(0x78, 8);  // deflate, 32 KiB window
  bits_.put(0x01, 8);  // fastest level, no dictionary; (0x78 << 8 | 0x01) % 31 == 0
  bits_.flush();
}

void ZlibStream::write(const uint8_t* data, size_t length) {
  while (length > 0) {
    const size_t take = std::min(length, kWindowBytes - filled_);
    std::memcpy(window_.data() + filled_, data, take);
    adler_ = adler32_update(adler_, data, take);
    filled_ += take;
    data += take;
    length -= take;
    if (filled_ == kWindowBytes) {
      compress_block(false);
      slide_window();
    }
  }
}

void ZlibStream::finish() {
  compress_block(true);
  bits_.align();
  bits_.reserve(4);
  for (int shift = 24; shift >= 0; shift -= 8) bits_.put((adler_ >> shift) & 0xff, 8);
  bits_.flush();
  bits_.finish();
}

void ZlibStream::compress_block(bool final) {
  const uint8_t* base = window_.data();
  const size_t end = filled_;
  size_t p = block_start_;
  const size_t last_start = end >= kMinMatch ? end - kMinMatch : 0;
  while (end >= kMinMatch && p <= last_start) {
    // A block is written once it holds kMaxBlockSymbols symbols, so that its
    // codes follow the data; the matches go on across the boundary.
    if (symbols_.size() >= kMaxBlockSymbols) {
      symbols_.write(base + block_start_, p - block_start_, false, bits_);
      block_start_ = p;
    }
    const uint32_t word = load32(base + p);
    uint32_t& slot = head_[hash4(word)];
    const uint32_t position = window_position_ + uint32_t(p);
    const uint32_t distance = position - slot;
    slot = position;
    if (distance - 1 < kMaxDistance && load32(base + p - distance) == word) {
      const uint32_t limit = uint32_t(std::min<size_t>(kMaxMatch, end - p));
      const uint32_t length =
          kMinMatch + common_length(base + p + kMinMatch, base + p - distance + kMinMatch, limit - kMinMatch);
      symbols_.match(length, distance);
      p += length;
      // The match's last position, so that a run continues from nearby.
      if (p <= last_start + 1 && length > kMinMatch) head_[hash4(load32(base + p - 1))] = position + length - 1;
    } else {
      symbols_.literal(base[p]);
      ++p;
    }
  }
  for (; p < end; ++p) symbols_.literal(base[p]);
  symbols_.write(base + block_start_, end - block_start_, final, bits_);
  block_start_ = end;
}

void ZlibStream::slide_window() {
  const size_t keep = kMaxDistance, drop = filled_ - keep;
  std::memmove(window_.data(), window_.data() + drop, keep);
  filled_ = keep;
  block_start_ = keep;
  window_position_ += uint32_t(drop);
  if (window_position_ >= kRebaseAt) {
    // Entries keep their distance from the window; those already out of
    // reach become 0, which is out of reach too.
    const uint32_t shift = window_position_ - kFirstPosition;
    for (uint32_t& slot : head_) slot = slot > shift ? slot - shift : 0;
    window_position_ = kFirstPosition;
  }
}

}  // namespace vmq::raster
