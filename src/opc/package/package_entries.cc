#include "opc/package/package_entries.h"

#include <forward_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "opc/package/container_limits.h"
#include "opc/package/entry_reads.h"
#include "opc/package/part_path.h"
#include "opc/zip/zip_archive.h"
#include "opc/zip/zip_format.h"

namespace vmq::opc {
namespace {

PackageError container(std::string message) { return PackageError::container(std::move(message)); }

// The entries to read, in archive order, and the check that stops the read
// after them (an entry that cannot be opened, an unsafe or duplicate name).
struct EntryPlan {
  std::vector<const zip::ZipEntry*> reads;
  std::optional<PackageError> stop;
};

EntryPlan plan_entries(const zip::ZipArchive& archive) {
  EntryPlan plan;
  plan.reads.reserve(archive.size());
  // Keys view the entry names when those are normal already (nearly always),
  // else the normal forms kept here, where nothing moves them.
  FlatNameMap<bool> normalized_names(archive.size());
  std::forward_list<std::string> rebuilt_names;
  for (size_t index = 0; index < archive.size(); ++index) {
    auto opened_entry = archive.open_entry(index);
    if (auto* error = std::get_if<zip::ZipError>(&opened_entry)) {
      plan.stop = container("bad zip entry: " + error->message);
      break;
    }
    const zip::ZipEntry& entry = *std::get<const zip::ZipEntry*>(opened_entry);
    if (entry.is_directory()) continue;

    std::string_view normalized = entry.name;
    if (!is_normal_part_path(entry.name)) {
      auto rebuilt = normalize_part_path(entry.name);
      if (!rebuilt) {
        plan.stop = container("unsafe zip entry path: " + entry.name);
        break;
      }
      normalized = rebuilt_names.emplace_front(std::move(*rebuilt));
    }
    if (!normalized_names.insert(normalized, true)) {
      plan.stop = container("duplicate normalized zip entry path: " + entry.name);
      break;
    }
    plan.reads.push_back(&entry);
  }
  return plan;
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

  EntryPlan plan = plan_entries(archive);

  PackageEntries entries;
  entries.parts.reserve(plan.reads.size());
  std::vector<uint8_t> scratch;
  uint64_t total = 0;
  for (size_t index = 0; index < plan.reads.size(); ++index) {
    const zip::ZipEntry& entry = *plan.reads[index];
    const uint64_t remaining = max_inflated_bytes - total;
    auto inflated = entry.method == zip::kMethodStored
                        ? detail::read_stored(archive, entry, remaining, source_owner)
                        : detail::inflate_capped(archive, entry, remaining, scratch);
    if (auto* error = std::get_if<zip::ZipError>(&inflated)) {
      return container("read failed for " + entry.name + ": " + error->message);
    }
    auto& result = std::get<detail::EntryBytes>(inflated);
    if (result.over_cap) return container("inflated size exceeds " + std::to_string(max_inflated_bytes) + " bytes");
    total += result.bytes.size();
    entries.parts.push_back(PackagePart{entry.name, std::move(result.bytes)});
  }
  if (plan.stop) return std::move(*plan.stop);
  entries.lookup = PartLookup(entries.parts);
  return entries;
}

}  // namespace

PartLookup::PartLookup(const std::vector<PackagePart>& parts) : by_name_(parts.size()) {
  for (const auto& part : parts) {
    if (!part.path.empty()) {
      by_name_.insert(part.path, &part);
    } else if (!unnamed_) {
      unnamed_ = &part;
    }
  }
}

const PackagePart* PartLookup::find(std::string_view name) const {
  if (name.empty()) return unnamed_;
  const PackagePart* const* found = by_name_.find(name);
  return found ? *found : nullptr;
}

PackageResult<PackageEntries> read_package_entries(std::span<const uint8_t> bytes) {
  return detail::read_package_entries(bytes, kMaxInflatedBytes);
}

PackageResult<PackageEntries> read_package_entries(std::shared_ptr<const std::vector<uint8_t>> source) {
  return detail::read_package_entries(std::move(source), kMaxInflatedBytes);
}

PackageResult<PackageEntries> read_shared_package_entries(const SharedBytes& source) {
  return detail::read_shared_package_entries(source, kMaxInflatedBytes);
}

PackageResult<PackageEntries> detail::read_package_entries(std::span<const uint8_t> bytes, uint64_t max_inflated_bytes) {
  return read_entries(bytes, nullptr, max_inflated_bytes);
}

PackageResult<PackageEntries> detail::read_package_entries(std::shared_ptr<const std::vector<uint8_t>> source,
                                                           uint64_t max_inflated_bytes) {
  return read_shared_package_entries(SharedBytes::of(std::move(source)), max_inflated_bytes);
}

PackageResult<PackageEntries> detail::read_shared_package_entries(const SharedBytes& source,
                                                                  uint64_t max_inflated_bytes) {
  return read_entries(source.span(), source.owner(), max_inflated_bytes);
}

}  // namespace vmq::opc
