/*
 * Builds the placeholder objects that stand in the export for pictures, non-table graphic frames
 * and source elements the deck model does not keep. The picture and frame functions choose a kind,
 * element name, relationship ids and message, let build_export_object resolve the ids to parts or
 * external targets, and pass the result to attach_export_object. An unrepresented element becomes
 * a whole new shape instead. They share the walk state, whose admission calls decide whether
 * output still fits, so a diagnostic is pushed only once its object or shape has been admitted.
 */
#include "edit/structured/walk/object_export.h"

#include <utility>

#include "pptx/model/tree/shape_tree_json.h"

namespace vmq::edit {

namespace {

// Adds a part that was learned outside the relationship lookup. The duplicate check matters
// because the same part has often been resolved from a relationship id already: a picture whose id
// led to its media part keeps one entry, not two.
void add_part(ExportObject& object, const std::optional<std::string>& part) {
  if (part && !string_list_contains(*part, object.parts)) object.parts.push_back(*part);
}

const char* const kUnknownFrame = "This graphic frame's content is not represented in the export.";

// Engine error of stored frame data that does not read.
EditError json_error_text(const json::Error& error) {
  std::string text = error.message;
  if (error.line > 0) text += " at line " + std::to_string(error.line) + " column " + std::to_string(error.column);
  return EditError::deck_state(std::move(text));
}

}  // namespace

ExportObject build_export_object(const pptx::PptxPackage& package, const std::string& shape_id, ExportObjectKind kind,
                                 std::string element, std::optional<std::string> uri,
                                 std::vector<std::string> relationship_ids,
                                 const std::optional<std::string>& slide_part_path) {
  ExportObject object;
  // The suffix hangs the object's id on its shape's, so shape "s0.h2" owns object "s0.h2.o".
  object.id = shape_id + ".o";
  object.kind = kind;
  object.element = std::move(element);
  object.uri = std::move(uri);
  object.relationshipIds = std::move(relationship_ids);
  if (slide_part_path) {
    // A missing slide part path, or a part without a relationship list, is not an error: the ids
    // stay listed in relationshipIds while parts and externalTargets stay empty.
    auto found = package.relationships.find(*slide_part_path);
    if (found != package.relationships.end()) {
      // The outer loop runs over the ids, so targets come out in the order of the ids rather than
      // of the part's relationship list. An id that matches nothing adds nothing, and only the
      // first match of an id counts.
      for (const std::string& id : object.relationshipIds) {
        for (const pptx::Relationship& relationship : found->second) {
          if (relationship.id != id) continue;
          // The raw target text is kept both for external relationships and for those that
          // resolved to no part, since neither has a part path to list.
          if (relationship.target_mode == pptx::TargetMode::External || !relationship.resolved_target) {
            object.externalTargets.push_back(relationship.target);
          } else {
            object.parts.push_back(*relationship.resolved_target);
          }
          break;
        }
      }
    }
  }
  return object;
}

void attach_export_object(ExportWalkState& state, ExportShape& shape, ExportObject object, DiagnosticCode code,
                          DiagnosticSeverity severity, std::string message) {
  // A refused object returns before the diagnostic, so no message describes a placeholder that is
  // absent from the output.
  if (!state.admit_in_place(shape.object, std::move(object), false)) return;
  push_diagnostic(state, code, severity, shape.anchor, std::move(message));
}

void export_picture_object(ExportWalkState& state, ExportShape& shape, const pptx::ShapeRecord& record,
                           const pptx::ShapeNode* node, const pptx::ShapeSourceEntry* entry,
                           const SlideSourceContext& slide) {
  ExportObjectKind kind = ExportObjectKind::Picture;
  DiagnosticCode code = DiagnosticCode::ImageDataOmitted;
  DiagnosticSeverity severity = DiagnosticSeverity::Info;
  std::string message = "Image data is not exported; the picture keeps its alternative text.";
  std::string element = "p:pic";
  std::vector<std::string> relationship_ids;
  // The source entry takes precedence: it supplies the element name and the full list of ids, and
  // it alone can turn the picture into video or audio. The model node is consulted only without an
  // entry, and yields at most one id under the default "p:pic".
  if (entry) {
    element = entry->element;
    relationship_ids = entry->relationship_ids;
    if (entry->media == pptx::MediaKind::Video) {
      kind = ExportObjectKind::Video;
      code = DiagnosticCode::UnsupportedContent;
      severity = DiagnosticSeverity::Warning;
      message = "Video is exported as a placeholder, without its media or poster image.";
    } else if (entry->media == pptx::MediaKind::Audio) {
      kind = ExportObjectKind::Audio;
      code = DiagnosticCode::UnsupportedContent;
      severity = DiagnosticSeverity::Warning;
      message = "Audio is exported as a placeholder, without its media.";
    }
  } else if (node) {
    const pptx::Picture* picture = std::get_if<pptx::Picture>(node);
    if (picture && picture->relationship_id) relationship_ids.push_back(*picture->relationship_id);
  }
  ExportObject object = build_export_object(state.package, shape.id, kind, std::move(element), std::nullopt,
                                            std::move(relationship_ids), slide.source_part_path);
  // The record's media part is added even when no relationship id was known, so a picture with
  // neither entry nor node can still name its part.
  add_part(object, record.mediaPartPath);
  attach_export_object(state, shape, std::move(object), code, severity, std::move(message));
}

EditStatus export_frame_object(ExportWalkState& state, ExportShape& shape, const pptx::ShapeRecord&,
                               const ExportFramePayload& payload, const pptx::ShapeSourceEntry* entry,
                               const SlideSourceContext& slide) {
  std::string element = entry ? entry->element : std::string("p:graphicFrame");
  std::optional<std::string> entry_uri = entry ? entry->uri : std::nullopt;
  std::vector<std::string> entry_ids = entry ? entry->relationship_ids : std::vector<std::string>{};
  // With neither parsed data nor JSON there is nothing to classify, so the frame becomes an
  // Unknown object carrying whatever the source entry knows. This is a success, unlike stored JSON
  // that fails to read, which ends the export with an error below.
  if (!payload.data && !payload.json) {
    ExportObject object = build_export_object(state.package, shape.id, ExportObjectKind::Unknown, std::move(element),
                                              std::move(entry_uri), std::move(entry_ids), slide.source_part_path);
    attach_export_object(state, shape, std::move(object), DiagnosticCode::UnsupportedContent,
                         DiagnosticSeverity::Warning, kUnknownFrame);
    return std::nullopt;
  }
  // Declared at function level because `data` may point into it until the object is built; moving
  // it into the branch would leave that pointer dangling.
  std::optional<pptx::GraphicFrameData> parsed;
  if (!payload.data) {
    json::Result<pptx::GraphicFrameData> read = pptx::read_graphic_frame_data_json(*payload.json);
    if (!read) return json_error_text(read.error());
    parsed = std::move(*read);
  }
  const pptx::GraphicFrameData* data = payload.data ? payload.data : &*parsed;
  ExportObjectKind kind = ExportObjectKind::Unknown;
  std::string message = kUnknownFrame;
  std::optional<std::string> uri = entry_uri;
  std::optional<std::string> extra_part;
  // Each alternative sets the kind and message and may name an extra part. Ids from the frame data
  // are used only without a source entry, whose own list is otherwise kept whole. Data of another
  // alternative stays Unknown; walk_shape sends tables elsewhere before calling here.
  if (const auto* chart = std::get_if<pptx::ChartReference>(data)) {
    kind = ExportObjectKind::Chart;
    message = "Charts are exported as placeholders, without their data.";
    if (!entry) entry_ids = {chart->relationship_id};
    extra_part = chart->part_path;
  } else if (const auto* diagram = std::get_if<pptx::DiagramReference>(data)) {
    kind = ExportObjectKind::SmartArt;
    message = "SmartArt is exported as a placeholder, without its content.";
    if (!entry) entry_ids = diagram->relationship_ids;
  } else if (const auto* unknown = std::get_if<pptx::UnknownGraphic>(data)) {
    // A URI stored with the data replaces the one from the source entry in both branches, but only
    // the OLE URI changes the kind. Without a stored URI the entry's remains.
    if (unknown->uri && *unknown->uri == kOleObjectUri) {
      kind = ExportObjectKind::EmbeddedObject;
      message = "Embedded objects are exported as placeholders, without their data.";
      uri = unknown->uri;
    } else if (unknown->uri) {
      uri = unknown->uri;
    }
    if (unknown->picture) extra_part = unknown->picture->media_part_path;
  }
  ExportObject object = build_export_object(state.package, shape.id, kind, std::move(element), std::move(uri),
                                            std::move(entry_ids), slide.source_part_path);
  add_part(object, extra_part);
  attach_export_object(state, shape, std::move(object), DiagnosticCode::UnsupportedContent,
                       DiagnosticSeverity::Warning, std::move(message));
  return std::nullopt;
}

void export_unrepresented_element(ExportWalkState& state, std::vector<ExportShape>& out, uint64_t& number,
                                  const pptx::ForeignElementEntry& element, const SlideSourceContext& slide,
                                  const ShapeLevelContext& level) {
  // The anchor below needs the slide's part and its hash, and the element has no row in the deck
  // to anchor to instead.
  if (!slide.part) return;
  // An element inside a hidden group counts as hidden even when its own flag is clear.
  bool hidden = level.hidden || element.hidden;
  if (hidden && !state.options.include_hidden_shapes) {
    ++state.hidden_shapes_skipped;
    return;
  }
  if (!state.step()) return;
  SourcePartAnchor anchor{*slide.part, slide.part_sha256, element.path};
  ExportShape shape;
  // The number advances only past the hidden and step checks, so skipped elements leave no gap:
  // with the first of three hidden, the others become ".x0" and ".x1".
  shape.id = level.parent_id + ".x" + std::to_string(number++);
  shape.kind = ExportShapeKind::Unknown;
  shape.name = element.name.value_or("");
  shape.description = element.description;
  shape.hidden = hidden;
  shape.provenance = make_source_provenance(slide, element.path, std::nullopt);
  shape.anchor = anchor;
  // The object is set before admission, so shape and object are accepted or refused as one, unlike
  // pictures and frames, whose object is attached to a shape already admitted.
  shape.object = build_export_object(state.package, shape.id, ExportObjectKind::Unknown, element.element,
                                     std::nullopt, element.relationship_ids, slide.source_part_path);
  if (!state.admit(out, std::move(shape), true)) return;
  push_diagnostic(state, DiagnosticCode::UnsupportedContent, DiagnosticSeverity::Warning, std::move(anchor),
                  element.element + " in the shape tree is not represented in the export.");
}

}  // namespace vmq::edit
