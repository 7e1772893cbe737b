/*
 * Turns the tokenizer's event stream into a flat list of nodes that link to each other by index.
 * Builder pulls one event at a time and keeps the open elements on a stack; an opening tag first
 * records its namespace declarations, then resolves its own names against them. Adjacent character
 * data gathers into one text node until a tag, comment or processing instruction ends the run. A
 * failure at any step discards the partial document and yields only a code.
 */
#include "svg/document.h"

#include <utility>

#include "pptx/xml/references.h"
#include "pptx/xml/text_decoding.h"
#include "pptx/xml/tokenizer.h"

namespace vmq::svg {

namespace xml = vmq::pptx::xml;

const std::string* SvgDocument::attribute(const SvgNode& element, std::string_view local) const {
  // A prefixed attribute such as xlink:href has a namespace, so asking for "href" does not find
  // it.
  for (const auto& a : element.attributes)
    if (a.ns.empty() && a.local == local) return &a.value;
  return nullptr;
}

namespace {

// One namespace declaration in scope. An empty prefix is the default namespace, and an empty uri
// there cancels an outer default.
struct Binding {
  std::string prefix;
  std::string uri;
};

// The name stays a view while the value is owned, because normalization replaces the value.
struct RawPair {
  std::string_view name;
  std::string value;
};

// Good for one parse, since run() moves the document out at the end.
class Builder {
 public:
  explicit Builder(std::string_view text) : text_(text) {}

  ParsedSvg run() {
    ParsedSvg out;
    out.document.source_bytes = text_.size();
    xml::Tokenizer tokenizer(text_);
    std::string error;
    while (true) {
      xml::Event event;
      if (!tokenizer.next(event, error)) return fail(SvgRejection::Malformed);
      switch (event.kind) {
        case xml::EventKind::StartTag:
        case xml::EventKind::EmptyTag:
          if (!open_element(event, event.kind == xml::EventKind::EmptyTag)) return fail(SvgRejection::Malformed);
          break;
        case xml::EventKind::EndTag:
          // close_element() pops without checking, so an end tag with nothing open must stop here.
          if (open_.empty()) return fail(SvgRejection::Malformed);
          close_element();
          break;
        case xml::EventKind::Text:
        case xml::EventKind::CData:
          if (!add_text(event.body)) return fail(SvgRejection::Malformed);
          break;
        case xml::EventKind::Reference: {
          std::string decoded, message;
          // The decoded characters join the current run: "a&amp;b" becomes one text node holding
          // "a&b".
          if (xml::resolve_reference(event.name, xml::ReferenceContext::Content, decoded, message) !=
              xml::ReferenceStatus::Resolved)
            return fail(SvgRejection::Malformed);
          if (!add_text(decoded)) return fail(SvgRejection::Malformed);
          break;
        }
        case xml::EventKind::Comment:
          // Outside the root a comment is accepted but leaves no node. Inside, it splits text:
          // "a<!--x-->b" gives a text, a comment and a text node.
          if (!open_.empty() && !add_node(NodeKind::Comment)) return fail(SvgRejection::Malformed);
          last_text_ = kNoNode;
          break;
        case xml::EventKind::ProcessingInstruction:
          if (!open_.empty() && !add_node(NodeKind::ProcessingInstruction)) return fail(SvgRejection::Malformed);
          last_text_ = kNoNode;
          break;
        case xml::EventKind::Declaration: break;
        case xml::EventKind::DocumentType: return fail(SvgRejection::Declaration);
        case xml::EventKind::EndOfInput:
          if (!open_.empty() || doc_.root == kNoNode) return fail(SvgRejection::Malformed);
          out.document = std::move(doc_);
          // Set after the move, which has just overwritten the whole document including this
          // count.
          out.document.source_bytes = text_.size();
          return out;
      }
    }
  }

 private:
  static ParsedSvg fail(SvgRejection code) {
    ParsedSvg out;
    out.code = code;
    return out;
  }

  bool add_node(NodeKind kind) {
    if (doc_.nodes.size() >= kMaxDocumentNodes) return false;
    const uint32_t index = static_cast<uint32_t>(doc_.nodes.size());
    // This reference holds only until the next emplace_back, which may move the nodes; that is why
    // links are indexes.
    SvgNode& node = doc_.nodes.emplace_back();
    node.kind = kind;
    if (!open_.empty()) {
      node.parent = open_.back();
      doc_.nodes[open_.back()].children.push_back(index);
    }
    return true;
  }

  // Character data outside the root is only blanks, which XML allows there.
  bool add_text(std::string_view bytes) {
    if (open_.empty()) {
      for (char c : bytes)
        if (!xml::is_space_byte(static_cast<unsigned char>(c))) return false;
      return true;
    }
    if (last_text_ == kNoNode) {
      if (!add_node(NodeKind::Text)) return false;
      last_text_ = static_cast<uint32_t>(doc_.nodes.size() - 1);
    }
    doc_.nodes[last_text_].text.append(bytes);
    return true;
  }

