#include "pptx/read/comments/comment_reader.h"

#include <cmath>
#include <limits>
#include <set>

#include "pptx/read/attr/attribute_readers.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/parsed_tree.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {
namespace {

struct CommentList {
  std::string slide_path;
  bool legacy = false;
  std::string target;
};

std::optional<std::string> local_text(const XmlElement& element, std::string_view name) {
  const XmlString* value = get_attribute_local(element, name);
  if (!value) return std::nullopt;
  return value->str();
}

int64_t attribute_i64_or_zero(const XmlElement* element, std::string_view name) {
  if (!element) return 0;
  const XmlString* value = get_attribute_local(*element, name);
  if (!value) return 0;
  return parse_i64_text(*value).value_or(0);
}

std::optional<uint32_t> attribute_u32_local(const XmlElement& element, std::string_view name) {
  const XmlString* value = get_attribute_local(element, name);
  if (!value) return std::nullopt;
  return parse_u32_text(*value);
}

Comment read_legacy_comment(const XmlElement& cm, std::string_view slide_path) {
  Comment comment;
  comment.flavor = CommentFlavor::Legacy;
  comment.slide_part_path = std::string(slide_path);
  comment.author_id = local_text(cm, "authorId").value_or("0");
  comment.id = comment.author_id + ":" + local_text(cm, "idx").value_or("1");
  const XmlElement* pos = child_named(cm, "pos");
  comment.x_emu = legacy_position_emu(attribute_i64_or_zero(pos, "x"));
  comment.y_emu = legacy_position_emu(attribute_i64_or_zero(pos, "y"));
  comment.created = local_text(cm, "dt");
  if (const XmlElement* text = child_named(cm, "text")) collect_text(*text, comment.text);
  return comment;
}

CommentAuthor read_author(const XmlElement& element) {
  CommentAuthor author;
  author.id = local_text(element, "id").value_or("");
  author.name = local_text(element, "name").value_or("");
  author.initials = local_text(element, "initials").value_or("");
  author.last_index = attribute_u32_local(element, "lastIdx");
  author.color_index = attribute_u32_local(element, "clrIdx");
  author.user_id = local_text(element, "userId");
  author.provider_id = local_text(element, "providerId");
  return author;
}

// The first relationship of `type`, when it resolves.
std::optional<std::string> first_target_of_type(const Relationships& relationships, std::string_view type) {
  for (const Relationship& relationship : relationships) {
    if (relationship.relationship_type == type) return relationship.resolved_target;
  }
  return std::nullopt;
}

std::optional<opc::PackageError> read_list(const CommentList& list, const XmlElement& root, ParseBudget& budget,
                                           std::vector<Comment>& out) {
  if (local_part(root.name) != "cmLst") return std::nullopt;
  for (const XmlNode& node : root.children) {
    const XmlElement* cm = node.as_element();
    if (!cm || local_part(cm->name) != "cm") continue;
    if (auto error = count_comment(budget, list.target)) return error;
    if (list.legacy) {
      out.push_back(read_legacy_comment(*cm, list.slide_path));
      continue;
    }
    out.push_back(read_modern_comment(*cm, list.slide_path, std::nullopt));
    std::string parent = out.back().id;
    const XmlElement* replies = child_named(*cm, "replyLst");
    if (!replies) continue;
    for (const XmlNode& reply_node : replies->children) {
      const XmlElement* reply = reply_node.as_element();
      if (!reply || local_part(reply->name) != "reply") continue;
      if (auto error = count_comment(budget, list.target)) return error;
      out.push_back(read_modern_comment(*reply, list.slide_path, parent));
    }
  }
  return std::nullopt;
}

}  // namespace

