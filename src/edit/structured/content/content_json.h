// The JSON form of structured content, both ways.
//
// Writing: `write_content_json` writes a record compactly with the keys of
// every object in ascending byte order, as the export answers list them;
// the same code sizes a record over a counting sink (json_size.h), so the
// size the export charges is the length it writes. Every member is written,
// an absent optional one as null.
//
// Reading: each record from an object (keys in any order, unknown keys
// skipped, repeated keys refused, the first missing required key reported
// in declaration order) or from an array of its fields in declaration
// order; a run only from an object. A document nests at most 127 arrays
// and objects ("recursion limit exceeded").
#pragma once

#include <string>
#include <string_view>

#include "edit/structured/content/content_records.h"
#include "json/codec.h"

VMQ_JSON_DECLARE(vmq::edit::TextSpan)
VMQ_JSON_DECLARE(vmq::edit::SlideAnchor)
VMQ_JSON_DECLARE(vmq::edit::ShapeAnchor)
VMQ_JSON_DECLARE(vmq::edit::NotesAnchor)
VMQ_JSON_DECLARE(vmq::edit::CommentAnchor)
VMQ_JSON_DECLARE(vmq::edit::SourcePartAnchor)
VMQ_JSON_DECLARE(vmq::edit::PptxAnchor)
VMQ_JSON_DECLARE(vmq::edit::DiagnosticCode)
VMQ_JSON_DECLARE(vmq::edit::DiagnosticSeverity)
VMQ_JSON_DECLARE(vmq::edit::ExportDiagnostic)
VMQ_JSON_DECLARE(vmq::edit::SourceProvenance)
VMQ_JSON_DECLARE(vmq::edit::BoldMark)
VMQ_JSON_DECLARE(vmq::edit::ItalicMark)
VMQ_JSON_DECLARE(vmq::edit::UnderlineMark)
VMQ_JSON_DECLARE(vmq::edit::SuperscriptMark)
VMQ_JSON_DECLARE(vmq::edit::SubscriptMark)
VMQ_JSON_DECLARE(vmq::edit::SmallCapsMark)
VMQ_JSON_DECLARE(vmq::edit::AllCapsMark)
VMQ_JSON_DECLARE(vmq::edit::ExportMark)
VMQ_JSON_DECLARE(vmq::edit::ExportLink)
VMQ_JSON_DECLARE(vmq::edit::TextRunKind)
VMQ_JSON_DECLARE(vmq::edit::LineBreakRunKind)
VMQ_JSON_DECLARE(vmq::edit::FieldRunKind)
VMQ_JSON_DECLARE(vmq::edit::UnsupportedRunKind)
VMQ_JSON_DECLARE(vmq::edit::ExportRunKind)
VMQ_JSON_DECLARE(vmq::edit::ExportRun)
VMQ_JSON_DECLARE(vmq::edit::BulletList)
VMQ_JSON_DECLARE(vmq::edit::NumberList)
VMQ_JSON_DECLARE(vmq::edit::ExportList)
VMQ_JSON_DECLARE(vmq::edit::ExportParagraph)
VMQ_JSON_DECLARE(vmq::edit::ExportStory)
VMQ_JSON_DECLARE(vmq::edit::CellPosition)
VMQ_JSON_DECLARE(vmq::edit::ExportTableCell)
VMQ_JSON_DECLARE(vmq::edit::ExportTableRow)
VMQ_JSON_DECLARE(vmq::edit::ExportTable)
VMQ_JSON_DECLARE(vmq::edit::ExportObjectKind)
VMQ_JSON_DECLARE(vmq::edit::ExportObject)
VMQ_JSON_DECLARE(vmq::edit::ExportShapeKind)
VMQ_JSON_DECLARE(vmq::edit::ExportPlaceholder)
VMQ_JSON_DECLARE(vmq::edit::ExportShape)
VMQ_JSON_DECLARE(vmq::edit::ExportNotes)
VMQ_JSON_DECLARE(vmq::edit::ExportComment)
VMQ_JSON_DECLARE(vmq::edit::ExportSlide)
VMQ_JSON_DECLARE(vmq::edit::AnchorScope)
VMQ_JSON_DECLARE(vmq::edit::ReadingOrder)
VMQ_JSON_DECLARE(vmq::edit::IncludedContent)
VMQ_JSON_DECLARE(vmq::edit::PptxStructuredContent)
VMQ_JSON_DECLARE(vmq::edit::ExportFailureCode)
VMQ_JSON_DECLARE(vmq::edit::ExportFailure)
VMQ_JSON_DECLARE(vmq::edit::PptxExportOptions)

namespace vmq::edit {

// Sorted-key writers, one per record; false once the writer's sink refused.
bool write_content_json(json::Writer& w, const PptxAnchor& v);
bool write_content_json(json::Writer& w, const ExportDiagnostic& v);
bool write_content_json(json::Writer& w, const SourceProvenance& v);
bool write_content_json(json::Writer& w, const ExportMark& v);
bool write_content_json(json::Writer& w, const ExportLink& v);
bool write_content_json(json::Writer& w, const ExportRun& v);
bool write_content_json(json::Writer& w, const ExportList& v);
bool write_content_json(json::Writer& w, const ExportParagraph& v);
bool write_content_json(json::Writer& w, const ExportStory& v);
bool write_content_json(json::Writer& w, const CellPosition& v);
bool write_content_json(json::Writer& w, const ExportTableCell& v);
bool write_content_json(json::Writer& w, const ExportTableRow& v);
bool write_content_json(json::Writer& w, const ExportTable& v);
bool write_content_json(json::Writer& w, const ExportObject& v);
bool write_content_json(json::Writer& w, const ExportPlaceholder& v);
bool write_content_json(json::Writer& w, const ExportShape& v);
bool write_content_json(json::Writer& w, const ExportNotes& v);
bool write_content_json(json::Writer& w, const ExportComment& v);
bool write_content_json(json::Writer& w, const ExportSlide& v);
bool write_content_json(json::Writer& w, const PptxStructuredContent& v);
bool write_content_json(json::Writer& w, const ExportFailure& v);

// The compact sorted text of a record.
template <typename T>
std::string content_json_text(const T& value) {
  std::string out;
  json::Writer writer(out, json::Writer::Staged{});
  write_content_json(writer, value);
  writer.finish();
  return out;
}

// The JSON names of the enumerations.
std::string_view diagnostic_code_name(DiagnosticCode code);
std::string_view diagnostic_severity_name(DiagnosticSeverity severity);
std::string_view export_failure_code_name(ExportFailureCode code);

// Reads a whole document (UTF-8 checked); the error text carries the line
// and column where reading stopped.
json::Result<PptxStructuredContent> read_structured_content(std::string_view text);
// Reads export options: an object of the seven keys (others refused) or an
// array of at most seven values.
json::Result<PptxExportOptions> read_export_options(std::string_view text);

}  // namespace vmq::edit
