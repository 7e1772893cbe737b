// PptxPackage: a whole parsed deck. Its first fourteen fields are the
// package's compact JSON text, which the deck document stores; the last four
// only a loaded package has, and the JSON reader leaves them empty.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drawingml/model/table_style.h"
#include "opc/package/package_part.h"
#include "pptx/model/chart/chart_part.h"
#include "pptx/model/package/package_parts.h"
#include "pptx/model/package/slide_parts.h"
#include "pptx/model/source_index/shape_source_index.h"

namespace vmq::pptx {

// Which shape-tree children count as shape elements when the package
// writer pairs model shapes with a part's elements by position.
enum class ShapeElementCounts : uint8_t { WithConnectors, WithoutConnectors };

// Where a slide's notes live and how many other text shapes its notes page
// holds besides the body.
struct NotesEntry {
  std::string notes_part_path;
  uint64_t extra_text_shapes = 0;

  bool operator==(const NotesEntry&) const = default;
};

struct PptxPackage {
  Presentation presentation;
  std::vector<Slide> slides;
  std::vector<SlideLayout> layouts;
  std::vector<SlideMaster> masters;
  std::vector<ThemePart> themes;
  std::vector<ChartPart> charts;
  std::vector<DiagramDrawing> diagram_drawings;
  std::vector<MediaPart> media;
  drawingml::TableStyleList table_styles;
  std::vector<CommentAuthor> comment_authors;
  std::vector<Comment> comments;
  std::optional<CommentFlavor> comment_flavor;
  RelationshipMap relationships;
  ShapeElementCounts shape_elements = ShapeElementCounts::WithoutConnectors;

  // Beside the JSON form: what a loaded package was read from.
  std::vector<opc::PackagePart> source_parts;  // entry names as stored, archive order
  opc::SharedBytes source_bytes;                // the whole package file
  std::map<std::string, NotesEntry> notes_index;            // slide part path -> notes
  std::map<std::string, ShapeSourceIndex> shape_locators;   // slide part path -> index

  // Equality of the JSON form only.
  bool same_content(const PptxPackage& other) const {
    return presentation == other.presentation && slides == other.slides &&
           layouts == other.layouts && masters == other.masters && themes == other.themes &&
           charts == other.charts && diagram_drawings == other.diagram_drawings &&
           media == other.media && table_styles == other.table_styles &&
           comment_authors == other.comment_authors && comments == other.comments &&
           comment_flavor == other.comment_flavor && relationships == other.relationships &&
           shape_elements == other.shape_elements;
  }
};

}  // namespace vmq::pptx
