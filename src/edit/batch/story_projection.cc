/*
 * Lays a story's paragraphs out as one UTF-16 text and finds where the package's fields now sit in
 * it. resolve_text_targets drives the work: it looks up the story's package body through the
 * slide's part path and the shape's index path, pairs paragraphs by the index in their ids, and
 * compares old and new text to move the field ranges. The comparison works in UTF-8 bytes, and the
 * ranges become UTF-16 positions only at the end. No state is shared between calls. The package
 * pointers handed back point into the caller's slides and last no longer than those do.
 */
#include "edit/batch/story_projection.h"

#include <variant>

#include "edit/batch/issues.h"
#include "edit/batch/utf_units.h"

namespace vmq::edit {
namespace {

std::string paragraph_text(const StoryParagraph& paragraph) {
  std::string text;
  for (const StoryRun& run : paragraph.runs) text += run.text;
  return text;
}

std::string package_paragraph_text(const pptx::TextParagraph& paragraph) {
  std::string text;
  for (const pptx::TextRun& run : paragraph.runs) text += run.text;
  return text;
}

const pptx::Slide* package_slide(const std::vector<pptx::Slide>& slides, const SlideRecord& slide) {
  if (!slide.sourcePartPath) return nullptr;
  for (const pptx::Slide& candidate : slides) {
    if (candidate.part_path == *slide.sourcePartPath) return &candidate;
  }
  return nullptr;
}

// The package node at the dotted index path, or null.
const pptx::ShapeNode* node_at_path(const std::vector<pptx::ShapeNode>& top, std::string_view path) {
  const std::vector<pptx::ShapeNode>* list = &top;
  const pptx::ShapeNode* node = nullptr;
  // Static, because `list` may point at it after the loop body that chose it has ended.
  static const std::vector<pptx::ShapeNode> kNone;
  while (true) {
    // Each turn consumes one index. For "2.0" the first turn takes the third top-level node, and
    // the second takes that node's first child. An empty part, as in "2.", fails to parse and
    // gives null.
    const size_t dot = path.find('.');
    const auto index = parse_id_index(path.substr(0, dot));
    if (!index || *index >= list->size()) return nullptr;
    node = &(*list)[*index];
    if (dot == std::string_view::npos) return node;
    path.remove_prefix(dot + 1);
    const auto* group = std::get_if<pptx::GroupShape>(node);
    // A node that is not a group gets an empty list, so any further index is out of range and the
    // next turn returns null.
    list = group != nullptr ? &group->children : &kNone;
  }
}

}  // namespace

std::optional<uint64_t> parse_id_index(std::string_view digits) {
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return std::nullopt;
  uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<uint64_t>(c - '0');
    // Tests before multiplying: value * 10 + digit fits in 64 bits exactly when value is at most
    // (UINT64_MAX - digit) / 10. Testing afterwards would be too late, since unsigned arithmetic
    // wraps silently.
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

const pptx::TextParagraph* find_paragraph_by_id(const std::vector<pptx::TextParagraph>& paragraphs,
                                                std::string_view story_id, std::string_view paragraph_id) {
  if (paragraph_id.size() < 5 || !paragraph_id.starts_with("para:")) return nullptr;
  std::string_view rest = paragraph_id.substr(5);
  if (!rest.starts_with(story_id)) return nullptr;
  rest.remove_prefix(story_id.size());
  // The colon must follow the story id at once. Otherwise story "s:1" would also claim
  // "para:s:12:0", whose id merely begins with the same characters.
  if (rest.size() < 2 || rest.front() != ':') return nullptr;
  const auto index = parse_id_index(rest.substr(1));
  if (!index || *index >= paragraphs.size()) return nullptr;
  return &paragraphs[*index];
}

std::pair<size_t, size_t> common_prefix_suffix(std::string_view a, std::string_view b) {
  const size_t shorter = std::min(a.size(), b.size());
  size_t p = 0;
  while (p < shorter && a[p] == b[p]) ++p;
  // Back to a character boundary of both (their bytes agree up to p).
  const auto inside = [](std::string_view t, size_t at) {
    // An offset at the end of the text counts as a boundary. The bytes C3 A9 and C3 A8 share C3,
    // but offset 1 lies inside a character in both, so p falls back to 0.
    return at < t.size() && is_utf8_continuation(static_cast<unsigned char>(t[at]));
  };
  while (p > 0 && (inside(a, p) || inside(b, p))) --p;
  // Capping the suffix at what the prefix left over stops the two from overlapping. For "aa" and
  // "aaa" p is 2, room is 0 and s is 0, though the last two bytes agree as well.
  const size_t room = shorter - p;
  size_t s = 0;
  while (s < room && a[a.size() - 1 - s] == b[b.size() - 1 - s]) ++s;
  // The suffix starts on a character in both (its bytes agree).
  while (s > 0 && is_utf8_continuation(static_cast<unsigned char>(a[a.size() - s]))) --s;
  return {p, s};
}

// Takes the edit to be the stretch between the common prefix and suffix. If "Page 7 of" becomes
// "My Page 7 of", then p is 0, s is 9 and shift is 3, so a field on the 7 moves from bytes 5 to 6
// to bytes 8 to 9.
std::optional<std::vector<LocatedField>> locate_paragraph_fields(const pptx::TextParagraph& package_paragraph,
                                                                 std::string_view current_text) {
  const std::string model = package_paragraph_text(package_paragraph);
  const auto [p, s] = common_prefix_suffix(model, current_text);
  // Signed, because an edit that shortens the paragraph moves later fields towards its start.
  const auto shift = static_cast<int64_t>(current_text.size()) - static_cast<int64_t>(model.size());
  std::vector<LocatedField> fields;
  size_t at = 0;
  for (const pptx::TextRun& run : package_paragraph.runs) {
    const size_t a = at;
    const size_t b = at + run.text.size();
    at = b;
    if (!run.field_id && !run.field_type) continue;
    // A field that ends within the common prefix keeps its offsets, and one that starts within the
    // common suffix moves by shift. Anything else meets the changed stretch, and that single field
    // makes the whole result empty.
    if (b <= p) {
      fields.push_back({run.field_type, a, b});
    } else if (a >= model.size() - s) {
      fields.push_back({run.field_type, static_cast<size_t>(static_cast<int64_t>(a) + shift),
                        static_cast<size_t>(static_cast<int64_t>(std::max(a, b)) + shift)});
    } else {
      return std::nullopt;
    }
  }
  return fields;
}

const pptx::TextBody* model_text_body_of_story(const std::vector<pptx::Slide>& package_slides,
                                               const SlideRecord& slide, const ShapeRecord& shape,
                                               std::string_view story_id) {
  const pptx::Slide* source = package_slide(package_slides, slide);
  if (source == nullptr) return nullptr;
  const std::string shape_prefix = slide.id + ":shape:";
  if (!std::string_view(shape.id).starts_with(shape_prefix)) return nullptr;
  const pptx::ShapeNode* node = node_at_path(source->shapes, std::string_view(shape.id).substr(shape_prefix.size()));
  // The index path alone could land on a different node, so the node's own id must also match the
  // row's source id before its text is used.
  if (node == nullptr || node->header().id != shape.sourceId) return nullptr;
  const std::string story_prefix = "story:" + shape.id;
  if (!story_id.starts_with(story_prefix)) return nullptr;
  const std::string_view rest = story_id.substr(story_prefix.size());
  if (rest == ":0") {
    const auto* body = std::get_if<pptx::Shape>(node);
    return body != nullptr && body->text ? &*body->text : nullptr;
  }
  if (!rest.starts_with(":table:")) return nullptr;
  // Skips the seven characters of ":table:". What remains is row and column, both counted from
  // zero: "1:2" is the third cell of the second row.
  const std::string_view cell = rest.substr(7);
  const size_t colon = cell.find(':');
  if (colon == std::string_view::npos) return nullptr;
  const auto row = parse_id_index(cell.substr(0, colon));
  const auto column = parse_id_index(cell.substr(colon + 1));
  const auto* frame = std::get_if<pptx::GraphicFrame>(node);
  const auto* table = frame != nullptr ? std::get_if<pptx::Table>(&frame->data) : nullptr;
  if (table == nullptr || !row || !column || *row >= table->rows.size() ||
      *column >= table->rows[*row].cells.size()) {
    return nullptr;
  }
  return &table->rows[*row].cells[*column].text;
}

EditResult<StoryProjection> resolve_text_targets(const std::vector<pptx::Slide>& package_slides,
                                                 const SlideRecord& slide, const ShapeRecord& shape,
                                                 const StoryView& story) {
  StoryProjection projection;
  projection.slide = &slide;
  projection.shape = &shape;
  projection.story = &story;
  // May be null, for instance for a slide without a source part. The paragraphs then have no
  // counterpart, list no fields and stay editable.
  const pptx::TextBody* body = model_text_body_of_story(package_slides, slide, shape, story.id);
  projection.paragraphs.reserve(story.paragraphs.size());
  for (const StoryParagraph& paragraph : story.paragraphs) {
    if (!projection.paragraphs.empty()) projection.text += u'\n';
    ProjectedParagraph out;
    out.id = paragraph.id;
    out.start = static_cast<uint32_t>(projection.text.size());
    const std::string current = paragraph_text(paragraph);
    append_utf16(current, projection.text);
    out.end = static_cast<uint32_t>(projection.text.size());
    // Scans the paragraph's own text only, so the line feeds that join paragraphs are not listed
    // as line breaks.
    for (uint32_t i = out.start; i < out.end; ++i) {
      if (projection.text[i] == u'\n') out.lineBreaks.push_back(i);
    }
    const pptx::TextParagraph* counterpart =
        body != nullptr ? find_paragraph_by_id(body->paragraphs, story.id, paragraph.id) : nullptr;
    if (counterpart != nullptr) {
      if (auto located = locate_paragraph_fields(*counterpart, current)) {
        for (const LocatedField& field : *located) {
          // Turns byte offsets into UTF-16 units by counting the text before them. In "é7" the
          // digit is at bytes 2 to 3 but at units 1 to 2 of the paragraph.
          const auto start = out.start + static_cast<uint32_t>(utf16_count(std::string_view(current).substr(0, field.start)));
          const auto end = out.start + static_cast<uint32_t>(utf16_count(std::string_view(current).substr(0, field.end)));
          // A field with no text cannot be kept through an edit, so it makes the paragraph
          // uneditable, yet it is still listed.
          if (end <= start) out.editable = false;
          out.fields.push_back({field.fieldType, start, end});
        }
      } else {
        out.editable = false;
      }
    }
    out.alignment = paragraph.alignment;
    projection.paragraphs.push_back(std::move(out));
    // Lengths travel as 32-bit offsets; a longer story cannot be addressed.
    if (projection.text.size() >= UINT32_MAX) break;
  }
  // The projection leaves out the last paragraph mark, hence the one added. Paragraphs "ab" and
  // "c" give four units, "ab", a line feed and "c", for a story length of 5. A story without
  // paragraphs is refused as well.
  if (story.paragraphs.empty() || projection.text.size() + 1 != story.length) {
    return EditError::deck_state("story " + quote_for_message(story.id) +
                                 " holds content its text projection cannot address");
  }
  return projection;
}

}  // namespace vmq::edit
