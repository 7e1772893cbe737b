/*
 * Builds or updates the comments XML of one slide in the legacy or the modern form. For a new
 * part, element trees are built from the entries and serialized under one root that declares the
 * namespaces. For an existing part, the bytes are read both as a tree and as spans, and ListPatch
 * matches the comments in it against the entries, recording removals, changes and additions in one
 * shared splice list. Replies go through the same matching one level down. The splices are applied
 * only after the whole walk, since every offset refers to the original bytes.
 */
#include "pptx/write/comments_part.h"

#include <limits>
#include <optional>
#include <utility>
#include <variant>

#include "pptx/write/number_text.h"
#include "pptx/write/package_names.h"
#include "pptx/write/storable_text.h"
#include "pptx/xml/parser.h"
#include "pptx/xml/queries.h"
#include "pptx/xml/serialize.h"

namespace vmq::pptx::write {

namespace {

// A legacy position is in 1/576 inch: 1587.5 EMU.
constexpr double kEmuPerLegacyUnit = 1587.5;

XmlElement element(std::string_view name) { return XmlElement(XmlString(name)); }

XmlElement with_child(XmlElement parent, XmlElement child) {
  parent.children.emplace_back(std::move(child));
  return parent;
}

XmlElement text_element(std::string_view name, std::string_view text) {
  XmlElement out = element(name);
  out.children.emplace_back(std::in_place_type<XmlString>, text);
  return out;
}

// Entries hold positions in EMU, and only the legacy form converts them: one inch, 914400 EMU,
// becomes 914400 / 1587.5 = 576.
int64_t legacy_units(int64_t emu) { return rounded_integer(static_cast<double>(emu) / kEmuPerLegacyUnit); }

XmlElement position(std::string_view name, int64_t x, int64_t y) {
  return with_attribute_owned(with_attribute_owned(element(name), "x", format_integer(x)), "y", format_integer(y));
}

// Writes no status and no replies, even when the entry has them. The prefix p is not declared
// here: the root or new_comment_element does that.
XmlElement legacy_comment_element(const SaveComment& entry) {
  XmlElement cm = with_attribute_owned(with_attribute_owned(element("p:cm"), "authorId", storable_text(entry.author_id)),
                                       "idx", format_integer(entry.idx));
  if (entry.created) set_attribute_owned(cm, "dt", storable_text(*entry.created));
  cm.children.emplace_back(position("p:pos", legacy_units(entry.x), legacy_units(entry.y)));
  cm.children.emplace_back(text_element("p:text", storable_text(entry.text)));
  return cm;
}

// Makes one paragraph with one run per line of text. "a\n\nb" gives three paragraphs with an empty
// one in the middle, a trailing line feed adds an empty last one, and empty text still gives one
// paragraph.
XmlElement comment_text_body(std::string_view text) {
  XmlElement body = element("p188:txBody");
  body.children.emplace_back(element("a:bodyPr"));
  body.children.emplace_back(element("a:lstStyle"));
  size_t start = 0;
  while (true) {
    const size_t feed = text.find('\n', start);
    const std::string_view piece = text.substr(start, feed == std::string_view::npos ? text.npos : feed - start);
    body.children.emplace_back(with_child(element("a:p"), with_child(element("a:r"), text_element("a:t", piece))));
    if (feed == std::string_view::npos) break;
    start = feed + 1;
  }
  return body;
}

// The attributes that comments and replies share. A missing creation time or status leaves its
// attribute out instead of writing an empty one.
XmlElement comment_element_base(std::string_view name, const SaveComment& entry) {
  XmlElement out = with_attribute_owned(with_attribute_owned(element(name), "id", storable_text(entry.id)), "authorId",
                                        storable_text(entry.author_id));
  if (entry.created) set_attribute_owned(out, "created", storable_text(*entry.created));
  if (entry.status) set_attribute_owned(out, "status", storable_text(*entry.status));
  return out;
}

// A reply carries neither slide markers nor a position, and replies of its own are not written.
XmlElement reply_element(const SaveComment& reply) {
  return with_child(comment_element_base("p188:reply", reply), comment_text_body(storable_text(reply.text)));
}

// The order of the children matters: markers, position, replies, then the text body.
// insert_before_first keeps to the same order when it adds a position or a reply list to an
// existing comment.
XmlElement modern_comment_element(const SaveComment& entry, uint32_t slide_id) {
  XmlElement cm = comment_element_base("p188:cm", entry);
  XmlElement markers = element("pc:sldMkLst");
  markers.children.emplace_back(element("pc:docMk"));
  markers.children.emplace_back(with_attribute_owned(element("pc:sldMk"), "sldId", format_integer(slide_id)));
  cm.children.emplace_back(std::move(markers));
  cm.children.emplace_back(position("p188:pos", entry.x, entry.y));
  if (!entry.replies.empty()) {
    XmlElement replies = element("p188:replyLst");
    for (const SaveComment& reply : entry.replies) replies.children.emplace_back(reply_element(reply));
    cm.children.emplace_back(std::move(replies));
  }
  cm.children.emplace_back(comment_text_body(storable_text(entry.text)));
  return cm;
}

XmlElement with_modern_namespaces(XmlElement element) {
  set_attribute(element, "xmlns:a", kDrawingMlNamespace);
  set_attribute(element, "xmlns:p188", kModernCommentsNamespace);
  set_attribute(element, "xmlns:pc", kPowerPointCommandNamespace);
  return element;
}

// An optional sign, then ASCII digits within 64 bits; 0 for anything else.
int64_t signed_decimal(const XmlString* text) {
  if (text == nullptr) return 0;
  std::string_view digits = *text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return 0;
  uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return 0;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tests for overflow before multiplying. With 1844674407370955161 read so far, a next digit of
    // 5 just fits in 64 bits, while a 6 lowers the limit to 1844674407370955160 and the result is
    // 0.
    if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return 0;
    value = value * 10 + digit;
  }
  constexpr uint64_t kTop = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  // The negative range reaches one further than the positive one, hence kTop + 1. The subtraction
  // is done unsigned, so the lowest 64-bit value needs no negation that would overflow.
  if (negative) return value <= kTop + 1 ? static_cast<int64_t>(0 - value) : 0;
  return value <= kTop ? static_cast<int64_t>(value) : 0;
}

// The fallback stands in only for an absent attribute; one that is present but empty gives an
// empty string.
std::string attribute_or(const XmlElement& element, std::string_view name, std::string_view fallback) {
  const XmlString* value = get_attribute(element, name);
  return std::string(value == nullptr ? fallback : value->view());
}

// The element children of `element` paired with their spans.
std::vector<std::pair<const XmlElement*, const ElementSpan*>> children_with_spans(const XmlElement& element,
                                                                                   const ElementSpan& span) {
  // The pairs point into the tree and the span vector, so both must stay in place and unchanged
  // while the result is used. Text nodes have no span and are skipped without advancing the span
  // index.
  std::vector<std::pair<const XmlElement*, const ElementSpan*>> out;
  size_t s = 0;
  for (const XmlNode& child : element.children) {
    const XmlElement* as_element = child.as_element();
    if (as_element == nullptr) continue;
    if (s >= span.children.size()) break;
    out.emplace_back(as_element, &span.children[s++]);
  }
  return out;
}

// Walks one comments part and records its splices. It refers to the caller's splice list and text,
// which must outlive it, and it changes neither the tree nor the bytes.
class ListPatch {
 public:
  ListPatch(SpliceList& splices, std::string_view text, CommentFlavor flavour, uint32_t slide_id)
      : splices_(splices), text_(text), flavour_(flavour), slide_id_(slide_id) {}

