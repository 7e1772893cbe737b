/*
 * Checks that a structured content agrees with itself and stops at the first failure; an empty
 * result means it passed. One Validation goes through the whole walk and carries the ids seen, the
 * running count of records and whether the content was cut short. Each slide's shapes are checked
 * depth first with their stories and tables, then its notes and comments, and the diagnostics come
 * last. The truncated flag has to be set before the walk, because the story check reads it.
 */
#include "edit/structured/markdown/content_validation.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <variant>

#include "edit/structured/walk/export_walk_state.h"

namespace vmq::edit {

namespace {

ExportFailure invalid(std::string message) { return {ExportFailureCode::InvalidContent, std::nullopt, std::move(message)}; }

struct Validation {
  // Shared by all kinds of records, so a paragraph may not reuse the id of a slide or a table cell
  // either.
  std::unordered_set<std::string> ids;
  uint64_t records = 0;
  bool truncated = false;

  std::optional<ExportFailure> count(uint64_t n) {
    // A sum that wraps is smaller than the old count, and is then pinned to the maximum so that
    // the limit still trips. With 10 records, adding UINT64_MAX would wrap to 9.
    records = records + n < records ? UINT64_MAX : records + n;
    if (records > kMaxMarkdownRecords) {
      return ExportFailure{ExportFailureCode::LimitExceeded, std::nullopt,
                           "content may hold at most " + std::to_string(kMaxMarkdownRecords) +
                               " records and metadata entries"};
    }
    return std::nullopt;
  }

  std::optional<ExportFailure> register_id(const std::string& id) {
    // Counted before it is stored, so the set cannot grow past the record limit.
    if (auto failed = count(1)) return failed;
    if (!ids.insert(id).second) return invalid("id " + id + " occurs more than once");
    return std::nullopt;
  }

  // The units a run spans: its text, a line break one, an element none.
  static uint64_t run_units(const ExportRun& run) {
    return std::visit(
        [](const auto& kind) -> uint64_t {
          using K = std::remove_cvref_t<decltype(kind)>;
          if constexpr (std::is_same_v<K, TextRunKind> || std::is_same_v<K, FieldRunKind>) {
            // Measured in UTF-16 units, like the ranges: "a" followed by one emoji outside the
            // basic plane makes 3, not 2.
            return utf16_length(kind.text);
          } else if constexpr (std::is_same_v<K, LineBreakRunKind>) {
            return 1;
          } else {
            return 0;
          }
        },
        static_cast<const ExportRunKind::variant&>(run.kind));
  }

  // Checks that the paragraphs fill the story's range in order with one unit between neighbours,
  // and that the runs fill each paragraph without gaps. For "abc" and "de" the ranges are 0..3 and
  // 4..6, in a story of 0..6.
  std::optional<ExportFailure> story(const ExportStory& s, const std::string& slide_id,
                                     const std::optional<std::string>& shape_id) {
    if (auto failed = register_id(s.id)) return failed;
    const TextRange* range = std::get_if<TextRange>(&s.anchor);
    // An empty shape_id comes from a shape of unknown kind, so such a shape fails as soon as it
    // has a story. It is tested first because the later terms read its value.
    if (!shape_id || !range || range->slideId != slide_id || range->shapeId != *shape_id || range->start != 0) {
      return invalid("story " + s.id + " is not anchored to its shape's text");
    }
    uint64_t story_end = range->end;
    std::optional<uint64_t> previous_end;
    for (const ExportParagraph& p : s.paragraphs) {
      if (auto failed = register_id(p.id)) return failed;
      const TextRange* pr = std::get_if<TextRange>(&p.anchor);
      if (!pr || pr->slideId != slide_id || pr->shapeId != *shape_id || pr->storyId != range->storyId) {
        return invalid("paragraph " + p.id + " is not anchored in its story");
      }
      // The optional tells "no paragraph yet" from "ended at 0". After an empty first paragraph at
      // 0..0 the next one must start at 1, not at 0.
      uint64_t expected = previous_end ? *previous_end + 1 : 0;
      if (pr->start != expected || pr->end < pr->start || pr->end > story_end) {
        return invalid("paragraph " + p.id + " is out of order or outside its story");
      }
      if (auto failed = count(p.runs.size())) return failed;
      uint64_t at = pr->start;
      for (const ExportRun& run : p.runs) {
        if (run.marks) {
          // One flag for each alternative of the mark variant, found by its index; a new
          // alternative needs a larger array. Two underlines of different styles count as the same
          // mark twice.
          bool seen[7] = {};
          for (const ExportMark& mark : *run.marks) {
            if (seen[mark.index()]) return invalid("a run of paragraph " + p.id + " carries a formatting mark more than once");
            seen[mark.index()] = true;
          }
        }
        const TextRange* rr = std::get_if<TextRange>(&run.anchor);
        if (!rr || rr->slideId != slide_id || rr->shapeId != *shape_id || rr->storyId != range->storyId) {
          return invalid("a run of paragraph " + p.id + " is not anchored in its story");
        }
        // The end is compared with the start before the subtraction, which would otherwise wrap
        // for a reversed range.
        if (rr->start != at || rr->end < rr->start || uint64_t{rr->end} - rr->start != run_units(run)) {
          return invalid("a run of paragraph " + p.id + " does not match its range");
        }
        at = rr->end;
      }
      // Also covers a paragraph without runs, which passes only if its range is empty.
      if (at != pr->end) return invalid("the runs of paragraph " + p.id + " do not cover its range");
      previous_end = pr->end;
    }
    // A story cut short may stop before its end, so truncation lifts this one check. No paragraphs
    // at all count as ending at 0.
    if (previous_end.value_or(0) != story_end && !truncated) {
      return invalid("the paragraphs of story " + s.id + " do not cover its text");
    }
    return std::nullopt;
  }

