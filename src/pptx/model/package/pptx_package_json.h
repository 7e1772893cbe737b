// The package text: the compact JSON form of a whole PptxPackage that the
// deck document stores under "packageJson". Reading fills only the
// fourteen JSON fields; writing ignores the loaded-package extras.
//
// A package text may come from a peer: its part paths are model data here
// and are never used as ZIP entry names without the writer's own checks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "json/codec.h"
#include "pptx/model/package/pptx_package.h"

VMQ_JSON_DECLARE(vmq::pptx::ShapeElementCounts)
VMQ_JSON_DECLARE(vmq::pptx::PptxPackage)

namespace vmq::pptx {

// Reads a package text (UTF-8 checked); white space may surround it.
json::Result<PptxPackage> package_from_json(std::span<const uint8_t> bytes);
json::Result<PptxPackage> package_from_json(std::string_view bytes);

// Appends the compact package text to `out`. Never fails.
void write_pptx_package(const PptxPackage& package, std::string& out);
// The length of the text write_pptx_package appends, found without it, and
// a length no shorter found for less (numbers counted at their longest).
uint64_t pptx_package_text_size(const PptxPackage& package);
uint64_t pptx_package_text_bound(const PptxPackage& package);
std::string package_to_json(const PptxPackage& package);

}  // namespace vmq::pptx
