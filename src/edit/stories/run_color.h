// The one spelling of a run colour in stories: "#" and six upper-case
// digits, the form bootstrap stores and every record reports.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vmq::edit {

// "ff8800", "#ff8800" and "#FF8800" all give "#FF8800" (eight digits, an
// alpha, likewise); any other text is none.
std::optional<std::string> normal_run_color(std::string_view color);

// A stored colour as readers report it: its normal form when it has one,
// else the text as stored.
std::string reported_run_color(std::string_view stored);

}  // namespace vmq::edit
