#include "edit/style/text_style.h"

namespace vmq::edit {

std::string_view caps_name(pptx::TextCaps caps) {
  switch (caps) {
    case pptx::TextCaps::Small:
      return "small";
    case pptx::TextCaps::All:
      return "all";
    case pptx::TextCaps::None:
      break;
  }
  return "none";
}

std::optional<pptx::TextCaps> caps_from_name(std::string_view name) {
  if (name == "none") return pptx::TextCaps::None;
  if (name == "small") return pptx::TextCaps::Small;
  if (name == "all") return pptx::TextCaps::All;
  return std::nullopt;
}

}  // namespace vmq::edit
