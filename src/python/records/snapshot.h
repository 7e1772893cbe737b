// Plain values behind the snapshot record classes (Deck, Slide, Shape, Story,
// Paragraph, TextRun, Rect, Stroke, Comment). The engine side fills these;
// the Python classes only read them. Each owns its children by value.
#pragma once

#include <cstdint>
#include <memory>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vmq::python {

// Guide name to value, ordered by the names' bytes.
using GuideValues = std::map<std::string, double>;

struct TextRunRecord {
  std::string text;
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<double> font_size;
  std::optional<std::string> color;
  std::optional<std::string> font_family;
  std::optional<std::string> underline;
};

struct ParagraphRecord {
  std::string id;  // empty when the paragraph mark carries none
  std::optional<std::string> alignment;
  std::uint32_t level = 0;
  std::vector<TextRunRecord> runs;
  std::string text;  // filled by compose_texts (texts.h)
};

struct StoryRecord {
  std::string id;
  std::uint32_t length = 0;  // UTF-16 units, one per paragraph mark included
  std::vector<ParagraphRecord> paragraphs;
  std::string text;  // filled by compose_texts
};

enum class ShapeKind : std::uint8_t { kShape, kPicture, kGraphicFrame, kGroup };

struct ShapeRecord {
  std::string id;
  std::string name;
  ShapeKind kind = ShapeKind::kShape;
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
  double rotation = 0;
  bool flip_h = false;
  bool flip_v = false;
  std::string geometry;
  GuideValues adjustments;
  std::optional<std::string> fill_color;
  std::optional<std::string> outline_color;
  std::optional<std::string> placeholder;
  std::optional<std::string> media_path;
  std::vector<StoryRecord> stories;
  std::vector<ShapeRecord> children;  // group members; nesting is bounded by the XML depth limit
  std::string text;                   // filled by compose_texts
};

struct SlideRecord {
  std::string id;
  std::uint64_t index = 0;
  std::optional<std::string> name;
  std::optional<std::string> layout;
  std::optional<std::string> part_path;
  std::vector<ShapeRecord> shapes;
  std::string text;  // filled by compose_texts
};

// Slides are held each on its own, so decks made one after the other (the
// merges of peer updates) share the records of the slides that stayed.
struct DeckRecord {
  std::int64_t width_emu = 0;
  std::int64_t height_emu = 0;
  std::vector<std::shared_ptr<const SlideRecord>> slides;  // never null
};

struct RectValue {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;
};

struct StrokeValue {
  std::optional<std::string> color;
  std::optional<double> width_pt;
};

struct CommentRecord {
  std::string id;
  std::string slide_id;
  std::string author;
  std::string initials;
  std::string text;
  std::optional<std::string> created;
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::optional<std::string> parent_id;
  bool resolved = false;
};

const char* shape_kind_name(ShapeKind kind);

}  // namespace vmq::python
