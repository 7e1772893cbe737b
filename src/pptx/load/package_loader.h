// From the bytes of a .pptx package to its PptxPackage, under one set of
// parse limits shared by every part of the package.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "opc/package/shared_bytes.h"
#include "opc/package_error.h"
#include "pptx/model/package/pptx_package.h"
#include "pptx/xml/parse_budget.h"

namespace vmq::pptx::load {

// Runs the stages in their fixed order on the calling thread; the first
// failure ends the load and is returned unchanged. Nothing is kept between
// calls.
// `bytes` is copied once into the package's source bytes.
opc::PackageResult<PptxPackage> parse_package(std::span<const uint8_t> bytes, const ParseLimits& limits);
// The same over a buffer the caller already holds: the package shares it as
// its source bytes instead of copying it. A null buffer reads as empty.
opc::PackageResult<PptxPackage> parse_package(std::shared_ptr<const std::vector<uint8_t>> bytes,
                                              const ParseLimits& limits);
// The same over bytes kept alive by their owner, which the package then
// shares (bytes without an owner get their stored entries copied).
opc::PackageResult<PptxPackage> parse_shared_package(opc::SharedBytes bytes, const ParseLimits& limits);

}  // namespace vmq::pptx::load
