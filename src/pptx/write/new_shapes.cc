// New shapes and pictures of a slide. A picture also brings its media part,
// the content type of its extension and the slide's image relationship.
#include <limits>
#include <string>
#include <unordered_set>
#include <utility>
#include <variant>

#include "pptx/write/drawing_writers.h"
#include "pptx/write/number_text.h"
#include "pptx/write/package_names.h"
#include "pptx/write/packaging_edits.h"
#include "pptx/write/paragraph_writer.h"
#include "pptx/write/part_names.h"
#include "pptx/write/slide_shapes.h"
#include "pptx/write/storable_text.h"
#include "pptx/write/tree_edits.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::write {

namespace {

XmlElement element(std::string_view prefix, std::string_view local) { return XmlElement(XmlString(qualified(prefix, local))); }

XmlElement with_child(XmlElement parent, XmlElement child) {
  parent.children.emplace_back(std::move(child));
  return parent;
}

// ids.next is the id to hand out; empty or 0 means none is left. The id is used up at once: if the
// shape fails later it is not given back, which costs a gap but no duplicate.
opc::PackageResult<std::string> take_shape_id(SlideWriteContext& slide) {
  ShapeIdAllocator& ids = slide.ids;
  if (!ids.next || *ids.next == 0) return opc::PackageError::write(slide.part_path, "the shape id space is exhausted");
  const uint32_t id = *ids.next;
  // The largest 32-bit id, 4294967295, is still handed out; next is then emptied, since adding 1
  // would wrap to 0. The following call fails.
  if (id == std::numeric_limits<uint32_t>::max()) ids.next.reset();
  else ids.next = id + 1;
  return format_integer(id);
}

XmlElement box(const NewShapeSpec& spec, std::string_view a) {
  XmlElement xfrm = element(a, "xfrm");
  xfrm.children.emplace_back(with_attribute_owned(with_attribute_owned(element(a, "off"), "x", format_integer(spec.x)),
                                                  "y", format_integer(spec.y)));
  xfrm.children.emplace_back(with_attribute_owned(
      with_attribute_owned(element(a, "ext"), "cx", format_integer(spec.width)), "cy", format_integer(spec.height)));
  return xfrm;
}

// "avLst" is written even when there are no adjust values. Each value becomes a "gd" guide that
// carries its name and the formula text guide_formula makes of it.
XmlElement preset(std::string_view a, std::string_view geometry, const AdjustValues& adjust_values) {
  XmlElement list = element(a, "avLst");
  for (const auto& [name, value] : adjust_values) {
    list.children.emplace_back(
        with_attribute_owned(with_attribute_owned(element(a, "gd"), "fmla", guide_formula(value)), "name",
                             storable_text(name)));
  }
  return with_child(with_attribute_owned(element(a, "prstGeom"), "prst", storable_text(geometry)), std::move(list));
}

XmlElement common_properties(std::string_view p, const std::string& id, const NewShapeSpec& spec) {
  return with_attribute_owned(with_attribute(element(p, "cNvPr"), "id", id), "name", storable_text(spec.name));
}

// Builds "sp" with its parts in schema order: "nvSpPr", "spPr", then "txBody". The geometry is
// checked before an id is taken, so a refused one uses up no id. The element is only returned, so
// an error leaves no half-built shape in the slide.
opc::PackageResult<XmlElement> build_shape(const NewShapeSpec& spec, SlideWriteContext& slide) {
  if (spec.geometry == "group" || spec.geometry == "custom") {
    return opc::PackageError::write(slide.part_path, "unsupported geometry " + spec.geometry + " for a new shape");
  }
  auto id = take_shape_id(slide);
  if (auto* error = std::get_if<opc::PackageError>(&id)) return std::move(*error);
  const std::string_view p = slide.prefixes.presentation;
  const std::string_view a = slide.prefixes.drawing;

  XmlElement non_visual = element(p, "nvSpPr");
  non_visual.children.emplace_back(common_properties(p, std::get<std::string>(id), spec));
  non_visual.children.emplace_back(element(p, "cNvSpPr"));
  non_visual.children.emplace_back(element(p, "nvPr"));

  // Inside "spPr" the schema order is "xfrm", geometry, fill, line.
  XmlElement properties = element(p, "spPr");
  properties.children.emplace_back(box(spec, a));
  properties.children.emplace_back(preset(a, spec.geometry, spec.adjust_values));
  // An unset fill writes no element, which leaves the look to the defaults; a fill of type "none"
  // writes "noFill" and so turns it off.
  if (spec.fill) {
    auto fill = write_fill(*spec.fill, a, slide.part_path);
    if (auto* error = std::get_if<opc::PackageError>(&fill)) return std::move(*error);
    properties.children.emplace_back(std::move(std::get<XmlElement>(fill)));
  }
  if (spec.outline) properties.children.emplace_back(write_line(*spec.outline, a));

  XmlElement shape = element(p, "sp");
  shape.children.emplace_back(std::move(non_visual));
  shape.children.emplace_back(std::move(properties));
  // Unset paragraphs and an empty list differ: the first gives a shape without "txBody", the
  // second a body with one empty paragraph, because the schema wants at least one "p" in it.
  if (spec.paragraphs) {
    XmlElement body = element(p, "txBody");
    body.children.emplace_back(element(a, "bodyPr"));
    body.children.emplace_back(element(a, "lstStyle"));
    for (const ParagraphUpdate& paragraph : *spec.paragraphs) {
      body.children.emplace_back(write_paragraph(paragraph, std::nullopt, nullptr, slide.prefixes));
    }
    if (spec.paragraphs->empty()) body.children.emplace_back(element(a, "p"));
    shape.children.emplace_back(std::move(body));
  }
  return shape;
}

// Both spellings of the JPEG type give "jpeg". The match is exact, case included, so "image/PNG"
// gives none and store_picture_media refuses it.
std::optional<std::string_view> image_extension(std::string_view content_type) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {"image/png", "png"},   {"image/jpeg", "jpeg"}, {"image/jpg", "jpeg"},  {"image/gif", "gif"},
      {"image/bmp", "bmp"},   {"image/tiff", "tiff"}, {"image/webp", "webp"}, {"image/svg+xml", "svg"}};
  for (const auto& [type, extension] : kTypes) {
    if (type == content_type) return extension;
  }
  return std::nullopt;
}

