// Stories and their paragraphs: each story is projected onto its UTF-16
// text by the engine, then every paragraph is cut at the boundaries of its
// formatting runs, fields, links, line breaks and unrepresented inline
// elements into runs with marks, links and range anchors. Links and the
// places of inline elements come from the paragraph as the package held it
// and are carried over to the current text where edits left them intact.
#include "edit/structured/walk/text_export.h"

#include <algorithm>
#include <utility>

#include "edit/batch/story_projection.h"
#include "edit/batch/utf_units.h"
#include "edit/layout/placeholder_inheritance.h"
#include "edit/numbering/auto_number.h"
#include "pptx/model/text/bullet_json.h"

namespace vmq::edit {

namespace {

// What the paragraphs of one story share. The pointers are borrowed from the package, the slide
// sources or the cell being walked, which must outlive the walk.
struct ParagraphContext {
  std::string story_id;  // the exported id
  std::vector<const pptx::InlineElementEntry*> inline_elements;
  const pptx::TextBody* model_body = nullptr;
  ParagraphStyleContext style;
};

// A half-open range in UTF-16 units of the story, not of the paragraph, with the link that covers
// it.
struct LinkRange {
  uint32_t start = 0;
  uint32_t end = 0;
  ExportLink link;
};

// A zero-width place in the story, in UTF-16 units, of an element the export can only name.
struct InlineElement {
  uint32_t offset = 0;
  std::string element;
};

// A diagnostic found while a paragraph is being built. It is held back until the paragraph is
// admitted, so a paragraph that does not fit leaves no diagnostics behind.
struct Pending {
  DiagnosticCode code;
  DiagnosticSeverity severity;
  std::optional<PptxAnchor> anchor;
  std::string message;
};

// UTF-16 units of UTF-8 bytes [0, n).
uint32_t units_before(std::string_view text, size_t n) { return utf16_units(text.substr(0, std::min(n, text.size()))); }

// The text of units [from, to), clamped to the text; empty when the range is.
std::string decode_units(const std::u16string& text, uint32_t from, uint32_t to) {
  // Only the upper bound needs clamping: a start at or past the clamped end falls into the empty
  // case below.
  const uint32_t end = static_cast<uint32_t>(std::min<size_t>(to, text.size()));
  return from < end ? utf16_range_text(text, from, end) : std::string();
}

// The mapping of model byte offsets onto the current text of one paragraph.
struct TextMapping {
  // All sizes are in bytes: prefix and suffix are what both texts share at the head and the tail,
  // and what lies between them counts as edited. The view in current borrows the paragraph's
  // string, which must stay alive and unchanged.
  size_t prefix = 0;
  size_t suffix = 0;
  size_t model_size = 0;
  size_t current_size = 0;
  std::string_view current;
  uint32_t paragraph_start = 0;

