// One pass over the raw bytes of a picture text, without parsing it, that
// bounds what the XML parser will be asked to do: tags, attributes, namespace
// declarations, nesting, and no document type or markup declarations.
#pragma once

#include <cstddef>
#include <string_view>

#include "svg/rejection.h"

namespace vmq::svg {

inline constexpr size_t kMaxMarkupBytes = 131'072;    // "<" bytes, and "=" bytes, each
inline constexpr size_t kMaxTagAttributes = 64;
inline constexpr size_t kMaxNamespaceDeclarations = 64;  // in scope, and distinct in the text
inline constexpr size_t kMaxOpenElements = 64;

SvgRejection precheck_svg_markup(std::string_view text);

}  // namespace vmq::svg
