// Charts generated from a seed for tests, seeds and benchmarks: every
// optional member present or absent, gaps, infinities, texts that need
// escapes, empty and absent lists, and point labels nested a few levels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pptx/model/chart/chart_space.h"

namespace vmq::pptx::testing {

ChartSpace make_random_chart(uint64_t seed);

// A chart whose text is large: `series` series of `points` points each,
// with categories, point overrides, point labels and styles set.
ChartSpace make_large_chart(size_t series, size_t points);

}  // namespace vmq::pptx::testing
