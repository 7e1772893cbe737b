// The structured content of a deck: what the structured export builds and
// the Markdown rendering reads. Plain owned values; every optional member
// without a value is written as null under its key.
//
// Offsets count UTF-16 code units of a story, notes or comment text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "edit/requests/targets.h"

namespace vmq::edit {

// ---- anchors ---------------------------------------------------------------------

struct TextSpan {
  // A character outside the Basic Multilingual Plane takes two units: in a text of "a", one such
  // character and "b", the "b" starts at 3, not 2. Byte offsets of the UTF-8 strings held in these
  // records cannot be used here.
  uint32_t start = 0;
  uint32_t end = 0;
  // The defaulted comparison covers each member, so a member added later takes part in equality
  // without further work. The other plain records rely on the same rule.
  bool operator==(const TextSpan&) const = default;
};

// This is the first alternative of PptxAnchor, so a default-made anchor is a slide anchor with an
// empty slideId. Records with a PptxAnchor member start out that way until the member is set;
// putting another type first would change that.
struct SlideAnchor {
  std::string slideId;
  bool operator==(const SlideAnchor&) const = default;
};

struct ShapeAnchor {
  std::string slideId;
  std::string shapeId;
  bool operator==(const ShapeAnchor&) const = default;
};

// The slide id alone identifies the notes, so there is no id of their own here; a comment anchor
// needs commentId as well because a slide holds a list of comments.
struct NotesAnchor {
  std::string slideId;
  TextSpan range;
  bool operator==(const NotesAnchor&) const = default;
};

struct CommentAnchor {
  std::string slideId;
  std::string commentId;
  TextSpan range;
  bool operator==(const CommentAnchor&) const = default;
};

// A place in the source package that no exported record stands for: a part
// as a whole (empty path) or one element of a slide's shape tree.
struct SourcePartAnchor {
  std::string part;
  std::string partSha256;
  std::vector<uint32_t> path;
  bool operator==(const SourcePartAnchor&) const = default;
};

// Tagged by "kind": slide, shape, range, notes, comment, sourcePart. The
// range kind is the edit requests' TextRange.
struct PptxAnchor : std::variant<SlideAnchor, ShapeAnchor, TextRange, NotesAnchor, CommentAnchor, SourcePartAnchor> {
  using variant::variant;
  bool operator==(const PptxAnchor& other) const {
    // The casts pick the comparison of std::variant; comparing *this with other directly would
    // call this operator again without end. Two anchors are equal when they hold the same
    // alternative with equal contents, so a slide anchor and a shape anchor with the same slideId
    // differ.
    return static_cast<const variant&>(*this) == static_cast<const variant&>(other);
  }
};

// ---- diagnostics -----------------------------------------------------------------

enum class DiagnosticCode : uint8_t {
  // The enumerators count up from 0 without gaps, and the JSON names in content_readers.cc are
  // matched to them by that position. Reordering them changes which name stands for which code.
  UnsupportedContent,
  ImageDataOmitted,
  UnsupportedNumbering,
  FieldCachedResult,
  ProvenanceUnavailable,
  VisibilityUnknown,
  HiddenContentExcluded,
  StoriesOmitted,
  FormattingOmitted,
  InheritedContentOmitted,
  NotesStructureOmitted,
  MergeContinuationContentOmitted,
  Truncated,
  MarkdownLossy,
};
// Kept by hand: it must equal the number of enumerators above, where MarkdownLossy is the last
// with the value 13.
inline constexpr size_t kDiagnosticCodeCount = 14;

enum class DiagnosticSeverity : uint8_t { Info, Warning, Error };

struct ExportDiagnostic {
  DiagnosticCode code = DiagnosticCode::UnsupportedContent;
  DiagnosticSeverity severity = DiagnosticSeverity::Info;
  // No value means the diagnostic has no place to point at, which is not the same as a default
  // anchor with an empty slideId.
  std::optional<PptxAnchor> anchor;
  std::string message;
  bool operator==(const ExportDiagnostic&) const = default;
};

// ---- provenance ------------------------------------------------------------------

struct SourceProvenance {
  std::string part;
  std::string partSha256;
  std::vector<uint32_t> path;
  // Optional, so that an id of 0 can be told from no id at all; sourceId works the same way.
  std::optional<uint32_t> sldId;
  std::optional<uint32_t> sourceId;
  bool operator==(const SourceProvenance&) const = default;
};

// ---- runs, marks, links ----------------------------------------------------------

struct BoldMark {
  bool operator==(const BoldMark&) const = default;
};
struct ItalicMark {
  bool operator==(const ItalicMark&) const = default;
};
// Equality includes the style, so two underlines with different styles are different marks, while
// two bold marks are equal by definition.
struct UnderlineMark {
  std::string style;
  bool operator==(const UnderlineMark&) const = default;
};
struct SuperscriptMark {
  bool operator==(const SuperscriptMark&) const = default;
};
struct SubscriptMark {
  bool operator==(const SubscriptMark&) const = default;
};
struct SmallCapsMark {
  bool operator==(const SmallCapsMark&) const = default;
};
struct AllCapsMark {
  bool operator==(const AllCapsMark&) const = default;
};

// Tagged by "kind": bold, italic, underline, superscript, subscript,
// smallCaps, allCaps.
struct ExportMark
    : std::variant<BoldMark, ItalicMark, UnderlineMark, SuperscriptMark, SubscriptMark, SmallCapsMark, AllCapsMark> {
  using variant::variant;
  bool operator==(const ExportMark& other) const {
    // The alternative counts as well as the contents: BoldMark and ItalicMark are both empty, yet
    // the marks differ because the variant holds different types.
    return static_cast<const variant&>(*this) == static_cast<const variant&>(other);
  }
};

struct ExportLink {
  std::string href;
  bool external = false;
  bool operator==(const ExportLink&) const = default;
};

// As the first alternative of ExportRunKind, this is what a default-made run holds: a text run
// with empty text.
struct TextRunKind {
  std::string text;
  bool operator==(const TextRunKind&) const = default;
};
struct LineBreakRunKind {
  bool operator==(const LineBreakRunKind&) const = default;
};
struct FieldRunKind {
  std::optional<std::string> fieldType;
  std::string text;
  bool operator==(const FieldRunKind&) const = default;
};
struct UnsupportedRunKind {
  std::string element;
  bool operator==(const UnsupportedRunKind&) const = default;
};

// Tagged by "kind" inside the run's own object: text, lineBreak, field,
// unsupported.
struct ExportRunKind : std::variant<TextRunKind, LineBreakRunKind, FieldRunKind, UnsupportedRunKind> {
  using variant::variant;
  bool operator==(const ExportRunKind& other) const {
    return static_cast<const variant&>(*this) == static_cast<const variant&>(other);
  }
};

struct ExportRun {
  PptxAnchor anchor;
  // An empty list is a third case: formatting was included and the run has no marks. Code that
  // turns an empty list into no value would lose that difference.
  std::optional<std::vector<ExportMark>> marks;  // none: formatting not included
  std::optional<ExportLink> link;
  ExportRunKind kind;
  bool operator==(const ExportRun&) const = default;
};

// ---- paragraphs, stories, list markers -------------------------------------------

struct BulletList {
  std::string character;
  std::optional<std::string> font;
  bool operator==(const BulletList&) const = default;
};

struct NumberList {
  std::string scheme;
  uint32_t startAt = 0;
  uint32_t value = 0;
  std::optional<std::string> marker;
  bool operator==(const NumberList&) const = default;
};

// Tagged by "kind": bullet, number.
struct ExportList : std::variant<BulletList, NumberList> {
  using variant::variant;
  bool operator==(const ExportList& other) const {
    return static_cast<const variant&>(*this) == static_cast<const variant&>(other);
  }
};

// id and paragraphId are separate strings, and the anchor is a third way to name the place; none
// is derived from another in this type.
struct ExportParagraph {
  std::string id;
  PptxAnchor anchor;
  std::string paragraphId;
  uint32_t level = 0;
  std::optional<std::string> alignment;
  std::optional<std::string> bulletJson;
  std::optional<ExportList> list;
  std::vector<ExportRun> runs;
  bool operator==(const ExportParagraph&) const = default;
};

struct ExportStory {
  std::string id;
  PptxAnchor anchor;
  std::vector<ExportParagraph> paragraphs;
  bool operator==(const ExportStory&) const = default;
};

// ---- tables ----------------------------------------------------------------------

struct CellPosition {
  uint32_t row = 0;
  uint32_t column = 0;
  bool operator==(const CellPosition&) const = default;
};

// The spans start at 1, so a default cell covers just its own row and column. mergeOrigin is
// optional because row 0, column 0 is a real position and could not serve as a mark for no origin.
struct ExportTableCell {
  std::string id;
  PptxAnchor anchor;
  uint32_t row = 0;
  uint32_t column = 0;
  uint32_t gridSpan = 1;
  uint32_t rowSpan = 1;
  bool merged = false;
  std::optional<CellPosition> mergeOrigin;
  std::optional<ExportStory> story;
  bool operator==(const ExportTableCell&) const = default;
};

// The wrapper around the vector gives a row an object of its own in JSON, which leaves room for
// further keys beside "cells".
struct ExportTableRow {
  std::vector<ExportTableCell> cells;
  bool operator==(const ExportTableRow&) const = default;
};

struct ExportTable {
  // Stored apart from the rows, so the count is available even when there are no rows to derive it
  // from.
  uint32_t columns = 0;
  std::vector<ExportTableRow> rows;
  bool operator==(const ExportTable&) const = default;
};

// ---- objects ---------------------------------------------------------------------

enum class ExportObjectKind : uint8_t { Picture, Video, Audio, Chart, SmartArt, EmbeddedObject, Unknown };

struct ExportObject {
  std::string id;
  ExportObjectKind kind = ExportObjectKind::Unknown;
  std::string element;
  std::optional<std::string> uri;
  // The three lists are plain vectors, so nothing to list means an empty array, whereas a missing
  // uri is null.
  std::vector<std::string> relationshipIds;
  std::vector<std::string> parts;
  std::vector<std::string> externalTargets;
  bool operator==(const ExportObject&) const = default;
};

// ---- shapes ----------------------------------------------------------------------

enum class ExportShapeKind : uint8_t { Shape, Picture, GraphicFrame, Group, Unknown };

// Both members may be without a value and the placeholder still exists; ExportShape::placeholder
// without a value is what says that the shape is not one.
struct ExportPlaceholder {
  std::optional<std::string> type;
  std::optional<uint32_t> index;
  bool operator==(const ExportPlaceholder&) const = default;
};

struct ExportShape {
  std::string id;
  PptxAnchor anchor;
  ExportShapeKind kind = ExportShapeKind::Shape;
  std::string name;
  std::optional<std::string> title;
  std::optional<std::string> description;
  bool hidden = false;
  std::optional<ExportPlaceholder> placeholder;
  std::optional<SourceProvenance> provenance;
  std::vector<ExportStory> stories;
  std::optional<ExportTable> table;
  std::optional<ExportObject> object;
  // A vector may be declared with the still incomplete ExportShape, which std::optional may not;
  // that is what lets the type contain itself. Copying or comparing a shape walks the whole
  // subtree.
  std::vector<ExportShape> children;
  bool operator==(const ExportShape&) const = default;
};

// ---- slides, notes, comments -----------------------------------------------------

struct ExportNotes {
  std::string id;
  PptxAnchor anchor;
  std::string text;
  std::optional<SourceProvenance> provenance;
  bool operator==(const ExportNotes&) const = default;
};

struct ExportComment {
  std::string id;
  PptxAnchor anchor;
  std::string commentId;
  std::optional<std::string> author;
  std::optional<std::string> date;
  std::optional<std::string> parentId;
  bool resolved = false;
  std::string text;
  bool operator==(const ExportComment&) const = default;
};

struct ExportSlide {
  std::string id;
  uint32_t index = 0;
  PptxAnchor anchor;
  std::optional<std::string> name;
  std::optional<bool> hidden;  // none: the deck does not record it
  std::optional<SourceProvenance> provenance;
  std::vector<ExportShape> shapes;
  std::optional<ExportNotes> notes;
  std::vector<ExportComment> comments;
  bool operator==(const ExportSlide&) const = default;
};

// ---- the document ----------------------------------------------------------------

enum class AnchorScope : uint8_t { Session, Snapshot };
enum class ReadingOrder : uint8_t { ShapeTree };

// Formatting is the one part that defaults to included; the other four default to false.
struct IncludedContent {
  bool hiddenSlides = false;
  bool hiddenShapes = false;
  bool notes = false;
  bool comments = false;
  bool formatting = true;
  bool operator==(const IncludedContent&) const = default;
};

// Both the default of schemaVersion and the reader's check use this constant. Raising it to 2
// makes new documents say 2 and makes the reader refuse documents that say 1.
inline constexpr uint8_t kStructuredSchemaVersion = 1;

struct PptxStructuredContent {
  uint8_t schemaVersion = kStructuredSchemaVersion;
  AnchorScope anchorScope = AnchorScope::Snapshot;
  ReadingOrder readingOrder = ReadingOrder::ShapeTree;
  IncludedContent included;
  std::vector<ExportSlide> slides;
  std::vector<ExportDiagnostic> diagnostics;
  bool truncated = false;
  bool operator==(const PptxStructuredContent&) const = default;
};

// ---- failures and options --------------------------------------------------------

enum class ExportFailureCode : uint8_t { InvalidOptions, LimitExceeded, InvalidContent };

struct ExportFailure {
  // The default is a real failure code, not a neutral value, so code that builds a failure has to
  // set it.
  ExportFailureCode code = ExportFailureCode::InvalidOptions;
  std::optional<PptxAnchor> target;
  std::string message;
  bool operator==(const ExportFailure&) const = default;
};

// The caller's options as read; absent members take their defaults when
// checked.
struct PptxExportOptions {
  // The optional keeps false apart from not given: includeFormatting set to false is a choice,
  // while no value leaves the decision to the default. Reading these with value_or(false) would
  // lose that difference.
  std::optional<bool> includeHiddenSlides;
  std::optional<bool> includeHiddenShapes;
  std::optional<bool> includeNotes;
  std::optional<bool> includeComments;
  std::optional<bool> includeFormatting;
  std::optional<uint32_t> maxBlocks;
  std::optional<uint32_t> maxBytes;
  bool operator==(const PptxExportOptions&) const = default;
};

}  // namespace vmq::edit
