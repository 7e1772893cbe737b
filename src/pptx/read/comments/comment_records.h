// Slide comments and their authors as read from either comment form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vmq::pptx {

enum class CommentFlavor : uint8_t { Legacy, Modern };

struct Comment {
  std::string id;  // legacy "authorId:idx"; threaded the element's "id"
  std::string slide_part_path;
  int64_t x_emu = 0;
  int64_t y_emu = 0;
  CommentFlavor flavor = CommentFlavor::Legacy;
  std::optional<std::string> parent_id;  // replies of the threaded form
  std::string author_id;
  std::optional<std::string> created;  // as written
  std::optional<std::string> status;   // threaded form only
  std::string text;
  bool operator==(const Comment&) const = default;
};

struct CommentAuthor {
  std::string id;
  std::string name;
  std::string initials;
  std::optional<uint32_t> last_index;
  std::optional<uint32_t> color_index;
  std::optional<std::string> user_id;
  std::optional<std::string> provider_id;
  bool operator==(const CommentAuthor&) const = default;
};

}  // namespace vmq::pptx
