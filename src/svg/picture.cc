#include "svg/picture.h"

#include "pptx/xml/text_decoding.h"
#include "svg/audit.h"
#include "svg/cost.h"
#include "svg/document.h"
#include "svg/loader.h"
#include "svg/precheck.h"
#include "svg/rewrite.h"

namespace vmq::svg {

CanonicalSvg canonical_svg_text(std::string_view bytes) {
  if (bytes.size() > kMaxSvgBytes) return {SvgRejection::TooLarge, {}};
  if (!pptx::xml::is_valid_utf8(bytes)) return {SvgRejection::NotSvg, {}};
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (auto code = precheck_svg_markup(bytes); !passed(code)) return {code, {}};
  ParsedSvg first = parse_svg_document(bytes);
  if (!passed(first.code)) return {first.code, {}};
  if (first.document.root_element().local != "svg") return {SvgRejection::NotSvg, {}};
  Rewritten rewritten = rewrite_svg_markup(first.document);
  if (!passed(rewritten.code)) return {rewritten.code, {}};
  return {kAccepted, std::move(rewritten.text)};
}

SvgPicture load_svg_picture(std::string_view bytes, uint64_t budget) {
  SvgPicture out;
  CanonicalSvg canonical = canonical_svg_text(bytes);
  if (!passed(canonical.code)) {
    out.code = canonical.code;
    return out;
  }
  if (auto code = precheck_svg_markup(canonical.text); !passed(code)) {
    out.code = code;
    return out;
  }
  ParsedSvg second = parse_svg_document(canonical.text);
  if (!passed(second.code)) {
    out.code = SvgRejection::Malformed;
    return out;
  }
  canonical.text.clear();
  canonical.text.shrink_to_fit();
  if (auto code = audit_svg(second.document); !passed(code)) {
    out.code = code;
    return out;
  }
  LoadedTree loaded = build_svg_tree(second.document);
  if (!passed(loaded.code)) {
    // Our loader's refusals: no usable size (and anything malformed) is
    // Malformed; any other is NotAllowed. Only a pass is 255.
    out.code = loaded.code == SvgRejection::Malformed ? SvgRejection::Malformed : SvgRejection::NotAllowed;
    return out;
  }
  const RasterSize size = choose_svg_raster_size(loaded.tree, budget);
  if (!passed(size.code)) {
    out.code = size.code;
    return out;
  }
  out.tree = std::move(loaded.tree);
  out.raster_width = size.width, out.raster_height = size.height, out.cost = size.cost;
  return out;
}

}  // namespace vmq::svg
