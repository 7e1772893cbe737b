#include "pptx/xml/parser.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pptx/xml/plain_start_tag.h"
#include "pptx/xml/references.h"
#include "pptx/xml/staged_start_tag.h"
#include "pptx/xml/staged_tree.h"
#include "pptx/xml/text_decoding.h"

namespace vmq::pptx {

namespace {

using opc::PackageError;
using xml::Event;
using xml::EventKind;

constexpr std::string_view kUnexpectedClosing = "unexpected closing element";
constexpr std::string_view kMultipleRoots = "multiple root elements";
constexpr std::string_view kTextOutsideRoot = "text outside root element";
constexpr std::string_view kUnclosedElement = "unclosed element";
constexpr std::string_view kOneRoot = "XML part must have exactly one root element";

// The value of the declaration's encoding pseudo-attribute, if it has one.
std::optional<std::string_view> declared_encoding(std::string_view declaration) {
  size_t at = declaration.find("encoding");
  if (at == std::string_view::npos) return std::nullopt;
  size_t i = at + 8;
  auto skip_space = [&] {
    while (i < declaration.size() && xml::is_space_byte(static_cast<unsigned char>(declaration[i]))) ++i;
  };
  skip_space();
  if (i >= declaration.size() || declaration[i] != '=') return std::nullopt;
  ++i;
  skip_space();
  if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\'')) return std::nullopt;
  const size_t close = declaration.find(declaration[i], i + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return declaration.substr(i + 1, close - i - 1);
}

// Whether the end tag's name at `at` is `name`, the name of the open
// element, which the input holds before it: names up to eight bytes are
// compared in one word when the input has room after `at`.
[[gnu::always_inline]] inline bool same_name(const char* at, std::string_view name, const char* end) {
  const size_t n = name.size();
  if (n - 1 < 8 && end - at >= 8) {
    uint64_t a, b;
    std::memcpy(&a, at, 8);
    std::memcpy(&b, name.data(), 8);
    if constexpr (std::endian::native == std::endian::little) return ((a ^ b) << (64 - 8 * n)) == 0;
    else return ((a ^ b) >> (64 - 8 * n)) == 0;
  }
  return std::memcmp(at, name.data(), n) == 0;
}

}  // namespace

// The parser's access to the arena side of the tree.
struct xml_detail::TreeBuilder {
  static void mark_in_tree(XmlElement& element) { element.in_arena_tree_ = true; }
  // Moves `count` nodes, which own nothing outside the arena, shallowly into
  // an array of the arena that becomes the element's children. A node under
  // construction is pointers, sizes and flags, none pointing into the node
  // itself, so its shallow move is a copy of its bytes: the block goes in
  // one copy. The nodes left behind are forgotten, not destroyed.
  static void adopt_children(XmlElement& element, XmlNode* nodes, size_t count, XmlArena& arena) {
    XmlNode* const children = arena.allocate<XmlNode>(count);
    if (count <= kInlineCopy) {
      // Most elements have a child or two: copied inline, without a call.
      for (size_t i = 0; i < count; ++i)
        std::memcpy(static_cast<void*>(children + i), static_cast<const void*>(nodes + i), sizeof(XmlNode));
    } else {
      std::memcpy(static_cast<void*>(children), static_cast<const void*>(nodes), count * sizeof(XmlNode));
    }
    element.children.adopt_borrowed(children, count);
  }
  static constexpr size_t kInlineCopy = 4;
  // The root leaves the parse owning the arena its descendants' arrays are in.
  static XmlElement make_root(XmlElement& element, std::unique_ptr<XmlArena> arena) {
    XmlElement root(xml_detail::Relocate{}, std::move(element));
    root.in_arena_tree_ = false;
    root.arena_ = std::move(arena);
    return root;
  }
};

namespace {

using xml_detail::TreeBuilder;

// The state of one parse, which builds the tree in one pass. Every open
// element and the children it has so far wait in document order on one
// stack; when the element ends, its children move shallowly into an exactly
// sized array of the arena, and only the element stays. Names, attributes
// and texts are placed as their tags come, viewing the input (or what
// decoding made, kept in the arena). A part that fails drops what it built.
class PartParser {
 public:
  PartParser(std::string_view part, ParseBudget& budget, bool copy_input, bool usual_tags = true)
      : part_(part), budget_(budget), staging_(*arena_), copy_input_(copy_input), usual_tags_(usual_tags) {}

  opc::PackageResult<XmlElement> run(std::string_view bytes);

