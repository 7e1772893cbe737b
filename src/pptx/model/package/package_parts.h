// Package-level records: media parts with their bytes, the package's
// relationships and the review comments with their authors.
//
// Part paths here come from package texts that peers may have written:
// they are model data, never ZIP entry names until the writer re-checks
// them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "opc/package/shared_bytes.h"

namespace vmq::pptx {

struct MediaPart {
  std::string part_path;     // "ppt/media/image1.png"
  std::string content_type;  // "application/octet-stream" when the package gives none
  // Shares the package entry's bytes when loaded.
  opc::SharedBytes bytes;

  bool operator==(const MediaPart&) const = default;
};

enum class TargetMode : uint8_t { Internal, External };

struct Relationship {
  std::string id;
  std::string relationship_type;
  std::string target;  // as the relationships part states it
  TargetMode target_mode = TargetMode::Internal;
  std::optional<std::string> resolved_target;  // internal targets only

  bool operator==(const Relationship&) const = default;
};

// Source part path ("" for the package itself) -> its relationships in
// document order; keys in ascending byte order.
using RelationshipMap = std::map<std::string, std::vector<Relationship>>;

enum class CommentFlavor : uint8_t { Legacy, Modern };

struct CommentAuthor {
  std::string id;
  std::string name;
  std::string initials;
  std::optional<uint32_t> last_index;   // legacy authors part
  std::optional<uint32_t> color_index;  // legacy authors part
  std::optional<std::string> user_id;   // modern authors part
  std::optional<std::string> provider_id;

  bool operator==(const CommentAuthor&) const = default;
};

struct Comment {
  std::string id;
  std::string author_id;
  std::string slide_part_path;
  std::string text;
  std::optional<std::string> created;
  int64_t x_emu = 0;
  int64_t y_emu = 0;
  std::optional<std::string> parent_id;  // replies only
  std::optional<std::string> status;     // "resolved" marks a resolved comment
  CommentFlavor flavor = CommentFlavor::Legacy;

  bool operator==(const Comment&) const = default;
};

}  // namespace vmq::pptx
