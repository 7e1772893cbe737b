#include "pptx/model/text/text_body_json.h"

#include <array>

// Field-less variant records expand empty folds in the description
// templates, which GCC flags; the code is right.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include "json/describe.h"
#pragma GCC diagnostic pop

#include "pptx/model/text/named_value_json.h"
#include "pptx/model/text/paragraph_properties_json.h"
#include "pptx/model/text/text_paragraph_json.h"

namespace {

using vmq::pptx::TextOverflow;

constexpr std::array<std::string_view, 3> kOverflowNames = {"overflow", "clip", "ellipsis"};

// A name, or an object whose one key is the name and whose value is null or {}.
bool read_overflow(vmq::json::FieldReader& reader, TextOverflow& out) {
  static constexpr vmq::pptx::detail::NamedValueRules kRules{kOverflowNames.data(), kOverflowNames.size(), false,
                                                             true};
  size_t index = 0;
  if (!vmq::pptx::detail::read_named_value(reader, kRules, index)) return false;
  out = static_cast<TextOverflow>(index);
  return true;
}

bool write_overflow(vmq::json::Writer& writer, const TextOverflow& overflow) {
  size_t index = static_cast<size_t>(overflow);
  return index < kOverflowNames.size() ? writer.string(kOverflowNames[index]) : writer.null();
}

}  // namespace

namespace vmq::json {

template <>
struct Describe<pptx::AutofitNone> {
  static constexpr auto shape = struct_variant<pptx::AutofitNone>("TextAutofit::None");
};
template <>
struct Describe<pptx::AutofitShape> {
  static constexpr auto shape = struct_variant<pptx::AutofitShape>("TextAutofit::Shape");
};
template <>
struct Describe<pptx::AutofitNormal> {
  using T = pptx::AutofitNormal;
  static constexpr auto shape = struct_variant<T>("TextAutofit::Normal",
      field("fontScale", &T::font_scale),
      field("lineSpaceReduction", &T::line_space_reduction));
};
template <>
struct Describe<pptx::TextAutofit> {
  static constexpr auto shape = internally_tagged<pptx::TextAutofit>("TextAutofit", "type", "none", "shape", "normal");
};
template <>
struct Describe<pptx::TextOverflow> {
  static constexpr auto shape = custom<pptx::TextOverflow>(read_overflow, write_overflow);
};

template <>
struct Describe<pptx::TextBody> {
  using T = pptx::TextBody;
  static constexpr auto shape = record<T>("TextBody",
      field("anchor", &T::anchor),
      field("vertical", &T::vertical),
      field("compatLineSpacing", &T::compat_line_spacing).skip_if_none(),
      field("spaceFirstLastPara", &T::space_first_last_para).skip_if_none(),
      field("autofit", &T::autofit),
      field("wrap", &T::wrap).skip_if_none(),
      field("verticalOverflow", &T::vertical_overflow).skip_if_none(),
      field("horizontalOverflow", &T::horizontal_overflow).skip_if_none(),
      field("insetLeft", &T::inset_left),
      field("insetTop", &T::inset_top),
      field("insetRight", &T::inset_right),
      field("insetBottom", &T::inset_bottom),
      field("listStyle", &T::list_style).defaulted().skip_if_empty(),
      field("defaultListStyle", &T::default_list_style).skip_if_none(),
      field("paragraphs", &T::paragraphs));
};

}  // namespace vmq::json

VMQ_JSON_DEFINE(vmq::pptx::AutofitNone)
VMQ_JSON_DEFINE(vmq::pptx::AutofitShape)
VMQ_JSON_DEFINE(vmq::pptx::AutofitNormal)
VMQ_JSON_DEFINE(vmq::pptx::TextAutofit)
VMQ_JSON_DEFINE(vmq::pptx::TextOverflow)
VMQ_JSON_DEFINE(vmq::pptx::TextBody)

namespace vmq::pptx {

json::Result<TextBody> read_text_body_content(const json::Value& value) { return json::from_value<TextBody>(value); }

void write_text_body_json(const TextBody& body, std::string& out) { json::append_json(out, body); }

std::optional<json::Error> write_text_body_json_budgeted(json::BudgetedWriter& budget, const TextBody& body) {
  return json::write_budgeted(budget, body);
}

bool write_text_body_json_budgeted(json::Writer& writer, const TextBody& body) {
  return json::Codec<TextBody>::write(writer, body) && writer.ok();
}

void write_text_overflow(json::Writer& writer, std::string_view key, const std::optional<TextOverflow>& overflow) {
  writer.key(key);
  if (overflow) {
    write_overflow(writer, *overflow);
  } else {
    writer.null();
  }
}

}  // namespace vmq::pptx
