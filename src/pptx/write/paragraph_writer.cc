/*
 * Rebuilds one paragraph element from an update while keeping as much of the source paragraph as
 * possible. The source's children are split into runs and everything else; properties are edited
 * among the latter, and the update's runs are cut into views, each a piece of text or a line
 * break. If the source had runs, ParagraphRebuild takes matching ones unchanged from both ends and
 * diffs the text between them, so that new text is tied to old runs. The result is put together as
 * kept children, runs, then end properties.
 */
#include "pptx/write/paragraph_writer.h"

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "pptx/write/number_text.h"
#include "pptx/write/run_writer.h"
#include "pptx/write/storable_text.h"
#include "pptx/write/text_diff.h"
#include "pptx/write/tree_edits.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::write {

namespace {

using drawingml::ThemeColorsView;

XmlElement element(std::string_view prefix, std::string_view local) { return XmlElement(XmlString(qualified(prefix, local))); }

bool is_named(const XmlNode& node, std::string_view local) {
  const XmlElement* element = node.as_element();
  return element != nullptr && local_name(element->name) == local;
}

// Returns the list's size when nothing matches, so the result can serve directly as an insert
// position or as the end of a loop.
size_t first_named(const XmlNodes& nodes, std::initializer_list<std::string_view> locals) {
  for (size_t i = 0; i < nodes.size(); ++i) {
    for (const std::string_view local : locals) {
      if (is_named(nodes[i], local)) return i;
    }
  }
  return nodes.size();
}

// Empty text counts as blank. write_paragraph uses this to drop the white space between elements
// while keeping other stray text.
bool is_blank(std::string_view text) {
  // Unicode white space in UTF-8: ASCII space, tab, line breaks, and the
  // separators of the general punctuation and ideographic blocks.
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D)) {
      ++i;
      continue;
    }
    const std::string_view rest = text.substr(i);
    static constexpr std::string_view kWide[] = {
        "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
        "\xE3\x80\x80"};
    bool matched = false;
    for (const std::string_view wide : kWide) {
      if (rest.starts_with(wide)) {
        i += wide.size();
        matched = true;
        break;
      }
    }
    // U+2000 to U+200A.
    if (!matched && rest.size() >= 3 && c == 0xE2 && static_cast<unsigned char>(rest[1]) == 0x80 &&
        static_cast<unsigned char>(rest[2]) >= 0x80 && static_cast<unsigned char>(rest[2]) <= 0x8A) {
      i += 3;
      matched = true;
    }
    if (!matched) return false;
  }
  return true;
}

// These three elements carry the paragraph's content and are rebuilt from the update; other
// children are carried over.
bool is_run(const XmlElement& element) {
  const std::string_view local = local_name(element.name);
  return local == "r" || local == "br" || local == "fld";
}

// Null when the run has no properties of its own.
const XmlElement* rpr_of(const XmlElement& run) { return find_child(run, "rPr"); }

void write_paragraph_properties(const ParagraphUpdate& update, XmlNodes& kept, std::string_view prefix) {
  const bool wanted = update.alignment || update.level != 0 || update.bullet;
  size_t at = first_named(kept, {"pPr"});
  if (at == kept.size()) {
    // With nothing to set and no existing element, an empty pPr is not created.
    if (!wanted) return;
    kept.emplace(kept.begin(), XmlNode(element(prefix, "pPr")));
    at = 0;
  }
  XmlElement& ppr = *kept[at].as_element();
  // An unset value removes the attribute, so the element ends up stating what the update states
  // rather than a mix with the old one.
  if (update.alignment) set_attribute(ppr, "algn", *update.alignment);
  else remove_attribute(ppr, "algn");
  // Level 0 is the default and is expressed by leaving the attribute out.
  if (update.level != 0) set_attribute_owned(ppr, "lvl", format_integer(update.level));
  else remove_attribute(ppr, "lvl");
  // The old choice is removed before a new one is placed, as the schema allows only one bullet
  // kind; an update without a bullet stops after this.
  remove_children_named(ppr.children, {"buNone", "buChar", "buAutoNum"});
  if (!update.bullet) return;
  XmlElement bullet;
  if (const auto* character = std::get_if<BulletCharacter>(&*update.bullet)) {
    bullet = with_attribute_owned(element(prefix, "buChar"), "char", storable_text(character->value));
  } else if (const auto* number = std::get_if<BulletAutoNumber>(&*update.bullet)) {
    bullet = with_attribute_owned(element(prefix, "buAutoNum"), "type", storable_text(number->scheme));
    // A start of 1 is the default and is written only when restart is set.
    if (number->start_at != 1 || number->restart) set_attribute_owned(bullet, "startAt", format_integer(number->start_at));
  } else {
    bullet = element(prefix, "buNone");
  }
  // The schema fixes the order of children: the bullet has to precede these three, and goes last
  // when none of them is present.
  const size_t before = first_named(ppr.children, {"tabLst", "defRPr", "extLst"});
  ppr.children.emplace(ppr.children.begin() + before, XmlNode(std::move(bullet)));
}

