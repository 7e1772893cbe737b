/*
 * Patches a shape's XML element in place from a ShapeUpdate, so whatever the update does not touch
 * keeps its source markup. A ShapePatcher lives for one shape and runs its steps in a fixed order:
 * transform, non-visual properties, fill, line, geometry, text, picture bytes, then the members of
 * a group. New children are inserted at chosen positions because the schema fixes the order of
 * child elements. Steps that can fail return a PackageStatus, and the first error stops the rest.
 * The line patch is also a free function, usable without a patcher.
 */
#include "pptx/write/shape_element_patch.h"

#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "pptx/read/fill/line_reader.h"
#include "pptx/write/drawing_writers.h"
#include "pptx/write/number_text.h"
#include "pptx/write/paragraph_writer.h"
#include "pptx/write/storable_text.h"
#include "pptx/write/tree_edits.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::write {

namespace {

XmlElement element(std::string_view prefix, std::string_view local) { return XmlElement(XmlString(qualified(prefix, local))); }

// Compares local names, so the prefix a part uses does not matter. Text nodes match nothing.
bool named_one_of(const XmlNode& node, std::initializer_list<std::string_view> locals) {
  const XmlElement* child = node.as_element();
  if (child == nullptr) return false;
  const std::string_view local = local_name(child->name);
  for (const std::string_view name : locals) {
    if (local == name) return true;
  }
  return false;
}

// Returns children.size() when nothing matches, which serves callers both as "not found" and as
// the append position.
size_t first_named(const XmlNodes& children, std::initializer_list<std::string_view> locals) {
  for (size_t i = 0; i < children.size(); ++i) {
    if (named_one_of(children[i], locals)) return i;
  }
  return children.size();
}

// Inserts `child` before the first child named one of `before`, or appends it.
XmlElement& insert_before(XmlElement& parent, XmlElement child, std::initializer_list<std::string_view> before) {
  // With children xfrm, prstGeom and effectLst, a new "ln" whose `before` list starts at effectLst
  // gets index 2 and lands between prstGeom and effectLst.
  const size_t at = first_named(parent.children, before);
  return *parent.children.emplace(parent.children.begin() + at, XmlNode(std::move(child)))->as_element();
}

// Replaces the first child named one of `locals`, or inserts before `before`.
void replace_or_insert(XmlElement& parent, XmlElement child, std::initializer_list<std::string_view> locals,
                       std::initializer_list<std::string_view> before) {
  // The new child may have another name than the one it replaces: a gradFill takes over the slot
  // of a solidFill, so the order around it holds.
  const size_t at = first_named(parent.children, locals);
  if (at < parent.children.size()) {
    *parent.children[at].as_element() = std::move(child);
    return;
  }
  insert_before(parent, std::move(child), before);
}

class ShapePatcher {
 public:
  ShapePatcher(XmlElement& shape, const ShapeUpdate& update, SlideWriteContext& slide)
      : shape_(shape), update_(update), slide_(slide), local_(local_name(shape.name)) {}

  // The transform step comes before rotation and flips, which then find any element it created. An
  // error leaves the edits made so far in the tree, so after a failure the shape must not be
  // written out.
  PackageStatus run() {
    if (auto failed = write_transform()) return failed;
    if (auto failed = write_rotation_and_flips()) return failed;
    write_non_visual();
    if (update_.fill) {
      XmlElement* properties = style_properties();
      if (properties == nullptr) return no_properties();
      auto fill = write_fill(*update_.fill, drawing(), slide_.part_path);
      if (auto* error = std::get_if<opc::PackageError>(&fill)) return std::move(*error);
      // The first list holds the alternative fill elements, of which a shape has one at a time.
      // The second holds the siblings that must come after a fill.
      replace_or_insert(*properties, std::move(std::get<XmlElement>(fill)),
                        {"noFill", "solidFill", "gradFill", "blipFill", "pattFill", "grpFill"},
                        {"ln", "effectLst", "effectDag", "scene3d", "sp3d", "extLst"});
    }
    if (update_.outline) {
      XmlElement* properties = style_properties();
      if (properties == nullptr) return no_properties();
      patch_line_element(*properties, *update_.outline, drawing());
    }
    if (update_.geometry) write_geometry();
    if (update_.adjustments_changed) {
      if (auto failed = write_adjustments()) return failed;
    }
    for (const TextBodyUpdate& body : update_.text_bodies) {
      if (auto failed = write_text_body(body)) return failed;
    }
    if (update_.media) {
      if (auto failed = write_media(*update_.media)) return failed;
    }
    // An empty list means the members are untouched, not that they are deleted. The members go
    // through patch_shape_element, the same slide context being passed down.
    if (!update_.children.empty()) return patch_shape_element(shape_, update_.children, slide_);
    return std::nullopt;
  }

