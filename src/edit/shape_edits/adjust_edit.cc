/*
 * Replaces the adjust values of one shape on a slide and returns those before and after. The guide
 * names and numbers are checked before the transaction opens; the row's own conditions are checked
 * inside it, ahead of the single write. Each value is clamped for the row's geometry, so what the
 * caller gets back as the result can differ from what it asked for.
 */
#include <algorithm>
#include <cmath>

#include "edit/ops/edit_transaction.h"
#include "edit/rows/json_columns.h"
#include "edit/shape_edits/shape_edits.h"
#include "edit/shape_edits/slide_shape_row.h"
#include "edit/style/message_values.h"

namespace vmq::edit {
namespace {

constexpr size_t kMaxAdjustments = 32;
// What a guide's value can be once saved: 32 bits in 1/100000.
constexpr double kStoredGuideBound = 21474.83647;

EditError adjustment_error(std::string message) {
  return EditError::with_text(EditErrorKind::InvalidAdjustment, std::move(message));
}

// "adj", or "adj" and 1 to 32 without sign or leading zero.
bool is_guide_name(std::string_view name) {
  // A name shorter than three characters returns here, before substr(3), which would throw for it.
  if (name.substr(0, 3) != "adj") return false;
  const std::string_view digits = name.substr(3);
  if (digits.empty()) return true;
  // Two digits at most also keeps the sum below far from overflow. "adj0" and "adj01" stop here,
  // "adj33" at the range check, while "adj12" builds 1, then 12, and passes.
  if (digits.size() > 2 || digits.front() == '0') return false;
  int number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + (c - '0');
  }
  return number >= 1 && number <= 32;
}

EditStatus check_adjustments(const std::map<std::string, double>& adjustments) {
  if (adjustments.size() > kMaxAdjustments) {
    return adjustment_error("at most " + std::to_string(kMaxAdjustments) + " values are allowed");
  }
  for (const auto& [name, value] : adjustments) {
    if (!is_guide_name(name)) return adjustment_error("unrecognized guide name " + quoted_text(name));
    // Must come before clamped_guide, where NaN would silently turn into the lower bound and an
    // infinity into one of the limits.
    if (!std::isfinite(value)) return adjustment_error("guide " + quoted_text(name) + " must be finite");
  }
  return std::nullopt;
}

// A rounded rectangle's corner cannot pass half the shorter side; other
// guides keep their value (presets set some far outside 0 to 1, and drawing
// pins each guide itself), within what a saved guide can hold.
double clamped_guide(std::string_view geometry, std::string_view name, double value) {
  // For a roundRect, 0.7 becomes 0.5 and -0.1 becomes 0; the same 0.7 for another geometry is
  // kept.
  if (geometry == "roundRect" && name == "adj") return std::min(0.5, std::max(0.0, value));
  return std::min(kStoredGuideBound, std::max(-kStoredGuideBound, value));
}

}  // namespace

EditResult<AdjustEdit> set_shape_adjust_step(EditSession& session, OriginKind origin, std::string_view slide_id,
                                             std::string_view shape_id,
                                             const std::map<std::string, double>& adjustments) {
  if (auto failed = check_adjustments(adjustments)) return *failed;
  return run_edit(session, origin, UndoCapture::Merge, [&](EditTransaction& edit) -> EditResult<AdjustEdit> {
    auto row = slide_shape_row(edit.txn(), slide_id, shape_id);
    if (!row) return row.error();
    if (auto failed = check_styleable_shape(*row)) return *failed;
    auto geometry = get_shape_geometry(*row);
    if (!geometry) return geometry.error();
    if (*geometry == "custom") {
      return EditError::with_text(EditErrorKind::InvalidGeometry, "custom geometry does not support shape adjustments");
    }
    if (map_get_bool(*row, "hasPresetGeometry") == false) {
      return EditError::with_text(EditErrorKind::InvalidGeometry,
                                  "shape without preset geometry does not support shape adjustments");
    }
    auto before = get_adjust_values_json(*row);
    if (!before) return before.error();
    AdjustEdit result{std::string(slide_id), std::string(shape_id), std::move(*before), {}};
    // Filled from the request alone: guides found in before are not carried over, so an empty
    // request gives an empty set.
    for (const auto& [name, value] : adjustments) result.after[name] = clamped_guide(*geometry, name, value);
    if (auto failed = put_adjust_values_json(*row, edit.txn(), result.after)) return *failed;
    return result;
  });
}

}  // namespace vmq::edit
