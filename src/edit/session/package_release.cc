#include "edit/session/package_release.h"

#include <utility>

#include "pptx/threads/worker_pool.h"

namespace vmq::edit {
namespace {

// Freeing a few dozen parts of many shapes takes milliseconds on one thread.
constexpr size_t kMinShapesSideBySide = 256;

template <typename Part>
size_t shape_count(const std::vector<Part>& parts) {
  size_t count = 0;
  for (const Part& part : parts) count += part.shapes.size();
  return count;
}

void release_package(const pptx::PptxPackage* shared) noexcept {
  // Made non-const by share_package, so its last holder may take it apart.
  std::unique_ptr<pptx::PptxPackage> package(const_cast<pptx::PptxPackage*>(shared));
  const size_t slides = package->slides.size(), layouts = package->layouts.size(),
               masters = package->masters.size();
  const size_t parts = slides + layouts + masters;
  const size_t shapes =
      shape_count(package->slides) + shape_count(package->layouts) + shape_count(package->masters);
  if (parts < 2 || shapes < kMinShapesSideBySide) return;  // freed here; the workers are never asked
  try {
    pptx::WorkerPool& pool = pptx::WorkerPool::shared();
    if (pool.workers() == 0) return;
    pool.run(parts, pool.workers(), [&](size_t i) {
      if (i < slides) {
        pptx::Slide gone = std::move(package->slides[i]);
      } else if (i < slides + layouts) {
        pptx::SlideLayout gone = std::move(package->layouts[i - slides]);
      } else {
        pptx::SlideMaster gone = std::move(package->masters[i - slides - layouts]);
      }
    });
  } catch (...) {
    // Whatever was not freed side by side is freed with the package.
  }
}

}  // namespace

std::shared_ptr<const pptx::PptxPackage> share_package(pptx::PptxPackage package) {
  // Should the shared pointer fail to take it, it calls the deleter itself.
  return std::shared_ptr<const pptx::PptxPackage>(new pptx::PptxPackage(std::move(package)), release_package);
}

}  // namespace vmq::edit