// The views of the runs: text pieces between line feeds and line breaks.
std::vector<RunView> views_of(const std::vector<RunUpdate>& runs, const std::vector<std::string>& texts) {
  // "a\n\nb" yields "a", break, break, "b". Empty pieces give no view, so an empty run gives none,
  // and each text view holds at least one byte. The views point into `texts` and `runs`, so both
  // must outlive them and stay unmoved.
  std::vector<RunView> views;
  for (size_t r = 0; r < runs.size(); ++r) {
    const std::string_view text = texts[r];
    size_t start = 0;
    while (start <= text.size()) {
      const size_t feed = text.find('\n', start);
      const size_t end = feed == std::string_view::npos ? text.size() : feed;
      if (end > start) views.push_back({text.substr(start, end - start), false, &runs[r].properties});
      if (feed == std::string_view::npos) break;
      views.push_back({{}, true, &runs[r].properties});
      start = feed + 1;
    }
  }
  return views;
}

// A stretch of the middle's new text and the old run it is attributed to.
constexpr size_t kNoRun = static_cast<size_t>(-1);

// `start` and `end` are byte offsets into the middle's new text, end exclusive. Segments are added
// in text order without gaps. `kept` marks text the diff found in the old run, as opposed to
// inserted text.
struct Segment {
  size_t start = 0;
  size_t end = 0;
  size_t run = 0;  // index into the old runs
  bool kept = false;
};

// Extends the last segment when the new stretch continues it with the same run and origin, so a
// field kept through several diff steps still counts as one piece.
void add_segment(std::vector<Segment>& segments, size_t start, size_t end, size_t run, bool kept) {
  if (!segments.empty() && segments.back().end == start && segments.back().run == run && segments.back().kept == kept) {
    segments.back().end = end;
    return;
  }
  segments.push_back({start, end, run, kept});
}

// Works in three zones: a prefix and a suffix of old runs that already match their views, and a
// middle rewritten through a text diff. An object is good for one call of runs(), which moves
// elements out of the caller's vector and fills old_texts_.
class ParagraphRebuild {
 public:
  ParagraphRebuild(std::vector<XmlElement>& old_runs, const std::vector<RunView>& views, const ThemeColorsView* theme,
                   std::string_view prefix)
      : old_(old_runs), views_(views), theme_(theme), prefix_(prefix) {}

  // The runs of the paragraph, in order.
  std::vector<XmlElement> runs() {
    // Texts are collected before any run is moved away; both searches and the diff depend on them.
    for (const XmlElement& run : old_) old_texts_.push_back(run_element_text(run));
    find_prefix();
    find_suffix();
    std::vector<XmlElement> out;
    for (size_t i = 0; i < prefix_length_; ++i) out.push_back(std::move(old_[i]));
    write_middle(out);
    for (size_t i = old_.size() - suffix_length_; i < old_.size(); ++i) out.push_back(std::move(old_[i]));
    return out;
  }

 private:
  bool matches(size_t old_index, size_t view_index) const {
    return run_element_matches(old_[old_index], views_[view_index], theme_);
  }
  size_t view_bytes(size_t from, size_t to) const {
    size_t sum = 0;
    for (size_t v = from; v < to; ++v) sum += views_[v].length();
    return sum;
  }
  size_t old_bytes(size_t from, size_t to) const {
    size_t sum = 0;
    for (size_t o = from; o < to; ++o) sum += old_texts_[o].size();
    return sum;
  }

