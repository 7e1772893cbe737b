#include "pptx/read/source_index/shape_entry.h"

#include "pptx/read/attr/attribute_readers.h"
#include "pptx/read/source_index/child_positions.h"
#include "pptx/read/source_index/subtree_scanner.h"
#include "pptx/read/xml_lookup.h"
#include "pptx/xml/queries.h"

namespace vmq::pptx::read {
namespace {

// Whatever the kind of the shape element, the first of these is its
// non-visual container.
const XmlElement* non_visual_container(const XmlElement& shape) {
  for (const XmlNode& node : shape.children) {
    const XmlElement* child = node.as_element();
    if (!child) continue;
    const std::string_view local = local_part(child->name);
    if (local == "nvSpPr" || local == "nvPicPr" || local == "nvCxnSpPr" || local == "nvGrpSpPr" ||
        local == "nvGraphicFramePr")
      return child;
  }
  return nullptr;
}

bool has_child_named(const XmlElement& parent, std::initializer_list<std::string_view> locals) {
  for (const XmlNode& node : parent.children) {
    const XmlElement* child = node.as_element();
    if (!child) continue;
    for (std::string_view local : locals) {
      if (local_part(child->name) == local) return true;
    }
  }
  return false;
}

MediaKind media_of(const XmlElement& container) {
  const XmlElement* properties = child_named(container, "nvPr");
  if (!properties) return MediaKind::None;
  if (has_child_named(*properties, {"videoFile", "quickTimeFile"})) return MediaKind::Video;
  if (has_child_named(*properties, {"audioCd", "audioFile", "wavAudioFile"})) return MediaKind::Audio;
  // Newer media are announced only inside an extension list.
  for (const XmlNode& node : properties->children) {
    const XmlElement* child = node.as_element();
    if (child && local_part(child->name) == "extLst" && !find_descendants(*child, "media").empty())
      return MediaKind::Video;
  }
  return MediaKind::None;
}

// A graphic frame's payload uri and, for a table, the inline elements of
// every cell's text.
void describe_graphic_frame(const XmlElement& frame, const ElementPath& path, ShapeSourceEntry& entry) {
  const IndexedChild graphic = find_child_indexed(frame, "graphic");
  if (!graphic) return;
  const IndexedChild data = find_child_indexed(*graphic.element, "graphicData");
  if (!data) return;
  entry.uri = copy_attribute(*data.element, "uri");
  const IndexedChild table = find_child_indexed(*data.element, "tbl");
  if (!table) return;
  const ElementPath table_path = join_element_path(path, {graphic.index, data.index, table.index});
  uint32_t row_ordinal = 0;
  for_each_indexed_child(*table.element, [&](const XmlElement& row, uint32_t row_index) {
    if (local_part(row.name) != "tr") return;
    uint32_t column_ordinal = 0;
    for_each_indexed_child(row, [&](const XmlElement& cell, uint32_t cell_index) {
      if (local_part(cell.name) != "tc") return;
      if (const IndexedChild body = find_child_indexed(cell, "txBody")) {
        index_paragraph_inline_elements(body.element->children, table_path, {row_index, cell_index, body.index},
                                        StorySource{true, row_ordinal, column_ordinal}, entry.inline_elements);
      }
      ++column_ordinal;
    });
    ++row_ordinal;
  });
}

}  // namespace

bool is_shape_element(std::string_view local) {
  return local == "sp" || local == "cxnSp" || local == "pic" || local == "graphicFrame" || local == "grpSp";
}

ShapeSourceEntry describe_shape_element(const XmlElement& shape, ElementPath path, SubtreeScanner& scanner) {
  ShapeSourceEntry entry;
  entry.path = std::move(path);
  entry.element = shape.name;
  if (const XmlElement* container = non_visual_container(shape)) {
    if (const XmlElement* properties = child_named(*container, "cNvPr")) {
      entry.id = read_u32_attribute(*properties, "id").value_or(0);
      entry.title = copy_attribute(*properties, "title");
      entry.description = copy_attribute(*properties, "descr");
    }
    entry.media = media_of(*container);
  }
  const std::string_view kind = local_part(shape.name);
  if (kind == "grpSp") return entry;  // members come from the walk; a group lists no ids of its own
  if (kind == "sp" || kind == "cxnSp") {
    if (const IndexedChild body = find_child_indexed(shape, "txBody")) {
      index_paragraph_inline_elements(body.element->children, entry.path, {body.index}, StorySource{},
                                      entry.inline_elements);
    }
  } else if (kind == "graphicFrame") {
    describe_graphic_frame(shape, entry.path, entry);
  }
  entry.relationship_ids = scanner.referenced_ids(shape);
  return entry;
}

}  // namespace vmq::pptx::read
