// Whether a re-emitted picture may be drawn at all: an allow-list walk over
// its elements and attributes, measures of the values that make drawing
// expensive, then references, cycles and the totals of the document as
// `use`, clip paths and gradients expand it, against fixed limits.
#pragma once

#include "svg/document.h"
#include "svg/rejection.h"

namespace vmq::svg {

inline constexpr size_t kMaxAuditRecords = 32'768;
inline constexpr uint64_t kMaxGradientStops = 256;
inline constexpr uint64_t kMaxGradientChain = 4;
inline constexpr uint64_t kMaxExpandedElements = 32'768;
inline constexpr uint64_t kMaxExpandedDepth = 64;

SvgRejection audit_svg(const SvgDocument& document);

}  // namespace vmq::svg
