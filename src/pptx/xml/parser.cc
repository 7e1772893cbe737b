#include "pptx/xml/parser.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "pptx/xml/references.h"

namespace vmq::pptx {

// The parser's access to the arena side of the tree.
struct xml_detail::TreeBuilder {
  static void mark_in_tree(XmlElement& element) { element.in_arena_tree_ = true; }
  // The root leaves the parse owning the arena its descendants' arrays are in.
  static XmlElement make_root(XmlElement& element, std::unique_ptr<XmlArena> arena) {
    XmlElement root(Relocate{}, std::move(element));
    root.in_arena_tree_ = false;
    root.arena_ = std::move(arena);
    return root;
  }
};

namespace {

using xml_detail::TreeBuilder;

using opc::PackageError;
using xml::Event;
using xml::EventKind;

constexpr std::string_view kUnexpectedClosing = "unexpected closing element";
constexpr std::string_view kMultipleRoots = "multiple root elements";
constexpr std::string_view kTextOutsideRoot = "text outside root element";
constexpr std::string_view kUnclosedElement = "unclosed element";
constexpr std::string_view kOneRoot = "XML part must have exactly one root element";

// Whether a decoded value holds what normalisation changes.
bool contains_attribute_specials(std::string_view value) {
  for (char c : value)
    if (xml::kValueBytes.kind[static_cast<unsigned char>(c)] & xml::kSpecialBytes) return true;
  return false;
}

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

// Reused between the tags of one parse, so building an element allocates
// only what the element keeps.
struct AttributeScratch {
  std::vector<xml::RawAttribute> raw;
  std::unordered_set<std::string_view> seen;  // used once a tag has many attributes
  std::string decoded;
  std::string message;
};

// The index of the first attribute whose raw name repeats an earlier one, or
// `count`. Raw names are compared: every decoder maps distinct byte strings
// to distinct texts.
size_t first_duplicate(const xml::RawAttribute* items, size_t count, AttributeScratch& scratch) {
  constexpr size_t kFilterScan = 64;
  if (count <= kFilterScan) {
    // A one-word filter on length and end bytes; only a hit compares names.
    uint64_t seen_bits = 0;
    for (size_t i = 0; i < count; ++i) {
      const std::string_view name = items[i].name;
      const auto bit = uint64_t{1} << ((name.size() * 7 + static_cast<unsigned char>(name.front()) * 3 +
                                        static_cast<unsigned char>(name.back())) & 63);
      if (seen_bits & bit) {
        for (size_t j = 0; j < i; ++j)
          if (items[j].name == name) return i;
      }
      seen_bits |= bit;
    }
    return count;
  }
  scratch.seen.clear();
  for (size_t i = 0; i < count; ++i)
    if (!scratch.seen.insert(items[i].name).second) return i;
  return count;
}

// Decodes a name into the empty `out`. ASCII is valid UTF-8 and stays as it is.
bool decode_name(std::string_view bytes, bool ascii, const xml::TextDecoder& decoder, std::string& out,
                 std::string& message) {
  if (ascii && decoder.is_utf8()) {
    out.assign(bytes);
    return true;
  }
  return decoder.append(bytes, out, message);
}

// Decodes one attribute into `out`, normalising the value.
bool decode_attribute(const xml::RawAttribute& raw, const xml::TextDecoder& decoder, AttributeScratch& scratch,
                      XmlAttribute& out) {
  if (!decode_name(raw.name, raw.ascii_name, decoder, out.name, scratch.message)) return false;
  if (decoder.is_utf8()) {
    // The decoded value is the raw one: check and normalise straight from it.
    if ((raw.value_bytes & xml::kNonAsciiBytes) && !xml::is_valid_utf8(raw.value)) {
      scratch.message = xml::kInvalidUtf8;
      return false;
    }
    if (raw.value_bytes & xml::kSpecialBytes) return xml::normalize_attribute_value(raw.value, out.value, scratch.message);
    out.value.assign(raw.value);
    return true;
  }
  if (!decoder.append(raw.value, out.value, scratch.message)) return false;
  if (!contains_attribute_specials(out.value)) return true;
  scratch.decoded.swap(out.value);
  out.value.clear();
  return xml::normalize_attribute_value(scratch.decoded, out.value, scratch.message);
}

// `arena`, when given, holds the attribute array.
PackageStatus build_start_tag(const Event& tag, const xml::TextDecoder& decoder, uint64_t position,
                              std::string_view part, ParseBudget& budget, AttributeScratch& scratch,
                              XmlArena* arena, XmlElement& element) {
  const ParseLimits& limits = *budget.limits;
  if (!decode_name(tag.name, tag.ascii_name, decoder, element.name, scratch.message))
    return PackageError::malformed_xml(part, position, std::move(scratch.message));

  // The attributes as written, then what ends the list: its end, a syntax
  // fault or one attribute too many. Each is reported only once the
  // attributes before it are built, as a scan attribute by attribute would.
  enum class Ending { End, Fault, Limit };
  Ending ending = Ending::End;
  std::string fault;
  const xml::RawAttribute* items = tag.attributes;
  size_t count = tag.attribute_count;
  if (tag.split) {
    if (count > limits.max_attributes_per_element) {
      count = static_cast<size_t>(limits.max_attributes_per_element);
      ending = Ending::Limit;
    }
  } else {
    scratch.raw.clear();
    xml::AttributeScanner scanner(tag.body);
    for (;;) {
      xml::RawAttribute raw;
      const auto step = scanner.next(raw.name, raw.value, fault);
      if (step == xml::AttributeScanner::Step::End) break;
      if (scratch.raw.size() == limits.max_attributes_per_element) {
        ending = Ending::Limit;
        break;
      }
      if (step == xml::AttributeScanner::Step::Error) {
        ending = Ending::Fault;
        break;
      }
      scratch.raw.push_back(raw);
    }
    items = scratch.raw.data();
    count = scratch.raw.size();
  }
  if (count == 0 && ending == Ending::End) return std::nullopt;

  const size_t duplicate = first_duplicate(items, count, scratch);
  XmlList<XmlAttribute>& built = element.attributes.unsorted_items();
  if (arena != nullptr)
    built.borrow_storage(*arena, count);
  else
    built.reserve(count);
  uint64_t element_bytes = 0;
  for (size_t i = 0; i < count; ++i) {
    XmlAttribute& attribute = built.emplace_back();
    if (!decode_attribute(items[i], decoder, scratch, attribute))
      return PackageError::malformed_xml(part, position, std::move(scratch.message));
    const uint64_t bytes = attribute.name.size() + attribute.value.size();
    if (__builtin_add_overflow(element_bytes, bytes, &element_bytes) || element_bytes > limits.max_attribute_bytes)
      return PackageError::resource_limit(part, limit_name::kAttributeBytes);
    if (auto error = charge(budget.xml_text_bytes, bytes, limits.max_xml_text_bytes, limit_name::kXmlTextBytes, part))
      return error;
    if (i == duplicate) return PackageError::malformed_xml(part, position, "duplicate attribute " + attribute.name);
  }
  switch (ending) {
    case Ending::End: break;
    case Ending::Fault: return PackageError::malformed_xml(part, position, std::move(fault));
    case Ending::Limit: return PackageError::resource_limit(part, limit_name::kAttributesPerElement);
  }
  element.attributes.sort_items();
  return std::nullopt;
}

// The state of one parse. Elements are built in place in `nodes_`: each open
// element is followed there by the children gathered for it so far, which
// move into an array of the arena, exactly sized, when it closes.
class PartParser {
 public:
  PartParser(std::string_view part, ParseBudget& budget) : part_(part), budget_(budget) {}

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
  PackageStatus finish_element(size_t index);
  PackageStatus add_text(std::string_view text);
  PackageStatus handle(const Event& event);

