/*
 * Walks one level of a slide's shape tree and recurses into groups. For each id, walk_shape parses
 * a source position, emits the foreign elements due before it, and uses it to tie the row to its
 * model node and source entry. The shape is then admitted bare and filled by kind with stories, a
 * table, a placeholder object or members. One walk state is shared by all depths: its stopped flag
 * ends the loops as a success, while rows or frame data that cannot be read end the export with an
 * error.
 */
#include "edit/structured/walk/shape_export.h"

#include <utility>

#include "edit/structured/walk/object_export.h"
#include "edit/structured/walk/table_export.h"
#include "edit/structured/walk/text_export.h"
#include "pptx/model/graphic/type_probe.h"

namespace vmq::edit {

namespace {

ExportShapeKind export_kind(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::shape: return ExportShapeKind::Shape;
    case ShapeKind::picture: return ExportShapeKind::Picture;
    case ShapeKind::graphicFrame: return ExportShapeKind::GraphicFrame;
    case ShapeKind::group: break;
  }
  // Groups break out of the switch to reach this return, which also gives the function a value on
  // every path.
  return ExportShapeKind::Group;
}

// Exports the unrepresented elements of the level up to `position` (all
// of them without one).
void export_foreign_up_to(ExportWalkState& state, std::vector<ExportShape>& out, const SlideSourceContext& slide,
                          const ShapeLevelContext& level, size_t& next, uint64_t& number,
                          std::optional<uint64_t> position) {
  // `next` and `number` belong to the caller's level, so each call resumes where the last one
  // ended. This relies on the list being ordered by preceding_shapes, as the loop stops at the
  // first entry beyond the position.
  const std::vector<pptx::ForeignElementEntry>& foreign = *level.foreign;
  while (next < foreign.size() && !state.stopped) {
    // With preceding counts 0, 2 and 2, position 1 releases the first entry and position 2 the
    // other two. An entry whose count equals the position comes before that shape.
    if (position && foreign[next].preceding_shapes > *position) break;
    export_unrepresented_element(state, out, number, foreign[next], slide, level);
    ++next;
  }
}

}  // namespace