  // Brings one list in line with `entries`: an element without an entry is cut out, a matched one
  // is patched where it stands, and entries without an element are appended in their given order.
  // Elements already there are not reordered.
  void patch(const XmlElement& list, const ElementSpan& span, const std::vector<SaveComment>& entries, bool top_level) {
    const std::string_view counted = top_level ? "cm" : "reply";
    std::vector<bool> seen(entries.size(), false);
    for (const auto& [child, child_span] : children_with_spans(list, span)) {
      // Other children of the list, such as extension lists, are neither matched nor removed.
      if (local_name(child->name) != counted) continue;
      // A modern element is matched by its id attribute. A legacy one has none, so its key is
      // built from two attributes: authorId="2" idx="7" gives "2:7", and with both absent the key
      // is "0:1". The ids of legacy entries must have that form to match.
      const std::string key = flavour_ == CommentFlavor::Modern
                                  ? attribute_or(*child, "id", "")
                                  : attribute_or(*child, "authorId", "0") + ":" + attribute_or(*child, "idx", "1");
      size_t found = entries.size();
      // Marks every entry with this key as seen, so a repeated id is not appended as a new
      // comment, while the first such entry supplies the values. Two elements with the same key
      // are both patched from that entry.
      for (size_t e = 0; e < entries.size(); ++e) {
        if (entries[e].id == key) {
          seen[e] = true;
          if (found == entries.size()) found = e;
        }
      }
      if (found == entries.size()) {
        // Cuts the whole element with its contents; white space around it stays.
        push_splice(splices_, "", child_span->start, child_span->end);
        continue;
      }
      patch_comment(*child, *child_span, entries[found], top_level);
    }
    // The new elements are gathered into one string because an empty-element list can take only
    // one append. If nothing is new, the string is empty and no splice is recorded.
    std::string appended;
    for (size_t e = 0; e < entries.size(); ++e) {
      if (!seen[e]) serialize_xml_part(new_comment_element(entries[e], flavour_, top_level, slide_id_), appended);
    }
    append_inside_element(splices_, list, span, appended);
  }

