// What the steps of a batch, its issues and the read-out name: slides,
// shapes, stories and ranges of a story's text. Ids are strings compared
// byte for byte with the deck document's ids; offsets count UTF-16 code
// units of the story text.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace vmq::edit {

struct SlideTarget {
  std::string slideId;
  bool operator==(const SlideTarget&) const = default;
};

struct ShapeTarget {
  std::string slideId;
  std::string shapeId;
  bool operator==(const ShapeTarget&) const = default;
};

struct StoryTarget {
  std::string slideId;
  std::string shapeId;
  std::string storyId;
  bool operator==(const StoryTarget&) const = default;
};

// The code units [start, end) of one story; start == end is a position.
struct TextRange {
  std::string slideId;
  std::string shapeId;
  std::string storyId;
  uint32_t start = 0;
  uint32_t end = 0;
  bool operator==(const TextRange&) const = default;
};

// The one occurrence of `text` inside the story `within`.
struct SearchTarget {
  StoryTarget within;
  std::string text;
  bool operator==(const SearchTarget&) const = default;
};

// The text a text step edits: tagged by "kind", "range" or "search".
struct TextTarget : std::variant<TextRange, SearchTarget> {
  using variant::variant;
};

// The thing an issue or a step outcome concerns: tagged by "kind", "range",
// "search", "story", "shape" or "slide". Its first two kinds are a text
// target's.
struct EditTarget : std::variant<TextRange, SearchTarget, StoryTarget, ShapeTarget, SlideTarget> {
  using variant::variant;
};

inline EditTarget to_edit_target(const TextTarget& target) {
  if (const TextRange* range = std::get_if<TextRange>(&target)) return *range;
  return std::get<SearchTarget>(target);
}

}  // namespace vmq::edit
