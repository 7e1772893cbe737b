// The package a session shares, read-only, among its holders.
#pragma once

#include <memory>

#include "pptx/model/package/pptx_package.h"

namespace vmq::edit {

std::shared_ptr<const pptx::PptxPackage> share_package(pptx::PptxPackage package);

}  // namespace vmq::edit