 private:
  PackageError malformed(uint64_t position, std::string detail) const {
    return PackageError::malformed_xml(part_, position, std::move(detail));
  }
  PackageStatus charge_text(uint64_t bytes) {
    return charge(budget_.xml_text_bytes, bytes, budget_.limits->max_xml_text_bytes,
                  limit_name::kXmlTextBytes, part_);
  }
  PackageStatus open_element(const Event& event, bool empty);
  PackageStatus place_start_tag(const Event& event, XmlElement& element);
  PackageStatus finish_element();
  PackageStatus end_top_level_element();
  PackageStatus add_text(std::string_view text);
  PackageStatus handle(const Event& event);
  void take_usual_tags(xml::Tokenizer& tokenizer, uint64_t& events, uint64_t max_events);
  void close_open_element();

  // First, so that it is destroyed last: the nodes' arrays live in it.
  std::unique_ptr<XmlArena> arena_ = std::make_unique<XmlArena>();
  std::string_view part_;
  ParseBudget& budget_;
  xml::Tokenizer* tokenizer_ = nullptr;
  xml::TextDecoder decoder_;
  XmlNodes pending_;          // open elements and their children so far; grows by shallow moves
  // The open elements: where each waits in pending_, and its name as the
  // input wrote it, which its end tag must repeat.
  struct OpenElement {
    size_t index;
    std::string_view name;
  };
  xml::OpenStack<OpenElement> open_{xml::kUsualXmlDepth};
  xml::StagedTree staging_;   // a tag that takes the general path, and kept texts
  xml::AttributeScratch scratch_;
  // The attributes of the tag the shortcut reads, which borrow all they
  // view, so that none needs destroying.
  alignas(XmlAttribute) unsigned char plain_attribute_room_[xml::kPlainAttributeRoom * sizeof(XmlAttribute)];
  XmlAttribute* plain_attributes() { return reinterpret_cast<XmlAttribute*>(plain_attribute_room_); }
  std::string message_;  // of a failed decode or reference
  bool copy_input_ = true;
  bool usual_tags_ = true;  // whether the usual tags take the shortcut
  bool have_root_ = false;
  bool done_ = false;
};

opc::PackageResult<XmlElement> PartParser::run(std::string_view bytes) {
  if (auto error = charge(budget_.xml_bytes, bytes.size(), budget_.limits->max_xml_bytes,
                          limit_name::kXmlBytes, part_))
    return *std::move(error);

  bool encoding_fixed = false;
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
    encoding_fixed = true;
  } else if (bytes.starts_with("\xFE\xFF") || bytes.starts_with("\xFF\xFE")) {
    // Markup is scanned byte by byte; UTF-16 parts are refused, not guessed at.
    return malformed(0, "UTF-16 encoded parts are not supported");
  }

  // The tree's strings view its own copy of the bytes, unless the caller
  // keeps them alive as long as the tree.
  if (copy_input_) bytes = staging_.hold_input(bytes);
  xml::Tokenizer tokenizer(bytes);
  tokenizer_ = &tokenizer;
  // Room for the nodes of a few levels of usual width at once; markup takes
  // a few dozen bytes a node, so a small part asks for a small block.
  pending_.reserve(std::min<size_t>(256, bytes.size() / 32 + 16));
  // Events are counted in a register and the count stored on every way out.
  struct EventCount {
    uint64_t& counter;
    uint64_t value;
    ~EventCount() { counter = value; }
  } events{budget_.xml_events, budget_.xml_events};
  const uint64_t max_events = budget_.limits->max_xml_events;
  bool first_event = true;
  std::string message;
  Event event;  // every read sets all of it
  while (!done_) {
    if (!first_event && usual_tags_) [[likely]] take_usual_tags(tokenizer, events.value, max_events);
    if (!tokenizer.next(event, message)) return malformed(tokenizer.offset(), std::move(message));
    // As charge() does: a count that would overflow stays as it is.
    if (events.value == UINT64_MAX || ++events.value > max_events) [[unlikely]]
      return PackageError::resource_limit(part_, limit_name::kXmlEvents);
    if (first_event) [[unlikely]] {
      first_event = false;
      if (event.kind == EventKind::Declaration && !encoding_fixed) {
        if (auto label = declared_encoding(event.body)) {
          auto decoder = xml::TextDecoder::for_label(*label);
          if (!decoder) {
            std::string shown;
            for (char c : label->substr(0, 40)) shown.push_back(c >= 0x20 && c < 0x7F ? c : '?');
            return malformed(tokenizer.offset(), "unsupported encoding '" + shown + "'");
          }
          decoder_ = *decoder;
        }
      }
    }
    if (auto error = handle(event)) return *std::move(error);
  }
  // The one node left is the root: texts outside it are never kept.
  return TreeBuilder::make_root(*pending_.front().as_element(), std::move(arena_));
}