  // With prefix 4, suffix 5, model size 11 and current size 13, offset 3 stays 3, offset 8 becomes
  // 8 - 6 + 8 = 10, and offset 5 has no counterpart. An offset that ends the prefix stays in front
  // of text inserted there.
  std::optional<size_t> map_offset(size_t x) const {
    if (x <= prefix) return x;
    if (x >= model_size - suffix) return x - (model_size - suffix) + (current_size - suffix);
    return std::nullopt;
  }
  // The range must lie wholly in the prefix or wholly in the suffix. One that straddles an
  // insertion is refused even where map_offset could place both of its ends, because the new text
  // inside it was not part of the original range.
  std::optional<std::pair<size_t, size_t>> map_range(size_t a, size_t b) const {
    if (b <= prefix) return std::pair{a, b};
    if (a >= model_size - suffix) {
      size_t shift_from = model_size - suffix;
      size_t shift_to = current_size - suffix;
      return std::pair{a - shift_from + shift_to, b - shift_from + shift_to};
    }
    return std::nullopt;
  }
  // Converts bytes to UTF-16 units before adding the start: in a paragraph starting at 10 whose
  // text is "éa", byte 2 lies at story offset 11, since é is two bytes but one unit.
  uint32_t story_offset(size_t current_byte) const { return paragraph_start + units_before(current, current_byte); }
};

// Relationship ids are unique only within a part, so the lookup needs the slide's source part;
// without it, or without a matching id, there is no link. The flag is true for an external target,
// which is passed on as stored. An internal one prefers the resolved target and falls back to the
// stored text.
std::optional<ExportLink> resolve_link(const ExportWalkState& state, const std::optional<std::string>& part,
                                       const std::string& relationship_id) {
  if (!part) return std::nullopt;
  auto found = state.package.relationships.find(*part);
  if (found == state.package.relationships.end()) return std::nullopt;
  for (const pptx::Relationship& relationship : found->second) {
    if (relationship.id != relationship_id) continue;
    if (relationship.target_mode == pptx::TargetMode::External) return ExportLink{relationship.target, true};
    return ExportLink{relationship.resolved_target.value_or(relationship.target), false};
  }
  return std::nullopt;
}

// The style points into a run of the story view, so the view must outlive the spans.
struct Span {
  uint32_t start = 0;
  uint32_t end = 0;
  const pptx::TextStyle* style = nullptr;
};

// Takes the style of the span covering the offset and fills its unset properties from the
// inherited run properties. Where no span covers the offset, as at the very end of a paragraph,
// the list is empty and inherited properties are not applied. Marks come out in a fixed order,
// which lets walk_paragraphs compare two lists directly when it joins runs.
std::vector<ExportMark> marks_at(const std::vector<Span>& spans, uint32_t offset, const pptx::RunProperties* inherited) {
  std::vector<ExportMark> marks;
  const Span* span = nullptr;
  for (const Span& s : spans) {
    if (s.start <= offset && offset < s.end) {
      span = &s;
      break;
    }
  }
  if (!span) return marks;
  const pptx::TextStyle& style = *span->style;
  // A property the run sets wins even when it switches something off: an explicit bold of false
  // hides an inherited true. The checks on inherited at each call keep a null pointer from being
  // read.
  auto pick = [&](const auto& own, const auto& fallback) { return own ? own : (inherited ? fallback : decltype(own){}); };
  std::optional<bool> bold = pick(style.bold, inherited ? inherited->bold : std::nullopt);
  std::optional<bool> italic = pick(style.italic, inherited ? inherited->italic : std::nullopt);
  std::optional<std::string> underline = pick(style.underline, inherited ? inherited->underline : std::nullopt);
  std::optional<double> baseline = pick(style.baseline_pct, inherited ? inherited->baseline_pct : std::nullopt);
  std::optional<pptx::TextCaps> caps = pick(style.caps, inherited ? inherited->caps : std::nullopt);
  if (bold == true) marks.push_back(BoldMark{});
  if (italic == true) marks.push_back(ItalicMark{});
  // A run's own "none" thereby cancels an inherited underline.
  if (underline && *underline != "none") marks.push_back(UnderlineMark{*underline});
  // A baseline of exactly 0 gives neither mark, so a run can undo an inherited superscript.
  if (baseline && *baseline > 0) marks.push_back(SuperscriptMark{});
  if (baseline && *baseline < 0) marks.push_back(SubscriptMark{});
  if (caps == pptx::TextCaps::Small) marks.push_back(SmallCapsMark{});
  if (caps == pptx::TextCaps::All) marks.push_back(AllCapsMark{});
  return marks;
}

// Returns a pointer to the caller's slot, which is empty where no link covers the offset. The next
// call with the same slot overwrites it, so callers copy the value at once.
const std::optional<ExportLink>* link_at(const std::vector<LinkRange>& links, uint32_t offset,
                                         std::optional<ExportLink>& slot) {
  slot.reset();
  for (const LinkRange& link : links) {
    if (link.start <= offset && offset < link.end) {
      slot = link.link;
      break;
    }
  }
  return &slot;
}

// Builds each paragraph completely (list label, links carried over from the model, then runs cut
// at every boundary) before charging it. Returns early with the paragraphs admitted so far when a
// limit is reached; there is no error to report from here.
void walk_paragraphs(ExportWalkState& state, ExportStory& story, const StoryProjection& projection,
                     const StoryView& view, const ParagraphContext& context, const SlideSourceContext& slide,
                     const std::string& shape_id, const std::string& story_id) {
  // Counters live for one story, so automatic numbering does not continue from one story into the
  // next.
  ListNumberingState counters;
  bool formatting = state.options.include_formatting;
  // The two lists are read in parallel by index, so the shorter one sets the end.
  size_t count = std::min(projection.paragraphs.size(), view.paragraphs.size());
  story.paragraphs.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    if (!state.step()) return;
    const ProjectedParagraph& projected = projection.paragraphs[i];
    const StoryParagraph& stored = view.paragraphs[i];
    uint64_t text_bytes = 0;
    // A check before the costly work, not a charge: bytes_used is unchanged here, and a paragraph
    // whose escaped text alone exceeds the budget is not built.
    for (const StoryRun& run : stored.runs) text_bytes += escaped_text_length(run.text);
    if (state.bytes_used + text_bytes > state.byte_budget) {
      state.stopped = true;
      return;
    }
    PptxAnchor anchor = make_range_anchor(slide.slide_id, shape_id, story_id, projected.start, projected.end);
    std::vector<Pending> pending;

    // Stays empty both when no bullet is stored and when the stored one cannot be read, so either
    // case falls back to the inherited bullet.
    std::optional<pptx::Bullet> own_bullet;
    if (stored.bullet_json) {
      json::Result<pptx::Bullet> bullet = pptx::read_bullet_json(*stored.bullet_json);
      if (bullet.ok()) {
        own_bullet = std::move(*bullet);
      } else {
        pending.push_back({DiagnosticCode::UnsupportedNumbering, DiagnosticSeverity::Warning, anchor,
                           "The paragraph's stored bullet could not be read; it is treated as inherited."});
      }
    }
    pptx::ParagraphProperties effective =
        match_placeholder_type(context.style, static_cast<uint32_t>(i), stored.level, own_bullet);

    bool has_text = false;
    std::string current;
    for (const StoryRun& run : stored.runs) {
      if (!run.text.empty()) has_text = true;
      current += run.text;
    }
    std::optional<ExportList> list;
    // Must run once for every paragraph in order, including those without a list, because the
    // counters carry the numbering forward.
    ListLabel label = format_autonumber(counters, effective.bullet, stored.level, has_text);
    // A label that is none of the three kinds handled here leaves the paragraph without a list.
    if (const auto* character = std::get_if<ListLabelCharacter>(&label)) {
      std::optional<std::string> font;
      if (effective.bullet_font && effective.bullet_font->index() == pptx::BulletFont::kTypeface) {
        font = std::get<std::string>(*effective.bullet_font);
      }
      list = BulletList{character->text, std::move(font)};
    } else if (const auto* formatted = std::get_if<ListLabelFormatted>(&label)) {
      const auto* number = effective.bullet ? std::get_if<pptx::BulletAutoNumber>(&*effective.bullet) : nullptr;
      list = NumberList{number ? number->scheme : std::string(), number ? number->start_at : 0, formatted->n,
                        formatted->text};
    } else if (const auto* unformatted = std::get_if<ListLabelNumber>(&label)) {
      const auto* number = effective.bullet ? std::get_if<pptx::BulletAutoNumber>(&*effective.bullet) : nullptr;
      std::string scheme = number ? number->scheme : std::string();
      // The ordinal is kept although its text is missing, so a reader can still tell the item's
      // position.
      list = NumberList{scheme, number ? number->start_at : 0, unformatted->n, std::nullopt};
      pending.push_back({DiagnosticCode::UnsupportedNumbering, DiagnosticSeverity::Warning, anchor,
                         "The numbering scheme " + scheme + " cannot be formatted; the list marker is left unresolved."});
    }

    // The paragraph as the package held it, when the id still names one.
    const pptx::TextParagraph* model = nullptr;
    size_t model_index = 0;
    if (context.model_body) {
      model = find_paragraph_by_id(context.model_body->paragraphs, view.id, projected.id);
      // The lookup returns an element of this same vector, so the pointer difference is its index.
      // Inline elements are matched by that index, since edits may have moved the paragraph to a
      // different position than i.
      if (model) model_index = static_cast<size_t>(model - context.model_body->paragraphs.data());
    }
    std::vector<LinkRange> links;
    std::vector<InlineElement> inline_elements;
    // One notice anchored at the first field stands for all fields of the paragraph. The other
    // branch covers a paragraph that held fields in the package but has none in the projection.
    if (!projected.fields.empty()) {
      const FieldRange& first = projected.fields.front();
      pending.push_back({DiagnosticCode::FieldCachedResult, DiagnosticSeverity::Info,
                         make_range_anchor(slide.slide_id, shape_id, story_id, first.start, first.end),
                         "Fields are exported with their cached results and never evaluated."});
    } else if (model) {
      bool any_field = std::any_of(model->runs.begin(), model->runs.end(),
                                   [](const pptx::TextRun& run) { return run.field_id || run.field_type; });
      if (any_field) {
        pending.push_back({DiagnosticCode::ProvenanceUnavailable, DiagnosticSeverity::Warning, anchor,
                           "Fields in this paragraph could not be located after edits; their cached text is exported "
                           "as plain text."});
      }
    }
    if (model) {
      std::string model_text;
      for (const pptx::TextRun& run : model->runs) model_text += run.text;
      // Compares the text as packaged with the text as it is now. An unedited paragraph matches
      // completely, so all its links and elements map onto themselves.
      auto [prefix, suffix] = common_prefix_suffix(model_text, current);
      TextMapping mapping{prefix, suffix, model_text.size(), current.size(), current, projected.start};
      bool dropped = false;
      size_t offset = 0;
      for (const pptx::TextRun& run : model->runs) {
        size_t start = offset;
        // Advances before any of the skips below, so runs without a link still count towards the
        // offsets of later runs.
        offset += run.text.size();
        if (!run.properties.hyperlink_relationship_id) continue;
        // Resolved before mapping, so a broken relationship is reported even if its text has since
        // been edited.
        std::optional<ExportLink> link = resolve_link(state, slide.source_part_path, *run.properties.hyperlink_relationship_id);
        if (!link) {
          pending.push_back({DiagnosticCode::ProvenanceUnavailable, DiagnosticSeverity::Warning, anchor,
                             "A hyperlink's relationship could not be resolved; its text is exported without it."});
          continue;
        }
        std::optional<std::pair<size_t, size_t>> mapped = mapping.map_range(start, offset);
        if (!mapped) {
          // Only remembered here, so that several lost links in one paragraph give a single
          // warning.
          dropped = true;
          continue;
        }
        // A link on an empty run covers no text, and no offset could ever fall inside it.
        if (mapped->first == mapped->second) continue;
        links.push_back(LinkRange{mapping.story_offset(mapped->first), mapping.story_offset(mapped->second), *link});
      }
      if (dropped) {
        pending.push_back({DiagnosticCode::ProvenanceUnavailable, DiagnosticSeverity::Warning, anchor,
                           "Links in this paragraph could not be located after edits; their text is exported without "
                           "them."});
      }
      for (const pptx::InlineElementEntry* element : context.inline_elements) {
        if (element->paragraph_index != model_index) continue;
        // An index past the last run places the element at the end of the text. With runs of 3 and
        // 4 bytes, index 1 gives byte 3, and index 2 or more gives byte 7.
        size_t k = std::min<uint64_t>(element->run_index, model->runs.size());
        size_t x = 0;
        for (size_t r = 0; r < k; ++r) x += model->runs[r].text.size();
        std::optional<size_t> mapped = mapping.map_offset(x);
        // Unlike a link, an element whose place was edited away is kept and moved to the end of
        // the paragraph.
        uint32_t at = mapped ? mapping.story_offset(*mapped) : projected.end;
        inline_elements.push_back(InlineElement{at, element->element});
        pending.push_back({DiagnosticCode::UnsupportedContent, DiagnosticSeverity::Warning,
                           make_range_anchor(slide.slide_id, shape_id, story_id, at, at),
                           element->element + " in this paragraph is not represented in the export."});
      }
    }

    // Formatting spans lie end to end, one per story run.
    std::vector<Span> spans;
    spans.reserve(stored.runs.size());
    uint32_t at = projected.start;
    for (const StoryRun& run : stored.runs) {
      uint32_t length = utf16_units(run.text);
      spans.push_back(Span{at, at + length, &run.style});
      at += length;
    }
    const pptx::RunProperties* inherited = effective.default_run ? &*effective.default_run : nullptr;
    // The cuts are the distinct bounds inside the paragraph, in order.
    std::vector<uint32_t> cuts;
    cuts.reserve(2 + 2 * (spans.size() + projected.fields.size() + links.size() + projected.lineBreaks.size()) +
                 inline_elements.size());
    cuts.push_back(projected.start);
    cuts.push_back(projected.end);
    for (const Span& s : spans) cuts.insert(cuts.end(), {s.start, s.end});
    for (const FieldRange& f : projected.fields) cuts.insert(cuts.end(), {f.start, f.end});
    for (const LinkRange& l : links) cuts.insert(cuts.end(), {l.start, l.end});
    // A line break takes one unit of the story text, so cutting on both sides isolates it as a
    // piece of its own.
    for (uint32_t b : projected.lineBreaks) cuts.insert(cuts.end(), {b, b + 1});
    for (const InlineElement& e : inline_elements) cuts.push_back(e.offset);
    // Keeps ranges that reach outside the paragraph from producing runs beyond its anchor.
    std::erase_if(cuts, [&](uint32_t b) { return b < projected.start || b > projected.end; });
    std::sort(cuts.begin(), cuts.end());
    // For a paragraph 10 to 20 with spans 10 to 14 and 14 to 20 and a link 12 to 16, the cuts are
    // 10, 12, 14, 16 and 20. Style, link and field cannot change inside a piece, so testing its
    // first unit is enough.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    std::vector<ExportRun> runs;
    std::optional<ExportLink> slot;
    // Absent marks mean formatting was not asked for; an empty list means it was, and the text has
    // none.
    auto marks_for = [&](uint32_t offset) -> std::optional<std::vector<ExportMark>> {
      if (!formatting) return std::nullopt;
      return marks_at(spans, offset, inherited);
    };
    auto empty_marks = [&]() -> std::optional<std::vector<ExportMark>> {
      if (!formatting) return std::nullopt;
      return std::vector<ExportMark>{};
    };
    // Emits what takes no text at this offset: unrepresented elements first, then empty fields.
    // Called once for each cut, the last one after the loop, so nothing is emitted twice.
    auto zero_width = [&](uint32_t o) {
      for (const InlineElement& e : inline_elements) {
        if (e.offset == o) {
          runs.push_back(ExportRun{make_range_anchor(slide.slide_id, shape_id, story_id, o, o), empty_marks(),
                                   std::nullopt, UnsupportedRunKind{e.element}});
        }
      }
      for (const FieldRange& f : projected.fields) {
        if (f.start == o && f.end == o) {
          runs.push_back(ExportRun{make_range_anchor(slide.slide_id, shape_id, story_id, o, o), marks_for(o),
                                   *link_at(links, o, slot), FieldRunKind{f.fieldType, ""}});
        }
      }
    };
    // Tells whether the preceding piece belonged to the same field, so that two adjacent fields of
    // the same type stay separate runs.
    const FieldRange* previous_field = nullptr;
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
      uint32_t from = cuts[k];
      uint32_t to = cuts[k + 1];
      zero_width(from);
      std::string text = decode_units(projection.text, from, to);
      const FieldRange* field = nullptr;
      for (const FieldRange& f : projected.fields) {
        if (f.start <= from && to <= f.end && f.start < f.end) {
          field = &f;
          break;
        }
      }
      // Gives write access to the end of a run's anchor, so that a run can grow in place. It
      // relies on every run being anchored by a text range.
      auto end_of = [](ExportRun& run) -> uint32_t& { return std::get<TextRange>(run.anchor).end; };
      if (field) {
        // A field cut by formatting or link bounds is joined again into one run, which keeps the
        // marks and link of its first piece. An element standing inside the field ends the run,
        // and the rest of the field starts another.
        if (previous_field == field && !runs.empty() && std::holds_alternative<FieldRunKind>(runs.back().kind)) {
          std::get<FieldRunKind>(runs.back().kind).text += text;
          end_of(runs.back()) = to;
        } else {
          runs.push_back(ExportRun{make_range_anchor(slide.slide_id, shape_id, story_id, from, to), marks_for(from),
                                   *link_at(links, from, slot), FieldRunKind{field->fieldType, std::move(text)}});
        }
        previous_field = field;
        continue;
      }
      previous_field = nullptr;
      // Tested after the field case, so a break inside a field stays part of the field's text.
      bool is_break = to == from + 1 && std::find(projected.lineBreaks.begin(), projected.lineBreaks.end(), from) !=
                                            projected.lineBreaks.end();
      if (is_break) {
        runs.push_back(ExportRun{make_range_anchor(slide.slide_id, shape_id, story_id, from, to), empty_marks(),
                                 std::nullopt, LineBreakRunKind{}});
        continue;
      }
      std::optional<std::vector<ExportMark>> marks = marks_for(from);
      std::optional<ExportLink> link = *link_at(links, from, slot);
      // Joins pieces that differ in nothing exported: "ab" and "cd" stored as two equally bold
      // runs become "abcd". A zero-width run emitted between them is then the last run and
      // prevents the join, which keeps its place visible.
      if (!runs.empty() && std::holds_alternative<TextRunKind>(runs.back().kind) && end_of(runs.back()) == from &&
          runs.back().marks == marks && runs.back().link == link) {
        std::get<TextRunKind>(runs.back().kind).text += text;
        end_of(runs.back()) = to;
        continue;
      }
      runs.push_back(ExportRun{make_range_anchor(slide.slide_id, shape_id, story_id, from, to), std::move(marks),
                               std::move(link), TextRunKind{std::move(text)}});
    }
    // The loop visits only the starts of pieces, so the end needs its own call. For an empty
    // paragraph, where the loop does not run, this is the only one.
    zero_width(projected.end);

