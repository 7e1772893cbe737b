// Structured content as Markdown for language models and search tools:
// slide headings, titles, paragraphs, lists, pipe or HTML tables, object
// placeholders, notes and comments. Each addressable block follows a marker
// comment "<!-- pptx-export:N -->" that `anchors` maps back to its anchor;
// blocks are committed whole under the byte limit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "edit/structured/content/content_records.h"
#include "edit/structured/markdown/markdown_runs.h"

namespace vmq::edit {

struct MarkdownAnchor {
  std::string marker;
  PptxAnchor anchor;
  bool operator==(const MarkdownAnchor&) const = default;
};

struct MarkdownExport {
  std::string markdown;
  std::vector<MarkdownAnchor> anchors;
  std::vector<ExportDiagnostic> diagnostics;
  bool truncated = false;
  bool operator==(const MarkdownExport&) const = default;
};

struct PptxMarkdownOptions {
  std::optional<uint32_t> maxBytes;
  bool operator==(const PptxMarkdownOptions&) const = default;
};

std::variant<MarkdownExport, ExportFailure> render_markdown(const PptxStructuredContent& content,
                                                           std::optional<uint32_t> max_bytes);

// The sorted-key JSON of the result: "anchors", "diagnostics", "markdown",
// "truncated".
std::string markdown_export_json(const MarkdownExport& result);

}  // namespace vmq::edit
