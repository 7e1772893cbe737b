// Feeds bytes to the comment part text patcher: the first byte picks the
// comment form and a few entries, the rest is the part. Patching must end in
// an error value or in a part that parses again; patching with nothing to
// change must give the bytes back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pptx/write/comment_authors_part.h"
#include "pptx/write/comment_patch.h"
#include "pptx/write/comments_part.h"
#include "pptx/xml/parser.h"

namespace w = vmq::pptx::write;
using vmq::pptx::CommentFlavor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t control = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const CommentFlavor flavour = control & 1 ? CommentFlavor::Modern : CommentFlavor::Legacy;
  constexpr std::string_view kPart = "ppt/comments/comment1.xml";

  auto spans = w::read_element_spans(text, kPart);
  if (std::holds_alternative<w::ElementSpan>(spans) && w::apply_splices({}, text) != text) std::abort();

  vmq::pptx::ParseLimits limits;
  vmq::pptx::ParseBudget unchanged_budget(limits);
  auto unchanged = w::patch_comment_authors(text, kPart, {}, flavour, unchanged_budget);
  if (const auto* out = std::get_if<std::string>(&unchanged); out != nullptr && *out != text) std::abort();

  std::vector<w::SaveComment> entries;
  for (int i = 0; i < (control >> 1) % 4; ++i) {
    w::SaveComment entry;
    entry.id = i == 0 ? "0:1" : "{" + std::to_string(i) + "}";
    entry.author_id = "0";
    entry.text = "t\n<&>";
    entry.x = (control >> 3) * 1587;
    entry.y = -entry.x;
    if (control & 0x40) entry.status = "resolved";
    if (control & 0x80) entry.replies.push_back(entry);
    entries.push_back(std::move(entry));
  }
  vmq::pptx::ParseBudget budget(limits);
  auto patched = w::patch_comments_part(text, kPart, flavour, entries, 256, budget);
  if (const auto* out = std::get_if<std::string>(&patched)) {
    vmq::pptx::ParseBudget again(limits);
    if (!std::holds_alternative<vmq::pptx::XmlElement>(vmq::pptx::parse_xml_part(*out, kPart, again))) std::abort();
  }
  return 0;
}
