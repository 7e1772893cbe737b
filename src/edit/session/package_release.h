// The package a session shares. A big package is freed with the workers'
// help once its last holder lets go: its slides, layouts and masters side by
// side, the rest on the releasing thread.
#pragma once

#include <memory>

#include "pptx/model/package/pptx_package.h"

namespace vmq::edit {

std::shared_ptr<const pptx::PptxPackage> share_package(pptx::PptxPackage package);

}  // namespace vmq::edit
