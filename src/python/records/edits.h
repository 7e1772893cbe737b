// Plain values behind the edit result record classes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "python/records/snapshot.h"

namespace vmq::python {

struct SlideEditRecord {
  std::string slide_id;
  std::optional<std::uint32_t> from_index;  // none: the slide did not exist before
  std::optional<std::uint32_t> to_index;    // none: the slide no longer exists
};

struct ShapeEditRecord {
  std::string slide_id;
  std::string shape_id;
  std::uint32_t index = 0;
};

struct TransformEditRecord {
  std::string slide_id;
  std::string shape_id;
  RectValue before;
  RectValue after;
};

struct FillEditRecord {
  std::string slide_id;
  std::string shape_id;
  std::optional<std::string> before;
  std::optional<std::string> after;
};

struct StrokeEditRecord {
  std::string slide_id;
  std::string shape_id;
  std::optional<StrokeValue> before;
  std::optional<StrokeValue> after;
};

struct AdjustEditRecord {
  std::string slide_id;
  std::string shape_id;
  GuideValues before;
  GuideValues after;
};

struct TextEditRecord {
  std::string story_id;
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::string text;
};

struct CommentEditRecord {
  std::string comment_id;
  std::string slide_id;
  std::optional<std::string> parent_id;
  bool resolved = false;
};

}  // namespace vmq::python
