// Re-emission of a parsed picture as a new canonical text that holds only
// allowed elements and attributes, every value parsed and written again, every
// reference checked, and the document's style sheets merged into one. Only
// this text is parsed again, audited and drawn.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "svg/document.h"
#include "svg/rejection.h"

namespace vmq::svg {

inline constexpr size_t kMaxRewrittenBytes = 3'145'728;

enum class ElementTreatment : uint8_t { Emit = 0, Hide = 1, Drop = 2 };

struct Classified {
  SvgRejection code = kAccepted;  // NotAllowed, or accepted with `treatment`
  ElementTreatment treatment = ElementTreatment::Emit;
};
Classified classify_svg_element(const SvgDocument& document, uint32_t node, ElementTreatment inherited);

struct Rewritten {
  SvgRejection code = kAccepted;
  std::string text;
};
Rewritten rewrite_svg_markup(const SvgDocument& document);

void escape_svg_text(std::string& out, std::string_view text);

}  // namespace vmq::svg