std::optional<uint64_t> source_position(std::string_view id, std::string_view prefix) {
  // With prefix "a:shape:", the id "a:shape:12" gives 12, while "a:shape:2.0" gives none because
  // of the dot; a group member is read with the longer prefix "a:shape:2." instead.
  if (id.size() < prefix.size() || id.substr(0, prefix.size()) != prefix) return std::nullopt;
  std::string_view rest = id.substr(prefix.size());
  if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
  if (rest.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') return std::nullopt;
    uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tests value * 10 + digit against the maximum without computing it, as the product could
    // wrap. At value 1844674407370955161 a digit of 5 still fits and gives the maximum itself,
    // while a 6 is refused.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<SourceProvenance> make_source_provenance(const SlideSourceContext& slide,
                                                       const std::vector<uint32_t>& path,
                                                       std::optional<uint32_t> source_id) {
  // The part is set together with its hash, so provenance is left out rather than given with an
  // empty hash.
  if (!slide.part) return std::nullopt;
  return SourceProvenance{*slide.part, slide.part_sha256, path, slide.sld_id, source_id};
}

EditStatus walk_shape(ExportWalkState& state, std::vector<ExportShape>& out, const std::vector<std::string>& shape_ids,
                      const SlideSourceContext& slide, const ShapeLevelContext& level, uint32_t depth) {
  size_t next_foreign = 0;
  uint64_t foreign_number = 0;
  // Grown once rather than moved shape by shape.
  out.reserve(out.size() + shape_ids.size());
  for (size_t i = 0; i < shape_ids.size(); ++i) {
    if (state.stopped) return std::nullopt;
    const std::string& shape_id = shape_ids[i];
    std::optional<uint64_t> position;
    // An id without the level's prefix gets no position, and so neither node nor entry; it is
    // exported from its row alone.
    if (level.id_prefix) position = source_position(shape_id, *level.id_prefix);
    if (position) {
      export_foreign_up_to(state, out, slide, level, next_foreign, foreign_number, position);
      if (state.stopped) return std::nullopt;
    }
    if (!state.step()) return std::nullopt;
    EditResult<ExportShapeRead> row = state.deck.shape(shape_id, *slide.shapes);
    if (!row) return row.error();
    const ShapeRecord& record = row->record();

    const pptx::ShapeNode* node = nullptr;
    const pptx::ShapeSourceEntry* entry = nullptr;
    if (position) {
      // The position comes from the id's text, so it is bounds-checked and then confirmed by
      // comparing ids. The entry is looked at only after the node has matched, so an entry always
      // implies a node.
      if (*position < level.model_nodes->size() && (*level.model_nodes)[*position].header().id == record.sourceId) {
        node = &(*level.model_nodes)[*position];
        if (*position < level.source_entries->size() && (*level.source_entries)[*position].id == record.sourceId) {
          entry = &(*level.source_entries)[*position];
        }
      }
    }
    PptxAnchor anchor = ShapeAnchor{slide.slide_id, shape_id};
    // Reported per shape only when the package carries source parts. Otherwise each positioned
    // shape would repeat what option_diagnostics says once for the session.
    if (position && !entry && !state.package.source_parts.empty()) {
      push_diagnostic(state, DiagnosticCode::ProvenanceUnavailable, DiagnosticSeverity::Warning, anchor,
                      "This shape no longer matches its source element; its source provenance is unavailable.");
    }
    // A hidden group passes the flag on to its members. When it is skipped it counts as one hidden
    // shape, since its members are never visited.
    bool hidden = level.hidden || record.hidden;
    if (hidden && !state.options.include_hidden_shapes) {
      ++state.hidden_shapes_skipped;
      continue;
    }
    // The slide's own shapes are at depth 0, so depths 0 to 63 are exported. A group at depth 63
    // still appears, but each visible member of it gets this diagnostic instead of a record; this
    // also bounds the recursion.
    if (depth >= kMaxExportShapeDepth) {
      push_diagnostic(state, DiagnosticCode::UnsupportedContent, DiagnosticSeverity::Warning, anchor,
                      "Shapes nested deeper than " + std::to_string(kMaxExportShapeDepth) +
                          " levels are not exported.");
      continue;
    }

    ExportShape shape;
    // The index is the place in shape_ids, not in the output, so a skipped shape leaves a gap:
    // ".h0", then ".h2". Unrepresented elements use ".x" and cannot collide.
    shape.id = level.parent_id + ".h" + std::to_string(i);
    shape.anchor = std::move(anchor);
    shape.kind = export_kind(record.kind);
    shape.name = record.name;
    if (entry) {
      shape.title = entry->title;
      shape.description = entry->description;
    } else if (node) {
      shape.description = node->header().description;
    }
    if (record.placeholder) shape.placeholder = ExportPlaceholder{record.placeholder->placeholder_type, record.placeholder->index};
    shape.hidden = hidden;
    if (entry) shape.provenance = make_source_provenance(slide, entry->path, record.sourceId);
    if (!state.admit(out, std::move(shape), true)) return std::nullopt;
    // This reference is valid until `out` grows again. The calls below fill the admitted shape or
    // its own children, and `out` is next touched in a later iteration.
    ExportShape& admitted = out.back();

    switch (record.kind) {
      case ShapeKind::shape: {
        const pptx::TextBody* body = nullptr;
        if (node) {
          if (const pptx::Shape* plain = std::get_if<pptx::Shape>(node)) body = plain->text ? &*plain->text : nullptr;
        }
        if (EditStatus failed = export_shape_stories(state, admitted, record, row->story_ids(), slide, entry, body)) {
          return failed;
        }
        break;
      }
      case ShapeKind::picture:
        export_picture_object(state, admitted, record, node, entry, slide);
        break;
      case ShapeKind::graphicFrame: {
        EditResult<ExportFramePayload> payload = state.deck.frame_payload(shape_id);
        if (!payload) return payload.error();
        bool table = false;
        if (payload->data) {
          table = std::holds_alternative<pptx::Table>(*payload->data);
        } else if (payload->json) {
          // JSON is probed only for its type here; the branch that handles the frame does the
          // reading of the content.
          json::Result<pptx::GraphicFrameTag> tag = pptx::probe_graphic_frame_type(*payload->json);
          if (!tag) return EditError::deck_state(tag.error().message);
          table = tag->type == "table";
        }
        if (table) {
          if (EditStatus failed = export_table(state, admitted, *payload, record, row->story_ids(), entry, slide)) {
            return failed;
          }
          break;
        }
        if (EditStatus failed = export_frame_object(state, admitted, record, *payload, entry, slide)) return failed;
        break;
      }
      case ShapeKind::group: {
        // The level's three pointers are dereferenced without null checks, so a missing list must
        // point to an empty one, and statics outlive the recursion.
        static const std::vector<pptx::ForeignElementEntry> kNoForeign;
        static const std::vector<pptx::ShapeSourceEntry> kNoEntries;
        static const std::vector<pptx::ShapeNode> kNoNodes;
        ShapeLevelContext members;
        members.parent_id = admitted.id;
        // Members get a prefix only if the group itself had a position, so nothing under an
        // unpositioned group is matched to source elements.
        if (position) members.id_prefix = shape_id + ".";
        members.foreign = entry ? &entry->foreign_elements : &kNoForeign;
        members.source_entries = entry ? &entry->children : &kNoEntries;
        const pptx::GroupShape* group = node ? std::get_if<pptx::GroupShape>(node) : nullptr;
        members.model_nodes = group ? &group->children : &kNoNodes;
        members.hidden = hidden;
        if (EditStatus failed = walk_shape(state, admitted.children, row->child_ids(), slide, members, depth + 1)) {
          return failed;
        }
        break;
      }
    }
  }
  // Emits what follows the last positioned shape, or the whole list when the level has no such
  // shape.
  if (!state.stopped) export_foreign_up_to(state, out, slide, level, next_foreign, foreign_number, std::nullopt);
  return std::nullopt;
}

}  // namespace vmq::edit