  // An old run is taken unchanged from the front while it matches, unless
  // the next old run matches the same view and the text left to write is
  // shorter than the old text left: then the pair is left to the diff.
  void find_prefix() {
    size_t i = 0;
    while (i < old_.size() && i < views_.size() && matches(i, i)) {
      // With old runs "a", "a", "b" and views "a", "b", both old "a" runs matching, one byte is
      // left to write against two old ones. The loop stops at 0, and the diff decides which "a"
      // survives.
      if (i + 1 < old_.size() && matches(i + 1, i) &&
          view_bytes(i + 1, views_.size()) < old_bytes(i + 1, old_.size())) {
        break;
      }
      ++i;
    }
    prefix_length_ = i;
  }

  // Mirrors find_prefix from the end. It must run second: the limits subtract the prefix, so no
  // old run or view is claimed by both zones.
  void find_suffix() {
    const size_t old_left = old_.size() - prefix_length_;
    const size_t views_left = views_.size() - prefix_length_;
    size_t j = 0;
    while (j < old_left && j < views_left) {
      const size_t o = old_.size() - 1 - j;
      const size_t v = views_.size() - 1 - j;
      if (!matches(o, v)) break;
      if (o > prefix_length_ && matches(o - 1, v) &&
          view_bytes(prefix_length_, v) < old_bytes(prefix_length_, o)) {
        break;
      }
      ++j;
    }
    suffix_length_ = j;
  }

  void write_middle(std::vector<XmlElement>& out) {
    const size_t old_first = prefix_length_;
    const size_t old_last = old_.size() - suffix_length_;  // exclusive
    const size_t view_first = prefix_length_;
    const size_t view_last = views_.size() - suffix_length_;
    // No new text is left between the two ends, so this is a pure deletion.
    if (view_first >= view_last) return;  // the middle old runs are dropped

    std::string old_text;
    std::vector<size_t> old_ends;  // per middle old run, in old_text
    for (size_t o = old_first; o < old_last; ++o) {
      old_text += old_texts_[o];
      old_ends.push_back(old_text.size());
    }
    std::string new_text;
    // Parallel to the middle views: where each one begins in new_text.
    std::vector<size_t> view_starts;
    for (size_t v = view_first; v < view_last; ++v) {
      view_starts.push_back(new_text.size());
      if (views_[v].is_break) new_text += '\n';
      else new_text += views_[v].text;
    }

    // The middle run holding old byte `at` (the first non-empty one ending past it).
    auto run_at = [&](size_t at) {
      // Old runs "ab", "" and "c" have ends 2, 2, 3. Byte 2 passes both ends equal to 2 and lands
      // on "c", skipping the empty run. An offset at the very end stays on the last run.
      size_t r = 0;
      while (r + 1 < old_ends.size() && old_ends[r] <= at) ++r;
      return old_first + r;
    };
    const size_t default_run = prefix_length_ > 0 ? prefix_length_ - 1 : 0;

    std::vector<Segment> segments;
    size_t old_at = 0;
    size_t new_at = 0;
    bool after_delete = false;
    size_t deleted_run = 0;
    for (const DiffOp& op : diff_text(old_text, new_text)) {
      switch (op.kind) {
        case DiffKind::Keep: {
          size_t left = op.bytes;
          while (left > 0) {
            const size_t run = run_at(old_at);
            // One Keep may span several old runs, so it is cut at their ends. With ends 2 and 4,
            // keeping 3 bytes from offset 1 gives pieces of 1 and 2 bytes.
            const size_t piece = std::min(left, old_ends[run - old_first] - old_at);
            add_segment(segments, new_at, new_at + piece, run, true);
            old_at += piece;
            new_at += piece;
            left -= piece;
          }
          after_delete = false;
          break;
        }
        case DiffKind::Delete:
          // Deletes in a row remember the run where the first one began, so replacement text is
          // tied to the run whose text it replaces. Only the old offset moves on, as nothing is
          // written.
          if (!after_delete) deleted_run = run_at(old_at);
          after_delete = true;
          old_at += op.bytes;
          break;
        case DiffKind::Insert: {
          const size_t run = after_delete ? deleted_run : segments.empty() ? default_run : segments.back().run;
          add_segment(segments, new_at, new_at + op.bytes, run, false);
          new_at += op.bytes;
          after_delete = false;
          break;
        }
      }
    }

    // The order matters: rescuing changes which run a segment belongs to, the field flags are
    // computed from that, and merging needs the flags to leave whole fields alone.
    rescue_fields(segments, old_first, old_last);
    std::vector<bool> whole_field = whole_field_segments(segments);
    merge_same_runs(segments, whole_field);

    // Views and segments both follow new_text, so one cursor that only moves forward serves all
    // views. There is at least one segment, because a middle view is either a break or non-empty
    // text.
    size_t s = 0;
    for (size_t v = view_first; v < view_last; ++v) {
      const RunView& view = views_[v];
      const size_t start = view_starts[v - view_first];
      const size_t end = start + view.length();
      while (s + 1 < segments.size() && segments[s].end <= start) ++s;
      if (view.is_break) {
        // The break takes its old properties from the segment that covers its "\n".
        out.push_back(write_run(view, rpr_of(old_[segments[s].run]), theme_, prefix_));
        continue;
      }
      for (size_t at = start; at < end;) {
        while (s + 1 < segments.size() && segments[s].end <= at) ++s;
        const Segment& segment = segments[s];
        // A view may cross several segments and a segment several views, so each piece ends at
        // whichever boundary comes first.
        const size_t piece_end = std::min(end, segment.end);
        const std::string_view piece = std::string_view(new_text).substr(at, piece_end - at);
        // A field is rebuilt only if this piece is its entire text; when a view boundary cuts
        // through it, the pieces become ordinary runs.
        if (whole_field[s] && segment.start == at && segment.end == piece_end) {
          out.push_back(rebuilt_field(old_[segment.run], view, piece));
        } else {
          RunView part{piece, false, view.properties};
          out.push_back(write_run(part, rpr_of(old_[segment.run]), theme_, prefix_));
        }
        at = piece_end;
      }
    }
  }