    ExportParagraph paragraph;
    paragraph.id = story.id + ".p" + std::to_string(i);
    paragraph.anchor = std::move(anchor);
    paragraph.paragraphId = projected.id;
    paragraph.level = stored.level;
    // The paragraph's own alignment wins over the one inherited through the placeholder and
    // default styles.
    paragraph.alignment = projected.alignment ? projected.alignment : effective.alignment;
    paragraph.bulletJson = stored.bullet_json;
    paragraph.list = std::move(list);
    paragraph.runs = std::move(runs);
    // Admitted whole or not at all, unlike a story, which may keep only its first paragraphs.
    if (!state.admit_paragraph(story.paragraphs, std::move(paragraph))) return;
    for (Pending& p : pending) {
      // The field notice is given once for the whole walk, since once_codes belongs to the shared
      // state; other codes repeat for each paragraph concerned.
      if (p.code == DiagnosticCode::FieldCachedResult && !state.once_codes.insert(p.code).second) continue;
      push_diagnostic(state, p.code, p.severity, std::move(p.anchor), std::move(p.message));
    }
  }
}

// Null for a missing node, a node that is not a plain shape, or a shape without text. The result
// points into the node and lives no longer than it.
const pptx::TextBody* placeholder_body(const pptx::ShapeNode* node) {
  if (!node) return nullptr;
  const pptx::Shape* shape = std::get_if<pptx::Shape>(node);
  return shape && shape->text ? &*shape->text : nullptr;
}