 private:
  std::string_view drawing() const { return slide_.prefixes.drawing; }
  opc::PackageError fail(std::string detail) const { return opc::PackageError::write(slide_.part_path, std::move(detail)); }
  opc::PackageError no_properties() const { return fail("shape has no properties element"); }

  // Fill, line and geometry live in "grpSpPr" of a group, "spPr" otherwise.
  XmlElement* style_properties() { return find_child_mut(shape_, local_ == "grpSp" ? "grpSpPr" : "spPr"); }
  // A graphic frame carries its transform itself.
  XmlElement* transform_holder() { return local_ == "graphicFrame" ? &shape_ : style_properties(); }

  // Makes an empty "xfrm" and returns it for the caller to fill. The element takes the
  // presentation prefix in a graphic frame and the drawing prefix elsewhere, while its "off" and
  // "ext" children are in the drawing namespace in both cases.
  XmlElement& create_transform(XmlElement& holder) {
    const bool frame = local_ == "graphicFrame";
    XmlElement xfrm = element(frame ? slide_.prefixes.presentation : drawing(), "xfrm");
    size_t at = 0;
    // Skips text and the frame's non-visual properties. For text, nvGraphicFramePr, text, graphic
    // it stops at index 3, so the transform goes right before the graphic; in "spPr" it goes
    // before the first element.
    while (at < holder.children.size() &&
           !(holder.children[at].is_element() && !named_one_of(holder.children[at], {"nvGraphicFramePr"}))) {
      ++at;
    }
    return *holder.children.emplace(holder.children.begin() + at, XmlNode(std::move(xfrm)))->as_element();
  }

  // Writes the pairs that are given and leaves the others as they are. Existing elements are
  // reused, so a group's child space beside them survives.
  static void set_box(XmlElement& xfrm, std::string_view prefix, std::optional<std::pair<int64_t, int64_t>> offset,
                      std::optional<std::pair<int64_t, int64_t>> extent) {
    if (offset) {
      XmlElement* off = find_child_mut(xfrm, "off");
      if (off == nullptr) {
        off = xfrm.children.emplace(xfrm.children.begin(), XmlNode(element(prefix, "off")))->as_element();
      }
      set_attribute_owned(*off, "x", format_integer(offset->first));
      set_attribute_owned(*off, "y", format_integer(offset->second));
    }
    if (extent) {
      XmlElement* ext = find_child_mut(xfrm, "ext");
      if (ext == nullptr) {
        // "ext" must directly follow "off": with off, chOff and chExt present it is inserted at
        // index 1.
        size_t at = first_named(xfrm.children, {"off"});
        at = at < xfrm.children.size() ? at + 1 : xfrm.children.size();
        ext = xfrm.children.emplace(xfrm.children.begin() + at, XmlNode(element(prefix, "ext")))->as_element();
      }
      set_attribute_owned(*ext, "cx", format_integer(extent->first));
      set_attribute_owned(*ext, "cy", format_integer(extent->second));
    }
  }

  // The box of a transform element made or completed from the fallback.
  void fill_box(XmlElement& xfrm, bool use_offset, bool use_extent) {
    // A value from the update wins; the fallback fills in an element that is missing and does not
    // overwrite one that exists. If a new transform gets offset 100, 200 and no extent, and the
    // fallback measures 300 by 400, "off" comes from the update and "ext" from the fallback.
    const ShapeTransform* fallback = update_.fallback_transform ? &*update_.fallback_transform : nullptr;
    std::optional<std::pair<int64_t, int64_t>> offset;
    std::optional<std::pair<int64_t, int64_t>> extent;
    if (use_offset && update_.offset) offset = std::pair{update_.offset->x, update_.offset->y};
    else if (fallback != nullptr && find_child(xfrm, "off") == nullptr) offset = std::pair{fallback->x, fallback->y};
    if (use_extent && update_.extent) extent = std::pair{update_.extent->width, update_.extent->height};
    else if (fallback != nullptr && find_child(xfrm, "ext") == nullptr) extent = std::pair{fallback->width, fallback->height};
    set_box(xfrm, drawing(), offset, extent);
  }

