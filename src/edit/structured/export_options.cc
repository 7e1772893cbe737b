/*
 * Turns the caller's optional settings into a complete set, or into the first failure met. The
 * block bound is checked before the byte bound, and the flags cannot fail. A bound left unset
 * keeps the default that CheckedExportOptions starts with.
 */
#include "edit/structured/export_options.h"

#include <string>

namespace vmq::edit {

namespace {

ExportFailure failure(ExportFailureCode code, std::string message) { return {code, std::nullopt, std::move(message)}; }

}  // namespace

std::variant<CheckedExportOptions, ExportFailure> check_export_options(const PptxExportOptions& options) {
  CheckedExportOptions checked;
  if (options.maxBlocks) {
    // Too small is InvalidOptions, too large is LimitExceeded: 0 gives the first, 1,000,001 the
    // second, and 1 and 1,000,000 both pass.
    if (*options.maxBlocks == 0) return failure(ExportFailureCode::InvalidOptions, "maxBlocks must be at least 1");
    if (*options.maxBlocks > kMaxMaxBlocks) {
      return failure(ExportFailureCode::LimitExceeded, "maxBlocks may be at most " + std::to_string(kMaxMaxBlocks));
    }
    checked.max_blocks = *options.maxBlocks;
  }
  if (options.maxBytes) {
    if (*options.maxBytes < kMinMaxBytes) {
      return failure(ExportFailureCode::InvalidOptions, "maxBytes must be at least " + std::to_string(kMinMaxBytes));
    }
    if (*options.maxBytes > kMaxMaxBytes) {
      return failure(ExportFailureCode::LimitExceeded, "maxBytes may be at most " + std::to_string(kMaxMaxBytes));
    }
    checked.max_bytes = *options.maxBytes;
  }
  checked.include_hidden_slides = options.includeHiddenSlides.value_or(false);
  checked.include_hidden_shapes = options.includeHiddenShapes.value_or(false);
  checked.include_notes = options.includeNotes.value_or(false);
  checked.include_comments = options.includeComments.value_or(false);
  // The one flag that is on when unset.
  checked.include_formatting = options.includeFormatting.value_or(true);
  return checked;
}

}  // namespace vmq::edit
