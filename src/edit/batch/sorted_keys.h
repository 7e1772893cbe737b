// Answers keep the keys of every object in ascending byte order. The view
// writers write their records in a fixed order of their own; this rewrites
// such compact JSON text with each object's members sorted by key, leaving
// every value's text as it was.
#pragma once

#include <string>
#include <string_view>

namespace vmq::edit {

// `compact` is compact JSON as this system's writers produce it (no white
// space, no repeated keys); keys are compared in their written form, which
// orders ASCII keys by their bytes. Appends the sorted text to `out`.
void append_with_sorted_keys(std::string_view compact, std::string& out);

}  // namespace vmq::edit
