// The first stage of loading a package: open the ZIP archive, check every
// entry and inflate them under one total size cap.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "opc/package/flat_name_map.h"
#include "opc/package/package_part.h"
#include "opc/package/shared_bytes.h"
#include "opc/package_error.h"

namespace vmq::opc {

// Exact entry name to that entry's bytes. It borrows the parts of the entry
// list it was built from: they must stay where they are (moving the list's
// vector keeps them in place; adding to it does not).
class PartLookup {
 public:
  PartLookup() = default;
  explicit PartLookup(const std::vector<PackagePart>& parts);

  // The part whose entry name equals `name` byte for byte, or null.
  const PackagePart* find(std::string_view name) const;
  size_t size() const { return by_name_.size() + (unnamed_ ? 1 : 0); }

 private:
  FlatNameMap<const PackagePart*> by_name_;
  const PackagePart* unnamed_ = nullptr;  // the first part with an empty name

};

struct PackageEntries {
  // Every non-directory entry in archive order, under its name as stored.
  std::vector<PackagePart> parts;
  PartLookup lookup;

  PackageEntries() = default;
  PackageEntries(PackageEntries&&) = default;
  PackageEntries& operator=(PackageEntries&&) = default;
  PackageEntries(const PackageEntries&) = delete;
  PackageEntries& operator=(const PackageEntries&) = delete;
};

// Fails with the container error: "bad zip: ...", "zip entry count exceeds
// 5000", "bad zip entry: ...", "unsafe zip entry path: ...", "duplicate
// normalized zip entry path: ...", "read failed for ...: ..." or "inflated
// size exceeds 536870912 bytes".
// Stored entries are copied out of `bytes`, each once.
PackageResult<PackageEntries> read_package_entries(std::span<const uint8_t> bytes);
// The same over a buffer held in shared ownership (null reads as empty):
// stored entries view it instead of copying, and keep it alive.
PackageResult<PackageEntries> read_package_entries(std::shared_ptr<const std::vector<uint8_t>> source);
// The same over bytes whose owner keeps them alive (viewed like a shared
// buffer; without an owner, stored entries are copied).
PackageResult<PackageEntries> read_shared_package_entries(const SharedBytes& source);

namespace detail {
// The same with another total cap, so tests can probe its edges cheaply.
PackageResult<PackageEntries> read_package_entries(std::span<const uint8_t> bytes, uint64_t max_inflated_bytes);
PackageResult<PackageEntries> read_package_entries(std::shared_ptr<const std::vector<uint8_t>> source,
                                                   uint64_t max_inflated_bytes);
PackageResult<PackageEntries> read_shared_package_entries(const SharedBytes& source, uint64_t max_inflated_bytes);
}  // namespace detail

}  // namespace vmq::opc
