#include "opc/package/package_writer.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "opc/package/container_limits.h"
#include "opc/package/package_entries.h"
#include "opc/package/part_path.h"
#include "opc/zip/entry_reader.h"
#include "opc/zip/zip_archive.h"
#include "opc/zip/zip_writer.h"

namespace vmq::opc {
namespace {

constexpr size_t kCompareChunk = 65536;

AssemblyError fail(std::string text) { return AssemblyError{std::move(text)}; }

// True when the source entry inflates, CRC-checked, to exactly `bytes`.
// Reading stops at the first difference.
bool same_content(const zip::ZipArchive& archive, const zip::ZipEntry& entry, std::span<const uint8_t> bytes,
                  std::vector<uint8_t>& buffer) {
  zip::EntryReader reader(archive, entry);
  uint64_t matched = 0;
  while (true) {
    auto read = reader.read(buffer);
    if (std::holds_alternative<zip::ZipError>(read)) return false;
    const size_t count = std::get<size_t>(read);
    if (count == 0) return matched == bytes.size();
    if (count > bytes.size() - matched) return false;
    if (std::memcmp(buffer.data(), bytes.data() + matched, count) != 0) return false;
    matched += count;
  }
}

// The index of a source entry that `part` can be copied from unchanged. An
// entry whose local header disagrees with its central record was refused when
// the archive was opened, so what gets re-emitted here is exactly what a
// reader of the source saw.
std::optional<size_t> raw_copy_source(const zip::ZipArchive& source, const PackagePart& part,
                                      const PartLookup* as_read, std::vector<uint8_t>& buffer) {
  const auto index = source.find(part.path);
  if (!index) return std::nullopt;
  auto opened = source.open_entry(*index);
  if (std::holds_alternative<zip::ZipError>(opened)) return std::nullopt;
  const zip::ZipEntry& entry = *std::get<const zip::ZipEntry*>(opened);
  if (entry.is_directory() || entry.uncompressed_size != part.bytes.size()) return std::nullopt;
  // Without a recognisable data descriptor the entry's extent is unknown.
  if (source.raw_bytes(*index).empty()) return std::nullopt;
  const PackagePart* read = as_read ? as_read->find(part.path) : nullptr;
  if (read != nullptr && read->bytes.same_memory(part.bytes)) return index;
  if (!same_content(source, entry, part.bytes, buffer)) return std::nullopt;
  return index;
}

std::optional<AssemblyError> write_new(zip::ZipWriter& writer, const PackagePart& part) {
  if (auto failure = writer.add_deflated(part.path, part.bytes)) {
    const char* stage = failure->stage == zip::AddFailure::Stage::Start ? "start_file " : "write ";
    return fail(stage + part.path + ": " + failure->message);
  }
  return std::nullopt;
}

AssemblyResult finish(zip::ZipWriter& writer) {
  auto finished = writer.finish();
  if (auto* error = std::get_if<zip::ZipError>(&finished)) return fail("finish: " + error->message);
  return std::move(std::get<std::vector<uint8_t>>(finished));
}

}  // namespace

std::optional<AssemblyError> check_package_entries(const std::vector<PackagePart>& parts) {
  if (parts.size() > kMaxPackageEntries) {
    return fail("zip entry count exceeds " + std::to_string(kMaxPackageEntries));
  }
  std::unordered_set<std::string> normalized_paths;
  uint64_t total = 0;
  for (const auto& part : parts) {
    auto normalized = normalize_part_path(part.path);
    if (!normalized) return fail("unsafe zip entry path: " + part.path);
    if (!normalized_paths.insert(std::move(*normalized)).second) {
      return fail("duplicate normalized zip entry path: " + part.path);
    }
    // Each part is below the cap or the check fails here, so this never wraps.
    total += part.bytes.size();
    if (part.bytes.size() > kMaxInflatedBytes || total > kMaxInflatedBytes) {
      return fail("inflated size exceeds " + std::to_string(kMaxInflatedBytes) + " bytes");
    }
  }
  return std::nullopt;
}

AssemblyResult write_package(const std::vector<PackagePart>& parts, std::span<const uint8_t> source_bytes,
                             const std::vector<PackagePart>* as_read) {
  if (auto error = check_package_entries(parts)) return *error;
  auto opened = zip::ZipArchive::open(source_bytes);
  if (std::holds_alternative<zip::ZipError>(opened) ||
      std::get<zip::ZipArchive>(opened).size() > kMaxPackageEntries) {
    return write_package_plain(parts);
  }
  const auto& source = std::get<zip::ZipArchive>(opened);

  zip::ZipWriter writer;
  // Copied entries take what they took in the source; new ones at most
  // their size and a little framing.
  uint64_t expected = source_bytes.size();
  for (const auto& part : parts) {
    if (!source.find(part.path)) expected += part.bytes.size() + part.path.size() + 128;
  }
  writer.reserve(expected, parts.size());
  std::vector<uint8_t> buffer(kCompareChunk);
  std::optional<PartLookup> read_parts;
  if (as_read != nullptr) read_parts.emplace(*as_read);
  for (const auto& part : parts) {
    if (const auto index = raw_copy_source(source, part, read_parts ? &*read_parts : nullptr, buffer)) {
      if (auto reopened = source.open_entry(*index); auto* error = std::get_if<zip::ZipError>(&reopened)) {
        return fail("reopen " + part.path + ": " + error->message);
      }
      if (auto error = writer.copy_raw(source, *index)) return fail("copy " + part.path + ": " + error->message);
      continue;
    }
    if (auto error = write_new(writer, part)) return *error;
  }
  return finish(writer);
}

AssemblyResult write_package_plain(const std::vector<PackagePart>& parts) {
  if (auto error = check_package_entries(parts)) return *error;
  zip::ZipWriter writer;
  uint64_t expected = 0;
  for (const auto& part : parts) expected += part.bytes.size() / 2 + part.path.size() + 128;
  writer.reserve(expected, parts.size());
  for (const auto& part : parts) {
    if (auto error = write_new(writer, part)) return *error;
  }
  return finish(writer);
}

}  // namespace vmq::opc