  // A field whose text survived only as a copy in a neighbouring run of the
  // same text takes that run's kept text back, so it stays a field.
  void rescue_fields(std::vector<Segment>& segments, size_t old_first, size_t old_last) const {
    auto has_kept = [&](size_t run) {
      for (const Segment& segment : segments) {
        if (segment.kept && segment.run == run) return true;
      }
      return false;
    };
    for (size_t o = old_first; o < old_last; ++o) {
      // Only a field with text of its own and no kept segment needs rescuing.
      if (local_name(old_[o].name) != "fld" || old_texts_[o].empty() || has_kept(o)) continue;
      const size_t before = o > old_first ? o - 1 : kNoRun;
      const size_t after = o + 1 < old_last ? o + 1 : kNoRun;
      // The run before is tried first, and the first suitable one ends the search. It has to be a
      // plain run, so one field never takes text from another.
      for (const size_t neighbour : {before, after}) {
        if (neighbour == kNoRun) continue;
        if (local_name(old_[neighbour].name) != "r" || old_texts_[neighbour] != old_texts_[o] || !has_kept(neighbour)) {
          continue;
        }
        for (Segment& segment : segments) {
          // Only kept segments change owner; text inserted next to the neighbour remains
          // attributed to it.
          if (segment.kept && segment.run == neighbour) segment.run = o;
        }
        break;
      }
    }
  }

  std::vector<bool> whole_field_segments(const std::vector<Segment>& segments) const {
    std::vector<bool> whole(segments.size(), false);
    for (size_t s = 0; s < segments.size(); ++s) {
      const Segment& segment = segments[s];
      if (!segment.kept || local_name(old_[segment.run].name) != "fld") continue;
      size_t kept_count = 0;
      for (const Segment& other : segments) kept_count += other.kept && other.run == segment.run ? 1 : 0;
      // The field "12" split into "1" and "2" by an insertion has two kept segments, and one
      // shortened to "1" has the wrong length. Neither is whole, so the field is not duplicated or
      // given partial text.
      whole[s] = kept_count == 1 && segment.end - segment.start == old_texts_[segment.run].size();
    }
    return whole;
  }

