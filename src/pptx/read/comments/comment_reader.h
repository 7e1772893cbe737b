// All comments of a deck's slides and the comment authors, in the one form
// the deck uses: legacy when any slide refers to a legacy list, otherwise
// threaded. Comments, replies and authors are charged to the budget.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "opc/package_error.h"
#include "pptx/read/comments/comment_records.h"
#include "pptx/read/relationship.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::read {

inline constexpr std::string_view kLegacyCommentsType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments";
inline constexpr std::string_view kModernCommentsType = "http://schemas.microsoft.com/office/2018/10/relationships/comments";
inline constexpr std::string_view kLegacyAuthorsType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/commentAuthors";
inline constexpr std::string_view kModernAuthorsType = "http://schemas.microsoft.com/office/2018/10/relationships/authors";

struct DeckComments {
  std::vector<CommentAuthor> authors;
  std::vector<Comment> comments;
  std::optional<CommentFlavor> flavor;  // none when no slide has a comment list
};

// The bytes of a part by its normalised path, or none when it is missing.
using PartBytesLookup = std::function<std::optional<std::string_view>(std::string_view path)>;
using RelationshipsByPart = RelationshipMap;

// `slide_paths` in presentation order. A comment list that several slides
// refer to is read once, for the first of them, so no comment is doubled.
opc::PackageResult<DeckComments> read_comments(const PartBytesLookup& parts, const std::vector<std::string>& slide_paths,
                                               const Relationships& presentation_relationships,
                                               const RelationshipsByPart& relationships, ParseBudget& budget);

// A threaded "cm" or "reply" element.
Comment read_modern_comment(const XmlElement& element, std::string_view slide_part_path,
                            std::optional<std::string> parent_id);
// Plain text of one threaded comment paragraph's children.
std::string comment_paragraph_text(const XmlNodes& children);
// A legacy comment position times 1587.5, in EMU, rounded
// half away from zero and saturated to the 64-bit range.
int64_t legacy_position_emu(int64_t value);

}  // namespace vmq::pptx::read
