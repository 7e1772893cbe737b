// Windows metafile pictures (EMF and WMF) played into vector paths.
//
// convert_metafile plays every record of a metafile against a small model of
// a graphics device context and returns the filled and stroked paths it drew,
// in frame units: (0, 0) the top-left of the metafile's frame, (1, 1) its
// bottom-right. Only lines, polygons, Bezier curves, rectangles, ellipses,
// pies, path brackets, solid pens and brushes, rectangular clips, block
// fills without a bitmap and (EMF) gradient fills are understood; a metafile
// that uses anything else gives nothing at all, never a partial drawing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "drawingml/geometry/path_command.h"

namespace vmq::metafile {

// At most this many paths come out of one metafile.
inline constexpr size_t kMaxMetafilePaths = 4096;

struct ClipRect {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // frame units, x0 <= x1, y0 <= y1
  bool operator==(const ClipRect&) const = default;
};

struct MetafileStroke {
  std::string color;  // "#rrggbb", lower case
  double width = 0;   // a fraction of the frame's width
  bool operator==(const MetafileStroke&) const = default;
};

struct MetafilePath {
  std::optional<ClipRect> clip;      // the clip in force when it was drawn
  drawingml::PathCommands path;      // move, line, cubic and close only; never empty
  std::optional<std::string> fill;   // "#rrggbb", lower case
  std::optional<MetafileStroke> stroke;
  bool evenOdd = true;               // even-odd fill rule, else non-zero winding

  bool operator==(const MetafilePath&) const = default;
};

// The quick signature test of a picture's leading bytes: an EMF header
// record, a placeable WMF header or a WMF header. Passing it does not mean
// the picture converts.
bool has_metafile_signature(std::span<const uint8_t> bytes);

// The paths of the metafile in `bytes`, or nothing when the bytes are no
// metafile, are malformed, use anything not understood, reach a limit or
// draw nothing. A pure function of the bytes.
std::optional<std::vector<MetafilePath>> convert_metafile(std::span<const uint8_t> bytes);

// Why a metafile plays or does not, for reports over a set of pictures.
struct MetafileDiagnosis {
  enum class Format { kNone, kEmf, kWmf };
  Format format = Format::kNone;
  bool plays = false;
  size_t paths = 0;
  uint64_t records = 0;          // records read before the verdict
  std::optional<uint32_t> record_type;  // EMF type or WMF function of the refused record
  std::string reason;            // a short fixed text; empty when it plays
};
MetafileDiagnosis diagnose_metafile(std::span<const uint8_t> bytes);

}  // namespace vmq::metafile