  PackageStatus write_transform() {
    if (!update_.offset && !update_.extent) return std::nullopt;
    XmlElement* holder = transform_holder();
    if (holder == nullptr) return no_properties();
    XmlElement* xfrm = find_child_mut(*holder, "xfrm");
    // Recorded now, because the pointer is no longer null once the element has been created.
    const bool created = xfrm == nullptr;
    if (created) {
      // Checked before anything is created, so this failure does not leave an empty transform
      // behind. A new transform needs both offset and extent, or a fallback to supply the other
      // half.
      if (!(update_.offset && update_.extent) && !update_.fallback_transform) {
        return fail("cannot write half a transform onto a shape without one");
      }
      xfrm = &create_transform(*holder);
    }
    // Rotation and flips of an existing transform are left alone unless the update asks for the
    // rewrite. Angles are stored in 60000ths of a degree, so 45 becomes 2700000.
    if ((created || update_.rewrite_rotation) && update_.fallback_transform) {
      const ShapeTransform& fallback = *update_.fallback_transform;
      if (fallback.rotation_deg != 0) set_attribute_owned(*xfrm, "rot", scaled_integer_text(fallback.rotation_deg, 60000));
      if (fallback.flip_h) set_attribute(*xfrm, "flipH", "1");
      if (fallback.flip_v) set_attribute(*xfrm, "flipV", "1");
    }
    fill_box(*xfrm, true, true);
    return std::nullopt;
  }

  // A rotation or flip the deck changed: written onto the transform, which
  // a shape without one gets whole from the fallback.
  PackageStatus write_rotation_and_flips() {
    if (!update_.rotation_deg && !update_.flip_h && !update_.flip_v) return std::nullopt;
    XmlElement* holder = transform_holder();
    if (holder == nullptr) return no_properties();
    XmlElement* xfrm = find_child_mut(*holder, "xfrm");
    // Reached without a transform only when the update set neither offset nor extent, since
    // write_transform would have created one. Both halves of the box therefore come from the
    // fallback.
    if (xfrm == nullptr) {
      if (!update_.fallback_transform) return fail("cannot write half a transform onto a shape without one");
      xfrm = &create_transform(*holder);
      fill_box(*xfrm, false, false);
    }
    if (update_.rotation_deg) {
      // The test is on the scaled text, so an angle that comes out as "0" drops the attribute; a
      // missing "rot" means no rotation.
      const std::string rot = scaled_integer_text(*update_.rotation_deg, 60000);
      if (rot != "0") set_attribute_owned(*xfrm, "rot", rot);
      else remove_attribute(*xfrm, "rot");
    }
    // An absent value leaves the attribute alone, true writes "1", and false removes it, since
    // unflipped is the default.
    auto flag = [&](std::string_view name, const std::optional<bool>& value) {
      if (!value) return;
      if (*value) set_attribute(*xfrm, name, "1");
      else remove_attribute(*xfrm, name);
    };
    flag("flipH", update_.flip_h);
    flag("flipV", update_.flip_v);
    return std::nullopt;
  }

  // The shape's "cNvPr", inside whichever non-visual properties it has.
  XmlElement* common_properties() {
    for (XmlNode& child : shape_.children) {
      XmlElement* holder = child.as_element();
      if (holder == nullptr) continue;
      const std::string_view local = local_name(holder->name);
      // Matches nvSpPr, nvPicPr, nvGrpSpPr and their like, so no table of shape kinds is needed.
      // The search ends at the first such holder, even if it has no "cNvPr".
      if (local.starts_with("nv") && local.ends_with("Pr")) return find_child_mut(*holder, "cNvPr");
    }
    return nullptr;
  }

  void write_non_visual() {
    if (!update_.name && !update_.hidden) return;
    XmlElement* properties = common_properties();
    if (properties == nullptr) return;
    if (update_.name) set_attribute_owned(*properties, "name", storable_text(*update_.name));
    if (update_.hidden) {
      if (*update_.hidden) set_attribute(*properties, "hidden", "1");
      else remove_attribute(*properties, "hidden");
    }
  }

  // Only a preset geometry is renamed; custom geometry stays as drawn.
  void write_geometry() {
    XmlElement* properties = style_properties();
    XmlElement* preset = properties == nullptr ? nullptr : find_child_mut(*properties, "prstGeom");
    // The name alone changes here; the guides inside are left to write_adjustments, which runs
    // afterwards.
    if (preset != nullptr) set_attribute_owned(*preset, "prst", storable_text(*update_.geometry));
  }

