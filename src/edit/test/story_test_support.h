// Small builders for story tests: model paragraphs and runs, a theme, and a
// document holding the stories root.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "crdt/crdt.h"
#include "edit/stories/story_view.h"
#include "edit/schema/deck_schema.h"
#include "pptx/model/package/slide_parts.h"
#include "pptx/model/text/text_paragraph.h"

namespace vmq::edit::testing {

inline pptx::TextRun run(std::string text, pptx::RunProperties properties = {}) {
  pptx::TextRun r;
  r.text = std::move(text);
  r.properties = std::move(properties);
  return r;
}

// Alignment and bullet default to absent, not to a default value, so a test can check that an
// unset property is left out of the written mark. Level has no absent state; 0 is its default.
inline pptx::TextParagraph paragraph(std::vector<pptx::TextRun> runs, uint32_t level = 0,
                                     std::optional<std::string> alignment = std::nullopt,
                                     std::optional<pptx::Bullet> bullet = std::nullopt) {
  pptx::TextParagraph p;
  p.runs = std::move(runs);
  p.properties.level = level;
  p.properties.alignment = std::move(alignment);
  p.properties.bullet = std::move(bullet);
  return p;
}

// The hex digits are stored exactly as given. A lower-case value such as "ff0000" stays so in the
// model, and a test can see the written colour come out as "#FF0000".
inline drawingml::ColorValue rgb(std::string hex) {
  drawingml::ColorValue c;
  c.rgb = std::move(hex);
  return c;
}

inline drawingml::ColorValue scheme(std::string name) {
  drawingml::ColorValue c;
  c.theme_color = std::move(name);
  return c;
}

// Default-scheme colours except accent1, with text1 mapped to lt1.
inline pptx::Theme sample_theme() {
  pptx::Theme theme;
  theme.name = "Sample";
  // Position decides meaning here: the tests reach slot 0 as dk1 (000000), slot 1 as lt1 (FFFFFF)
  // and slot 4 as accent1 (123ABC). Reordering the list changes the expected colours.
  theme.color_scheme.slots = {"000000", "FFFFFF", "44546A", "E7E6E6", "123ABC", "ED7D31",
                              "A5A5A5", "FFC000", "5B9BD5", "70AD47", "0563C1", "954F72"};
  // With this entry tx1 gives FFFFFF; with an empty map it gives 000000, so a lookup that skips
  // the map shows up as the wrong colour.
  theme.color_map.set("text1", "lt1");
  return theme;
}

// A readable text of a view, for failure messages.
inline std::string describe(const StoryView& view) {
  // An absent value prints as "-", which keeps unset apart from a set zero, false or empty string.
  auto number = [](const std::optional<double>& v) { return v ? std::to_string(*v) : std::string("-"); };
  auto text = [](const std::optional<std::string>& v) { return v ? *v : std::string("-"); };
  std::string out = view.id + " length " + std::to_string(view.length) + "\n";
  for (const auto& p : view.paragraphs) {
    out += "  [" + p.id + " level " + std::to_string(p.level) + " align " + text(p.alignment) + " bullet " +
           text(p.bullet_json) + "]\n";
    for (const auto& r : p.runs) {
      const auto& s = r.style;
      out += "    '" + r.text + "' size " + number(s.font_size_pt) + " spacing " + number(s.spacing_pt) +
             " baseline " + number(s.baseline_pct) + " color " + text(s.color) + " font " + text(s.font_family) +
             " underline " + text(s.underline) + " bold " + (s.bold ? (*s.bold ? "1" : "0") : "-") + " italic " +
             (s.italic ? (*s.italic ? "1" : "0") : "-") + " caps " +
             (s.caps ? std::to_string(static_cast<int>(*s.caps)) : "-") + "\n";
    }
  }
  return out;
}

class StoryDoc {
 public:
  // The root map is created up front, so stories() has an existing map to return when a test calls
  // it with a transaction already open.
  explicit StoryDoc(uint64_t client_id = 5) : doc(client_id) { doc.get_or_create_map(kStoriesRoot); }
  crdt::MapRef stories() { return doc.get_or_create_map(kStoriesRoot); }
  crdt::Doc doc;
};

}  // namespace vmq::edit::testing
