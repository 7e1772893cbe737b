// The inheritance chain of a slide: the slide itself, the layout it uses and
// the master that layout belongs to, found in the package model with fixed
// fallbacks, so rendering and export agree on it.
#pragma once

#include <optional>
#include <string_view>

#include "pptx/model/package/pptx_package.h"

namespace vmq::pptx {

// References into the package; each may be absent.
struct LayoutChain {
  const Slide* slide = nullptr;
  const SlideLayout* layout = nullptr;
  const SlideMaster* master = nullptr;
};

// A given layout path wins over the slide's own reference. A layout path
// that names no layout falls back to the first layout; the master is the
// one the layout names, else the one listing the layout, else the first.
// Part paths compare exactly.
LayoutChain resolve_layout_chain(const PptxPackage& package, std::optional<std::string_view> slide_part_path,
                                 std::optional<std::string_view> layout_part_path);

}  // namespace vmq::pptx