 private:
  // Updates the position, the status and, in the modern form, the replies. Text, author and
  // creation time stay as the part has them, whatever the entry holds. For a reply only the status
  // is considered.
  void patch_comment(const XmlElement& comment, const ElementSpan& span, const SaveComment& entry, bool top_level) {
    const auto children = children_with_spans(comment, span);
    if (top_level) {
      const bool legacy = flavour_ == CommentFlavor::Legacy;
      // Compares in the unit the part uses. A legacy x="576" therefore matches an entry at 914400
      // EMU and causes no splice, even though the numbers differ.
      const int64_t x = legacy ? legacy_units(entry.x) : entry.x;
      const int64_t y = legacy ? legacy_units(entry.y) : entry.y;
      const std::pair<const XmlElement*, const ElementSpan*>* pos = nullptr;
      for (const auto& pair : children) {
        if (local_name(pair.first->name) == "pos") {
          pos = &pair;
          break;
        }
      }
      if (pos != nullptr) {
        // The comparison is numeric, so a value written as "+576" or "0576" keeps its spelling
        // when the position is the same. An absent or unreadable coordinate counts as 0.
        if (signed_decimal(get_attribute(*pos->first, "x")) != x) {
          set_attribute_in_text(splices_, text_, *pos->first, *pos->second, "x", format_integer(x));
        }
        if (signed_decimal(get_attribute(*pos->first, "y")) != y) {
          set_attribute_in_text(splices_, text_, *pos->first, *pos->second, "y", format_integer(y));
        }
      } else if (x != 0 || y != 0) {
        // A missing position counts as 0, 0, so an element is added only when the entry lies
        // elsewhere.
        XmlElement added = position(legacy ? "p:pos" : "p188:pos", x, y);
        // The part may bind this namespace to another prefix or to none, so the added element
        // declares its own.
        set_attribute(added, legacy ? "xmlns:p" : "xmlns:p188", legacy ? kPresentationMlNamespace : kModernCommentsNamespace);
        insert_before_first(comment, span, children, {"text", "txBody", "extLst", "replyLst"}, element_to_string(added));
      }
    }
    // An entry without a status leaves an existing status attribute alone; it does not remove it.
    if (entry.status) set_attribute_in_text(splices_, text_, comment, span, "status", *entry.status);
    // Replies are patched with top_level false and return here, which ends the recursion after one
    // level.
    if (!top_level || flavour_ != CommentFlavor::Modern) return;
    for (const auto& [child, child_span] : children) {
      if (local_name(child->name) == "replyLst") {
        // With no replies left in the entry, the old ones are cut out but the list element itself
        // remains.
        patch(*child, *child_span, entry.replies, false);
        return;
      }
    }
    if (entry.replies.empty()) return;
    XmlElement replies = element("p188:replyLst");
    set_attribute(replies, "xmlns:p188", kModernCommentsNamespace);
    // Each reply brings its own declarations, including the one for the drawing prefix its text
    // body uses; the list element above declares just its own prefix.
    for (const SaveComment& reply : entry.replies) replies.children.emplace_back(new_comment_element(reply, flavour_, false, slide_id_));
    insert_before_first(comment, span, children, {"txBody"}, element_to_string(replies));
  }

