// The three background keys that slides, layouts and masters share. The
// model keeps them together in one SlideBackground member while the JSON
// form lists them as three keys of the part's own object (and three
// positions of its array form), so each key is a field over the same
// member with its own reader and writer.
//
// Include only in a .cc that holds a description (it needs json/describe.h).
#pragma once

#include "drawingml/model/shape_fill_json.h"
#include "drawingml/model/style_reference_json.h"
#include "json/describe.h"
#include "pptx/model/package/slide_parts.h"
#include "pptx/model/picture/picture_fill_json.h"

// The field machinery names the member's codec even where a field's own
// reader and writer take over, so SlideBackground needs one; it is never
// used whole.
template <>
struct vmq::json::Codec<vmq::pptx::SlideBackground> {
  static bool read(TextSource&, vmq::pptx::SlideBackground&) { return false; }
  static bool read(ValueSource&, vmq::pptx::SlideBackground&) { return false; }
  static bool write(Writer&, const vmq::pptx::SlideBackground&) { return false; }
};

namespace vmq::pptx::background_fields {

inline bool read_fill(json::FieldReader& r, SlideBackground& b) { return r.read(b.fill); }
inline bool write_fill(json::Writer& w, const SlideBackground& b) {
  return json::Codec<std::optional<drawingml::ShapeFill>>::write(w, b.fill);
}

inline bool read_picture(json::FieldReader& r, SlideBackground& b) { return r.read(b.picture); }
inline bool write_picture(json::Writer& w, const SlideBackground& b) {
  return json::Codec<PictureFill>::write(w, *b.picture);
}
inline bool no_picture(const SlideBackground& b) { return !b.picture; }

inline bool read_reference(json::FieldReader& r, SlideBackground& b) { return r.read(b.reference); }
inline bool write_reference(json::Writer& w, const SlideBackground& b) {
  return json::Codec<drawingml::StyleReference>::write(w, *b.reference);
}
inline bool no_reference(const SlideBackground& b) { return !b.reference; }

// "background": an optional fill, written null when none. Like any plain
// optional it may be absent from an object but must stand in the array form.
template <typename Owner>
constexpr json::Field<Owner, SlideBackground> fill(SlideBackground Owner::*member) {
  json::Field<Owner, SlideBackground> f = json::field("background", member).read_with(read_fill).write_with(write_fill);
  f.absent = json::Absent::None;
  return f;
}

// "backgroundPicture": left out when none; may be missing at the end of the
// array form.
template <typename Owner>
constexpr json::Field<Owner, SlideBackground> picture(SlideBackground Owner::*member) {
  return json::field("backgroundPicture", member)
      .read_with(read_picture)
      .write_with(write_picture)
      .defaulted()
      .skip_if(no_picture);
}

// "backgroundReference": as the picture.
template <typename Owner>
constexpr json::Field<Owner, SlideBackground> reference(SlideBackground Owner::*member) {
  return json::field("backgroundReference", member)
      .read_with(read_reference)
      .write_with(write_reference)
      .defaulted()
      .skip_if(no_reference);
}

}  // namespace vmq::pptx::background_fields
