/*
 * Edits XML by byte offset instead of writing it out again. read_element_spans turns tokenizer
 * offsets into a tree of spans; set_attribute_in_text and append_inside_element use those spans to
 * record replacements, and apply_splices copies the text once with the replacements put in.
 * Offsets refer to the text as it was read, so a caller records its splices first and applies them
 * together; the spans no longer fit the result.
 */
#include "pptx/write/comment_patch.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "pptx/xml/tokenizer.h"

namespace vmq::pptx::write {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The five predefined entities: safe inside either quote character.
std::string escaped_value(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (const char c : value) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '\'':
        out += "&apos;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

opc::PackageResult<ElementSpan> read_element_spans(std::string_view text, std::string_view part) {
  xml::Tokenizer tokenizer(text);
  // A stack of the elements still open. A span joins its parent's children only when it is
  // complete, which keeps siblings in document order and makes the last one to close the root.
  std::vector<ElementSpan> open;
  xml::Event event;
  std::string error;
  while (true) {
    const uint64_t before = tokenizer.offset();
    if (!tokenizer.next(event, error)) return opc::PackageError::write(part, error);
    const uint64_t after = tokenizer.offset();
    switch (event.kind) {
      case xml::EventKind::StartTag: {
        ElementSpan span;
        span.start = before;
        span.start_tag_end = after;
        open.push_back(std::move(span));
        break;
      }
      case xml::EventKind::EndTag: {
        if (open.empty()) return opc::PackageError::write(part, "missing comment XML root");
        ElementSpan span = std::move(open.back());
        open.pop_back();
        span.end_tag_start = before;
        span.end = after;
        // Closing the root ends the read, so whatever follows it is not tokenized here.
        if (open.empty()) return span;
        open.back().children.push_back(std::move(span));
        break;
      }
      case xml::EventKind::EmptyTag: {
        ElementSpan span;
        span.start = before;
        // The three offsets coincide, and append_inside_element recognises an empty-element tag by
        // that.
        span.start_tag_end = span.end_tag_start = span.end = after;
        if (open.empty()) return span;
        open.back().children.push_back(std::move(span));
        break;
      }
      case xml::EventKind::EndOfInput:
        return opc::PackageError::write(part, "missing comment XML root");
      default:
        break;
    }
  }
}

void push_splice(SpliceList& splices, std::string replacement, uint64_t start, uint64_t end) {
  splices.push_back({std::move(replacement), start, end});
}

void set_attribute_in_text(SpliceList& splices, std::string_view text, const XmlElement& element,
                           const ElementSpan& span, std::string_view name, std::string_view value) {
  if (const XmlString* current = element.attributes.find(name); current != nullptr && current->view() == value) return;
  const std::string escaped = escaped_value(value);
  const uint64_t limit = std::min<uint64_t>(span.start_tag_end, text.size());
  // Skips "<" and the prefixed name: for <p:pos x="1"/> at offset 10 this gives 10 + 1 + 5 = 16,
  // the space before x.
  uint64_t at = span.start + 1 + element.name.view().size();
  while (at < limit) {
    while (at < limit && is_space(text[at])) ++at;
    // The attributes are used up. The offset stays on the "/" or ">", which is where a new
    // attribute is inserted.
    if (at >= limit || text[at] == '/' || text[at] == '>') break;
    const uint64_t name_start = at;
    while (at < limit && !is_space(text[at]) && text[at] != '=') ++at;
    const std::string_view attribute = text.substr(name_start, at - name_start);
    while (at < limit && text[at] != '=') ++at;
    ++at;
    while (at < limit && is_space(text[at])) ++at;
    if (at >= limit) break;
    const char quote = text[at];
    const uint64_t value_start = at + 1;
    // Only the quote character that opened the value can close it, so the other kind may occur
    // inside.
    const size_t value_end = text.find(quote, value_start);
    if (value_end == std::string_view::npos || value_end >= limit) {
      throw std::logic_error("a start tag the tokenizer accepted ends inside an attribute");
    }
    if (attribute == name) {
      // Replaces just the text between the quotes. The part keeps its own quote character, so the
      // new value has to be escaped for both kinds.
      push_splice(splices, escaped, value_start, value_end);
      return;
    }
    at = value_end + 1;
  }
  std::string inserted = " ";
  inserted += name;
  inserted += "=\"";
  inserted += escaped;
  inserted += '"';
  push_splice(splices, std::move(inserted), at, at);
}

void append_inside_element(SpliceList& splices, const XmlElement& element, const ElementSpan& span,
                           std::string_view content) {
  if (content.empty()) return;
  // An empty-element tag has no inside, so its last two bytes, "/>", become ">", the content and
  // an end tag. For <p:cmLst/> at offset 0 the splice covers 8 to 10. A second append to the same
  // tag would overlap that range and make apply_splices throw, so content for it has to come in
  // one call.
  if (span.end == span.start_tag_end) {
    std::string replacement = ">";
    replacement += content;
    replacement += "</";
    replacement += element.name.view();
    replacement += '>';
    push_splice(splices, std::move(replacement), span.end - 2, span.end);
    return;
  }
  push_splice(splices, std::string(content), span.end_tag_start, span.end_tag_start);
}

std::string apply_splices(SpliceList splices, std::string_view text) {
  // Callers record splices in any order of offset. The sort must be stable, or insertions at one
  // offset could swap places.
  std::stable_sort(splices.begin(), splices.end(), [](const Splice& a, const Splice& b) { return a.start < b.start; });
  std::string out;
  out.reserve(text.size());
  uint64_t at = 0;
  for (const Splice& splice : splices) {
    // A splice may begin exactly where the last one ended, but not before. With "abcdef", X over 1
    // to 3 and Y inserted at 4 give "aXdYef"; Y at 2 would throw.
    if (splice.start < at || splice.end < splice.start || splice.end > text.size()) {
      throw std::logic_error("overlapping or out-of-range splice");
    }
    out.append(text.substr(at, splice.start - at));
    out += splice.replacement;
    at = splice.end;
  }
  out.append(text.substr(at));
  return out;
}

}  // namespace vmq::pptx::write