bool same_ascii_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Reuses the root's own prefix, so that a new child is in the same namespace as the root:
// "ct:Types" gives "ct:Default", and "Types" gives "Default".
std::string root_prefixed(const XmlElement& root, std::string_view local) {
  const std::string_view name = root.name;
  const size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? std::string(local) : qualified(name.substr(0, colon), local);
}

// The extension's "Default" covers the media type, else the new part gets
// an "Override"; a package without a "Default" for it gains one.
PackageStatus register_media_type(SlideWriteContext& slide, std::string_view media_path, std::string_view extension,
                                  std::string_view content_type) {
  PartOverlay& overlay = slide.state.overlay;
  auto tree = overlay.tree(kContentTypesPart, slide.state.budget);
  if (auto* error = std::get_if<opc::PackageError>(&tree)) return std::move(*error);
  XmlElement* root = std::get<XmlElement*>(tree);
  if (root == nullptr) return missing_content_types_error();
  for (const XmlNode& child : root->children) {
    const XmlElement* entry = child.as_element();
    if (entry == nullptr || local_name(entry->name) != "Default") continue;
    const XmlString* named = get_attribute(*entry, "Extension");
    // Extensions are compared without case, as the packaging standard does, so a "PNG" entry
    // serves "png" too and no second entry is added for it.
    if (named == nullptr || !same_ascii_ignoring_case(*named, extension)) continue;
    const XmlString* type = get_attribute(*entry, "ContentType");
    if (type != nullptr && type->view() == content_type) return std::nullopt;
    // The "Default" has another type or none. It stays as it is, because other parts with this
    // extension may depend on it, and this one path gets its own entry instead: with "jpeg" set to
    // "image/jpg", an "image/jpeg" picture comes through here.
    return write_content_types(overlay, media_path, content_type, slide.state.budget);
  }
  root->children.emplace_back(with_attribute(with_attribute(XmlElement(XmlString(root_prefixed(*root, "Default"))),
                                                            "ContentType", content_type),
                                             "Extension", extension));
  // The entry was added through a pointer into the overlay's tree, so the overlay has to be told
  // that this part changed.
  overlay.mark_stored(kContentTypesPart);
  return std::nullopt;
}

