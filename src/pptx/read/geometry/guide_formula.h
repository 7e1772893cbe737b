// Evaluation of DrawingML guide formulas ("*/ w 1 2") over an environment of
// named values that carry the power of length they stand for.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vmq::pptx::read {

struct GuideValue {
  double number = 0;
  double exponent = 0;  // 0 plain numbers and angles, 1 lengths, 2 areas
};

using GuideEnvironment = std::map<std::string, GuideValue, std::less<>>;

// The shape-size variables and angle constants for a w x h shape.
GuideEnvironment predefined_guide_environment(double width, double height);

// The formula's value, or none when its operator is unknown, its operand
// count is wrong, an operand is neither a finite number nor a defined
// name, a division has a zero divisor, "sqrt" gets a negative or NaN
// operand, or the result is not finite.
std::optional<GuideValue> evaluate_guide_formula(std::string_view formula, const GuideEnvironment& environment);

// Whether evaluating the formula may look a name up: some operand is not
// number text. ("val 50000" needs no environment.)
bool formula_uses_names(std::string_view formula);

}  // namespace vmq::pptx::read
