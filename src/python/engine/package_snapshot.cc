/*
 * Builds snapshot records straight from a loaded package. Control runs from build to slide, to
 * shape, and on to the fill_kind overload for the node's type, which adds stories or, for a group,
 * leads back to shape. The colours in theme_ are shared state: slide sets them first and
 * everything below it resolves against them. Ids grow from parent to child, so a record needs its
 * id before its children and stories are made. Besides the deck, the builder fills the list of
 * slide ids and the map of stories.
 */
#include "python/engine/package_snapshot.h"

#include <string_view>
#include <utility>
#include <variant>

#include "drawingml/color/color_resolution.h"
#include "drawingml/geometry/preset_geometry.h"
#include "python/engine/slide_theme.h"
#include "python/records/texts.h"

namespace vmq::python {

namespace {

// UTF-16 units of UTF-8 text: one per code point, two above U+FFFF (lead
// bytes 0xF0 and up start those).
std::uint32_t utf16_length(std::string_view text) {
  // Continuation bytes (10xxxxxx) add nothing. A one-byte letter, a two-byte letter and a
  // four-byte emoji count 1 + 1 + 2 = 4 units.
  std::uint32_t units = 0;
  for (unsigned char byte : text) {
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

std::optional<std::string> resolved(const std::optional<drawingml::ColorValue>& color,
                                    const drawingml::ThemeColorsView& theme) {
  if (!color) return std::nullopt;
  return drawingml::resolve_color_hex(&*color, &theme);
}

// Compares the six style fields that text_run_of sets. A style field added there must be added
// here too, or runs that differ only in it would be merged and one of the values lost.
bool same_style(const TextRunRecord& a, const TextRunRecord& b) {
  return a.bold == b.bold && a.italic == b.italic && a.font_size == b.font_size &&
         a.color == b.color && a.font_family == b.font_family && a.underline == b.underline;
}

// Keeps references to the package and the output, so both must outlive it. Meant for a single
// build, which appends to the output.
class SnapshotBuilder {
 public:
  SnapshotBuilder(const pptx::PptxPackage& package, PackageSnapshot& out)
      : package_(package), out_(out) {}

  void build() {
    out_.deck.width_emu = package_.presentation.width_emu;
    out_.deck.height_emu = package_.presentation.height_emu;
    const auto& references = package_.presentation.slides;
    // Slides and slide references are parallel lists of the package model.
    for (std::size_t i = 0; i < package_.slides.size(); ++i) {
      // A slide without a matching reference gets 0: with two references, the third slide becomes
      // "slide:2:0". The position keeps such ids distinct.
      const std::uint32_t reference_id = i < references.size() ? references[i].id : 0;
      out_.deck.slides.push_back(slide(package_.slides[i], i, reference_id));
    }
  }

 private:
  SlideRecord slide(const pptx::Slide& source, std::size_t position, std::uint32_t reference_id) {
    // Must precede the shapes, or their colours would be resolved against the previous slide's
    // theme.
    theme_ = slide_theme_colors(package_, source);
    SlideRecord record;
    record.id = "slide:" + std::to_string(position) + ":" + std::to_string(reference_id);
    record.index = position;
    record.name = source.name;
    record.layout = source.layout_part_path;
    record.part_path = source.part_path;
    out_.slide_ids.push_back(record.id);
    for (std::size_t k = 0; k < source.shapes.size(); ++k) {
      // The fourth shape of "slide:0:256" becomes "slide:0:256:shape:3".
      record.shapes.push_back(shape(source.shapes[k], record.id + ":shape:" + std::to_string(k)));
    }
    compose_texts(record);
    return record;
  }

  // Recursion follows group nesting, which the model caps (kMaxGroupNesting).
  ShapeRecord shape(const pptx::ShapeNode& node, std::string id) {
    ShapeRecord record;
    const pptx::ShapeHeader& header = node.header();
    // Set before the visit below, because fill_kind derives story and child ids from it.
    record.id = std::move(id);
    record.name = header.name;
    record.x = header.transform.x;
    record.y = header.transform.y;
    record.width = header.transform.width;
    record.height = header.transform.height;
    record.rotation = header.transform.rotation_deg;
    record.flip_h = header.transform.flip_h;
    record.flip_v = header.transform.flip_v;
    if (header.placeholder) record.placeholder = header.placeholder->placeholder_type;
    std::visit([&](const auto& value) { fill_kind(value, record); }, node);
    return record;
  }

  void set_fill_and_outline(const std::optional<drawingml::ShapeFill>& fill,
                            const std::optional<drawingml::ShapeOutline>& outline,
                            ShapeRecord& record) {
    // A fill of type "none" leaves fill_color unset even if it carries a colour.
    if (fill && fill->type != "none") record.fill_color = resolved(fill->color, theme_);
    if (outline) record.outline_color = resolved(outline->color, theme_);
  }

  void fill_kind(const pptx::Shape& source, ShapeRecord& record) {
    record.kind = ShapeKind::kShape;
    record.geometry = source.geometry;
    // Preset defaults go in first so that the shape's own values, assigned next, replace them name
    // by name. Defaults a=1 and b=2 with an own a=5 give a=5 and b=2.
    for (const auto& [name, value] : drawingml::preset_default_adjusts(source.geometry)) {
      record.adjustments[name] = value;
    }
    for (const auto& [name, value] : source.adjust_values) record.adjustments[name] = value;
    set_fill_and_outline(source.fill, source.outline, record);
    if (source.text) record.stories.push_back(story(*source.text, "story:" + record.id + ":0"));
  }

  void fill_kind(const pptx::Picture& source, ShapeRecord& record) {
    record.kind = ShapeKind::kPicture;
    record.geometry = "rect";
    set_fill_and_outline(source.fill, source.outline, record);
    record.media_path = source.media_part_path;
  }

  void fill_kind(const pptx::GraphicFrame& source, ShapeRecord& record) {
    record.kind = ShapeKind::kGraphicFrame;
    record.geometry = "rect";
    const auto* table = std::get_if<pptx::Table>(&source.data);
    // A frame that holds anything but a table keeps its kind and geometry and gets no stories.
    if (table == nullptr) return;
    for (std::size_t r = 0; r < table->rows.size(); ++r) {
      const auto& cells = table->rows[r].cells;
      for (std::size_t c = 0; c < cells.size(); ++c) {
        // Row and cell count from 0 by position in their lists: the third cell of the second row
        // ends in ":table:1:2".
        record.stories.push_back(story(cells[c].text, "story:" + record.id + ":table:" +
                                                          std::to_string(r) + ":" +
                                                          std::to_string(c)));
      }
    }
  }

  void fill_kind(const pptx::GroupShape& source, ShapeRecord& record) {
    record.kind = ShapeKind::kGroup;
    record.geometry = "group";
    for (std::size_t j = 0; j < source.children.size(); ++j) {
      // A dot and the position extend the group's id: child 1 of "…:shape:2" is "…:shape:2.1", and
      // its own first child is "…:shape:2.1.0".
      record.children.push_back(shape(source.children[j], record.id + "." + std::to_string(j)));
    }
  }

  // As the story would read back from the deck document: runs with text
  // only, neighbours of one style merged, one paragraph mark per paragraph.
  StoryRecord story(const pptx::TextBody& body, std::string id) {
    StoryRecord record;
    record.id = std::move(id);
    for (std::size_t i = 0; i < body.paragraphs.size(); ++i) {
      const pptx::TextParagraph& source = body.paragraphs[i];
      ParagraphRecord paragraph;
      paragraph.id = "para:" + record.id + ":" + std::to_string(i);
      paragraph.alignment = source.properties.alignment;
      paragraph.level = source.properties.level;
      for (const pptx::TextRun& run : source.runs) {
        // Skipped before the style comparison, so an empty run cannot keep its neighbours apart:
        // "ab", "" and "cd" become "abcd" when the first and last share a style.
        if (run.text.empty()) continue;
        TextRunRecord text_run = text_run_of(run);
        record.length += utf16_length(run.text);
        if (!paragraph.runs.empty() && same_style(paragraph.runs.back(), text_run)) {
          paragraph.runs.back().text += text_run.text;
        } else {
          paragraph.runs.push_back(std::move(text_run));
        }
      }
      record.paragraphs.push_back(std::move(paragraph));
    }
    // A body without paragraphs still yields one empty paragraph, so its story has length 1, not
    // 0.
    if (record.paragraphs.empty()) {
      ParagraphRecord empty;
      empty.id = "para:" + record.id + ":0";
      record.paragraphs.push_back(std::move(empty));
    }
    // Adds one unit per paragraph mark, after the step above so that a substituted paragraph
    // counts as well. Paragraphs "ab" and "c" give 3 + 2 = 5.
    record.length += static_cast<std::uint32_t>(record.paragraphs.size());
    // Composed before the copy into the map, so that the stored story carries its texts too.
    compose_texts(record);
    out_.stories.emplace(record.id, record);
    return record;
  }

  TextRunRecord text_run_of(const pptx::TextRun& run) const {
    const pptx::RunProperties& properties = run.properties;
    TextRunRecord record;
    record.text = run.text;
    record.bold = properties.bold;
    record.italic = properties.italic;
    record.font_size = properties.font_size_pt;
    record.color = resolved(properties.color, theme_);
    record.font_family = properties.font_family;
    record.underline = properties.underline;
    return record;
  }

  const pptx::PptxPackage& package_;
  PackageSnapshot& out_;
  // Colours of the slide being built, replaced at the start of each slide. They view into
  // package_.
  drawingml::ThemeColorsView theme_;
};

}  // namespace

PackageSnapshot snapshot_package(const pptx::PptxPackage& package) {
  PackageSnapshot out;
  SnapshotBuilder(package, out).build();
  return out;
}

}  // namespace vmq::python