  // Inserts before the first child, in document order, whose local name is in `locals`; the order
  // of the names in `locals` has no effect. Without such a child the text becomes the last content
  // of the comment. `children` must be the pairs taken from this same comment and span.
  void insert_before_first(const XmlElement& comment, const ElementSpan& span,
                           const std::vector<std::pair<const XmlElement*, const ElementSpan*>>& children,
                           std::initializer_list<std::string_view> locals, std::string text) {
    for (const auto& [child, child_span] : children) {
      for (const std::string_view local : locals) {
        if (local_name(child->name) == local) {
          push_splice(splices_, std::move(text), child_span->start, child_span->start);
          return;
        }
      }
    }
    append_inside_element(splices_, comment, span, text);
  }

  SpliceList& splices_;
  std::string_view text_;
  CommentFlavor flavour_;
  uint32_t slide_id_;
};

}  // namespace

// The declarations let the element be spliced in wherever it goes, whatever prefixes the part
// uses. The legacy form ignores both top_level and slide_id, and a modern reply ignores slide_id.
XmlElement new_comment_element(const SaveComment& entry, CommentFlavor flavour, bool top_level, uint32_t slide_id) {
  if (flavour == CommentFlavor::Legacy) {
    XmlElement cm = legacy_comment_element(entry);
    set_attribute(cm, "xmlns:p", kPresentationMlNamespace);
    return cm;
  }
  return with_modern_namespaces(top_level ? modern_comment_element(entry, slide_id) : reply_element(entry));
}

// The root declares the namespaces once, so the comments come from the plain builders and not from
// new_comment_element. No entries gives a root without children.
std::string write_comments_part(CommentFlavor flavour, const std::vector<SaveComment>& entries, uint32_t slide_id) {
  XmlElement root;
  if (flavour == CommentFlavor::Legacy) {
    root = with_attribute(element("p:cmLst"), "xmlns:p", kPresentationMlNamespace);
    for (const SaveComment& entry : entries) root.children.emplace_back(legacy_comment_element(entry));
  } else {
    root = with_modern_namespaces(element("p188:cmLst"));
    for (const SaveComment& entry : entries) root.children.emplace_back(modern_comment_element(entry, slide_id));
  }
  return serialize_xml_document(root);
}

opc::PackageResult<std::string> patch_comments_part(std::string_view bytes, std::string_view part, CommentFlavor flavour,
                                                    const std::vector<SaveComment>& entries, uint32_t slide_id,
                                                    ParseBudget& budget) {
  auto parsed = parse_xml_part(bytes, part, budget);
  if (auto* error = std::get_if<opc::PackageError>(&parsed)) return std::move(*error);
  // Must read the same bytes as the parse above, because ListPatch pairs the n-th element of the
  // tree with the n-th span.
  auto spans = read_element_spans(bytes, part);
  if (auto* error = std::get_if<opc::PackageError>(&spans)) return std::move(*error);
  SpliceList splices;
  // The root is taken as the list of top-level comments. If nothing differs, no splice is recorded
  // and the result equals the input bytes.
  ListPatch(splices, bytes, flavour, slide_id)
      .patch(std::get<XmlElement>(parsed), std::get<ElementSpan>(spans), entries, true);
  return apply_splices(std::move(splices), bytes);
}

}  // namespace vmq::pptx::write
