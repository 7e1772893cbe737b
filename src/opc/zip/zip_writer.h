// Writes a ZIP archive into a growable byte buffer: new entries DEFLATE-
// compressed with fixed metadata (so output does not depend on the clock or
// the host), or entries copied raw from a source archive.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "opc/zip/zip_archive.h"
#include "opc/zip/zip_error.h"

namespace vmq::opc::zip {

enum class Zip64Mode : uint8_t {
  WhenNeeded,  // ZIP64 records only for sizes, offsets or counts that need them
  Always,      // every entry and the end records in ZIP64 form
};

// Why a new entry could not be added: before any byte was written (a bad
// name, a finished archive) or while compressing its content.
struct AddFailure {
  enum class Stage : uint8_t { Start, Write };
  Stage stage = Stage::Start;
  std::string message;
};

class ZipWriter {
 public:
  explicit ZipWriter(Zip64Mode mode = Zip64Mode::WhenNeeded);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // A new entry: DEFLATE level 6, dated 1980-01-01 00:00, mode 0100644, the
  // UTF-8 flag for a name with non-ASCII bytes, no extra fields.
  std::optional<AddFailure> add_deflated(std::string_view name, std::span<const uint8_t> content);

  // Entry `index` of `source` with its local header, compressed data and data
  // descriptor unchanged; its central record keeps every field but the offset.
  std::optional<ZipError> copy_raw(const ZipArchive& source, size_t index);

  // Room for about this many bytes of entries, so that writing them does not
  // move the archive buffer again and again.
  void reserve(uint64_t entry_bytes, uint64_t entries);

  // Appends the central directory and end records and hands over the bytes.
  ZipResult<std::vector<uint8_t>> finish();

 private:
  struct Deflater;
  struct CentralRecord;

  void append_central_record(const CentralRecord& record);

  Zip64Mode mode_;
  std::vector<uint8_t> out_;
  std::vector<uint8_t> central_;
  uint64_t entry_count_ = 0;
  bool finished_ = false;
  std::unique_ptr<Deflater> deflater_;
};

}  // namespace vmq::opc::zip