// The id of a new image relationship of the slide: the first free "rId{}".
opc::PackageResult<std::string> relate_image(SlideWriteContext& slide, std::string_view media_path) {
  PartOverlay& overlay = slide.state.overlay;
  const std::string relationships_path = relationships_part_path(slide.part_path);
  auto tree = overlay.tree(relationships_path, slide.state.budget);
  if (auto* error = std::get_if<opc::PackageError>(&tree)) return std::move(*error);
  XmlElement* root = std::get<XmlElement*>(tree);
  if (root == nullptr) root = &overlay.create_tree(relationships_path, new_relationships_root());
  std::unordered_set<std::string> ids;
  for (const XmlNode& child : root->children) {
    const XmlElement* entry = child.as_element();
    if (entry == nullptr || local_name(entry->name) != "Relationship") continue;
    if (const XmlString* id = get_attribute(*entry, "Id")) ids.insert(std::string(id->view()));
  }
  // Fills the first gap: with "rId1" and "rId3" taken the result is "rId2". Ids of another form,
  // such as "image7", are in the set but do not collide.
  uint64_t number = 1;
  while (ids.contains("rId" + std::to_string(number))) ++number;
  std::string id = "rId" + std::to_string(number);
  root->children.emplace_back(with_attribute(
      with_attribute_owned(with_attribute(XmlElement(XmlString(root_prefixed(*root, "Relationship"))), "Id", id),
                           "Target", relative_target(slide.part_path, media_path)),
      "Type", kImageRelationship));
  overlay.mark_stored(relationships_path);
  return id;
}

// Expects picture_bytes to be set, which build_shape_element checks. The media goes first because
// "blip" needs the relationship id, and an unsupported image type then fails before a shape id is
// taken. Geometry, fill, outline and paragraphs of the spec are not used here.
opc::PackageResult<XmlElement> build_picture(const NewShapeSpec& spec, SlideWriteContext& slide) {
  auto relationship = store_picture_media(spec.content_type, *spec.picture_bytes, slide);
  if (auto* error = std::get_if<opc::PackageError>(&relationship)) return std::move(*error);
  auto id = take_shape_id(slide);
  if (auto* error = std::get_if<opc::PackageError>(&id)) return std::move(*error);

  const std::string_view p = slide.prefixes.presentation;
  const std::string_view a = slide.prefixes.drawing;
  XmlElement non_visual = element(p, "nvPicPr");
  non_visual.children.emplace_back(common_properties(p, std::get<std::string>(id), spec));
  non_visual.children.emplace_back(
      with_child(element(p, "cNvPicPr"), with_attribute(element(a, "picLocks"), "noChangeAspect", "1")));
  non_visual.children.emplace_back(element(p, "nvPr"));

  XmlElement fill = element(p, "blipFill");
  fill.children.emplace_back(
      with_attribute(element(a, "blip"), qualified(slide.prefixes.relationships, "embed"), std::get<std::string>(relationship)));
  // "stretch" with a bare "fillRect" makes the image fill the whole box, whatever its own
  // proportions.
  fill.children.emplace_back(with_child(element(a, "stretch"), element(a, "fillRect")));

  XmlElement properties = element(p, "spPr");
  properties.children.emplace_back(box(spec, a));
  properties.children.emplace_back(preset(a, "rect", {}));

  XmlElement picture = element(p, "pic");
  picture.children.emplace_back(std::move(non_visual));
  picture.children.emplace_back(std::move(fill));
  picture.children.emplace_back(std::move(properties));
  return picture;
}

}  // namespace

// Returns the relationship id that the picture's "blip" refers to. The type is checked before
// anything is changed; then come the part, its content type and the relationship, which a reader
// needs to find and open the image. Equal bytes are not detected: storing an image twice gives two
// parts.
opc::PackageResult<std::string> store_picture_media(const std::string& content_type, const opc::SharedBytes& bytes,
                                                    SlideWriteContext& slide) {
  const std::optional<std::string_view> extension = image_extension(content_type);
  if (!extension) return opc::PackageError::write("media", "unsupported image type " + content_type);
  PartOverlay& overlay = slide.state.overlay;
  std::string media_path;
  // Takes the first free number for this extension: if "image1.png" exists the next is
  // "image2.png", while "image1.jpeg" does not stand in the way of "image1.png". Storing the part
  // below makes the name count as taken for the next picture.
  for (uint64_t n = 1;; ++n) {
    media_path = "ppt/media/image" + std::to_string(n) + "." + std::string(*extension);
    if (!overlay.get_part_bytes(media_path)) break;
  }
  overlay.put_part(media_path, bytes);
  if (auto failed = register_media_type(slide, media_path, *extension, content_type)) return std::move(*failed);
  return relate_image(slide, media_path);
}

// The bytes alone decide: a spec with picture_bytes becomes a picture even if it names a geometry.
opc::PackageResult<XmlElement> build_shape_element(const NewShapeSpec& spec, SlideWriteContext& slide) {
  if (spec.picture_bytes) return build_picture(spec, slide);
  return build_shape(spec, slide);
}

}  // namespace vmq::pptx::write
