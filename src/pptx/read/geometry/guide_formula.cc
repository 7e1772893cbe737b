#include "pptx/read/geometry/guide_formula.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "pptx/read/attr/attribute_readers.h"

namespace vmq::pptx::read {
namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;

double first_non_zero(std::initializer_list<double> exponents) {
  for (double e : exponents) {
    if (e != 0) return e;
  }
  return 0;
}

double angle_radians(double sixty_thousandths) { return sixty_thousandths / 60000 * kDegreesToRadians; }

struct Operator {
  std::string_view name;
  size_t operands;
};

constexpr Operator kOperators[] = {
    {"val", 1}, {"abs", 1}, {"sqrt", 1}, {"max", 2},  {"min", 2},  {"at2", 2},  {"cos", 2},   {"sin", 2},  {"tan", 2},
    {"*/", 3},  {"+-", 3},  {"+/", 3},   {"?:", 3},   {"pin", 3},  {"mod", 3},  {"cat2", 3},  {"sat2", 3},
};

std::optional<GuideValue> apply_operator(std::string_view op, const std::vector<GuideValue>& v) {
  auto x = [&] { return v[0]; };
  auto y = [&] { return v[1]; };
  auto z = [&] { return v[2]; };
  if (op == "val") return x();
  if (op == "abs") return GuideValue{std::fabs(x().number), x().exponent};
  if (op == "sqrt") {
    if (!(x().number >= 0)) return std::nullopt;
    return GuideValue{std::sqrt(x().number), x().exponent * 0.5};
  }
  if (op == "max") return x().number >= y().number ? x() : y();
  if (op == "min") return x().number <= y().number ? x() : y();
  if (op == "at2") return GuideValue{std::atan2(y().number, x().number) * kRadiansToDegrees * 60000, 0};
  if (op == "cos") return GuideValue{x().number * std::cos(angle_radians(y().number)), x().exponent};
  if (op == "sin") return GuideValue{x().number * std::sin(angle_radians(y().number)), x().exponent};
  if (op == "tan") return GuideValue{x().number * std::tan(angle_radians(y().number)), x().exponent};
  if (op == "*/") {
    if (z().number == 0) return std::nullopt;
    return GuideValue{x().number * y().number / z().number, x().exponent + y().exponent - z().exponent};
  }
  if (op == "+-") {
    return GuideValue{x().number + y().number - z().number, first_non_zero({x().exponent, y().exponent, z().exponent})};
  }
  if (op == "+/") {
    if (z().number == 0) return std::nullopt;
    return GuideValue{(x().number + y().number) / z().number,
                      first_non_zero({x().exponent, y().exponent}) - z().exponent};
  }
  if (op == "?:") return x().number > 0 ? y() : z();
  if (op == "pin") {
    if (x().number > y().number) return x();
    if (z().number < y().number) return z();
    return y();
  }
  if (op == "mod") {
    return GuideValue{std::hypot(std::hypot(x().number, y().number), z().number),
                      first_non_zero({x().exponent, y().exponent, z().exponent})};
  }
  if (op == "cat2") return GuideValue{x().number * std::cos(std::atan2(z().number, y().number)), x().exponent};
  if (op == "sat2") return GuideValue{x().number * std::sin(std::atan2(z().number, y().number)), x().exponent};
  return std::nullopt;
}

}  // namespace

GuideEnvironment predefined_guide_environment(double w, double h) {
  GuideEnvironment env;
  double ss = std::min(w, h);
  double ls = std::max(w, h);
  auto length = [&](std::string name, double value) { env[std::move(name)] = GuideValue{value, 1}; };
  length("w", w);
  length("h", h);
  length("ss", ss);
  length("ls", ls);
  length("hc", w / 2);
  length("vc", h / 2);
  length("l", 0);
  length("t", 0);
  length("r", w);
  length("b", h);
  for (int n : {2, 3, 4, 5, 6, 8, 10, 12, 32}) length("wd" + std::to_string(n), w / n);
  for (int n : {2, 3, 4, 5, 6, 8}) length("hd" + std::to_string(n), h / n);
  for (int n : {2, 4, 6, 8, 16, 32}) length("ssd" + std::to_string(n), ss / n);
  auto angle = [&](std::string name, double value) { env[std::move(name)] = GuideValue{value, 0}; };
  angle("cd2", 10800000);
  angle("cd4", 5400000);
  angle("cd8", 2700000);
  angle("3cd4", 16200000);
  angle("3cd8", 8100000);
  angle("5cd8", 13500000);
  angle("7cd8", 18900000);
  return env;
}

bool formula_uses_names(std::string_view formula) {
  const std::vector<std::string_view> tokens = split_unicode_space(formula);
  for (size_t i = 1; i < tokens.size(); ++i) {
    if (!parse_finite_number(tokens[i])) return true;
  }
  return false;
}

std::optional<GuideValue> evaluate_guide_formula(std::string_view formula, const GuideEnvironment& environment) {
  std::vector<std::string_view> tokens = split_unicode_space(formula);
  if (tokens.empty()) return std::nullopt;
  const Operator* op = nullptr;
  for (const Operator& candidate : kOperators) {
    if (candidate.name == tokens[0]) op = &candidate;
  }
  if (!op || tokens.size() - 1 != op->operands) return std::nullopt;
  std::vector<GuideValue> operands;
  for (size_t i = 1; i < tokens.size(); ++i) {
    if (auto number = parse_finite_number(tokens[i])) {
      operands.push_back(GuideValue{*number, 0});
      continue;
    }
    auto found = environment.find(tokens[i]);
    if (found == environment.end()) return std::nullopt;
    operands.push_back(found->second);
  }
  auto result = apply_operator(op->name, operands);
  if (!result || !std::isfinite(result->number)) return std::nullopt;
  return result;
}

}  // namespace vmq::pptx::read
