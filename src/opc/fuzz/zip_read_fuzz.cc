// Hostile archives through the package entry reader, then the writer: what
// the reader accepts must be written and read back to the same parts.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "opc/package/package_entries.h"
#include "opc/package/package_writer.h"
#include "opc/zip/entry_reader.h"
#include "opc/zip/zip_archive.h"

namespace {

// Every entry through the streaming reader in small chunks, as the writer's
// comparison does, without any cap but a small one of our own.
void read_every_entry(std::span<const uint8_t> bytes) {
  auto opened = vmq::opc::zip::ZipArchive::open(bytes);
  auto* archive = std::get_if<vmq::opc::zip::ZipArchive>(&opened);
  if (!archive) return;
  std::vector<uint8_t> buffer(1000);
  for (size_t i = 0; i < archive->size() && i < 64; ++i) {
    auto entry = archive->open_entry(i);
    if (!std::holds_alternative<const vmq::opc::zip::ZipEntry*>(entry)) continue;
    vmq::opc::zip::EntryReader reader(*archive, *std::get<const vmq::opc::zip::ZipEntry*>(entry));
    uint64_t total = 0;
    while (total < (1u << 22)) {
      auto read = reader.read(buffer);
      if (!std::holds_alternative<size_t>(read) || std::get<size_t>(read) == 0) break;
      total += std::get<size_t>(read);
    }
    (void)archive->raw_bytes(i);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  read_every_entry(bytes);

  auto entries = vmq::opc::detail::read_package_entries(bytes, 1u << 26);
  auto* read = std::get_if<vmq::opc::PackageEntries>(&entries);
  if (!read) return 0;
  auto written = vmq::opc::write_package(read->parts, bytes);
  auto* output = std::get_if<std::vector<uint8_t>>(&written);
  if (!output) return 0;
  auto reread = vmq::opc::read_package_entries(*output);
  auto* again = std::get_if<vmq::opc::PackageEntries>(&reread);
  if (!again || again->parts != read->parts) std::abort();
  return 0;
}