  const std::string* lookup(std::string_view prefix) const {
    // Searching from the end lets the innermost declaration of a prefix win.
    for (size_t i = bindings_.size(); i-- > 0;)
      if (bindings_[i].prefix == prefix) return &bindings_[i].uri;
    return nullptr;
  }

  // A false return may leave the stacks and nodes half updated, so the caller has to abandon the
  // parse.
  bool open_element(const xml::Event& event, bool empty) {
    last_text_ = kNoNode;
    if (open_.empty() && doc_.root != kNoNode) return false;  // a second root
    std::vector<RawPair> raw;
    if (event.split) {
      for (size_t i = 0; i < event.attribute_count; ++i)
        raw.push_back({event.attributes[i].name, std::string(event.attributes[i].value)});
    } else {
      xml::AttributeScanner scanner(event.body);
      std::string_view name, value;
      std::string error;
      while (true) {
        const auto step = scanner.next(name, value, error);
        if (step == xml::AttributeScanner::Step::Error) return false;
        if (step == xml::AttributeScanner::Step::End) break;
        raw.push_back({name, std::string(value)});
      }
    }
    // Runs before the declarations are read, so namespace URIs are normalized too.
    for (auto& pair : raw) {
      std::string normalized, message;
      if (!xml::normalize_attribute_value(pair.value, normalized, message)) return false;
      pair.value = std::move(normalized);
    }
    // Taken before this element's declarations go in. With two bindings in force and one declared
    // here, the mark is 2, and closing cuts the list back to 2.
    const size_t scope_mark = bindings_.size();
    // A separate pass, because a declaration covers its whole tag: in <a:b xmlns:a="u"> the name
    // comes before the binding it needs.
    for (const auto& pair : raw) {
      if (pair.name == "xmlns") bindings_.push_back({"", pair.value});
      else if (pair.name.starts_with("xmlns:")) {
        if (pair.value.empty()) return false;
        bindings_.push_back({std::string(pair.name.substr(6)), pair.value});
      }
    }
    // Added before the element goes on the open stack, so its parent is the enclosing element.
    if (!add_node(NodeKind::Element)) return false;
    const uint32_t index = static_cast<uint32_t>(doc_.nodes.size() - 1);
    if (open_.empty()) doc_.root = index;
    {
      SvgNode& node = doc_.nodes[index];
      const std::string_view qname = event.name;
      const size_t colon = qname.find(':');
      std::string_view prefix = colon == std::string_view::npos ? std::string_view() : qname.substr(0, colon);
      node.local = std::string(colon == std::string_view::npos ? qname : qname.substr(colon + 1));
      // The xml prefix is bound without any declaration.
      if (prefix == "xml") {
        node.ns = std::string(kXmlNamespace);
      } else if (const std::string* uri = lookup(prefix)) {
        node.ns = *uri;
      } else if (!prefix.empty()) {
        return false;  // an unbound prefix
      }
      node.has_ns = !node.ns.empty();
    }
    std::vector<SvgAttribute> attributes;
    for (auto& pair : raw) {
      if (pair.name == "xmlns" || pair.name.starts_with("xmlns:")) continue;
      SvgAttribute a;
      const size_t colon = pair.name.find(':');
      // An attribute without a prefix has no namespace, even where a default one is in force.
      if (colon == std::string_view::npos) {
        a.local = std::string(pair.name);
      } else {
        const std::string_view prefix = pair.name.substr(0, colon);
        a.local = std::string(pair.name.substr(colon + 1));
        if (prefix == "xml") a.ns = std::string(kXmlNamespace);
        else if (const std::string* uri = lookup(prefix); uri && !uri->empty()) a.ns = *uri;
        else return false;
      }
      // Compares resolved names, so x:a and y:a clash when both prefixes stand for the same URI.
      for (const auto& seen : attributes)
        if (seen.local == a.local && seen.ns == a.ns) return false;  // the same name twice
      a.value = std::move(pair.value);
      attributes.push_back(std::move(a));
    }
    doc_.nodes[index].attributes = std::move(attributes);
    open_.push_back(index);
    scopes_.push_back(scope_mark);
    // No end tag follows an empty element, so it closes here, after the pushes that
    // close_element() undoes.
    if (empty) close_element();
    return true;
  }

  // Needs an open element. open_ and scopes_ grow and shrink together, one entry per open element.
  void close_element() {
    last_text_ = kNoNode;
    open_.pop_back();
    bindings_.resize(scopes_.back());
    scopes_.pop_back();
  }

  std::string_view text_;
  SvgDocument doc_;
  std::vector<uint32_t> open_;
  std::vector<size_t> scopes_;
  std::vector<Binding> bindings_;
  // The text node still being extended, or kNoNode when the next character data must start a new
  // one.
  uint32_t last_text_ = kNoNode;
};

}  // namespace

// The result copies its names, values and text, so it does not depend on the input staying alive.
ParsedSvg parse_svg_document(std::string_view text) { return Builder(text).run(); }

}  // namespace vmq::svg