  // The guide list becomes the deck's map: named guides set or appended in
  // name order, guides the map no longer names dropped.
  PackageStatus write_adjustments() {
    XmlElement* properties = style_properties();
    XmlElement* preset = properties == nullptr ? nullptr : find_child_mut(*properties, "prstGeom");
    if (preset == nullptr) return fail("cannot write adjustments onto a shape without preset geometry");
    XmlElement* list = find_child_mut(*preset, "avLst");
    if (list == nullptr) {
      list = preset->children.emplace(preset->children.begin(), XmlNode(element(drawing(), "avLst")))->as_element();
    }
    // Matching by name keeps an existing guide in its place. If the source lists adj1 and adj2 and
    // the map holds adj2 and adj3, adj2 gets its new formula where it stands, adj3 is appended,
    // and the pass below drops adj1.
    for (const auto& [name, value] : update_.adjust_values) {
      XmlElement* guide = nullptr;
      for (XmlNode& child : list->children) {
        XmlElement* candidate = child.as_element();
        if (candidate == nullptr || local_name(candidate->name) != "gd") continue;
        const XmlString* guide_name = get_attribute(*candidate, "name");
        if (guide_name != nullptr && guide_name->view() == name) {
          guide = candidate;
          break;
        }
      }
      if (guide == nullptr) {
        guide = list->children.emplace_back(element(drawing(), "gd")).as_element();
        set_attribute_owned(*guide, "name", storable_text(name));
      }
      set_attribute_owned(*guide, "fmla", guide_formula(value));
    }
    // Guides without a name go too, while nodes that are not guides stay.
    list->children.erase_if([&](const XmlNode& node) {
      const XmlElement* candidate = node.as_element();
      if (candidate == nullptr || local_name(candidate->name) != "gd") return false;
      const XmlString* guide_name = get_attribute(*candidate, "name");
      return guide_name == nullptr || !update_.adjust_values.contains(std::string(guide_name->view()));
    });
    return std::nullopt;
  }

  // The picture's blip is pointed at a new media part holding the bytes. A
  // link and an SVG extension of the old image would still show that one,
  // so they go.
  PackageStatus write_media(const PictureMedia& media) {
    if (local_ != "pic") return std::nullopt;
    // Stored before the tree is touched, so a failure here leaves the picture's markup unchanged.
    // On success the result is the relationship id that "embed" needs.
    auto relationship = store_picture_media(media.content_type, media.bytes, slide_);
    if (auto* error = std::get_if<opc::PackageError>(&relationship)) return std::move(*error);
    XmlElement* fill = find_child_mut(shape_, "blipFill");
    if (fill == nullptr) {
      XmlElement created = element(slide_.prefixes.presentation, "blipFill");
      // The stretch over a fillRect without insets makes the image cover the whole shape box.
      created.children.emplace_back(with_child_named(element(drawing(), "stretch"), element(drawing(), "fillRect")));
      fill = &insert_before(shape_, std::move(created), {"spPr", "style", "extLst"});
    }
    XmlElement* blip = find_child_mut(*fill, "blip");
    if (blip == nullptr) {
      // "blip" has to precede the stretch or tile settings, hence the insertion at the front.
      blip = fill->children.emplace(fill->children.begin(), XmlNode(element(drawing(), "blip")))->as_element();
    }
    const std::string_view r = slide_.prefixes.relationships;
    remove_attribute(*blip, qualified(r, "link"));
    set_attribute_owned(*blip, qualified(r, "embed"), std::move(std::get<std::string>(relationship)));
    if (XmlElement* extensions = find_child_mut(*blip, "extLst")) {
      // Extensions that do not contain an "svgBlip" are kept.
      extensions->children.erase_if([](const XmlNode& node) {
        const XmlElement* ext = node.as_element();
        return ext != nullptr && !find_descendants(*ext, "svgBlip").empty();
      });
      // An extension list with no "ext" left is removed as well. `extensions` points into the
      // erased node and must not be used after this.
      if (first_named(extensions->children, {"ext"}) == extensions->children.size()) {
        blip->children.erase_if([](const XmlNode& node) { return named_one_of(node, {"extLst"}); });
      }
    }
    return std::nullopt;
  }

  static XmlElement with_child_named(XmlElement parent, XmlElement child) {
    parent.children.emplace_back(std::move(child));
    return parent;
  }

  // Counts from zero over children of the given name only: among tblPr, tblGrid, tr, tr, index 1
  // is the second "tr". Returns null when there are too few.
  XmlElement* find_indexed(XmlElement& parent, std::string_view local, uint64_t index) {
    uint64_t seen = 0;
    for (XmlNode& child : parent.children) {
      XmlElement* candidate = child.as_element();
      if (candidate == nullptr || local_name(candidate->name) != local) continue;
      if (seen++ == index) return candidate;
    }
    return nullptr;
  }

