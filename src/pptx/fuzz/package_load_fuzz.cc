// Fuzzes the whole package loader: ZIP container, every XML part and every
// stage. Any input must end in a package or in an error with a message, and
// a loaded package must keep its invariants; its package text must read
// back into the same records and the same text.
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

#include "pptx/fuzz/fuzz_limits.h"
#include "pptx/load/package_loader.h"
#include "pptx/model/package/pptx_package_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto result =
      vmq::pptx::load::parse_package(std::span<const uint8_t>(data, size), vmq::pptx::fuzzing::package_limits());
  if (auto* error = std::get_if<vmq::opc::PackageError>(&result)) {
    if (error->display().empty()) __builtin_trap();
    return 0;
  }
  const auto& package = std::get<vmq::pptx::PptxPackage>(result);
  if (package.slides.size() != package.presentation.slides.size()) __builtin_trap();
  for (size_t i = 0; i < package.slides.size(); ++i) {
    if (package.slides[i].part_path != package.presentation.slides[i].part_path) __builtin_trap();
  }
  for (const auto& [source, list] : package.relationships) {
    for (const auto& relationship : list) {
      const bool external = relationship.target_mode == vmq::pptx::TargetMode::External;
      if (external == relationship.resolved_target.has_value()) __builtin_trap();
    }
  }
  const std::string text = vmq::pptx::package_to_json(package);
  auto reread = vmq::pptx::package_from_json(text);
  if (!reread || !reread->same_content(package) || vmq::pptx::package_to_json(*reread) != text) __builtin_trap();
  return 0;
}
