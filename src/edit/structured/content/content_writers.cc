// Writers of the structured-content records. Each object's keys are
// written in ascending byte order ("mergeOrigin" before "merged"), so the
// text is what a sorted JSON value would give, without building one; the
// tag "kind" of a union takes its sorted place among the members.
#include <string_view>
#include <type_traits>
#include <variant>

#include "edit/structured/content/content_json.h"
#include "edit/structured/content/written_content.h"

namespace vmq::edit {

namespace {

using json::Writer;

// An empty optional becomes a JSON null rather than a missing key, so a record has the same keys
// whether or not its values are set. The branch is picked at compile time by the exact type; a
// type other than the three named here needs a write_content_json overload of its own.
template <typename T>
bool write_optional(Writer& w, const std::optional<T>& v) {
  if (!v) return w.null();
  if constexpr (std::is_same_v<T, std::string>) {
    return w.string(*v);
  } else if constexpr (std::is_same_v<T, uint32_t>) {
    return w.u64(*v);
  } else if constexpr (std::is_same_v<T, bool>) {
    return w.boolean(*v);
  } else {
    return write_content_json(w, *v);
  }
}

// An empty vector gives an empty array, not null. No separators are written here, so the Writer
// has to place them. The first failing item ends the loop with the array still open, which is why
// a false result means the text so far is not usable.
template <typename T>
bool write_list(Writer& w, const std::vector<T>& items) {
  if (!w.begin_array()) return false;
  for (const T& item : items) {
    if constexpr (std::is_same_v<T, std::string>) {
      if (!w.string(item)) return false;
    } else if constexpr (std::is_same_v<T, uint32_t>) {
      if (!w.u64(item)) return false;
    } else {
      if (!write_content_json(w, item)) return false;
    }
  }
  return w.end_array();
}

// A span of 0 to 5 comes out as {"end":5,"start":0}, the end first because of the key order.
bool write_span(Writer& w, const TextSpan& span) {
  return w.begin_object() && w.plain_key("end") && w.u64(span.end) && w.plain_key("start") && w.u64(span.start) &&
         w.end_object();
}

// Writes only the tag entry, so the caller must have the object open and must call this at the
// point where "kind" sorts among that object's keys. The plain_ calls in these writers get names
// fixed in the code; text taken from a record goes through string().
bool kind_entry(Writer& w, std::string_view kind) { return w.plain_key("kind") && w.plain_string(kind); }

// The switch has no default, which lets a compiler warn when an enumerator is added without a
// name. Unknown, and a value outside the enumeration, both reach the return at the end.
std::string_view object_kind_name(ExportObjectKind kind) {
  switch (kind) {
    case ExportObjectKind::Picture: return "picture";
    case ExportObjectKind::Video: return "video";
    case ExportObjectKind::Audio: return "audio";
    case ExportObjectKind::Chart: return "chart";
    case ExportObjectKind::SmartArt: return "smartArt";
    case ExportObjectKind::EmbeddedObject: return "embeddedObject";
    case ExportObjectKind::Unknown: break;
  }
  return "unknown";
}

// Falls through to "unknown" in the same way as object_kind_name. The names are part of the
// written text, so changing one changes the output for its readers.
std::string_view shape_kind_name(ExportShapeKind kind) {
  switch (kind) {
    case ExportShapeKind::Shape: return "shape";
    case ExportShapeKind::Picture: return "picture";
    case ExportShapeKind::GraphicFrame: return "graphicFrame";
    case ExportShapeKind::Group: return "group";
    case ExportShapeKind::Unknown: break;
  }
  return "unknown";
}

}  // namespace

std::string_view diagnostic_code_name(DiagnosticCode code) {
  // Indexed by the numeric value of the code, so the names must stand in the enumeration's order:
  // the code with value 12 reads "truncated". A surplus name would not compile, but a name too few
  // would leave an empty one at the end.
  static constexpr std::string_view kNames[kDiagnosticCodeCount] = {
      "unsupported-content",     "image-data-omitted",        "unsupported-numbering",
      "field-cached-result",     "provenance-unavailable",    "visibility-unknown",
      "hidden-content-excluded", "stories-omitted",           "formatting-omitted",
      "inherited-content-omitted", "notes-structure-omitted", "merge-continuation-content-omitted",
      "truncated",               "markdown-lossy"};
  size_t i = static_cast<size_t>(code);
  // A value past the table takes the first name instead of reading beyond the array.
  return i < kDiagnosticCodeCount ? kNames[i] : kNames[0];
}

// Error has no return of its own: it shares the last line with values outside the enumeration, so
// an unexpected severity is reported as the gravest one.
std::string_view diagnostic_severity_name(DiagnosticSeverity severity) {
  switch (severity) {
    case DiagnosticSeverity::Info: return "info";
    case DiagnosticSeverity::Warning: return "warning";
    case DiagnosticSeverity::Error: break;
  }
  return "error";
}

// Works like diagnostic_severity_name, with "invalid-content" as the answer for a value that
// matches no case.
std::string_view export_failure_code_name(ExportFailureCode code) {
  switch (code) {
    case ExportFailureCode::InvalidOptions: return "invalid-options";
    case ExportFailureCode::LimitExceeded: return "limit-exceeded";
    case ExportFailureCode::InvalidContent: break;
  }
  return "invalid-content";
}

// Opens the object once, lets the visitor write the members of whichever alternative is held, then
// closes it. Each branch must keep its own sorted key order, because the tag's place depends on
// the names around it.
bool write_content_json(Writer& w, const PptxAnchor& v) {
  if (!w.begin_object()) return false;
  // The cast at the end of this call hands std::visit the plain variant beneath PptxAnchor. The
  // visitor's branches all yield bool, as one visit needs a single result type.
  bool ok = std::visit(
      [&](const auto& a) {
        using A = std::remove_cvref_t<decltype(a)>;
        if constexpr (std::is_same_v<A, SlideAnchor>) {
          return kind_entry(w, "slide") && w.plain_key("slideId") && w.string(a.slideId);
        } else if constexpr (std::is_same_v<A, ShapeAnchor>) {
          return kind_entry(w, "shape") && w.plain_key("shapeId") && w.string(a.shapeId) && w.plain_key("slideId") &&
                 w.string(a.slideId);
        } else if constexpr (std::is_same_v<A, TextRange>) {
          // "end" sorts before "kind", so the tag comes second here:
          // {"end":5,"kind":"range","shapeId":...}. Calling kind_entry first, as the slide and
          // shape branches do, would break the order.
          return w.plain_key("end") && w.u64(a.end) && kind_entry(w, "range") && w.plain_key("shapeId") &&
                 w.string(a.shapeId) && w.plain_key("slideId") && w.string(a.slideId) && w.plain_key("start") &&
                 w.u64(a.start) && w.plain_key("storyId") && w.string(a.storyId);
        } else if constexpr (std::is_same_v<A, NotesAnchor>) {
          return kind_entry(w, "notes") && w.plain_key("range") && write_span(w, a.range) && w.plain_key("slideId") &&
                 w.string(a.slideId);
        } else if constexpr (std::is_same_v<A, CommentAnchor>) {
          // "commentId" sorts before "kind", so it is written ahead of the tag.
          return w.plain_key("commentId") && w.string(a.commentId) && kind_entry(w, "comment") &&
                 w.plain_key("range") && write_span(w, a.range) && w.plain_key("slideId") && w.string(a.slideId);
        } else {
          // Takes the alternative left over after the tests above; a new kind of anchor needs its
          // own branch before this one. "part" precedes "partSha256" because a key that is a
          // prefix of another sorts first, and "path" follows both since 'r' is below 't'.
          return kind_entry(w, "sourcePart") && w.plain_key("part") && w.string(a.part) &&
                 w.plain_key("partSha256") && w.string(a.partSha256) && w.plain_key("path") && write_list(w, a.path);
        }
      },
      static_cast<const PptxAnchor::variant&>(v));
  // The object is closed only if its members were written; after a failure the Writer is left as
  // it is.
  return ok && w.end_object();
}

// Code and severity are written as names, not numbers, so renumbering the enumerations leaves the
// text alone as long as the name table is kept in step. A diagnostic without an anchor gets a null
// one.
bool write_content_json(Writer& w, const ExportDiagnostic& v) {
  return w.begin_object() && w.plain_key("anchor") && write_optional(w, v.anchor) && w.plain_key("code") &&
         w.plain_string(diagnostic_code_name(v.code)) && w.plain_key("message") && w.string(v.message) &&
         w.plain_key("severity") && w.plain_string(diagnostic_severity_name(v.severity)) && w.end_object();
}

// "sldId" goes before "sourceId" since 'l' is below 'o'. Either may be null, while the part, its
// hash and the path are written as they stand.
bool write_content_json(Writer& w, const SourceProvenance& v) {
  return w.begin_object() && w.plain_key("part") && w.string(v.part) && w.plain_key("partSha256") &&
         w.string(v.partSha256) && w.plain_key("path") && write_list(w, v.path) && w.plain_key("sldId") &&
         write_optional(w, v.sldId) && w.plain_key("sourceId") && write_optional(w, v.sourceId) && w.end_object();
}

bool write_content_json(Writer& w, const ExportMark& v) {
  // Chosen by the variant's index, so these names must follow the order in which ExportMark
  // declares its alternatives. Moving an alternative there without moving its name here would
  // mislabel marks without a compile error.
  static constexpr std::string_view kNames[] = {"bold",      "italic",    "underline", "superscript",
                                                "subscript", "smallCaps", "allCaps"};
  if (!w.begin_object() || !kind_entry(w, kNames[v.index()])) return false;
  // Of the marks, only an underline carries more than its tag, and "style" sorts after "kind", so
  // it can simply be added at the end.
  if (const UnderlineMark* underline = std::get_if<UnderlineMark>(&v)) {
    if (!w.plain_key("style") || !w.string(underline->style)) return false;
  }
  return w.end_object();
}

bool write_content_json(Writer& w, const ExportLink& v) {
  return w.begin_object() && w.plain_key("external") && w.boolean(v.external) && w.plain_key("href") &&
         w.string(v.href) && w.end_object();
}

// The members of the run's kind are not nested but spread among the run's own keys, so the writer
// asks for the kind both before and after the tag. A field of type "x" with text "3" gives anchor,
// "fieldType":"x", "kind":"field", link, marks, "text":"3".
bool write_content_json(Writer& w, const ExportRun& v) {
  if (!w.begin_object() || !w.plain_key("anchor") || !write_content_json(w, v.anchor)) return false;
  const auto& kind = static_cast<const ExportRunKind::variant&>(v.kind);
  // Members sorting before "kind".
  if (const UnsupportedRunKind* u = std::get_if<UnsupportedRunKind>(&kind)) {
    if (!w.plain_key("element") || !w.string(u->element)) return false;
  }
  // Kept for two uses: "fieldType" goes before the tag and the field's "text" goes after the
  // marks.
  const FieldRunKind* field = std::get_if<FieldRunKind>(&kind);
  if (field && (!w.plain_key("fieldType") || !write_optional(w, field->fieldType))) return false;
  // Follows the order of the alternatives in ExportRunKind, as the index picks the name.
  static constexpr std::string_view kNames[] = {"text", "lineBreak", "field", "unsupported"};
  if (!kind_entry(w, kNames[kind.index()])) return false;
  if (!w.plain_key("link") || !write_optional(w, v.link)) return false;
  if (!w.plain_key("marks")) return false;
  // Missing marks and an empty list stay distinct: the first gives null, the second []. The test
  // is written out here because write_optional has no branch for a vector.
  if (v.marks) {
    if (!write_list(w, *v.marks)) return false;
  } else if (!w.null()) {
    return false;
  }
  // Text runs and fields have a "text" key; line breaks and unsupported elements leave it out
  // altogether instead of writing null.
  if (const TextRunKind* text = std::get_if<TextRunKind>(&kind)) {
    if (!w.plain_key("text") || !w.string(text->text)) return false;
  }
  if (field && (!w.plain_key("text") || !w.string(field->text))) return false;
  return w.end_object();
}

// The two forms share no key but the tag, and its place differs: a bullet writes "character" and
// "font" ahead of it, while all the keys of a numbered list sort after it.
bool write_content_json(Writer& w, const ExportList& v) {
  if (!w.begin_object()) return false;
  if (const BulletList* bullet = std::get_if<BulletList>(&v)) {
    if (!w.plain_key("character") || !w.string(bullet->character) || !w.plain_key("font") ||
        !write_optional(w, bullet->font) || !kind_entry(w, "bullet")) {
      return false;
    }
  } else {
    // std::get throws when the variant holds something else, so this branch relies on NumberList
    // being the only alternative besides BulletList.
    const NumberList& number = std::get<NumberList>(v);
    if (!kind_entry(w, "number") || !w.plain_key("marker") || !write_optional(w, number.marker) ||
        !w.plain_key("scheme") || !w.string(number.scheme) || !w.plain_key("startAt") || !w.u64(number.startAt) ||
        !w.plain_key("value") || !w.u64(number.value)) {
      return false;
    }
  }
  return w.end_object();
}

// The text depends on the record alone and not on where the paragraph stands in the content. That
// is what lets write_paragraph put a copy made earlier in its place; an outside setting read here
// would break that.
bool write_content_json(Writer& w, const ExportParagraph& v) {
  return w.begin_object() && w.plain_key("alignment") && write_optional(w, v.alignment) && w.plain_key("anchor") &&
         write_content_json(w, v.anchor) && w.plain_key("bulletJson") && write_optional(w, v.bulletJson) &&
         w.plain_key("id") && w.string(v.id) && w.plain_key("level") && w.u64(v.level) && w.plain_key("list") &&
         write_optional(w, v.list) && w.plain_key("paragraphId") && w.string(v.paragraphId) &&
         w.plain_key("runs") && write_list(w, v.runs) && w.end_object();
}

// Unlike the kinds of anchors and runs, this "kind" is a plain enumeration member, so the key set
// is the same for every object. Lists with nothing in them are written as [], and a missing uri as
// null.
bool write_content_json(Writer& w, const ExportObject& v) {
  return w.begin_object() && w.plain_key("element") && w.string(v.element) && w.plain_key("externalTargets") &&
         write_list(w, v.externalTargets) && w.plain_key("id") && w.string(v.id) && w.plain_key("kind") &&
         w.plain_string(object_kind_name(v.kind)) && w.plain_key("parts") && write_list(w, v.parts) &&
         w.plain_key("relationshipIds") && write_list(w, v.relationshipIds) && w.plain_key("uri") &&
         write_optional(w, v.uri) && w.end_object();
}

bool write_content_json(Writer& w, const ExportPlaceholder& v) {
  return w.begin_object() && w.plain_key("index") && write_optional(w, v.index) && w.plain_key("type") &&
         write_optional(w, v.type) && w.end_object();
}

bool write_content_json(Writer& w, const ExportNotes& v) {
  return w.begin_object() && w.plain_key("anchor") && write_content_json(w, v.anchor) && w.plain_key("id") &&
         w.string(v.id) && w.plain_key("provenance") && write_optional(w, v.provenance) && w.plain_key("text") &&
         w.string(v.text) && w.end_object();
}

bool write_content_json(Writer& w, const ExportComment& v) {
  return w.begin_object() && w.plain_key("anchor") && write_content_json(w, v.anchor) && w.plain_key("author") &&
         write_optional(w, v.author) && w.plain_key("commentId") && w.string(v.commentId) && w.plain_key("date") &&
         write_optional(w, v.date) && w.plain_key("id") && w.string(v.id) && w.plain_key("parentId") &&
         write_optional(w, v.parentId) && w.plain_key("resolved") && w.boolean(v.resolved) &&
         w.plain_key("text") && w.string(v.text) && w.end_object();
}

namespace {

// The next kept paragraph text of a content being written, if any.
struct ParagraphSplice {
  // Held by reference, so the WrittenContent must outlive the splice and keep its pieces and text
  // unchanged while the content is written.
  const WrittenContent& written;
  // Index of the first piece not yet used. It only moves forward, and one splice is shared by the
  // whole walk over the content.
  size_t next = 0;
};

// Copies the kept text if this paragraph is the one the next piece was made from, and otherwise
// writes it afresh without using up the piece. With pieces for A and C and paragraphs A, B, C, A
// is copied, B is written and C is copied. A piece whose paragraph is not met holds back those
// after it; the remaining paragraphs are then written afresh.
bool write_paragraph(Writer& w, const ExportParagraph& v, ParagraphSplice* splice) {
  if (splice && splice->next < splice->written.pieces.size()) {
    const WrittenContent::Piece& piece = splice->written.pieces[splice->next];
    // Compares addresses, not contents. A paragraph changed in place after its piece was kept
    // would still match and come out with its old text, so it must stay untouched until the
    // content is written.
    if (piece.record == &v) {
      ++splice->next;
      // The piece is already a finished JSON value, so it goes in whole; passing it to string()
      // would quote and escape it a second time.
      return w.raw_value(splice->written.text.view().substr(piece.at, piece.size));
    }
  }
  return write_content_json(w, v);
}

// The records that hold paragraphs, written with or without kept texts.
bool write_story(Writer& w, const ExportStory& v, ParagraphSplice* splice);
bool write_table(Writer& w, const ExportTable& v, ParagraphSplice* splice);
bool write_shape(Writer& w, const ExportShape& v, ParagraphSplice* splice);
bool write_slide(Writer& w, const ExportSlide& v, ParagraphSplice* splice);

// The counterpart of write_list for records that may hold paragraphs. It hands the same splice to
// each item in vector order, so the position reached in one item carries on into the next. Passing
// a copy instead would restart the search at an old piece.
template <typename T, typename Write>
bool write_records(Writer& w, const std::vector<T>& items, ParagraphSplice* splice, Write write) {
  if (!w.begin_array()) return false;
  for (const T& item : items) {
    if (!write(w, item, splice)) return false;
  }
  return w.end_array();
}

// Stories are where the splice is put to use; the writers above them, from slide to cell, merely
// pass it down. A null splice is allowed and means that each paragraph is written afresh.
bool write_story(Writer& w, const ExportStory& v, ParagraphSplice* splice) {
  return w.begin_object() && w.plain_key("anchor") && write_content_json(w, v.anchor) && w.plain_key("id") &&
         w.string(v.id) && w.plain_key("paragraphs") && write_records(w, v.paragraphs, splice, write_paragraph) &&
         w.end_object();
}

// Uppercase letters sort below lowercase ones in bytes, which puts "mergeOrigin" ahead of "merged"
// and "gridSpan" ahead of "id".
bool write_cell(Writer& w, const ExportTableCell& v, ParagraphSplice* splice) {
  if (!(w.begin_object() && w.plain_key("anchor") && write_content_json(w, v.anchor) && w.plain_key("column") &&
        w.u64(v.column) && w.plain_key("gridSpan") && w.u64(v.gridSpan) && w.plain_key("id") && w.string(v.id) &&
        w.plain_key("mergeOrigin") && write_optional(w, v.mergeOrigin) && w.plain_key("merged") &&
        w.boolean(v.merged) && w.plain_key("row") && w.u64(v.row) && w.plain_key("rowSpan") && w.u64(v.rowSpan) &&
        w.plain_key("story"))) {
    return false;
  }
  if (!(v.story ? write_story(w, *v.story, splice) : w.null())) return false;
  return w.end_object();
}

// A row carries no number of its own in the text; each of its cells states its row.
bool write_row(Writer& w, const ExportTableRow& v, ParagraphSplice* splice) {
  return w.begin_object() && w.plain_key("cells") && write_records(w, v.cells, splice, write_cell) &&
         w.end_object();
}

bool write_table(Writer& w, const ExportTable& v, ParagraphSplice* splice) {
  return w.begin_object() && w.plain_key("columns") && w.u64(v.columns) && w.plain_key("rows") &&
         write_records(w, v.rows, splice, write_row) && w.end_object();
}

// The key order also fixes the order in which paragraphs are met: those of the children first,
// then the shape's own stories, then its table. Kept pieces have to follow the same order to be
// used; pieces in another order cost time but do not change the text. Children are written by this
// same function, so groups nest to whatever depth the records have.
bool write_shape(Writer& w, const ExportShape& v, ParagraphSplice* splice) {
  return w.begin_object() && w.plain_key("anchor") && write_content_json(w, v.anchor) && w.plain_key("children") &&
         write_records(w, v.children, splice, write_shape) && w.plain_key("description") &&
         write_optional(w, v.description) && w.plain_key("hidden") && w.boolean(v.hidden) && w.plain_key("id") &&
         w.string(v.id) && w.plain_key("kind") && w.plain_string(shape_kind_name(v.kind)) && w.plain_key("name") &&
         w.string(v.name) && w.plain_key("object") && write_optional(w, v.object) && w.plain_key("placeholder") &&
         write_optional(w, v.placeholder) && w.plain_key("provenance") && write_optional(w, v.provenance) &&
         w.plain_key("stories") && write_records(w, v.stories, splice, write_story) && w.plain_key("table") &&
         (v.table ? write_table(w, *v.table, splice) : w.null()) && w.plain_key("title") &&
         write_optional(w, v.title) && w.end_object();
}

// Comments and notes take the ordinary writers, as their text is a single string and holds no
// paragraph records. Only the shapes need the splice.
bool write_slide(Writer& w, const ExportSlide& v, ParagraphSplice* splice) {
  return w.begin_object() && w.plain_key("anchor") && write_content_json(w, v.anchor) && w.plain_key("comments") &&
         write_list(w, v.comments) && w.plain_key("hidden") && write_optional(w, v.hidden) && w.plain_key("id") &&
         w.string(v.id) && w.plain_key("index") && w.u64(v.index) && w.plain_key("name") &&
         write_optional(w, v.name) && w.plain_key("notes") && write_optional(w, v.notes) &&
         w.plain_key("provenance") && write_optional(w, v.provenance) && w.plain_key("shapes") &&
         write_records(w, v.shapes, splice, write_shape) && w.end_object();
}

// Both public writers of a whole content end here, so the layout is laid down once and the
// versions with and without kept texts cannot drift apart. The "included" object is written in
// line, and "readingOrder" is a constant rather than a member of the record.
bool write_content(Writer& w, const PptxStructuredContent& v, ParagraphSplice* splice) {
  const IncludedContent& in = v.included;
  // Any scope other than Session is written as "snapshot".
  return w.begin_object() && w.plain_key("anchorScope") &&
         w.plain_string(v.anchorScope == AnchorScope::Session ? "session" : "snapshot") &&
         w.plain_key("diagnostics") && write_list(w, v.diagnostics) && w.plain_key("included") &&
         w.begin_object() && w.plain_key("comments") && w.boolean(in.comments) && w.plain_key("formatting") &&
         w.boolean(in.formatting) && w.plain_key("hiddenShapes") && w.boolean(in.hiddenShapes) &&
         w.plain_key("hiddenSlides") && w.boolean(in.hiddenSlides) && w.plain_key("notes") &&
         w.boolean(in.notes) && w.end_object() && w.plain_key("readingOrder") && w.plain_string("shapeTree") &&
         w.plain_key("schemaVersion") && w.u64(v.schemaVersion) && w.plain_key("slides") &&
         write_records(w, v.slides, splice, write_slide) && w.plain_key("truncated") && w.boolean(v.truncated) &&
         w.end_object();
}

}  // namespace

// The public overloads for records that hold paragraphs pass a null splice, so they need nothing
// but the record. These are the ones json_size reaches when it measures a single record.
bool write_content_json(Writer& w, const ExportStory& v) { return write_story(w, v, nullptr); }

bool write_content_json(Writer& w, const CellPosition& v) {
  return w.begin_object() && w.plain_key("column") && w.u64(v.column) && w.plain_key("row") && w.u64(v.row) &&
         w.end_object();
}

bool write_content_json(Writer& w, const ExportTableCell& v) { return write_cell(w, v, nullptr); }
bool write_content_json(Writer& w, const ExportTableRow& v) { return write_row(w, v, nullptr); }
bool write_content_json(Writer& w, const ExportTable& v) { return write_table(w, v, nullptr); }
bool write_content_json(Writer& w, const ExportShape& v) { return write_shape(w, v, nullptr); }
bool write_content_json(Writer& w, const ExportSlide& v) { return write_slide(w, v, nullptr); }
bool write_content_json(Writer& w, const PptxStructuredContent& v) { return write_content(w, v, nullptr); }

// The splice starts at the first piece on each call and lives only as long as the call. The
// WrittenContent is not altered, so it can serve again, and pieces left over at the end are not
// treated as an error.
bool write_content_json(Writer& w, const PptxStructuredContent& v, const WrittenContent& written) {
  ParagraphSplice splice{written};
  return write_content(w, v, &splice);
}

// A failure without a target, such as those from check_export_options, still has the key, with
// null as its value.
bool write_content_json(Writer& w, const ExportFailure& v) {
  return w.begin_object() && w.plain_key("code") && w.plain_string(export_failure_code_name(v.code)) &&
         w.plain_key("message") && w.string(v.message) && w.plain_key("target") && write_optional(w, v.target) &&
         w.end_object();
}

}  // namespace vmq::edit
