// PictureFill: an area filled with a picture of the package (a shape's
// picture fill, a background picture), with its source crop, fill
// rectangle and optional tiling.
#pragma once

#include <optional>
#include <string>

#include "pptx/model/picture/picture_crop.h"

namespace vmq::pptx {

struct PictureTile {
  double scale_x = 1.0;  // 1.0 = the picture's own size
  double scale_y = 1.0;

  bool operator==(const PictureTile&) const = default;
};

struct PictureFill {
  std::optional<std::string> relationship_id;
  std::optional<std::string> media_part_path;
  PictureCrop crop;       // source rectangle
  PictureCrop fill_rect;  // inset of the filled area
  std::optional<PictureTile> tile;

  bool operator==(const PictureFill&) const = default;
};

}  // namespace vmq::pptx
