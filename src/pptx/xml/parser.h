// Parsing one XML part into an owned element tree under the package-wide
// parse limits. No document type or entity declaration is ever processed.
#pragma once

#include <cstdint>
#include <string_view>

#include "opc/package_error.h"
#include "pptx/xml/element.h"
#include "pptx/xml/parse_budget.h"
#include "pptx/xml/text_decoding.h"
#include "pptx/xml/tokenizer.h"

namespace vmq::pptx {

// Parses the bytes of one part. `part` names the part in error values only.
// Charges xml_bytes, xml_events and xml_text_bytes to `budget`; on failure no
// tree is returned and the budget keeps what was charged.
opc::PackageResult<XmlElement> parse_xml_part(std::string_view bytes, std::string_view part,
                                              ParseBudget& budget);

// The same, except that the tree's strings view `bytes` themselves rather
// than the arena's copy of them: the caller keeps `bytes` alive and unchanged
// for as long as the tree (ParsedTree does, for parts held in shared bytes).
opc::PackageResult<XmlElement> parse_xml_part_in_place(std::string_view bytes, std::string_view part,
                                                       ParseBudget& budget);

namespace xml_detail {
// The same as parse_xml_part, with every tag read through the tokenizer's
// events: the parse as it is without the shortcut for the usual tags, which
// tests hold the shortcut to.
opc::PackageResult<XmlElement> parse_xml_part_by_events(std::string_view bytes, std::string_view part,
                                                        ParseBudget& budget);
}  // namespace xml_detail

// Builds the element (name and attributes, no children) of one start or
// empty-element tag. `position` is the tokenizer offset after the tag.
opc::PackageResult<XmlElement> read_start_tag(const xml::Event& tag, const xml::TextDecoder& decoder,
                                              uint64_t position, std::string_view part, ParseBudget& budget);

}  // namespace vmq::pptx
