// Descriptions of the structured-content records, in declaration order:
// they read every record (object or array form) and are never used for
// writing, which content_writers.cc does with sorted keys.
#include <string>

#include "edit/requests/request_json.h"
#include "edit/structured/content/content_json.h"
#include "json/describe.h"

namespace vmq::json {

using namespace vmq::edit;  // NOLINT: the records of this file

// field() ties a JSON key to a member, so a member can be renamed in C++ without changing the
// format as long as the string stays. The order of the field() calls belongs to the format too: in
// array form [3,8] gives start 3 and end 8, and swapping the two calls would swap the values
// without an error, since both have the same type.
template <>
struct Describe<TextSpan> {
  static constexpr auto shape =
      record<TextSpan>("TextSpan", field("start", &TextSpan::start), field("end", &TextSpan::end));
};
// "PptxAnchor::Slide" is the label of this alternative, not its JSON tag. The tag "slide" stands
// in the name list of PptxAnchor below, so changing the format means changing that list.
template <>
struct Describe<SlideAnchor> {
  static constexpr auto shape = struct_variant<SlideAnchor>("PptxAnchor::Slide", field("slideId", &SlideAnchor::slideId));
};
template <>
struct Describe<ShapeAnchor> {
  static constexpr auto shape = struct_variant<ShapeAnchor>("PptxAnchor::Shape", field("slideId", &ShapeAnchor::slideId),
                                                            field("shapeId", &ShapeAnchor::shapeId));
};
// The range is a nested record read through TextSpan, so a notes anchor with its tag looks like
// {"kind":"notes","slideId":"s1","range":{"start":0,"end":4}}.
template <>
struct Describe<NotesAnchor> {
  static constexpr auto shape = struct_variant<NotesAnchor>("PptxAnchor::Notes", field("slideId", &NotesAnchor::slideId),
                                                            field("range", &NotesAnchor::range));
};
template <>
struct Describe<CommentAnchor> {
  static constexpr auto shape =
      struct_variant<CommentAnchor>("PptxAnchor::Comment", field("slideId", &CommentAnchor::slideId),
                                    field("commentId", &CommentAnchor::commentId), field("range", &CommentAnchor::range));
};
// An empty path is a meaningful value here (the part as a whole), so [] has to stay distinct from
// a key that is not there.
template <>
struct Describe<SourcePartAnchor> {
  static constexpr auto shape =
      struct_variant<SourcePartAnchor>("PptxAnchor::SourcePart", field("part", &SourcePartAnchor::part),
                                       field("partSha256", &SourcePartAnchor::partSha256),
                                       field("path", &SourcePartAnchor::path));
};
template <>
struct Describe<PptxAnchor> {
  // Tags match the variant's alternatives by position: "comment" is the fifth name and
  // CommentAnchor the fifth alternative. A new kind must take the same place in both lists, or a
  // tag would select the wrong struct. The third, "range", is TextRange, which is neither
  // described nor defined in this file.
  static constexpr auto shape =
      internally_tagged<PptxAnchor>("PptxAnchor", "kind", "slide", "shape", "range", "notes", "comment", "sourcePart");
};

template <>
struct Describe<DiagnosticCode> {
  // Names map to enumerators by position, counting from 0: "truncated" is the thirteenth name and
  // DiagnosticCode::Truncated has the value 12. The fourteen names must stay in step with the enum
  // and with kDiagnosticCodeCount; a name inserted in one place only would shift the meaning of
  // those after it.
  static constexpr auto shape = named<DiagnosticCode>(
      "unsupported-content", "image-data-omitted", "unsupported-numbering", "field-cached-result",
      "provenance-unavailable", "visibility-unknown", "hidden-content-excluded", "stories-omitted",
      "formatting-omitted", "inherited-content-omitted", "notes-structure-omitted",
      "merge-continuation-content-omitted", "truncated", "markdown-lossy");
};
template <>
struct Describe<DiagnosticSeverity> {
  // Positional as well: "warning" is the second name, so it reads as the value 1,
  // DiagnosticSeverity::Warning.
  static constexpr auto shape = named<DiagnosticSeverity>("info", "warning", "error");
};
template <>
struct Describe<ExportDiagnostic> {
  static constexpr auto shape =
      record<ExportDiagnostic>("ExportDiagnostic", field("code", &ExportDiagnostic::code),
                               field("severity", &ExportDiagnostic::severity), field("anchor", &ExportDiagnostic::anchor),
                               field("message", &ExportDiagnostic::message));
};

// The first three keys are those of SourcePartAnchor, but this is a plain record without a "kind"
// tag. The field that holds it, such as a shape's "provenance", decides that it is read as this
// type.
template <>
struct Describe<SourceProvenance> {
  using T = SourceProvenance;
  static constexpr auto shape = record<T>("SourceProvenance", field("part", &T::part), field("partSha256", &T::partSha256),
                                          field("path", &T::path), field("sldId", &T::sldId),
                                          field("sourceId", &T::sourceId));
};

// With no fields the tag carries the whole value, so a bold mark is just {"kind":"bold"}. Italic,
// superscript, subscript, small caps and all caps follow the same pattern.
template <>
struct Describe<BoldMark> {
  static constexpr auto shape = struct_variant<BoldMark>("ExportMark::Bold");
};
template <>
struct Describe<ItalicMark> {
  static constexpr auto shape = struct_variant<ItalicMark>("ExportMark::Italic");
};
// The one mark with data beside its tag. The style is a plain string and not a named list, so a
// style word this code does not know is read as it stands instead of being refused.
template <>
struct Describe<UnderlineMark> {
  static constexpr auto shape = struct_variant<UnderlineMark>("ExportMark::Underline", field("style", &UnderlineMark::style));
};
template <>
struct Describe<SuperscriptMark> {
  static constexpr auto shape = struct_variant<SuperscriptMark>("ExportMark::Superscript");
};
template <>
struct Describe<SubscriptMark> {
  static constexpr auto shape = struct_variant<SubscriptMark>("ExportMark::Subscript");
};
template <>
struct Describe<SmallCapsMark> {
  static constexpr auto shape = struct_variant<SmallCapsMark>("ExportMark::SmallCaps");
};
template <>
struct Describe<AllCapsMark> {
  static constexpr auto shape = struct_variant<AllCapsMark>("ExportMark::AllCaps");
};
template <>
struct Describe<ExportMark> {
  // Seven tags for seven alternatives in the same order: "superscript" is the fourth name and
  // SuperscriptMark the fourth alternative. Adding a mark at the end of both lists leaves the
  // existing pairs untouched.
  static constexpr auto shape = internally_tagged<ExportMark>("ExportMark", "kind", "bold", "italic", "underline",
                                                              "superscript", "subscript", "smallCaps", "allCaps");
};
template <>
struct Describe<ExportLink> {
  static constexpr auto shape =
      record<ExportLink>("ExportLink", field("href", &ExportLink::href), field("external", &ExportLink::external));
};

template <>
struct Describe<TextRunKind> {
  static constexpr auto shape = struct_variant<TextRunKind>("ExportRunKind::Text", field("text", &TextRunKind::text));
};
template <>
struct Describe<LineBreakRunKind> {
  static constexpr auto shape = struct_variant<LineBreakRunKind>("ExportRunKind::LineBreak");
};
// The text kind has a "text" key as well, so the key alone does not tell the two apart; the "kind"
// tag decides which struct receives it. As keys may come in any order, "text" can stand before the
// tag.
template <>
struct Describe<FieldRunKind> {
  static constexpr auto shape = struct_variant<FieldRunKind>(
      "ExportRunKind::Field", field("fieldType", &FieldRunKind::fieldType), field("text", &FieldRunKind::text));
};
template <>
struct Describe<UnsupportedRunKind> {
  static constexpr auto shape =
      struct_variant<UnsupportedRunKind>("ExportRunKind::Unsupported", field("element", &UnsupportedRunKind::element));
};
template <>
struct Describe<ExportRunKind> {
  static constexpr auto shape =
      internally_tagged<ExportRunKind>("ExportRunKind", "kind", "text", "lineBreak", "field", "unsupported");
};
template <>
struct Describe<ExportRun> {
  // flatten() puts the tag and the fields of the kind into the run's own object: a text run is
  // {"anchor":...,"marks":...,"link":...,"kind":"text","text":"Hi"}, where "kind" holds the tag
  // string and not a nested object. The keys of the run kinds (text, fieldType, element) therefore
  // share one namespace with anchor, marks and link, and a new key on either side must not repeat
  // one from the other.
  static constexpr auto shape =
      record<ExportRun>("ExportRun", field("anchor", &ExportRun::anchor), field("marks", &ExportRun::marks),
                        field("link", &ExportRun::link), field("kind", &ExportRun::kind).flatten());
};

template <>
struct Describe<BulletList> {
  static constexpr auto shape = struct_variant<BulletList>("ExportList::Bullet", field("character", &BulletList::character),
                                                           field("font", &BulletList::font));
};
// scheme and marker are strings and the two numbers are unsigned 32-bit values; the description
// takes them as given and does not work out the marker from scheme and value.
template <>
struct Describe<NumberList> {
  using T = NumberList;
  static constexpr auto shape = struct_variant<T>("ExportList::Number", field("scheme", &T::scheme),
                                                  field("startAt", &T::startAt), field("value", &T::value),
                                                  field("marker", &T::marker));
};
template <>
struct Describe<ExportList> {
  // Two tags cover the paragraphs that have a list marker. A paragraph without one has null under
  // "list", not a third tag.
  static constexpr auto shape = internally_tagged<ExportList>("ExportList", "kind", "bullet", "number");
};
template <>
struct Describe<ExportParagraph> {
  using T = ExportParagraph;
  // bulletJson is a string member, so its JSON arrives as an escaped string and stays text;
  // nothing inside it is parsed here. The structured form of the marker is the separate "list"
  // field, and the two are not compared on reading.
  static constexpr auto shape =
      record<T>("ExportParagraph", field("id", &T::id), field("anchor", &T::anchor),
                field("paragraphId", &T::paragraphId), field("level", &T::level), field("alignment", &T::alignment),
                field("bulletJson", &T::bulletJson), field("list", &T::list), field("runs", &T::runs));
};
template <>
struct Describe<ExportStory> {
  // Reading a story descends from here through ExportParagraph and ExportRun to ExportMark, so a
  // change to one of those descriptions changes what counts as a valid story.
  static constexpr auto shape = record<ExportStory>("ExportStory", field("id", &ExportStory::id),
                                                    field("anchor", &ExportStory::anchor),
                                                    field("paragraphs", &ExportStory::paragraphs));
};

template <>
struct Describe<CellPosition> {
  // Row comes first: in array form [1,2] is row 1, column 2. As both are numbers, a swapped pair
  // would still read without an error.
  static constexpr auto shape = record<CellPosition>("CellPosition", field("row", &CellPosition::row),
                                                     field("column", &CellPosition::column));
};
template <>
struct Describe<ExportTableCell> {
  using T = ExportTableCell;
  // A cell states its own row and column; they are taken from these keys and not derived from the
  // cell's place in the rows and cells arrays. Its array form has nine entries, with the story
  // last.
  static constexpr auto shape =
      record<T>("ExportTableCell", field("id", &T::id), field("anchor", &T::anchor), field("row", &T::row),
                field("column", &T::column), field("gridSpan", &T::gridSpan), field("rowSpan", &T::rowSpan),
                field("merged", &T::merged), field("mergeOrigin", &T::mergeOrigin), field("story", &T::story));
};
template <>
struct Describe<ExportTableRow> {
  // A row is a record with one key, not a bare array. The object form is {"cells":[...]}, and the
  // array form of a row with two cells needs a second pair of brackets: [[c1,c2]].
  static constexpr auto shape = record<ExportTableRow>("ExportTableRow", field("cells", &ExportTableRow::cells));
};
template <>
struct Describe<ExportTable> {
  static constexpr auto shape = record<ExportTable>("ExportTable", field("columns", &ExportTable::columns),
                                                    field("rows", &ExportTable::rows));
};

template <>
struct Describe<ExportObjectKind> {
  // "picture" and "unknown" also occur among the shape kinds, but at other positions: here they
  // are 0 and 6, there 1 and 4. The two lists cannot stand in for each other, nor can the values
  // be cast across.
  static constexpr auto shape = named<ExportObjectKind>("picture", "video", "audio", "chart", "smartArt",
                                                        "embeddedObject", "unknown");
};
template <>
struct Describe<ExportObject> {
  using T = ExportObject;
  // An object's "kind" is an ordinary named value, not the tag of a variant, so the same keys are
  // read whatever the kind is.
  static constexpr auto shape =
      record<T>("ExportObject", field("id", &T::id), field("kind", &T::kind), field("element", &T::element),
                field("uri", &T::uri), field("relationshipIds", &T::relationshipIds), field("parts", &T::parts),
                field("externalTargets", &T::externalTargets));
};

template <>
struct Describe<ExportShapeKind> {
  // Position gives the value: "graphicFrame" is the third name and reads as 2,
  // ExportShapeKind::GraphicFrame.
  static constexpr auto shape = named<ExportShapeKind>("shape", "picture", "graphicFrame", "group", "unknown");
};
template <>
struct Describe<ExportPlaceholder> {
  static constexpr auto shape = record<ExportPlaceholder>(
      "ExportPlaceholder", field("type", &ExportPlaceholder::type), field("index", &ExportPlaceholder::index));
};
template <>
struct Describe<ExportShape> {
  using T = ExportShape;
  // The description refers to its own type through "children", so reading recurses once for each
  // level of grouping. A top-level shape opens at nesting depth 5 (document, slides array, slide,
  // shapes array, shape) and a level of children adds 2. Sixty levels down a shape opens at 125
  // and its anchor and arrays at 126, within the limit of 127; one level more puts them at 128 and
  // the document is refused.
  static constexpr auto shape =
      record<T>("ExportShape", field("id", &T::id), field("anchor", &T::anchor), field("kind", &T::kind),
                field("name", &T::name), field("title", &T::title), field("description", &T::description),
                field("hidden", &T::hidden), field("placeholder", &T::placeholder),
                field("provenance", &T::provenance), field("stories", &T::stories), field("table", &T::table),
                field("object", &T::object), field("children", &T::children));
};

template <>
struct Describe<ExportNotes> {
  using T = ExportNotes;
  static constexpr auto shape = record<T>("ExportNotes", field("id", &T::id), field("anchor", &T::anchor),
                                          field("text", &T::text), field("provenance", &T::provenance));
};
template <>
struct Describe<ExportComment> {
  using T = ExportComment;
  // The date is read as plain text, with no check of its form. parentId is not looked up among the
  // slide's other comments on reading.
  static constexpr auto shape =
      record<T>("ExportComment", field("id", &T::id), field("anchor", &T::anchor), field("commentId", &T::commentId),
                field("author", &T::author), field("date", &T::date), field("parentId", &T::parentId),
                field("resolved", &T::resolved), field("text", &T::text));
};
template <>
struct Describe<ExportSlide> {
  using T = ExportSlide;
  // hidden may be null on a slide, which means something other than false; a shape's hidden is a
  // plain boolean and has no such third state.
  static constexpr auto shape =
      record<T>("ExportSlide", field("id", &T::id), field("index", &T::index), field("anchor", &T::anchor),
                field("name", &T::name), field("hidden", &T::hidden), field("provenance", &T::provenance),
                field("shapes", &T::shapes), field("notes", &T::notes), field("comments", &T::comments));
};

template <>
struct Describe<AnchorScope> {
  static constexpr auto shape = named<AnchorScope>("session", "snapshot");
};
template <>
struct Describe<ReadingOrder> {
  // The enum has a single value, so "shapeTree" is the one name that can be read; a second order
  // needs an enumerator and a name here.
  static constexpr auto shape = named<ReadingOrder>("shapeTree");
};
template <>
struct Describe<IncludedContent> {
  using T = IncludedContent;
  // None of the five flags is marked defaulted, in contrast to the export options below: the false
  // and true initialisers in the struct are not a declared fallback for a document that leaves a
  // flag out.
  static constexpr auto shape =
      record<T>("IncludedContent", field("hiddenSlides", &T::hiddenSlides), field("hiddenShapes", &T::hiddenShapes),
                field("notes", &T::notes), field("comments", &T::comments), field("formatting", &T::formatting));
};

// Only the version this reader knows is taken.
inline bool read_schema_version(FieldReader& r, uint8_t& out) {
  // A value that cannot be read as a uint8_t stops here, before the comparison, so the message
  // below is built only from a number that was really read.
  if (!r.read(out)) return false;
  // The check is for equality, so older versions are refused as well as newer ones. By this point
  // out already holds the number that was read, even when the function goes on to fail.
  if (out != kStructuredSchemaVersion) {
    // std::to_string promotes the uint8_t to int, so the version appears as a number and not as a
    // character: for 2 the text is "structured content schema version 2 is not supported; expected
    // 1".
    return r.fail("structured content schema version " + std::to_string(out) + " is not supported; expected " +
                  std::to_string(kStructuredSchemaVersion));
  }
  return true;
}

template <>
struct Describe<PptxStructuredContent> {
  using T = PptxStructuredContent;
  // read_with replaces the plain reading of schemaVersion with the check above. The version is the
  // first field, so in array form it is checked before the slides; in object form the check
  // happens wherever the key stands.
  static constexpr auto shape = record<T>(
      "PptxStructuredContent", field("schemaVersion", &T::schemaVersion).read_with(&read_schema_version),
      field("anchorScope", &T::anchorScope), field("readingOrder", &T::readingOrder),
      field("included", &T::included), field("slides", &T::slides), field("diagnostics", &T::diagnostics),
      field("truncated", &T::truncated));
};

template <>
struct Describe<ExportFailureCode> {
  static constexpr auto shape = named<ExportFailureCode>("invalid-options", "limit-exceeded", "invalid-content");
};
template <>
struct Describe<ExportFailure> {
  // The anchor of a failure is under "target", whereas a diagnostic has its anchor under "anchor";
  // the two records are not interchangeable although both hold a code, an anchor and a message.
  static constexpr auto shape =
      record<ExportFailure>("ExportFailure", field("code", &ExportFailure::code),
                            field("target", &ExportFailure::target), field("message", &ExportFailure::message));
};

template <>
struct Describe<PptxExportOptions> {
  using T = PptxExportOptions;
  // defaulted() lets a key be left out, so {} is a valid set of options, and strict() refuses keys
  // that are not listed, so a misspelt option is reported and not silently ignored. The other
  // records in this file are not strict. A new option belongs at the end, as the array form
  // assigns values by position.
  static constexpr auto shape =
      record<T>("PptxExportOptions", field("includeHiddenSlides", &T::includeHiddenSlides).defaulted(),
                field("includeHiddenShapes", &T::includeHiddenShapes).defaulted(), field("includeNotes", &T::includeNotes).defaulted(),
                field("includeComments", &T::includeComments).defaulted(), field("includeFormatting", &T::includeFormatting).defaulted(),
                field("maxBlocks", &T::maxBlocks).defaulted(), field("maxBytes", &T::maxBytes).defaulted())
          .strict();
};

}  // namespace vmq::json

