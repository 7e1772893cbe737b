// Where each shape of a part's shape tree stands in the part's XML, and what
// of it the model records do not keep: element paths, qualified names, cNvPr
// ids and texts, media kind, graphic-frame payload uri, referenced
// relationship ids and unknown inline children of its paragraphs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vmq::pptx {

// Indices of the elements leading to an element from the part's root, each
// counting element children only.
using ElementPath = std::vector<uint32_t>;

enum class MediaKind : uint8_t { None, Video, Audio };

// The text an inline element belongs to: the shape's own body, or one table
// cell by row and column ordinal.
struct StorySource {
  bool table_cell = false;
  uint32_t row = 0;
  uint32_t column = 0;

  bool operator==(const StorySource&) const = default;
};

struct InlineElementEntry {
  StorySource story;
  ElementPath path;
  std::string element;
  uint64_t paragraph_index = 0;
  uint64_t run_index = 0;

  bool operator==(const InlineElementEntry&) const = default;
};

struct ForeignElementEntry {
  ElementPath path;
  std::string element;
  std::vector<std::string> relationship_ids;
  std::optional<std::string> name;
  std::optional<std::string> description;
  bool hidden = false;
  uint64_t preceding_shapes = 0;

  bool operator==(const ForeignElementEntry&) const = default;
};

struct ShapeSourceEntry {
  ElementPath path;
  std::string element;
  uint32_t id = 0;
  std::optional<std::string> title;
  std::optional<std::string> description;
  MediaKind media = MediaKind::None;
  std::optional<std::string> uri;
  std::vector<std::string> relationship_ids;
  std::vector<InlineElementEntry> inline_elements;
  std::vector<ShapeSourceEntry> children;
  std::vector<ForeignElementEntry> foreign_elements;

  bool operator==(const ShapeSourceEntry&) const = default;
};

// The index of one part's shape tree: its top-level shapes and the other
// elements among them.
struct ShapeSourceIndex {
  std::vector<ShapeSourceEntry> shapes;
  std::vector<ForeignElementEntry> foreign_elements;

  bool operator==(const ShapeSourceIndex&) const = default;
};

}  // namespace vmq::pptx
