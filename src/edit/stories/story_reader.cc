/*
 * Finds a story's text in the document, checks its paragraph marks and reads it back as paragraphs
 * of runs or as a plain range of characters. A story is a flat sequence of text chunks and
 * embedded maps, where a pilcrow map closes the paragraph made of the text before it. Reading runs
 * and finding the final mark both go through check_marks first and return its error. The range
 * readers skip that check and just count units. Offsets and lengths are in UTF-16 units
 * throughout, with one unit for each embed.
 */
#include "edit/stories/story_reader.h"

#include <algorithm>
#include <cmath>

#include "crdt/doc/engine.h"
#include "edit/schema/deck_schema.h"
#include "edit/stories/run_color.h"
#include "edit/stories/story_format.h"

namespace vmq::edit {
namespace {

EditError story_not_found(std::string_view story_id) {
  return EditError::with_text(EditErrorKind::StoryNotFound, std::string(story_id));
}

EditError bad_marks(std::string_view story_id, std::string_view problem) {
  std::string message = "story ";
  message += story_id;
  message += problem;
  return EditError::deck_state(std::move(message));
}

// Gives a pointer into the attributes, so it is valid only while they live. Null means the key is
// absent, which the value readers below take as unset.
const crdt::Any* attribute(const crdt::Attrs& attributes, std::string_view key) {
  for (const auto& [name, value] : attributes) {
    if (name == key) return &value;
  }
  return nullptr;
}

// A finite float from a float or an integer value.
std::optional<double> finite_number(const crdt::Any* value) {
  if (value == nullptr) return std::nullopt;
  double number = 0;
  if (value->kind() == crdt::Any::Kind::Number) {
    number = value->as_number();
  } else if (value->kind() == crdt::Any::Kind::Integer) {
    number = static_cast<double>(value->as_integer());
  } else {
    return std::nullopt;
  }
  if (!std::isfinite(number)) return std::nullopt;
  return number;
}

std::optional<std::string> string_value(const crdt::Any* value) {
  if (value == nullptr || value->kind() != crdt::Any::Kind::String) return std::nullopt;
  return value->as_string();
}

std::optional<bool> bool_value(const crdt::Any* value) {
  if (value == nullptr || value->kind() != crdt::Any::Kind::Bool) return std::nullopt;
  return value->as_bool();
}

TextStyle style_of_attributes(const crdt::Attrs& attributes) {
  TextStyle style;
  style.bold = bool_value(attribute(attributes, kAttrBold));
  style.italic = bool_value(attribute(attributes, kAttrItalic));
  style.font_size_pt = finite_number(attribute(attributes, kAttrFontSize));
  style.spacing_pt = finite_number(attribute(attributes, kAttrSpacing));
  style.baseline_pct = finite_number(attribute(attributes, kAttrBaseline));
  // Peers may spell a colour otherwise ("ff8800"); readers report the one
  // spelling runs are stored in.
  if (auto color = string_value(attribute(attributes, kAttrColor))) style.color = reported_run_color(*color);
  style.font_family = string_value(attribute(attributes, kAttrFontFamily));
  style.underline = string_value(attribute(attributes, kAttrUnderline));
  if (auto caps = string_value(attribute(attributes, kAttrCaps))) style.caps = caps_from_name(*caps);
  return style;
}

// Plain values of a mark's entries; shared values and other kinds read as absent.
std::optional<crdt::Any> mark_entry(const crdt::MapRef& mark, std::string_view key) {
  auto value = mark.get(key);
  if (!value || value->is_shared()) return std::nullopt;
  return value->any;
}

// Text, embeds that are not maps and chunks without a branch all give none, so callers can use the
// result as the test for a possible mark.
std::optional<crdt::MapRef> embedded_map(const crdt::TextRef& story, const crdt::DeltaChunk& chunk) {
  if (chunk.kind != crdt::DeltaChunk::Kind::Shared || chunk.shared == nullptr ||
      chunk.shared->ref != crdt::TypeRef::Map) {
    return std::nullopt;
  }
  return crdt::MapRef(story.doc(), chunk.shared);
}

bool is_pilcrow(const crdt::MapRef& mark) {
  auto kind = mark_entry(mark, kMarkKind);
  return kind && kind->kind() == crdt::Any::Kind::String && kind->as_string() == kPilcrow;
}

// Truncation toward zero, clamped into the u32 range; non-numbers give 0.
uint32_t level_value(const std::optional<crdt::Any>& value) {
  auto number = finite_number(value ? &*value : nullptr);
  // Covers unset, zero and negative levels; above zero the fraction is dropped, so 2.9 gives 2 and
  // 0.5 gives 0.
  if (!number || *number <= 0) return 0;
  // Has to come before the cast, because converting a double outside the uint32_t range is
  // undefined behaviour.
  if (*number >= 4294967295.0) return 4294967295u;
  return static_cast<uint32_t>(std::trunc(*number));
}

// Delta text is well-formed UTF-8 (written from the document's UTF-16), so
// its units are counted off the lead bytes: one each, two for a four-byte
// character.
uint64_t chunk_units(const crdt::DeltaChunk& chunk) {
  // Any embed, map or not, takes one unit of the story.
  if (chunk.kind != crdt::DeltaChunk::Kind::Text) return 1;
  uint64_t units = 0;
  for (const char c : chunk.text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

// Walks the delta once, keeping the unit offset of the latest mark. An embedded map of another
// kind fails at once, while an embed that is not a map only moves the offset on.
EditStatus check_marks(const crdt::TextRef& story, const std::vector<crdt::DeltaChunk>& delta,
                       std::string_view story_id) {
  uint64_t offset = 0;
  std::optional<uint64_t> last_mark;
  for (const auto& chunk : delta) {
    if (auto mark = embedded_map(story, chunk)) {
      if (!is_pilcrow(*mark)) return bad_marks(story_id, " contains a non-pilcrow embed");
      // Taken before the chunk's own unit is added, so it is the position of the mark itself and
      // not the one after it.
      last_mark = offset;
    }
    offset += chunk_units(chunk);
  }
  const uint64_t length = story.length();
  // For "ab" and a mark, the mark is at 2 and the length is 3, so 2 == 3 - 1 holds. With "c" after
  // the mark the length is 4 and the check fails. A story without marks passes only when it is
  // empty.
  const bool well_formed = last_mark ? (length != 0 && *last_mark == length - 1) : length == 0;
  if (!well_formed) return bad_marks(story_id, " has no final pilcrow");
  return std::nullopt;
}

// The text of a mark entry, moved out of the copy mark_entry made.
std::optional<std::string> take_string_value(std::optional<crdt::Any> value) {
  if (!value || value->kind() != crdt::Any::Kind::String) return std::nullopt;
  return std::move(*value).take_string();
}

}  // namespace

EditResult<crdt::TextRef> story_text(crdt::Doc& doc, std::string_view story_id) {
  // Looked up first because get_or_create_map would add the root, and a read must not change the
  // document.
  if (doc.find_root(kStoriesRoot) == nullptr) return story_not_found(story_id);
  crdt::MapRef stories = doc.get_or_create_map(kStoriesRoot);
  if (!stories.valid()) return story_not_found(story_id);
  auto value = stories.get(story_id);
  // The shared test guards the branch access: a plain value stored under the id is reported as not
  // found, just like a missing entry.
  if (!value || !value->is_shared() || value->branch->ref != crdt::TypeRef::Text) return story_not_found(story_id);
  return crdt::TextRef(&doc, value->branch);
}

EditResult<crdt::TextRef> story_text_mut(crdt::Transaction& txn, std::string_view story_id) {
  return story_text(txn.doc(), story_id);
}

EditStatus check_story_marks(const crdt::TextRef& story, std::string_view story_id) {
  // The check looks only at text and embeds, not at run attributes, so the plain delta is enough.
  return check_marks(story, story.plain_delta(), story_id);
}

EditResult<uint32_t> final_pilcrow_offset(const crdt::TextRef& story) {
  return final_pilcrow_offset(story, story.plain_delta());
}

EditResult<uint32_t> final_pilcrow_offset(const crdt::TextRef& story, const std::vector<crdt::DeltaChunk>& delta) {
  if (auto failure = check_marks(story, delta, "requested")) return *failure;
  const uint64_t length = story.length();
  // An empty story passes the check, and without this case length - 1 would wrap around.
  return static_cast<uint32_t>(length == 0 ? 0 : length - 1);
}

// Text chunks gather in pending until a mark arrives, which takes them as its paragraph's runs.
// Two marks in a row therefore give a paragraph without runs.
EditResult<StoryView> read_story_runs(const crdt::TextRef& story, std::string_view story_id) {
  // The delta is this read's own: run texts are moved out of it.
  std::vector<crdt::DeltaChunk> delta = story.delta();
  // Must run before the loop, which moves the texts out of the delta that the check counts. It
  // also makes sure the story ends in a mark, so no runs are left in pending afterwards.
  if (auto failure = check_marks(story, delta, story_id)) return *failure;
  StoryView view;
  view.id = std::string(story_id);
  view.length = static_cast<uint32_t>(story.length());
  std::vector<StoryRun> pending;
  for (auto& chunk : delta) {
    if (chunk.kind == crdt::DeltaChunk::Kind::Text) {
      pending.push_back(StoryRun{std::move(chunk.text), style_of_attributes(chunk.attributes)});
      continue;
    }
    auto mark = embedded_map(story, chunk);
    // Embeds that are not maps pass the check and are left out of the view, though view.length
    // still counts their unit.
    if (!mark) continue;
    StoryParagraph paragraph;
    if (auto para_id = take_string_value(mark_entry(*mark, kMarkParaId))) paragraph.id = std::move(*para_id);
    paragraph.alignment = take_string_value(mark_entry(*mark, kMarkAlignment));
    paragraph.bullet_json = take_string_value(mark_entry(*mark, kMarkBulletJson));
    paragraph.level = level_value(mark_entry(*mark, kMarkLevel));
    paragraph.runs = std::move(pending);
    // A moved-from vector is valid but its content is unspecified, so it is emptied explicitly
    // before the next paragraph.
    pending.clear();
    view.paragraphs.push_back(std::move(paragraph));
  }
  return view;
}

std::string story_range_text(const crdt::TextRef& story, uint32_t start, uint32_t end) {
  if (start >= end) return {};
  return story_range_text(story.plain_delta(), start, end);
}

std::string story_range_text(const std::vector<crdt::DeltaChunk>& delta, uint32_t start, uint32_t end) {
  std::string out;
  if (start >= end) return out;
  uint64_t offset = 0;
  for (const auto& chunk : delta) {
    // Chunks come in story order, so nothing from here on can lie inside the range.
    if (offset >= end) break;
    if (chunk.kind != crdt::DeltaChunk::Kind::Text) {
      ++offset;
      continue;
    }
    // Range edges count UTF-16 units, not bytes, so the chunk is converted before it is cut.
    const std::u16string units = crdt::utf8_to_utf16(chunk.text);
    const uint64_t n = units.size();
    // Moves the range into the chunk's own units and clamps it to the chunk. For range [3, 6) and
    // a ten-unit chunk at offset 2 this gives 1 and 4, so three units are taken. A chunk that ends
    // before start gets n for both edges and adds nothing.
    const uint64_t local_start = std::min<uint64_t>(n, start > offset ? start - offset : 0);
    const uint64_t local_end = std::min<uint64_t>(n, end > offset ? end - offset : 0);
    if (local_start < local_end) {
      out += crdt::utf16_to_utf8(std::u16string_view(units).substr(local_start, local_end - local_start));
    }
    offset += n;
  }
  return out;
}

}  // namespace vmq::edit