  // Sums in 64 bits: a span must not wrap its way into the grid.
  static bool fits_grid(const ExportTable& table, const ExportTableCell& cell, uint64_t i,
                        const ExportTableCell* previous) {
    // In a table of 4 columns, a cell at column 2 may span 2 but not 3. Columns must rise strictly
    // within a row, which rules out duplicates and is what the binary search in origin_covers
    // relies on.
    return cell.row == i && (!previous || cell.column > previous->column) && cell.column < table.columns &&
           cell.gridSpan >= 1 && cell.rowSpan >= 1 && uint64_t{cell.column} + cell.gridSpan <= table.columns &&
           i + cell.rowSpan <= table.rows.size();
  }

  // Accepts a merged cell only if the cell it names exists, is not merged itself and spans over
  // it. An origin at row 1, column 2 spanning 2 by 2 covers row 2, column 3, but not row 3, column
  // 2.
  static bool origin_covers(const ExportTable& table, const ExportTableCell& cell) {
    const CellPosition& origin = *cell.mergeOrigin;
    if (!cell.merged || origin.row >= table.rows.size()) return false;
    const std::vector<ExportTableCell>& cells = table.rows[origin.row].cells;
    auto found = std::lower_bound(cells.begin(), cells.end(), origin.column,
                                  [](const ExportTableCell& c, uint32_t column) { return c.column < column; });
    if (found == cells.end() || found->column != origin.column || found->merged) return false;
    bool inside = cell.row >= origin.row && uint64_t{cell.row} < uint64_t{origin.row} + found->rowSpan &&
                  cell.column >= origin.column && uint64_t{cell.column} < uint64_t{origin.column} + found->gridSpan;
    bool itself = cell.row == origin.row && cell.column == origin.column;
    return inside && !itself;
  }

