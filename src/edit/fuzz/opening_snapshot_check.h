// What both opening snapshot fuzz targets check of a deck: when it loads,
// the snapshot worked out straight from the package must be the one read
// back from the document bootstrap writes, or fail with the same error.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "edit/test/opening_snapshot_difference.h"
#include "pptx/fuzz/fuzz_limits.h"
#include "pptx/load/package_loader.h"

namespace vmq::edit::fuzzing {

// The package when the deck loads, for further checks.
inline std::optional<pptx::PptxPackage> check_opening_snapshot(std::span<const uint8_t> deck) {
  auto result = pptx::load::parse_package(deck, pptx::fuzzing::package_limits());
  auto* package = std::get_if<pptx::PptxPackage>(&result);
  if (package == nullptr) return std::nullopt;
  const std::string difference = testing::opening_snapshot_difference(*package);
  if (!difference.empty()) {
    std::fprintf(stderr, "opening snapshots differ: %s\n", difference.c_str());
    __builtin_trap();
  }
  return std::move(*package);
}

}  // namespace vmq::edit::fuzzing
