#include "opc/zip/zip_archive.h"

#include <algorithm>

#include "opc/zip/directory_reading.h"

namespace vmq::opc::zip {

bool ZipEntry::is_directory() const {
  return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

ZipResult<ZipArchive> ZipArchive::open(std::span<const uint8_t> bytes) {
  auto where = detail::locate_central_directory(bytes);
  if (auto* error = std::get_if<ZipError>(&where)) return *error;
  const auto& location = std::get<detail::CentralDirectoryLocation>(where);

  auto entries = detail::read_central_directory(bytes, location);
  if (auto* error = std::get_if<ZipError>(&entries)) return *error;

  ZipArchive archive;
  archive.bytes_ = bytes;
  archive.entries_ = std::move(std::get<std::vector<ZipEntry>>(entries));
  for (auto& entry : archive.entries_) detail::check_local_header(bytes, location.offset, entry);

  // Entries that share bytes would let a small archive inflate the same data
  // many times over; no honest writer produces them.
  std::vector<const ZipEntry*> readable;
  for (const auto& entry : archive.entries_) {
    if (entry.problem.empty()) readable.push_back(&entry);
  }
  std::sort(readable.begin(), readable.end(), [](const ZipEntry* a, const ZipEntry* b) {
    return a->local_header_offset < b->local_header_offset;
  });
  for (size_t i = 1; i < readable.size(); ++i) {
    const ZipEntry& before = *readable[i - 1];
    if (before.data_offset + before.compressed_size > readable[i]->local_header_offset) {
      return ZipError{"entries " + before.name + " and " + readable[i]->name + " overlap"};
    }
  }
  return archive;
}

ZipResult<const ZipEntry*> ZipArchive::open_entry(size_t index) const {
  const ZipEntry& entry = entries_[index];
  if (!entry.problem.empty()) return ZipError{entry.problem};
  return &entry;
}

std::optional<size_t> ZipArchive::find(std::string_view name) const {
  if (!indexed_) {
    first_by_name_.reserve(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) first_by_name_.try_emplace(entries_[i].name, i);
    indexed_ = true;
  }
  auto it = first_by_name_.find(name);
  if (it == first_by_name_.end()) return std::nullopt;
  return it->second;
}

std::span<const uint8_t> ZipArchive::raw_bytes(size_t index) const {
  const ZipEntry& entry = entries_[index];
  if (!entry.problem.empty() || entry.raw_end == 0) return {};
  return bytes_.subspan(entry.local_header_offset, entry.raw_end - entry.local_header_offset);
}

}  // namespace vmq::opc::zip