// Projects one story; none (with its diagnostic) when it cannot be.
std::optional<StoryProjection> project(ExportWalkState& state, const SlideSourceContext& slide,
                                       const pptx::ShapeRecord& record, const StoryView& view,
                                       const PptxAnchor& shape_anchor) {
  // An empty result means either a reached limit or a failed projection, so callers look at
  // state.stopped to tell them apart.
  if (!state.step()) return std::nullopt;
  // Stands in when the slide has no record; being static, it can be passed by reference without
  // building one per call.
  static const SlideRecord kNoSlide;
  EditResult<StoryProjection> projection =
      resolve_text_targets(state.package.slides, slide.slide_record ? *slide.slide_record : kNoSlide, record, view);
  if (!projection) {
    // A story that cannot be projected costs only itself: the failure becomes a warning on the
    // shape and the walk goes on.
    push_diagnostic(state, DiagnosticCode::UnsupportedContent, DiagnosticSeverity::Warning, shape_anchor,
                    projection.error().text);
    return std::nullopt;
  }
  return std::move(*projection);
}

}  // namespace

// Exports the shape's stories in the order of story_ids. Returns no error when a limit stops it,
// leaving the stories admitted so far; errors come only from the deck's own story lookups.
EditStatus export_shape_stories(ExportWalkState& state, ExportShape& shape, const pptx::ShapeRecord& record,
                                const std::vector<std::string>& story_ids, const SlideSourceContext& slide,
                                const pptx::ShapeSourceEntry* entry, const pptx::TextBody* model_body) {
  ParagraphContext context;
  if (entry) {
    for (const pptx::InlineElementEntry& element : entry->inline_elements) {
      // Elements inside table cells are left to prepare_cell_story, which matches them by row and
      // column.
      if (!element.story.table_cell) context.inline_elements.push_back(&element);
    }
  }
  context.model_body = model_body;
  const pptx::PptxPackage& package = state.package;
  context.style.presentation_levels = package.presentation.default_text_style;
  if (package.presentation.default_text_paragraph) {
    context.style.presentation_default = &*package.presentation.default_text_paragraph;
  }
  context.style.own_body = model_body;
  context.style.master = slide.chain.master;
  // Layout and master bodies apply only to a placeholder; any other shape gets no inherited body
  // from them.
  if (record.placeholder) {
    context.style.placeholder = &*record.placeholder;
    if (slide.chain.layout) {
      context.style.layout_body =
          placeholder_body(find_matching_placeholder(slide.chain.layout->shapes, *record.placeholder));
    }
    if (slide.chain.master) {
      context.style.master_body =
          placeholder_body(find_matching_placeholder(slide.chain.master->shapes, *record.placeholder));
    }
  }
  for (size_t j = 0; j < story_ids.size(); ++j) {
    const std::string& story_id = story_ids[j];
    // The length is asked for first, so a story that cannot fit the budget is not fetched.
    EditResult<uint64_t> length = state.deck.story_length(story_id);
    if (!length) return length.error();
    if (state.bytes_used + *length > state.byte_budget) {
      state.stopped = true;
      return std::nullopt;
    }
    EditResult<std::shared_ptr<const StoryView>> view = state.deck.story(story_id);
    if (!view) return view.error();
    // The number is the position in story_ids, not a count of exported stories: if the second of
    // three cannot be projected, the ids end in .t0 and .t2.
    std::string id = shape.id + ".t" + std::to_string(j);
    if (state.stopped) return std::nullopt;
    std::optional<StoryProjection> projection = project(state, slide, record, **view, shape.anchor);
    if (!projection) {
      if (state.stopped) return std::nullopt;
      continue;
    }
    ExportStory story{id, make_range_anchor(slide.slide_id, record.id, story_id, 0, projection->length()), {}};
    // The story is admitted empty and its paragraphs are then added in place, so a limit reached
    // midway keeps the paragraphs already written.
    if (!state.admit(shape.stories, std::move(story), false)) return std::nullopt;
    context.story_id = id;
    walk_paragraphs(state, shape.stories.back(), *projection, **view, context, slide, record.id, story_id);
  }
  return std::nullopt;
}

