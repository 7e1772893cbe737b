/*
 * Checks positions and rectangles against kMaxCoordinate and returns the first failure as
 * InvalidGeometry, or an empty status when the values pass.
 */
#include <cstdlib>
#include <string>

#include "edit/shape_edits/shape_edits.h"

namespace vmq::edit {
namespace {

bool beyond(int64_t value) {
  // Written without abs(): INT64_MIN has no positive counterpart.
  return value > kMaxCoordinate || value < -kMaxCoordinate;
}

EditError coordinate(int64_t value) {
  return EditError::with_text(EditErrorKind::InvalidGeometry,
                              "coordinate " + std::to_string(value) + " exceeds the safe range");
}

}  // namespace

// The limit is inclusive: 10^15 passes and 10^15 + 1 fails. edit_frame also sends a width and
// height through here, which lets a size of zero pass.
EditStatus check_shape_position(int64_t x, int64_t y) {
  if (beyond(x)) return coordinate(x);
  if (beyond(y)) return coordinate(y);
  return std::nullopt;
}

EditStatus check_shape_rect(const ShapeRect& rect) {
  if (auto failed = check_shape_position(rect.x, rect.y)) return failed;
  if (rect.width <= 0 || rect.height <= 0) {
    return EditError::with_text(EditErrorKind::InvalidGeometry, "shape width and height must be positive");
  }
  // Both sizes are positive by now, so only the upper limit is left to test.
  if (rect.width > kMaxCoordinate) return coordinate(rect.width);
  if (rect.height > kMaxCoordinate) return coordinate(rect.height);
  return std::nullopt;
}

}  // namespace vmq::edit
