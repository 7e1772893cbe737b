#include "opc/package/entry_reads.h"

#include <algorithm>
#include <cstring>

#include "opc/zip/entry_reader.h"

namespace vmq::opc::detail {
namespace {

constexpr size_t kChunk = 65536;
// Bytes past the kept ones are read into `scratch` this many at a time.
constexpr size_t kOverflowChunk = 4096;
// DEFLATE expands at most about 1032:1, which bounds a first reservation
// far better than the size an entry claims.
constexpr uint64_t kMaxDeflateRatio = 1032;

// An output buffer allocated at its final size where that is known, and
// left uninitialised: the inflater overwrites every byte it keeps.
class OutputBuffer {
 public:
  explicit OutputBuffer(uint64_t capacity) { grow_to(capacity); }

  uint64_t capacity() const { return capacity_; }
  std::span<uint8_t> from(uint64_t offset) { return {buffer_.get() + offset, static_cast<size_t>(capacity_ - offset)}; }

  // Keeps the first `kept` bytes.
  void grow_to(uint64_t capacity, uint64_t kept = 0) {
    if (capacity <= capacity_) return;
    std::shared_ptr<uint8_t[]> grown = std::make_shared_for_overwrite<uint8_t[]>(static_cast<size_t>(capacity));
    if (kept > 0) std::memcpy(grown.get(), buffer_.get(), static_cast<size_t>(kept));
    buffer_ = std::move(grown);
    capacity_ = capacity;
  }

  SharedBytes take(uint64_t size) {
    const uint8_t* data = buffer_.get();
    return SharedBytes(std::move(buffer_), data, static_cast<size_t>(size));
  }

 private:
  std::shared_ptr<uint8_t[]> buffer_;
  uint64_t capacity_ = 0;
};

}  // namespace

// Only bytes up to the declared size are kept: anything past it dooms the
// entry, so it is counted rather than stored, and a lying header cannot make
// us hold more than the stream really yields.
zip::ZipResult<EntryBytes> inflate_capped(const zip::ZipArchive& archive, const zip::ZipEntry& entry,
                                          uint64_t remaining, std::vector<uint8_t>& scratch) {
  zip::EntryReader reader(archive, entry);
  const uint64_t take_limit = remaining + 1;
  const uint64_t keep_limit = std::min(entry.uncompressed_size, take_limit);
  // An honest entry fits the first buffer exactly; only one whose stream
  // yields more than its ratio allows would grow it.
  OutputBuffer out(std::min(keep_limit, entry.compressed_size * kMaxDeflateRatio + kChunk));
  EntryBytes result;
  uint64_t filled = 0;
  uint64_t produced = 0;
  while (true) {
    const uint64_t allowed = take_limit - produced;
    std::span<uint8_t> target;
    bool into_result = filled < keep_limit;
    if (into_result) {
      if (filled == out.capacity()) {
        const uint64_t grown = std::max<uint64_t>(out.capacity(), filled + kChunk);
        out.grow_to(std::min(keep_limit, std::max(grown, filled * 2)), filled);
      }
      target = out.from(filled);
    } else {
      // Usually only the probe that finds the stream's end: a small buffer,
      // as it is zeroed once per entry read.
      if (scratch.size() < kOverflowChunk) scratch.resize(kOverflowChunk);
      target = std::span(scratch).first(kOverflowChunk);
    }
    if (target.size() > allowed) target = target.first(allowed);

    auto read = reader.read(target);
    if (auto* error = std::get_if<zip::ZipError>(&read)) return *error;
    const size_t count = std::get<size_t>(read);
    if (count == 0) break;
    produced += count;
    if (into_result) filled += count;
    if (produced > remaining) {
      result.over_cap = true;
      break;
    }
  }
  result.bytes = out.take(filled);
  return result;
}

zip::ZipResult<EntryBytes> read_stored(const zip::ZipArchive& archive, const zip::ZipEntry& entry,
                                       uint64_t remaining, const std::shared_ptr<const void>& source_owner) {
  auto data = zip::stored_entry_data(archive, entry);
  if (auto* error = std::get_if<zip::ZipError>(&data)) return *error;
  const std::span<const uint8_t> stored = std::get<std::span<const uint8_t>>(data);
  EntryBytes result;
  if (stored.size() > remaining) {
    result.over_cap = true;
    return result;
  }
  if (auto error = zip::check_stored_data(entry, stored)) return *error;
  result.bytes = source_owner ? SharedBytes(source_owner, stored.data(), stored.size()) : SharedBytes::copy_of(stored);
  return result;
}

}  // namespace vmq::opc::detail
