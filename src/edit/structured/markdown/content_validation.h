// The checks structured content passes before it is rendered as Markdown:
// unique ids, anchors where each record's place says, paragraphs and runs
// tiling their stories, table cells inside their grid and merge origins,
// and a bound on the records. The first failing rule is the answer.
#pragma once

#include <cstdint>
#include <optional>

#include "edit/structured/content/content_records.h"

namespace vmq::edit {

inline constexpr uint64_t kMaxMarkdownRecords = 16'000'000;
inline constexpr uint32_t kMaxValidatedShapeDepth = 128;

std::optional<ExportFailure> validate_markdown_content(const PptxStructuredContent& content);

}  // namespace vmq::edit
