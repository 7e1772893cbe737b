/*
 * Builds the shape-limit error from kMaxShapes, so text and limit cannot drift apart, and words
 * each error kind for display.
 */
#include "display/layout_error.h"

namespace vmq::display {

LayoutError LayoutError::too_many_shapes() {
  return resource_limit("more than " + std::to_string(kMaxShapes) + " shapes");
}

std::string LayoutError::message() const {
  switch (kind) {
    case LayoutErrorKind::SlideIndexOutsideDeck:
      return "slide index " + std::to_string(index) + " is outside the deck";
    case LayoutErrorKind::NoFontRegistered:
      return "no font has been registered for slide text";
    case LayoutErrorKind::FontError:
      return "font error: " + text;
    case LayoutErrorKind::ResourceLimit:
      // Leaves the switch for the shared return below, which also gives the function a result
      // after the switch.
      break;
  }
  return "render resource limit exceeded: " + text;
}

}  // namespace vmq::display
