// The answers of the structured export calls: compact JSON objects whose
// keys stand in byte order, {"content":...,"ok":true} or
// {"failure":...,"ok":false}, the methods of an open deck adding "version".
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <optional>
#include <string>
#include <string_view>

#include <variant>

#include "edit/structured/content/content_records.h"
#include "edit/structured/content/written_content.h"
#include "edit/structured/markdown/markdown_render.h"
#include "json/writer.h"

namespace vmq::python {

std::string content_envelope(const edit::PptxStructuredContent& content, std::optional<std::string_view> version);
// The same text left in `out`, for a caller that reads it where it was
// written instead of copying it out first; what the walk wrote already is
// copied from `written`, and room for the whole is taken at once.
void write_content_envelope(json::TextBuffer& out, const edit::PptxStructuredContent& content,
                            const edit::WrittenContent& written, std::optional<std::string_view> version);
std::string failure_envelope(const edit::ExportFailure& failure, std::optional<std::string_view> version);
std::string markdown_envelope(const std::variant<edit::MarkdownExport, edit::ExportFailure>& result,
                              std::optional<std::string_view> version);

// Reads the options text; null with ValueError "invalid export options: {}"
// set when it does not read.
bool read_export_options_or_raise(const std::string& text, edit::PptxExportOptions& out);

}  // namespace vmq::python
