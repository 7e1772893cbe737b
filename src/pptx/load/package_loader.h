// From the bytes of a .pptx package to its PptxPackage, under one set of
// parse limits shared by every part of the package.
#pragma once

#include <cstdint>
#include <span>

#include "opc/package_error.h"
#include "pptx/model/package/pptx_package.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::load {

// Runs the stages in their fixed order; the first failure ends the load and
// is returned unchanged. Nothing is kept between calls.
opc::PackageResult<PptxPackage> parse_package(std::span<const uint8_t> bytes, const ParseLimits& limits);

}  // namespace vmq::pptx::load