  // Segments touch each other, so moving the end is enough to join two. Kept and inserted text of
  // one run may merge: "ab" kept and "c" inserted become one stretch "abc" and are not written as
  // two runs for that reason alone. `whole` is rebuilt alongside to keep its indexes in step.
  static void merge_same_runs(std::vector<Segment>& segments, std::vector<bool>& whole) {
    std::vector<Segment> merged;
    std::vector<bool> merged_whole;
    for (size_t s = 0; s < segments.size(); ++s) {
      if (!merged.empty() && merged.back().run == segments[s].run && !merged_whole.back() && !whole[s]) {
        merged.back().end = segments[s].end;
        continue;
      }
      merged.push_back(segments[s]);
      merged_whole.push_back(whole[s]);
    }
    segments = std::move(merged);
    whole = std::move(merged_whole);
  }

  // Keeps the field's name and attributes, and with them its type and id. Properties come first
  // and the text last, with the remaining children between them, as the schema orders a field.
  XmlElement rebuilt_field(const XmlElement& field, const RunView& view, std::string_view text) const {
    XmlElement out(field.name);
    out.attributes = field.attributes;
    if (std::optional<XmlElement> rpr = write_run_properties(*view.properties, false, rpr_of(field), theme_, prefix_)) {
      out.children.emplace_back(std::move(*rpr));
    }
    for (const XmlNode& child : field.children) {
      if (is_named(child, "t") || is_named(child, "rPr")) continue;
      out.children.push_back(child);
    }
    out.children.emplace_back(with_text(element(prefix_, "t"), text));
    return out;
  }

  std::vector<XmlElement>& old_;
  const std::vector<RunView>& views_;
  const ThemeColorsView* theme_;
  std::string_view prefix_;
  // Indexed like old_, and still readable after the elements have been moved out.
  std::vector<std::string> old_texts_;
  size_t prefix_length_ = 0;
  size_t suffix_length_ = 0;
};

}  // namespace

// `source` is consumed: its runs and other children are moved into the result. Without a source
// the paragraph starts as an empty "p" under the drawing prefix.
XmlElement write_paragraph(const ParagraphUpdate& update, std::optional<XmlElement> source,
                           const ThemeColorsView* theme, const NamespacePrefixes& prefixes) {
  const std::string_view prefix = prefixes.drawing;
  XmlElement paragraph = element(prefix, "p");
  XmlNodes kept;
  std::vector<XmlElement> old_runs;
  if (source) {
    // The source's own name is kept, including its prefix, which may differ from the one used for
    // new elements.
    paragraph.name = source->name;
    paragraph.attributes = source->attributes;
    XmlNodes children = std::move(source->children);
    for (XmlNode& child : children) {
      if (const XmlString* text = child.as_text()) {
        if (!is_blank(*text)) kept.push_back(std::move(child));
      } else if (is_run(*child.as_element())) {
        old_runs.push_back(std::move(*child.as_element()));
      } else {
        kept.push_back(std::move(child));
      }
    }
  }
  // A paragraph built without its source writes its properties in any case,
  // or it would lose them.
  if (!source || !update.source_index || update.properties_changed) write_paragraph_properties(update, kept, prefix);

  // Filled completely before views_of runs, because the views point into these strings and must
  // remain valid until the runs are written.
  std::vector<std::string> texts;
  texts.reserve(update.runs.size());
  for (const RunUpdate& run : update.runs) texts.push_back(storable_text(run.text));
  const std::vector<RunView> views = views_of(update.runs, texts);

  std::vector<XmlElement> runs;
  if (old_runs.empty()) {
    // With no old run there is nothing to attribute text to, and ParagraphRebuild would index an
    // empty vector, so each view is written without old properties.
    for (const RunView& view : views) runs.push_back(write_run(view, nullptr, theme, prefix));
  } else {
    runs = ParagraphRebuild(old_runs, views, theme, prefix).runs();
  }

  // Runs must stand before endParaRPr, which the schema puts last. When it is absent the index
  // equals the size, and the runs follow all kept children.
  const size_t end_properties = first_named(kept, {"endParaRPr"});
  XmlNodes children;
  children.reserve(kept.size() + runs.size());
  for (size_t i = 0; i < end_properties; ++i) children.push_back(std::move(kept[i]));
  for (XmlElement& run : runs) children.emplace_back(std::move(run));
  for (size_t i = end_properties; i < kept.size(); ++i) children.push_back(std::move(kept[i]));
  paragraph.children = std::move(children);
  return paragraph;
}

}  // namespace vmq::pptx::write
