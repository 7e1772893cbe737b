// Package records built in code for tests and benchmarks of everything that
// reads or writes the package text.
#pragma once

#include <cstddef>

#include "pptx/model/package/pptx_package.h"

namespace vmq::pptx::testing {

// A small package holding every record kind with its optional parts set:
// slides with nested groups, pictures, a table, chart, diagram and unknown
// frames and text with runs; layouts; a master with text styles and a
// colour map; a theme with fonts, a format scheme (absent entries included)
// and background pictures; media with bytes; relationships; legacy and
// modern comment authors and comments; a chart part; a diagram drawing;
// table styles; connectors counted. Texts hold characters that need escapes.
PptxPackage make_sample_package();

// A package whose text is at least `target_bytes` long: the sample's parts
// plus generated slides full of shapes and text, and media parts, about a
// third of the text being media. Deterministic for a given target.
PptxPackage make_large_package(size_t target_bytes);

}  // namespace vmq::pptx::testing
