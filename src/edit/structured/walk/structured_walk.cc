/*
 * Turns a whole deck into structured content within a byte limit. The public entry points choose a
 * reader, over the built document or an opening snapshot, and both run walk_deck_content. That
 * lists slides and comments, sets the budget, reports what the options leave out, then exports
 * each slide in the order shapes, notes, comments. Everything passes through one ExportWalkState,
 * which holds the byte count, the stopped flag and the record of messages already given. Reaching
 * a limit yields a truncated result with a stop note, while a failed read returns an error and no
 * content.
 */
#include "edit/structured/walk/structured_walk.h"

#include <string>
#include <utility>
#include <vector>

#include "edit/snapshot/session_snapshot.h"
#include "edit/structured/walk/export_walk_state.h"
#include "edit/structured/walk/shape_export.h"

namespace vmq::edit {

namespace {

constexpr std::string_view kNotesSlideType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/notesSlide";

// What the walk keeps of a slide row. A slide without a source part counts as visible; one with a
// source part takes its flag from the package slide, and is unknown when that slide is not found
// or does not record it.
struct SlideEntry {
  std::string id;
  std::optional<std::string> source_part_path;
  std::optional<bool> hidden;  // none: unknown
};

// The result points into the package, or is null when no slide has this part path.
const pptx::Slide* package_slide(const pptx::PptxPackage& package, std::string_view part_path) {
  for (const pptx::Slide& slide : package.slides) {
    if (slide.part_path == part_path) return &slide;
  }
  return nullptr;
}

std::optional<uint32_t> slide_list_id(const pptx::PptxPackage& package, std::string_view part_path) {
  for (const pptx::SlideReference& reference : package.presentation.slides) {
    if (reference.part_path == part_path) return reference.id;
  }
  return std::nullopt;
}

bool has_notes_relationship(const pptx::PptxPackage& package, const std::string& part_path) {
  auto found = package.relationships.find(part_path);
  if (found == package.relationships.end()) return false;
  for (const pptx::Relationship& relationship : found->second) {
    if (relationship.relationship_type == kNotesSlideType) return true;
  }
  return false;
}

// Whether the slide has notes that leaving notes out hides.
bool notes_left_out(const pptx::PptxPackage& package, const ExportSlideRow& row, const SlideEntry& entry) {
  if (!entry.source_part_path) return false;
  const std::optional<std::string>& notes = row.stored_notes;
  if (notes && !notes->empty()) return true;
  // Only absent notes fall back on the package slide. Notes stored as empty skip this and leave
  // the decision to the relationship check.
  if (!notes) {
    const pptx::Slide* slide = package_slide(package, *entry.source_part_path);
    if (slide && !slide->notes.empty()) return true;
  }
  // A notes relationship is enough by itself, even if no text was found, so the caller hears of a
  // notes page without readable text too.
  return has_notes_relationship(package, *entry.source_part_path);
}

void option_diagnostics(ExportWalkState& state, const std::vector<SlideEntry>& entries, bool any_notes_left_out,
                        bool any_comments, bool comments_pending_source) {
  const CheckedExportOptions& options = state.options;
  uint64_t hidden = 0;
  uint64_t unknown = 0;
  bool any_source_part = false;
  for (const SlideEntry& entry : entries) {
    // Comparing the optional with true is false for an unknown slide, so the two counts never
    // overlap: flags of true, none and false give one hidden and one unknown.
    if (entry.hidden == true) ++hidden;
    if (!entry.hidden) ++unknown;
    if (entry.source_part_path) any_source_part = true;
  }
  if (hidden > 0 && !options.include_hidden_slides) {
    push_diagnostic(state, DiagnosticCode::HiddenContentExcluded, DiagnosticSeverity::Info, std::nullopt,
                    std::to_string(hidden) +
                        " hidden slide(s) were not exported; set includeHiddenSlides to export them.");
  }
  if (unknown > 0) {
    push_diagnostic(state, DiagnosticCode::VisibilityUnknown, DiagnosticSeverity::Warning, std::nullopt,
                    std::to_string(unknown) +
                        " slide(s) do not record whether they are hidden, so they are exported with hidden: null; "
                        "open the session with its source file to read their visibility.");
  }
  if (any_notes_left_out) {
    push_diagnostic(state, DiagnosticCode::StoriesOmitted, DiagnosticSeverity::Info, std::nullopt,
                    "Speaker notes are not included; set includeNotes to export them.");
  }
  const char* pending = "This session holds no comments until it is opened with its source file.";
  // The two tests are separate: comments that exist but are excluded give the omission note, while
  // the pending warning needs comments to be requested and applies whether or not any are listed.
  // Excluded and absent comments give no message.
  if (any_comments) {
    if (!options.include_comments) {
      push_diagnostic(state, DiagnosticCode::StoriesOmitted, DiagnosticSeverity::Info, std::nullopt,
                      "Comments are not included; set includeComments to export them.");
    } else if (comments_pending_source) {
      push_diagnostic(state, DiagnosticCode::ProvenanceUnavailable, DiagnosticSeverity::Warning, std::nullopt,
                      pending);
    }
  } else if (options.include_comments && comments_pending_source) {
    push_diagnostic(state, DiagnosticCode::ProvenanceUnavailable, DiagnosticSeverity::Warning, std::nullopt, pending);
  }
  if (!options.include_formatting) {
    push_diagnostic(state, DiagnosticCode::FormattingOmitted, DiagnosticSeverity::Info, std::nullopt,
                    "Formatting marks are not included.");
  }
  // One warning for the session takes the place of the per-shape warnings, which walk_shape holds
  // back when the package has no source parts.
  if (state.package.source_parts.empty() && any_source_part) {
    push_diagnostic(state, DiagnosticCode::ProvenanceUnavailable, DiagnosticSeverity::Warning, std::nullopt,
                    "This session carries no source file bytes: source provenance, alternative-text titles and "
                    "content the deck model does not represent are unavailable.");
  }
}

// Placeholders on a master or layout are slots for slides to fill and are not drawn on them, so
// they are not counted. A group counts as one shape, whatever it holds.
uint64_t top_level_non_placeholders(const std::vector<pptx::ShapeNode>& shapes) {
  uint64_t count = 0;
  for (const pptx::ShapeNode& node : shapes) {
    if (!node.header().placeholder) ++count;
  }
  return count;
}

void report_inherited(ExportWalkState& state, const LayoutChain& chain) {
  // A slide that turns off master shapes shows neither the layout's nor the master's, so there is
  // nothing to report.
  if (chain.slide && !chain.slide->show_master_shapes) return;
  struct Candidate {
    const char* what;
    const std::string* part;
    const std::vector<pptx::ShapeNode>* shapes;
  };
  std::vector<Candidate> candidates;
  // The layout's own switch hides only the master's shapes; the layout is still considered below.
  if (chain.master && !(chain.layout && !chain.layout->show_master_shapes)) {
    candidates.push_back({"master", &chain.master->part_path, &chain.master->shapes});
  }
  if (chain.layout) candidates.push_back({"layout", &chain.layout->part_path, &chain.layout->shapes});
  for (const Candidate& candidate : candidates) {
    uint64_t count = top_level_non_placeholders(*candidate.shapes);
    if (count == 0) continue;
    // The set lasts for the whole walk, so ten slides sharing a layout give one message. Parts
    // that draw nothing are passed over before they are recorded.
    if (!state.reported_parts.insert(*candidate.part).second) continue;
    std::optional<PptxAnchor> anchor;
    // Without a hash the message is still given, but carries no anchor.
    if (const std::optional<std::string>& hash = state.part_sha256(*candidate.part)) {
      anchor = SourcePartAnchor{*candidate.part, *hash, {}};
    }
    push_diagnostic(state, DiagnosticCode::InheritedContentOmitted, DiagnosticSeverity::Info, std::move(anchor),
                    std::string("The ") + candidate.what + " " + *candidate.part + " draws " + std::to_string(count) +
                        " shape(s) on the slides that use it; layout and master content is not exported.");
  }
}

void export_notes(ExportWalkState& state, ExportSlide& slide, const SlideEntry& entry,
                  std::optional<uint32_t> sld_id) {
  std::optional<std::string> notes = state.deck.slide_notes(entry.id);
  if (!notes) return;
  std::string text = std::move(*notes);
  // The raw text alone is tested first, which avoids building an entry that cannot fit. With 900
  // bytes used of 1000, a text of 101 stops the walk, while one of 100 goes on to admission, where
  // the full entry is judged.
  if (state.bytes_used + text.size() > state.byte_budget) {
    state.stopped = true;
    return;
  }
  const pptx::NotesEntry* notes_entry = nullptr;
  if (entry.source_part_path) {
    auto found = state.package.notes_index.find(*entry.source_part_path);
    if (found != state.package.notes_index.end()) notes_entry = &found->second;
  }
  // Measured before the text is moved into the entry, because the diagnostic at the end needs the
  // same span.
  TextSpan whole{0, utf16_units(text)};
  // Empty notes take no step and produce no entry, yet the check for extra text shapes below still
  // runs for them.
  if (!text.empty()) {
    if (!state.step()) return;
    std::optional<SourceProvenance> provenance;
    if (notes_entry) {
      if (const std::optional<std::string>& hash = state.part_sha256(notes_entry->notes_part_path)) {
        provenance = SourceProvenance{notes_entry->notes_part_path, *hash, {}, sld_id, std::nullopt};
      }
    }
    ExportNotes notes{slide.id + ".notes", NotesAnchor{entry.id, whole}, std::move(text), std::move(provenance)};
    if (!state.admit_in_place(slide.notes, std::move(notes), true)) return;
    // Given once for the deck, with the first notes that are admitted, and not repeated for each
    // slide.
    if (state.once_codes.insert(DiagnosticCode::NotesStructureOmitted).second) {
      push_diagnostic(state, DiagnosticCode::NotesStructureOmitted, DiagnosticSeverity::Info, std::nullopt,
                      "Speaker notes are exported as plain text: their formatting, lists and notes-page layout are "
                      "not.");
    }
  }
  if (notes_entry && notes_entry->extra_text_shapes > 0) {
    push_diagnostic(state, DiagnosticCode::UnsupportedContent, DiagnosticSeverity::Warning,
                    NotesAnchor{entry.id, whole},
                    "The notes page holds " + std::to_string(notes_entry->extra_text_shapes) +
                        " more text shape(s) that are not exported.");
  }
}

// The order of the setup matters: the listings are read before the rows are opened, and the budget
// and base size are set before the first diagnostic is pushed. `written` may be null; when given,
// it receives the final size.
EditResult<PptxStructuredContent> walk_deck_content(ExportDeckReader& reader, const pptx::PptxPackage& package,
                                                    const CheckedExportOptions& options, AnchorScope scope,
                                                    WrittenContent* written) {
  EditResult<std::vector<ExportSlideRow>> rows = reader.slide_rows();
  if (!rows) return rows.error();

  ExportWalkState state(reader, package, options);
  state.written = written;
  std::vector<SlideEntry> entries;
  bool any_notes_left_out = false;
  for (ExportSlideRow& row : *rows) {
    SlideEntry entry{row.id, row.source_part_path, false};
    if (entry.source_part_path) {
      const pptx::Slide* slide = package_slide(package, *entry.source_part_path);
      // A part path the package does not know makes visibility unknown rather than false, so the
      // slide is exported and counted in a warning.
      entry.hidden = slide ? slide->hidden : std::nullopt;
    }
    // Once one slide has notes left out the answer is settled, and later slides skip the lookup.
    if (!options.include_notes && !any_notes_left_out) any_notes_left_out = notes_left_out(package, row, entry);
    entries.push_back(std::move(entry));
  }

  EditResult<std::vector<std::pair<std::string, std::string>>> comments = reader.comment_listing();
  if (!comments) return comments.error();

  uint64_t stop_note_size = json_size(make_stop_note());
  // Sets aside room for the stop note and a comma. With a limit of 1000 and a note of 120, 879
  // bytes remain; a limit of 121 or less leaves 0, which also keeps the unsigned subtraction from
  // wrapping.
  state.byte_budget = options.max_bytes > stop_note_size + 1 ? options.max_bytes - (stop_note_size + 1) : 0;

  if (EditStatus failed = reader.open_rows()) return *failed;

  PptxStructuredContent content;
  content.anchorScope = scope;
  content.included = IncludedContent{options.include_hidden_slides, options.include_hidden_shapes,
                                     options.include_notes, options.include_comments, options.include_formatting};
  // Charges the empty frame of the content, so the scope and options must be filled in by now.
  // This assigns rather than adds, so any bytes counted earlier would be lost.
  state.bytes_used = json_size(content);

  option_diagnostics(state, entries, any_notes_left_out, !comments->empty(), reader.comments_pending_source());
  content.slides.reserve(entries.size());

  for (size_t position = 0; position < entries.size(); ++position) {
    if (state.stopped) break;
    const SlideEntry& entry = entries[position];
    // Only a slide known to be hidden is skipped. The loop index still counts it, so ids and
    // indexes keep deck positions: with the second slide hidden, "s0" is followed by "s2".
    if (entry.hidden == true && !options.include_hidden_slides) continue;
    std::vector<std::string> comment_ids;
    if (options.include_comments) {
      // Collected in listing order, which becomes the order and numbering of the slide's exported
      // comments.
      for (const auto& [comment_id, slide_id] : *comments) {
        if (slide_id == entry.id) comment_ids.push_back(comment_id);
      }
    }
    if (!state.step()) break;
    EditResult<ExportSlideShapes> shapes = reader.slide(entry.id);
    if (!shapes) return shapes.error();
    const SlideRecord& record = shapes->record();

    SlideSourceContext source;
    source.slide_id = entry.id;
    source.slide_record = &record;
    source.source_part_path = record.sourcePartPath;
    source.shapes = &*shapes;
    bool with_provenance = false;
    if (record.sourcePartPath) {
      source.sld_id = slide_list_id(package, *record.sourcePartPath);
      // Provenance needs the part itself in the package, not just its path, because the hash is
      // computed over the part.
      for (const opc::PackagePart& part : package.source_parts) {
        if (part.path == *record.sourcePartPath) {
          with_provenance = true;
          break;
        }
      }
    }
    ExportSlide slide;
    slide.id = "s" + std::to_string(position);
    slide.index = static_cast<uint32_t>(position);
    slide.anchor = SlideAnchor{entry.id};
    slide.name = record.name;
    slide.hidden = entry.hidden;
    if (with_provenance) {
      // The hash has the length of these zeros, so the slide is sized right
      // before the part is hashed.
      slide.provenance = SourceProvenance{*record.sourcePartPath, std::string(64, '0'), {}, source.sld_id, std::nullopt};
    }
    if (!state.admit(content.slides, std::move(slide), true)) break;
    ExportSlide& admitted = content.slides.back();

    const pptx::ShapeSourceIndex* index = nullptr;
    // Runs only after the slide was admitted, so a slide that does not fit is never hashed.
    if (with_provenance) {
      const std::optional<std::string>& hash = state.part_sha256(*record.sourcePartPath);
      if (hash) {
        admitted.provenance->partSha256 = *hash;
        // The part is set together with its hash, and make_source_provenance and
        // export_unrepresented_element take its presence as the sign that anchors can be built.
        // The source index is looked up under the same condition, so without a hash no source
        // entries or foreign elements are used.
        source.part = *record.sourcePartPath;
        source.part_sha256 = *hash;
        auto found = package.shape_locators.find(*record.sourcePartPath);
        if (found != package.shape_locators.end()) index = &found->second;
      }
    }
    source.chain = resolve_layout_chain(package, record.sourcePartPath, record.layoutPartPath);
    report_inherited(state, source.chain);

    static const std::vector<pptx::ForeignElementEntry> kNoForeign;
    static const std::vector<pptx::ShapeSourceEntry> kNoEntries;
    static const std::vector<pptx::ShapeNode> kNoNodes;
    ShapeLevelContext level;
    level.parent_id = admitted.id;
    // A slide "a" gets the prefix "a:shape:", under which "a:shape:3" means position 3. A slide
    // without a source part gets none, so its shapes are never matched by position.
    if (record.sourcePartPath) level.id_prefix = entry.id + ":shape:";
    level.foreign = index ? &index->foreign_elements : &kNoForeign;
    level.source_entries = index ? &index->shapes : &kNoEntries;
    // Model nodes come from the package slide and do not depend on the hash, so shapes can match a
    // node even when the source entries are empty.
    level.model_nodes = source.chain.slide ? &source.chain.slide->shapes : &kNoNodes;
    // Reset for each slide, since the walk adds to it at every depth and the message below speaks
    // of this slide alone.
    state.hidden_shapes_skipped = 0;
    if (EditStatus failed = walk_shape(state, admitted.shapes, shapes->shape_ids(), source, level, 0)) return *failed;
    if (state.hidden_shapes_skipped > 0) {
      push_diagnostic(state, DiagnosticCode::HiddenContentExcluded, DiagnosticSeverity::Info, SlideAnchor{entry.id},
                      std::to_string(state.hidden_shapes_skipped) +
                          " hidden shape(s) on this slide were not exported; set includeHiddenShapes to export them.");
    }
    if (options.include_notes && !state.stopped) export_notes(state, admitted, entry, source.sld_id);
    for (const std::string& comment_id : comment_ids) {
      if (state.stopped) break;
      EditResult<CommentRow> row = reader.comment(comment_id);
      if (!row) return row.error();
      if (!state.step()) break;
      TextSpan whole{0, utf16_units(row->text)};
      ExportComment comment;
      // Numbered by comments already admitted, so the ids run without gaps; a refused comment ends
      // the loop.
      comment.id = admitted.id + ".c" + std::to_string(admitted.comments.size());
      comment.anchor = CommentAnchor{row->slideId, row->id, whole};
      comment.commentId = row->id;
      // An empty author is left unset instead of being exported as an empty string.
      if (!row->author.empty()) comment.author = row->author;
      comment.date = row->created;
      comment.parentId = row->parentId;
      comment.resolved = row->resolved;
      comment.text = row->text;
      if (!state.admit(admitted.comments, std::move(comment), true)) break;
    }
  }

  content.truncated = state.stopped;
  content.diagnostics = std::move(state.diagnostics);
  // Taken before the stop note is added, whose bytes were never charged to the walk and are
  // accounted for separately below.
  if (written) written->size = state.bytes_used;
  if (content.truncated) {
    // Its room was kept aside, with a comma's, used when other notes precede
    // it; "true" is a byte shorter than the "false" the content was sized with.
    if (written) written->size += stop_note_size + (content.diagnostics.empty() ? 0 : 1) - 1;
    // Added directly and last, after the state's diagnostics were moved out, as its room was
    // reserved at the start. For a note of 120 bytes the size above grows by 120 after other
    // diagnostics, and by 119 when it is the only one.
    content.diagnostics.push_back(make_stop_note());
  }
  return content;
}

}  // namespace

EditResult<PptxStructuredContent> walk_structured_content(const EditSession& session,
                                                          const CheckedExportOptions& options, AnchorScope scope,
                                                          WrittenContent* written) {
  // Until its document is built the deck is the package as opened: reading
  // the snapshot of the package spares building a document only to read it.
  if (!session.has_document()) {
    // The snapshot is handed on by move, as the reader built from it keeps it for the whole walk.
    // A failure to take it is returned before any reader exists.
    EditResult<DeckSnapshot> snapshot = snapshot_deck(session);
    if (!snapshot) return snapshot.error();
    return walk_opening_snapshot(session, std::move(*snapshot), options, scope, written);
  }
  std::unique_ptr<ExportDeckReader> reader = document_export_reader(session.doc(), session.package());
  return walk_deck_content(*reader, session.package(), options, scope, written);
}

// Serves callers that already hold a snapshot. The session contributes only its package, which
// must be the one the snapshot was taken from, since the slides' part paths are looked up in it.
// The reader lives until the walk returns, which covers everything it lends.
EditResult<PptxStructuredContent> walk_opening_snapshot(const EditSession& session, DeckSnapshot snapshot,
                                                        const CheckedExportOptions& options, AnchorScope scope,
                                                        WrittenContent* written) {
  std::unique_ptr<ExportDeckReader> reader = snapshot_export_reader(std::move(snapshot));
  return walk_deck_content(*reader, session.package(), options, scope, written);
}

}  // namespace vmq::edit
