// Spreadsheet number-format codes as chart labels use them: sections,
// General, the placeholders 0 # ?, one decimal point, grouping, percent,
// literal text, currency and colour brackets. Dates, times, exponents and
// conditions are refused with no text, and so is anything whose result
// could not be written exactly (a non-finite scaled value, huge paddings).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vmq::render::chart {

// The text of `value` under `code`, or nothing when the code is not
// supported here (the caller then formats the value its own way). An
// empty text is a real result: an empty section hides the value.
std::optional<std::string> format_number_code(double value, std::string_view code);

// "1234567.5" -> "1,234,567.5": commas in the digits before the first '.'.
std::string group_thousands(std::string_view number);

// A value in plain decimal notation with no decimals when its magnitude is
// at least 100 or it lies within 0.01 of a whole number, else one decimal.
std::string plain_number_text(double value);

}  // namespace vmq::render::chart
