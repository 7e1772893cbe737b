// StoryView: a story read back as plain records (owned copies; callers copy
// and compare them freely). Fields are in the order of their JSON form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "edit/style/text_style.h"

namespace vmq::edit {

struct StoryRun {
  std::string text;
  TextStyle style;

  bool operator==(const StoryRun&) const = default;
};

struct StoryParagraph {
  std::string id;  // the mark's "paraId"; empty when it has none
  std::optional<std::string> alignment;
  uint32_t level = 0;
  std::optional<std::string> bullet_json;
  std::vector<StoryRun> runs;

  bool operator==(const StoryParagraph&) const = default;
};

struct StoryView {
  std::string id;
  uint32_t length = 0;  // UTF-16 units: runs plus one per paragraph mark
  std::vector<StoryParagraph> paragraphs;

  bool operator==(const StoryView&) const = default;
};

}  // namespace vmq::edit