  // First, so that it outlives every node below that borrows from it.
  std::unique_ptr<XmlArena> arena_ = std::make_unique<XmlArena>();
  std::string_view part_;
  ParseBudget& budget_;
  xml::Tokenizer* tokenizer_ = nullptr;
  xml::TextDecoder decoder_;
  std::vector<size_t> open_;  // indices into nodes_
  XmlNodes nodes_;  // grows by moving its nodes shallowly
  AttributeScratch scratch_;
  std::optional<XmlElement> root_;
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

  xml::Tokenizer tokenizer(bytes);
  tokenizer_ = &tokenizer;
  nodes_.reserve(64);
  bool first_event = true;
  std::string message;
  while (!done_) {
    Event event;
    if (!tokenizer.next(event, message)) return malformed(tokenizer.offset(), std::move(message));
    if (auto error = charge(budget_.xml_events, 1, budget_.limits->max_xml_events, limit_name::kXmlEvents, part_))
      return *std::move(error);
    if (first_event && event.kind == EventKind::Declaration && !encoding_fixed) {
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
    first_event = false;
    if (auto error = handle(event)) return *std::move(error);
  }
  return TreeBuilder::make_root(*root_, std::move(arena_));
}

PackageStatus PartParser::handle(const Event& event) {
  const uint64_t position = tokenizer_->offset();
  std::string message;
  switch (event.kind) {
    case EventKind::StartTag: return open_element(event, false);
    case EventKind::EmptyTag: return open_element(event, true);
    case EventKind::EndTag: {
      if (open_.empty()) return malformed(position, std::string(kUnexpectedClosing));
      const size_t index = open_.back();
      open_.pop_back();
      return finish_element(index);
    }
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
      return add_text(text);
    }
    case EventKind::Reference: {
      std::string text;
      switch (xml::resolve_reference(event.name, xml::ReferenceContext::Content, text, message)) {
        case xml::ReferenceStatus::Resolved: break;
        case xml::ReferenceStatus::Malformed: return malformed(position, std::move(message));
        case xml::ReferenceStatus::Unsafe: return PackageError::unsafe_xml(part_, opc::kIllegalEntity);
      }
      if (auto error = charge_text(text.size())) return error;
      return add_text(text);
    }
    case EventKind::Comment:
    case EventKind::Declaration:
    case EventKind::ProcessingInstruction:
      return std::nullopt;
    case EventKind::DocumentType:
      return PackageError::unsafe_xml(part_, opc::kDtdForbidden);
    case EventKind::EndOfInput:
      if (!open_.empty()) return malformed(position, std::string(kUnclosedElement));
      if (!root_) return malformed(position, std::string(kOneRoot));
      done_ = true;
      return std::nullopt;
  }
  return std::nullopt;
}

PackageStatus PartParser::open_element(const Event& event, bool empty) {
  if (open_.size() >= budget_.limits->max_xml_depth)
    return PackageError::resource_limit(part_, limit_name::kXmlDepth);
  const size_t index = nodes_.size();
  XmlElement& element = *nodes_.emplace_back(std::in_place_type<XmlElement>).as_element();
  TreeBuilder::mark_in_tree(element);
  if (auto error = build_start_tag(event, decoder_, tokenizer_->offset(), part_, budget_, scratch_, arena_.get(),
                                   element))
    return error;
  if (empty) return finish_element(index);
  open_.push_back(index);
  return std::nullopt;
}

PackageStatus PartParser::finish_element(size_t index) {
  XmlElement& element = *nodes_[index].as_element();
  const size_t first_child = index + 1;
  if (first_child < nodes_.size()) {
    element.children.relocate_from(nodes_.data() + first_child, nodes_.size() - first_child, *arena_);
    nodes_.forget_tail(first_child);
  }
  if (!open_.empty()) return std::nullopt;  // stays in place as a child of the open element
  // A root: the only node left. It keeps its arena tie until the parse ends.
  if (root_) return malformed(0, std::string(kMultipleRoots));
  root_.emplace(xml_detail::Relocate{}, std::move(element));
  nodes_.pop_back();
  return std::nullopt;
}

PackageStatus PartParser::add_text(std::string_view text) {
  if (!open_.empty()) {
    nodes_.emplace_back(std::in_place_type<std::string>, text);
    return std::nullopt;
  }
  if (xml::is_all_white_space(text)) return std::nullopt;
  return malformed(tokenizer_->offset(), std::string(kTextOutsideRoot));
}

}  // namespace

opc::PackageResult<XmlElement> parse_xml_part(std::string_view bytes, std::string_view part, ParseBudget& budget) {
  PartParser parser(part, budget);
  return parser.run(bytes);
}

opc::PackageResult<XmlElement> read_start_tag(const xml::Event& tag, const xml::TextDecoder& decoder,
                                              uint64_t position, std::string_view part, ParseBudget& budget) {
  AttributeScratch scratch;
  XmlElement element;
  if (auto error = build_start_tag(tag, decoder, position, part, budget, scratch, nullptr, element))
    return *std::move(error);
  return element;
}

}  // namespace vmq::pptx
