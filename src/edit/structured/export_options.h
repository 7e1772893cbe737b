// The structured export's options, checked and completed before any deck
// data is read.
#pragma once

#include <cstdint>
#include <variant>

#include "edit/structured/content/content_records.h"

namespace vmq::edit {

inline constexpr uint64_t kDefaultMaxBlocks = 10'000;
inline constexpr uint64_t kMaxMaxBlocks = 1'000'000;
inline constexpr uint64_t kDefaultMaxBytes = 8'388'608;
inline constexpr uint64_t kMinMaxBytes = 1'024;
inline constexpr uint64_t kMaxMaxBytes = 67'108'864;

struct CheckedExportOptions {
  uint64_t max_blocks = kDefaultMaxBlocks;
  uint64_t max_bytes = kDefaultMaxBytes;
  bool include_hidden_slides = false;
  bool include_hidden_shapes = false;
  bool include_notes = false;
  bool include_comments = false;
  bool include_formatting = true;
};

// The first failing bound decides; failures carry no target.
std::variant<CheckedExportOptions, ExportFailure> check_export_options(const PptxExportOptions& options);

}  // namespace vmq::edit
