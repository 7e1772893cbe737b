/*
 * Moves the package into shared const storage, so its holders share one object.
 */
#include "edit/session/package_release.h"

#include <utility>

namespace vmq::edit {

std::shared_ptr<const pptx::PptxPackage> share_package(pptx::PptxPackage package) {
  return std::make_shared<const pptx::PptxPackage>(std::move(package));
}

}  // namespace vmq::edit
