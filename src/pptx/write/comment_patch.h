// Changing an existing comments or comment-authors part by splicing text
// into its bytes: everything outside the spliced ranges (declaration,
// prefixes, attribute order and quotes, white space, unknown elements) is
// copied unchanged. A caller reads the part twice, as a tree for names and
// values and as element spans for byte offsets, and walks both in step: the
// n-th element child of a tree element is the n-th child span of its span.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "opc/package_error.h"
#include "pptx/xml/element.h"

namespace vmq::pptx::write {

struct ElementSpan {
  uint64_t start = 0;          // the "<" of the start tag
  uint64_t end = 0;            // just past the element
  uint64_t start_tag_end = 0;  // just past the start tag's ">"
  uint64_t end_tag_start = 0;  // the "<" of the end tag; `end` for an empty-element tag
  std::vector<ElementSpan> children;
};

struct Splice {
  std::string replacement;
  uint64_t start = 0;
  uint64_t end = 0;  // start == end: an insertion
};
using SpliceList = std::vector<Splice>;

// The root element's span; failures are write errors of `part` ("missing
// comment XML root", or the tokenizer's text).
opc::PackageResult<ElementSpan> read_element_spans(std::string_view text, std::string_view part);

void push_splice(SpliceList& splices, std::string replacement, uint64_t start, uint64_t end);

// Records at most one splice leaving the start tag with the attribute set to
// `value` (nothing when the element already has that value).
void set_attribute_in_text(SpliceList& splices, std::string_view text, const XmlElement& element,
                           const ElementSpan& span, std::string_view name, std::string_view value);

// Records at most one splice making `content` the element's last content.
void append_inside_element(SpliceList& splices, const XmlElement& element, const ElementSpan& span,
                           std::string_view content);

// The text with every splice applied; splices at one offset keep their
// recording order.
std::string apply_splices(SpliceList splices, std::string_view text);

}  // namespace vmq::pptx::write
