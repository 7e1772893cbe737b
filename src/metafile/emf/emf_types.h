// EMF record types (MS-EMF) and the parameter values the players test.
#pragma once

#include <cstdint>

namespace vmq::metafile {

// These numbers are stored in the files and must not be changed. The dispatcher lists types it
// accepts without effect as plain numbers, so those have no constant here.
inline constexpr uint32_t kEmrHeader = 1;
// The seven types from here to 8 carry points as pairs of 32-bit values.
inline constexpr uint32_t kEmrPolyBezier = 2;
inline constexpr uint32_t kEmrPolygon = 3;
inline constexpr uint32_t kEmrPolyline = 4;
inline constexpr uint32_t kEmrPolyBezierTo = 5;
inline constexpr uint32_t kEmrPolylineTo = 6;
inline constexpr uint32_t kEmrPolyPolyline = 7;
inline constexpr uint32_t kEmrPolyPolygon = 8;
inline constexpr uint32_t kEmrSetWindowExtEx = 9;
inline constexpr uint32_t kEmrSetWindowOrgEx = 10;
inline constexpr uint32_t kEmrSetViewportExtEx = 11;
inline constexpr uint32_t kEmrSetViewportOrgEx = 12;
// Handled by the record loop itself, which stops there, so this type does not reach the record
// players.
inline constexpr uint32_t kEmrEof = 14;
inline constexpr uint32_t kEmrSetMapMode = 17;
inline constexpr uint32_t kEmrSetPolyFillMode = 19;
inline constexpr uint32_t kEmrSetRop2 = 20;
inline constexpr uint32_t kEmrMoveToEx = 27;
inline constexpr uint32_t kEmrSaveDc = 33;
inline constexpr uint32_t kEmrRestoreDc = 34;
inline constexpr uint32_t kEmrSetWorldTransform = 35;
inline constexpr uint32_t kEmrModifyWorldTransform = 36;
inline constexpr uint32_t kEmrSelectObject = 37;
inline constexpr uint32_t kEmrCreatePen = 38;
inline constexpr uint32_t kEmrCreateBrushIndirect = 39;
inline constexpr uint32_t kEmrDeleteObject = 40;
inline constexpr uint32_t kEmrEllipse = 42;
inline constexpr uint32_t kEmrRectangle = 43;
inline constexpr uint32_t kEmrPie = 47;
inline constexpr uint32_t kEmrLineTo = 54;
inline constexpr uint32_t kEmrSetArcDirection = 57;
// Fill, stroke and clip records use the path that the end record has put aside, so they belong
// after it and not inside the bracket.
inline constexpr uint32_t kEmrBeginPath = 59;
inline constexpr uint32_t kEmrEndPath = 60;
inline constexpr uint32_t kEmrCloseFigure = 61;
inline constexpr uint32_t kEmrFillPath = 62;
inline constexpr uint32_t kEmrStrokeAndFillPath = 63;
inline constexpr uint32_t kEmrStrokePath = 64;
inline constexpr uint32_t kEmrSelectClipPath = 67;
inline constexpr uint32_t kEmrAbortPath = 68;
inline constexpr uint32_t kEmrExtSelectClipRgn = 75;
inline constexpr uint32_t kEmrBitBlt = 76;
inline constexpr uint32_t kEmrExtCreateFontIndirectW = 82;
// The 16-bit forms of types 2 to 8, in the same order and each 83 higher: polygon is 3 and 86.
inline constexpr uint32_t kEmrPolyBezier16 = 85;
inline constexpr uint32_t kEmrPolygon16 = 86;
inline constexpr uint32_t kEmrPolyline16 = 87;
inline constexpr uint32_t kEmrPolyBezierTo16 = 88;
inline constexpr uint32_t kEmrPolylineTo16 = 89;
inline constexpr uint32_t kEmrPolyPolyline16 = 90;
inline constexpr uint32_t kEmrPolyPolygon16 = 91;
inline constexpr uint32_t kEmrExtCreatePen = 95;
inline constexpr uint32_t kEmrGradientFill = 118;

// Replaces the clip instead of combining with it; used for clip paths and clip regions alike.
inline constexpr uint32_t kRgnCopy = 5;
inline constexpr uint32_t kR2CopyPen = 13;

// Raster operations of a block transfer without a source.
inline constexpr uint32_t kRopBlackness = 0x00000042;
// Operations are compared as whole 32-bit values, so a code that differs only in its low word is
// refused.
inline constexpr uint32_t kRopWhiteness = 0x00FF0062;
// Paints with the current brush, the only one of the four whose result depends on the selected
// objects.
inline constexpr uint32_t kRopPatCopy = 0x00F00021;
inline constexpr uint32_t kRopDestination = 0x00AA0029;  // leaves the destination as it is

}  // namespace vmq::metafile