int64_t legacy_position_emu(int64_t value) {
  double scaled = std::round(static_cast<double>(value) * 1587.5);  // halves away from zero
  if (std::isnan(scaled)) return 0;
  if (scaled >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (scaled <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(scaled);
}

std::string comment_paragraph_text(const XmlNodes& children) {
  std::string text;
  for (const XmlNode& node : children) {
    const XmlElement* child = node.as_element();
    if (!child) continue;
    std::string_view name = local_part(child->name);
    if (name == "r" || name == "fld") {
      if (const XmlElement* t = child_named(*child, "t")) collect_text(*t, text);
    } else if (name == "br") {
      text.push_back('\n');
    }
  }
  return text;
}

Comment read_modern_comment(const XmlElement& element, std::string_view slide_part_path,
                            std::optional<std::string> parent_id) {
  Comment comment;
  comment.flavor = CommentFlavor::Modern;
  comment.slide_part_path = std::string(slide_part_path);
  comment.id = local_text(element, "id").value_or("");
  comment.parent_id = std::move(parent_id);
  comment.author_id = local_text(element, "authorId").value_or("");
  comment.created = local_text(element, "created");
  comment.status = local_text(element, "status");
  const XmlElement* pos = child_named(element, "pos");
  comment.x_emu = attribute_i64_or_zero(pos, "x");
  comment.y_emu = attribute_i64_or_zero(pos, "y");
  if (const XmlElement* body = child_named(element, "txBody")) {
    bool first = true;
    for (const XmlNode& node : body->children) {
      const XmlElement* p = node.as_element();
      if (!p || local_part(p->name) != "p") continue;
      if (!first) comment.text.push_back('\n');
      first = false;
      comment.text += comment_paragraph_text(p->children);
    }
  }
  return comment;
}

opc::PackageResult<DeckComments> read_comments(const PartBytesLookup& parts, const std::vector<std::string>& slide_paths,
                                               const Relationships& presentation_relationships,
                                               const RelationshipsByPart& relationships, ParseBudget& budget) {
  std::vector<CommentList> lists;
  for (const std::string& slide : slide_paths) {
    auto found = relationships.find(slide);
    if (found == relationships.end()) continue;
    for (bool legacy : {true, false}) {
      std::string_view type = legacy ? kLegacyCommentsType : kModernCommentsType;
      for (const Relationship& relationship : found->second) {
        if (relationship.relationship_type != type) continue;
        if (relationship.resolved_target) lists.push_back(CommentList{slide, legacy, *relationship.resolved_target});
        break;
      }
    }
  }
  DeckComments out;
  if (lists.empty()) return out;
  bool legacy = false;
  for (const CommentList& list : lists) legacy = legacy || list.legacy;
  out.flavor = legacy ? CommentFlavor::Legacy : CommentFlavor::Modern;

  std::set<std::string, std::less<>> read_targets;
  for (const CommentList& list : lists) {
    if (list.legacy != legacy) continue;
    if (!read_targets.insert(list.target).second) continue;  // shared list: read for its first slide only
    auto bytes = parts(list.target);
    if (!bytes) continue;
    auto root = parse_xml_tree(*bytes, list.target, budget);
    if (auto* error = std::get_if<opc::PackageError>(&root)) return std::move(*error);
    if (auto error = read_list(list, std::get<ParsedTree>(root).root(), budget, out.comments)) return std::move(*error);
  }

  auto author_target = first_target_of_type(presentation_relationships, legacy ? kLegacyAuthorsType : kModernAuthorsType);
  if (!author_target) return out;
  auto bytes = parts(*author_target);
  if (!bytes) return out;
  auto root = parse_xml_tree(*bytes, *author_target, budget);
  if (auto* error = std::get_if<opc::PackageError>(&root)) return std::move(*error);
  const XmlElement& author_root = std::get<ParsedTree>(root).root();
  if (local_part(author_root.name) != (legacy ? "cmAuthorLst" : "authorLst")) return out;
  std::string_view author_name = legacy ? "cmAuthor" : "author";
  for (const XmlNode& node : author_root.children) {
    const XmlElement* element = node.as_element();
    if (!element || local_part(element->name) != author_name) continue;
    if (auto error = count_comment(budget, *author_target)) return std::move(*error);
    out.authors.push_back(read_author(*element));
  }
  return out;
}

}  // namespace vmq::pptx::read
