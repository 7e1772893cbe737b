/*
 * Builds the comment authors part from the deck's authors, or brings an existing part up to date
 * with as few text edits as it can. Patching walks the parsed children and their byte spans side
 * by side, gathers the ids already there and collects splices for outdated legacy counters. It
 * then writes a complete new part from the same authors, reads it back and appends the ones whose
 * ids the old part lacks. Authors found only in the old part stay, since no step deletes an
 * element.
 */
#include "pptx/write/comment_authors_part.h"

#include <limits>
#include <unordered_set>
#include <utility>
#include <variant>

#include "pptx/write/comment_patch.h"
#include "pptx/write/number_text.h"
#include "pptx/write/package_names.h"
#include "pptx/write/part_names.h"
#include "pptx/write/storable_text.h"
#include "pptx/xml/parser.h"
#include "pptx/xml/queries.h"
#include "pptx/xml/serialize.h"

namespace vmq::pptx::write {

namespace {

// Absent optional values are still written, as 0 for the legacy counters and as empty text for the
// modern userId and providerId, so each element carries its form's full set of attributes.
XmlElement author_element(const CommentAuthor& author, CommentFlavor flavour) {
  if (flavour == CommentFlavor::Legacy) {
    XmlElement out("p:cmAuthor");
    set_attribute_owned(out, "id", storable_text(author.id));
    set_attribute_owned(out, "name", storable_text(author.name));
    set_attribute_owned(out, "initials", storable_text(author.initials));
    set_attribute_owned(out, "lastIdx", format_integer(author.last_index.value_or(0)));
    set_attribute_owned(out, "clrIdx", format_integer(author.color_index.value_or(0)));
    return out;
  }
  XmlElement out("p188:author");
  set_attribute_owned(out, "id", storable_text(author.id));
  set_attribute_owned(out, "name", storable_text(author.name));
  set_attribute_owned(out, "initials", storable_text(author.initials));
  set_attribute_owned(out, "userId", storable_text(author.user_id.value_or("")));
  set_attribute_owned(out, "providerId", storable_text(author.provider_id.value_or("")));
  return out;
}

XmlElement authors_root(const std::vector<CommentAuthor>& authors, CommentFlavor flavour) {
  const bool legacy = flavour == CommentFlavor::Legacy;
  XmlElement root(legacy ? "p:cmAuthorLst" : "p188:authorLst");
  set_attribute(root, legacy ? "xmlns:p" : "xmlns:p188", legacy ? kPresentationMlNamespace : kModernCommentsNamespace);
  for (const CommentAuthor& author : authors) root.children.emplace_back(author_element(author, flavour));
  return root;
}

// An optional "+", then digits within 32 bits; 0 for anything else.
uint32_t unsigned_32(const XmlString* text) {
  const auto value = text == nullptr ? std::nullopt : parse_decimal(*text);
  // 4294967295 is kept, while 4294967296 reads as 0, so an oversized lastIdx in a part gives way
  // to any model value above 0.
  if (!value || *value > std::numeric_limits<uint32_t>::max()) return 0;
  return static_cast<uint32_t>(*value);
}

}  // namespace

std::string write_comment_authors(const std::vector<CommentAuthor>& authors, CommentFlavor flavour) {
  return serialize_xml_document(authors_root(authors, flavour));
}

opc::PackageResult<std::string> patch_comment_authors(std::string_view bytes, std::string_view part,
                                                      const std::vector<CommentAuthor>& authors, CommentFlavor flavour,
                                                      ParseBudget& budget) {
  auto parsed = parse_xml_part(bytes, part, budget);
  if (auto* error = std::get_if<opc::PackageError>(&parsed)) return std::move(*error);
  auto spans = read_element_spans(bytes, part);
  if (auto* error = std::get_if<opc::PackageError>(&spans)) return std::move(*error);
  const XmlElement& root = std::get<XmlElement>(parsed);
  const ElementSpan& root_span = std::get<ElementSpan>(spans);
  const bool legacy = flavour == CommentFlavor::Legacy;
  const std::string_view counted = legacy ? "cmAuthor" : "author";

  SpliceList splices;
  std::unordered_set<std::string> present;
  size_t s = 0;
  for (const XmlNode& node : root.children) {
    const XmlElement* child = node.as_element();
    if (child == nullptr) continue;
    if (s >= root_span.children.size()) break;
    // The span index moves on for each child element, even one skipped below by name; moving it
    // only for authors would pair later elements with the wrong bytes.
    const ElementSpan& span = root_span.children[s++];
    if (local_name(child->name) != counted) continue;
    const XmlString* id = get_attribute(*child, "id");
    const std::string key(id == nullptr ? "" : id->view());
    present.insert(key);
    if (!legacy) continue;
    for (const CommentAuthor& author : authors) {
      if (author.id != key) continue;
      const uint32_t model = author.last_index.value_or(0);
      // The counter only rises: a model value of 7 replaces 4 in the part, but 3 leaves the 4
      // alone. A missing lastIdx counts as 0, so a model value of 0 adds no attribute.
      if (model > unsigned_32(get_attribute(*child, "lastIdx"))) {
        set_attribute_in_text(splices, bytes, *child, span, "lastIdx", format_integer(model));
      }
      break;
    }
  }

  const std::string fresh = write_comment_authors(authors, flavour);
  // Reading the fresh text back gives ids as they stand after storable_text and escaping, the same
  // form as the ids gathered from the old part, so the two can be compared.
  auto reparsed = parse_xml_part(fresh, part, budget);
  if (auto* error = std::get_if<opc::PackageError>(&reparsed)) return std::move(*error);
  std::string appended;
  for (const XmlNode& node : std::get<XmlElement>(reparsed).children) {
    const XmlElement* child = node.as_element();
    if (child == nullptr) continue;
    const XmlString* id = get_attribute(*child, "id");
    if (present.contains(std::string(id == nullptr ? "" : id->view()))) continue;
    XmlElement copy = *child;
    // The copy is serialized apart from its root, so it must declare its prefix itself; the old
    // part's root may bind that namespace to another prefix.
    set_attribute(copy, legacy ? "xmlns:p" : "xmlns:p188", legacy ? kPresentationMlNamespace : kModernCommentsNamespace);
    serialize_xml_part(copy, appended);
  }
  append_inside_element(splices, root, root_span, appended);
  return apply_splices(std::move(splices), bytes);
}

}  // namespace vmq::pptx::write