// Takes the usual tags inside the root, as long as they come, without
// events: start tags of the plain kind and end tags that close the open
// element below the root. Each is counted and charged as its event would
// be. Where anything else comes, or any fault or limit could, the general
// path goes on. The hot state stays in locals and reaches the tokenizer
// and the budget once, on the way out.
[[gnu::noinline, gnu::flatten]] void PartParser::take_usual_tags(xml::Tokenizer& tokenizer, uint64_t& event_count,
                                                               uint64_t max_events) {
  const std::string_view input = tokenizer.input();
  const char* const data = input.data();
  const char* const end = data + input.size();
  const size_t size = input.size();
  const ParseLimits& limits = *budget_.limits;
  const uint64_t max_depth = limits.max_xml_depth;
  const uint64_t max_attributes = limits.max_attributes_per_element;
  const uint64_t max_attribute_bytes = limits.max_attribute_bytes;
  const uint64_t max_text_bytes = limits.max_xml_text_bytes;
  // Stored on the way out only: what throws here (memory) ends the whole
  // read, budget and all.
  uint64_t events = event_count;
  uint64_t text_bytes = budget_.xml_text_bytes;
  size_t at = tokenizer.offset();
  size_t lowest = open_.size();  // the tokenizer's open names below this still stand
  while (events < max_events) {
    if (at + 1 >= size || data[at] != '<') break;
    if (data[at + 1] == '/') {
      if (open_.size() < 2) break;
      const std::string_view name = open_.back().name;
      const size_t close = at + 2 + name.size();
      if (close >= size || data[close] != '>' || !same_name(data + at + 2, name, end)) break;
      close_open_element();
      if (open_.size() < lowest) lowest = open_.size();
      at = close + 1;
    } else {
      // Comments, declarations and instructions have no plain name.
      if (open_.empty() || open_.size() >= max_depth) break;
      XmlAttribute* const read = plain_attributes();
      xml::PlainStartTag tag;  // a local, whose fields stay in registers
      if (!xml::read_plain_start_tag(input, at, tag, read)) break;
      const size_t count = tag.attribute_count;
      const uint64_t bytes = tag.attribute_bytes;
      uint64_t total = 0;
      if (count > max_attributes || bytes > max_attribute_bytes || __builtin_add_overflow(text_bytes, bytes, &total) ||
          total > max_text_bytes)
        break;
      if (!tag.ascending && !xml::sort_plain_attributes(read, count)) break;
      text_bytes = total;
      const size_t index = pending_.size();
      XmlElement& element = *pending_.emplace_back(std::in_place_type<XmlElement>).as_element();
      TreeBuilder::mark_in_tree(element);
      element.name.set_borrowed(tag.name);
      if (count != 0) {
        XmlAttribute* const placed = arena_->allocate<XmlAttribute>(count);
        // Inline, as the lists are short.
        for (size_t i = 0; i < count; ++i)
          std::memcpy(static_cast<void*>(placed + i), static_cast<const void*>(read + i), sizeof(XmlAttribute));
        element.attributes.unsorted_items().adopt_borrowed(placed, count);
      }
      if (!tag.empty) open_.push_back({index, tag.name});
      at = tag.end;
    }
    ++events;
  }
  event_count = events;
  budget_.xml_text_bytes = text_bytes;
  tokenizer.resume_at(at, lowest);
  for (size_t depth = lowest; depth < open_.size(); ++depth) tokenizer.push_open_name(open_[depth].name);
}

// Ends the open element whose end tag was just read: its children move from
// the pending list into it.
[[gnu::always_inline]] inline void PartParser::close_open_element() {
  const size_t index = open_.back().index;
  open_.pop_back();
  const size_t first_child = index + 1;
  if (const size_t count = pending_.size() - first_child; count != 0) {
    if (count > xml::kMaxStagedItems) xml::refuse_long_list();
    TreeBuilder::adopt_children(*pending_[index].as_element(), pending_.data() + first_child, count, *arena_);
    pending_.forget_tail(first_child);
  }
}

