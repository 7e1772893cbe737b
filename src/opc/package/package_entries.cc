#include "opc/package/package_entries.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>

#include "opc/package/container_limits.h"
#include "opc/package/part_path.h"
#include "opc/zip/entry_reader.h"
#include "opc/zip/zip_archive.h"
#include "opc/zip/zip_format.h"

namespace vmq::opc {
namespace {

constexpr size_t kChunk = 65536;
// DEFLATE expands at most about 1032:1, which bounds a first reservation
// far better than the size an entry claims.
constexpr uint64_t kMaxDeflateRatio = 1032;

PackageError container(std::string message) { return PackageError::container(std::move(message)); }

struct Inflated {
  SharedBytes bytes;
  bool over_cap = false;
};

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

// Reads the entry's stream to its end, taking at most `remaining` + 1 bytes.
// Only bytes up to the declared size are kept: anything past it dooms the
// entry, so it is counted rather than stored, and a lying header cannot make
// us hold more than the stream really yields.
zip::ZipResult<Inflated> inflate_capped(const zip::ZipArchive& archive, const zip::ZipEntry& entry,
                                        uint64_t remaining, std::vector<uint8_t>& scratch) {
  zip::EntryReader reader(archive, entry);
  const uint64_t take_limit = remaining + 1;
  const uint64_t keep_limit = std::min(entry.uncompressed_size, take_limit);
  // An honest entry fits the first buffer exactly; only one whose stream
  // yields more than its ratio allows would grow it.
  OutputBuffer out(std::min(keep_limit, entry.compressed_size * kMaxDeflateRatio + kChunk));
  Inflated result;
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
      target = std::span(scratch);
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

// A stored entry without a copy where its source buffer is shared, else
// copied once. The checks and their order are those of a streamed read:
// unreadable data, then the total cap, then size and CRC-32.
zip::ZipResult<Inflated> read_stored(const zip::ZipArchive& archive, const zip::ZipEntry& entry,
                                     uint64_t remaining, const std::shared_ptr<const void>& source_owner) {
  auto data = zip::stored_entry_data(archive, entry);
  if (auto* error = std::get_if<zip::ZipError>(&data)) return *error;
  const std::span<const uint8_t> stored = std::get<std::span<const uint8_t>>(data);
  Inflated result;
  if (stored.size() > remaining) {
    result.over_cap = true;
    return result;
  }
  if (auto error = zip::check_stored_data(entry, stored)) return *error;
  result.bytes = source_owner ? SharedBytes(source_owner, stored.data(), stored.size()) : SharedBytes::copy_of(stored);
  return result;
}

// `source_owner` keeps `bytes` alive when stored entries may view them; null
// when they must be copied.
PackageResult<PackageEntries> read_entries(std::span<const uint8_t> bytes, const std::shared_ptr<const void>& source_owner,
                                           uint64_t max_inflated_bytes) {
  auto opened = zip::ZipArchive::open(bytes);
  if (auto* error = std::get_if<zip::ZipError>(&opened)) return container("bad zip: " + error->message);
  const auto& archive = std::get<zip::ZipArchive>(opened);
  if (archive.size() > kMaxPackageEntries) {
    return container("zip entry count exceeds " + std::to_string(kMaxPackageEntries));
  }

  PackageEntries entries;
  entries.parts.reserve(archive.size());
  std::unordered_set<std::string> normalized_names;
  std::vector<uint8_t> scratch(kChunk);
  uint64_t total = 0;
  for (size_t index = 0; index < archive.size(); ++index) {
    auto opened_entry = archive.open_entry(index);
    if (auto* error = std::get_if<zip::ZipError>(&opened_entry)) return container("bad zip entry: " + error->message);
    const zip::ZipEntry& entry = *std::get<const zip::ZipEntry*>(opened_entry);
    if (entry.is_directory()) continue;

    auto normalized = normalize_part_path(entry.name);
    if (!normalized) return container("unsafe zip entry path: " + entry.name);
    if (!normalized_names.insert(std::move(*normalized)).second) {
      return container("duplicate normalized zip entry path: " + entry.name);
    }

    const uint64_t remaining = max_inflated_bytes - total;
    auto inflated = entry.method == zip::kMethodStored ? read_stored(archive, entry, remaining, source_owner)
                                                       : inflate_capped(archive, entry, remaining, scratch);
    if (auto* error = std::get_if<zip::ZipError>(&inflated)) {
      return container("read failed for " + entry.name + ": " + error->message);
    }
    auto& result = std::get<Inflated>(inflated);
    if (result.over_cap) return container("inflated size exceeds " + std::to_string(max_inflated_bytes) + " bytes");
    total += result.bytes.size();
    entries.parts.push_back(PackagePart{entry.name, std::move(result.bytes)});
  }
  entries.lookup = PartLookup(entries.parts);
  return entries;
}

}  // namespace

PartLookup::PartLookup(const std::vector<PackagePart>& parts) {
  by_name_.reserve(parts.size());
  for (const auto& part : parts) by_name_.try_emplace(part.path, &part);
}

const PackagePart* PartLookup::find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

PackageResult<PackageEntries> read_package_entries(std::span<const uint8_t> bytes) {
  return detail::read_package_entries(bytes, kMaxInflatedBytes);
}

PackageResult<PackageEntries> read_package_entries(std::shared_ptr<const std::vector<uint8_t>> source) {
  return detail::read_package_entries(std::move(source), kMaxInflatedBytes);
}

PackageResult<PackageEntries> detail::read_package_entries(std::span<const uint8_t> bytes,
                                                           uint64_t max_inflated_bytes) {
  return read_entries(bytes, nullptr, max_inflated_bytes);
}

PackageResult<PackageEntries> detail::read_package_entries(std::shared_ptr<const std::vector<uint8_t>> source,
                                                           uint64_t max_inflated_bytes) {
  if (!source) return read_entries({}, nullptr, max_inflated_bytes);
  const std::span<const uint8_t> bytes(*source);
  return read_entries(bytes, std::move(source), max_inflated_bytes);
}

}  // namespace vmq::opc