  // A cell is reached through graphic, graphicData, tbl, tr, tc and txBody. A missing step, or a
  // row or column past the end, gives null, which write_text_body reports as an error.
  XmlElement* body_of(const TextBodyUpdate& body) {
    if (!body.cell) return find_child_mut(shape_, "txBody");
    XmlElement* at = find_child_mut(shape_, "graphic");
    for (const std::string_view step : {"graphicData", "tbl"}) {
      if (at == nullptr) return nullptr;
      at = find_child_mut(*at, step);
    }
    if (at != nullptr) at = find_indexed(*at, "tr", body.cell->row);
    if (at != nullptr) at = find_indexed(*at, "tc", body.cell->column);
    return at == nullptr ? nullptr : find_child_mut(*at, "txBody");
  }

  PackageStatus write_text_body(const TextBodyUpdate& update) {
    XmlElement* body = body_of(update);
    if (body == nullptr) return fail("text target has no body");
    // The children are taken out so that paragraphs can be reordered, reused or dropped while the
    // list is rebuilt. The null check comes first, so a failed lookup empties nothing.
    XmlNodes children = std::move(body->children);
    body->children = XmlNodes();
    XmlNodes kept;
    std::vector<std::optional<XmlElement>> paragraphs;
    for (XmlNode& child : children) {
      // Paragraphs go into numbered slots and other elements straight into `kept`, which puts body
      // properties and list styles ahead of the paragraphs. Whitespace between elements is
      // dropped.
      if (named_one_of(child, {"p"})) {
        paragraphs.emplace_back(std::move(*child.as_element()));
      } else if (const XmlString* text = child.as_text(); text != nullptr && is_blank_text(*text)) {
        continue;
      } else {
        kept.push_back(std::move(child));
      }
    }
    // With source paragraphs 0, 1 and 2 and a plan naming 2 unchanged and then 0 changed, 2 is
    // moved over as it is, 0 is rewritten from its source, and 1 disappears because nothing names
    // it.
    for (const ParagraphUpdate& paragraph : update.paragraphs) {
      std::optional<XmlElement> source;
      if (paragraph.source_index && *paragraph.source_index < paragraphs.size()) {
        source = std::move(paragraphs[*paragraph.source_index]);
        // A moved-from optional still holds a value, so the slot must be cleared. A second use of
        // the same index, like an index out of range, then finds no source and the paragraph is
        // written from its own fields.
        paragraphs[*paragraph.source_index].reset();
      }
      if (source && !paragraph.content_changed) {
        kept.emplace_back(std::move(*source));
        continue;
      }
      kept.emplace_back(write_paragraph(paragraph, std::move(source), slide_.theme, slide_.prefixes));
    }
    // A text body must contain at least one paragraph, so an empty update still leaves an empty
    // "p".
    if (first_named(kept, {"p"}) == kept.size()) kept.emplace_back(element(drawing(), "p"));
    body->children = std::move(kept);
    return std::nullopt;
  }

  static bool is_blank_text(std::string_view text) {
    for (const char c : text) {
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    }
    return true;
  }

  XmlElement& shape_;
  const ShapeUpdate& update_;
  SlideWriteContext& slide_;
  // A view of the element's name, not a copy: the shape must not be renamed while the patcher is
  // in use.
  std::string_view local_;
};

}  // namespace

void patch_line_element(XmlElement& properties, const drawingml::ShapeOutline& outline, std::string_view prefix) {
  // A line switched off is always written whole: a bare "ln" would let the
  // style's line show through again.
  const bool switched_off = outline == drawingml::ShapeOutline{};
  if (XmlElement* line = find_child_mut(properties, "ln"); line != nullptr && !switched_off) {
    drawingml::ShapeOutline existing = read::read_line(*line);
    // Giving the parsed line the new width shows whether anything else differs. If a red dashed
    // line goes from 12700 to 25400, the two then compare equal, so only "w" is edited and the
    // line's children, including details the outline model does not hold, survive. A changed
    // colour fails the comparison and leads to the full rewrite below.
    existing.width = outline.width;
    if (existing == outline) {
      if (outline.width) set_attribute_owned(*line, "w", format_integer(rounded_integer(*outline.width)));
      else remove_attribute(*line, "w");
      return;
    }
  }
  // Replaces the old line in its slot, or inserts the new one ahead of the effects and other
  // siblings that must follow it.
  replace_or_insert(properties, write_line(outline, prefix), {"ln"},
                    {"effectLst", "effectDag", "scene3d", "sp3d", "extLst"});
}

// Edits `shape` directly and does not roll back on error, so the caller must give up the tree when
// a status comes back.
PackageStatus patch_one_shape(XmlElement& shape, const ShapeUpdate& update, SlideWriteContext& slide) {
  return ShapePatcher(shape, update, slide).run();
}

}  // namespace vmq::pptx::write
