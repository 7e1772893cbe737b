// Writing a deck back into a package. An unchanged deck is its source parts
// written again; an edited one is the source parts patched by a save plan.
// Every part the save does not change keeps its source bytes, and the ZIP
// writer copies such a part with its source entry's compressed data.
#pragma once

#include <cstdint>
#include <vector>

#include "opc/package_error.h"
#include "pptx/model/package/pptx_package.h"
#include "pptx/write/save_plan.h"

namespace vmq::pptx::write {

// The source parts in archive order, as they are.
opc::PackageResult<std::vector<uint8_t>> reopen_source_package(const PptxPackage& source);

// Applies the plan to the source package. The first failure ends the save
// and nothing is written.
opc::PackageResult<std::vector<uint8_t>> save_package(const PptxPackage& source, const SavePlan& plan);

}  // namespace vmq::pptx::write
