// TextStyle: the run style a story carries on its characters. Nine optional
// fields; an unset field means the run holds no value for it (it does not
// inherit one from the text before it).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "pptx/model/text/run_properties.h"
#include "pptx/model/views/readout_views.h"

namespace vmq::edit {

// One record for the engine and the read-out views, which write its JSON form.
using TextStyle = pptx::TextStyle;

// "none", "small" or "all".
std::string_view caps_name(pptx::TextCaps caps);
// The caps of one of those exact texts, else nothing.
std::optional<pptx::TextCaps> caps_from_name(std::string_view name);

}  // namespace vmq::edit