[[gnu::always_inline]] inline PackageStatus PartParser::handle(const Event& event) {
  const uint64_t position = tokenizer_->offset();
  std::string& message = message_;
  switch (event.kind) {
    case EventKind::StartTag: return open_element(event, false);
    case EventKind::EmptyTag: return open_element(event, true);
    case EventKind::EndTag:
      if (open_.empty()) return malformed(position, std::string(kUnexpectedClosing));
      return finish_element();
    case EventKind::Text:
    case EventKind::CData: {
      // The tokenizer hands references out as events of their own, so a text
      // run holds none; CDATA content is taken as it stands.
      if (decoder_.is_utf8()) {
        // Valid UTF-8 decodes to itself: the node is built from the input.
        if (!xml::is_valid_utf8(event.body)) return malformed(position, std::string(xml::kInvalidUtf8));
        if (auto error = charge_text(event.body.size())) return error;
        return add_text(event.body);
      }
      std::string text;
      if (!decoder_.append(event.body, text, message)) return malformed(position, std::move(message));
      if (auto error = charge_text(text.size())) return error;
      return add_text(staging_.keep(std::move(text)));
    }
    case EventKind::Reference: {
      std::string text;
      switch (xml::resolve_reference(event.name, xml::ReferenceContext::Content, text, message)) {
        case xml::ReferenceStatus::Resolved: break;
        case xml::ReferenceStatus::Malformed: return malformed(position, std::move(message));
        case xml::ReferenceStatus::Unsafe: return PackageError::unsafe_xml(part_, opc::kIllegalEntity);
      }
      if (auto error = charge_text(text.size())) return error;
      return add_text(staging_.keep(std::move(text)));
    }
    case EventKind::Comment:
    case EventKind::Declaration:
    case EventKind::ProcessingInstruction:
      return std::nullopt;
    case EventKind::DocumentType:
      return PackageError::unsafe_xml(part_, opc::kDtdForbidden);
    case EventKind::EndOfInput:
      if (!open_.empty()) return malformed(position, std::string(kUnclosedElement));
      if (!have_root_) return malformed(position, std::string(kOneRoot));
      done_ = true;
      return std::nullopt;
  }
  return std::nullopt;
}

// The name and attributes of a tag on its element, by the plain path when
// the tag allows it and by staging otherwise.
[[gnu::always_inline]] inline PackageStatus PartParser::place_start_tag(const Event& event, XmlElement& element) {
  if (xml::place_plain_start_tag(event, budget_, scratch_, *arena_, element)) return std::nullopt;
  xml::StagedNode node;
  staging_.attributes.clear();
  if (auto error = xml::stage_start_tag(event, decoder_, tokenizer_->offset(), part_, budget_, scratch_, staging_, node))
    return error;
  xml::build_start_tag(node, staging_.attributes.data() + node.first_attribute, arena_.get(), element);
  return std::nullopt;
}

[[gnu::always_inline]] inline PackageStatus PartParser::open_element(const Event& event, bool empty) {
  if (open_.size() >= budget_.limits->max_xml_depth)
    return PackageError::resource_limit(part_, limit_name::kXmlDepth);
  // Built in its place. A tag that fails leaves a node behind, but then the
  // whole part fails.
  const size_t index = pending_.size();
  XmlElement& element = *pending_.emplace_back(std::in_place_type<XmlElement>).as_element();
  TreeBuilder::mark_in_tree(element);
  if (auto error = place_start_tag(event, element)) return error;
  if (empty) return open_.empty() ? end_top_level_element() : std::nullopt;
  open_.push_back({index, event.name});
  return std::nullopt;
}

[[gnu::always_inline]] inline PackageStatus PartParser::finish_element() {
  close_open_element();
  if (!open_.empty()) return std::nullopt;
  return end_top_level_element();
}

PackageStatus PartParser::end_top_level_element() {
  if (have_root_) return malformed(0, std::string(kMultipleRoots));
  have_root_ = true;
  return std::nullopt;
}

PackageStatus PartParser::add_text(std::string_view text) {
  if (!open_.empty()) {
    pending_.emplace_back(std::in_place_type<XmlString>, XmlString::borrowed(text));
    return std::nullopt;
  }
  if (xml::is_all_white_space(text)) return std::nullopt;
  return malformed(tokenizer_->offset(), std::string(kTextOutsideRoot));
}

}  // namespace

opc::PackageResult<XmlElement> parse_xml_part(std::string_view bytes, std::string_view part, ParseBudget& budget) {
  PartParser parser(part, budget, true);
  return parser.run(bytes);
}

opc::PackageResult<XmlElement> parse_xml_part_in_place(std::string_view bytes, std::string_view part,
                                                       ParseBudget& budget) {
  PartParser parser(part, budget, false);
  return parser.run(bytes);
}

opc::PackageResult<XmlElement> xml_detail::parse_xml_part_by_events(std::string_view bytes, std::string_view part,
                                                                    ParseBudget& budget) {
  PartParser parser(part, budget, true, false);
  return parser.run(bytes);
}

opc::PackageResult<XmlElement> read_start_tag(const xml::Event& tag, const xml::TextDecoder& decoder,
                                              uint64_t position, std::string_view part, ParseBudget& budget) {
  xml::AttributeScratch scratch;
  XmlArena arena;  // kept texts; the element copies what it holds
  xml::StagedTree staged(arena);
  xml::StagedNode node;
  if (auto error = xml::stage_start_tag(tag, decoder, position, part, budget, scratch, staged, node))
    return *std::move(error);
  XmlElement element;
  xml::build_start_tag(node, staged.attributes.data() + node.first_attribute, nullptr, element);
  return element;
}

}  // namespace vmq::pptx
