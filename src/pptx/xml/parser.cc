#include "pptx/xml/parser.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pptx/xml/references.h"
#include "pptx/xml/staged_start_tag.h"
#include "pptx/xml/staged_tree.h"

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

// The state of one parse. Elements and texts are staged as they come; the
// tree is built once the end of input shows the part is good.
class PartParser {
 public:
  PartParser(std::string_view part, ParseBudget& budget, bool copy_input)
      : part_(part), budget_(budget), copy_input_(copy_input) {}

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
  PackageStatus finish_element();
  PackageStatus add_text(std::string_view text);
  void add_child();
  PackageStatus handle(const Event& event);

  std::string_view part_;
  ParseBudget& budget_;
  xml::Tokenizer* tokenizer_ = nullptr;
  xml::TextDecoder decoder_;
  std::vector<size_t> open_;  // indices into tree_.nodes
  xml::StagedTree tree_;
  xml::AttributeScratch scratch_;
  bool copy_input_ = true;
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
  if (copy_input_) bytes = tree_.hold_input(bytes);
  xml::Tokenizer tokenizer(bytes);
  tokenizer_ = &tokenizer;
  // Markup takes a few dozen bytes a node: room for most parts' records at
  // once, bounded so a huge part of text asks for no huge block up front.
  constexpr size_t kMaxReserved = size_t{1} << 20;
  tree_.nodes.reserve(std::min(bytes.size() / 32, kMaxReserved));
  tree_.attributes.reserve(std::min(bytes.size() / 32, kMaxReserved));
  open_.reserve(xml::kUsualXmlDepth);
  // Events are counted in a register and the count stored on every way out.
  struct EventCount {
    uint64_t& counter;
    uint64_t value;
    ~EventCount() { counter = value; }
  } events{budget_.xml_events, budget_.xml_events};
  const uint64_t max_events = budget_.limits->max_xml_events;
  bool first_event = true;
  std::string message;
  while (!done_) {
    Event event;
    if (!tokenizer.next(event, message)) return malformed(tokenizer.offset(), std::move(message));
    // As charge() does: a count that would overflow stays as it is.
    if (events.value == UINT64_MAX || ++events.value > max_events) [[unlikely]]
      return PackageError::resource_limit(part_, limit_name::kXmlEvents);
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
  return tree_.build();
}

[[gnu::always_inline]] inline PackageStatus PartParser::handle(const Event& event) {
  const uint64_t position = tokenizer_->offset();
  std::string message;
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
      return add_text(tree_.keep(std::move(text)));
    }
    case EventKind::Reference: {
      std::string text;
      switch (xml::resolve_reference(event.name, xml::ReferenceContext::Content, text, message)) {
        case xml::ReferenceStatus::Resolved: break;
        case xml::ReferenceStatus::Malformed: return malformed(position, std::move(message));
        case xml::ReferenceStatus::Unsafe: return PackageError::unsafe_xml(part_, opc::kIllegalEntity);
      }
      if (auto error = charge_text(text.size())) return error;
      return add_text(tree_.keep(std::move(text)));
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

// Counts one more child of the open element.
void PartParser::add_child() {
  uint32_t& count = tree_.nodes[open_.back()].child_count;
  if (count == xml::kMaxStagedItems) xml::refuse_long_list();
  ++count;
}

[[gnu::always_inline]] inline PackageStatus PartParser::open_element(const Event& event, bool empty) {
  if (open_.size() >= budget_.limits->max_xml_depth)
    return PackageError::resource_limit(part_, limit_name::kXmlDepth);
  // Staged in its place: a record filled aside and copied in would be read
  // back right after it was stored in pieces, which stalls. A tag that
  // fails leaves a record behind, but then the whole part fails.
  const size_t index = tree_.nodes.size();
  xml::StagedNode& node = tree_.nodes.emplace_back();
  if (!xml::stage_plain_start_tag(event, budget_, scratch_, tree_, node)) {
    if (auto error = xml::stage_start_tag(event, decoder_, tokenizer_->offset(), part_, budget_, scratch_, tree_, node))
      return error;
  }
  if (!open_.empty()) add_child();
  open_.push_back(index);
  if (empty) return finish_element();
  return std::nullopt;
}

[[gnu::always_inline]] inline PackageStatus PartParser::finish_element() {
  open_.pop_back();
  if (!open_.empty()) return std::nullopt;
  if (have_root_) return malformed(0, std::string(kMultipleRoots));
  have_root_ = true;
  return std::nullopt;
}

PackageStatus PartParser::add_text(std::string_view text) {
  if (!open_.empty()) {
    add_child();
    tree_.nodes.emplace_back().text = text;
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

opc::PackageResult<XmlElement> read_start_tag(const xml::Event& tag, const xml::TextDecoder& decoder,
                                              uint64_t position, std::string_view part, ParseBudget& budget) {
  xml::AttributeScratch scratch;
  xml::StagedTree staged;
  xml::StagedNode node;
  if (auto error = xml::stage_start_tag(tag, decoder, position, part, budget, scratch, staged, node))
    return *std::move(error);
  XmlElement element;
  xml::build_start_tag(node, staged.attributes.data() + node.first_attribute, nullptr, element);
  return element;
}

}  // namespace vmq::pptx