// These lines pair with the VMQ_JSON_DECLARE list in content_json.h, in the same order; a new
// record needs a line in both and a Describe above. They come after the specialisations because
// C++ requires an explicit specialisation to be declared before the first use that would
// instantiate the template.
VMQ_JSON_DEFINE(vmq::edit::TextSpan)
VMQ_JSON_DEFINE(vmq::edit::SlideAnchor)
VMQ_JSON_DEFINE(vmq::edit::ShapeAnchor)
VMQ_JSON_DEFINE(vmq::edit::NotesAnchor)
VMQ_JSON_DEFINE(vmq::edit::CommentAnchor)
VMQ_JSON_DEFINE(vmq::edit::SourcePartAnchor)
VMQ_JSON_DEFINE(vmq::edit::PptxAnchor)
VMQ_JSON_DEFINE(vmq::edit::DiagnosticCode)
VMQ_JSON_DEFINE(vmq::edit::DiagnosticSeverity)
VMQ_JSON_DEFINE(vmq::edit::ExportDiagnostic)
VMQ_JSON_DEFINE(vmq::edit::SourceProvenance)
VMQ_JSON_DEFINE(vmq::edit::BoldMark)
VMQ_JSON_DEFINE(vmq::edit::ItalicMark)
VMQ_JSON_DEFINE(vmq::edit::UnderlineMark)
VMQ_JSON_DEFINE(vmq::edit::SuperscriptMark)
VMQ_JSON_DEFINE(vmq::edit::SubscriptMark)
VMQ_JSON_DEFINE(vmq::edit::SmallCapsMark)
VMQ_JSON_DEFINE(vmq::edit::AllCapsMark)
VMQ_JSON_DEFINE(vmq::edit::ExportMark)
VMQ_JSON_DEFINE(vmq::edit::ExportLink)
VMQ_JSON_DEFINE(vmq::edit::TextRunKind)
VMQ_JSON_DEFINE(vmq::edit::LineBreakRunKind)
VMQ_JSON_DEFINE(vmq::edit::FieldRunKind)
VMQ_JSON_DEFINE(vmq::edit::UnsupportedRunKind)
VMQ_JSON_DEFINE(vmq::edit::ExportRunKind)
VMQ_JSON_DEFINE(vmq::edit::ExportRun)
VMQ_JSON_DEFINE(vmq::edit::BulletList)
VMQ_JSON_DEFINE(vmq::edit::NumberList)
VMQ_JSON_DEFINE(vmq::edit::ExportList)
VMQ_JSON_DEFINE(vmq::edit::ExportParagraph)
VMQ_JSON_DEFINE(vmq::edit::ExportStory)
VMQ_JSON_DEFINE(vmq::edit::CellPosition)
VMQ_JSON_DEFINE(vmq::edit::ExportTableCell)
VMQ_JSON_DEFINE(vmq::edit::ExportTableRow)
VMQ_JSON_DEFINE(vmq::edit::ExportTable)
VMQ_JSON_DEFINE(vmq::edit::ExportObjectKind)
VMQ_JSON_DEFINE(vmq::edit::ExportObject)
VMQ_JSON_DEFINE(vmq::edit::ExportShapeKind)
VMQ_JSON_DEFINE(vmq::edit::ExportPlaceholder)
VMQ_JSON_DEFINE(vmq::edit::ExportShape)
VMQ_JSON_DEFINE(vmq::edit::ExportNotes)
VMQ_JSON_DEFINE(vmq::edit::ExportComment)
VMQ_JSON_DEFINE(vmq::edit::ExportSlide)
VMQ_JSON_DEFINE(vmq::edit::AnchorScope)
VMQ_JSON_DEFINE(vmq::edit::ReadingOrder)
VMQ_JSON_DEFINE(vmq::edit::IncludedContent)
VMQ_JSON_DEFINE(vmq::edit::PptxStructuredContent)
VMQ_JSON_DEFINE(vmq::edit::ExportFailureCode)
VMQ_JSON_DEFINE(vmq::edit::ExportFailure)
VMQ_JSON_DEFINE(vmq::edit::PptxExportOptions)

namespace vmq::edit {

// The record descriptions do the whole work: from_bytes starts at PptxStructuredContent and
// reaches the other records through its fields. A wrong schema version is reported through the
// same Result as malformed JSON.
json::Result<PptxStructuredContent> read_structured_content(std::string_view text) {
  return json::from_bytes<PptxStructuredContent>(text);
}

// Checks the form and the types only. A member left out comes back without a value, and the
// description sets no bounds on maxBlocks and maxBytes beyond their type, so a zero is passed on
// to the caller.
json::Result<PptxExportOptions> read_export_options(std::string_view text) {
  return json::from_bytes<PptxExportOptions>(text);
}

}  // namespace vmq::edit
