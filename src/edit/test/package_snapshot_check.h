// The gtest form of opening_snapshot_difference: a failure names where the
// two snapshots part.
#pragma once

#include <gtest/gtest.h>

#include "edit/test/opening_snapshot_difference.h"

namespace vmq::edit::testing {

inline ::testing::AssertionResult same_opening_snapshot(const pptx::PptxPackage& package) {
  auto difference = opening_snapshot_difference(package);
  if (!difference.empty()) return ::testing::AssertionFailure() << difference;
  return ::testing::AssertionSuccess();
}

}  // namespace vmq::edit::testing
