// The package's compact JSON text as the meta map stores it ("packageJson"),
// and its decoding back into a package model.
#pragma once

#include <string>
#include <string_view>

#include "edit/error/edit_error.h"
#include "pptx/model/package/pptx_package.h"

namespace vmq::edit {

std::string write_package_text(const pptx::PptxPackage& package);

// InvalidDeckState with the reader's message (line and column) on failure;
// anything but white space after the value is refused.
EditResult<pptx::PptxPackage> read_package_text(std::string_view bytes);

}  // namespace vmq::edit
