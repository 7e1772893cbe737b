// Parsing one big part in pieces on several threads. A part of that size is
// nearly always one long run of sibling elements (a slide's shapes), so the
// run is cut at element boundaries into pieces parsed side by side, and the
// rest of the part (its frame) is parsed on its own. The pieces are spliced
// into the frame's tree, which then equals the tree of the whole part.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "opc/package/task_runner.h"
#include "opc/package_error.h"
#include "pptx/xml/element.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx {

// Where a part can be cut: the content of one element, found by a light
// scan of the markup, and the start of each of its element children.
struct SplitPlan {
  std::vector<size_t> path;           // index among element children, from the root down
  size_t content_begin = 0;           // just after the element's start tag
  size_t content_end = 0;             // at the '<' of its end tag
  std::vector<size_t> child_starts;   // the '<' of each element child, in order
};

// The element whose content is best cut for `pieces` parses side by side:
// the one that makes the longest parse (the frame, its widest child, or an
// even share of its content) shortest, if that is at most half the part.
// Nothing for a part the scan does not understand plainly (a document type,
// an encoding other than UTF-8, unbalanced markup), which is then parsed in
// one piece.
std::optional<SplitPlan> plan_split(std::string_view bytes, size_t pieces);

// The same result as parse_xml_part(bytes, part, budget), with the same
// charges to `budget`, using `runner` for the pieces when the part is worth
// cutting. Whatever the pieces cannot settle alone (an error, a limit, an
// unusual part) is parsed again in one piece, so errors are those of the
// whole part.
opc::PackageResult<XmlElement> parse_xml_part_in_pieces(std::string_view bytes, std::string_view part,
                                                        ParseBudget& budget, opc::TaskRunner& runner);

}  // namespace vmq::pptx