// First half of a cell's story: projects it and builds its empty shell, so that the cell can be
// admitted with the shell before fill_cell_story adds paragraphs. The result has no story when the
// budget is reached or the projection fails; the caller tells these apart by state.stopped.
EditResult<CellStory> prepare_cell_story(ExportWalkState& state, const std::string& cell_id,
                                         const std::string& story_id, const pptx::ShapeRecord& record,
                                         const pptx::ShapeSourceEntry* entry, const SlideSourceContext& slide,
                                         uint64_t row, uint64_t column) {
  CellStory prepared;
  EditResult<uint64_t> length = state.deck.story_length(story_id);
  if (!length) return length.error();
  if (state.bytes_used + *length > state.byte_budget) {
    state.stopped = true;
    return prepared;
  }
  EditResult<std::shared_ptr<const StoryView>> view = state.deck.story(story_id);
  if (!view) return view.error();
  prepared.story_id = story_id;
  if (entry) {
    for (const pptx::InlineElementEntry& element : entry->inline_elements) {
      if (element.story.table_cell && element.story.row == row && element.story.column == column) {
        prepared.inline_elements.push_back(&element);
      }
    }
  }
  std::optional<StoryProjection> projection =
      project(state, slide, record, **view, PptxAnchor{ShapeAnchor{slide.slide_id, record.id}});
  // The cell is then exported without a story and takes the shape's anchor.
  if (!projection) return prepared;
  prepared.story = ExportStory{cell_id + ".t0",
                               make_range_anchor(slide.slide_id, record.id, story_id, 0, projection->length()), {}};
  // The view and projection are kept alive here because fill_cell_story reads them after the cell
  // has been admitted.
  prepared.view = std::move(*view);
  prepared.projection = std::make_shared<StoryProjection>(std::move(*projection));
  return prepared;
}

// Second half, to be called once the cell is in the table, with story referring to the admitted
// copy. It must finish while the stored row is alive, since the context borrows cell_body.
void fill_cell_story(ExportWalkState& state, ExportStory& story, const CellStory& prepared,
                     const pptx::TextBody& cell_body, const SlideSourceContext& slide, const pptx::ShapeRecord& record) {
  if (!prepared.projection || !prepared.view) return;
  ParagraphContext context;
  context.story_id = story.id;
  context.inline_elements = prepared.inline_elements;
  // The cell's text serves both as the packaged text for locating links and as the source of its
  // own styles. No placeholder, layout, master or presentation defaults are set for cells.
  context.model_body = &cell_body;
  context.style.own_body = &cell_body;
  walk_paragraphs(state, story, *prepared.projection, *prepared.view, context, slide, record.id, prepared.story_id);
}

}  // namespace vmq::edit
