// The opening snapshot worked out two ways, for tests and the fuzzer: read
// back from the document bootstrap writes (what the meta gate returns), and
// straight from the package. They must agree: the same snapshot, or the
// same error.
#pragma once

#include <cmath>
#include <string>
#include <utility>

#include "edit/snapshot/deck_snapshot.h"
#include "edit/snapshot/package_snapshot.h"
#include "edit/test/bootstrap_fixture.h"

namespace vmq::edit::testing {

inline EditResult<DeckSnapshot> snapshot_through_document(const pptx::PptxPackage& package) {
  crdt::Doc doc(kBootstrapClientId);
  if (auto failed = bootstrap_document(doc, package, kFingerprint)) return *failed;
  auto gate = package_from_meta(doc, &package);
  if (!gate) return gate.error();
  return std::move(gate->snapshot);
}

// A NaN the package holds (a layout placeholder's rotation, say) reaches
// both snapshots as NaN; that is agreement, though NaN != NaN.
inline bool same_number(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

inline bool same_frame(const std::optional<InheritedTransform>& a, const std::optional<InheritedTransform>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  InheritedTransform x = *a;
  InheritedTransform y = *b;
  x.rotationDeg = y.rotationDeg = 0;
  return x == y && same_number(a->rotationDeg, b->rotationDeg);
}

inline bool same_adjusts(const pptx::AdjustValues& a, const pptx::AdjustValues& b) {
  if (a.size() != b.size()) return false;
  for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
    if (x->first != y->first || !same_number(x->second, y->second)) return false;
  }
  return true;
}

// "<shape id> <field>" for the first field in which two records part, depth
// first; empty when they agree. Fields that went through a JSON column or
// a story hold no NaN (written as null, read as none or refused).
inline std::string shape_difference(const ShapeRecord& a, const ShapeRecord& b) {
  const std::pair<const char*, bool> fields[] = {
      {"id", a.id == b.id},
      {"sourceId", a.sourceId == b.sourceId},
      {"kind", a.kind == b.kind},
      {"name", a.name == b.name},
      {"box", a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height},
      {"rotationDeg", same_number(a.rotationDeg, b.rotationDeg)},
      {"flips", a.flipH == b.flipH && a.flipV == b.flipV},
      {"inherited", same_frame(a.inherited, b.inherited)},
      {"hidden", a.hidden == b.hidden},
      {"geometry", a.geometry == b.geometry},
      {"adjustValues", same_adjusts(a.adjustValues, b.adjustValues)},
      {"placeholder", a.placeholder == b.placeholder},
      {"fill", a.fill == b.fill},
      {"resolvedFillColor", a.resolvedFillColor == b.resolvedFillColor},
      {"outline", a.outline == b.outline},
      {"resolvedOutlineColor", a.resolvedOutlineColor == b.resolvedOutlineColor},
      {"mediaPartPath", a.mediaPartPath == b.mediaPartPath},
      {"pendingMedia", a.pendingMedia == b.pendingMedia},
      {"blipEffects", a.blipEffects == b.blipEffects},
      {"graphic", a.graphic == b.graphic},
      {"textStories", a.textStories == b.textStories},
      {"children", a.children.size() == b.children.size()},
  };
  for (const auto& [field, same] : fields) {
    if (!same) return a.id + " " + field;
  }
  for (size_t i = 0; i < a.children.size(); ++i) {
    auto difference = shape_difference(a.children[i], b.children[i]);
    if (!difference.empty()) return difference;
  }
  return {};
}

// How the two snapshots of `package` part, in words; empty when they agree
// (the same snapshot, or errors of the same kind and text).
inline std::string opening_snapshot_difference(const pptx::PptxPackage& package) {
  auto through_document = snapshot_through_document(package);
  auto direct = snapshot_of_package(package);
  auto error_text = [](const auto& result) { return result.ok() ? std::string("ok") : fmt_edit_error(result.error()); };
  if (through_document.ok() != direct.ok() ||
      (!direct.ok() && (through_document.error().kind != direct.error().kind ||
                        error_text(through_document) != error_text(direct)))) {
    return "document: " + error_text(through_document) + "; package: " + error_text(direct);
  }
  if (!direct.ok()) return {};
  const DeckSnapshot& a = *through_document;
  const DeckSnapshot& b = *direct;
  if (a.widthEmu != b.widthEmu || a.heightEmu != b.heightEmu || a.commentFlavor != b.commentFlavor) {
    return "deck fields differ";
  }
  if (a.comments != b.comments) return "comments differ";
  if (a.slides.size() != b.slides.size()) return "slide counts differ";
  for (size_t i = 0; i < a.slides.size(); ++i) {
    const SlideRecord& x = a.slides[i];
    const SlideRecord& y = b.slides[i];
    if (x.id != y.id || x.sourcePartPath != y.sourcePartPath || x.layoutPartPath != y.layoutPartPath ||
        x.name != y.name || x.notes != y.notes) {
      return "slide " + x.id + " fields differ";
    }
    if (x.shapes.size() != y.shapes.size()) return "slide " + x.id + " shape counts";
    for (size_t k = 0; k < x.shapes.size(); ++k) {
      auto difference = shape_difference(x.shapes[k], y.shapes[k]);
      if (!difference.empty()) return "shape " + difference + " differs";
    }
  }
  return {};
}

}  // namespace vmq::edit::testing
