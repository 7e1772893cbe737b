// Resolving a Markup Compatibility "AlternateContent" block to the branch both
// readers and writers use.
#pragma once

#include <cstddef>
#include <optional>

#include "pptx/xml/element.h"

namespace vmq::pptx {

// Position within `alternate_content.children` (text nodes counted) of the
// first "Choice" whose every required prefix is declared, on the Choice or on
// the AlternateContent element, as the 2006 DrawingML or PresentationML main
// namespace; otherwise of the first "Fallback"; none when neither exists.
std::optional<size_t> select_alternate_content(const XmlElement& alternate_content);

inline constexpr std::string_view kDrawingMlMainNamespace = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr std::string_view kPresentationMlMainNamespace =
    "http://schemas.openxmlformats.org/presentationml/2006/main";

}  // namespace vmq::pptx
