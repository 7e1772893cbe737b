#include "opc/package/package_entries.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "opc/package/container_limits.h"
#include "opc/package/part_path.h"
#include "opc/zip/entry_reader.h"
#include "opc/zip/zip_archive.h"

namespace vmq::opc {
namespace {

constexpr size_t kChunk = 65536;
// DEFLATE expands at most about 1032:1, which bounds a first reservation
// far better than the size an entry claims.
constexpr uint64_t kMaxDeflateRatio = 1032;

PackageError container(std::string message) { return PackageError::container(std::move(message)); }

struct Inflated {
  std::vector<uint8_t> bytes;
  bool over_cap = false;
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
  Inflated result;
  result.bytes.reserve(std::min(keep_limit, entry.compressed_size * kMaxDeflateRatio + kChunk));
  uint64_t filled = 0;
  uint64_t produced = 0;
  while (true) {
    const uint64_t allowed = take_limit - produced;
    std::span<uint8_t> target;
    bool into_result = filled < keep_limit;
    if (into_result) {
      if (filled == result.bytes.size()) {
        const uint64_t grown = std::max<uint64_t>(result.bytes.capacity(), filled + kChunk);
        result.bytes.resize(std::min(keep_limit, std::max(grown, filled * 2)));
      }
      target = std::span(result.bytes).subspan(filled);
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
  result.bytes.resize(filled);
  return result;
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

PackageResult<PackageEntries> detail::read_package_entries(std::span<const uint8_t> bytes,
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

    auto inflated = inflate_capped(archive, entry, max_inflated_bytes - total, scratch);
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

}  // namespace vmq::opc