  std::optional<ExportFailure> shape(const ExportShape& s, const std::string& slide_id, uint32_t depth) {
    if (auto failed = register_id(s.id)) return failed;
    // Top-level shapes have depth 0. The test comes before any child is visited, so it bounds the
    // recursion.
    if (depth >= kMaxValidatedShapeDepth) {
      return invalid("shapes nest deeper than " + std::to_string(kMaxValidatedShapeDepth) + " levels");
    }
    std::optional<std::string> shape_id;
    const ShapeAnchor* anchor = std::get_if<ShapeAnchor>(&s.anchor);
    const SourcePartAnchor* source = std::get_if<SourcePartAnchor>(&s.anchor);
    // A shape of known kind must be anchored to this slide by a shape anchor, and one of unknown
    // kind by its source part. In the second case shape_id stays empty, and the steps of the
    // source path count towards the limit.
    if (s.kind != ExportShapeKind::Unknown && anchor && anchor->slideId == slide_id) {
      shape_id = anchor->shapeId;
    } else if (s.kind == ExportShapeKind::Unknown && source) {
      if (auto failed = count(source->path.size())) return failed;
    } else {
      return invalid("shape " + s.id + " is not anchored to itself on its slide");
    }
    if (s.object) {
      if (auto failed = register_id(s.object->id)) return failed;
      if (auto failed = count(s.object->relationshipIds.size() + s.object->parts.size() +
                              s.object->externalTargets.size())) {
        return failed;
      }
    }
    for (const ExportStory& st : s.stories) {
      if (auto failed = story(st, slide_id, shape_id)) return failed;
    }
    if (s.table) {
      const ExportTable& table = *s.table;
      for (size_t i = 0; i < table.rows.size(); ++i) {
        const std::vector<ExportTableCell>& cells = table.rows[i].cells;
        for (size_t j = 0; j < cells.size(); ++j) {
          const ExportTableCell& cell = cells[j];
          if (auto failed = register_id(cell.id)) return failed;
          bool fits = fits_grid(table, cell, i, j > 0 ? &cells[j - 1] : nullptr);
          // An origin on a cell that is not marked merged is refused, while a merged cell without
          // an origin is accepted.
          if (!fits || (cell.mergeOrigin && !origin_covers(table, cell))) {
            return invalid("table cell " + cell.id + " does not fit its table's grid");
          }
          if (cell.story) {
            // A cell with a story must carry the story's anchor; one without falls back to the
            // anchor of the shape that holds the table.
            if (!(cell.anchor == cell.story->anchor)) return invalid("table cell " + cell.id + " is not anchored to its story");
            if (auto failed = story(*cell.story, slide_id, shape_id)) return failed;
          } else if (!(cell.anchor == s.anchor)) {
            return invalid("table cell " + cell.id + " is not anchored to its table");
          }
        }
      }
    }
    for (const ExportShape& child : s.children) {
      if (auto failed = shape(child, slide_id, depth + 1)) return failed;
    }
    return std::nullopt;
  }
};

}  // namespace

std::optional<ExportFailure> validate_markdown_content(const PptxStructuredContent& content) {
  Validation v;
  v.truncated = content.truncated;
  for (const ExportSlide& slide : content.slides) {
    if (auto failed = v.register_id(slide.id)) return failed;
    const SlideAnchor* anchor = std::get_if<SlideAnchor>(&slide.anchor);
    if (!anchor) return invalid("slide " + slide.id + " is not anchored to a slide");
    const std::string& slide_id = anchor->slideId;
    for (const ExportShape& shape : slide.shapes) {
      if (auto failed = v.shape(shape, slide_id, 0)) return failed;
    }
    if (slide.notes) {
      const ExportNotes& notes = *slide.notes;
      if (auto failed = v.register_id(notes.id)) return failed;
      // Builds the one anchor that would be right and compares it whole, so slide, start and
      // length are checked together. Notes reading "Hi" must be anchored at 0..2.
      PptxAnchor expected = NotesAnchor{slide_id, TextSpan{0, utf16_units(notes.text)}};
      if (!(notes.anchor == expected)) return invalid("notes " + notes.id + " are not anchored to their text");
    }
    for (const ExportComment& comment : slide.comments) {
      if (auto failed = v.register_id(comment.id)) return failed;
      PptxAnchor expected = CommentAnchor{slide_id, comment.commentId, TextSpan{0, utf16_units(comment.text)}};
      if (!(comment.anchor == expected)) return invalid("comment " + comment.id + " is not anchored to its text");
    }
  }
  for (const ExportDiagnostic& d : content.diagnostics) {
    if (auto failed = v.count(1)) return failed;
    if (!d.anchor) continue;
    if (const auto* source = std::get_if<SourcePartAnchor>(&*d.anchor)) {
      if (auto failed = v.count(source->path.size())) return failed;
    }
    // Stays empty for anchors without a range. A diagnostic's anchor is not looked up among the
    // records; only the order of its two ends is checked.
    std::optional<TextSpan> span;
    if (const auto* range = std::get_if<TextRange>(&*d.anchor)) span = TextSpan{range->start, range->end};
    if (const auto* notes = std::get_if<NotesAnchor>(&*d.anchor)) span = notes->range;
    if (const auto* comment = std::get_if<CommentAnchor>(&*d.anchor)) span = comment->range;
    if (span && span->start > span->end) {
      return invalid("anchor range " + std::to_string(span->start) + ".." + std::to_string(span->end) +
                     " ends before it starts");
    }
  }
  return std::nullopt;
}

}  // namespace vmq::edit
